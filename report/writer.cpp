/*
 * Formats values for the text report by the rules in `style`, which is held by reference and must
 * outlive the Writer. The call operator chooses between words and digits; Number and AppendNumber
 * set its result in a column that Width adjusts to the digits.
 */
#include "writer.h"

#include "texts.h"

#include <cmath>

namespace {

// RightAligned, appended to `line`.
void AppendRight(std::string& line, const std::string& text, size_t width)
{
    const size_t shown = Shown(text);
    // Pads in place, without building a padded copy; the test also keeps the unsigned difference
    // from wrapping.
    if (shown < width)
        line.append(width - shown, ' ');
    line += text;
}

} // namespace

std::string Writer::operator()(double value, double largest) const
{
    return Undefined(value) ? "not defined" : Readable(value, largest, style.digits);
}

std::string Writer::Number(double value, double largest, size_t width) const
{
    return RightAligned((*this)(value, largest), Width(width));
}

void Writer::AppendNumber(std::string& line, double value, double largest, size_t width) const
{
    AppendRight(line, (*this)(value, largest), Width(width));
}

std::string Writer::Force(double value, double largest, size_t width) const
{
    // ForceText bypasses the call operator, so the undefined case is tested here again.
    return RightAligned(Undefined(value) ? "not defined" : ForceText(value, largest, style.digits),
                        Width(width));
}

size_t Writer::Width(size_t width) const { return Column(width, style.digits); }

// With the flag off, infinities and NaN go on to the number formatting.
bool Writer::Undefined(double value) const { return undefinedInWords && !std::isfinite(value); }

std::string Writer::Unit(const char* unit) const { return UnitSuffix(style.units, unit); }

std::string Writer::Quantity(double value, const std::string& unit) const
{
    return Readable(value, 0, style.digits) + (style.units.given ? " " + CleanText(unit) : "");
}

std::string Writer::Length(double value) const { return Quantity(value, style.units.length); }
