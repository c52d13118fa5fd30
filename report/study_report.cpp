// The cases, combinations, envelope, influence lines and train in the text report and the
// JSON document.
#include "study.h"

#include "numbers.h"
#include "texts.h"

#include <cmath>

namespace {

std::string Right(const std::string& text, size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Left(const std::string& text, size_t width)
{
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string Number(double value, size_t width = 13) { return Right(NumberString(value), width); }

std::string Force(double value, size_t width = 13)
{
    return Number(value, width) + (value > 0 ? " T" : value < 0 ? " C" : "  ");
}

std::string Integer(int value, size_t width) { return Right(std::to_string(value), width); }

std::string Factor(double factor) { return NumberString(factor); }

std::string Expression(const LoadCase& c)
{
    std::string text;
    for (const auto& [name, factor] : c.factors) {
        const double size = std::fabs(factor);
        text += text.empty() ? (factor < 0 ? "-" : "") : (factor < 0 ? " - " : " + ");
        text += (size == 1 ? "" : Factor(size) + " \u00d7 ") + name;
    }
    return text;
}

void CaseSection(std::ostream& out, const LoadCase& c)
{
    const Results& r = c.results;
    if (c.file.empty())
        out << "\nCombination " << CleanText(c.name) << " = " << Expression(c) << '\n';
    else
        out << "\nCase " << CleanText(c.name) << " (" << CleanText(c.file) << ")\n";
    for (const std::string& w : r.warnings)
        out << "  warning: " << CleanText(w) << '\n';
    out << "member          force\n";
    for (const MemberResult& m : r.members)
        out << Integer(m.member, 6) << Force(m.force, 15) << '\n';
    out << "  node  direction          reaction\n";
    for (const DofForce& f : r.reactions)
        out << Integer(f.node, 6) << "  " << DirectionName(f.direction) << "        "
            << Number(f.force, 18) << '\n';
    out << "  node            ux            uy\n";
    for (const NodeResult& n : r.nodes)
        out << Integer(n.node, 6) << Number(n.ux, 14) << Number(n.uy, 14) << '\n';
}

void EnvelopeSection(std::ostream& out, const Study& s)
{
    const Envelope& e = s.envelope;
    out << "\nEnvelope over the " << (e.overCombinations ? "combinations" : "cases")
        << (s.hasTrain ? " and the train" : "") << '\n'
        << "member    largest tension  by              largest compression  by\n";
    for (const MemberEnvelope& m : e.members)
        out << Integer(m.member, 6) << Force(m.max.value, 17) << "  "
            << Left(CleanText(m.max.by), 14) << Force(m.min.value, 19) << "  "
            << CleanText(m.min.by) << '\n';
    out << "\n  node  direction    largest reaction  by              smallest reaction  by\n";
    for (const ReactionEnvelope& r : e.reactions)
        out << Integer(r.node, 6) << "  " << DirectionName(r.direction) << "     "
            << Number(r.max.value, 19) << "  " << Left(CleanText(r.max.by), 14)
            << Number(r.min.value, 19) << "  " << CleanText(r.min.by) << '\n';
    out << "\n  node  largest displacement  by\n";
    for (const NodeEnvelope& n : e.nodes)
        out << Integer(n.node, 6) << Number(n.largest.value, 22) << "  " << CleanText(n.largest.by)
            << '\n';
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

std::string LoadText(const Influence& f)
{
    return NumberString(f.load) + " in " + DirectionName(f.direction);
}

void InfluenceSection(std::ostream& out, const Influence& f)
{
    const size_t members = f.forces.front().size();
    out << "\nInfluence lines: the force in each member with a unit load of " << LoadText(f)
        << " at each node of the path " << CleanText(f.pathText) << ", "
        << NumberString(f.position.back()) << " long (between two path nodes the force is "
        << "shared in proportion)\n";
    constexpr size_t Columns = 8;
    for (size_t from = 0; from < f.path.size(); from += Columns) {
        const size_t to = std::min(from + Columns, f.path.size());
        out << "\n  node  ";
        for (size_t i = from; i < to; i++)
            out << Integer(f.path[i], 13);
        out << "\n    at  ";
        for (size_t i = from; i < to; i++)
            out << Number(f.position[i]);
        out << "\nmember\n";
        for (size_t m = 0; m < members; m++) {
            out << Integer(static_cast<int>(m), 6) << "  ";
            for (size_t i = from; i < to; i++)
                out << Number(f.forces[i][m]);
            out << '\n';
        }
    }
    out << "\nmember  largest ordinate  at node (along)     smallest ordinate  at node (along)\n";
    for (size_t m = 0; m < members; m++) {
        const auto [max, min] = Peaks(f, m);
        out << Integer(static_cast<int>(m), 6) << Number(f.forces[max][m], 18) << "  "
            << Left(Integer(f.path[max], 7) + " (" + NumberString(f.position[max]) + ")", 18)
            << Number(f.forces[min][m], 19) << "  " << Integer(f.path[min], 7) << " ("
            << NumberString(f.position[min]) << ")\n";
    }
}

std::string AxlesText(const Train& t)
{
    std::string text;
    for (const Axle& a : t.axles)
        text += (text.empty() ? "" : ", ") + NumberString(a.load) + " at " + NumberString(a.offset);
    return text;
}

std::string Where(const TrainExtreme& e)
{
    if (e.force == 0)
        return "-";
    return NumberString(e.position) + (e.forward ? " forward" : " backward");
}

void TrainSection(std::ostream& out, const Train& t)
{
    out << "\nTrain: axles " << AxlesText(t) << " (load along the unit load, distance behind "
        << "the first axle), moved along the path both ways, " << t.positions
        << " positions; the position is the first axle's, along the path\n"
        << "member    largest tension  first axle at         largest compression  first axle at\n";
    for (const TrainMember& m : t.members)
        out << Integer(m.member, 6) << Force(m.max.force, 17) << "  " << Left(Where(m.max), 20)
            << Force(m.min.force, 19) << "  " << Where(m.min) << '\n';
}

// Numbers that are not finite are written as null and counted.
int nulls = 0;

std::string Num(double value)
{
    if (!std::isfinite(value))
        nulls++;
    return JsonNumber(value);
}

template <typename Item, typename Writer>
void List(std::ostream& out, const std::vector<Item>& items, const char* indent, Writer write)
{
    out << "[";
    for (size_t i = 0; i < items.size(); i++) {
        out << (i == 0 ? "\n" : ",\n") << indent;
        write(items[i]);
    }
    out << (items.empty() ? "]" : std::string("\n") + (indent + 2) + "]");
}

// The node, member and reaction objects of the report's own lists.
void CaseJson(std::ostream& out, const LoadCase& c)
{
    const Results& r = c.results;
    const char* indent = "        ";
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

void CasesJson(std::ostream& out, const char* key, const std::vector<LoadCase>& cases)
{
    out << "  " << JsonString(key) << ": {";
    for (size_t i = 0; i < cases.size(); i++) {
        out << (i == 0 ? "\n    " : ",\n    ") << JsonString(cases[i].name) << ": ";
        CaseJson(out, cases[i]);
    }
    out << (cases.empty() ? "},\n" : "\n  },\n");
}

std::string ExtremesJson(const Extreme& max, const Extreme& min)
{
    return "\"max\": " + Num(max.value) + ", \"max_by\": " + JsonString(max.by) +
           ", \"min\": " + Num(min.value) + ", \"min_by\": " + JsonString(min.by);
}

void EnvelopeJson(std::ostream& out, const Envelope& e)
{
    const char* indent = "      ";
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
        out << "], \"max\": " << Num(f.forces[max][m]) << ", \"max_at\": " << Num(f.position[max])
            << ", \"min\": " << Num(f.forces[min][m]) << ", \"min_at\": " << Num(f.position[min])
            << "}";
    }
    out << (members == 0 ? "]\n  },\n" : "\n    ]\n  },\n");
}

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
    List(out, t.members, "      ", [&](const TrainMember& m) {
        out << "{\"member\": " << m.member << ", \"max\": " << Num(m.max.force)
            << ", \"max_at\": " << TrainAt(m.max) << ", \"min\": " << Num(m.min.force)
            << ", \"min_at\": " << TrainAt(m.min) << "}";
    });
    out << "\n  },\n";
}

} // namespace

void WriteStudyText(std::ostream& out, const Study& study)
{
    if (study.hasCases) {
        for (const LoadCase& c : study.cases)
            CaseSection(out, c);
        for (const LoadCase& c : study.combinations)
            CaseSection(out, c);
    }
    if (study.hasInfluence)
        InfluenceSection(out, study.influence);
    if (study.hasTrain)
        TrainSection(out, study.train);
    if (study.hasCases)
        EnvelopeSection(out, study);
    if (!study.pictures.empty()) {
        out << "\nPictures:";
        for (const std::string& file : study.pictures)
            out << ' ' << CleanText(file);
        out << '\n';
    }
}

int WriteStudyJson(std::ostream& out, const Study& study)
{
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
    return nulls;
}
