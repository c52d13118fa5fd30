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

TEST(NumberFormat, MatchesPrintfOnRandomBits)
{
    std::mt19937_64 gen(42);
    std::vector<double> values;
    for (int i = 0; i < 100000; i++) {
        const std::uint64_t bits = gen();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(i % 2 ? v : std::ldexp(static_cast<double>(bits >> 11), -40 + i % 60));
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
