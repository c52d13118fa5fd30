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

// What printf's %.*e (scientific) or %.*f (fixed) writes, correctly rounded as it is; to_chars
// writes the same, several times faster, which tells when a report has thousands of numbers.
std::string Printed(std::chars_format format, int precision, double value)
{
    char text[400]; // room for %f of any value below 1e7, and for %e of any double
    return std::string(text, std::to_chars(text, text + sizeof text, value, format, precision).ptr);
}

} // namespace

std::string Readable(double value, double largest, int digits)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    if (value == 0 || std::fabs(value) <= RoundingNoise * largest)
        return "0";
    // The exponent after rounding to the digits kept: 9.9996 to 4 digits is 10.00, exponent 1.
    const std::string exponentForm = Printed(std::chars_format::scientific, digits - 1, value);
    const size_t e = exponentForm.find('e');
    const int exponent = std::atoi(exponentForm.c_str() + e + 1);
    if (exponent < -4 || exponent >= 7)
        return ShortExponent(exponentForm);
    // Plain decimal rounded at the same place holds the same digits: where rounding carried into
    // a new leading digit, the value was within half a unit of that power of ten at the finer
    // place, so it rounds to it at the coarser one as well. The digits are placed around the
    // point rather than printed again.
    const bool negative = exponentForm[0] == '-';
    std::string kept; // the significant digits
    for (size_t i = negative ? 1 : 0; i < e; i++)
        if (exponentForm[i] != '.')
            kept += exponentForm[i];
    std::string decimal = negative ? "-" : "";
    if (exponent >= digits - 1) // a whole number
        return decimal + kept + std::string(static_cast<size_t>(exponent - (digits - 1)), '0');
    if (exponent >= 0)
        decimal += kept.substr(0, static_cast<size_t>(exponent) + 1) + "." +
                   kept.substr(static_cast<size_t>(exponent) + 1);
    else
        decimal += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + kept;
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
