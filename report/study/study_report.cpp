// The cases, combinations, envelope, influence lines and train in the text report and the
// JSON document.
#include "study.h"

#include "numbers_for_people.h"
#include "texts.h"
#include "writer.h"

#include <algorithm>
#include <cmath>

namespace {

double Largest(double largest, double value) { return std::fmax(largest, std::fabs(value)); }

// The width of a column of case names, as wide as the longest and at least `width`.
template <typename Item, typename Name>
size_t NameColumn(const std::vector<Item>& items, Name name, size_t width)
{
    for (const Item& item : items)
        width = std::max(width, Shown(CleanText(name(item))));
    return width;
}

std::string Expression(const LoadCase& c)
{
    std::string text;
    for (const auto& [name, factor] : c.factors) {
        const double size = std::fabs(factor);
        text += text.empty() ? (factor < 0 ? "-" : "") : (factor < 0 ? " - " : " + ");
        text += (size == 1 ? "" : JsonNumber(size) + " \u00d7 ") + name;
    }
    return text;
}

std::string Heading(const LoadCase& c)
{
    if (c.file.empty())
        return "Combination " + CleanText(c.name) + " = " + Expression(c);
    return "Case " + CleanText(c.name) + " (" + CleanText(c.file) + ")";
}

void CaseSection(Document& doc, const LoadCase& c, const NumberStyle& style)
{
    const Results& r = c.results;
    const Writer w{style, r.mechanism};
    double force = 0, reaction = 0, moved = 0;
    for (const MemberResult& m : r.members)
        force = Largest(force, m.force);
    for (const DofForce& f : r.reactions)
        reaction = Largest(reaction, f.force);
    for (const DofForce& f : r.loads)
        reaction = Largest(reaction, f.force);
    for (const NodeResult& n : r.nodes)
        moved = Largest(Largest(moved, n.ux), n.uy);
    doc.Blank();
    doc.Section(Heading(c));
    for (const std::string& warning : r.warnings)
        doc.Warning("  warning: " + CleanText(warning));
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

void EnvelopeSection(Document& doc, const Study& s, const Writer& w)
{
    const Envelope& e = s.envelope;
    double force = 0, reaction = 0, moved = 0;
    for (const MemberEnvelope& m : e.members)
        force = Largest(Largest(force, m.max.value), m.min.value);
    for (const ReactionEnvelope& r : e.reactions)
        reaction = Largest(Largest(reaction, r.max.value), r.min.value);
    for (const NodeEnvelope& n : e.nodes)
        moved = Largest(moved, n.largest.value);
    doc.Blank();
    doc.Section(
        std::string("Envelope over the ") + (e.overCombinations ? "combinations" : "cases") +
        (s.hasTrain ? " and the train" : "") + ": each member's largest and smallest force" +
        w.Unit("force") + " and what governs it");
    const size_t by = NameColumn(
        e.members, [](const MemberEnvelope& m) { return m.max.by; }, 8);
    const std::string extremes = RightAligned("max", w.Width(13)) + "  " + LeftAligned("by", by) +
                                 RightAligned("min", w.Width(13)) + "  by";
    doc.Heading("member" + extremes);
    for (const MemberEnvelope& m : e.members)
        doc.Row(RightAligned(m.member, 6) + w.Force(m.max.value, force, 13) + "  " +
                LeftAligned(CleanText(m.max.by), by) + w.Force(m.min.value, force, 13) + "  " +
                CleanText(m.min.by));
    const size_t reactionBy = NameColumn(
        e.reactions, [](const ReactionEnvelope& r) { return r.max.by; }, 8);
    doc.Blank();
    doc.Subsection("Reactions" + w.Unit("force"));
    doc.Heading("  node  direction" + RightAligned("max", w.Width(13)) + "  " +
                LeftAligned("by", reactionBy) + RightAligned("min", w.Width(13)) + "  by");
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
    const size_t members = f.forces.front().size();
    double largest = 0;
    for (const std::vector<double>& at : f.forces)
        for (const double v : at)
            largest = Largest(largest, v);
    const double length = f.position.back();
    doc.Blank();
    doc.Section("Influence lines: the force in each member, per unit load, with a load of " +
                Readable(f.load, 0, 1) + " in " + DirectionName(f.direction) +
                " at each node of the path " + CleanText(f.pathText) + ", " + w.Length(length) +
                " long; between two path nodes the load is shared by them in proportion");
    constexpr size_t Columns = 8;
    for (size_t from = 0; from < f.path.size(); from += Columns) {
        const size_t to = std::min(from + Columns, f.path.size());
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
        const auto [max, min] = Peaks(f, m);
        doc.Row(RightAligned(static_cast<int>(m), 6) + w.Number(f.forces[max][m], largest, 9) +
                "  " + LeftAligned(at(max, f.forces[max][m]), w.Width(16)) +
                w.Number(f.forces[min][m], largest, 9) + "  " + at(min, f.forces[min][m]));
    }
}

std::string AxlesText(const Train& t, const Writer& w)
{
    std::string text;
    for (const Axle& a : t.axles)
        text += (text.empty() ? "" : ", ") + w.Quantity(a.load, w.style.units.force) + " at " +
                w.Length(a.offset);
    return text;
}

void TrainSection(Document& doc, const Train& t, const Writer& w)
{
    double force = 0;
    for (const TrainMember& m : t.members)
        force = Largest(Largest(force, m.max.force), m.min.force);
    const auto where = [&](const TrainExtreme& e) {
        if (Readable(e.force, force, w.style.digits) == "0")
            return std::string("-");
        return Readable(e.position, 0, w.style.digits) + (e.forward ? " forward" : " backward");
    };
    doc.Blank();
    doc.Section("Train: axles " + AxlesText(t, w) +
                " (load along the unit load, distance behind the first axle), moved both ways "
                "along the path, " +
                std::to_string(t.positions) + " positions; where: the first axle's position " +
                "along the path" + w.Unit("length") + " and the direction of travel");
    doc.Heading("member" + RightAligned("largest tension", w.Width(18)) + "  " +
                LeftAligned("where", w.Width(18)) +
                RightAligned("largest compression", w.Width(21)) + "  where");
    for (const TrainMember& m : t.members)
        doc.Row(RightAligned(m.member, 6) + w.Force(m.max.force, force, 18) + "  " +
                LeftAligned(where(m.max), w.Width(18)) + w.Force(m.min.force, force, 21) + "  " +
                where(m.min));
}

// The node, member and reaction objects of the report's own lists.
void CaseJson(Json& json, const LoadCase& c)
{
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
    if (c.file.empty()) {
        out << ",\n      \"factors\": {";
        for (size_t i = 0; i < c.factors.size(); i++)
            out << (i == 0 ? "" : ", ") << JsonString(c.factors[i].first) << ": "
                << json.Num(c.factors[i].second);
        out << "}";
    }
    out << "\n    }";
}

void CasesJson(Json& json, const char* key, const std::vector<LoadCase>& cases)
{
    std::ostream& out = json.out;
    out << "  " << JsonString(key) << ": {";
    for (size_t i = 0; i < cases.size(); i++) {
        out << (i == 0 ? "\n    " : ",\n    ") << JsonString(cases[i].name) << ": ";
        CaseJson(json, cases[i]);
    }
    out << (cases.empty() ? "},\n" : "\n  },\n");
}

std::string ExtremesJson(Json& json, const Extreme& max, const Extreme& min)
{
    return "\"max\": " + json.Num(max.value) + ", \"max_by\": " + JsonString(max.by) +
           ", \"min\": " + json.Num(min.value) + ", \"min_by\": " + JsonString(min.by);
}

void EnvelopeJson(Json& json, const Envelope& e)
{
    std::ostream& out = json.out;
    const size_t indent = 3;
    out << "  \"envelope\": {\n    \"over\": "
        << JsonString(e.overCombinations ? "combinations" : "cases") << ",\n    \"members\": ";
    json.List(e.members, indent, [&](const MemberEnvelope& m) {
        out << "{\"member\": " << m.member << ", " << ExtremesJson(json, m.max, m.min) << "}";
    });
    out << ",\n    \"reactions\": ";
    json.List(e.reactions, indent, [&](const ReactionEnvelope& r) {
        out << "{\"node\": " << r.node
            << ", \"direction\": " << JsonString(DirectionName(r.direction)) << ", "
            << ExtremesJson(json, r.max, r.min) << "}";
    });
    out << ",\n    \"nodes\": ";
    json.List(e.nodes, indent, [&](const NodeEnvelope& n) {
        out << "{\"node\": " << n.node
            << ", \"largest_displacement\": " << json.Num(n.largest.value)
            << ", \"by\": " << JsonString(n.largest.by) << "}";
    });
    out << "\n  },\n";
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
    for (size_t m = 0; m < members; m++) {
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

std::string TrainAt(Json& json, const TrainExtreme& e)
{
    return "{\"position\": " + json.Num(e.position) +
           ", \"direction\": " + JsonString(e.forward ? "forward" : "backward") + "}";
}

void TrainJson(Json& json, const Train& t)
{
    std::ostream& out = json.out;
    out << "  \"train\": {\n    \"axles\": [";
    for (size_t i = 0; i < t.axles.size(); i++)
        out << (i == 0 ? "" : ", ") << "{\"load\": " << json.Num(t.axles[i].load)
            << ", \"offset\": " << json.Num(t.axles[i].offset) << "}";
    out << "],\n    \"members\": ";
    json.List(t.members, 3, [&](const TrainMember& m) {
        out << "{\"member\": " << m.member << ", \"max\": " << json.Num(m.max.force)
            << ", \"max_at\": " << TrainAt(json, m.max) << ", \"min\": " << json.Num(m.min.force)
            << ", \"min_at\": " << TrainAt(json, m.min) << "}";
    });
    out << "\n  },\n";
}

} // namespace

void WriteStudyText(Document& doc, const Study& study, const NumberStyle& style)
{
    const Writer w{style, !study.cases.empty() && study.cases.front().results.mechanism};
    if (study.hasCases) {
        for (const LoadCase& c : study.cases)
            CaseSection(doc, c, style);
        for (const LoadCase& c : study.combinations)
            CaseSection(doc, c, style);
    }
    if (study.hasInfluence)
        InfluenceSection(doc, study.influence, w);
    if (study.hasTrain)
        TrainSection(doc, study.train, w);
    if (study.hasCases)
        EnvelopeSection(doc, study, w);
    // The report's own "Warnings" speak of loads.txt only: a case's are in its section, and
    // are named here again, beside the exit status they set.
    std::vector<std::string> untrusted;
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
    if (!study.pictures.empty()) {
        std::string line = "Pictures:";
        for (const std::string& file : study.pictures)
            line += ' ' + CleanText(file);
        doc.Blank();
        doc.Text(std::move(line));
        for (const std::string& file : study.pictures)
            doc.Picture(file);
    }
}

void WriteStudyJson(Json& json, const Study& study)
{
    if (study.hasCases) {
        CasesJson(json, "cases", study.cases);
        CasesJson(json, "combinations", study.combinations);
        EnvelopeJson(json, study.envelope);
    }
    if (study.hasInfluence)
        InfluenceJson(json, study.influence);
    if (study.hasTrain)
        TrainJson(json, study.train);
}
