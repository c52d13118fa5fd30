// Numbers as a person reads them in the text report and the picture: a few significant digits
// in plain decimal, rounding noise shown as 0, forces marked T or C, quantities with their units.
// The JSON report does not use these: it keeps every number exact.
#pragma once

#include <string>

// The units of the model: any two short words, e.g. "kN" and "m". Without --units they are
// those of the input, and `given` is false.
struct Units {
    std::string force, length;
    bool given = false;
};

// How the text report and the picture write numbers.
struct NumberStyle {
    Units units;
    int digits = 4; // significant digits
};

// A value below this fraction of the largest value of its kind (the largest force, the largest
// displacement, the largest load, ...) is rounding noise and shows as 0. A double carries about
// 16 digits and a solve of a stiff, well-conditioned truss loses up to about 6 of them, so noise
// stays below 1e-10 of the largest value while a value that is real at 4 digits never reaches it.
constexpr double RoundingNoise = 1e-9;

// The value with `digits` significant digits, in plain decimal (45000, -5.031, 0.001964), in
// exponent form (1.3e-15, 2.5e8) only outside 1e-4 <= |v| < 1e7; trailing zeros are dropped.
// "0" when |value| <= RoundingNoise * largest; pass largest 0 for a value that is never noise.
// "not a number", "too large" or "too large (negative)" when it is not finite: no text the report
// writes for a person spells nan or inf.
std::string Readable(double value, double largest, int digits);

// A force as a magnitude marked T (tension) or C (compression): "5.4 T", "6.037 C", or "0" when it
// is rounding noise against `largest`.
std::string ForceText(double force, double largest, int digits);

// The unit of a kind of quantity in parentheses for a heading: " (kN)", or "" when the units are
// those of the input. `unit` is "force", "length" or "moment" (force·length).
std::string UnitSuffix(const Units& units, const std::string& unit);

// The sentence that says which units the numbers are in: "Units: kN and m." or "Units: those of
// the input (any consistent set)."
std::string UnitsSentence(const Units& units);
