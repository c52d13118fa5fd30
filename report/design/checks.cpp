// The member checks: the resistances of each member to tension and to compression, including
// flexural buckling in each plane, set against the design forces of every loading.
#include "design.h"

#include <cmath>
#include <cstdio>

namespace design {

namespace {

constexpr double Pi = 3.14159265358979323846;

// AISC's resistance factors for tension yielding and compression.
constexpr double PhiTension = 0.90;
constexpr double PhiCompression = 0.90;

// Slenderness above which AISC recommends against a member: Lc/r in compression, L/r in
// tension.
constexpr double AiscCompressionLimit = 200;
constexpr double AiscTensionLimit = 300;

// Where E·A and members.txt's EA differ by more than this fraction, the forces were not
// computed with the section checked.
constexpr double StiffnessTolerance = 1e-3;

// Six significant digits, with an exponent where the value is large or small: 200000000 comes out
// as 2e+08. The longest text %.6g gives fits well within the buffer.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// EC3's relative slenderness of a buckling length `length` about second moment `I`.
double LambdaBar(const Section& s, const Material& m, double I, double length)
{
    // Euler's elastic critical force. It falls with the square of the length, so the slenderness
    // below grows in proportion to the length: doubling one doubles the other.
    const double Ncr = Pi * Pi * m.E * I / (length * length);
    return std::sqrt(s.A * m.fy / Ncr);
}

// A positive Lout is an absolute length and wins over the factor kout, which scales the member's
// own length.
double BucklingLengthOut(const MemberDesign& d, double length)
{
    return d.Lout > 0 ? d.Lout : d.kout * length;
}

// Utilisation of one force, tension positive: the force over the resistance that governs it, with
// that mode and resistance handed back through the references. A zero force counts as tension. A
// force that is not a number fails the first test and comes back as a utilisation that is not a
// number.
double Demand(double force, const Resistance& r, Mode& mode, double& resistance, Code code)
{
    if (force >= 0) {
        mode = Mode::Tension;
        resistance = r.tension;
        return force / r.tension;
    }
    // The lowest resistance governs compression. In plane is taken first and gives way only to a
    // strictly lower value, so equal planes are reported as in plane.
    mode = Mode::BucklingIn;
    resistance = r.bucklingIn;
    if (r.bucklingOut < resistance) {
        mode = Mode::BucklingOut;
        resistance = r.bucklingOut;
    }
    // Only the EC3 branch of Resist sets the compression resistance, hence the test of the code.
    // The tie goes to plain compression: a stocky member whose reduction factor is 1, with equal
    // partial factors, is not reported as buckling.
    if (code == Code::EC3 && r.compression <= resistance) {
        mode = Mode::Compression;
        resistance = r.compression;
    }
    return -force / resistance;
}

// The slenderness to report beside a mode: that of the plane that buckles, or AISC's L/r in
// tension. Cases that break out of the switch, such as tension under EC3, get the larger of the
// two planes.
double Slenderness(const Resistance& r, Mode mode, Code code)
{
    switch (mode) {
    case Mode::BucklingIn:
        return r.slendernessIn;
    case Mode::BucklingOut:
        return r.slendernessOut;
    case Mode::Tension:
        if (code == Code::AISC)
            return r.tensionSlenderness;
        break;
    case Mode::Compression:
        break;
    }
    return std::fmax(r.slendernessIn, r.slendernessOut);
}

// AISC's recommended slenderness limits, for the kinds of force the member meets.
std::string Note(const Resistance& r, bool compressed, bool stretched)
{
    // Both remarks can apply to a member that one loading compresses and another stretches; they
    // are then joined by a semicolon. They are advice only and leave the check's verdict alone.
    std::string note;
    const double compression = std::fmax(r.slendernessIn, r.slendernessOut);
    if (compressed && compression > AiscCompressionLimit)
        note = "Lc/r " + Number(compression) + " exceeds 200";
    if (stretched && r.tensionSlenderness > AiscTensionLimit)
        note += (note.empty() ? "" : "; ") + std::string("L/r ") + Number(r.tensionSlenderness) +
                " exceeds 300";
    return note;
}

} // namespace

MemberCheck CheckMember(const DesignFile& design, const Truss& truss, int member,
                        const std::vector<Loading>& loadings)
{
    MemberCheck c;
    c.member = member;
    const Resistance r = Resist(design, truss, c.member);
    const size_t m = static_cast<size_t>(c.member);
    c.section = design.sections[static_cast<size_t>(design.members[m].section)].name;
    // Starting values, kept when no force raises the utilisation, so that an unloaded member still
    // shows its tension resistance.
    c.resistance = r.tension;
    c.slenderness = Slenderness(r, Mode::Tension, design.code);
    bool compressed = false, stretched = false, known = true;
    for (const Loading& loading : loadings) {
        if (c.by.empty())
            c.by = loading.name;
        // Both ends of the range are needed, as the smaller force may govern. With resistances of
        // 100 in tension and 50 in buckling, a range from 50 to -40 gives 0.5 and 0.8, and the
        // compression is reported.
        for (const double force : {loading.force[m].max, loading.force[m].min}) {
            // The first force that is not finite takes over the report for good: once known is
            // false, no later force can replace it.
            if (!std::isfinite(force) && known) {
                known = false;
                c.force = force;
                c.by = loading.name;
            }
            compressed = compressed || force < 0;
            stretched = stretched || force > 0;
            Mode mode = Mode::Tension;
            double resistance = 0;
            const double u = Demand(force, r, mode, resistance, design.code);
            // Strictly greater, so among equal utilisations the earliest loading stays, and its
            // maximum before its minimum.
            if (known && u > c.utilisation) {
                c.force = force;
                c.by = loading.name;
                c.mode = mode;
                c.resistance = resistance;
                c.utilisation = u;
                c.slenderness = Slenderness(r, mode, design.code);
            }
        }
    }
    if (!known)
        c.utilisation = std::nan("");
    // A comparison with a value that is not a number is false, so a member whose forces are
    // unknown does not pass.
    c.ok = c.utilisation <= 1;
    if (design.code == Code::AISC)
        c.note = Note(r, compressed, stretched);
    return c;
}

namespace {

void CheckDeflection(DeflectionCheck& c, const Deflection& d, const Truss& truss,
                     const std::vector<Loading>& loadings)
{
    c.name = d.name;
    // A limit given per span is the span over the divisor: 30 over 300 allows 0.1.
    c.limit = d.perSpan ? Span(truss) / d.divisor : d.limit;
    for (const Loading& loading : loadings) {
        if (loading.name != d.name)
            continue;
        // Looks for the displacement largest in size and keeps its sign. The negated comparison
        // also lets in a value that is not a number, and the test before it then holds on to that
        // value. Equal sizes keep the earlier node.
        for (size_t n = 0; n < loading.uy.size(); n++)
            for (const double uy : {loading.uy[n].min, loading.uy[n].max})
                if (!std::isnan(c.displacement) && !(std::fabs(uy) <= std::fabs(c.displacement))) {
                    c.displacement = uy;
                    c.node = static_cast<int>(n);
                }
    }
    c.ok = std::fabs(c.displacement) <= c.limit; // false for a displacement that is not a number
}

} // namespace

// EC3's imperfection factor of each buckling curve; a larger one means a lower buckling
// resistance.
double Alpha(Curve curve)
{
    switch (curve) {
    case Curve::a0:
        return 0.13;
    case Curve::a:
        return 0.21;
    case Curve::b:
        return 0.34;
    case Curve::c:
        return 0.49;
    case Curve::d:
        return 0.76;
    }
    return 0.76;
}

// EC3's reduction factor for flexural buckling. A relative slenderness of 1 on curve b gives phi =
// 0.5 × (1 + 0.34 × 0.8 + 1) = 1.136 and chi = 1 / (1.136 + 0.539) = 0.597. Below 0.2 the formula
// exceeds 1, hence the cap.
double Chi(double lambdaBar, Curve curve)
{
    const double phi = 0.5 * (1 + Alpha(curve) * (lambdaBar - 0.2) + lambdaBar * lambdaBar);
    const double chi = 1 / (phi + std::sqrt(phi * phi - lambdaBar * lambdaBar));
    return std::fmin(chi, 1.0);
}

// AISC's critical stress, inelastic up to the limit and elastic beyond it. E and Fy must share a
// unit. With E = 200000 and Fy = 250 the limit is 133.2: a slenderness of 100 gives Fe = 197.4 and
// a stress of about 147, one of 200 gives 0.877 × 49.3, about 43.
double Fcr(double E, double Fy, double slenderness)
{
    const double Fe = Pi * Pi * E / (slenderness * slenderness);
    if (slenderness <= 4.71 * std::sqrt(E / Fy))
        return std::pow(0.658, Fy / Fe) * Fy;
    return 0.877 * Fe;
}

// The resistances depend on the member, its section and the code, not on the forces, so
// CheckMember works them out once for all loadings.
Resistance Resist(const DesignFile& design, const Truss& truss, int member)
{
    const size_t i = static_cast<size_t>(member);
    const MemberDesign& d = design.members[i];
    const Section& s = design.sections[static_cast<size_t>(d.section)];
    const Material& m = design.materials[static_cast<size_t>(s.material)];
    const double length = truss.members[i].length;
    const double in = d.k * length;
    const double out = BucklingLengthOut(d, length);
    Resistance r;
    // Under EC3 both slendernesses are relative ones, without dimension; under AISC they are Lc/r.
    // They are not comparable across the codes.
    if (design.code == Code::EC3) {
        r.tension = s.A * m.fy / design.gammaM0;
        r.compression = s.A * m.fy / design.gammaM0;
        r.slendernessIn = LambdaBar(s, m, s.I, in);
        r.slendernessOut = LambdaBar(s, m, s.Iout, out);
        r.bucklingIn = Chi(r.slendernessIn, s.curve) * s.A * m.fy / design.gammaM1;
        r.bucklingOut = Chi(r.slendernessOut, s.curve) * s.A * m.fy / design.gammaM1;
        return r;
    }
    const double rIn = std::sqrt(s.I / s.A);
    const double rOut = std::sqrt(s.Iout / s.A);
    r.tension = PhiTension * m.fy * s.A;
    r.slendernessIn = in / rIn;
    r.slendernessOut = out / rOut;
    r.bucklingIn = PhiCompression * Fcr(m.E, m.fy, r.slendernessIn) * s.A;
    r.bucklingOut = PhiCompression * Fcr(m.E, m.fy, r.slendernessOut) * s.A;
    // Tension slenderness uses real lengths, without the factors k and kout; an explicit Lout
    // still counts as the unbraced length.
    const double unbracedOut = d.Lout > 0 ? d.Lout : length;
    r.tensionSlenderness = std::fmax(length / rIn, unbracedOut / rOut);
    return r;
}

// Horizontal distance between the outermost restrained nodes: supports at x = 0, 12 and 30 give
// 30. With one restrained node or none it is zero.
double Span(const Truss& truss)
{
    bool any = false;
    double left = 0, right = 0;
    for (const TrussNode& n : truss.nodes)
        if (n.restrained) {
            left = any ? std::fmin(left, n.x) : n.x;
            right = any ? std::fmax(right, n.x) : n.x;
            any = true;
        }
    return right - left;
}

const char* ModeName(Mode mode)
{
    switch (mode) {
    case Mode::Tension:
        return "tension";
    case Mode::Compression:
        return "compression";
    case Mode::BucklingIn:
        return "buckling in plane";
    case Mode::BucklingOut:
        return "buckling out of plane";
    }
    return "";
}

const char* CodeName(Code code) { return code == Code::EC3 ? "EC3" : "AISC"; }

std::string CodeSentence(Code code)
{
    if (code == Code::EC3)
        return "EN 1993-1-1 (EC3): tension, compression and flexural buckling in and out of the "
               "plane; sections taken as class 1 to 3, local buckling not checked.";
    return "AISC 360 (LRFD): tension yielding and flexural buckling in and out of the plane; "
           "sections taken as nonslender, local buckling not checked.";
}

bool DesignResult::fails() const
{
    bool fails = !failing.empty();
    for (const DeflectionCheck& d : deflections)
        fails = fails || !d.ok;
    return fails;
}

DesignResult Check(const DesignFile& design, const Truss& truss,
                   const std::vector<Loading>& loadings)
{
    DesignResult result;
    result.code = design.code;
    for (const Loading& loading : loadings)
        result.over.push_back(loading.name);
    // Sized first, so that a member's number is also its index in the results; the lookup of the
    // largest utilisation relies on that.
    result.members.resize(truss.members.size());
    for (size_t m = 0; m < truss.members.size(); m++) {
        MemberCheck& c = result.members[m];
        c = CheckMember(design, truss, static_cast<int>(m), loadings);
        if (!c.ok)
            result.failing.push_back(c.member);
        // A negative largest means no member has been taken yet. Ties keep the lower member
        // number.
        if (result.largest < 0 ||
            c.utilisation > result.members[static_cast<size_t>(result.largest)].utilisation)
            result.largest = c.member;
        const Section& s = design.sections[static_cast<size_t>(design.members[m].section)];
        const double EA = design.materials[static_cast<size_t>(s.material)].E * s.A;
        const double given = truss.members[m].EA;
        // The tolerance is relative to the given EA: against 420000 a difference of 300 passes and
        // one of 500 warns. The warning does not change the verdict.
        if (std::fabs(EA - given) > StiffnessTolerance * std::fabs(given))
            result.warnings.push_back("member " + std::to_string(m) + ": E·A of section " + s.name +
                                      " is " + Number(EA) + ", but members.txt gives EA " +
                                      Number(given) + "; the forces are members.txt's");
    }
    result.deflections = CheckDeflections(design, truss, loadings);
    return result;
}

std::vector<DeflectionCheck> CheckDeflections(const DesignFile& design, const Truss& truss,
                                              const std::vector<Loading>& loadings)
{
    std::vector<DeflectionCheck> checks(design.deflections.size());
    for (size_t i = 0; i < design.deflections.size(); i++)
        CheckDeflection(checks[i], design.deflections[i], truss, loadings);
    return checks;
}

// Vertical load on each node from the members' own weight, negative because it acts downwards.
// Density is taken as weight per volume, since no gravity factor is applied here: 78.5 × 0.01 × 4
// = 3.14 puts -1.57 on each end.
std::vector<double> SelfWeight(const DesignFile& design, const Truss& truss)
{
    std::vector<double> load(truss.nodes.size(), 0.0);
    for (size_t m = 0; m < truss.members.size(); m++) {
        const Section& s = design.sections[static_cast<size_t>(design.members[m].section)];
        const Material& material = design.materials[static_cast<size_t>(s.material)];
        // Written as a negation so that a density that is not a number is refused along with zero
        // and negative ones. Only materials that members use are tested.
        if (!(material.density > 0))
            throw BadDesign(design.file + ": material " + material.name +
                            " has no density, which --self-weight needs (member " +
                            std::to_string(m) + ")");
        const double half = 0.5 * (material.density * s.A * truss.members[m].length);
        for (const int end : truss.members[m].end)
            load[static_cast<size_t>(end)] = load[static_cast<size_t>(end)] - half;
    }
    return load;
}

} // namespace design
