// The report's numbers against printf: Readable's text, read back, is the value printf's %.*e
// rounds to, digit count by digit count, on random values, on values that lie halfway or near it,
// and digit for digit on the smallest numbers.
#include "numbers_for_people.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// The value printf rounds `value` to at `digits` significant digits.
double PrintfRounded(double value, int digits)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    return std::strtod(text, nullptr);
}

// Up to 15 digits, two different roundings are two different doubles, so reading both back
// compares the decimals themselves; at 16 and 17 digits it compares the doubles they read as.
void ExpectPrintfDigits(double value, int digits)
{
    const std::string text = Readable(value, 0, digits);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), PrintfRounded(value, digits))
        << text << " for " << std::hexfloat << value << " at " << digits << " digits";
}

TEST(Readable, RoundsAsPrintfOnRandomValues)
{
    std::mt19937_64 random(2026);
    std::uniform_real_distribution<double> mantissa(1, 10);
    std::uniform_int_distribution<int> power(-320, 308);
    for (int i = 0; i < 20000; i++) {
        const double value =
            (i % 2 == 0 ? 1 : -1) * mantissa(random) * std::pow(10.0, power(random));
        if (std::isfinite(value) && value != 0)
            for (int digits = 1; digits <= 17; digits++)
                ExpectPrintfDigits(value, digits);
    }
}

TEST(Readable, RoundsAsPrintfAtAndNearHalfway)
{
    // 2.675 is stored below itself and rounds down to 2.67; 0.125 is exact and rounds to even;
    // 9.9995 carries into a new leading digit; the smallest numbers have few digits of their own.
    for (const double value :
         {2.675, 0.125, 1.0005, 9.9995, 999.95, 1.5, 2.5, 0.000125, 6.02e23, 1e-300,
          std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(), 3e-320,
          std::numeric_limits<double>::max()})
        for (int digits = 1; digits <= 17; digits++) {
            ExpectPrintfDigits(value, digits);
            ExpectPrintfDigits(-value, digits);
        }
    // Every value of 2 to 6 digits with a final 5, at one digit fewer.
    for (int n = 15; n < 1000000; n += 10)
        for (const double scale : {1e-3, 1.0, 1e4})
            ExpectPrintfDigits(n * scale, static_cast<int>(std::to_string(n).size()) - 1);
    // Random halfway decimals of up to 16 digits at every scale a report meets, and the doubles
    // a few steps either side of them: rounding in doubt is decided by a few ulps.
    std::mt19937_64 random(25);
    for (int digits = 1; digits <= 15; digits++)
        for (int i = 0; i < 400; i++) {
            std::uniform_int_distribution<long long> lead(
                static_cast<long long>(std::pow(10, digits - 1)),
                static_cast<long long>(std::pow(10, digits)) - 1);
            const double half = (10.0 * static_cast<double>(lead(random)) + 5) *
                                std::pow(10.0, static_cast<int>(random() % 40) - 25);
            double below = half, above = half;
            for (int step = 0; step < 4; step++) {
                ExpectPrintfDigits(below, digits);
                ExpectPrintfDigits(above, digits);
                below = std::nextafter(below, 0.0);
                above = std::nextafter(above, HUGE_VAL);
            }
        }
}

// printf's digits in the short exponent form: trailing zeros and the exponent's padding dropped.
std::string PrintfExponentForm(double value, int digits)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    std::string mantissa(text, std::strchr(text, 'e'));
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0')
            mantissa.pop_back();
        if (mantissa.back() == '.')
            mantissa.pop_back();
    }
    return mantissa + "e" + std::to_string(std::atoi(std::strchr(text, 'e') + 1));
}

TEST(Readable, KeepsPrintfDigitsOfTheSmallestNumbers)
{
    // Below the normal range a double holds fewer digits than a decimal of 17 does, so several
    // decimals read back as one: the digits themselves are compared.
    for (const double value :
         {std::numeric_limits<double>::denorm_min(), 3e-320, 1.5e-310, 2.225e-308})
        for (int digits = 1; digits <= 17; digits++)
            EXPECT_EQ(Readable(value, 0, digits), PrintfExponentForm(value, digits))
                << value << " at " << digits << " digits";
}

TEST(Readable, WritesPlainDecimalAndShortExponents)
{
    EXPECT_EQ(Readable(45000, 0, 4), "45000");
    EXPECT_EQ(Readable(-5.0312, 0, 4), "-5.031");
    EXPECT_EQ(Readable(0.0019642, 0, 4), "0.001964");
    EXPECT_EQ(Readable(1.3e-15, 0, 4), "1.3e-15");
    EXPECT_EQ(Readable(2.5e8, 0, 4), "2.5e8");
    EXPECT_EQ(Readable(9.99996, 0, 4), "10");
    EXPECT_EQ(Readable(1e-12, 1, 4), "0");
}

} // namespace
