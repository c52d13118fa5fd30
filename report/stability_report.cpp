/*
 * Finds the factor on the loads at which the truss as a whole buckles, and gives it as text, JSON
 * and a drawing of the mode. RunStability chooses the loadings, gathers their member forces and
 * the EA, and passes them to SolveStability, which builds the input of design::CriticalLoadFactor.
 * The resulting CriticalLoad values are what the text, JSON and picture routines read. Alpha has
 * three outcomes that these routines tell apart: finite, infinite (nothing to buckle) and NaN (a
 * mechanism). EA and forces are indexed by member number, and a mode holds ux and uy in turn by
 * node number.
 */
#include "stability_report.h"

#include "design_report.h"
#include "messages.h"
#include "options.h"
#include "picture.h"
#include "pictures.h"
#include "study.h"
#include "texts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// How many of the nodes the mode moves most the report names.
constexpr int NamedNodes = 3;

std::string Alpha(const CriticalLoad& c, const NumberStyle& style)
{
    const double a = c.stability.alpha;
    if (std::isnan(a))
        return "not found";
    return std::isinf(a) ? "infinite" : Readable(a, 0, style.digits);
}

// A value just below `limit` with as many more digits as it takes not to read as the limit
// itself: "9.9999999999999982", not "10", is below 10.
std::string BelowLimit(double value, double limit, const NumberStyle& style)
{
    // With 4 significant digits 9.99996 reads as 10, and so it does with 5; the sixth digit gives
    // 9.99996, which reads back below 10 and ends the loop. It stops at 17 digits because that
    // many tell any double from its neighbours.
    std::string text = Readable(value, 0, style.digits);
    for (int digits = style.digits + 1;
         digits <= 17 && !(std::strtod(text.c_str(), nullptr) < limit); digits++)
        text = Readable(value, 0, digits);
    return text;
}

std::string NodeMotion(const CriticalLoad& c, int node, const NumberStyle& style)
{
    const std::vector<double>& mode = c.stability.mode;
    // The mode has two entries a node, so node 3 has ux at 6 and uy at 7. The mode must not be
    // empty here; ModeText gets this far only through c.moving, which is filled from a mode that
    // has entries.
    const size_t at = 2 * static_cast<size_t>(node);
    return "node " + std::to_string(node) + " (" + Readable(mode[at], 1, style.digits) + ", " +
           Readable(mode[at + 1], 1, style.digits) + ")";
}

std::string ModeText(const CriticalLoad& c, const NumberStyle& style)
{
    const design::Stability& s = c.stability;
    // NaN has to be sorted out before the finite case, and infinity too, since neither has a
    // motion to list. An infinite alpha is then split by whether some member is compressed at all.
    if (std::isnan(s.alpha))
        return "the truss is a mechanism: its stiffness is not positive definite";
    if (std::isinf(s.alpha))
        return s.compression ? "no member's compression can move a node across it"
                             : "no member is in compression";
    std::vector<std::string> nodes;
    for (const int n : c.moving)
        nodes.push_back(NodeMotion(c, n, style));
    return "mode (ux, uy), largest component 1: " + Listed(nodes);
}

} // namespace

CriticalLoad SolveStability(const std::string& name, const std::string& what,
                            const Results& results, const std::vector<double>& EA,
                            const std::vector<double>& force)
{
    // Nodes are placed by their number, not by their order in the results, so the numbers must run
    // from 0 to one less than the count. The mode that comes back is read by the same numbers.
    std::vector<design::StabilityNode> nodes(results.nodes.size());
    for (const NodeResult& n : results.nodes) {
        design::StabilityNode& s = nodes[static_cast<size_t>(n.node)];
        s.x = n.x;
        s.y = n.y;
        s.fixed[0] = n.fixed[0];
        s.fixed[1] = n.fixed[1];
    }
    std::vector<design::StabilityMember> members;
    for (const MemberResult& m : results.members) {
        // EA and force are looked up by member number, so both need an entry for the highest
        // number in the results, whatever order the results list the members in.
        const size_t i = static_cast<size_t>(m.member);
        members.push_back({{m.end[0], m.end[1]}, EA[i], force[i]});
    }
    CriticalLoad c{name, what, design::CriticalLoadFactor(nodes, members), {}};
    // Without a mode, `moving` stays empty, and the picture then fills no node.
    if (!c.stability.mode.empty())
        c.moving = design::MostMoving(c.stability.mode, NamedNodes);
    return c;
}

// Exactly 1 counts as unstable, as the loads themselves are then critical. An infinite or NaN
// alpha compares false.
bool Unstable(const CriticalLoad& c) { return c.stability.alpha <= 1; }

std::string StabilityWarning(const CriticalLoad& c, const NumberStyle& style)
{
    const std::string alpha = "alpha_cr = " + Alpha(c, style);
    if (Unstable(c))
        return c.what + ": " + alpha +
               " is at most 1: the truss as a whole is unstable under these loads";
    // Only an alpha above 1 and below 10 gets here. BelowLimit keeps the sentence from saying that
    // 10 is below 10 when the value is rounded; exactly 10 gives no warning.
    if (c.stability.alpha < FirstOrderEnough)
        return c.what + ": alpha_cr = " + BelowLimit(c.stability.alpha, FirstOrderEnough, style) +
               " is below 10: second-order effects are not negligible, and a first-order "
               "analysis is not enough";
    return "";
}

void StabilityText(Document& doc, const std::vector<CriticalLoad>& loads, const NumberStyle& style)
{
    doc.Blank();
    doc.Section("Critical load factor");
    doc.Text("  alpha_cr: the loads times alpha_cr make the truss as a whole buckle, the smallest");
    doc.Continued("  positive alpha with (K + alpha K_G) phi = 0, K_G from the members' forces. A");
    doc.Continued(
        "  member's own buckling between its nodes is not part of it: that is the member");
    doc.Continued("  check's task.");
    if (std::any_of(loads.begin(), loads.end(), [](const CriticalLoad& c) { return c.range; })) {
        doc.Text("  Under moving loads, K_G takes each member's most compressive force over its");
        doc.Continued(
            "  range: -K_G only grows as a member's force falls, so this alpha_cr is a lower");
        doc.Continued("  bound on that of every position of the loads.");
    }
    // The first loading can speak for the rest, because RunStability sets `sized` from one flag
    // for the whole list.
    if (!loads.empty() && loads.front().sized)
        doc.Text("  K and the forces are those of the sized sections' EA.");
    // The warnings are held back so that they follow the lines of all the loadings instead of
    // standing between them.
    std::vector<std::string> warnings;
    for (const CriticalLoad& c : loads) {
        doc.Text("  " + CleanText(c.what) + ": alpha_cr " + Alpha(c, style) + "; " +
                 ModeText(c, style));
        const std::string w = StabilityWarning(c, style);
        if (!w.empty())
            warnings.push_back(w);
    }
    for (const std::string& w : warnings)
        doc.Warning("  Warning: " + CleanText(w) + ".");
}

void StabilityJson(Json& json, const std::vector<CriticalLoad>& loads)
{
    std::ostream& out = json.out;
    out << "  \"stability\": {";
    for (size_t i = 0; i < loads.size(); i++) {
        const CriticalLoad& c = loads[i];
        const design::Stability& s = c.stability;
        out << (i == 0 ? "\n    " : ",\n    ")
            << JsonString(c.name)
            // An infinite alpha_cr, or one not found, is null by meaning, as "compression" and
            // "mechanism" say: not a number lost, so not counted.
            << ": {\"alpha_cr\": " << (std::isfinite(s.alpha) ? json.Num(s.alpha) : "null")
            << ", \"compression\": " << (s.compression ? "true" : "false")
            << ", \"mechanism\": " << (std::isnan(s.alpha) ? "true" : "false") << ", \"warning\": ";
        // The default number style is used here, not the one of the run, so the alpha in this text
        // can have other digits than in the text report.
        const std::string w = StabilityWarning(c, {});
        out << (w.empty() ? "null" : JsonString(w)) << ", \"mode\": [";
        for (size_t n = 0; 2 * n < s.mode.size(); n++)
            out << (n == 0 ? "" : ", ") << "{\"node\": " << n
                << ", \"ux\": " << json.Num(s.mode[2 * n])
                << ", \"uy\": " << json.Num(s.mode[2 * n + 1]) << "}";
        out << "]}";
    }
    // With no loadings the object closes on its own line as {}; otherwise the brace goes on a new
    // line after the last entry.
    out << (loads.empty() ? "},\n" : "\n  },\n");
}

std::string StabilitySvg(const Results& results, const CriticalLoad& c, const NumberStyle& style,
                         const Page& page)
{
    const Model model = Normalised(results);
    // The truss with the mode's reach around it (a tenth of its smaller dimension each side)
    // within the page's text area, ten units to the millimetre, below the heading.
    const double margin = 60, top = 176;
    const double spanX = model.x1 - model.x0, spanY = model.y1 - model.y0;
    // Twice the tenth kept free on each side. On a page of 210 by 297, a model 8 by 2 has 0.4
    // around it and room for 1980 by 2734 units: the scale is the smaller of 1980 / 8.4 and 2734 /
    // 2.4, about 235.7, and the reach about 47.
    const double around = 0.2 * SmallerDimension(model);
    const double roomX = 10 * page.width - 2 * margin, roomY = 10 * page.height - top - margin;
    // Nodes that all coincide have no span to divide by, so the scale falls back to 1.
    const double scale = std::max(spanX, spanY) > 0
                             ? std::min(roomX / (spanX + around), roomY / (spanY + around))
                             : 1;
    const double reach = 0.1 * SmallerDimension(model) * scale;
    const double width = 10 * page.width;
    const double left = (width - spanX * scale) / 2;
    const double height = top + spanY * scale + 2 * reach + margin;
    // Places node n moved by (ux, uy), given in page units. SVG's y runs downwards, so heights are
    // measured from the model's top and uy is subtracted; `reach` leaves room above the top nodes
    // for their motion.
    const auto at = [&](size_t n, double ux, double uy) {
        return Pt{left + (model.at[n].x - model.x0) * scale + ux,
                  top + reach + (model.y1 - model.at[n].y) * scale - uy};
    };
    // The mode's largest motion, the length of (ux, uy), drawn `reach` long.
    const std::vector<double>& mode = c.stability.mode;
    double largest = 0;
    for (size_t n = 0; 2 * n < mode.size(); n++)
        largest = std::fmax(largest, std::hypot(mode[2 * n], mode[2 * n + 1]));
    // The mode is scaled by length, not by component. If the largest motion is (1, 0.75), its
    // length is 1.25, and a reach of 50 gives k = 40: the node is drawn 40 to the right and 30 up,
    // 50 in all. A mode without motion gets 0 instead of a division by zero.
    const double k = largest > 0 ? reach / largest : 0;
    // Without a mode the nodes stay in place, so the circles can still be drawn below.
    const auto moved = [&](size_t n) {
        return mode.empty() ? at(n, 0, 0) : at(n, k * mode[2 * n], k * mode[2 * n + 1]);
    };
    Canvas svg;
    Words(svg, {24, 42}, FolderPath(results.folder) + ": buckling of the truss as a whole", 28,
          "#000", true);
    Words(svg, {24, 72}, c.what, 20, "#000");
    Words(svg, {24, 100}, "alpha_cr = " + Alpha(c, style), 20, MechanismColour, true);
    // No text below 5 pt (17.6 units) on the page.
    Words(svg, {24, 126}, ModeText(c, style), 18, MechanismColour);
    Words(svg, {24, 150},
          "the undeflected truss (grey) on its supports and the buckling mode (dashed), its "
          "largest motion at 10% of the truss's smaller dimension; the most-moving nodes filled",
          18, "#000");
    for (const MemberResult& m : results.members) {
        const size_t a = static_cast<size_t>(m.end[0]), b = static_cast<size_t>(m.end[1]);
        Line(svg, at(a, 0, 0), at(b, 0, 0), "#606060", 3, " class=\"member\"");
        if (!mode.empty())
            Line(svg, moved(a), moved(b), MechanismColour, 2,
                 " class=\"mode\" stroke-dasharray=\"12 8\"");
    }
    // A support as a small grey wedge against the node, under it where it holds y, beside it
    // where it holds x.
    for (const NodeResult& n : results.nodes) {
        // A node held both ways gets both wedges.
        const Pt p = at(static_cast<size_t>(n.node), 0, 0);
        if (n.fixed[1])
            Polygon(svg, {p, {p.x - 10, p.y + 16}, {p.x + 10, p.y + 16}}, "#bbb", "#606060");
        if (n.fixed[0])
            Polygon(svg, {p, {p.x - 16, p.y - 10}, {p.x - 16, p.y + 10}}, "#bbb", "#606060");
    }
    // The circles come last so that they cover the ends of the lines and the tips of the wedges.
    for (size_t n = 0; n < results.nodes.size(); n++) {
        const bool named =
            std::find(c.moving.begin(), c.moving.end(), static_cast<int>(n)) != c.moving.end();
        Circle(svg, moved(n), 6, named ? MechanismColour : "#fff", MechanismColour, 1.5);
    }
    return SvgDocument(width, height, "critical buckling mode, " + c.what, svg.text);
}

namespace {

// Said after the name of a loading whose members are each taken at the lower end of their range.
const char* const MostCompressive = ", each member at its most compressive";

// Each member's most compressive force under a loading: its force, for one fixed in place; the
// lower end of its range, for a combination with moving loads.
std::vector<double> LeastForces(const LoadCase& c)
{
    // Compression is negative, so a range from -30 to 12 gives -30. A force's position in the list
    // is later taken as its member number, so the members must be listed in the order of their
    // numbers.
    std::vector<double> force;
    if (c.movingFactors.empty())
        for (const MemberResult& m : c.results.members)
            force.push_back(m.force);
    else
        for (const CombinedRange& m : c.members)
            force.push_back(m.min);
    return force;
}

std::vector<double> LeastForces(const MovingCase& c)
{
    std::vector<double> force;
    for (const MovingRange& m : c.members)
        force.push_back(m.min.value);
    return force;
}

// Used only with sized sections, whose loadings carry ranges; its lower ends take the place of the
// forces found with the EA of members.txt.
std::vector<double> LeastForces(const design::Loading& l)
{
    std::vector<double> force;
    for (const design::ForceRange& f : l.force)
        force.push_back(f.min);
    return force;
}

} // namespace

std::vector<CriticalLoad> RunStability(const Options& options, const Results& results, Study& study,
                                       const DesignReport& design, bool& untrusted)
{
    std::vector<CriticalLoad> loads;
    const bool sized = !design.candidates.empty();
    // Both sources must be in member order, since SolveStability looks EA up by number.
    std::vector<double> EA = sized ? design.sizing.EA : std::vector<double>{};
    if (!sized)
        for (const MemberResult& m : results.members)
            EA.push_back(m.EA);
    const auto solve = [&](const std::string& name, const std::string& what,
                           std::vector<double> force, bool range) {
        // The loading is matched by name, and its forces replace those passed in. K and K_G must
        // come from the same EA, or alpha would belong to neither truss. If no loading has the
        // name, the forces passed in are kept.
        if (sized) // the forces of the sized sections' EA
            for (const design::Loading& l : design.loadings)
                if (l.name == name)
                    force = LeastForces(l);
        loads.push_back(SolveStability(name, what, results, EA, force));
        loads.back().range = range;
        loads.back().sized = sized;
    };
    const auto solveCase = [&](const LoadCase& c) {
        const bool range = !c.movingFactors.empty();
        solve(c.name, Caption(c) + (range ? MostCompressive : ""), LeastForces(c), range);
    };
    if (!options.designOver.empty()) {
        for (const std::string& name : options.designOver) {
            // A name is looked for among the cases, the combinations and then the moving loads,
            // and the loadings are solved in the order the option names them.
            for (const std::vector<LoadCase>* list : {&study.cases, &study.combinations})
                for (const LoadCase& c : *list)
                    if (c.name == name)
                        solveCase(c);
            if (const MovingCase* m = FindMovingCase(study, name))
                solve(name, "moving load " + name + MostCompressive, LeastForces(*m), true);
        }
    } else if (!study.combinations.empty() || study.hasCases) {
        // Combinations take the place of the cases: once there is one, the cases are solved only
        // if --design-over names them.
        for (const LoadCase& c : study.combinations.empty() ? study.cases : study.combinations)
            solveCase(c);
    } else {
        std::vector<double> force;
        for (const MemberResult& m : results.members)
            force.push_back(m.force);
        solve(LoadsCase, "loads.txt", force, false);
    }
    for (const CriticalLoad& c : loads) {
        // `untrusted` may already be set by the caller, so it is only ever raised here, never
        // cleared.
        untrusted = untrusted || Unstable(c);
        const std::string warning = StabilityWarning(c, options.style);
        if (!warning.empty())
            Warn(warning);
        // Only the picture's file name is listed here; the drawing itself is made by StabilitySvg.
        study.pictures.push_back(PictureFile(options, "stability-" + c.name));
    }
    return loads;
}
