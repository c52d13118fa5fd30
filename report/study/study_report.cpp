// The cases, combinations, envelopes, influence lines and moving loads in the text report and
// the JSON document.
#include "study.h"

#include "numbers_for_people.h"
#include "texts.h"
#include "writer.h"

#include <algorithm>
#include <cmath>

namespace {

// Folds the magnitude of one more value into a running largest: from 0, the values -7 and 3 give
// 7. The sections use the result as the scale their columns are rounded against. A NaN value
// leaves the running figure as it was, since fmax returns its other argument.
double Largest(double largest, double value) { return std::fmax(largest, std::fabs(value)); }

// The width of a column of case names, as wide as the longest and at least `width`.
template <typename Item, typename Name>
size_t NameColumn(const std::vector<Item>& items, Name name, size_t width)
{
    // The names are measured after CleanText because that is the form the rows print; measuring
    // the raw name could leave the padding out of step.
    for (const Item& item : items)
        width = std::max(width, Shown(CleanText(name(item))));
    return width;
}

// Spells out a combination as a signed sum. Factors of 1.5 on "dead" and -1 on "wind" give "1.5 ×
// dead - wind": the first term has no leading plus, and a factor of size 1 is left out.
std::string Expression(const LoadCase& c)
{
    std::string text;
    for (const auto& [name, factor] : c.factors) {
        const double size = std::fabs(factor);
        // The sign is written here and the size below comes from fabs, so a negative factor never
        // shows its minus twice. Whether the text is still empty decides between a bare "-" and
        // the spaced form.
        text += text.empty() ? (factor < 0 ? "-" : "") : (factor < 0 ? " - " : " + ");
        text += (size == 1 ? "" : JsonNumber(size) + " \u00d7 ") + name;
    }
    return text;
}

std::string Heading(const LoadCase& c)
{
    // An empty file name is what marks a combination. CaseJson and the closing warning in
    // WriteStudyText make the same test, so the three have to change together.
    if (c.file.empty())
        return "Combination " + CleanText(c.name) + " = " + Expression(c);
    return "Case " + CleanText(c.name) + " (" + CleanText(c.file) + ")";
}

// Where a moving load stands: a train's first axle and its direction, a lane's loaded parts.
std::string PlacementText(const Placement& at, bool lane, const Writer& w)
{
    // A lane has no position, only the sign of the influence line's parts it loads, so `position`
    // and `forward` are read for trains only.
    if (lane)
        return at.positive ? "positive" : "negative";
    return Readable(at.position, 0, w.style.digits) + (at.forward ? " forward" : " backward");
}

// Where each moving load of a combination stands at one end of a range.
std::string PlacementsText(const Study& s, const LoadCase& c, const std::vector<Placement>& at,
                           const Writer& w)
{
    std::string text;
    // `at` runs parallel to the combination's moving factors: entry i is where the moving load
    // named by movingFactors[i] stands. The two must keep the same order, and each name must be
    // one FindMovingCase finds, as its result is used at once.
    for (size_t i = 0; i < at.size(); i++) {
        const MovingCase* m = FindMovingCase(s, c.movingFactors[i].first);
        text += (text.empty() ? "" : ", ") + CleanText(m->option.name) + " " +
                PlacementText(at[i], m->option.lane, w);
    }
    return text;
}

// A combination with moving loads: the range of each effect, and where they stand at each end.
void RangeSection(Document& doc, const Study& s, const LoadCase& c, const Writer& w)
{
    // The combined ranges carry no node or direction of their own. For the reactions these are
    // taken from the plain results at the same index, so both lists must be in the same order.
    const Results& r = c.results;
    // Each scale takes in both ends of the ranges, so the max and min columns of a table are
    // rounded against the same largest value.
    double force = 0, reaction = 0, moved = 0;
    for (const CombinedRange& m : c.members)
        force = Largest(Largest(force, m.max), m.min);
    for (const CombinedRange& f : c.reactions)
        reaction = Largest(Largest(reaction, f.max), f.min);
    // ux and uy share one scale, which makes the four displacement columns comparable. It also
    // requires uy to have an entry for each entry of ux.
    for (size_t n = 0; n < c.ux.size(); n++)
        moved = Largest(Largest(Largest(Largest(moved, c.ux[n].max), c.ux[n].min), c.uy[n].max),
                        c.uy[n].min);
    // Where a value shows as 0, no position of the moving loads makes it more.
    const auto where = [&](const std::vector<Placement>& at, double value, double largest) {
        // The test is on the printed text, not on the value, so the dash appears for a tiny
        // leftover that rounds to 0 as well as for an exact 0.
        if (Readable(value, largest, w.style.digits) == "0")
            return std::string("-");
        return PlacementsText(s, c, at, w);
    };
    doc.Text("  each range: the fixed cases, plus each moving load's factor times its largest or "
             "smallest effect, whichever makes the sum larger, or smaller; where: the moving "
             "loads' positions");
    // The position texts are all made before the first row is printed, because the column's width
    // depends on the longest of them. Pushing them in list order lets the rows below pick them up
    // by index.
    std::vector<std::string> memberMax, memberMin, reactionMax, reactionMin;
    // Five is the length of the heading "where". The one width serves both the member and the
    // reaction table, and grows with the min texts too, though those end their rows and are not
    // padded.
    size_t width = 5;
    const auto place = [&](std::vector<std::string>& list, const std::vector<Placement>& at,
                           double value, double largest) {
        list.push_back(where(at, value, largest));
        width = std::max(width, Shown(list.back()));
    };
    for (const CombinedRange& m : c.members) {
        place(memberMax, m.maxAt, m.max, force);
        place(memberMin, m.minAt, m.min, force);
    }
    for (const CombinedRange& f : c.reactions) {
        place(reactionMax, f.maxAt, f.max, reaction);
        place(reactionMin, f.minAt, f.min, reaction);
    }
    doc.Heading("member" + RightAligned("max" + w.Unit("force"), w.Width(15)) + "  " +
                LeftAligned("where", width) + RightAligned("min", w.Width(13)) + "  where");
    // A member's number is its index in the list, as the range itself does not hold one.
    for (size_t m = 0; m < c.members.size(); m++)
        doc.Row(RightAligned(static_cast<int>(m), 6) + w.Force(c.members[m].max, force, 15) + "  " +
                LeftAligned(memberMax[m], width) + w.Force(c.members[m].min, force, 13) + "  " +
                memberMin[m]);
    doc.Blank();
    doc.Heading("  node  direction" + RightAligned("max reaction" + w.Unit("force"), w.Width(18)) +
                "  " + LeftAligned("where", width) + RightAligned("min", w.Width(13)) + "  where");
    for (size_t i = 0; i < c.reactions.size(); i++)
        doc.Row(RightAligned(r.reactions[i].node, 6) + "  " +
                DirectionName(r.reactions[i].direction) + "        " +
                w.Number(c.reactions[i].max, reaction, 18) + "  " +
                LeftAligned(reactionMax[i], width) + w.Number(c.reactions[i].min, reaction, 13) +
                "  " + reactionMin[i]);
    doc.Blank();
    doc.Heading("  node" + RightAligned("ux max" + w.Unit("length"), w.Width(15)) +
                RightAligned("ux min", w.Width(13)) + RightAligned("uy max", w.Width(13)) +
                RightAligned("uy min", w.Width(13)));
    // The displacement rows give the ranges alone, without the loads' positions; RangesJson writes
    // those positions for each of the four extremes.
    for (size_t n = 0; n < c.ux.size(); n++)
        doc.Row(RightAligned(static_cast<int>(n), 6) + w.Number(c.ux[n].max, moved, 15) +
                w.Number(c.ux[n].min, moved, 13) + w.Number(c.uy[n].max, moved, 13) +
                w.Number(c.uy[n].min, moved, 13));
}

// Writes one case or combination under its own heading. The scales are taken from this case alone,
// so a small force may show in one section and round to 0 in another that has larger forces.
void CaseSection(Document& doc, const Study& s, const LoadCase& c, const NumberStyle& style)
{
    const Results& r = c.results;
    // The writer is made afresh for each case because the mechanism flag belongs to the case's own
    // results; the writer shared by the later sections takes it from the first case.
    const Writer w{style, r.mechanism};
    double force = 0, reaction = 0, moved = 0;
    for (const MemberResult& m : r.members)
        force = Largest(force, m.force);
    for (const DofForce& f : r.reactions)
        reaction = Largest(reaction, f.force);
    // The applied loads count towards the reactions' scale. With loads of 100 that balance each
    // other, a leftover reaction of 1e-12 is then judged against 100 and not against itself, where
    // it would look like a real reaction.
    for (const DofForce& f : r.loads)
        reaction = Largest(reaction, f.force);
    for (const NodeResult& n : r.nodes)
        moved = Largest(Largest(moved, n.ux), n.uy);
    doc.Blank();
    doc.Section(Heading(c));
    // The warnings come before the branch on moving loads, so both kinds of section show them.
    for (const std::string& warning : r.warnings)
        doc.Warning("  warning: " + CleanText(warning));
    // With moving loads each effect has a range instead of one value, so the tables below do not
    // apply and RangeSection writes its own.
    if (!c.movingFactors.empty()) {
        RangeSection(doc, s, c, w);
        return;
    }
    doc.Heading("member" + RightAligned("force" + w.Unit("force"), w.Width(15)));
    for (const MemberResult& m : r.members)
        doc.Row(RightAligned(m.member, 6) + w.Force(m.force, force, 15));
    doc.Heading("  node  direction" + RightAligned("reaction" + w.Unit("force"), w.Width(15)));
    for (const DofForce& f : r.reactions)
        doc.Row(RightAligned(f.node, 6) + "  " + DirectionName(f.direction) + "        " +
                w.Number(f.force, reaction, 15));
    doc.Heading("  node" + RightAligned("ux" + w.Unit("length"), w.Width(13)) +
                RightAligned("uy" + w.Unit("length"), w.Width(13)));
    for (const NodeResult& n : r.nodes)
        doc.Row(RightAligned(n.node, 6) + w.Number(n.ux, moved, 13) + w.Number(n.uy, moved, 13));
}

// Picks the heading's words. A named envelope lists what it covers, as in "Envelope uls over a,
// b"; an unnamed one is over the combinations if it is marked so, else over the cases, with the
// moving loads mentioned only when the study has some.
std::string EnvelopeHeading(const Study& s, const Envelope& e)
{
    if (e.named) {
        std::string over;
        for (const std::string& name : e.over)
            over += (over.empty() ? "" : ", ") + CleanText(name);
        return "Envelope " + CleanText(e.name) + " over " + over;
    }
    if (e.overCombinations)
        return "Envelope over the combinations";
    return s.moving.empty() ? "Envelope over the cases"
                            : "Envelope over the cases and the moving loads";
}

void EnvelopeSection(Document& doc, const Study& s, const Envelope& e, const Writer& w)
{
    // Displacements need only `largest`, as a node's envelope keeps a single extreme, while forces
    // and reactions have one at each end.
    double force = 0, reaction = 0, moved = 0;
    for (const MemberEnvelope& m : e.members)
        force = Largest(Largest(force, m.max.value), m.min.value);
    for (const ReactionEnvelope& r : e.reactions)
        reaction = Largest(Largest(reaction, r.max.value), r.min.value);
    for (const NodeEnvelope& n : e.nodes)
        moved = Largest(moved, n.largest.value);
    doc.Blank();
    doc.Section(EnvelopeHeading(s, e) + ": each member's largest tension and compression" +
                w.Unit("force") + " and what governs each");
    // Only the names beside the maxima are measured: those beside the minima end their rows and
    // need no padding.
    size_t by = 8;
    for (const MemberEnvelope& m : e.members)
        by = std::max(by, Shown(CleanText(m.max.by)));
    // A member never in tension has no largest tension, nor one never in compression a largest
    // compression.
    const auto real = [&](double value) { return Readable(value, force, w.style.digits) != "0"; };
    // The sign is tested as well as the size, since a member's maximum may itself be a
    // compression. For forces between -5 and -2 the maximum is -2, and the tension column says
    // "none".
    const auto tension = [&](const Extreme& x, size_t width) {
        return x.value > 0 && real(x.value) ? w.Force(x.value, force, width)
                                            : RightAligned("none", w.Width(width));
    };
    // The mirror of `tension`: a smallest force of 2 means the member is never compressed, so the
    // column says "none" and not 2.
    const auto compression = [&](const Extreme& x, size_t width) {
        return x.value < 0 && real(x.value) ? w.Force(x.value, force, width)
                                            : RightAligned("none", w.Width(width));
    };
    doc.Heading("member" + RightAligned("largest tension", w.Width(17)) + "  " +
                LeftAligned("by", by) + RightAligned("largest compression", w.Width(21)) + "  by");
    // The conditions for the names repeat those inside `tension` and `compression`, so that "none"
    // always goes with "-". A change to one has to be made to the other.
    for (const MemberEnvelope& m : e.members)
        doc.Row(RightAligned(m.member, 6) + tension(m.max, 17) + "  " +
                LeftAligned(m.max.value > 0 && real(m.max.value) ? CleanText(m.max.by) : "-", by) +
                compression(m.min, 21) + "  " +
                (m.min.value < 0 && real(m.min.value) ? CleanText(m.min.by) : "-"));
    // Reactions get a column width of their own, because other cases may govern them than govern
    // the members.
    const size_t reactionBy = NameColumn(
        e.reactions, [](const ReactionEnvelope& r) { return r.max.by; }, 8);
    doc.Blank();
    doc.Subsection("Reactions" + w.Unit("force"));
    doc.Heading("  node  direction" + RightAligned("max", w.Width(13)) + "  " +
                LeftAligned("by", reactionBy) + RightAligned("min", w.Width(13)) + "  by");
    // Reactions are printed with whatever sign they have at both ends; neither end is replaced by
    // "none", as a sign here does not stand for tension or compression.
    for (const ReactionEnvelope& r : e.reactions)
        doc.Row(RightAligned(r.node, 6) + "  " + DirectionName(r.direction) + "        " +
                w.Number(r.max.value, reaction, 13) + "  " +
                LeftAligned(CleanText(r.max.by), reactionBy) + w.Number(r.min.value, reaction, 13) +
                "  " + CleanText(r.min.by));
    doc.Blank();
    doc.Subsection("Largest displacement" + w.Unit("length"));
    doc.Heading("  node" + RightAligned("largest", w.Width(12)) + "  by");
    for (const NodeEnvelope& n : e.nodes)
        doc.Row(RightAligned(n.node, 6) + w.Number(n.largest.value, moved, 12) + "  " +
                CleanText(n.largest.by));
}

// Extremes of a member's influence line: the path indices of its largest and smallest
// ordinates, the first where several are equal.
std::pair<size_t, size_t> Peaks(const Influence& f, size_t member)
{
    // Both searches start from the first path node, so the line needs at least one. Ordinates 0,
    // 0.5, 0.5, -0.2 give {1, 3}: the strict comparisons keep the earlier of the two equal peaks.
    // A line of zeros gives {0, 0}.
    size_t max = 0, min = 0;
    for (size_t i = 1; i < f.forces.size(); i++) {
        if (f.forces[i][member] > f.forces[max][member])
            max = i;
        if (f.forces[i][member] < f.forces[min][member])
            min = i;
    }
    return {max, min};
}

void InfluenceSection(Document& doc, const Influence& f, const Writer& w)
{
    // `forces` is indexed by path node first and member second, so the first entry's size is the
    // number of members. Taking front() here and back() below needs a path that is not empty.
    const size_t members = f.forces.front().size();
    double largest = 0;
    for (const std::vector<double>& at : f.forces)
        for (const double v : at)
            largest = Largest(largest, v);
    // The last node's position is the length of the path, and serves as the scale for every
    // position printed in this section.
    const double length = f.position.back();
    doc.Blank();
    doc.Section("Influence lines: the force in each member, per unit load, with a load of " +
                Readable(f.load, 0, 1) + " in " + DirectionName(f.direction) +
                " at each node of the path " + CleanText(f.pathText) + ", " + w.Length(length) +
                " long; between two path nodes the load is shared by them in proportion");
    // A long path is cut into blocks of eight nodes to keep the rows short, with all members
    // repeated in each block. Twenty nodes give blocks of nodes 0 to 7, 8 to 15 and 16 to 19.
    constexpr size_t Columns = 8;
    for (size_t from = 0; from < f.path.size(); from += Columns) {
        const size_t to = std::min(from + Columns, f.path.size());
        // Both labels are six characters wide, as are "member" and the padded member numbers
        // below, so the columns of the three kinds of line meet.
        std::string node = "  node", at = "    at";
        for (size_t i = from; i < to; i++) {
            node += RightAligned(f.path[i], w.Width(10));
            w.AppendNumber(at, f.position[i], length, 10);
        }
        doc.Blank();
        doc.Heading(std::move(node));
        doc.Heading(std::move(at));
        doc.Heading("member");
        for (size_t m = 0; m < members; m++) {
            std::string row = RightAligned(static_cast<int>(m), 6);
            for (size_t i = from; i < to; i++)
                w.AppendNumber(row, f.forces[i][m], largest, 10);
            doc.Row(std::move(row));
        }
    }
    // Where a peak shows as 0, the member takes no force of that sign anywhere on the path.
    const auto at = [&](size_t i, double value) {
        // The dash is padded to the width of a node number, so it stands in the node's place when
        // there is no position to follow it.
        if (Readable(value, largest, w.style.digits) == "0")
            return RightAligned("-", 7);
        return RightAligned(f.path[i], 7) + " (" + Readable(f.position[i], length, w.style.digits) +
               ")";
    };
    doc.Blank();
    doc.Heading("member" + RightAligned("max", w.Width(9)) + "  " +
                LeftAligned("at node (along)", w.Width(16)) + RightAligned("min", w.Width(9)) +
                "  at node (along)");
    for (size_t m = 0; m < members; m++) {
        // Peaks gives indices into the path, not node numbers; the node and its position along the
        // path are both looked up from them.
        const auto [max, min] = Peaks(f, m);
        doc.Row(RightAligned(static_cast<int>(m), 6) + w.Number(f.forces[max][m], largest, 9) +
                "  " + LeftAligned(at(max, f.forces[max][m]), w.Width(16)) +
                w.Number(f.forces[min][m], largest, 9) + "  " + at(min, f.forces[min][m]));
    }
}

// Lists the axles in the order they are held, each load with its distance behind the first axle,
// for the heading of a train's section.
std::string AxlesText(const MovingOption& t, const Writer& w)
{
    std::string text;
    for (const Axle& a : t.axles)
        text += (text.empty() ? "" : ", ") + w.Quantity(a.load, w.style.units.force) + " at " +
                w.Length(a.offset);
    return text;
}

// The scale for lists whose two ends are objects with a `value`. The ranges of a combination hold
// plain numbers instead, which is why RangeSection has loops of its own. An empty list gives 0.
template <typename Range> double LargestOf(const std::vector<Range>& ranges)
{
    double largest = 0;
    for (const Range& r : ranges)
        largest = Largest(Largest(largest, r.max.value), r.min.value);
    return largest;
}

// Writes the section of one moving load by itself, without factors. Trains and lanes share the
// tables and differ in the heading and in how a place is worded.
void MovingSection(Document& doc, const MovingCase& c, const Writer& w)
{
    const bool lane = c.option.lane;
    const double force = LargestOf(c.members), reaction = LargestOf(c.reactions);
    const double moved = std::fmax(LargestOf(c.ux), LargestOf(c.uy));
    // As in RangeSection, an extreme that prints as 0 gets a dash, since the place where it was
    // found would tell the reader nothing.
    const auto where = [&](const MovingExtreme& e, double largest) {
        if (Readable(e.value, largest, w.style.digits) == "0")
            return std::string("-");
        return PlacementText(e.at, lane, w);
    };
    doc.Blank();
    // A lane's intensity is a force per length, so the heading joins the two units, or says "per
    // unit length" when none are given. A train whose name is just "train" is headed "Train:",
    // without the name said twice.
    if (lane)
        doc.Section("Lane " + CleanText(c.option.name) + ": " +
                    w.Quantity(c.option.loadPerLength, w.style.units.force) + " per " +
                    (w.style.units.given ? CleanText(w.style.units.length) : "unit length") +
                    " along the unit load, on the parts of the path where each effect's "
                    "influence line is positive, or negative; where: the parts it loads");
    else
        doc.Section("Train" + (c.option.name == "train" ? "" : " " + CleanText(c.option.name)) +
                    ": axles " + AxlesText(c.option, w) +
                    " (load along the unit load, distance behind the first axle), moved both "
                    "ways along the path, " +
                    std::to_string(c.positions) + " positions; where: the first axle's " +
                    "position along the path" + w.Unit("length") + " and the direction of travel");
    doc.Heading("member" + RightAligned("largest tension", w.Width(18)) + "  " +
                LeftAligned("where", w.Width(18)) +
                RightAligned("largest compression", w.Width(21)) + "  where");
    for (size_t m = 0; m < c.members.size(); m++)
        doc.Row(RightAligned(static_cast<int>(m), 6) + w.Force(c.members[m].max.value, force, 18) +
                "  " + LeftAligned(where(c.members[m].max, force), w.Width(18)) +
                w.Force(c.members[m].min.value, force, 21) + "  " + where(c.members[m].min, force));
    doc.Blank();
    doc.Heading("  node  direction" + RightAligned("max reaction" + w.Unit("force"), w.Width(18)) +
                "  " + LeftAligned("where", w.Width(18)) + RightAligned("min", w.Width(13)) +
                "  where");
    // The node and direction of each reaction come from `restrained` at the same index, so the two
    // lists must stay in step.
    for (size_t r = 0; r < c.reactions.size(); r++)
        doc.Row(RightAligned(c.restrained[r].first, 6) + "  " +
                DirectionName(c.restrained[r].second) + "        " +
                w.Number(c.reactions[r].max.value, reaction, 18) + "  " +
                LeftAligned(where(c.reactions[r].max, reaction), w.Width(18)) +
                w.Number(c.reactions[r].min.value, reaction, 13) + "  " +
                where(c.reactions[r].min, reaction));
    doc.Blank();
    doc.Heading("  node" + RightAligned("ux max" + w.Unit("length"), w.Width(15)) +
                RightAligned("ux min", w.Width(13)) + RightAligned("uy max", w.Width(13)) +
                RightAligned("uy min", w.Width(13)));
    for (size_t n = 0; n < c.ux.size(); n++)
        doc.Row(RightAligned(static_cast<int>(n), 6) + w.Number(c.ux[n].max.value, moved, 15) +
                w.Number(c.ux[n].min.value, moved, 13) + w.Number(c.uy[n].max.value, moved, 13) +
                w.Number(c.uy[n].min.value, moved, 13));
}

// The value has a different JSON type for each kind of load: a lane gives the string "positive" or
// "negative", a train an object with a position and a direction. A reader of the document has to
// know the kind first.
std::string PlacementJson(Json& json, const Placement& at, bool lane)
{
    if (lane)
        return JsonString(at.positive ? "positive" : "negative");
    return "{\"position\": " + json.Num(at.position) +
           ", \"direction\": " + JsonString(at.forward ? "forward" : "backward") + "}";
}

// Each moving load of a combination and where it stands.
std::string PlacementsJson(Json& json, const Study& s, const LoadCase& c,
                           const std::vector<Placement>& at)
{
    std::string text = "{";
    // The keys are the moving loads' names, so the names must differ for the object to be sound.
    // As in PlacementsText, `at` follows the order of movingFactors; an empty list gives "{}".
    for (size_t i = 0; i < at.size(); i++) {
        const MovingCase* m = FindMovingCase(s, c.movingFactors[i].first);
        text += (i == 0 ? "" : ", ") + JsonString(m->option.name) + ": " +
                PlacementJson(json, at[i], m->option.lane);
    }
    return text + "}";
}

// Returns keys and values without the surrounding braces, so that the caller can put the member,
// or the node and direction, in the same object.
std::string CombinedJson(Json& json, const Study& s, const LoadCase& c, const CombinedRange& r)
{
    return "\"max\": " + json.Num(r.max) + ", \"min\": " + json.Num(r.min) +
           ", \"max_at\": " + PlacementsJson(json, s, c, r.maxAt) +
           ", \"min_at\": " + PlacementsJson(json, s, c, r.minAt);
}

// Starts with a comma, so it can only be called after another key of the same object has been
// written.
void FactorsJson(Json& json, const LoadCase& c)
{
    json.out << ",\n      \"factors\": {";
    for (size_t i = 0; i < c.factors.size(); i++)
        json.out << (i == 0 ? "" : ", ") << JsonString(c.factors[i].first) << ": "
                 << json.Num(c.factors[i].second);
    json.out << "}";
}

// A combination with moving loads: ranges, where the others have single values.
void RangesJson(Json& json, const Study& s, const LoadCase& c)
{
    std::ostream& out = json.out;
    const Results& r = c.results;
    const size_t indent = 4;
    out << "{\n      \"moving\": true,\n      \"members\": ";
    // The ranges hold no member number, so the lambda counts them itself. That relies on List
    // visiting the items in order, once each, and the lambda must be mutable for the count to
    // advance.
    json.List(c.members, indent, [&, m = 0](const CombinedRange& range) mutable {
        out << "{\"member\": " << m++ << ", " << CombinedJson(json, s, c, range) << "}";
    });
    out << ",\n      \"reactions\": ";
    // The count doubles as an index into the plain reactions, which supply the node and direction;
    // it moves on only after both have been read.
    json.List(c.reactions, indent, [&, k = size_t{0}](const CombinedRange& range) mutable {
        out << "{\"node\": " << r.reactions[k].node
            << ", \"direction\": " << JsonString(DirectionName(r.reactions[k].direction)) << ", "
            << CombinedJson(json, s, c, range) << "}";
        k++;
    });
    out << ",\n      \"nodes\": ";
    // The list runs over ux alone and fetches uy by the same index, which joins both directions of
    // a node into one object.
    json.List(c.ux, indent, [&, n = size_t{0}](const CombinedRange& ux) mutable {
        const CombinedRange& uy = c.uy[n];
        out << "{\"node\": " << n << ", \"ux_max\": " << json.Num(ux.max)
            << ", \"ux_min\": " << json.Num(ux.min) << ", \"uy_max\": " << json.Num(uy.max)
            << ", \"uy_min\": " << json.Num(uy.min)
            << ", \"ux_max_at\": " << PlacementsJson(json, s, c, ux.maxAt)
            << ", \"ux_min_at\": " << PlacementsJson(json, s, c, ux.minAt)
            << ", \"uy_max_at\": " << PlacementsJson(json, s, c, uy.maxAt)
            << ", \"uy_min_at\": " << PlacementsJson(json, s, c, uy.minAt) << "}";
        n++;
    });
    out << ",\n      \"warnings\": ";
    json.Strings(r.warnings);
    // No test for a combination is made here, unlike in CaseJson: moving factors are what brought
    // the case here, and they belong to combinations.
    FactorsJson(json, c);
    out << "\n    }";
}

// The node, member and reaction objects of the report's own lists.
void CaseJson(Json& json, const Study& s, const LoadCase& c)
{
    // A combination with moving loads has a different shape under the same parent key. Its
    // "moving": true is what lets a reader tell it from the single-valued form written below.
    if (!c.movingFactors.empty()) {
        RangesJson(json, s, c);
        return;
    }
    std::ostream& out = json.out;
    const Results& r = c.results;
    const size_t indent = 4;
    out << "{\n      \"members\": ";
    json.List(r.members, indent, [&](const MemberResult& m) { json.Member(m); });
    out << ",\n      \"nodes\": ";
    json.List(r.nodes, indent, [&](const NodeResult& n) { json.Node(n); });
    out << ",\n      \"reactions\": ";
    json.List(r.reactions, indent, [&](const DofForce& f) { json.Force(f); });
    out << ",\n      \"warnings\": ";
    json.Strings(r.warnings);
    // Only combinations have factors to give; a case read from a file ends with its warnings.
    if (c.file.empty())
        FactorsJson(json, c);
    out << "\n    }";
}

// Writes the cases as one object keyed by name, in list order. An empty list closes at once as
// "{}". Either way a comma follows, so the document must go on with another key.
void CasesJson(Json& json, const Study& s, const char* key, const std::vector<LoadCase>& cases)
{
    std::ostream& out = json.out;
    out << "  " << JsonString(key) << ": {";
    for (size_t i = 0; i < cases.size(); i++) {
        out << (i == 0 ? "\n    " : ",\n    ") << JsonString(cases[i].name) << ": ";
        CaseJson(json, s, cases[i]);
    }
    out << (cases.empty() ? "},\n" : "\n  },\n");
}

// Like CombinedJson, leaves the braces to the caller, but names the governing case at each end in
// place of the loads' positions.
std::string ExtremesJson(Json& json, const Extreme& max, const Extreme& min)
{
    return "\"max\": " + json.Num(max.value) + ", \"max_by\": " + JsonString(max.by) +
           ", \"min\": " + json.Num(min.value) + ", \"min_by\": " + JsonString(min.by);
}

// An envelope's object at `depth` levels, its keys a level in; `over` is its JSON value.
void EnvelopeObject(Json& json, const Envelope& e, const std::string& over, size_t depth)
{
    std::ostream& out = json.out;
    // `in` indents the keys, and two spaces fewer indent the closing brace: a depth of 2 puts keys
    // at four spaces and the brace at two. The depth must be at least 1, as substr(2) throws on a
    // shorter string.
    const std::string in(2 * depth, ' ');
    out << "{\n" << in << "\"over\": " << over << ",\n" << in << "\"members\": ";
    json.List(e.members, depth + 1, [&](const MemberEnvelope& m) {
        out << "{\"member\": " << m.member << ", " << ExtremesJson(json, m.max, m.min) << "}";
    });
    out << ",\n" << in << "\"reactions\": ";
    json.List(e.reactions, depth + 1, [&](const ReactionEnvelope& r) {
        out << "{\"node\": " << r.node
            << ", \"direction\": " << JsonString(DirectionName(r.direction)) << ", "
            << ExtremesJson(json, r.max, r.min) << "}";
    });
    out << ",\n" << in << "\"nodes\": ";
    json.List(e.nodes, depth + 1, [&](const NodeEnvelope& n) {
        out << "{\"node\": " << n.node
            << ", \"largest_displacement\": " << json.Num(n.largest.value)
            << ", \"by\": " << JsonString(n.largest.by) << "}";
    });
    out << "\n" << in.substr(2) << "}";
}

// The default envelope as "envelope", with its "over" in words; every envelope in
// "envelopes", with "over" the list of its names.
void EnvelopesJson(Json& json, const std::vector<Envelope>& envelopes)
{
    std::ostream& out = json.out;
    // The unnamed envelope goes under a fixed key, so the study should hold no more than one: a
    // second would repeat the key.
    for (const Envelope& e : envelopes)
        if (!e.named) {
            out << "  \"envelope\": ";
            EnvelopeObject(json, e, JsonString(e.overCombinations ? "combinations" : "cases"), 2);
            out << ",\n";
        }
    out << "  \"envelopes\": {";
    // This pass takes the unnamed envelope too, under whatever its `name` holds. The objects sit
    // one level deeper than the one above, hence a depth of 3 against 2.
    for (size_t i = 0; i < envelopes.size(); i++) {
        std::string over = "[";
        for (size_t k = 0; k < envelopes[i].over.size(); k++)
            over += (k == 0 ? "" : ", ") + JsonString(envelopes[i].over[k]);
        out << (i == 0 ? "\n    " : ",\n    ") << JsonString(envelopes[i].name) << ": ";
        EnvelopeObject(json, envelopes[i], over + "]", 3);
    }
    out << (envelopes.empty() ? "},\n" : "\n  },\n");
}

void InfluenceJson(Json& json, const Influence& f)
{
    std::ostream& out = json.out;
    out << "  \"influence\": {\n    \"path\": [";
    for (size_t i = 0; i < f.path.size(); i++)
        out << (i == 0 ? "" : ", ") << f.path[i];
    out << "],\n    \"positions\": [";
    for (size_t i = 0; i < f.position.size(); i++)
        out << (i == 0 ? "" : ", ") << json.Num(f.position[i]);
    out << "],\n    \"direction\": " << JsonString(DirectionName(f.direction))
        << ",\n    \"load\": " << json.Num(f.load) << ",\n    \"members\": [";
    const size_t members = f.forces.front().size();
    // Turns the table round: `forces` holds a row of members for each path node, while the
    // document gives each member its ordinates along the path, in the order of "positions".
    for (size_t m = 0; m < members; m++) {
        // Using the same Peaks as the text report keeps the two in agreement on ties. Here
        // "max_at" and "min_at" are distances along the path, not node numbers.
        const auto [max, min] = Peaks(f, m);
        out << (m == 0 ? "\n      " : ",\n      ") << "{\"member\": " << m << ", \"ordinates\": [";
        for (size_t i = 0; i < f.forces.size(); i++)
            out << (i == 0 ? "" : ", ") << json.Num(f.forces[i][m]);
        out << "], \"max\": " << json.Num(f.forces[max][m])
            << ", \"max_at\": " << json.Num(f.position[max])
            << ", \"min\": " << json.Num(f.forces[min][m])
            << ", \"min_at\": " << json.Num(f.position[min]) << "}";
    }
    out << (members == 0 ? "]\n  },\n" : "\n    ]\n  },\n");
}

std::string AxlesJson(Json& json, const MovingOption& t)
{
    std::string text = "[";
    // The explicit std::string is needed: the separator and the literal after it are both plain
    // character pointers, which cannot be added.
    for (size_t i = 0; i < t.axles.size(); i++)
        text += (i == 0 ? "" : ", ") + std::string("{\"load\": ") + json.Num(t.axles[i].load) +
                ", \"offset\": " + json.Num(t.axles[i].offset) + "}";
    return text + "]";
}

// The counterpart of CombinedJson for a single moving load: one place at each end, not an object
// of places by name. `lane` must match the load the range came from, as it decides which fields of
// the place are read.
std::string RangeJson(Json& json, const MovingRange& r, bool lane)
{
    return "\"max\": " + json.Num(r.max.value) +
           ", \"max_at\": " + PlacementJson(json, r.max.at, lane) +
           ", \"min\": " + json.Num(r.min.value) +
           ", \"min_at\": " + PlacementJson(json, r.min.at, lane);
}

// The train named "train", as the document has always held it.
void TrainJson(Json& json, const MovingCase& t)
{
    std::ostream& out = json.out;
    out << "  \"train\": {\n    \"axles\": " << AxlesJson(json, t.option) << ",\n    \"members\": ";
    // Only the member ranges are given here, with places always in a train's form; the same
    // train's reactions and nodes are under "moving".
    json.List(t.members, 3, [&, m = 0](const MovingRange& r) mutable {
        out << "{\"member\": " << m++ << ", " << RangeJson(json, r, false) << "}";
    });
    out << "\n  },\n";
}

void MovingJson(Json& json, const Study& s)
{
    std::ostream& out = json.out;
    out << "  \"moving\": {";
    for (size_t i = 0; i < s.moving.size(); i++) {
        // The "kind" written for each load tells a reader which key follows, "load_per_length" or
        // "axles", and which form the places take.
        const MovingCase& c = s.moving[i];
        const bool lane = c.option.lane;
        out << (i == 0 ? "\n    " : ",\n    ") << JsonString(c.option.name)
            << ": {\n      \"kind\": " << JsonString(lane ? "lane" : "train") << ",\n      "
            << (lane ? "\"load_per_length\": " + json.Num(c.option.loadPerLength)
                     : "\"axles\": " + AxlesJson(json, c.option))
            << ",\n      \"members\": ";
        json.List(c.members, 4, [&, m = 0](const MovingRange& r) mutable {
            out << "{\"member\": " << m++ << ", " << RangeJson(json, r, lane) << "}";
        });
        out << ",\n      \"reactions\": ";
        // `restrained` holds node and direction pairs in the order of the reactions, so the count
        // serves as the index into it.
        json.List(c.reactions, 4, [&, k = size_t{0}](const MovingRange& r) mutable {
            out << "{\"node\": " << c.restrained[k].first
                << ", \"direction\": " << JsonString(DirectionName(c.restrained[k].second)) << ", "
                << RangeJson(json, r, lane) << "}";
            k++;
        });
        out << ",\n      \"nodes\": ";
        // As in RangesJson, ux drives the list and uy is read at the same index, so both must
        // cover the same nodes.
        json.List(c.ux, 4, [&, n = size_t{0}](const MovingRange& ux) mutable {
            const MovingRange& uy = c.uy[n];
            out << "{\"node\": " << n << ", \"ux_max\": " << json.Num(ux.max.value)
                << ", \"ux_min\": " << json.Num(ux.min.value)
                << ", \"uy_max\": " << json.Num(uy.max.value)
                << ", \"uy_min\": " << json.Num(uy.min.value)
                << ", \"ux_max_at\": " << PlacementJson(json, ux.max.at, lane)
                << ", \"ux_min_at\": " << PlacementJson(json, ux.min.at, lane)
                << ", \"uy_max_at\": " << PlacementJson(json, uy.max.at, lane)
                << ", \"uy_min_at\": " << PlacementJson(json, uy.min.at, lane) << "}";
            n++;
        });
        out << "\n    }";
    }
    out << (s.moving.empty() ? "},\n" : "\n  },\n");
}

} // namespace

void WriteStudyText(Document& doc, const Study& study, const NumberStyle& style)
{
    // The emptiness test comes first because front() on an empty list is undefined. This writer
    // serves the influence, moving and envelope sections; CaseSection makes its own.
    const Writer w{style, !study.cases.empty() && study.cases.front().results.mechanism};
    if (study.hasCases) {
        for (const LoadCase& c : study.cases)
            CaseSection(doc, study, c, style);
        for (const LoadCase& c : study.combinations)
            CaseSection(doc, study, c, style);
    }
    // The break keeps the note to a single copy, however many combinations hold two or more moving
    // loads. With one moving load a range's end is a placement that does occur, so the note is not
    // needed.
    for (const LoadCase& c : study.combinations)
        if (c.movingFactors.size() > 1) {
            doc.Blank();
            doc.Note("Where a combination holds two or more moving loads, each stands at its own "
                     "worst position for each effect, which they may not take at once: its "
                     "ranges are conservative.");
            break;
        }
    if (study.hasInfluence)
        InfluenceSection(doc, study.influence, w);
    for (const MovingCase& m : study.moving)
        MovingSection(doc, m, w);
    for (const Envelope& e : study.envelopes)
        EnvelopeSection(doc, study, e, w);
    if (!study.notes.empty()) {
        doc.Blank();
        doc.Section("Notes");
        for (const std::string& note : study.notes)
            doc.Note("  " + CleanText(note));
    }
    // The report's own "Warnings" speak of loads.txt only: a case's are in its section, and
    // are named here again, beside the exit status they set.
    std::vector<std::string> untrusted;
    // Looping over pointers goes through both lists without copying them, and names the cases
    // before the combinations, in the order of their sections.
    for (const std::vector<LoadCase>* list : {&study.cases, &study.combinations})
        for (const LoadCase& c : *list)
            if (c.results.untrusted)
                untrusted.push_back((c.file.empty() ? "combination " : "case ") +
                                    CleanText(c.name));
    if (!untrusted.empty()) {
        doc.Blank();
        doc.Warning("The results of " + Listed(untrusted) +
                    " cannot be trusted: see the warnings in " +
                    (untrusted.size() == 1 ? "its section" : "their sections") + ".");
    }
    // The line of names prefers `pictureFiles` when there are any, but the pictures handed to the
    // document are always those of `pictures`; the two lists may therefore differ.
    if (!study.pictures.empty()) {
        std::string line = "Pictures:";
        for (const std::string& file :
             study.pictureFiles.empty() ? study.pictures : study.pictureFiles)
            line += ' ' + CleanText(file);
        doc.Blank();
        doc.Text(std::move(line));
        for (const std::string& file : study.pictures)
            doc.Picture(file);
    }
}

// Each part written here ends with a comma and a newline, so the caller must already have opened
// the document's object and must write at least one more key afterwards.
void WriteStudyJson(Json& json, const Study& study)
{
    if (study.hasCases) {
        CasesJson(json, study, "cases", study.cases);
        CasesJson(json, study, "combinations", study.combinations);
        EnvelopesJson(json, study.envelopes);
        json.out << "  \"notes\": ";
        json.Strings(study.notes);
        json.out << ",\n";
    }
    if (study.hasInfluence)
        InfluenceJson(json, study.influence);
    // A train named "train" is written twice, in its short form here and in full under "moving",
    // while trains of other names appear only there.
    if (const MovingCase* train = FindMovingCase(study, "train"))
        TrainJson(json, *train);
    if (!study.moving.empty())
        MovingJson(json, study);
}
