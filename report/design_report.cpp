#include "design_report.h"

#include "inputs.h"
#include "messages.h"
#include "options.h"
#include "pictures.h"
#include "sizing_report.h"
#include "study.h"
#include "texts.h"
#include "usage.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

design::Truss TrussOf(const Results& r)
{
    design::Truss t;
    for (const NodeResult& n : r.nodes)
        t.nodes.push_back({n.x, n.y, n.fixed[0] || n.fixed[1]});
    for (const MemberResult& m : r.members)
        t.members.push_back({{m.end[0], m.end[1]}, m.length, m.EA});
    return t;
}

// Every case and combination the report will solve, by name.
std::vector<std::string> LoadingNames(const StudyOptions& o)
{
    std::vector<std::string> names = {LoadsCase};
    for (const CaseOption& c : o.cases)
        names.push_back(c.name);
    if (o.selfWeight)
        names.emplace_back(SelfCase);
    for (const CombinationOption& c : o.combinations)
        names.push_back(c.name);
    for (const MovingOption& m : o.moving)
        names.push_back(m.name);
    return names;
}

// A case or combination as the checks take it: each member's force and each node's uy, a
// range of one value.
design::Loading LoadingOf(const std::string& name, const Results& r)
{
    design::Loading loading{name, {}, {}};
    for (const MemberResult& m : r.members)
        loading.force.push_back({m.force, m.force});
    for (const NodeResult& n : r.nodes)
        loading.uy.push_back({n.uy, n.uy});
    return loading;
}

// A combination with moving loads as the checks take it: the range of each member's force and
// each node's uy, both ends checked; and where its moving loads stand at each end.
design::Loading RangeLoading(const Study& study, const LoadCase& c, std::vector<MovingStand>& at)
{
    design::Loading loading{c.name, {}, {}};
    MovingStand stand{c.name, {}, {}, {}, {}, {}, {}};
    for (const auto& [name, factor] : c.movingFactors) {
        stand.loads.push_back(name);
        stand.lane.push_back(FindMovingCase(study, name)->option.lane);
    }
    for (const CombinedRange& m : c.members) {
        loading.force.push_back({m.min, m.max});
        stand.forceMax.push_back(m.maxAt);
        stand.forceMin.push_back(m.minAt);
    }
    for (const CombinedRange& n : c.uy) {
        loading.uy.push_back({n.min, n.max});
        stand.uyMax.push_back(n.maxAt);
        stand.uyMin.push_back(n.minAt);
    }
    at.push_back(stand);
    return loading;
}

// A moving case alone, as a combination of it with factor 1.
design::Loading MovingLoading(const MovingCase& c, std::vector<MovingStand>& at)
{
    design::Loading loading{c.option.name, {}, {}};
    MovingStand stand{c.option.name, {c.option.name}, {c.option.lane}, {}, {}, {}, {}};
    for (const MovingRange& m : c.members) {
        loading.force.push_back({m.min.value, m.max.value});
        stand.forceMax.push_back({m.max.at});
        stand.forceMin.push_back({m.min.at});
    }
    for (const MovingRange& n : c.uy) {
        loading.uy.push_back({n.min.value, n.max.value});
        stand.uyMax.push_back({n.max.at});
        stand.uyMin.push_back({n.min.at});
    }
    at.push_back(stand);
    return loading;
}

design::Loading LoadingOf(const Study& study, const LoadCase& c, std::vector<MovingStand>& at)
{
    return c.movingFactors.empty() ? LoadingOf(c.name, c.results) : RangeLoading(study, c, at);
}

} // namespace

std::vector<double> SelfWeightLoad(const DesignReport& report)
{
    design::DesignFile file = report.file;
    for (design::MemberDesign& m : file.members)
        if (m.section < 0 && !report.candidates.empty())
            m.section = report.candidates.front();
    std::vector<double> weight;
    try {
        weight = design::SelfWeight(file, report.truss);
    } catch (const design::BadDesign& e) {
        Fail(e.what());
    }
    std::vector<double> load(2 * weight.size(), 0.0);
    for (size_t n = 0; n < weight.size(); n++)
        load[2 * n + 1] = weight[n];
    return load;
}

const MovingStand* FindStand(const DesignReport& report, const std::string& name)
{
    for (const MovingStand& s : report.moving)
        if (s.name == name)
            return &s;
    return nullptr;
}

void ReadDesignFile(Options& options, const Results& results, DesignReport& report)
{
    if (options.design.empty()) {
        if (options.study.selfWeight)
            Fail("--self-weight: the self-weight needs a design file (--design FILE)");
        return;
    }
    report.asked = true;
    const std::string& name = options.design;
    const std::string path =
        std::filesystem::path(name).is_absolute() ? name : InFolder(options.folder, name.c_str());
    std::ifstream in(path);
    if (!in.is_open())
        Fail(name + ": cannot be opened: " + std::strerror(errno));
    report.truss = TrussOf(results);
    const std::vector<std::string> names = LoadingNames(options.study);
    try {
        report.file = design::ReadDesign(in, name, static_cast<int>(report.truss.members.size()));
        design::CheckNames(report.file, names);
    } catch (const design::BadDesign& e) {
        Fail(e.what());
    }
    ApplyUnits(options, report.file);
    ReadCatalogue(options, report);
    for (const std::string& over : options.designOver) {
        bool known = false;
        for (const std::string& n : names)
            known = known || n == over;
        if (!known)
            BadUsage("--design-over: \"" + over + "\" is no case, combination or moving load");
    }
    if (!options.size.empty() && !options.study.moving.empty())
        BadUsage("--size: the moving loads' ranges are not solved again with the sized sections' "
                 "EA; size under fixed cases and combinations of them, then check the sized "
                 "design with the moving loads");
    report.selfWeight = options.study.selfWeight;
    if (options.study.selfWeight)
        options.study.selfLoad = SelfWeightLoad(report);
}

void CheckDesign(const Options& options, const Results& results, const Study& study,
                 DesignReport& report)
{
    if (!report.asked)
        return;
    std::vector<design::Loading> all, over;
    if (study.hasCases) {
        for (const std::vector<LoadCase>* list : {&study.cases, &study.combinations})
            for (const LoadCase& c : *list)
                all.push_back(LoadingOf(study, c, report.moving));
    } else {
        all.push_back(LoadingOf(LoadsCase, results));
    }
    for (const MovingCase& m : study.moving)
        all.push_back(MovingLoading(m, report.moving));
    if (!options.designOver.empty()) {
        for (const std::string& name : options.designOver)
            for (const design::Loading& l : all)
                if (l.name == name)
                    over.push_back(l);
    } else if (!study.combinations.empty()) {
        for (const design::Loading& l : all)
            for (const LoadCase& c : study.combinations)
                if (l.name == c.name)
                    over.push_back(l);
    } else {
        over = all; // the cases, and the moving loads alone
    }
    if (!report.candidates.empty())
        SizeDesign(options, results, study, report, over, all);
    report.loadings = all;
    report.result = design::Check(report.file, report.truss, over);
    report.result.deflections = design::CheckDeflections(report.file, report.truss, all);
    for (const std::string& warning : report.result.warnings)
        Warn(report.file.file + ": " + warning);
    report.picture = PictureFile(options, "design");
}

namespace {

// A mechanism's forces are not defined, and neither are its members' utilisations.
std::string Decimals(double value, int decimals)
{
    if (!std::isfinite(value))
        return "not defined";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Where each moving load stands: a train's first axle and its direction, a lane's loaded parts.
std::string StandText(const MovingStand& s, const std::vector<Placement>& at,
                      const NumberStyle& style)
{
    std::string text;
    for (size_t i = 0; i < at.size(); i++)
        text += (i == 0 ? "" : ", ") + CleanText(s.loads[i]) + " " +
                (s.lane[i] ? (at[i].positive ? "positive" : "negative")
                           : Readable(at[i].position, 0, style.digits) +
                                 (at[i].forward ? " forward" : " backward"));
    return text;
}

// The loading a design force comes from; for a moving one, the end of its range and where the
// moving loads stand.
std::string ByText(const DesignReport& report, const design::MemberCheck& m,
                   const NumberStyle& style)
{
    const MovingStand* s = FindStand(report, m.by);
    if (s == nullptr)
        return CleanText(m.by);
    const size_t i = static_cast<size_t>(m.member);
    return CleanText(m.by) + (m.atMin ? " min (" : " max (") +
           StandText(*s, m.atMin ? s->forceMin[i] : s->forceMax[i], style) + ")";
}

// Which way the largest |uy| goes, and for a moving loading where the loads stand.
std::string DeflectionWhere(const DesignReport& report, const design::DeflectionCheck& d,
                            const NumberStyle& style)
{
    std::string where = d.displacement > 0 ? "upwards" : d.displacement < 0 ? "downwards" : "";
    const MovingStand* s = FindStand(report, d.name);
    if (s != nullptr && d.node >= 0 && static_cast<size_t>(d.node) < s->uyMin.size()) {
        const size_t n = static_cast<size_t>(d.node);
        where +=
            (where.empty() ? "" : "; ") + StandText(*s, d.atMin ? s->uyMin[n] : s->uyMax[n], style);
    }
    return where.empty() ? "" : " (" + where + ")";
}

} // namespace

void WriteDesignText(Document& doc, const DesignReport& report, const NumberStyle& style)
{
    if (!report.asked)
        return;
    const design::DesignResult& r = report.result;
    doc.Blank();
    doc.Section("Design (" + std::string(design::CodeName(r.code)) + "), over " + Listed(r.over));
    doc.Text(design::CodeSentence(r.code));
    if (r.code == design::Code::AISC)
        doc.Text("Slenderness: Lc/r of the plane that governs; L/r, the larger, in tension.");
    else
        doc.Text("Slenderness: lambda-bar of the plane that governs; the larger in tension.");
    size_t section = 7, by = 2;
    double largest = 0;
    std::vector<std::string> bys;
    for (const design::MemberCheck& m : r.members) {
        section = std::max(section, Shown(m.section));
        bys.push_back(ByText(report, m, style));
        by = std::max(by, Shown(bys.back()));
        largest = std::fmax(largest, std::fabs(m.force));
    }
    const std::string force = "force" + UnitSuffix(style.units, "force");
    const std::string resistance = "resistance" + UnitSuffix(style.units, "force");
    const size_t number = std::max<size_t>(Column(12, style.digits), resistance.size());
    doc.Heading("member  " + LeftAligned("section", section) + "  " + RightAligned(force, number) +
                "  " + LeftAligned("by", by) + "  " + LeftAligned("mode", 21) + "  " +
                RightAligned(resistance, number) + "  utilisation  slenderness  verdict");
    for (const design::MemberCheck& m : r.members)
        doc.Row(RightAligned(m.member, 6) + "  " + LeftAligned(CleanText(m.section), section) +
                "  " +
                RightAligned(std::isfinite(m.force) ? ForceText(m.force, largest, style.digits)
                                                    : "not defined",
                             number) +
                "  " + LeftAligned(bys[static_cast<size_t>(m.member)], by) + "  " +
                LeftAligned(ModeName(m.mode), 21) + "  " +
                RightAligned(Readable(m.resistance, 0, style.digits), number) + "  " +
                RightAligned(Decimals(m.utilisation, 3), 11) + "  " +
                RightAligned(Readable(m.slenderness, 0, style.digits), 11) + "  " +
                (m.ok                        ? "ok"
                 : std::isnan(m.utilisation) ? "not known"
                                             : "FAILS"));
    if (r.largest >= 0) {
        const design::MemberCheck& m = r.members[static_cast<size_t>(r.largest)];
        doc.Text("Largest utilisation: " + Decimals(m.utilisation, 3) + ", member " +
                 std::to_string(m.member) + " (" + ModeName(m.mode) + " under " +
                 ByText(report, m, style) + ")");
    }
    std::vector<std::string> failing;
    for (const int m : r.failing)
        failing.push_back(std::to_string(m));
    doc.Add(failing.empty() ? LineKind::Text : LineKind::Warning,
            "Failing members: " +
                (failing.empty() ? std::string("none")
                                 : std::to_string(failing.size()) + " (" + Listed(failing) + ")"));
    for (const design::DeflectionCheck& d : r.deflections)
        doc.Add(d.ok ? LineKind::Text : LineKind::Warning,
                "Deflection under " + CleanText(d.name) + UnitSuffix(style.units, "length") +
                    ": largest |uy| " + Readable(std::fabs(d.displacement), 0, style.digits) +
                    " at node " + std::to_string(d.node) + DeflectionWhere(report, d, style) +
                    ", limit " + Readable(d.limit, 0, style.digits) + ": " +
                    (d.ok ? "ok" : "EXCEEDED"));
    for (const design::MemberCheck& m : r.members)
        if (!m.note.empty())
            doc.Note("Note: member " + std::to_string(m.member) + ": " + m.note);
    for (const std::string& w : r.warnings)
        doc.Warning("Warning: " + CleanText(w));
    doc.Text("Design picture: " + CleanText(report.picture));
    doc.Picture(report.picture);
}

namespace {

// For a moving loading: the end of the range that governs, and where each moving load stands.
std::string StandJson(Json& json, const MovingStand& s, bool atMin,
                      const std::vector<Placement>& at)
{
    std::string text = std::string(", \"end\": ") + (atMin ? "\"min\"" : "\"max\"") + ", \"at\": {";
    for (size_t i = 0; i < at.size(); i++) {
        const Placement& p = at[i];
        text += (i == 0 ? "" : ", ") + JsonString(s.loads[i]) + ": " +
                (s.lane[i] ? JsonString(p.positive ? "positive" : "negative")
                           : "{\"position\": " + json.Num(p.position) + ", \"direction\": " +
                                 JsonString(p.forward ? "forward" : "backward") + "}");
    }
    return text + "}";
}

std::string MemberStandJson(Json& json, const DesignReport& report, const design::MemberCheck& m)
{
    const MovingStand* s = FindStand(report, m.by);
    if (s == nullptr)
        return "";
    const size_t i = static_cast<size_t>(m.member);
    return StandJson(json, *s, m.atMin, m.atMin ? s->forceMin[i] : s->forceMax[i]);
}

std::string DeflectionStandJson(Json& json, const DesignReport& report,
                                const design::DeflectionCheck& d)
{
    const MovingStand* s = FindStand(report, d.name);
    if (s == nullptr || d.node < 0 || static_cast<size_t>(d.node) >= s->uyMin.size())
        return "";
    const size_t n = static_cast<size_t>(d.node);
    return StandJson(json, *s, d.atMin, d.atMin ? s->uyMin[n] : s->uyMax[n]);
}

} // namespace

void WriteDesignJson(Json& json, const DesignReport& report)
{
    if (!report.asked)
        return;
    std::ostream& out = json.out;
    WriteSizingJson(json, report);
    const design::DesignResult& r = report.result;
    out << "  \"design\": {\n    \"code\": " << JsonString(design::CodeName(r.code))
        << ",\n    \"sections\": " << JsonString(design::CodeSentence(r.code))
        << ",\n    \"over\": [";
    for (size_t i = 0; i < r.over.size(); i++)
        out << (i == 0 ? "" : ", ") << JsonString(r.over[i]);
    out << "],\n    \"members\": [";
    for (size_t i = 0; i < r.members.size(); i++) {
        const design::MemberCheck& m = r.members[i];
        out << (i == 0 ? "\n      " : ",\n      ") << "{\"member\": " << m.member
            << ", \"section\": " << JsonString(m.section) << ", \"force\": " << json.Num(m.force)
            << ", \"by\": " << JsonString(m.by)
            << ", \"mode\": " << JsonString(design::ModeName(m.mode))
            << ", \"resistance\": " << json.Num(m.resistance)
            << ", \"utilisation\": " << json.Num(m.utilisation)
            << ", \"slenderness\": " << json.Num(m.slenderness)
            << ", \"ok\": " << (m.ok ? "true" : "false") << MemberStandJson(json, report, m);
        if (!m.note.empty())
            out << ", \"note\": " << JsonString(m.note);
        out << "}";
    }
    out << (r.members.empty() ? "],\n" : "\n    ],\n");
    out << "    \"largest_utilisation\": ";
    if (r.largest >= 0) {
        const design::MemberCheck& m = r.members[static_cast<size_t>(r.largest)];
        out << "{\"member\": " << m.member << ", \"utilisation\": " << json.Num(m.utilisation)
            << "}";
    } else {
        out << "null";
    }
    out << ",\n    \"failing\": [";
    for (size_t i = 0; i < r.failing.size(); i++)
        out << (i == 0 ? "" : ", ") << r.failing[i];
    out << "],\n    \"deflection\": [";
    for (size_t i = 0; i < r.deflections.size(); i++) {
        const design::DeflectionCheck& d = r.deflections[i];
        out << (i == 0 ? "" : ", ") << "{\"name\": " << JsonString(d.name)
            << ", \"node\": " << d.node << ", \"displacement\": " << json.Num(d.displacement)
            << ", \"limit\": " << json.Num(d.limit) << ", \"ok\": " << (d.ok ? "true" : "false")
            << DeflectionStandJson(json, report, d) << "}";
    }
    out << "],\n    \"warnings\": [";
    for (size_t i = 0; i < r.warnings.size(); i++)
        out << (i == 0 ? "" : ", ") << JsonString(r.warnings[i]);
    out << "],\n    \"picture\": " << JsonString(report.picture) << "\n  },\n";
}
