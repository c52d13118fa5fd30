#include "numbers_for_people.h"

#include <charconv>
#include <cmath>

namespace {

// A value's significant digits, as printf's %.*e rounds them, and the power of ten of the first.
struct Rounded {
    char kept[24]; // the significant digits, no point
    int count = 0;
    int exponent = 0;
    bool negative = false;
};

// The powers of ten a double holds exactly.
constexpr double Pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int ExactPowers = 22;

// The rounding of |value| to `digits` digits found in double arithmetic, where it is certain:
// the value is scaled by an exact power of ten so that its digits are the whole part, at the cost
// of one rounding. Rounding keeps order and every whole number and a half below 2^52 is a double,
// so a scaled value can fall on the other side of a half from the exact one only by landing on
// the half itself; then this gives up and printf's digits are worked out exactly. A scaled value
// pushed out of its decade by that rounding rounds the same either way: to the power of ten.
// It is the way planetruss writes its own six digits (src/numbers.cpp), for any count up to 15.
bool RoundedFast(double value, int digits, Rounded& r)
{
    const double a = std::fabs(value);
    if (digits > 15 || !(a >= 1e-280 && a <= 1e280))
        return false;
    int binary = 0;
    std::frexp(a, &binary);
    int exponent = (binary - 1) * 78913 >> 18; // about log2(a) × log10(2), rounded down
    for (int tries = 0; tries < 3; tries++) {
        const int shift = digits - 1 - exponent;
        if (shift > ExactPowers || shift < -ExactPowers)
            return false;
        const double x = shift >= 0 ? a * Pow10[shift] : a / Pow10[-shift];
        if (x < Pow10[digits - 1]) {
            exponent--;
            continue;
        }
        if (x >= Pow10[digits]) {
            exponent++;
            continue;
        }
        const double whole = std::floor(x), fraction = x - whole; // exact below 2^52
        if (fraction == 0.5)
            return false;
        auto n = static_cast<long long>(whole) + (fraction > 0.5 ? 1 : 0);
        if (n == static_cast<long long>(Pow10[digits])) { // 9.9996 to 4 digits: 10.00
            n /= 10;
            exponent++;
        }
        for (int k = digits - 1; k >= 0; k--, n /= 10)
            r.kept[k] = static_cast<char>('0' + n % 10);
        r.count = digits;
        r.exponent = exponent;
        r.negative = value < 0;
        return true;
    }
    return false;
}

// printf's %.*e of the value, read back into its digits and exponent. to_chars writes the same
// as printf, correctly rounded, several times faster.
Rounded RoundedExactly(double value, int digits)
{
    char printed[64]; // room for %e of any double with up to 17 digits
    const char* const end = std::to_chars(printed, printed + sizeof printed, value,
                                          std::chars_format::scientific, digits - 1)
                                .ptr;
    const char* e = printed;
    while (*e != 'e')
        e++;
    Rounded r;
    for (const char* c = e + 2; c < end; c++)
        r.exponent = 10 * r.exponent + (*c - '0');
    if (e[1] == '-')
        r.exponent = -r.exponent;
    r.negative = printed[0] == '-';
    for (const char* c = printed + (r.negative ? 1 : 0); c < e; c++)
        if (*c != '.')
            r.kept[r.count++] = *c;
    return r;
}

void DropTrailingZeros(std::string& decimal)
{
    while (decimal.back() == '0')
        decimal.pop_back();
    if (decimal.back() == '.')
        decimal.pop_back();
}

// The exponent form, shortened: 1.300e-15 is written 1.3e-15, 2.500e+08 is 2.5e8.
std::string ShortExponent(const Rounded& r)
{
    std::string text = r.negative ? "-" : "";
    text += r.kept[0];
    if (r.count > 1) {
        text += '.';
        text.append(r.kept + 1, static_cast<size_t>(r.count - 1));
        DropTrailingZeros(text);
    }
    return text + "e" + std::to_string(r.exponent);
}

} // namespace

std::string Readable(double value, double largest, int digits)
{
    // In words, so that neither the text nor a picture nor the HTML document spells nan or inf.
    if (std::isnan(value))
        return "not a number";
    if (std::isinf(value))
        return value > 0 ? "too large" : "too large (negative)";
    if (value == 0 || std::fabs(value) <= RoundingNoise * largest)
        return "0";
    // The exponent after rounding to the digits kept: 9.9996 to 4 digits is 10.00, exponent 1.
    Rounded r;
    if (!RoundedFast(value, digits, r))
        r = RoundedExactly(value, digits);
    const int exponent = r.exponent, count = r.count;
    if (exponent < -4 || exponent >= 7)
        return ShortExponent(r);
    // Plain decimal rounded at the same place holds the same digits: where rounding carried into
    // a new leading digit, the value was within half a unit of that power of ten at the finer
    // place, so it rounds to it at the coarser one as well. The digits are placed around the
    // point rather than printed again.
    std::string decimal;
    decimal.reserve(static_cast<size_t>(count) + 8);
    if (r.negative)
        decimal += '-';
    if (exponent >= digits - 1) { // a whole number
        decimal.append(r.kept, static_cast<size_t>(count));
        decimal.append(static_cast<size_t>(exponent - (digits - 1)), '0');
        return decimal;
    }
    if (exponent >= 0) {
        decimal.append(r.kept, static_cast<size_t>(exponent) + 1);
        decimal += '.';
        decimal.append(r.kept + exponent + 1, static_cast<size_t>(count - exponent - 1));
    } else {
        decimal += "0.";
        decimal.append(static_cast<size_t>(-exponent - 1), '0');
        decimal.append(r.kept, static_cast<size_t>(count));
    }
    DropTrailingZeros(decimal);
    return decimal;
}

std::string ForceText(double force, double largest, int digits)
{
    std::string text = Readable(std::fabs(force), largest, digits);
    if (text != "0" && !std::isnan(force))
        text += force > 0 ? " T" : " C";
    return text;
}

std::string UnitSuffix(const Units& units, const std::string& unit)
{
    if (!units.given)
        return "";
    if (unit == "force")
        return " (" + units.force + ")";
    if (unit == "length")
        return " (" + units.length + ")";
    return " (" + units.force + "\u00b7" + units.length + ")";
}

std::string UnitsSentence(const Units& units)
{
    if (!units.given)
        return "Units: those of the input (any consistent set).";
    return "Units: forces in " + units.force + ", lengths in " + units.length + ".";
}
