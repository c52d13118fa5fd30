#include "report.h"

#include "study.h"
#include "texts.h"

#include <cmath>

namespace {

// Numbers that are not finite are written as null; the document counts them.
int nulls = 0;

std::string Num(double value)
{
    if (!std::isfinite(value))
        nulls++;
    return JsonNumber(value);
}

std::string Direction(int d) { return JsonString(DirectionName(d)); }

template <typename Item, typename Writer>
void Array(std::ostream& out, const char* key, const std::vector<Item>& items, Writer write)
{
    out << "  " << JsonString(key) << ": [";
    for (size_t i = 0; i < items.size(); i++) {
        out << (i == 0 ? "\n    " : ",\n    ");
        write(items[i]);
    }
    out << (items.empty() ? "],\n" : "\n  ],\n");
}

void Nodes(std::ostream& out, const Results& r)
{
    Array(out, "nodes", r.nodes, [&](const NodeResult& n) {
        out << "{\"node\": " << n.node << ", \"x\": " << Num(n.x) << ", \"y\": " << Num(n.y)
            << ", \"ux\": " << Num(n.ux) << ", \"uy\": " << Num(n.uy) << ", \"fixed\": [";
        const char* separator = "";
        for (int d = 0; d <= 1; d++)
            if (n.fixed[d]) {
                out << separator << Direction(d);
                separator = ", ";
            }
        out << "]}";
    });
}

void Members(std::ostream& out, const Results& r)
{
    Array(out, "members", r.members, [&](const MemberResult& m) {
        out << "{\"member\": " << m.member << ", \"end0\": " << m.end[0]
            << ", \"end1\": " << m.end[1] << ", \"length\": " << Num(m.length)
            << ", \"EA\": " << Num(m.EA) << ", \"force\": " << Num(m.force)
            << ", \"elongation\": " << Num(m.elongation) << "}";
    });
}

void Forces(std::ostream& out, const char* key, const std::vector<DofForce>& forces)
{
    Array(out, key, forces, [&](const DofForce& f) {
        out << "{\"node\": " << f.node << ", \"direction\": " << Direction(f.direction)
            << ", \"force\": " << Num(f.force) << "}";
    });
}

void Balance(std::ostream& out, const Results& r)
{
    const Equilibrium& e = r.equilibrium;
    out << "  \"equilibrium\": {\"sum_x\": " << Num(e.sum[0]) << ", \"sum_y\": " << Num(e.sum[1])
        << ", \"moment\": " << Num(e.moment) << ", \"largest_residual\": " << Num(e.residual)
        << ", \"largest_load\": " << Num(e.largestload) << ", \"relative_residual\": "
        << (e.largestload > 0 ? Num(e.residual / e.largestload) : "null") << ", \"residual_node\": "
        << (e.residualdof < 0 ? "null" : std::to_string(e.residualdof / 2))
        << ", \"residual_direction\": "
        << (e.residualdof < 0 ? "null" : Direction(e.residualdof % 2)) << "},\n";
}

void Warnings(std::ostream& out, const Results& r)
{
    out << "  \"warnings\": [";
    for (size_t i = 0; i < r.warnings.size(); i++)
        out << (i == 0 ? "" : ", ") << JsonString(r.warnings[i]);
    out << "],\n";
}

void MechanismMode(std::ostream& out, const Results& r)
{
    out << "  \"mechanism\": ";
    if (!r.mechanism) {
        out << "null,\n";
        return;
    }
    out << "{\"moves\": [";
    for (size_t i = 0; i < r.moves.size(); i++)
        out << (i == 0 ? "" : ", ") << "{\"node\": " << r.moves[i].node
            << ", \"direction\": " << Direction(r.moves[i].direction)
            << ", \"amount\": " << Num(r.moves[i].force) << "}";
    out << "], \"mode\": [";
    for (size_t dof = 0; dof < r.mode.size(); dof++)
        out << (dof == 0 ? "" : ", ") << Num(r.mode[dof]);
    out << "]},\n";
}

const char* TensionsState(TensionsFile state)
{
    switch (state) {
    case TensionsFile::Matches:
        return "matches";
    case TensionsFile::Missing:
        return "missing";
    case TensionsFile::Differs:
        break;
    }
    return "differs";
}

} // namespace

void WriteJsonReport(std::ostream& out, const Results& r, const PictureInfo& picture,
                     const NumberStyle& style, const Study* study,
                     const std::function<int(std::ostream&)>& more)
{
    nulls = 0;
    out << "{\n  \"program\": \"planetruss-report\",\n  \"version\": "
        << JsonString(PLANETRUSS_VERSION) << ",\n  \"folder\": " << JsonString(FolderPath(r.folder))
        << ",\n";
    // null for each where the units are those of the input, unnamed.
    const Units& units = style.units;
    out << "  \"units\": {\"force\": " << (units.given ? JsonString(units.force) : "null")
        << ", \"length\": " << (units.given ? JsonString(units.length) : "null") << "},\n";
    Nodes(out, r);
    Members(out, r);
    Forces(out, "loads", r.loads);
    Forces(out, "reactions", r.reactions);
    Balance(out, r);
    Warnings(out, r);
    MechanismMode(out, r);
    out << "  \"tensions_file\": " << JsonString(TensionsState(r.tensions))
        << ",\n  \"tensions_file_older\": " << (r.tensionsOlder ? "true" : "false")
        << ",\n  \"run_planetruss_again\": " << (RunAgain(r) ? "true" : "false")
        << ",\n  \"tensions_sentence\": " << JsonString(TensionsSentence(r))
        << ",\n  \"picture\": " << JsonString(picture.file)
        << ",\n  \"magnification\": " << Num(picture.magnification)
        << ",\n  \"magnification_chosen\": " << (picture.chosen ? "true" : "false") << ",\n";
    if (study != nullptr)
        nulls += WriteStudyJson(out, *study);
    if (more)
        nulls += more(out);
    out << "  \"non_finite_numbers_as_null\": " << nulls << "\n}\n";
}
