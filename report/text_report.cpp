/*
 * Builds the text report of one analysis as a run of lines in a Document, from the title and
 * tables through the equilibrium check and warnings to the state of the tensions file and the
 * picture. WriteTextReport makes one Writer from the number style and the mechanism flag and hands
 * it to the tables, which read values against the maxima from LargestOfEachKind. TensionsSentence,
 * RunAgain and MovingNodes need nothing but the Results and can be called on their own.
 */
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

// The maxima start at 0 and grow by std::fmax, which passes over NaN, so a mechanism's undefined
// values do not spoil the scale of the defined ones.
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
    // Loads, held loads and reactions have one scale, so a reaction left by rounding is judged
    // against the loads. The pointers avoid copying the vectors.
    for (const std::vector<DofForce>* list : {&r.loads, &r.held, &r.reactions})
        for (const DofForce& f : *list)
            k.load = std::fmax(k.load, std::fabs(f.force));
    // The scale for a moment is the largest force at the largest coordinate: 10 and 4 give 40.
    k.moment = k.load * k.coordinate;
    return k;
}

void Title(Document& doc, const Results& r, const Writer& w)
{
    doc.Title("planetruss-report " PLANETRUSS_VERSION ": " + CleanText(FolderPath(r.folder)));
    doc.Text(Plural(r.nodes.size(), "node", "nodes") + ", " +
             Plural(r.members.size(), "member", "members") + ", " +
             Plural(r.loads.size(), "load", "loads") + ", " +
             Plural(r.reactions.size(), "restrained direction", "restrained directions"));
    doc.Text(UnitsSentence(w.style.units));
}

void NodeTable(Document& doc, const Results& r, const Writer& w)
{
    const std::string length = w.Unit("length");
    doc.Blank();
    doc.Section("Nodes");
    doc.Heading("  node" + RightAligned("x" + length, w.Width(13)) +
                RightAligned("y" + length, w.Width(13)) + RightAligned("ux" + length, w.Width(13)) +
                RightAligned("uy" + length, w.Width(13)) + "  restrained");
    const Largest k = LargestOfEachKind(r);
    for (const NodeResult& n : r.nodes) {
        std::string row = RightAligned(n.node, 6) + w.Number(n.x, k.coordinate) +
                          w.Number(n.y, k.coordinate) + w.Number(n.ux, k.displacement) +
                          w.Number(n.uy, k.displacement) + ' ';
        for (int d = 0; d <= 1; d++)
            if (n.fixed[d])
                row += std::string(" ") + DirectionName(d);
        if (!n.fixed[0] && !n.fixed[1])
            row += " -";
        doc.Row(std::move(row));
    }
}

void MemberTable(Document& doc, const Results& r, const Writer& w)
{
    const std::string length = w.Unit("length"), force = w.Unit("force");
    doc.Blank();
    doc.Section("Members (T tension, C compression)");
    doc.Heading("member  end 0  end 1" + RightAligned("length" + length, w.Width(13)) +
                RightAligned("EA" + force, w.Width(13)) +
                RightAligned("force" + force, w.Width(15)) +
                RightAligned("elongation" + length, w.Width(17)));
    const Largest k = LargestOfEachKind(r);
    // The force is formatted by ForceText and not by w.Number, so the test for undefined values
    // has to be made here as well.
    for (const MemberResult& m : r.members)
        doc.Row(RightAligned(m.member, 6) + RightAligned(m.end[0], 7) + RightAligned(m.end[1], 7) +
                w.Number(m.length, k.length) + w.Number(m.EA, k.EA) +
                RightAligned(w.undefinedInWords && !std::isfinite(m.force)
                                 ? "not defined"
                                 : ForceText(m.force, k.force, w.style.digits),
                             w.Width(15)) +
                w.Number(m.elongation, k.elongation, 17));
}

void ReactionTable(Document& doc, const Results& r, const Writer& w)
{
    doc.Blank();
    doc.Section("Reactions (the supports' forces on the structure, + along x or y)");
    doc.Heading("  node  direction" + RightAligned("force" + w.Unit("force"), w.Width(15)));
    const double load = LargestOfEachKind(r).load;
    for (const DofForce& f : r.reactions)
        doc.Row(RightAligned(f.node, 6) + "  " + DirectionName(f.direction) + "        " +
                w.Number(f.force, load, 15));
    // These notes follow the whole table, one for each held load, on the same scale as the
    // reactions.
    for (const DofForce& f : r.held)
        doc.Note("  (node " + std::to_string(f.node) + " in " + DirectionName(f.direction) +
                 " takes the load " + w(f.force, load) +
                 (w.style.units.given ? " " + CleanText(w.style.units.force) : std::string()) +
                 " on its support: its reaction is what the members bring minus that load)");
}

// The largest out-of-balance force, after "at a free node (unit): ".
std::string Residual(const Equilibrium& e, const Writer& w)
{
    // A negative index says there was no free degree of freedom to check, so the residual is not
    // read.
    if (e.residualdof < 0)
        return "none (no free degree of freedom)";
    if (w.undefinedInWords && !std::isfinite(e.residual))
        return "not defined";
    // Degrees of freedom are numbered two to a node: 7 is node 3, direction 1.
    std::string text = w(e.residual, 0) + " (node " + std::to_string(e.residualdof / 2) + " " +
                       DirectionName(e.residualdof % 2) + ")";
    // Guards the division: with no load above zero there is nothing to compare with, and the force
    // is given alone.
    if (e.largestload > 0)
        text += ", " + w(e.residual / e.largestload, 0) + " of the largest load";
    return text;
}

void EquilibriumCheck(Document& doc, const Results& r, const Writer& w)
{
    const Equilibrium& e = r.equilibrium;
    const Largest k = LargestOfEachKind(r);
    const std::string force = w.Unit("force");
    doc.Blank();
    doc.Section("Equilibrium of the loads and reactions");
    // The sums are judged against the largest load, not against themselves, so that what rounding
    // leaves of a sum that balances does not look like a real force.
    doc.Text("  sum of forces in x" + force + ":  " + w(e.sum[0], k.load));
    doc.Text("  sum of forces in y" + force + ":  " + w(e.sum[1], k.load));
    doc.Text("  moment about the origin" + w.Unit("moment") + ":  " + w(e.moment, k.moment));
    doc.Text("  largest out-of-balance force at a free node" + force + ": " + Residual(e, w));
}

void Warnings(Document& doc, const Results& r)
{
    doc.Blank();
    if (r.warnings.empty()) {
        doc.Section("Warnings: none");
        return;
    }
    doc.Section("Warnings");
    for (const std::string& w : r.warnings)
        doc.Warning("  " + CleanText(w));
}

void MechanismMode(Document& doc, const Results& r, const Writer& w)
{
    if (!r.mechanism)
        return;
    doc.Blank();
    doc.Section("Mechanism: the structure can move without straining its members. The nodes that "
                "move, and how far relative to the largest motion:");
    // DofForce is reused here: its `force` holds a movement relative to the largest, which is why
    // the scale passed is 1.
    for (const DofForce& move : r.moves)
        doc.Text("  node " + std::to_string(move.node) + " in " + DirectionName(move.direction) +
                 ": " + w(move.force, 1));
}

std::string PictureSentence(const Results& r, const PictureInfo& picture)
{
    std::string text = "Picture: " + CleanText(picture.file);
    for (size_t k = 1; k < picture.pages.size(); k++)
        text += ", " + CleanText(picture.pages[k]);
    // The mechanism is tested before the deflection because one magnification serves for either
    // drawing; a value not above 0 means that neither was drawn.
    if (r.mechanism && picture.magnification > 0)
        return text + " (the mechanism's motion drawn instead of the deflection)";
    if (r.mechanism)
        return text + " (the mechanism's motion not drawn)";
    if (picture.magnification > 0)
        return text + " (deflected shape \u00d7 " + Readable(picture.magnification, 0, 6) + ")";
    return text + " (deflected shape not drawn)";
}

} // namespace

void WriteTextReport(Document& doc, const Results& r, const PictureInfo& picture,
                     const NumberStyle& style)
{
    const Writer w{style, r.mechanism};
    Title(doc, r, w);
    NodeTable(doc, r, w);
    MemberTable(doc, r, w);
    ReactionTable(doc, r, w);
    EquilibriumCheck(doc, r, w);
    Warnings(doc, r);
    MechanismMode(doc, r, w);
    doc.Blank();
    // RunAgain picks the line's kind and TensionsSentence its words from the same r.tensions, so a
    // warning line and a call to run again go together.
    doc.Add(RunAgain(r) ? LineKind::Warning : LineKind::Text, TensionsSentence(r));
    doc.Text(PictureSentence(r, picture));
    doc.Picture(picture.file);
}

std::string TensionsSentence(const Results& r)
{
    switch (r.tensions) {
    case TensionsFile::Matches:
        return "MemberTensions.txt matches these inputs.";
    case TensionsFile::Missing:
        return "MemberTensions.txt is missing: run planetruss again.";
    case TensionsFile::Differs:
        // Only this case goes on below, where the reason is told more closely.
        break;
    }
    // Tested before the age: a file that could not be compared must not be said to differ.
    // tensionsUnread has to be a phrase that completes the sentence.
    if (!r.tensionsUnread.empty())
        return "MemberTensions.txt " + r.tensionsUnread +
               ", so it cannot be compared with these inputs: run planetruss again.";
    if (r.tensionsOlder)
        return "MemberTensions.txt is older than the inputs and differs from what they give: run "
               "planetruss again.";
    return "MemberTensions.txt differs from what these inputs give: run planetruss again.";
}

bool RunAgain(const Results& r) { return r.tensions != TensionsFile::Matches; }

// Groups neighbouring entries of one node by comparing each with the one before and the one after.
// Node 3 in x and y and node 5 in y give "3 (x, y), 5 (y)". A node's entries must stand together,
// or it is listed twice; no moves give an empty string.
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
