/*
 * Writes the results as the top-level keys of one JSON object, in a fixed order, through a single
 * writer whose stream and null count the helpers share. Each helper that writes a key ends it with
 * a comma, so the next can follow directly. The object is left open after the last comma: the
 * caller must add at least one more key and the closing brace, as Json::End does. Values that do
 * not apply are written as null, so their keys stay present.
 */
#include "report.h"

#include "texts.h"

#include <cmath>

namespace {

std::string Direction(int d) { return JsonString(DirectionName(d)); }

void Balance(Json& json, const Results& r)
{
    std::ostream& out = json.out;
    const Equilibrium& e = r.equilibrium;
    // The relative residual is null without a load to divide by, and a negative residualdof means
    // there is no such place to name. Otherwise the dof splits into node and direction: 7 is node
    // 3, direction 1. These nulls do not pass through Num, so they are not in the count of
    // non-finite numbers.
    out << "  \"equilibrium\": {\"sum_x\": " << json.Num(e.sum[0])
        << ", \"sum_y\": " << json.Num(e.sum[1]) << ", \"moment\": " << json.Num(e.moment)
        << ", \"largest_residual\": " << json.Num(e.residual)
        << ", \"largest_load\": " << json.Num(e.largestload) << ", \"relative_residual\": "
        << (e.largestload > 0 ? json.Num(e.residual / e.largestload) : "null")
        << ", \"residual_node\": "
        << (e.residualdof < 0 ? "null" : std::to_string(e.residualdof / 2))
        << ", \"residual_direction\": "
        << (e.residualdof < 0 ? "null" : Direction(e.residualdof % 2)) << "},\n";
}

void Warnings(Json& json, const Results& r)
{
    json.out << "  \"warnings\": ";
    json.Strings(r.warnings);
    json.out << ",\n";
}

void MechanismMode(Json& json, const Results& r)
{
    std::ostream& out = json.out;
    out << "  \"mechanism\": ";
    if (!r.mechanism) {
        out << "null,\n";
        return;
    }
    out << "{\"moves\": [";
    // The `force` field of an entry holds the amount of the movement here, not a force.
    for (size_t i = 0; i < r.moves.size(); i++)
        out << (i == 0 ? "" : ", ") << "{\"node\": " << r.moves[i].node
            << ", \"direction\": " << Direction(r.moves[i].direction)
            << ", \"amount\": " << json.Num(r.moves[i].force) << "}";
    out << "], \"mode\": [";
    // One number for each degree of freedom, without node labels; the place in the list tells
    // which it is.
    for (size_t dof = 0; dof < r.mode.size(); dof++)
        out << (dof == 0 ? "" : ", ") << json.Num(r.mode[dof]);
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
        // Leaves the switch for the last return, which also gives a result for a value outside the
        // three states.
        break;
    }
    return "differs";
}

} // namespace

void WriteJsonReport(Json& json, const Results& r, const PictureInfo& picture,
                     const NumberStyle& style)
{
    std::ostream& out = json.out;
    out << "{\n  \"program\": \"planetruss-report\",\n  \"version\": "
        << JsonString(PLANETRUSS_VERSION) << ",\n  \"folder\": " << JsonString(FolderPath(r.folder))
        << ",\n";
    // null for each where the units are those of the input, unnamed.
    const Units& units = style.units;
    out << "  \"units\": {\"force\": " << (units.given ? JsonString(units.force) : "null")
        << ", \"length\": " << (units.given ? JsonString(units.length) : "null") << "},\n";
    json.KeyList("nodes", r.nodes, [&](const NodeResult& n) { json.Node(n); });
    json.KeyList("members", r.members, [&](const MemberResult& m) { json.Member(m); });
    json.KeyList("loads", r.loads, [&](const DofForce& f) { json.Force(f); });
    json.KeyList("support_loads", r.held, [&](const DofForce& f) { json.Force(f); });
    json.KeyList("reactions", r.reactions, [&](const DofForce& f) { json.Force(f); });
    Balance(json, r);
    Warnings(json, r);
    MechanismMode(json, r);
    out << "  \"tensions_file\": " << JsonString(TensionsState(r.tensions))
        << ",\n  \"tensions_file_older\": " << (r.tensionsOlder ? "true" : "false")
        << ",\n  \"run_planetruss_again\": " << (RunAgain(r) ? "true" : "false")
        << ",\n  \"tensions_sentence\": " << JsonString(TensionsSentence(r))
        << ",\n  \"picture\": " << JsonString(picture.file) << ",\n  \"picture_pages\": ";
    // A picture without separate pages is listed as its own single page, so a reader of the list
    // always finds at least one name.
    json.Inline(picture.pages.empty() ? std::vector<std::string>{picture.file} : picture.pages,
                [&](const std::string& page) { out << JsonString(page); });
    out << ",\n  \"magnification\": " << json.Num(picture.magnification)
        << ",\n  \"magnification_chosen\": " << (picture.chosen ? "true" : "false") << ",\n";
}
