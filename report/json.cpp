/*
 * Writes the node, member and force objects, each on one line, and passes their real numbers
 * through Num, which counts those that become null. End prints that count and closes the document,
 * so it must be called last.
 */
#include "json.h"

#include <cmath>

std::string Json::Num(double value)
{
    if (!std::isfinite(value))
        nulls++;
    return JsonNumber(value);
}

void Json::Node(const NodeResult& n)
{
    out << "{\"node\": " << n.node << ", \"x\": " << Num(n.x) << ", \"y\": " << Num(n.y)
        << ", \"ux\": " << Num(n.ux) << ", \"uy\": " << Num(n.uy) << ", \"fixed\": [";
    // Stays empty until a direction is written, so a node fixed only in direction 1 gets no
    // leading comma, and a free node gets an empty list.
    const char* separator = "";
    for (int d = 0; d <= 1; d++)
        if (n.fixed[d]) {
            out << separator << JsonString(DirectionName(d));
            separator = ", ";
        }
    out << "]}";
}

void Json::Member(const MemberResult& m)
{
    out << "{\"member\": " << m.member << ", \"end0\": " << m.end[0] << ", \"end1\": " << m.end[1]
        << ", \"length\": " << Num(m.length) << ", \"EA\": " << Num(m.EA)
        << ", \"force\": " << Num(m.force) << ", \"elongation\": " << Num(m.elongation) << "}";
}

void Json::Force(const DofForce& f)
{
    out << "{\"node\": " << f.node << ", \"direction\": " << JsonString(DirectionName(f.direction))
        << ", \"force\": " << Num(f.force) << "}";
}

void Json::Strings(const std::vector<std::string>& texts)
{
    Inline(texts, [&](const std::string& text) { out << JsonString(text); });
}

void Json::End() { out << "  \"non_finite_numbers_as_null\": " << nulls << "\n}\n"; }
