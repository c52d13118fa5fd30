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

// "%g" of a finite non-zero value from its six digits and exponent: fixed notation for an
// exponent from -4 to 5, else d.ddddde±XX, trailing zeros and a trailing point dropped.
char* Compose(char* at, int digits, int exponent)
{
    char d[6];
    int count = 6;
    for (int i = 5; i >= 0; i--, digits /= 10)
        d[i] = static_cast<char>('0' + digits % 10);
    while (d[count - 1] == '0')
        count--;
    if (exponent >= -4 && exponent <= 5) {
        if (exponent < 0) {
            *at++ = '0';
            *at++ = '.';
            for (int i = -1; i > exponent; i--)
                *at++ = '0';
            for (int i = 0; i < count; i++)
                *at++ = d[i];
            return at;
        }
        for (int i = 0; i <= exponent; i++)
            *at++ = d[i];
        if (count > exponent + 1) {
            *at++ = '.';
            for (int i = exponent + 1; i < count; i++)
                *at++ = d[i];
        }
        return at;
    }
    *at++ = d[0];
    if (count > 1) {
        *at++ = '.';
        for (int i = 1; i < count; i++)
            *at++ = d[i];
    }
    *at++ = 'e';
    *at++ = exponent < 0 ? '-' : '+';
    const int e = exponent < 0 ? -exponent : exponent;
    if (e >= 100)
        *at++ = static_cast<char>('0' + e / 100);
    *at++ = static_cast<char>('0' + e / 10 % 10);
    *at++ = static_cast<char>('0' + e % 10);
    return at;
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
