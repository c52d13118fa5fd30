// The number format of both output files is that of printf's "%g".
#include "model.h"
#include "numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

void ExpectPrintfFormat(const std::vector<double>& values)
{
    for (double v : values) {
        char text[32], expected[64];
        const std::string got(text, NumberText(text, v));
        std::snprintf(expected, sizeof expected, "%g", v);
        ASSERT_EQ(got, expected) << "value " << std::hexfloat << v;
        ASSERT_LE(got.size(), 13u);
    }
}

TEST(NumberFormat, MatchesPrintfAtTheEdges)
{
    const double inf = std::numeric_limits<double>::infinity();
    ExpectPrintfFormat({0.0,
                        -0.0,
                        1,
                        -2500,
                        1e6,
                        999999,
                        999999.5,
                        9999995,
                        1.5e-5,
                        1e-4,
                        0.0001,
                        0.00009999995,
                        123456789,
                        0.1 + 0.2,
                        2.5,
                        3.5,
                        1e300,
                        -1e-300,
                        std::numeric_limits<double>::denorm_min(),
                        std::numeric_limits<double>::max(),
                        inf,
                        -inf,
                        std::numeric_limits<double>::quiet_NaN(),
                        -std::numeric_limits<double>::quiet_NaN(),
                        0.0 / std::sqrt(0.0)});
}

// Random bits, and numbers spread evenly over the logarithm of the whole range.
TEST(NumberFormat, MatchesPrintfOnRandomNumbers)
{
    std::mt19937_64 gen(42);
    std::uniform_real_distribution<double> decades(-325, 309), sign(-1, 1);
    std::vector<double> values;
    for (int i = 0; i < 400000; i++) {
        const std::uint64_t bits = gen();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
        values.push_back(std::ldexp(static_cast<double>(bits >> 11), -40 + i % 60));
        values.push_back(std::copysign(std::pow(10.0, decades(gen)), sign(gen)));
    }
    ExpectPrintfFormat(values);
}

// A value and its neighbours a few steps of the last bit either side.
void AddAround(std::vector<double>& values, double v)
{
    double below = v, above = v;
    for (int step = 0; step < 4; step++) {
        values.push_back(below);
        values.push_back(above);
        below = std::nextafter(below, -1e308);
        above = std::nextafter(above, 1e308);
    }
}

// Where the six digits round one way or the other: near every power of ten in the whole range,
// where the exponent and the notation change, and near the halves between six-digit numbers,
// ties included.
TEST(NumberFormat, MatchesPrintfAtEveryRoundingEdge)
{
    std::vector<double> values;
    for (int e = -323; e <= 308; e++)
        for (double mantissa : {1.0, 1.000005, 9.999995, 9.99995, 9.9999949999, 5.0, 0.9999995})
            AddAround(values, mantissa * std::pow(10.0, e));
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> six(99999, 999999), exponent(-30, 30);
    for (int i = 0; i < 100000; i++) {
        const int e = exponent(gen);
        AddAround(values, (six(gen) + 0.5) * std::pow(10.0, e));
    }
    for (int k = 0; k < 2000; k++) { // whole numbers, and exact ties: a half, or a seventh digit 5
        values.push_back(-k);
        values.push_back(999999 - k);
        values.push_back(k + 0.5);
        values.push_back(1000000.0 * k + 500000);
        values.push_back(10.0 * (100000 + 37 * k) + 5);
    }
    ExpectPrintfFormat(values);
}

TEST(NumberFormat, IntegersArePlainDecimal)
{
    char text[16];
    for (int v : {0, 7, -1, 199, 2147483647, -2147483647 - 1})
        EXPECT_EQ(std::string(text, IntegerText(text, v)), std::to_string(v));
}

} // namespace
