#include "numbers.h"

#include <cassert>
#include <charconv>

// to_chars with a precision prints what printf does for that precision, "inf" and "nan" too.
char* NumberText(char* at, double value)
{
    const auto written = std::to_chars(at, at + NumberRoom, value, std::chars_format::general, 6);
    assert(written.ec == std::errc() && "a number beyond its room");
    return written.ptr;
}

char* IntegerText(char* at, int value)
{
    const auto written = std::to_chars(at, at + IntegerRoom, value);
    assert(written.ec == std::errc() && "an integer beyond its room");
    return written.ptr;
}

std::string NumberString(double value)
{
    char text[NumberRoom];
    return {text, NumberText(text, value)};
}
