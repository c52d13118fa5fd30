// Numbers as a person reads them in the text report: in the report's style, against the
// largest value of their kind, in columns as wide as the digits need. A mechanism's values that
// are not numbers are not defined, and say so where undefinedInWords is set.
#pragma once

#include "numbers_for_people.h"

#include <cstddef>
#include <string>

struct Writer {
    const NumberStyle& style;
    bool undefinedInWords = false;

    // "not defined", or the value in its style against `largest`.
    std::string operator()(double value, double largest) const;
    // The same, right-aligned in a column `width` wide at four digits.
    std::string Number(double value, double largest, size_t width = 13) const;
    void AppendNumber(std::string& line, double value, double largest, size_t width) const;
    // A force, "T" for tension or "C" for compression after it, right-aligned in such a column.
    std::string Force(double value, double largest, size_t width) const;
    // A column `width` wide at four digits, wider with more.
    size_t Width(size_t width) const;
    bool Undefined(double value) const;
    std::string Unit(const char* unit) const;
    // A quantity in a sentence: "40 m", or "40" in the input's units.
    std::string Quantity(double value, const std::string& unit) const;
    std::string Length(double value) const;
};
