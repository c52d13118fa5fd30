// Member design of a pin-jointed steel truss: does each member hold the axial force it carries,
// and does the truss stay within its deflection limits? Two codes are offered, EN 1993-1-1
// (EC3) and AISC 360 (LRFD), for axially loaded members of sections that are not slender
// (EC3 classes 1 to 3, AISC nonslender): tension, the resistance of the cross-section in
// compression and flexural buckling in and out of the truss's plane. Local buckling is the
// user's to check.
//
// Everything here works on values: the truss's geometry and, for each loading checked, a range
// of design force per member and of vertical displacement per node. A loading fixed in place
// has min == max; a moving one gives the extremes it reaches, and both ends are checked.
// Forces are positive in tension; numbers are in the input's units (E and fy in force per
// length², A in length², I in length⁴, density in force per length³).
#pragma once

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace design {

enum class Code { EC3, AISC };

// EC3's buckling curves, whose imperfection factors are 0.13, 0.21, 0.34, 0.49 and 0.76.
enum class Curve { a0, a, b, c, d };

struct Material {
    std::string name;
    double E = 0, fy = 0;
    double density = 0; // 0 when not given: no self-weight can be formed
};

struct Section {
    std::string name;
    double A = 0, I = 0, Iout = 0; // I in the truss's plane, Iout out of it
    int material = -1;             // into DesignFile::materials
    Curve curve = Curve::a;
    bool curveGiven = false; // EC3 needs a curve for every section used
};

// How one member is designed: its section and its buckling lengths. In the plane the buckling
// length is k times the member's length; out of it Lout when given (the lateral bracing of a
// chord), else kout times the length.
struct MemberDesign {
    int section = -1; // into DesignFile::sections; -1 for a member no record names
    int group = -1;   // into DesignFile::groups for a member to be sized; -1 otherwise
    double k = 1, kout = 1, Lout = 0;
    int line = 0; // of the record that named it
};

// A limit on the largest |uy| of any node under the loading `name`: `limit` as a length, or,
// when perSpan is set, the span divided by `divisor`.
struct Deflection {
    std::string name;
    bool perSpan = false;
    double limit = 0, divisor = 0;
    int line = 0;
};

struct DesignFile {
    std::string file; // as named, for messages
    Code code = Code::EC3;
    double gammaM0 = 1, gammaM1 = 1;
    std::vector<Material> materials;
    std::vector<Section> sections;
    std::vector<MemberDesign> members; // one per member of the truss, by member number
    std::vector<Deflection> deflections;
    std::vector<std::string> groups; // the groups of `size` records, in the order first named
    // The units the file's numbers are in, as its first record `units FORCE,LENGTH` declares
    // them; empty where it declares none (its numbers are then in the input's units).
    std::string force, length;
    int unitsLine = 0;
};

// Bad input in the design file: what() is "FILE: line N: fault".
class BadDesign : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The design file's records, one a line; `#` starts a comment. `members` is how many members
// the truss has: each must be given a section exactly once. Throws BadDesign at the first
// fault: an unknown record, key, code, curve, material or section; a value that is not a
// positive finite number; a member outside the truss or named twice; a member with no section;
// a section without a curve under EC3. Names given to `deflection` are checked by CheckNames.
// A member may instead be named by `size LIST GROUP [k=] [kout=] [Lout=]`, to be given a
// section of a catalogue (its section stays -1). A catalogue is read the same way, with no
// members: its sections may state their dimensions too (D= or B=, and t=). The first record
// may be `units FORCE,LENGTH`, which is kept, not applied (see ConvertUnits).
DesignFile ReadDesign(std::istream& in, const std::string& file, int members);

// Throws BadDesign naming the line of a deflection whose name is none of `loadings`.
void CheckNames(const DesignFile& design, const std::vector<std::string>& loadings);

// The truss as the checks see it.
struct TrussNode {
    double x = 0, y = 0;
    bool restrained = false; // in x or y
};
struct TrussMember {
    int end[2] = {0, 0};
    double length = 0, EA = 0;
};
struct Truss {
    std::vector<TrussNode> nodes;
    std::vector<TrussMember> members;
};

// The horizontal distance between the outermost restrained nodes; 0 with fewer than two.
double Span(const Truss& truss);

// The column formulas.
double Alpha(Curve curve);
// EC3's reduction factor chi for the relative slenderness lambda-bar, at most 1.
double Chi(double lambdaBar, Curve curve);
// AISC's critical stress for slenderness Lc/r: 0.658^(Fy/Fe)·Fy up to 4.71·√(E/Fy), else
// 0.877·Fe, with Fe = π²E/(Lc/r)².
double Fcr(double E, double Fy, double slenderness);

enum class Mode { Tension, Compression, BucklingIn, BucklingOut };
const char* ModeName(Mode mode); // "tension", "compression", "buckling in plane", ...

// The resistances of one member. Slenderness is lambda-bar under EC3 and Lc/r under AISC, in
// and out of plane; for AISC tension, L/r with the unbraced lengths.
struct Resistance {
    double tension = 0;
    double compression = 0; // of the cross-section; EC3 only (AISC's is its buckling)
    double bucklingIn = 0, bucklingOut = 0;
    double slendernessIn = 0, slendernessOut = 0;
    double tensionSlenderness = 0; // AISC's L/r
};
Resistance Resist(const DesignFile& design, const Truss& truss, int member);

// The axial force of one loading on a member: [min, max], tension positive.
struct ForceRange {
    double min = 0, max = 0;
};

// One loading checked: a case or a combination, by name, with a force range per member and a
// range of uy per node (both in the truss's numbering).
struct Loading {
    std::string name;
    std::vector<ForceRange> force;
    std::vector<ForceRange> uy;
};

// The governing check of one member over every loading, at both ends of each range.
struct MemberCheck {
    int member = 0;
    std::string section;
    double force = 0; // the governing design force, tension positive
    std::string by;   // the loading it comes from
    Mode mode = Mode::Tension;
    double resistance = 0;
    double utilisation = 0; // |force| / resistance; not a number where a force is not one
    double slenderness = 0; // of the governing mode; the larger plane's in tension
    bool ok = true;         // utilisation at most 1
    std::string note;       // AISC: Lc/r above 200 in compression, L/r above 300 in tension
};

struct DeflectionCheck {
    std::string name;
    int node = 0;
    double displacement = 0; // the uy of largest magnitude, signed
    double limit = 0;
    bool ok = true;
};

struct DesignResult {
    Code code = Code::EC3;
    std::vector<std::string> over; // the loadings checked, in order
    std::vector<MemberCheck> members;
    int largest = -1;         // index into members of the largest utilisation; -1 without members
    std::vector<int> failing; // member numbers
    std::vector<DeflectionCheck> deflections;
    // Where the section's E·A differs from members.txt's EA by more than 0.1%, one message a
    // member naming both; the forces are members.txt's.
    std::vector<std::string> warnings;
    bool fails() const; // a member fails or a deflection exceeds its limit
};

// Checks every member under every loading, and each deflection limit under its loading.
DesignResult Check(const DesignFile& design, const Truss& truss,
                   const std::vector<Loading>& loadings);

// The check of one member alone, as Check makes it: a section can be tried on a member by
// setting design.members[member].section and checking it again.
MemberCheck CheckMember(const DesignFile& design, const Truss& truss, int member,
                        const std::vector<Loading>& loadings);

// The deflection limits alone, each under its loading among `loadings`: a deflection may name
// a case or combination that the members are not checked under.
std::vector<DeflectionCheck> CheckDeflections(const DesignFile& design, const Truss& truss,
                                              const std::vector<Loading>& loadings);

// The case "self": density·A·L of each member, half at each end node, in -y. Returns the
// vertical load per node. Throws BadDesign when a member's material has no density.
std::vector<double> SelfWeight(const DesignFile& design, const Truss& truss);

const char* CodeName(Code code); // "EC3" or "AISC"
// What the report says of the codes once: "EN 1993-1-1 ..." with the sections taken as not
// slender.
std::string CodeSentence(Code code);

} // namespace design
