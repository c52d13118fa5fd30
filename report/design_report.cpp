/*
 * Takes the member design from a design file and the analysed truss to its checks, then writes
 * what they found as report lines and JSON. ReadDesignFile comes first, before the study is
 * solved, because it may put the self-weight load into the study's options. CheckDesign then turns
 * the solved cases and combinations into ranges of force and uy, checks them and stores the
 * outcome. The two writers only read the DesignReport, so they need both steps behind them.
 * Without --design, report.asked stays false and CheckDesign and the writers return at once.
 */
#include "design_report.h"

#include "inputs.h"
#include "messages.h"
#include "options.h"
#include "pictures.h"
#include "sizing_report.h"
#include "study.h"
#include "texts.h"
#include "usage.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// A node fixed in either direction counts as a support, so a roller does too. Nodes and members
// keep their order, which keeps the node indices in m.end valid.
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
    // LoadsCase is in the list even without cases: it is then the name CheckDesign gives the one
    // plain loading.
    std::vector<std::string> names = {LoadsCase};
    for (const CaseOption& c : o.cases)
        names.push_back(c.name);
    if (o.selfWeight)
        names.emplace_back(SelfCase);
    for (const CombinationOption& c : o.combinations)
        names.push_back(c.name);
    return names;
}

// The self-weight per degree of freedom, on every node; the case self gives a support what falls
// on it, as loads.txt's loads are given.
std::vector<double> SelfWeightLoad(const DesignReport& report)
{
    std::vector<double> weight;
    try {
        weight = design::SelfWeight(report.file, report.truss);
    } catch (const design::BadDesign& e) {
        Fail(e.what());
    }
    // Two entries a node, x at 2n and y at 2n + 1: node 3's weight goes to entry 7, and the x
    // entries stay zero.
    std::vector<double> load(2 * weight.size(), 0.0);
    for (size_t n = 0; n < weight.size(); n++)
        load[2 * n + 1] = weight[n];
    return load;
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

// A case or combination; one with moving loads gives each member's and node's range.
design::Loading LoadingOf(const LoadCase& c)
{
    // Without moving loads the results hold one value for each member and node, so the ranges are
    // not read.
    if (c.movingFactors.empty())
        return LoadingOf(c.name, c.results);
    design::Loading loading{c.name, {}, {}};
    for (const CombinedRange& m : c.members)
        loading.force.push_back({m.min, m.max});
    for (const CombinedRange& n : c.uy)
        loading.uy.push_back({n.min, n.max});
    return loading;
}

} // namespace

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
    // The truss comes before the file, since ReadDesign takes its member count.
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
    // Names must match exactly, capitals included. They are checked here because CheckDesign
    // passes over a name it does not find without a word.
    for (const std::string& over : options.designOver) {
        bool known = false;
        for (const std::string& n : names)
            known = known || n == over;
        if (!known)
            BadUsage("--design-over: \"" + over + "\" is no case or combination");
    }
    // This comes last: the weight is worked out from the truss and the file as the steps above
    // leave them.
    if (options.study.selfWeight)
        options.study.selfLoad = SelfWeightLoad(report);
}

void CheckDesign(const Options& options, const Results& results, const Study& study,
                 DesignReport& report)
{
    if (!report.asked)
        return;
    // `all` holds every loading, for the deflections; `over` holds those the members are checked
    // against.
    std::vector<design::Loading> all, over;
    if (study.hasCases) {
        for (const std::vector<LoadCase>* list : {&study.cases, &study.combinations})
            for (const LoadCase& c : *list)
                all.push_back(LoadingOf(c));
    } else {
        all.push_back(LoadingOf(LoadsCase, results));
    }
    if (!options.designOver.empty()) {
        // The loadings follow the order of the option's names, not the study's; a name listed
        // twice is added twice.
        for (const std::string& name : options.designOver)
            for (const design::Loading& l : all)
                if (l.name == name)
                    over.push_back(l);
    } else if (!study.combinations.empty()) {
        // Combinations take the place of the cases: with 3 cases and 2 combinations, the members
        // are checked over the 2 alone.
        for (const LoadCase& c : study.combinations)
            over.push_back(LoadingOf(c));
    } else {
        // With no combinations, `all` is exactly the cases, or the single loading of the plain
        // results, and either count matches it.
        over = all;
        over.resize(study.hasCases ? study.cases.size() : 1);
    }
    // Sizing goes before the checks, so that they read report.file as it stands afterwards.
    if (!report.candidates.empty())
        SizeDesign(options, results, study, report, over, all);
    // Check's result replaces the whole of report.result, so the deflections have to be set after
    // it. They are checked over `all`, so that a limit on a case counts even where the members are
    // checked over combinations only.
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
    // This catches the infinities as well as NaN.
    if (!std::isfinite(value))
        return "not defined";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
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
    // The widths start at the length of the headings "section" and "by" and grow with the longest
    // entry. This pass has to end before the first row is written, since each row needs the final
    // widths and the largest force.
    size_t section = 7, by = 2;
    double largest = 0;
    for (const design::MemberCheck& m : r.members) {
        section = std::max(section, Shown(m.section));
        by = std::max(by, Shown(m.by));
        // fmax passes over a NaN, so a member without a defined force does not spoil the largest
        // of the others.
        largest = std::fmax(largest, std::fabs(m.force));
    }
    const std::string force = "force" + UnitSuffix(style.units, "force");
    const std::string resistance = "resistance" + UnitSuffix(style.units, "force");
    // One width serves both number columns: with the same unit after it, "resistance" is longer
    // than "force".
    const size_t number = std::max<size_t>(Column(12, style.digits), resistance.size());
    // The fixed widths have to agree with the rows below: 6, 11 and 11 are the lengths of
    // "member", "utilisation" and "slenderness", and 21 is kept for the mode.
    doc.Heading("member  " + LeftAligned("section", section) + "  " + RightAligned(force, number) +
                "  " + LeftAligned("by", by) + "  " + LeftAligned("mode", 21) + "  " +
                RightAligned(resistance, number) + "  utilisation  slenderness  verdict");
    // A member that is not ok reads "not known" where its utilisation is NaN. An infinite one
    // still reads "FAILS", though its utilisation is shown as "not defined".
    for (const design::MemberCheck& m : r.members)
        doc.Row(RightAligned(m.member, 6) + "  " + LeftAligned(CleanText(m.section), section) +
                "  " +
                RightAligned(std::isfinite(m.force) ? ForceText(m.force, largest, style.digits)
                                                    : "not defined",
                             number) +
                "  " + LeftAligned(CleanText(m.by), by) + "  " + LeftAligned(ModeName(m.mode), 21) +
                "  " + RightAligned(Readable(m.resistance, 0, style.digits), number) + "  " +
                RightAligned(Decimals(m.utilisation, 3), 11) + "  " +
                RightAligned(Readable(m.slenderness, 0, style.digits), 11) + "  " +
                (m.ok                        ? "ok"
                 : std::isnan(m.utilisation) ? "not known"
                                             : "FAILS"));
    // `largest` is a place in r.members, not a member's number; a negative one means there is none
    // to name.
    if (r.largest >= 0) {
        const design::MemberCheck& m = r.members[static_cast<size_t>(r.largest)];
        doc.Text("Largest utilisation: " + Decimals(m.utilisation, 3) + ", member " +
                 std::to_string(m.member) + " (" + ModeName(m.mode) + " under " + CleanText(m.by) +
                 ")");
    }
    std::vector<std::string> failing;
    for (const int m : r.failing)
        failing.push_back(std::to_string(m));
    doc.Add(failing.empty() ? LineKind::Text : LineKind::Warning,
            "Failing members: " +
                (failing.empty() ? std::string("none")
                                 : std::to_string(failing.size()) + " (" + Listed(failing) + ")"));
    // The sign of uy becomes a word: -0.012 is given by its size, 0.012, with "(downwards)". Zero
    // gets no word.
    for (const design::DeflectionCheck& d : r.deflections)
        doc.Add(d.ok ? LineKind::Text : LineKind::Warning,
                "Deflection under " + CleanText(d.name) + UnitSuffix(style.units, "length") +
                    ": largest |uy| " + Readable(std::fabs(d.displacement), 0, style.digits) +
                    " at node " + std::to_string(d.node) +
                    (d.displacement > 0   ? " (upwards)"
                     : d.displacement < 0 ? " (downwards)"
                                          : "") +
                    ", limit " + Readable(d.limit, 0, style.digits) + ": " +
                    (d.ok ? "ok" : "EXCEEDED"));
    for (const design::MemberCheck& m : r.members)
        if (!m.note.empty())
            doc.Note("Note: member " + std::to_string(m.member) + ": " + m.note);
    for (const std::string& w : r.warnings)
        doc.Warning("Warning: " + CleanText(w));
    doc.Text("Design picture: " + CleanText(report.picture));
    // The path goes in as it is, not through CleanText, because the HTML document looks its
    // pictures up by this exact string. The text report drops this line, so the one before it
    // names the file there.
    doc.Picture(report.picture);
}

// Writes into an object that is already open and ends with a comma, so the caller has to write
// another key after it.
void WriteDesignJson(Json& json, const DesignReport& report)
{
    if (!report.asked)
        return;
    std::ostream& out = json.out;
    // This has to come before the "design" key is opened, or its output would land inside that
    // object.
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
        // JSON has no NaN or infinity, so each floating-point value here goes through json.Num.
        // "ok" is false also where the text says "not known"; only the utilisation tells the two
        // apart.
        out << (i == 0 ? "\n      " : ",\n      ") << "{\"member\": " << m.member
            << ", \"section\": " << JsonString(m.section) << ", \"force\": " << json.Num(m.force)
            << ", \"by\": " << JsonString(m.by)
            << ", \"mode\": " << JsonString(design::ModeName(m.mode))
            << ", \"resistance\": " << json.Num(m.resistance)
            << ", \"utilisation\": " << json.Num(m.utilisation)
            << ", \"slenderness\": " << json.Num(m.slenderness)
            << ", \"ok\": " << (m.ok ? "true" : "false");
        // The key is left out, not written empty, where a member has no note.
        if (!m.note.empty())
            out << ", \"note\": " << JsonString(m.note);
        out << "}";
    }
    // Without members the bracket closes on the same line, giving [].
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
            << "}";
    }
    out << "],\n    \"warnings\": [";
    for (size_t i = 0; i < r.warnings.size(); i++)
        out << (i == 0 ? "" : ", ") << JsonString(r.warnings[i]);
    out << "],\n    \"picture\": " << JsonString(report.picture) << "\n  },\n";
}
