/*
 * Turns numbers and strings into text that JSON, XML, table cells and headings can hold. Text with
 * foreign bytes is repaired by ValidUtf8, which steps through it by Utf8Length; CleanText then
 * blanks control characters and XmlText escapes that result, while JsonString escapes the repaired
 * text directly. Both alignments measure with Shown, so multi-byte characters don't shift a
 * column. No state is kept between calls.
 */
#include "texts.h"

#include "numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

std::string G(double value, int precision)
{
    char text[NumberRoom];
    const int length = std::snprintf(text, sizeof text, "%.*g", precision, value);
    // snprintf returns the length the whole text needs, so NumberRoom must hold the longest text
    // at the precision asked.
    return std::string(text, static_cast<size_t>(length));
}

std::string JsonNumber(double value)
{
    if (!std::isfinite(value))
        return "null";
    char text[NumberRoom];
    // to_chars writes no terminating zero; its end pointer gives the length.
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

namespace {

// The length of the UTF-8 sequence at s[i], or 0 where none starts.
size_t Utf8Length(const std::string& s, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    unsigned int low = 0x80, high = 0xbf; // range of the second byte
    if (lead < 0x80)
        return 1;
    // 0xc0 and 0xc1 could only begin overlong forms of ASCII.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // After 0xe0 a smaller second byte would be an overlong form; after 0xed a larger one
        // would encode a surrogate.
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        // The same for four bytes: 0xf0 excludes overlong forms, 0xf4 anything beyond U+10FFFF.
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    // The length test must come first, as it keeps the reads inside the text.
    if (i + length > s.size() || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (size_t k = 2; k < length; k++)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xbf)
            return 0;
    return length;
}

// Without the cast, bytes from 0x80 on would be negative where char is signed and count as control
// characters.
bool Control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// The text with every byte sequence that is not UTF-8 replaced by U+FFFD.
std::string ValidUtf8(const std::string& text)
{
    std::string valid;
    for (size_t i = 0; i < text.size();) {
        const size_t length = Utf8Length(text, i);
        if (length == 0) {
            valid += "\xef\xbf\xbd";
            // Only one byte is skipped, so a good character after a broken lead survives: 0xe2
            // then "A" gives U+FFFD and "A".
            i++;
        } else {
            valid.append(text, i, length);
            i += length;
        }
    }
    return valid;
}

} // namespace

std::string CleanText(const std::string& text)
{
    std::string clean = ValidUtf8(text);
    for (char& c : clean)
        if (Control(c))
            c = ' ';
    return clean;
}

// Control characters are escaped rather than cleaned, so that a name holding a tab or a
// newline reads back as itself.
std::string JsonString(const std::string& text)
{
    std::string literal = "\"";
    for (const char c : ValidUtf8(text)) {
        if (c == '"' || c == '\\') {
            literal += '\\';
            literal += c;
        } else if (c == '\n') {
            literal += "\\n";
        } else if (c == '\t') {
            literal += "\\t";
        } else if (c == '\r') {
            literal += "\\r";
        } else if (Control(c)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
            literal += escape;
        } else {
            literal += c;
        }
    }
    return literal + "\"";
}

std::string XmlText(const std::string& text)
{
    // Most texts are plain: printable ASCII with nothing to escape.
    if (std::all_of(text.begin(), text.end(), [](char c) {
            // Bytes from 0x80 on fail one of the two range tests whether char is signed or not,
            // and so take the slow path.
            return c >= 0x20 && c < 0x7f && c != '&' && c != '<' && c != '>' && c != '"';
        }))
        return text;
    std::string escaped;
    // Apostrophes pass unchanged, so an attribute value must stand in double quotes.
    for (const char c : CleanText(text)) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

size_t Shown(const std::string& text)
{
    size_t count = 0;
    // Continuation bytes have the form 10xxxxxx and are not counted: "µm" is three bytes but
    // counts 2.
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    return count;
}

std::string RightAligned(const std::string& text, size_t width)
{
    const size_t shown = Shown(text);
    // Comparing first keeps the unsigned subtraction from wrapping.
    return shown >= width ? text : std::string(width - shown, ' ') + text;
}

std::string LeftAligned(const std::string& text, size_t width)
{
    const size_t shown = Shown(text);
    return shown >= width ? text : text + std::string(width - shown, ' ');
}

std::string RightAligned(int value, size_t width)
{
    return RightAligned(std::to_string(value), width);
}

size_t Column(size_t width, int digits)
{
    // Six digits widen 13 to 15; three leave it at 13.
    return digits > 4 ? width + static_cast<size_t>(digits - 4) : width;
}

std::string Plural(size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Listed(const std::vector<std::string>& names)
{
    std::string list;
    for (size_t i = 0; i < names.size(); i++)
        list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return list;
}

std::string FolderPath(const std::string& folder)
{
    std::error_code error;
    // With `error` passed, a failure yields an empty path instead of an exception. Normalizing
    // "/tmp/a/." leaves "/tmp/a/", hence the trim below, which spares the root "/".
    std::string path = std::filesystem::absolute(folder, error).lexically_normal();
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string FolderName(const std::string& folder)
{
    const std::string name = std::filesystem::path(FolderPath(folder)).filename();
    // The root has no last name, so the folder is returned as given.
    return name.empty() ? folder : name;
}
