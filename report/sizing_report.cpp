/*
 * Chooses a catalogue section for each group of members and reports the choice. ReadCatalogue
 * fills the candidates, SizeDesign lets design::Size pick among them while solving the loadings
 * again for each trial EA, and the writers then put the outcome into files, text and JSON. The
 * candidates also act as the switch: without --size they are not filled, and the text and JSON
 * writers add nothing. SizeDesign must run before the writers, which read the sizing it stores in
 * the report.
 */
#include "sizing_report.h"

#include "inputs.h"
#include "messages.h"
#include "options.h"
#include "output_file.h"
#include "solve.h"
#include "study.h"
#include "texts.h"
#include "units.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string FromFolder(const Options& options, const std::string& name)
{
    return fs::path(name).is_absolute() ? name : InFolder(options.folder, name.c_str());
}

// The same entry: an existing path that is `path` itself, through links or another spelling.
bool Same(const fs::path& a, const fs::path& b)
{
    // A path that does not exist sets the error and compares as false, so a folder or file still
    // to be made counts as different.
    std::error_code error;
    return fs::equivalent(a, b, error);
}

// Where --sized writes: a folder that is not the input folder and holds none of the inputs.
void CheckSizedFolder(const Options& options)
{
    // The folder need not exist yet, since WriteSizedFiles makes it; only an existing path of
    // another kind is refused.
    const fs::path dir(options.sized);
    std::error_code error;
    if (fs::exists(dir, error) && !fs::is_directory(dir, error))
        Fail("--sized: " + options.sized + " is not a folder", 2);
    if (Same(dir, options.folder))
        Fail("--sized: " + options.sized + " is the input folder, whose files are never written",
             2);
    // These are the two names WriteSizedFiles replaces, so a file added there must be added here
    // too. Design and catalogue may lie outside the input folder, which is why the folder check
    // above is not enough.
    for (const char* name : {"members.txt", "design.txt"})
        for (const std::string& input :
             {FromFolder(options, options.design), FromFolder(options, options.size)})
            if (Same(dir / name, input))
                Fail("--sized: " + (dir / name).string() + " is an input, which is never written",
                     2);
}

// The load of a loading per degree of freedom, supports 0.
std::vector<double> LoadOf(const std::string& name, const Results& results, const Study& study)
{
    // Cases are searched before combinations and the first match is returned. A name found in
    // neither stands for the report's own loads, built below.
    for (const std::vector<LoadCase>* list : {&study.cases, &study.combinations})
        for (const LoadCase& c : *list)
            if (c.name == name)
                return c.load;
    // Node n has its x load at 2n and its y load at 2n + 1, so node 3 in y is entry 7. The results
    // list only non-zero loads, and the other entries keep this 0.
    std::vector<double> load(2 * results.nodes.size(), 0.0);
    for (const DofForce& f : results.loads)
        load[2 * static_cast<size_t>(f.node) + static_cast<size_t>(f.direction)] = f.force;
    return load;
}

// The loadings, solved with `ea` as the report solves a case (SolveWithEA).
std::vector<design::Loading> SolveWith(const std::vector<double>& ea,
                                       const std::vector<std::string>& names,
                                       const std::vector<std::vector<double>>& loads)
{
    const std::vector<UnitSolution> solved = SolveWithEA(ea, loads);
    std::vector<design::Loading> loadings;
    // Solutions are matched to names by position, so `loads` must be in the order of `names`.
    for (size_t l = 0; l < names.size(); l++) {
        design::Loading loading{names[l], {}, {}};
        // A loading holds a pair of values per member and per node; a single solved load has no
        // spread, so both ends of the pair are the same number.
        for (const double force : solved[l].forces)
            loading.force.push_back({force, force});
        // Displacements alternate x and y by node, so starting at 1 in steps of 2 takes only y:
        // entry 1 is node 0, entry 3 is node 1.
        for (size_t n = 1; n < solved[l].moves.size(); n += 2)
            loading.uy.push_back({solved[l].moves[n], solved[l].moves[n]});
        loadings.push_back(loading);
    }
    return loadings;
}

std::string Exact(double v)
{
    // The longest result takes 24 characters, such as -1.7976931348623157e+308, so 32 leaves room
    // for the terminating null.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// members.txt with the sized EA, to 17 significant digits: planetruss reads back the same bits.
std::string MembersText(const Results& results, const std::vector<double>& ea)
{
    std::ostringstream out;
    // The first line is the last member's number, not the count: members are numbered from 0, so
    // ten members give 9.
    out << results.members.size() - 1 << '\n';
    for (const MemberResult& m : results.members)
        out << m.member << ' ' << m.end[0] << ' ' << m.end[1] << ' '
            << Exact(ea[static_cast<size_t>(m.member)]) << '\n';
    return out.str();
}

// The design file of the sized design, in the input's units: every material and section it
// uses, and a `members` record per member.
std::string DesignText(const design::DesignFile& d)
{
    std::ostringstream out;
    out << "# The sized design, in the input's units.\ncode " << design::CodeName(d.code) << '\n';
    if (d.code == design::Code::EC3)
        out << "gamma_M0 " << Exact(d.gammaM0) << "\ngamma_M1 " << Exact(d.gammaM1) << '\n';
    // A member marks its section and, through it, the section's material. Whatever stays unmarked
    // is left out, so catalogue sections that were not chosen do not reach the file.
    std::vector<bool> section(d.sections.size(), false), material(d.materials.size(), false);
    for (const design::MemberDesign& m : d.members) {
        section[static_cast<size_t>(m.section)] = true;
        material[static_cast<size_t>(d.sections[static_cast<size_t>(m.section)].material)] = true;
    }
    // Materials are written ahead of the sections, which refer to them by name.
    for (size_t i = 0; i < d.materials.size(); i++)
        if (material[i]) {
            const design::Material& m = d.materials[i];
            out << "material " << m.name << " E=" << Exact(m.E) << " fy=" << Exact(m.fy);
            if (m.density > 0)
                out << " density=" << Exact(m.density);
            out << '\n';
        }
    // Indexed by the value of the section's curve, so the order here must follow the order of that
    // enumeration.
    static const char* const curves[] = {"a0", "a", "b", "c", "d"};
    for (size_t i = 0; i < d.sections.size(); i++)
        if (section[i]) {
            const design::Section& s = d.sections[i];
            out << "section " << s.name << " A=" << Exact(s.A) << " I=" << Exact(s.I)
                << " Iout=" << Exact(s.Iout)
                << " material=" << d.materials[static_cast<size_t>(s.material)].name;
            if (s.curveGiven)
                out << " curve=" << curves[static_cast<int>(s.curve)];
            out << '\n';
        }
    // Only lengths and factors that differ from their defaults are written, and a given Lout takes
    // the place of kout. With k 0.7, Lout 0 and kout 1 the record ends in k=0.69999999999999996
    // and nothing more.
    for (size_t i = 0; i < d.members.size(); i++) {
        const design::MemberDesign& m = d.members[i];
        out << "members " << i << ' ' << d.sections[static_cast<size_t>(m.section)].name;
        if (m.k != 1)
            out << " k=" << Exact(m.k);
        if (m.Lout > 0)
            out << " Lout=" << Exact(m.Lout);
        else if (m.kout != 1)
            out << " kout=" << Exact(m.kout);
        out << '\n';
    }
    // A limit relative to the span is written by its divisor, so 300 gives span/300; any other is
    // written as a length.
    for (const design::Deflection& f : d.deflections)
        out << "deflection " << f.name << ' '
            << (f.perSpan ? "span/" + Exact(f.divisor) : Exact(f.limit)) << '\n';
    return out.str();
}

} // namespace

void ApplyUnits(const Options& options, design::DesignFile& file)
{
    // A file that declares no units is taken to be in the input's units already and is left as it
    // is.
    if (file.force.empty())
        return;
    const Units& units = options.style.units;
    // Without --units there is nothing to convert to, so declared units end the run rather than
    // being ignored.
    if (!units.given)
        Fail(file.file + ": line " + std::to_string(file.unitsLine) + ": units " + file.force +
                 "," + file.length + " are declared, but not the input's: give them with --units",
             2);
    try {
        design::ConvertUnits(file, units.force, units.length);
    } catch (const design::BadDesign& e) {
        Fail(e.what(), 2);
    }
}

void ReadCatalogue(const Options& options, DesignReport& report)
{
    // The size records and --size must come together: neither means no sizing, and one without the
    // other is bad usage.
    if (options.size.empty()) {
        if (!report.file.groups.empty())
            Fail(report.file.file + ": size records need a catalogue to choose from (--size "
                                    "CATALOGUE)",
                 2);
        return;
    }
    if (report.file.groups.empty())
        Fail("--size: " + report.file.file + " has no size records: nothing to size", 2);
    // Checked before the catalogue is read, so a refused folder is reported before any sizing is
    // done.
    if (!options.sized.empty())
        CheckSizedFolder(options);
    std::ifstream in(FromFolder(options, options.size));
    if (!in.is_open())
        Fail(options.size + ": cannot be opened: " + std::strerror(errno));
    try {
        design::DesignFile catalogue = design::ReadDesign(in, options.size, 0);
        // Units are converted before AddCatalogue, because the catalogue's sections then stand in
        // one list with the design's own.
        ApplyUnits(options, catalogue);
        report.candidates = design::AddCatalogue(report.file, catalogue);
    } catch (const design::BadDesign& e) {
        Fail(e.what());
    }
    // Failing here keeps an empty candidate list meaning that no sizing was asked for, which is
    // how the report writers read it.
    if (report.candidates.empty())
        Fail(options.size + ": no sections");
}

// `all` holds every loading and `over` those the members are checked for; both come in with the
// names to use and go out with the forces of the sized design. The truss in the report gets the
// sized EA as well.
void SizeDesign(const Options& options, const Results& results, const Study& study,
                DesignReport& report, std::vector<design::Loading>& over,
                std::vector<design::Loading>& all)
{
    // The names are copied first because the callback below replaces `all` in every round.
    std::vector<std::string> names;
    names.reserve(all.size());
    for (const design::Loading& l : all)
        names.push_back(l.name);
    // The case self weighs what each round's sections weigh: the weight is part of what the
    // rounds settle, and the combinations that hold it are summed again in their order.
    const auto loadsNow = [&] {
        // Worked out afresh on each call, and left empty when self weight is off; caseLoad then
        // does not use it.
        std::vector<double> self;
        if (options.study.selfWeight) {
            self = SelfWeightLoad(report);
            for (const NodeResult& n : results.nodes)
                if (n.fixed[1])
                    self[2 * static_cast<size_t>(n.node) + 1] = 0; // the support takes it
        }
        // The study's stored load for the case self belongs to the sections before sizing, so the
        // fresh one replaces it here.
        const auto caseLoad = [&](const std::string& name) {
            return name == SelfCase && options.study.selfWeight ? self
                                                                : LoadOf(name, results, study);
        };
        std::vector<std::vector<double>> loads;
        for (const std::string& name : names) {
            const LoadCase* combination = nullptr;
            for (const LoadCase& c : study.combinations)
                if (c.name == name)
                    combination = &c;
            if (combination == nullptr) {
                loads.push_back(caseLoad(name));
                continue;
            }
            // With factors 1.35 on self and 1.5 on wind, a degree of freedom carrying -10 and 4
            // goes from 0 to -13.5 and then to -7.5.
            std::vector<double> load(2 * results.nodes.size(), 0.0);
            for (const auto& [term, factor] : combination->factors) {
                const std::vector<double> k = caseLoad(term);
                for (size_t dof = 0; dof < load.size(); dof++)
                    load[dof] = load[dof] + factor * k[dof];
            }
            loads.push_back(load);
        }
        return loads;
    };
    // Picks the checked loadings out of the solved ones by name, in the order of `over`, so that
    // positions still correspond from round to round.
    const auto chosen = [&over](const std::vector<design::Loading>& solved) {
        std::vector<design::Loading> checked;
        for (const design::Loading& o : over)
            for (const design::Loading& l : solved)
                if (l.name == o.name)
                    checked.push_back(l);
        return checked;
    };
    // Each call solves every loading but returns only the checked ones; `all` keeps the full set
    // of the latest round, which can be used as it stands if that round's design is the one given.
    report.sizing = design::Size(report.file, report.truss, report.candidates, over,
                                 [&](const std::vector<double>& ea) {
                                     all = SolveWith(ea, names, loadsNow());
                                     return chosen(all);
                                 });
    const design::Sizing& s = report.sizing;
    if (s.loadings.size() != over.size() || !s.settled)
        all = SolveWith(s.EA, names, loadsNow()); // the design given was not the last one solved
    // `over` is replaced only now, since `chosen` reads its names during the rounds. It must
    // follow the solve above, or its forces would belong to another EA.
    over = chosen(all);
    for (size_t m = 0; m < report.truss.members.size(); m++)
        report.truss.members[m].EA = s.EA[m];
}

void WriteSizedFiles(const Options& options, const Results& results, const DesignReport& report)
{
    if (options.sized.empty())
        return;
    const design::Sizing& s = report.sizing;
    // An existing folder is not an error to create_directories, so the error code is tested and
    // not the returned value, which is false in that case.
    std::error_code error;
    fs::create_directories(options.sized, error);
    if (error)
        Fail("--sized: " + options.sized + ": cannot be made: " + error.message());
    ReplaceFile((fs::path(options.sized) / "members.txt").string(), MembersText(results, s.EA));
    ReplaceFile((fs::path(options.sized) / "design.txt").string(), DesignText(report.file));
}

void WriteSizingText(Document& doc, const DesignReport& report, const NumberStyle& style)
{
    if (report.candidates.empty())
        return;
    const design::Sizing& s = report.sizing;
    const design::DesignFile& d = report.file;
    const std::string rounds =
        "Sizing: " + Plural(static_cast<size_t>(s.rounds), "round", "rounds") + ", ";
    doc.Blank();
    // There are three endings: settled, a choice that cycled, and rounds that ran out. The 30 is
    // plain text here and must be kept in step with the limit the sizing uses.
    if (s.settled)
        doc.Section(rounds + "settled (no group changed)");
    else
        doc.Section(rounds + (s.cycled ? "the choice cycled" : "no settled choice in 30 rounds") +
                    "; the last design with which every member passed is given, if any did");
    // The starting widths are the lengths of the headings themselves, 5 and 7. Names are measured
    // after CleanText, as they are printed, or the columns would not line up.
    size_t group = 5, section = 7;
    for (const design::GroupSize& g : s.groups) {
        group = std::max(group, Shown(CleanText(g.group)));
        section =
            std::max(section, Shown(CleanText(d.sections[static_cast<size_t>(g.section)].name)));
    }
    const size_t number = Column(12, style.digits);
    // The literal members heading is two spaces and 7 characters, matching the two spaces and
    // width 7 of the rows; the weight column is 4 wider to make room for its unit.
    doc.Heading("  " + LeftAligned("group", group) + "  " + LeftAligned("section", section) +
                "  members" + RightAligned("utilisation", number) +
                RightAligned("weight" + UnitSuffix(style.units, "force"), number + 4));
    for (const design::GroupSize& g : s.groups)
        doc.Row("  " + LeftAligned(CleanText(g.group), group) + "  " +
                LeftAligned(CleanText(d.sections[static_cast<size_t>(g.section)].name), section) +
                "  " + RightAligned(static_cast<int>(g.members.size()), 7) +
                RightAligned(Readable(g.utilisation, 0, style.digits), number) +
                RightAligned(Readable(g.weight, 0, style.digits), number + 4) +
                (g.satisfied ? "" : "  no section of the catalogue satisfies it"));
    doc.Text("  total weight" + UnitSuffix(style.units, "force") + ": " +
             Readable(s.totalWeight, 0, style.digits));
    doc.Text(
        std::string("The Design section checks the sized sections under the forces of their own "
                    "EA") +
        (report.selfWeight ? ", with the case self of their own weight" : "") + ".");
}

// Names go through JsonString and not CleanText, so a script gets them as the design file has
// them.
void WriteSizingJson(Json& json, const DesignReport& report)
{
    if (report.candidates.empty())
        return;
    std::ostream& out = json.out;
    const design::Sizing& s = report.sizing;
    out << "  \"sizing\": {\"rounds\": " << s.rounds
        << ", \"settled\": " << (s.settled ? "true" : "false")
        << ", \"cycled\": " << (s.cycled ? "true" : "false") << ", \"groups\": [";
    // The comma is written before every group but the first, so none is left hanging after the
    // last.
    for (size_t i = 0; i < s.groups.size(); i++) {
        const design::GroupSize& g = s.groups[i];
        out << (i == 0 ? "\n    " : ",\n    ") << "{\"group\": " << JsonString(g.group)
            << ", \"section\": "
            << JsonString(report.file.sections[static_cast<size_t>(g.section)].name)
            << ", \"members\": [";
        for (size_t m = 0; m < g.members.size(); m++)
            out << (m == 0 ? "" : ", ") << g.members[m];
        out << "], \"utilisation\": " << json.Num(g.utilisation)
            << ", \"weight\": " << json.Num(g.weight)
            << ", \"satisfied\": " << (g.satisfied ? "true" : "false") << "}";
    }
    // Ends with a comma, so the caller must write another key after this one for the JSON to be
    // valid.
    out << "\n  ], \"total_weight\": " << json.Num(s.totalWeight) << "},\n";
}
