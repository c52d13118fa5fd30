#include "report.h"

#include "texts.h"
#include "writer.h"

#include <cmath>

namespace {

// The largest magnitudes of each kind, against which a value is rounding noise.
struct Largest {
    double coordinate = 0, displacement = 0, length = 0, EA = 0, force = 0, elongation = 0;
    double load = 0; // of the loads and reactions
    double moment = 0;
};

Largest LargestOfEachKind(const Results& r)
{
    Largest k;
    for (const NodeResult& n : r.nodes) {
        k.coordinate = std::fmax(k.coordinate, std::fmax(std::fabs(n.x), std::fabs(n.y)));
        k.displacement = std::fmax(k.displacement, std::fmax(std::fabs(n.ux), std::fabs(n.uy)));
    }
    for (const MemberResult& m : r.members) {
        k.length = std::fmax(k.length, std::fabs(m.length));
        k.EA = std::fmax(k.EA, std::fabs(m.EA));
        k.force = std::fmax(k.force, std::fabs(m.force));
        k.elongation = std::fmax(k.elongation, std::fabs(m.elongation));
    }
    for (const std::vector<DofForce>* list : {&r.loads, &r.held, &r.reactions})
        for (const DofForce& f : *list)
            k.load = std::fmax(k.load, std::fabs(f.force));
    k.moment = k.load * k.coordinate;
    return k;
}

void Title(std::ostream& out, const Results& r, const Writer& w)
{
    out << "planetruss-report " << PLANETRUSS_VERSION << ": " << CleanText(FolderPath(r.folder))
        << '\n'
        << Plural(r.nodes.size(), "node", "nodes") << ", "
        << Plural(r.members.size(), "member", "members") << ", "
        << Plural(r.loads.size(), "load", "loads") << ", "
        << Plural(r.reactions.size(), "restrained direction", "restrained directions") << '\n'
        << UnitsSentence(w.style.units) << '\n';
}

void NodeTable(std::ostream& out, const Results& r, const Writer& w)
{
    const std::string length = w.Unit("length");
    out << "\nNodes\n"
        << "  node" << RightAligned("x" + length, w.Width(13))
        << RightAligned("y" + length, w.Width(13)) << RightAligned("ux" + length, w.Width(13))
        << RightAligned("uy" + length, w.Width(13)) << "  restrained\n";
    const Largest k = LargestOfEachKind(r);
    for (const NodeResult& n : r.nodes) {
        out << RightAligned(n.node, 6) << w.Number(n.x, k.coordinate) << w.Number(n.y, k.coordinate)
            << w.Number(n.ux, k.displacement) << w.Number(n.uy, k.displacement) << ' ';
        for (int d = 0; d <= 1; d++)
            if (n.fixed[d])
                out << ' ' << DirectionName(d);
        out << (n.fixed[0] || n.fixed[1] ? "\n" : " -\n");
    }
}

void MemberTable(std::ostream& out, const Results& r, const Writer& w)
{
    const std::string length = w.Unit("length"), force = w.Unit("force");
    out << "\nMembers (T tension, C compression)\n"
        << "member  end 0  end 1" << RightAligned("length" + length, w.Width(13))
        << RightAligned("EA" + force, w.Width(13)) << RightAligned("force" + force, w.Width(15))
        << RightAligned("elongation" + length, w.Width(17)) << '\n';
    const Largest k = LargestOfEachKind(r);
    for (const MemberResult& m : r.members)
        out << RightAligned(m.member, 6) << RightAligned(m.end[0], 7) << RightAligned(m.end[1], 7)
            << w.Number(m.length, k.length) << w.Number(m.EA, k.EA)
            << RightAligned(w.undefinedInWords && !std::isfinite(m.force)
                                ? "not defined"
                                : ForceText(m.force, k.force, w.style.digits),
                            w.Width(15))
            << w.Number(m.elongation, k.elongation, 17) << '\n';
}

void ReactionTable(std::ostream& out, const Results& r, const Writer& w)
{
    out << "\nReactions (the supports' forces on the structure, + along x or y)\n"
        << "  node  direction" << RightAligned("force" + w.Unit("force"), w.Width(15)) << '\n';
    const double load = LargestOfEachKind(r).load;
    for (const DofForce& f : r.reactions)
        out << RightAligned(f.node, 6) << "  " << DirectionName(f.direction) << "        "
            << w.Number(f.force, load, 15) << '\n';
    for (const DofForce& f : r.held)
        out << "  (node " << f.node << " in " << DirectionName(f.direction) << " takes the load "
            << w(f.force, load)
            << (w.style.units.given ? " " + CleanText(w.style.units.force) : std::string())
            << " on its support: its reaction is what the members bring minus that load)\n";
}

void EquilibriumCheck(std::ostream& out, const Results& r, const Writer& w)
{
    const Equilibrium& e = r.equilibrium;
    const Largest k = LargestOfEachKind(r);
    const std::string force = w.Unit("force");
    out << "\nEquilibrium of the loads and reactions\n"
        << "  sum of forces in x" << force << ":  " << w(e.sum[0], k.load) << '\n'
        << "  sum of forces in y" << force << ":  " << w(e.sum[1], k.load) << '\n'
        << "  moment about the origin" << w.Unit("moment") << ":  " << w(e.moment, k.moment) << '\n'
        << "  largest out-of-balance force at a free node" << force << ": ";
    if (e.residualdof < 0) {
        out << "none (no free degree of freedom)\n";
        return;
    }
    if (w.undefinedInWords && !std::isfinite(e.residual)) {
        out << "not defined\n";
        return;
    }
    out << w(e.residual, 0) << " (node " << e.residualdof / 2 << " "
        << DirectionName(e.residualdof % 2) << ")";
    if (e.largestload > 0)
        out << ", " << w(e.residual / e.largestload, 0) << " of the largest load";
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

void MechanismMode(std::ostream& out, const Results& r, const Writer& w)
{
    if (!r.mechanism)
        return;
    out << "\nMechanism: the structure can move without straining its members. The nodes that "
           "move, and how far relative to the largest motion:\n";
    for (const DofForce& move : r.moves)
        out << "  node " << move.node << " in " << DirectionName(move.direction) << ": "
            << w(move.force, 1) << '\n';
}

} // namespace

void WriteTextReport(std::ostream& out, const Results& r, const PictureInfo& picture,
                     const NumberStyle& style)
{
    const Writer w{style, r.mechanism};
    Title(out, r, w);
    NodeTable(out, r, w);
    MemberTable(out, r, w);
    ReactionTable(out, r, w);
    EquilibriumCheck(out, r, w);
    Warnings(out, r);
    MechanismMode(out, r, w);
    out << '\n' << TensionsSentence(r) << '\n';
    out << "Picture: " << CleanText(picture.file);
    for (size_t k = 1; k < picture.pages.size(); k++)
        out << ", " << CleanText(picture.pages[k]);
    if (r.mechanism && picture.magnification > 0)
        out << " (the mechanism's motion drawn instead of the deflection)";
    else if (r.mechanism)
        out << " (the mechanism's motion not drawn)";
    else if (picture.magnification > 0)
        out << " (deflected shape \u00d7 " << Readable(picture.magnification, 0, 6) << ")";
    else
        out << " (deflected shape not drawn)";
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
