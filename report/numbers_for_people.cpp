#include "numbers_for_people.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// A value rounded to some significant digits: its sign, its digits and the power of ten of the
// first.
struct Rounded {
    bool negative = false;
    char digit[24] = {};
    int count = 0;
    int exponent = 0;
};

// The digits and exponent of scientific text ("-1.2345e-07") into `r`.
void ReadScientific(const char* text, const char* end, Rounded& r)
{
    const char* c = text;
    r.negative = *c == '-';
    if (r.negative)
        c++;
    r.count = 0;
    for (; *c != 'e'; c++)
        if (*c != '.')
            r.digit[r.count++] = *c;
    const bool below = c[1] == '-';
    int exponent = 0;
    for (c += 2; c < end; c++)
        exponent = 10 * exponent + (*c - '0');
    r.exponent = below ? -exponent : exponent;
}

// What printf's %.*e writes, the exact binary value correctly rounded; to_chars writes the same,
// several times faster than printf, which tells when a report has thousands of numbers.
Rounded Exactly(double value, int digits)
{
    char printed[64]; // room for %e of any double with up to 17 digits
    const char* const end = std::to_chars(printed, printed + sizeof printed, value,
                                          std::chars_format::scientific, digits - 1)
                                .ptr;
    Rounded r;
    ReadScientific(printed, end, r);
    return r;
}

// The same, from the shortest digits that read back as the value where they can tell: those
// lie within half a unit in the last place of it, less than half the spacing of numbers of up
// to 15 digits in the normal range, so rounding them rounds as the value does, unless they stop
// exactly halfway, where only the exact value tells. Shortest digits are several times cheaper
// to find than correctly rounded ones.
Rounded Round(double value, int digits)
{
    if (digits > 15 || !(std::fabs(value) >= std::numeric_limits<double>::min()))
        return Exactly(value, digits);
    char shortest[32];
    const char* const end =
        std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific)
            .ptr;
    Rounded r;
    ReadScientific(shortest, end, r);
    if (r.count <= digits) {
        for (; r.count < digits; r.count++)
            r.digit[r.count] = '0';
        return r;
    }
    const char next = r.digit[digits];
    if (next == '5' && r.count == digits + 1)
        return Exactly(value, digits); // halfway, as far as these digits tell
    r.count = digits;
    if (next >= '5') {
        int i = digits - 1;
        for (; i >= 0 && r.digit[i] == '9'; i--)
            r.digit[i] = '0';
        if (i >= 0) {
            r.digit[i]++;
        } else { // 9.99..96 rounds to 10.00..0
            r.digit[0] = '1';
            r.exponent++;
        }
    }
    return r;
}

// Exponent form with the trailing zeros of its digits dropped: "1.3e-15", "2.5e8".
std::string ExponentForm(const Rounded& r)
{
    int count = r.count;
    while (count > 1 && r.digit[count - 1] == '0')
        count--;
    std::string text = r.negative ? "-" : "";
    text += r.digit[0];
    if (count > 1) {
        text += '.';
        text.append(r.digit + 1, static_cast<size_t>(count - 1));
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
    const Rounded r = Round(value, digits);
    const int exponent = r.exponent;
    if (exponent < -4 || exponent >= 7)
        return ExponentForm(r);
    // Plain decimal rounded at the same place holds the same digits: where rounding carried into
    // a new leading digit, the value was within half a unit of that power of ten at the finer
    // place, so it rounds to it at the coarser one as well. The digits are placed around the
    // point rather than printed again.
    const char* const kept = r.digit;
    const int count = r.count;
    std::string decimal;
    decimal.reserve(static_cast<size_t>(count) + 8);
    if (r.negative)
        decimal += '-';
    if (exponent >= digits - 1) { // a whole number
        decimal.append(kept, static_cast<size_t>(count));
        decimal.append(static_cast<size_t>(exponent - (digits - 1)), '0');
        return decimal;
    }
    if (exponent >= 0) {
        decimal.append(kept, static_cast<size_t>(exponent) + 1);
        decimal += '.';
        decimal.append(kept + exponent + 1, static_cast<size_t>(count - exponent - 1));
    } else {
        decimal += "0.";
        decimal.append(static_cast<size_t>(-exponent - 1), '0');
        decimal.append(kept, static_cast<size_t>(count));
    }
    while (decimal.back() == '0')
        decimal.pop_back();
    if (decimal.back() == '.')
        decimal.pop_back();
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
