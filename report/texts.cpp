#include "texts.h"

#include "model.h"
#include "numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

std::string G(double value, int precision)
{
    char text[NumberRoom];
    const int length = std::snprintf(text, sizeof text, "%.*g", precision, value);
    return std::string(text, static_cast<size_t>(length));
}

std::string JsonNumber(double value)
{
    if (!std::isfinite(value))
        return "null";
    char text[NumberRoom];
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
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (i + length > s.size() || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (size_t k = 2; k < length; k++)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xbf)
            return 0;
    return length;
}

} // namespace

std::string CleanText(const std::string& text)
{
    std::string clean;
    for (size_t i = 0; i < text.size();) {
        const size_t length = Utf8Length(text, i);
        if (length == 0) {
            clean += "\xef\xbf\xbd";
            i++;
        } else if (length == 1 && (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7f)) {
            clean += ' ';
            i++;
        } else {
            clean.append(text, i, length);
            i += length;
        }
    }
    return clean;
}

std::string JsonString(const std::string& text)
{
    std::string literal = "\"";
    for (const char c : CleanText(text)) {
        if (c == '"' || c == '\\')
            literal += '\\';
        literal += c;
    }
    return literal + "\"";
}

std::string XmlText(const std::string& text)
{
    std::string escaped;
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

std::string Count(size_t count, const std::string& what)
{
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

std::string AbsoluteFolder(const std::string& folder)
{
    std::error_code error;
    std::string path = std::filesystem::absolute(folder, error).lexically_normal();
    if (error || path.empty())
        return folder;
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}
