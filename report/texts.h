// Numbers and strings as the report's three outputs write them.
#pragma once

#include <cstddef>
#include <string>

// "%.*g" with the given precision.
std::string G(double value, int precision);

// The shortest text that reads back as the same double; "null" when it is not finite.
std::string JsonNumber(double value);

// The text with every byte sequence that is not UTF-8 replaced by U+FFFD and every control
// character by a space, so that both JSON and XML take it.
std::string CleanText(const std::string& text);

// A JSON string literal, quotes included.
std::string JsonString(const std::string& text);

// Text for XML content or an attribute value.
std::string XmlText(const std::string& text);

// "1 node", "3 nodes": the count and the word, with an s for any count but one.
std::string Count(size_t count, const std::string& what);

// The folder as an absolute path without "." or ".." parts or a slash at the end.
std::string AbsoluteFolder(const std::string& folder);
