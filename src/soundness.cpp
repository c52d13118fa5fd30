// The warnings for results that cannot be trusted: members and degrees of freedom that the
// arithmetic cannot represent, mechanisms and ill-conditioning, and numbers that will not be
// finite in the files.
#include "soundness.h"

#include "MatrixInvert.h"
#include "analysis.h"
#include "messages.h"
#include "model.h"
#include "numbers.h"

#include <cfloat>
#include <cmath>
#include <string>

int Mechanism;
double Mode[MaxDofs];
int Untrusted;

namespace {

const char* Axis(int dof) { return dof % 2 == 0 ? "x" : "y"; }

// A warning that the results cannot be trusted.
void Distrust(const std::string& what)
{
    Untrusted = 1;
    Warn(what);
}

std::string NodeAndAxis(int dof) { return "node " + std::to_string(dof / 2) + " in " + Axis(dof); }

// A list of names for one message, "a", "a and b" or "a, b and c", built one name at a time.
std::string listed, lastlisted;
int listedcount;

void StartList()
{
    listed.clear();
    lastlisted.clear();
    listedcount = 0;
}

void List(const std::string& name)
{
    if (listedcount > 0)
        listed += (listedcount > 1 ? ", " : "") + lastlisted;
    lastlisted = name;
    listedcount++;
}

std::string ListText() { return listedcount > 1 ? listed + " and " + lastlisted : lastlisted; }

// "member 3 is" or "members 1 and 3 are", after the list.
std::string Subject(const char* one, const char* many)
{
    return std::string(listedcount > 1 ? many : one) + " " + ListText() +
           (listedcount > 1 ? " are" : " is");
}

} // namespace

// A zero length is only a coincidence of the two nodes when their coordinates are equal; the
// squares of tiny projections, or the cube of a length, can also leave the range of a double.
void CheckMembers()
{
    for (Member = 0; Member <= LastMember; Member++) {
        const std::string name = "member " + std::to_string(Member);
        const double cube = L[Member] * L[Member] * L[Member];
        if (xDiff[0][Member] == 0 && xDiff[1][Member] == 0)
            Warn(name + " has zero length (nodes " + std::to_string(End[0][Member]) + " and " +
                 std::to_string(End[1][Member]) +
                 " coincide); its stiffness and tension are not numbers");
        else if (L[Member] == 0)
            Warn(name + " is too short for double arithmetic: its projections " +
                 NumberString(xDiff[0][Member]) + " and " + NumberString(xDiff[1][Member]) +
                 " square to zero, so its length comes out 0 and its stiffness and tension are "
                 "not numbers");
        else if (!std::isfinite(L[Member]))
            Warn(name + " is too long for double arithmetic: its projections " +
                 NumberString(xDiff[0][Member]) + " and " + NumberString(xDiff[1][Member]) +
                 " square beyond the range of a double, so it adds no stiffness");
        else if (cube == 0)
            Warn(name + " is too short for double arithmetic: the cube of its length " +
                 NumberString(L[Member]) + " underflows to zero, so its stiffness is not finite");
        else if (EA[Member] != 0 && !std::isfinite(cube))
            Warn(name + " is too long for double arithmetic: the cube of its length " +
                 NumberString(L[Member]) + " overflows, so it adds no stiffness");
        else if (EA[Member] != 0 && EA[Member] / cube == 0)
            Warn("the stiffness EA/L³ of " + name + " (EA " + NumberString(EA[Member]) +
                 ", length " + NumberString(L[Member]) +
                 ") underflows to zero, so it adds no stiffness");
        else if (EA[Member] != 0 && !std::isfinite(EA[Member] / cube))
            Warn("the stiffness EA/L³ of " + name + " (EA " + NumberString(EA[Member]) +
                 ", length " + NumberString(L[Member]) +
                 ") overflows, so its stiffness is not finite");
    }
}

// Only a member with an end at the node and a projection on the axis stiffens that degree of
// freedom; when such members are there, its zero diagonal comes from the arithmetic.
void CheckFreeDofs()
{
    for (this_dof = 0; this_dof <= last_dof; this_dof++) {
        if (Fixed[this_dof] != 0 || K[this_dof][this_dof] != 0)
            continue;
        StartList();
        for (Member = 0; Member <= LastMember; Member++)
            if ((End[0][Member] == this_dof / 2 || End[1][Member] == this_dof / 2) &&
                EA[Member] != 0 && xDiff[this_dof % 2][Member] != 0)
                List(std::to_string(Member));
        const std::string node = "node " + std::to_string(this_dof / 2);
        if (listedcount == 0)
            Warn(node + " is held by no member in the " + Axis(this_dof) +
                 " direction and has no support");
        else
            Warn(node + " has no stiffness in the " + Axis(this_dof) + " direction and no " +
                 "support: " + (listedcount > 1 ? "members " : "member ") + ListText() +
                 (listedcount > 1 ? " reach" : " reaches") + " it there, but the stiffness " +
                 "comes to zero in double arithmetic");
    }
}

namespace {

// The unit of rounding of a double. The solution keeps about -log10(Condition × Rounding)
// correct digits, a bound that the error of the forces misses by up to a digit either way.
constexpr double Rounding = DBL_EPSILON / 2;
// Fewer digits than this by the bound, and the printed digits cannot be trusted, whatever the
// loads. From there to CheckedDigits the bound cannot tell, and the error of these results
// decides: above a millionth of the largest, it is warned about. Measured on 150 strips with
// rigidities over ten to fourteen orders of magnitude against a solve in 50 digits, this
// warned every one whose forces were wrong by more than 5e-6 of the largest and one whose
// forces were right to 3e-7.
constexpr double TrustedDigits = 5;
constexpr double CheckedDigits = 6;
constexpr double ResultTolerance = 1e-6;
// Fewer than this, and the structure is taken for a mechanism. Rounding leaves the smallest
// pivot of a singular K near Rounding times its column, and so a bound of no digits: singular
// trusses, rotated, jittered and with rigidities over fourteen orders of magnitude, measured
// at most -0.2.
constexpr double MechanismDigits = 1;

// Supports and members meet in K with different units (a support row is 1, a member term is a
// stiffness), and rigidities may span many orders of magnitude. Scaled to a unit diagonal,
// S = D^-1/2 K D^-1/2 with D the diagonal of K, the matrix depends on neither, and its
// condition number says how many digits the solution keeps.
double Root[MaxDofs]; // square root of |K[i][i]|
double Condition; // 1-norm condition number of S: ‖S‖₁ ‖S⁻¹‖₁, S⁻¹ = D^1/2 Flex D^1/2

// The inverse the mode is taken from: Flex, or where Flex is not finite, the inverse of K with
// a little stiffness added along its diagonal.
double Shifted[MaxDofs][MaxDofs];
const double (*Inverse)[MaxDofs] = Flex;
double Force[MaxDofs]; // D × the mode, the force that the power method inverts

// What the mechanism does, in words.
std::string Motion;

bool BlockFinite(const double M[][MaxDofs])
{
    for (this_dof = 0; this_dof <= last_dof; this_dof++)
        for (that_dof = 0; that_dof <= last_dof; that_dof++)
            if (!std::isfinite(M[this_dof][that_dof]))
                return false;
    return true;
}

void ScaleToUnitDiagonal()
{
    for (this_dof = 0; this_dof <= last_dof; this_dof++)
        Root[this_dof] = std::sqrt(std::fabs(K[this_dof][this_dof]));
}

// A zero diagonal or an inverse that is not finite is a singular K.
void EstimateCondition()
{
    Condition = HUGE_VAL;
    for (this_dof = 0; this_dof <= last_dof; this_dof++)
        if (Root[this_dof] == 0)
            return;
    if (!BlockFinite(Flex))
        return;
    // S is symmetric (to rounding), so its row sums give the 1-norm, read in storage order.
    double norm = 0, inversenorm = 0;
    for (this_dof = 0; this_dof <= last_dof; this_dof++) {
        double row = 0, inverserow = 0;
        for (that_dof = 0; that_dof <= last_dof; that_dof++) {
            row += std::fabs(K[this_dof][that_dof] / Root[this_dof] / Root[that_dof]);
            inverserow += std::fabs(Flex[this_dof][that_dof] * Root[this_dof]) * Root[that_dof];
        }
        norm = std::fmax(norm, row);
        inversenorm = std::fmax(inversenorm, inverserow);
    }
    Condition = norm * inversenorm;
}

void ClearMode()
{
    for (this_dof = 0; this_dof <= last_dof; this_dof++)
        Mode[this_dof] = 0;
}

// The largest component becomes 1; false when every component is zero (or not finite).
bool NormaliseMode()
{
    double largest = 0;
    for (this_dof = 0; this_dof <= last_dof; this_dof++)
        if (std::fabs(Mode[this_dof]) > std::fabs(largest))
            largest = Mode[this_dof];
    if (largest == 0 || !std::isfinite(largest))
        return false;
    for (this_dof = 0; this_dof <= last_dof; this_dof++)
        Mode[this_dof] = Mode[this_dof] / largest;
    return true;
}

// A rigid motion of the whole structure strains no member, so only the supports can stop it:
// a translation in x when no support is in x, in y likewise, and a turn about a centre when
// every x support lies level with it and every y support plumb with it.
bool RigidMotionFree()
{
    int supports[2] = {0, 0};
    double centre[2] = {0, 0}; // the x of the y supports, the y of the x supports
    bool turns = true;
    for (Node = 0; Node <= LastNode; Node++)
        for (Direction = 0; Direction <= 1; Direction++) {
            if (Fixed[2 * Node + Direction] != 1)
                continue;
            const double across = x[1 - Direction][Node];
            if (supports[Direction] > 0 && across != centre[1 - Direction])
                turns = false;
            centre[1 - Direction] = across;
            supports[Direction]++;
        }
    ClearMode();
    for (Direction = 0; Direction <= 1; Direction++)
        if (supports[Direction] == 0) {
            for (Node = 0; Node <= LastNode; Node++)
                Mode[2 * Node + Direction] = 1;
            Motion = supports[1 - Direction] == 0
                         ? "it has no supports, so the whole of it can slide and turn freely"
                         : std::string("no support holds it in ") + Axis(Direction) +
                               ", so the whole of it can slide in " + Axis(Direction);
            return true;
        }
    for (Node = 0; Node <= LastNode && turns; Node++) {
        Mode[2 * Node] = centre[1] - x[1][Node];
        Mode[2 * Node + 1] = x[0][Node] - centre[0];
    }
    if (!turns || !NormaliseMode()) {
        ClearMode();
        return false;
    }
    std::string pivot =
        "the point (" + NumberString(centre[0]) + ", " + NumberString(centre[1]) + ")";
    for (Node = LastNode; Node >= 0; Node--)
        if (x[0][Node] == centre[0] && x[1][Node] == centre[1])
            pivot = "node " + std::to_string(Node);
    Motion = "its supports do not stop the whole of it turning about " + pivot;
    return true;
}

// K with `shift` times its diagonal added, inverted in place.
void InvertShifted(double shift)
{
    for (this_dof = 0; this_dof <= last_dof; this_dof++) {
        for (that_dof = 0; that_dof <= last_dof; that_dof++)
            Shifted[this_dof][that_dof] = K[this_dof][that_dof];
        Shifted[this_dof][this_dof] += shift * Root[this_dof] * Root[this_dof];
    }
    Invert(last_dof, Shifted, Shifted);
}

// Mode = Inverse × (D × Mode), scaled to a largest component of 1: a step of the power method
// on the scaled inverse S⁻¹, written in displacements.
void PowerStep()
{
    for (that_dof = 0; that_dof <= last_dof; that_dof++)
        Force[that_dof] = Root[that_dof] * Root[that_dof] * Mode[that_dof];
    for (this_dof = 0; this_dof <= last_dof; this_dof++) {
        Mode[this_dof] = 0;
        for (that_dof = 0; that_dof <= last_dof; that_dof++)
            Mode[this_dof] = Mode[this_dof] + Inverse[this_dof][that_dof] * Force[that_dof];
    }
    NormaliseMode();
}

// The free motion: every free degree of freedom that nothing stiffens, or else the dominant
// direction of the scaled inverse, from the degree of freedom where it is most flexible.
void FindMode()
{
    ClearMode();
    for (this_dof = 0; this_dof <= last_dof; this_dof++)
        if (Root[this_dof] == 0)
            Mode[this_dof] = 1;
    if (NormaliseMode())
        return;
    // A zero pivot leaves Flex not finite; as little stiffness along the diagonal as gives a
    // finite inverse leaves the mechanism its most flexible direction. Where none does, the
    // mode stays zero and the warning names no node.
    Inverse = Flex;
    for (double shift = 1e-10; !BlockFinite(Inverse); shift *= 1e3) {
        if (shift > 1e-3)
            return;
        Inverse = Shifted;
        InvertShifted(shift);
    }
    int start = 0;
    double flexible = -1;
    for (this_dof = 0; this_dof <= last_dof; this_dof++)
        if (Fixed[this_dof] == 0 &&
            std::fabs(Inverse[this_dof][this_dof]) * Root[this_dof] * Root[this_dof] > flexible) {
            flexible = std::fabs(Inverse[this_dof][this_dof]) * Root[this_dof] * Root[this_dof];
            start = this_dof;
        }
    Mode[start] = 1;
    PowerStep();
    PowerStep();
    for (this_dof = 0; this_dof <= last_dof; this_dof++)
        if (Fixed[this_dof] == 1)
            Mode[this_dof] = 0;
    if (!NormaliseMode())
        ClearMode();
}

// The degree of freedom that moves most, and how many move with it.
void DescribeMode()
{
    int largest = -1, others = 0;
    for (this_dof = 0; this_dof <= last_dof; this_dof++)
        if (std::fabs(Mode[this_dof]) >= ModeRounding) {
            if (largest < 0 || std::fabs(Mode[this_dof]) > std::fabs(Mode[largest]))
                largest = this_dof;
            others++;
        }
    if (largest < 0) {
        Motion = "";
        return;
    }
    others--;
    Motion = "node " + std::to_string(largest / 2) + " can move in " + Axis(largest);
    if (others > 0)
        Motion += " (and " + std::to_string(others) + " other degree" + (others > 1 ? "s" : "") +
                  " of freedom with it)";
}

// The error of these results, estimated by one step of iterative refinement: the residual
// Load − K delta in long double, so that its own rounding stays far below it, and the
// correction Flex × residual. Returned is the larger of the correction against the largest
// displacement and the change it makes to the forces against the largest force.
double Residual[MaxDofs], Correction[MaxDofs];

double ResultError()
{
    double largest = 0, correction = 0;
    for (this_dof = 0; this_dof <= last_dof; this_dof++) {
        long double residual = Load[this_dof];
        for (that_dof = 0; that_dof <= last_dof; that_dof++)
            residual -= static_cast<long double>(K[this_dof][that_dof]) * delta[that_dof];
        Residual[this_dof] = static_cast<double>(residual);
    }
    for (this_dof = 0; this_dof <= last_dof; this_dof++) {
        Correction[this_dof] = 0;
        for (that_dof = 0; that_dof <= last_dof; that_dof++)
            Correction[this_dof] += Flex[this_dof][that_dof] * Residual[that_dof];
        largest = std::fmax(largest, std::fabs(delta[this_dof]));
        correction = std::fmax(correction, std::fabs(Correction[this_dof]));
    }
    double force = 0, forcechange = 0;
    for (Member = 0; Member <= LastMember; Member++) {
        force = std::fmax(force, std::fabs(AxialForce(Member, delta)));
        forcechange = std::fmax(forcechange, std::fabs(AxialForce(Member, Correction)));
    }
    return std::fmax(largest > 0 ? correction / largest : 0, force > 0 ? forcechange / force : 0);
}

void WarnNearlySingular(double correctdigits)
{
    Distrust(
        "the structure is nearly singular (its stiffness matrix, scaled to a unit diagonal, has "
        "the condition number " +
        NumberString(Condition) + "): the results may carry only " +
        std::to_string(static_cast<int>(correctdigits)) + " correct digits");
}

void WarnMechanism()
{
    Distrust("the structure is a mechanism" + (Motion.empty() ? "" : ": " + Motion) +
             "; its displacements and tensions are not valid");
}

} // namespace

// A property of the structure and its supports, whatever the loads: a rigid motion the
// supports leave free, a singular K, or one so ill-conditioned that the printed digits cannot
// all be right.
void CheckStability()
{
    Mechanism = 0;
    ClearMode();
    if (last_dof < 0)
        return;
    if (RigidMotionFree()) {
        Mechanism = 1;
        WarnMechanism();
        return;
    }
    if (!BlockFinite(K)) // the members that made it so are warned about
        return;
    ScaleToUnitDiagonal();
    EstimateCondition();
    const double digits = -std::log10(Condition * Rounding);
    if (digits < MechanismDigits) {
        Mechanism = 1;
        FindMode();
        DescribeMode();
        WarnMechanism();
    } else if (digits < TrustedDigits) {
        WarnNearlySingular(digits);
    } else if (digits < CheckedDigits) {
        const double error = ResultError();
        if (error > ResultTolerance)
            WarnNearlySingular(-std::log10(error));
    }
}

// The tensions are computed here as the tension stage computes them, in the same order, so
// that every one that is not finite is named before the file is written.
void CheckTensions()
{
    StartList();
    bool overflow = true;
    for (Member = 0; Member <= LastMember; Member++) {
        ComputeTension();
        if (std::isfinite(MemberTension))
            continue;
        List(std::to_string(Member));
        const int a = End[0][Member], b = End[1][Member];
        overflow = overflow && L[Member] != 0 && std::isfinite(delta[2 * a]) &&
                   std::isfinite(delta[2 * a + 1]) && std::isfinite(delta[2 * b]) &&
                   std::isfinite(delta[2 * b + 1]);
    }
    if (listedcount == 0)
        return;
    if (listedcount == 1)
        Distrust("MemberTensions.txt: the tension of member " + ListText() + " is " +
                 NumberString(MemberTension) + ", not a finite number" +
                 (overflow ? ": a step of its evaluation overflowed, though the force may be finite"
                           : ""));
    else
        Distrust("MemberTensions.txt: the tensions of members " + ListText() +
                 " are not finite numbers" +
                 (overflow
                      ? ": a step of their evaluation overflowed, though the forces may be finite"
                      : ""));
}

// The drawing adds displacements and loads to coordinates; each sum is made here as the
// drawing makes it. The member numbers need no check: a weighted mean of two finite
// coordinates, rounded, cannot leave the range of a double.
void CheckDrawing()
{
    StartList();
    for (Node = 0; Node <= LastNode; Node++)
        if (!std::isfinite(x[0][Node] + delta[2 * Node]) ||
            !std::isfinite(x[1][Node] + delta[2 * Node + 1]))
            List(std::to_string(Node));
    if (listedcount > 0)
        Distrust("structure.dxf: the deflected position" + std::string(listedcount > 1 ? "s" : "") +
                 " of " + Subject("node", "nodes") + " not finite");
    StartList();
    for (this_dof = 0; this_dof <= last_dof; this_dof++)
        if (Load[this_dof] != 0 && !std::isfinite(x[this_dof % 2][this_dof / 2] + Load[this_dof]))
            List(NodeAndAxis(this_dof));
    if (listedcount > 0)
        Warn("structure.dxf: the line" +
             std::string(listedcount > 1 ? "s of the loads" : " of the load") + " on " +
             ListText() + (listedcount > 1 ? " end" : " ends") +
             " at a position that is not finite: the load added to the coordinate overflowed");
}
