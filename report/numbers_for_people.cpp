#include "numbers_for_people.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// The text of a value that printf writes in exponent form, shortened: "1.300e-15" -> "1.3e-15",
// "2.500e+08" -> "2.5e8".
std::string ShortExponent(const std::string& printed)
{
    const size_t e = printed.find('e');
    std::string mantissa = printed.substr(0, e);
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0')
            mantissa.pop_back();
        if (mantissa.back() == '.')
            mantissa.pop_back();
    }
    const int exponent = std::atoi(printed.c_str() + e + 1);
    return mantissa + "e" + std::to_string(exponent);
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
    // What printf's %.*e writes, correctly rounded as it is; to_chars writes the same, several
    // times faster, which tells when a report has thousands of numbers.
    char printed[64]; // room for %e of any double with up to 17 digits
    const char* const end = std::to_chars(printed, printed + sizeof printed, value,
                                          std::chars_format::scientific, digits - 1)
                                .ptr;
    const char* e = printed;
    while (*e != 'e')
        e++;
    int exponent = 0;
    for (const char* c = e + 2; c < end; c++)
        exponent = 10 * exponent + (*c - '0');
    if (e[1] == '-')
        exponent = -exponent;
    if (exponent < -4 || exponent >= 7)
        return ShortExponent(std::string(printed, static_cast<size_t>(end - printed)));
    // Plain decimal rounded at the same place holds the same digits: where rounding carried into
    // a new leading digit, the value was within half a unit of that power of ten at the finer
    // place, so it rounds to it at the coarser one as well. The digits are placed around the
    // point rather than printed again.
    char kept[24]; // the significant digits
    int count = 0;
    const bool negative = printed[0] == '-';
    for (const char* c = printed + (negative ? 1 : 0); c < e; c++)
        if (*c != '.')
            kept[count++] = *c;
    std::string decimal;
    decimal.reserve(static_cast<size_t>(count) + 8);
    if (negative)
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
