// Numbers and strings as the report's three outputs write them.
#pragma once

#include <string>
#include <vector>

// "%.*g" with the given precision.
std::string G(double value, int precision);

// The shortest text that reads back as the same double; "null" when it is not finite.
std::string JsonNumber(double value);

// The text with every byte sequence that is not UTF-8 replaced by U+FFFD and every control
// character by a space, for a terminal and for XML.
std::string CleanText(const std::string& text);

// A JSON string literal, quotes included: UTF-8 repaired as by CleanText, control characters
// written as JSON escapes.
std::string JsonString(const std::string& text);

// Text for XML content or an attribute value.
std::string XmlText(const std::string& text);

// The characters the text shows, not its bytes: a unit may be "µm".
size_t Shown(const std::string& text);

// The text padded with spaces to `width` characters, right-aligned or left-aligned for a
// column of a table; a text as wide or wider is left as it is.
std::string RightAligned(const std::string& text, size_t width);
std::string LeftAligned(const std::string& text, size_t width);
std::string RightAligned(int value, size_t width);

// The width of a table's column of numbers with `digits` significant digits, `width` at the
// default of four: one more for each digit more, so that wider numbers keep their gap.
size_t Column(size_t width, int digits);

// "1 node", "2 nodes".
std::string Plural(size_t count, const char* one, const char* many);

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& names);

// The folder as an absolute path without a trailing "/", as the report's headings name it.
std::string FolderPath(const std::string& folder);

// The last name of that path: "triangle" for "/tmp/triangle".
std::string FolderName(const std::string& folder);
