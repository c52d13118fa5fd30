// The warnings for results that cannot be trusted: members and degrees of freedom that the
// arithmetic cannot represent, mechanisms and ill-conditioning, displacements too large for a
// linear analysis, and numbers that will not be finite in the files.
#include "soundness.h"

#include "MatrixInvert.h"
#include "analysis.h"
#include "messages.h"
#include "model.h"
#include "numbers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

int Mechanism;
double Mode[MaxDofs];
int Untrusted;

void Distrust(const std::string& what)
{
    Untrusted = 1;
    Warn(what);
}

namespace {

const char* Axis(int dof) { return dof % 2 == 0 ? "x" : "y"; }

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
    for (int m = 0; m <= LastMember; m++) {
        const std::string name = "member " + std::to_string(m);
        const double cube = L[m] * L[m] * L[m];
        if (xDiff[0][m] == 0 && xDiff[1][m] == 0)
            Warn(name + " has zero length (nodes " + std::to_string(End[0][m]) + " and " +
                 std::to_string(End[1][m]) +
                 " coincide); its stiffness and tension are not numbers");
        else if (L[m] == 0)
            Warn(name + " is too short for double arithmetic: its projections " +
                 NumberString(xDiff[0][m]) + " and " + NumberString(xDiff[1][m]) +
                 " square to zero, so its length comes out 0 and its stiffness and tension are "
                 "not numbers");
        else if (!std::isfinite(L[m]))
            Warn(name + " is too long for double arithmetic: its projections " +
                 NumberString(xDiff[0][m]) + " and " + NumberString(xDiff[1][m]) +
                 " square beyond the range of a double, so it adds no stiffness");
        else if (cube == 0)
            Warn(name + " is too short for double arithmetic: the cube of its length " +
                 NumberString(L[m]) + " underflows to zero, so its stiffness is not finite");
        else if (EA[m] != 0 && !std::isfinite(cube))
            Warn(name + " is too long for double arithmetic: the cube of its length " +
                 NumberString(L[m]) + " overflows, so it adds no stiffness");
        else if (EA[m] != 0 && EA[m] / cube == 0)
            Warn("the stiffness EA/L³ of " + name + " (EA " + NumberString(EA[m]) + ", length " +
                 NumberString(L[m]) + ") underflows to zero, so it adds no stiffness");
        else if (EA[m] != 0 && !std::isfinite(EA[m] / cube))
            Warn("the stiffness EA/L³ of " + name + " (EA " + NumberString(EA[m]) + ", length " +
                 NumberString(L[m]) + ") overflows, so its stiffness is not finite");
    }
}

// Only a member with an end at the node and a projection on the axis stiffens that degree of
// freedom; when such members are there, its zero diagonal comes from the arithmetic.
void CheckFreeDofs()
{
    for (int d = 0; d <= last_dof; d++) {
        if (Fixed[d] != 0 || K[d][d] != 0)
            continue;
        StartList();
        for (int m = 0; m <= LastMember; m++)
            if ((End[0][m] == d / 2 || End[1][m] == d / 2) && EA[m] != 0 && xDiff[d % 2][m] != 0)
                List(std::to_string(m));
        const std::string node = "node " + std::to_string(d / 2);
        if (listedcount == 0)
            Warn(node + " is held by no member in the " + Axis(d) +
                 " direction and has no support");
        else
            Warn(node + " has no stiffness in the " + Axis(d) + " direction and no " +
                 "support: " + (listedcount > 1 ? "members " : "member ") + ListText() +
                 (listedcount > 1 ? " reach" : " reaches") + " it there, but the stiffness " +
                 "comes to zero in double arithmetic");
    }
}

namespace {

// How much a structure can be trusted, whatever its loads, is measured by the condition number
// of K scaled node by node: S = D^-1/2 K D^-1/2, where D gives both degrees of freedom of a node
// the mean of its free diagonal entries (1 where restrained, as the support's row is). The
// solution keeps about -log10(Condition × Rounding) correct digits.
//
// One factor for x and y at a node removes the units and the spread of the rigidities, as a
// scaling of each direction by its own diagonal does, but it leaves a node that its members hold
// in one direction only as weak in the other as it is: a node on a straight line, held across
// it only by a rise of e, keeps a stiffness of e² of the node's. Scaled direction by direction,
// that stiffness looked as large as any other when the line lay along an axis, and was lost in
// the rounding of K when it did not. The norm takes each node's 2 × 2 block of S as one entry,
// measured by its Frobenius norm (the largest sum of a block row), and turning the structure
// turns each block alike on both sides, which leaves that norm as it is: the figure, and so the
// verdict, is the same at any angle, at any position and in any units. A node held along one
// line by stiff members and across it by soft ones counts as weak in the same way: laid along
// an axis its digits happen to survive, turned they are lost (chords of 1e10 on a web of 1,
// turned 45°, have forces wrong by 3e-5), and the verdict is the structure's, not the angle's.
//
// The same figure bounds what the rounding of the input does. Moving each end of a member by a
// rounding unit of its length (2^-53 L) turns it by up to 2^-52 and changes its terms in K by as
// much of EA/L, and EA's own rounding by half that; EA/L is at most twice the scale of a node
// free in both directions, so the results change by at most a few Rounding × Condition. A node held
// across a line by a rise of a rounding unit has a stiffness that this can change wholly, and its
// Condition is 1/Rounding or more: a mechanism, as its exact twin is.
//
// The bound cannot see every error of the arithmetic: elimination with partial pivoting is not
// invariant under the scaling, and its error follows the size of K as a whole. So every
// solution is also checked by one step of iterative refinement: the residual Load - K delta in
// long double, so that its own rounding stays far below it, and the correction Flex × residual.
// A correction above a millionth of the largest displacement, or a change of the forces above a
// millionth of the largest force, is the same warning.
constexpr double Rounding = DBL_EPSILON / 2;
// Fewer digits than this by the bound, and the printed digits cannot be trusted, whatever the
// loads; above it, the error of these results decides.
constexpr double TrustedDigits = 5;
constexpr double ResultTolerance = 1e-6;
// Fewer than this, and the structure is taken for a mechanism: a singular K keeps no digit,
// rounding leaving its smallest pivot near Rounding times its column.
constexpr double MechanismDigits = 1;

double Scale[MaxDofs]; // D: the scale of the node of each degree of freedom, 1 where restrained
double Root[MaxDofs];  // its square root
double Condition; // ‖S‖ ‖S⁻¹‖ in the norm of the node blocks, S⁻¹ = D^1/2 Flex D^1/2

// x * 0 is a zero for a finite x and a NaN, whose exponent bits are all ones, for an infinity or a
// NaN. The bits of a row's products are gathered with OR, without a branch per element, so that
// the scan runs in vectors, and tested once.
bool BlockFinite(const double M[][MaxDofs])
{
    constexpr std::uint64_t Exponent = 0x7ff0000000000000;
    for (int r = 0; r <= last_dof; r++) {
        std::uint64_t gathered = 0;
        for (int c = 0; c <= last_dof; c++) {
            const double zero = M[r][c] * 0;
            std::uint64_t bits;
            std::memcpy(&bits, &zero, sizeof bits);
            gathered |= bits;
        }
        if ((gathered & Exponent) != 0)
            return false;
    }
    return true;
}

void ChooseNodeScales()
{
    for (int n = 0; n <= LastNode; n++) {
        double sum = 0;
        int unheld = 0;
        for (int d = 2 * n; d <= 2 * n + 1; d++)
            if (Fixed[d] == 0) {
                sum += std::fabs(K[d][d]);
                unheld++;
            }
        for (int d = 2 * n; d <= 2 * n + 1; d++) {
            Scale[d] = Fixed[d] == 0 ? sum / unheld : 1;
            Root[d] = std::sqrt(Scale[d]);
        }
    }
}

// A sum along a row is a chain of dependent additions, one element per addition's latency;
// Lanes rows are summed side by side, each in its own order (so each sum is the same number),
// and the chains overlap.
constexpr int Lanes = 4;

// The blocks of node row a of D^-1/2 M D^-1/2 (or D^1/2 M D^1/2), each the square root of the
// sum of its squares in the order (2a, 2b), (2a, 2b + 1), (2a + 1, 2b), (2a + 1, 2b + 1). The
// squares of both matrix rows are made first, a pass of elementwise products that runs in
// vectors, and so are the square roots.
void NodeBlocks(const double M[][MaxDofs], const double factor[], int a, double block[])
{
    double upper[MaxDofs], lower[MaxDofs];
    for (int c = 0; c <= last_dof; c++) {
        const double s = M[2 * a][c] * factor[2 * a] * factor[c];
        const double t = M[2 * a + 1][c] * factor[2 * a + 1] * factor[c];
        upper[c] = s * s;
        lower[c] = t * t;
    }
    for (int c = 0; c < last_dof; c += 2)
        block[c / 2] = std::sqrt(upper[c] + upper[c + 1] + lower[c] + lower[c + 1]);
}

// The largest sum of the blocks of `lanes` node rows from `first`, the rows added side by side.
template <int lanes>
double NodeRowsNorm(const double M[][MaxDofs], const double factor[], int first)
{
    double block[lanes][MaxDofs / 2];
    double row[lanes] = {};
    for (int k = 0; k < lanes; k++)
        NodeBlocks(M, factor, first + k, block[k]);
    for (int b = 0; 2 * b < last_dof; b++)
        for (int k = 0; k < lanes; k++)
            row[k] += block[k][b];
    double norm = 0;
    for (int k = 0; k < lanes; k++)
        norm = std::fmax(norm, row[k]);
    return norm;
}

// The norm of D^-1/2 M D^-1/2 (or of D^1/2 M D^1/2 for an inverse) in node blocks.
double NodeBlockNorm(const double M[][MaxDofs], bool inverse)
{
    double factor[MaxDofs] = {};
    for (int d = 0; d <= last_dof; d++)
        factor[d] = inverse ? Root[d] : 1 / Root[d];
    double norm = 0;
    int first = 0;
    for (; first + Lanes <= LastNode + 1; first += Lanes)
        norm = std::fmax(norm, NodeRowsNorm<Lanes>(M, factor, first));
    for (; first <= LastNode; first++)
        norm = std::fmax(norm, NodeRowsNorm<1>(M, factor, first));
    return norm;
}

// A node without scale or an inverse that is not finite is a singular K.
void EstimateCondition()
{
    Condition = HUGE_VAL;
    for (int d = 0; d <= last_dof; d++)
        if (Root[d] == 0)
            return;
    if (!BlockFinite(Flex))
        return;
    Condition = NodeBlockNorm(K, false) * NodeBlockNorm(Flex, true);
}

void ClearMode(double mode[])
{
    for (int d = 0; d <= last_dof; d++)
        mode[d] = 0;
}

// The largest component becomes 1; false when every component is zero (or not finite).
bool NormaliseMode(double mode[])
{
    double largest = 0;
    for (int d = 0; d <= last_dof; d++)
        if (std::fabs(mode[d]) > std::fabs(largest))
            largest = mode[d];
    if (largest == 0 || !std::isfinite(largest))
        return false;
    for (int d = 0; d <= last_dof; d++)
        mode[d] = mode[d] / largest;
    return true;
}

// A rigid motion of the whole structure strains no member, so only the supports can stop it:
// a translation in x when no support is in x, in y likewise, and a turn about a centre when
// every x support lies level with it and every y support plumb with it. Fills the mode and says
// the motion, or returns false.
bool RigidMotionFree(double mode[], std::string& motion)
{
    int supports[2] = {0, 0};
    double centre[2] = {0, 0}; // the x of the y supports, the y of the x supports
    bool turns = true;
    for (int n = 0; n <= LastNode; n++)
        for (int d = 0; d <= 1; d++) {
            if (Fixed[2 * n + d] != 1)
                continue;
            const double across = x[1 - d][n];
            if (supports[d] > 0 && across != centre[1 - d])
                turns = false;
            centre[1 - d] = across;
            supports[d]++;
        }
    ClearMode(mode);
    for (int d = 0; d <= 1; d++)
        if (supports[d] == 0) {
            for (int n = 0; n <= LastNode; n++)
                mode[2 * n + d] = 1;
            motion = supports[1 - d] == 0
                         ? "it has no supports, so the whole of it can slide and turn freely"
                         : std::string("no support holds it in ") + Axis(d) +
                               ", so the whole of it can slide in " + Axis(d);
            return true;
        }
    for (int n = 0; n <= LastNode && turns; n++) {
        mode[2 * n] = centre[1] - x[1][n];
        mode[2 * n + 1] = x[0][n] - centre[0];
    }
    if (!turns || !NormaliseMode(mode)) {
        ClearMode(mode);
        return false;
    }
    std::string pivot =
        "the point (" + NumberString(centre[0]) + ", " + NumberString(centre[1]) + ")";
    for (int n = LastNode; n >= 0; n--)
        if (x[0][n] == centre[0] && x[1][n] == centre[1])
            pivot = "node " + std::to_string(n);
    motion = "its supports do not stop the whole of it turning about " + pivot;
    return true;
}

// K with `shift` times D added along its diagonal, inverted in place.
double Shifted[MaxDofs][MaxDofs];

void InvertShifted(double shift)
{
    for (int r = 0; r <= last_dof; r++) {
        for (int c = 0; c <= last_dof; c++)
            Shifted[r][c] = K[r][c];
        Shifted[r][r] += shift * Scale[r];
    }
    Invert(last_dof, Shifted, Shifted);
}

// One step of inverse iteration on K φ = μ D φ: φ becomes inverse × (D φ), restrained
// components 0 and the largest 1. Returns the largest change of a component, or a huge one
// when the step leaves nothing.
double InverseStep(const double inverse[][MaxDofs], double mode[])
{
    double force[MaxDofs], next[MaxDofs];
    for (int d = 0; d <= last_dof; d++)
        force[d] = Scale[d] * mode[d];
    for (int r = 0; r <= last_dof; r++) {
        next[r] = 0;
        if (Fixed[r] == 0)
            for (int c = 0; c <= last_dof; c++)
                next[r] = next[r] + inverse[r][c] * force[c];
    }
    if (!NormaliseMode(next))
        return HUGE_VAL;
    double change = 0;
    for (int d = 0; d <= last_dof; d++) {
        change = std::fmax(change, std::fabs(next[d] - mode[d]));
        mode[d] = next[d];
    }
    return change;
}

// Steps of inverse iteration until the mode changes by less than this, at most ModeSteps.
constexpr double ModeSettled = 1e-10;
constexpr int ModeSteps = 200;

// The free motion: every free degree of freedom that nothing stiffens, or else the mode of
// smallest stiffness against D, found by inverse iteration from the degree of freedom where the
// inverse is most flexible. Each step shrinks the other modes by the ratio of the smallest
// stiffness to theirs; where K is singular that ratio is 0 (or the shift's, with a shifted
// inverse), so a settled mode is the mechanism's motion to well below ModeRounding.
void FindMode(double mode[])
{
    ClearMode(mode);
    for (int d = 0; d <= last_dof; d++)
        if (Root[d] == 0)
            mode[d] = 1;
    if (NormaliseMode(mode))
        return;
    // A zero pivot leaves Flex not finite; as little stiffness along the diagonal as gives a
    // finite inverse leaves the mechanism its most flexible direction. Where none does, the
    // mode stays zero and the warning names no node.
    const double(*inverse)[MaxDofs] = Flex;
    for (double shift = 1e-12; !BlockFinite(inverse); shift *= 100) {
        if (shift > 1e-2)
            return;
        inverse = Shifted;
        InvertShifted(shift);
    }
    int start = 0;
    double flexible = -1;
    for (int d = 0; d <= last_dof; d++)
        if (Fixed[d] == 0 && std::fabs(inverse[d][d]) * Scale[d] > flexible) {
            flexible = std::fabs(inverse[d][d]) * Scale[d];
            start = d;
        }
    mode[start] = 1;
    for (int step = 0; step < ModeSteps; step++) {
        const double change = InverseStep(inverse, mode);
        if (change == HUGE_VAL) {
            ClearMode(mode);
            return;
        }
        if (change < ModeSettled)
            return;
    }
}

// The degree of freedom that moves most, and how many move with it.
std::string DescribeMode(const double mode[])
{
    int largest = -1, others = 0;
    for (int d = 0; d <= last_dof; d++)
        if (std::fabs(mode[d]) >= ModeRounding) {
            if (largest < 0 || std::fabs(mode[d]) > std::fabs(mode[largest]))
                largest = d;
            others++;
        }
    if (largest < 0)
        return "";
    others--;
    std::string motion = "node " + std::to_string(largest / 2) + " can move in " + Axis(largest);
    if (others > 0)
        motion += " (and " + std::to_string(others) + " other degree" + (others > 1 ? "s" : "") +
                  " of freedom with it)";
    return motion;
}

// Load - K delta in long double for `lanes` rows from `first`, side by side: each row's sum runs
// in its own order, and the chains of dependent x87 subtractions overlap.
template <int lanes> void ResidualRows(int first, double residual[])
{
    long double sum[lanes];
    for (int k = 0; k < lanes; k++)
        sum[k] = Load[first + k];
    for (int c = 0; c <= last_dof; c++)
        for (int k = 0; k < lanes; k++)
            sum[k] -= static_cast<long double>(K[first + k][c]) * delta[c];
    for (int k = 0; k < lanes; k++)
        residual[first + k] = static_cast<double>(sum[k]);
}

void Residual(double residual[])
{
    int first = 0;
    for (; first + Lanes <= last_dof + 1; first += Lanes)
        ResidualRows<Lanes>(first, residual);
    for (; first <= last_dof; first++)
        ResidualRows<1>(first, residual);
}

// Flex × residual for `lanes` rows from `first`, side by side as in the residual.
template <int lanes> void CorrectionRows(int first, const double residual[], double correction[])
{
    double sum[lanes] = {};
    for (int c = 0; c <= last_dof; c++)
        for (int k = 0; k < lanes; k++)
            sum[k] += Flex[first + k][c] * residual[c];
    for (int k = 0; k < lanes; k++)
        correction[first + k] = sum[k];
}

void Correction(const double residual[], double correction[])
{
    int first = 0;
    for (; first + Lanes <= last_dof + 1; first += Lanes)
        CorrectionRows<Lanes>(first, residual, correction);
    for (; first <= last_dof; first++)
        CorrectionRows<1>(first, residual, correction);
}

// The error of these results by one step of refinement: the larger of the correction against
// the largest displacement and the change it makes to the forces against the largest force.
double ResultError()
{
    double residual[MaxDofs], correction[MaxDofs];
    Residual(residual);
    Correction(residual, correction);
    double largest = 0, change = 0;
    for (int r = 0; r <= last_dof; r++) {
        largest = std::fmax(largest, std::fabs(delta[r]));
        change = std::fmax(change, std::fabs(correction[r]));
    }
    double force = 0, forcechange = 0;
    for (int m = 0; m <= LastMember; m++) {
        force = std::fmax(force, std::fabs(AxialForce(m, delta)));
        forcechange = std::fmax(forcechange, std::fabs(AxialForce(m, correction)));
    }
    // Numbers near the subnormal range carry fewer digits whatever the structure.
    const double normal = DBL_MIN / Rounding;
    return std::fmax(largest > normal ? change / largest : 0,
                     force > normal ? forcechange / force : 0);
}

void WarnNearlySingular(double correctdigits)
{
    Distrust("the structure is nearly singular (its stiffness matrix, scaled alike in x and y at "
             "each node, has the condition number " +
             NumberString(Condition) + "): the results may carry only " +
             std::to_string(static_cast<int>(correctdigits)) + " correct digits");
}

void WarnMechanism(const std::string& motion)
{
    Distrust("the structure is a mechanism" + (motion.empty() ? "" : ": " + motion) +
             "; its displacements and tensions are not valid");
}

} // namespace

double ConditionEstimate() { return Condition; }

// A property of the structure and its supports, whatever the loads: a rigid motion the
// supports leave free, a singular K, or one so ill-conditioned that the printed digits cannot
// all be right; then the error of these results.
void CheckStability()
{
    Mechanism = 0;
    Condition = HUGE_VAL;
    ClearMode(Mode);
    if (last_dof < 0)
        return;
    std::string motion;
    if (RigidMotionFree(Mode, motion)) {
        Mechanism = 1;
        WarnMechanism(motion);
        return;
    }
    if (!BlockFinite(K)) // the members that made it so are warned about
        return;
    ChooseNodeScales();
    EstimateCondition();
    const double digits = -std::log10(Condition * Rounding);
    if (digits < MechanismDigits) {
        Mechanism = 1;
        FindMode(Mode);
        WarnMechanism(DescribeMode(Mode));
        return;
    }
    if (digits < TrustedDigits) {
        WarnNearlySingular(digits);
        return;
    }
    const double error = ResultError();
    if (error > ResultTolerance && std::isfinite(error))
        WarnNearlySingular(-std::log10(error));
}

namespace {

// The analysis is linear: equilibrium is written on the undeformed shape, and a member's stretch
// is the motion of one end relative to the other projected on the member as drawn. A member whose
// ends move apart across it by t of its length has turned through about t radians, and that
// projection misses t²/2 of its length: at a quarter, 3 per cent, more than the elastic strain
// of any structural material, so the stretches and forces no longer follow from the shape. A
// displacement of a tenth of the structure's size (the largest distance between two of its
// nodes) moves the loads as far out of the drawn shape. The limits are loose on purpose: a
// slender girder may turn a tenth of a radian at its supports and still carry its forces as
// computed (examples/pratt-100-nodes); a result beyond them is not a small displacement.
constexpr double SmallDisplacement = 0.1;
constexpr double SmallTurn = 0.25;

// The largest distance between two nodes.
double StructureSize()
{
    double largest = 0;
    for (int a = 0; a <= LastNode; a++)
        for (int b = a + 1; b <= LastNode; b++) {
            const double dx = x[0][b] - x[0][a], dy = x[1][b] - x[1][a];
            largest = std::fmax(largest, dx * dx + dy * dy);
        }
    return std::sqrt(largest);
}

// The motion of member m's end 1 relative to end 0, across the member, against its length.
double Turn(int m)
{
    const int a = End[0][m], b = End[1][m];
    return ((delta[2 * b + 1] - delta[2 * a + 1]) * xDiff[0][m] -
            (delta[2 * b] - delta[2 * a]) * xDiff[1][m]) /
           (L[m] * L[m]);
}

} // namespace

// Not checked where the structure is a mechanism: its displacements are not valid anyway.
// Displacements that are not finite are warned about with the files.
void CheckSmallDisplacements()
{
    if (Mechanism == 1)
        return;
    int moved = -1;
    for (int d = 0; d <= last_dof; d++)
        if (std::isfinite(delta[d]) && (moved < 0 || std::fabs(delta[d]) > std::fabs(delta[moved])))
            moved = d;
    int turned = -1;
    double turn = 0;
    for (int m = 0; m <= LastMember; m++) {
        const double t = std::fabs(Turn(m));
        if (std::isfinite(t) && t > turn) {
            turn = t;
            turned = m;
        }
    }
    const double size = StructureSize();
    const double share = moved >= 0 && size > 0 ? std::fabs(delta[moved]) / size : 0;
    std::string what;
    if (share > SmallDisplacement && std::isfinite(share))
        what = "node " + std::to_string(moved / 2) + " moves " + NumberString(delta[moved]) +
               " in " + Axis(moved) + ", " + NumberString(share) +
               " times the size of the structure (" + NumberString(size) + "; small is below " +
               NumberString(SmallDisplacement) + ")";
    if (turn > SmallTurn)
        what += (what.empty() ? "" : ", and ") + std::string("one end of member ") +
                std::to_string(turned) + " moves across it by " + NumberString(turn) +
                " times its length, turning it (small is below " + NumberString(SmallTurn) + ")";
    if (!what.empty())
        Distrust("the displacements are not small: " + what +
                 "; the analysis is linear, so its displacements and tensions are not valid");
}

// The tensions are computed here as the tension stage computes them, with the same formula, so
// that every one that is not finite is named before the file is written.
void CheckTensions()
{
    StartList();
    bool overflow = true;
    double tension = 0;
    for (int m = 0; m <= LastMember; m++) {
        const double t = AxialForce(m, delta);
        if (std::isfinite(t))
            continue;
        tension = t;
        List(std::to_string(m));
        const int a = End[0][m], b = End[1][m];
        overflow = overflow && L[m] != 0 && std::isfinite(delta[2 * a]) &&
                   std::isfinite(delta[2 * a + 1]) && std::isfinite(delta[2 * b]) &&
                   std::isfinite(delta[2 * b + 1]);
    }
    if (listedcount == 0)
        return;
    if (listedcount == 1)
        Distrust("MemberTensions.txt: the tension of member " + ListText() + " is " +
                 NumberString(tension) + ", not a finite number" +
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
    for (int n = 0; n <= LastNode; n++)
        if (!std::isfinite(x[0][n] + delta[2 * n]) || !std::isfinite(x[1][n] + delta[2 * n + 1]))
            List(std::to_string(n));
    if (listedcount > 0)
        Distrust("structure.dxf: the deflected position" + std::string(listedcount > 1 ? "s" : "") +
                 " of " + Subject("node", "nodes") + " not finite");
    StartList();
    for (int d = 0; d <= last_dof; d++)
        if (Load[d] != 0 && !std::isfinite(x[d % 2][d / 2] + Load[d]))
            List(NodeAndAxis(d));
    if (listedcount > 0)
        Warn("structure.dxf: the line" +
             std::string(listedcount > 1 ? "s of the loads" : " of the load") + " on " +
             ListText() + (listedcount > 1 ? " end" : " ends") +
             " at a position that is not finite: the load added to the coordinate overflowed");
}
