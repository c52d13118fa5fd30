#include "numbers.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The powers of ten that a double holds exactly.
constexpr double Exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int LastExact = 22;

// The six significant digits of v > 0 and its decimal exponent, as "%.5e" would round them;
// false where this cannot be sure and the library must decide. v is scaled by an exact power of
// ten in one multiplication or division, so the scaled value carries one rounding, at most
// 2^-34 for a value below 2^20; a fraction that close to a half, where the rounding of the
// exact value could go either way or a tie must be broken, is left to the library.
bool SixDigits(double v, int& digits, int& exponent)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int binary = static_cast<int>(bits >> 52) - 1023;
    exponent = binary * 78913 >> 18; // about binary × log10(2), rounded down
    for (int tries = 0; tries < 3; tries++) {
        const int scale = 5 - exponent;
        if (scale < -LastExact || scale > LastExact)
            return false;
        const double s = scale >= 0 ? v * Exact[scale] : v / Exact[-scale];
        if (s < 99999 || s >= 1000000) {
            exponent += s < 99999 ? -1 : 1;
            continue;
        }
        const auto whole = static_cast<int>(s);
        const double fraction = s - whole;
        if (fraction > 0.5 - 1e-9 && fraction < 0.5 + 1e-9)
            return false;
        digits = whole + (fraction > 0.5);
        if (digits < 100000) {
            exponent--;
            continue;
        }
        if (digits == 1000000)
            digits = 100000, exponent++;
        return true;
    }
    return false;
}

// The two-digit numbers 00 to 99, side by side.
constexpr char Pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536"
    "37383940414243444546474849505152535455565758596061626364656667686970717273"
    "7475767778798081828384858687888990919293949596979899";

// "%g" of a finite non-zero value from its six digits and exponent: fixed notation for an
// exponent from -4 to 5, else d.ddddde±XX, trailing zeros and a trailing point dropped.
char* Compose(char* at, int digits, int exponent)
{
    char d[6];
    std::memcpy(d, Pairs + 2 * (digits / 10000), 2);
    std::memcpy(d + 2, Pairs + 2 * (digits / 100 % 100), 2);
    std::memcpy(d + 4, Pairs + 2 * (digits % 100), 2);
    int count = 6;
    while (d[count - 1] == '0')
        count--;
    if (exponent >= 0 && exponent <= 5) {
        const int whole = exponent + 1;
        std::memcpy(at, d, whole);
        at += whole;
        if (count > whole) {
            *at++ = '.';
            std::memcpy(at, d + whole, count - whole);
            at += count - whole;
        }
        return at;
    }
    if (exponent < 0 && exponent >= -4) {
        std::memcpy(at, "0.000", 1 - exponent);
        at += 1 - exponent;
        std::memcpy(at, d, count);
        return at + count;
    }
    *at++ = d[0];
    if (count > 1) {
        *at++ = '.';
        std::memcpy(at, d + 1, count - 1);
        at += count - 1;
    }
    *at++ = 'e';
    *at++ = exponent < 0 ? '-' : '+';
    const int e = exponent < 0 ? -exponent : exponent;
    if (e >= 100)
        *at++ = static_cast<char>('0' + e / 100);
    std::memcpy(at, Pairs + 2 * (e % 100), 2);
    return at + 2;
}

} // namespace

// Most numbers are composed here: zero and whole numbers below a million, which "%g" writes as
// integers, directly; others from six digits found in a few operations. The rest (non-finite
// values, magnitudes far from 1, and values within rounding of a tie) go to to_chars, which
// prints what printf does for that precision, "inf" and "nan" too.
char* NumberText(char* at, double value)
{
    int digits, exponent;
    const double magnitude = std::fabs(value);
    if (magnitude < 1000000 && magnitude == static_cast<int>(magnitude)) {
        if (std::signbit(value))
            *at++ = '-';
        return IntegerText(at, static_cast<int>(magnitude));
    }
    if (magnitude < 1e300 && SixDigits(magnitude, digits, exponent)) {
        if (value < 0)
            *at++ = '-';
        return Compose(at, digits, exponent);
    }
    const auto written = std::to_chars(at, at + NumberRoom, value, std::chars_format::general, 6);
    assert(written.ec == std::errc() && "a number beyond its room");
    return written.ptr;
}

char* IntegerText(char* at, int value)
{
    const auto written = std::to_chars(at, at + IntegerRoom, value);
    assert(written.ec == std::errc() && "an integer beyond its room");
    return written.ptr;
}

std::string NumberString(double value)
{
    char text[NumberRoom];
    return {text, NumberText(text, value)};
}
