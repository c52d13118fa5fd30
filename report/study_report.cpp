// The cases, combinations, envelope, influence lines and train in the text report and the
// JSON document.
#include "study.h"

#include "numbers_for_people.h"
#include "texts.h"

#include <algorithm>
#include <cmath>

namespace {

// RightAligned, appended to `line`.
void AppendRight(std::string& line, const std::string& text, size_t width)
{
    // Padding is worked out from Shown, not from text.size(). Text that already fills or exceeds
    // `width` is appended whole: a long value pushes the row out and is not cut.
    const size_t shown = Shown(text);
    if (shown < width)
        line.append(width - shown, ' ');
    line += text;
}

// Folds one value into a running maximum of magnitudes, which callers start at 0. std::fmax
// returns its other operand when one is NaN, so an undefined value leaves the maximum as it was;
// an infinite one still becomes the maximum.
double Largest(double largest, double value) { return std::fmax(largest, std::fabs(value)); }

// Numbers as a person reads them, against the largest value of their kind. A mechanism's
// values that are not numbers are not defined, and say so.
struct Writer {
    // A reference, not a copy: the NumberStyle must outlive the Writer.
    const NumberStyle& style;
    // Taken from a mechanism flag by the functions that build a Writer. While it is false, a value
    // that is not finite goes to Readable or ForceText like any other.
    bool undefinedInWords = false;
    // Numbers in a column `width` wide at four digits, wider with more.
    std::string Number(double value, double largest, size_t width) const
    {
        return RightAligned(Undefined(value) ? "not defined"
                                             : Readable(value, largest, style.digits),
                            Width(width));
    }
    // Gives the same cell as Number but adds it to a row under construction, so the influence
    // table need not write each ordinate to the stream by itself.
    void AppendNumber(std::string& line, double value, double largest, size_t width) const
    {
        AppendRight(line, Undefined(value) ? "not defined" : Readable(value, largest, style.digits),
                    Width(width));
    }
    std::string Force(double value, double largest, size_t width) const
    {
        return RightAligned(Undefined(value) ? "not defined"
                                             : ForceText(value, largest, style.digits),
                            Width(width));
    }
    // Headings and cells of a number column both take their width from here, so they widen
    // together when more digits are asked for; a raw width in one of them would put the column out
    // of line.
    size_t Width(size_t width) const { return Column(width, style.digits); }
    bool Undefined(double value) const { return undefinedInWords && !std::isfinite(value); }
    std::string Unit(const char* unit) const { return UnitSuffix(style.units, unit); }
    // A quantity in a sentence: "40 m", or "40" in the input's units.
    std::string Quantity(double value, const std::string& unit) const
    {
        // A lone quantity has no column of its kind to be measured against, so 0 is passed as the
        // largest.
        return Readable(value, 0, style.digits) + (style.units.given ? " " + CleanText(unit) : "");
    }
    std::string Length(double value) const { return Quantity(value, style.units.length); }
};

// The width of a column of case names, as wide as the longest and at least `width`.
template <typename Item, typename Name>
size_t NameColumn(const std::vector<Item>& items, Name name, size_t width)
{
    // `width` starts as the minimum and can only grow. Names are measured after CleanText because
    // the rows print them cleaned; measuring the raw name could give a column that does not fit.
    for (const Item& item : items)
        width = std::max(width, Shown(CleanText(name(item))));
    return width;
}

// Joins the factors into one line: 1.35 on dead and -1 on wind give "1.35 × dead - wind". No
// factors give an empty string.
std::string Expression(const LoadCase& c)
{
    std::string text;
    for (const auto& [name, factor] : c.factors) {
        const double size = std::fabs(factor);
        // The sign is written here and the size after it, so a negative factor reads " - 0.5"
        // rather than " + -0.5". The first term gets a bare "-" or nothing, told by `text` still
        // being empty.
        text += text.empty() ? (factor < 0 ? "-" : "") : (factor < 0 ? " - " : " + ");
        text += (size == 1 ? "" : JsonNumber(size) + " \u00d7 ") + name;
    }
    return text;
}

std::string Heading(const LoadCase& c)
{
    // An empty file name is what marks a LoadCase as a combination; CaseJson and WriteStudyText go
    // by the same test, so a change here must be made there too.
    if (c.file.empty())
        return "Combination " + CleanText(c.name) + " = " + Expression(c);
    return "Case " + CleanText(c.name) + " (" + CleanText(c.file) + ")";
}

// Works in two passes over the results: the first finds the largest force, reaction and
// displacement, the second writes the tables with each value read against the largest of its kind.
void CaseSection(std::ostream& out, const LoadCase& c, const NumberStyle& style)
{
    const Results& r = c.results;
    // Each case brings its own mechanism flag, so one section may say "not defined" where another
    // has numbers.
    const Writer w{style, r.mechanism};
    double force = 0, reaction = 0, moved = 0;
    for (const MemberResult& m : r.members)
        force = Largest(force, m.force);
    for (const DofForce& f : r.reactions)
        reaction = Largest(reaction, f.force);
    // The loads share the reactions' scale. A reaction of 1e-12 left by rounding is then judged
    // against a load of 1000 and not against itself, even if all reactions are that small.
    for (const DofForce& f : r.loads)
        reaction = Largest(reaction, f.force);
    for (const NodeResult& n : r.nodes)
        moved = Largest(Largest(moved, n.ux), n.uy);
    out << '\n' << Heading(c) << '\n';
    for (const std::string& warning : r.warnings)
        out << "  warning: " << CleanText(warning) << '\n';
    out << "member" << RightAligned("force" + w.Unit("force"), w.Width(15)) << '\n';
    for (const MemberResult& m : r.members)
        out << RightAligned(m.member, 6) << w.Force(m.force, force, 15) << '\n';
    out << "  node  direction" << RightAligned("reaction" + w.Unit("force"), w.Width(15)) << '\n';
    for (const DofForce& f : r.reactions)
        out << RightAligned(f.node, 6) << "  " << DirectionName(f.direction) << "        "
            << w.Number(f.force, reaction, 15) << '\n';
    out << "  node" << RightAligned("ux" + w.Unit("length"), w.Width(13))
        << RightAligned("uy" + w.Unit("length"), w.Width(13)) << '\n';
    for (const NodeResult& n : r.nodes)
        out << RightAligned(n.node, 6) << w.Number(n.ux, moved, 13) << w.Number(n.uy, moved, 13)
            << '\n';
}

void EnvelopeSection(std::ostream& out, const Study& s, const Writer& w)
{
    const Envelope& e = s.envelope;
    double force = 0, reaction = 0, moved = 0;
    for (const MemberEnvelope& m : e.members)
        force = Largest(Largest(force, m.max.value), m.min.value);
    for (const ReactionEnvelope& r : e.reactions)
        reaction = Largest(Largest(reaction, r.max.value), r.min.value);
    for (const NodeEnvelope& n : e.nodes)
        moved = Largest(moved, n.largest.value);
    out << "\nEnvelope over the " << (e.overCombinations ? "combinations" : "cases")
        << (s.hasTrain ? " and the train" : "") << ": each member's largest and smallest force"
        << w.Unit("force") << " and what governs it\n";
    // Only the names beside the maxima need a column width: those beside the minima end the line
    // and are left unpadded.
    const size_t by = NameColumn(
        e.members, [](const MemberEnvelope& m) { return m.max.by; }, 8);
    const std::string extremes = RightAligned("max", w.Width(13)) + "  " + LeftAligned("by", by) +
                                 RightAligned("min", w.Width(13)) + "  by\n";
    out << "member" << extremes;
    for (const MemberEnvelope& m : e.members)
        out << RightAligned(m.member, 6) << w.Force(m.max.value, force, 13) << "  "
            << LeftAligned(CleanText(m.max.by), by) << w.Force(m.min.value, force, 13) << "  "
            << CleanText(m.min.by) << '\n';
    const size_t reactionBy = NameColumn(
        e.reactions, [](const ReactionEnvelope& r) { return r.max.by; }, 8);
    out << "\nReactions" << w.Unit("force") << "\n  node  direction"
        << RightAligned("max", w.Width(13)) << "  " << LeftAligned("by", reactionBy)
        << RightAligned("min", w.Width(13)) << "  by\n";
    for (const ReactionEnvelope& r : e.reactions)
        out << RightAligned(r.node, 6) << "  " << DirectionName(r.direction) << "        "
            << w.Number(r.max.value, reaction, 13) << "  "
            << LeftAligned(CleanText(r.max.by), reactionBy) << w.Number(r.min.value, reaction, 13)
            << "  " << CleanText(r.min.by) << '\n';
    out << "\nLargest displacement" << w.Unit("length") << "\n  node"
        << RightAligned("largest", w.Width(12)) << "  by\n";
    for (const NodeEnvelope& n : e.nodes)
        out << RightAligned(n.node, 6) << w.Number(n.largest.value, moved, 12) << "  "
            << CleanText(n.largest.by) << '\n';
}

// Extremes of a member's influence line: the path indices of its largest and smallest
// ordinates, the first where several are equal.
std::pair<size_t, size_t> Peaks(const Influence& f, size_t member)
{
    // Strict comparisons keep the first of equal ordinates: 0, 0.5, 0.5, -0.2 give {1, 3}, and a
    // member with zero all along gives {0, 0}. A NaN compares false, so one after the first
    // ordinate is never chosen.
    size_t max = 0, min = 0;
    for (size_t i = 1; i < f.forces.size(); i++) {
        if (f.forces[i][member] > f.forces[max][member])
            max = i;
        if (f.forces[i][member] < f.forces[min][member])
            min = i;
    }
    return {max, min};
}

void InfluenceSection(std::ostream& out, const Influence& f, const Writer& w)
{
    // `forces` is indexed by path node first and by member second. front() here and back() below
    // need at least one element, so the path must not be empty.
    const size_t members = f.forces.front().size();
    double largest = 0;
    // One scale serves all members and all blocks, so an ordinate reads as 0 by the same measure
    // wherever it stands.
    for (const std::vector<double>& at : f.forces)
        for (const double v : at)
            largest = Largest(largest, v);
    const double length = f.position.back();
    out << "\nInfluence lines: the force in each member, per unit load, with a load of "
        << Readable(f.load, 0, 1) << " in " << DirectionName(f.direction)
        << " at each node of the path " << CleanText(f.pathText) << ", " << w.Length(length)
        << " long; between two path nodes the load is shared by them in proportion\n";
    // The path is cut into blocks of eight nodes, which bounds the length of a line, and each
    // block lists all members again. A path of 20 nodes gives columns 0-7, 8-15 and 16-19.
    constexpr size_t Columns = 8;
    for (size_t from = 0; from < f.path.size(); from += Columns) {
        const size_t to = std::min(from + Columns, f.path.size());
        out << "\n  node";
        for (size_t i = from; i < to; i++)
            out << RightAligned(f.path[i], w.Width(10));
        out << "\n    at";
        for (size_t i = from; i < to; i++)
            out << w.Number(f.position[i], length, 10);
        out << "\nmember\n";
        // Each of the thousands of rows goes out whole: the stream takes a string at a cost.
        std::string row;
        for (size_t m = 0; m < members; m++) {
            row = RightAligned(static_cast<int>(m), 6);
            for (size_t i = from; i < to; i++)
                w.AppendNumber(row, f.forces[i][m], largest, 10);
            row += '\n';
            out << row;
        }
    }
    // Where a peak shows as 0, the member takes no force of that sign anywhere on the path.
    const auto at = [&](size_t i, double value) {
        // Tests the text and not the number, so the dash falls exactly where the peak's own column
        // shows 0, with the same largest value and digits.
        if (Readable(value, largest, w.style.digits) == "0")
            return RightAligned("-", 7);
        return RightAligned(f.path[i], 7) + " (" + Readable(f.position[i], length, w.style.digits) +
               ")";
    };
    out << "\nmember" << RightAligned("max", w.Width(9)) << "  "
        << LeftAligned("at node (along)", w.Width(16)) << RightAligned("min", w.Width(9))
        << "  at node (along)\n";
    for (size_t m = 0; m < members; m++) {
        const auto [max, min] = Peaks(f, m);
        out << RightAligned(static_cast<int>(m), 6) << w.Number(f.forces[max][m], largest, 9)
            << "  " << LeftAligned(at(max, f.forces[max][m]), w.Width(16))
            << w.Number(f.forces[min][m], largest, 9) << "  " << at(min, f.forces[min][m]) << '\n';
    }
}

// Lists the axles in their stored order, such as "100 kN at 0 m, 80 kN at 3 m"; without given
// units the numbers stand alone.
std::string AxlesText(const Train& t, const Writer& w)
{
    std::string text;
    for (const Axle& a : t.axles)
        text += (text.empty() ? "" : ", ") + w.Quantity(a.load, w.style.units.force) + " at " +
                w.Length(a.offset);
    return text;
}

void TrainSection(std::ostream& out, const Train& t, const Writer& w)
{
    double force = 0;
    for (const TrainMember& m : t.members)
        force = Largest(Largest(force, m.max.force), m.min.force);
    const auto where = [&](const TrainExtreme& e) {
        // As in the influence table, a force that shows as 0 has no place worth naming, so a dash
        // stands for both position and direction.
        if (Readable(e.force, force, w.style.digits) == "0")
            return std::string("-");
        return Readable(e.position, 0, w.style.digits) + (e.forward ? " forward" : " backward");
    };
    out << "\nTrain: axles " << AxlesText(t, w)
        << " (load along the unit load, distance behind the first axle), moved both ways along "
        << "the path, " << t.positions << " positions; where: the first axle's position along "
        << "the path" << w.Unit("length") << " and the direction of travel\n"
        << "member" << RightAligned("largest tension", w.Width(18)) << "  "
        << LeftAligned("where", w.Width(18)) << RightAligned("largest compression", w.Width(21))
        << "  where\n";
    for (const TrainMember& m : t.members)
        out << RightAligned(m.member, 6) << w.Force(m.max.force, force, 18) << "  "
            << LeftAligned(where(m.max), w.Width(18)) << w.Force(m.min.force, force, 21) << "  "
            << where(m.min) << '\n';
}

// Numbers that are not finite are written as null and counted.
int nulls = 0;

// Counts as it writes, in the file-wide `nulls` that WriteStudyJson resets and returns. A number
// sent straight to JsonNumber would be missed by the count.
std::string Num(double value)
{
    if (!std::isfinite(value))
        nulls++;
    return JsonNumber(value);
}

// A JSON list, one item a line at `depth` levels of two spaces, its closing bracket a level out.
template <typename Item, typename Writer>
void List(std::ostream& out, const std::vector<Item>& items, size_t depth, Writer write)
{
    // Here `Writer` is the type of the callable that writes one item, and hides the struct of that
    // name. `depth` must be at least 1: at depth 3 items stand at 6 spaces and the bracket at 4,
    // and substr(2) would throw on an empty indent.
    const std::string indent(2 * depth, ' ');
    out << "[";
    for (size_t i = 0; i < items.size(); i++) {
        out << (i == 0 ? "\n" : ",\n") << indent;
        write(items[i]);
    }
    // An empty list closes on the same line as "[]", without line break or indent.
    out << (items.empty() ? "]" : "\n" + indent.substr(2) + "]");
}

// The node, member and reaction objects of the report's own lists.
void CaseJson(std::ostream& out, const LoadCase& c)
{
    const Results& r = c.results;
    // Four levels put the items at 8 spaces and the closing bracket at 6, level with the keys,
    // whose 6 spaces are written out by hand.
    const size_t indent = 4;
    out << "{\n      \"members\": ";
    List(out, r.members, indent, [&](const MemberResult& m) {
        out << "{\"member\": " << m.member << ", \"end0\": " << m.end[0]
            << ", \"end1\": " << m.end[1] << ", \"length\": " << Num(m.length)
            << ", \"EA\": " << Num(m.EA) << ", \"force\": " << Num(m.force)
            << ", \"elongation\": " << Num(m.elongation) << "}";
    });
    out << ",\n      \"nodes\": ";
    List(out, r.nodes, indent, [&](const NodeResult& n) {
        out << "{\"node\": " << n.node << ", \"x\": " << Num(n.x) << ", \"y\": " << Num(n.y)
            << ", \"ux\": " << Num(n.ux) << ", \"uy\": " << Num(n.uy) << ", \"fixed\": [";
        // Becomes a comma only once a direction has been written, so a node held only in the
        // second direction gets no leading comma.
        const char* separator = "";
        for (int d = 0; d <= 1; d++)
            if (n.fixed[d]) {
                out << separator << JsonString(DirectionName(d));
                separator = ", ";
            }
        out << "]}";
    });
    out << ",\n      \"reactions\": ";
    List(out, r.reactions, indent, [&](const DofForce& f) {
        out << "{\"node\": " << f.node
            << ", \"direction\": " << JsonString(DirectionName(f.direction))
            << ", \"force\": " << Num(f.force) << "}";
    });
    out << ",\n      \"warnings\": [";
    for (size_t i = 0; i < r.warnings.size(); i++)
        out << (i == 0 ? "" : ", ") << JsonString(r.warnings[i]);
    out << "]";
    if (c.file.empty()) {
        out << ",\n      \"factors\": {";
        for (size_t i = 0; i < c.factors.size(); i++)
            out << (i == 0 ? "" : ", ") << JsonString(c.factors[i].first) << ": "
                << Num(c.factors[i].second);
        out << "}";
    }
    out << "\n    }";
}

// Writes one object keyed by case name. This and the other section writers here end with a comma,
// so another key has to follow them before the document's closing brace.
void CasesJson(std::ostream& out, const char* key, const std::vector<LoadCase>& cases)
{
    out << "  " << JsonString(key) << ": {";
    for (size_t i = 0; i < cases.size(); i++) {
        out << (i == 0 ? "\n    " : ",\n    ") << JsonString(cases[i].name) << ": ";
        CaseJson(out, cases[i]);
    }
    out << (cases.empty() ? "},\n" : "\n  },\n");
}

// Returns bare pairs without braces, so that a caller can put its own keys before them in the same
// object.
std::string ExtremesJson(const Extreme& max, const Extreme& min)
{
    return "\"max\": " + Num(max.value) + ", \"max_by\": " + JsonString(max.by) +
           ", \"min\": " + Num(min.value) + ", \"min_by\": " + JsonString(min.by);
}

void EnvelopeJson(std::ostream& out, const Envelope& e)
{
    const size_t indent = 3;
    out << "  \"envelope\": {\n    \"over\": "
        << JsonString(e.overCombinations ? "combinations" : "cases") << ",\n    \"members\": ";
    List(out, e.members, indent, [&](const MemberEnvelope& m) {
        out << "{\"member\": " << m.member << ", " << ExtremesJson(m.max, m.min) << "}";
    });
    out << ",\n    \"reactions\": ";
    List(out, e.reactions, indent, [&](const ReactionEnvelope& r) {
        out << "{\"node\": " << r.node
            << ", \"direction\": " << JsonString(DirectionName(r.direction)) << ", "
            << ExtremesJson(r.max, r.min) << "}";
    });
    out << ",\n    \"nodes\": ";
    List(out, e.nodes, indent, [&](const NodeEnvelope& n) {
        out << "{\"node\": " << n.node << ", \"largest_displacement\": " << Num(n.largest.value)
            << ", \"by\": " << JsonString(n.largest.by) << "}";
    });
    out << "\n  },\n";
}

void InfluenceJson(std::ostream& out, const Influence& f)
{
    out << "  \"influence\": {\n    \"path\": [";
    for (size_t i = 0; i < f.path.size(); i++)
        out << (i == 0 ? "" : ", ") << f.path[i];
    out << "],\n    \"positions\": [";
    for (size_t i = 0; i < f.position.size(); i++)
        out << (i == 0 ? "" : ", ") << Num(f.position[i]);
    out << "],\n    \"direction\": " << JsonString(DirectionName(f.direction))
        << ",\n    \"load\": " << Num(f.load) << ",\n    \"members\": [";
    const size_t members = f.forces.front().size();
    for (size_t m = 0; m < members; m++) {
        const auto [max, min] = Peaks(f, m);
        out << (m == 0 ? "\n      " : ",\n      ") << "{\"member\": " << m << ", \"ordinates\": [";
        for (size_t i = 0; i < f.forces.size(); i++)
            out << (i == 0 ? "" : ", ") << Num(f.forces[i][m]);
        // max_at and min_at are distances along the path, not node numbers. `path` and `positions`
        // share their index, so the node can be found from the distance.
        out << "], \"max\": " << Num(f.forces[max][m]) << ", \"max_at\": " << Num(f.position[max])
            << ", \"min\": " << Num(f.forces[min][m]) << ", \"min_at\": " << Num(f.position[min])
            << "}";
    }
    out << (members == 0 ? "]\n  },\n" : "\n    ]\n  },\n");
}

// Unlike the text table, gives a place even for a force of zero, so each member's object has the
// same shape.
std::string TrainAt(const TrainExtreme& e)
{
    return "{\"position\": " + Num(e.position) +
           ", \"direction\": " + JsonString(e.forward ? "forward" : "backward") + "}";
}

void TrainJson(std::ostream& out, const Train& t)
{
    out << "  \"train\": {\n    \"axles\": [";
    for (size_t i = 0; i < t.axles.size(); i++)
        out << (i == 0 ? "" : ", ") << "{\"load\": " << Num(t.axles[i].load)
            << ", \"offset\": " << Num(t.axles[i].offset) << "}";
    out << "],\n    \"members\": ";
    List(out, t.members, 3, [&](const TrainMember& m) {
        out << "{\"member\": " << m.member << ", \"max\": " << Num(m.max.force)
            << ", \"max_at\": " << TrainAt(m.max) << ", \"min\": " << Num(m.min.force)
            << ", \"min_at\": " << TrainAt(m.min) << "}";
    });
    out << "\n  },\n";
}

} // namespace

void WriteStudyText(std::ostream& out, const Study& study, const NumberStyle& style)
{
    // The influence, train and envelope sections belong to no single case, so their Writer takes
    // the mechanism flag of the first. The test for an empty list must come before front(), which
    // is undefined on an empty vector.
    const Writer w{style, !study.cases.empty() && study.cases.front().results.mechanism};
    if (study.hasCases) {
        for (const LoadCase& c : study.cases)
            CaseSection(out, c, style);
        for (const LoadCase& c : study.combinations)
            CaseSection(out, c, style);
    }
    if (study.hasInfluence)
        InfluenceSection(out, study.influence, w);
    if (study.hasTrain)
        TrainSection(out, study.train, w);
    if (study.hasCases)
        EnvelopeSection(out, study, w);
    if (study.hasStability)
        StabilityText(out, study.stability, style);
    // The report's own "Warnings" speak of loads.txt only: a case's are in its section, and
    // are named here again, beside the exit status they set.
    std::vector<std::string> untrusted;
    // Goes through pointers, as an initializer list of the vectors themselves would copy them.
    for (const std::vector<LoadCase>* list : {&study.cases, &study.combinations})
        for (const LoadCase& c : *list)
            if (c.results.untrusted)
                untrusted.push_back((c.file.empty() ? "combination " : "case ") +
                                    CleanText(c.name));
    if (!untrusted.empty())
        out << "\nThe results of " << Listed(untrusted)
            << " cannot be trusted: see the warnings in "
            << (untrusted.size() == 1 ? "its section" : "their sections") << ".\n";
    if (!study.pictures.empty()) {
        out << "\nPictures:";
        for (const std::string& file : study.pictures)
            out << ' ' << CleanText(file);
        out << '\n';
    }
}

// Returns how many numbers Num wrote as null during this call. The count is a file-wide variable,
// so two calls must not overlap.
int WriteStudyJson(std::ostream& out, const Study& study)
{
    // Without this the count of an earlier call would be added to this one's.
    nulls = 0;
    if (study.hasCases) {
        CasesJson(out, "cases", study.cases);
        CasesJson(out, "combinations", study.combinations);
        EnvelopeJson(out, study.envelope);
    }
    if (study.hasInfluence)
        InfluenceJson(out, study.influence);
    if (study.hasTrain)
        TrainJson(out, study.train);
    if (study.hasStability)
        StabilityJson(out, study.stability);
    return nulls;
}
