#include "report.h"

#include "model.h"
#include "numbers.h"
#include "texts.h"

#include <cmath>

namespace {

std::string Right(const std::string& text, size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A mechanism's displacements, and so its reactions and sums, are not defined: where they come
// out not finite, the tables say so in words.
bool undefinedInWords = false;

std::string Value(double value)
{
    return undefinedInWords && !std::isfinite(value) ? "not defined" : NumberString(value);
}

std::string Number(double value, size_t width = 13) { return Right(Value(value), width); }

std::string Integer(int value, size_t width) { return Right(std::to_string(value), width); }

// "T" for tension, "C" for compression, nothing for zero or a value that is not a number.
const char* Sense(double force) { return force > 0 ? " T" : force < 0 ? " C" : "  "; }

void Title(std::ostream& out, const Results& r)
{
    out << "planetruss-report " << PLANETRUSS_VERSION << ": " << CleanText(FolderPath(r.folder))
        << '\n'
        << Plural(r.nodes.size(), "node", "nodes") << ", "
        << Plural(r.members.size(), "member", "members") << ", "
        << Plural(r.loads.size(), "load", "loads") << ", "
        << Plural(r.reactions.size(), "restrained direction", "restrained directions") << '\n';
}

void NodeTable(std::ostream& out, const Results& r)
{
    out << "\nNodes\n"
        << "  node            x            y           ux           uy  restrained\n";
    for (const NodeResult& n : r.nodes) {
        out << Integer(n.node, 6) << Number(n.x) << Number(n.y) << Number(n.ux) << Number(n.uy)
            << ' ';
        for (int d = 0; d <= 1; d++)
            if (n.fixed[d])
                out << ' ' << DirectionName(d);
        out << (n.fixed[0] || n.fixed[1] ? "\n" : " -\n");
    }
}

void MemberTable(std::ostream& out, const Results& r)
{
    out << "\nMembers (force positive in tension: T tension, C compression)\n"
        << "member  end 0  end 1       length           EA          force       elongation\n";
    for (const MemberResult& m : r.members)
        out << Integer(m.member, 6) << Integer(m.end[0], 7) << Integer(m.end[1], 7)
            << Number(m.length) << Number(m.EA) << Number(m.force, 15) << Sense(m.force)
            << Number(m.elongation, 15) << '\n';
}

void ReactionTable(std::ostream& out, const Results& r)
{
    out << "\nReactions (the supports' forces on the structure)\n"
        << "  node  direction          force\n";
    for (const DofForce& f : r.reactions)
        out << Integer(f.node, 6) << "  " << DirectionName(f.direction) << "        "
            << Number(f.force, 15) << '\n';
}

void EquilibriumCheck(std::ostream& out, const Results& r)
{
    const Equilibrium& e = r.equilibrium;
    out << "\nEquilibrium of the loads and reactions\n"
        << "  sum of forces in x:        " << Value(e.sum[0]) << '\n'
        << "  sum of forces in y:        " << Value(e.sum[1]) << '\n'
        << "  moment about the origin:   " << Value(e.moment) << '\n'
        << "  largest out-of-balance force at a free node: ";
    if (e.residualdof < 0) {
        out << "none (no free degree of freedom)\n";
        return;
    }
    if (undefinedInWords && !std::isfinite(e.residual)) {
        out << "not defined\n";
        return;
    }
    out << NumberString(e.residual) << " (node " << e.residualdof / 2 << " "
        << DirectionName(e.residualdof % 2) << ")";
    if (e.largestload > 0)
        out << ", " << NumberString(e.residual / e.largestload) << " of the largest load";
    out << '\n';
}

void Warnings(std::ostream& out, const Results& r)
{
    if (r.warnings.empty()) {
        out << "\nWarnings: none\n";
        return;
    }
    out << "\nWarnings\n";
    for (const std::string& w : r.warnings)
        out << "  " << CleanText(w) << '\n';
}

void MechanismMode(std::ostream& out, const Results& r)
{
    if (!r.mechanism)
        return;
    out << "\nMechanism: the structure can move without straining its members. The nodes that "
           "move, and how far relative to the largest motion:\n";
    for (const DofForce& move : r.moves)
        out << "  node " << move.node << " in " << DirectionName(move.direction) << ": "
            << NumberString(move.force) << '\n';
}

} // namespace

void WriteTextReport(std::ostream& out, const Results& r, const PictureInfo& picture)
{
    undefinedInWords = r.mechanism;
    Title(out, r);
    NodeTable(out, r);
    MemberTable(out, r);
    ReactionTable(out, r);
    EquilibriumCheck(out, r);
    Warnings(out, r);
    MechanismMode(out, r);
    out << '\n' << TensionsSentence(r) << '\n';
    out << "Picture: " << CleanText(picture.file);
    if (r.mechanism)
        out << " (the mechanism's motion drawn instead of the deflection)";
    else if (picture.magnification > 0)
        out << " (deflections \u00d7 " << G(picture.magnification, 6) << ")";
    else
        out << " (deflections not drawn)";
    out << '\n';
}

std::string TensionsSentence(const Results& r)
{
    switch (r.tensions) {
    case TensionsFile::Matches:
        return "MemberTensions.txt matches these inputs.";
    case TensionsFile::Missing:
        return "MemberTensions.txt is missing: run planetruss again.";
    case TensionsFile::Differs:
        break;
    }
    if (!r.tensionsUnread.empty())
        return "MemberTensions.txt " + r.tensionsUnread +
               ", so it cannot be compared with these inputs: run planetruss again.";
    if (r.tensionsOlder)
        return "MemberTensions.txt is older than the inputs and differs from what they give: run "
               "planetruss again.";
    return "MemberTensions.txt differs from what these inputs give: run planetruss again.";
}

bool RunAgain(const Results& r) { return r.tensions != TensionsFile::Matches; }

std::string MovingNodes(const Results& r)
{
    std::string list;
    for (size_t i = 0; i < r.moves.size(); i++) {
        const DofForce& move = r.moves[i];
        const bool first = i == 0 || r.moves[i - 1].node != move.node;
        const bool last = i + 1 == r.moves.size() || r.moves[i + 1].node != move.node;
        if (first)
            list += (i == 0 ? "" : ", ") + std::to_string(move.node) + " (";
        else
            list += ", ";
        list += DirectionName(move.direction);
        if (last)
            list += ")";
    }
    return list;
}
