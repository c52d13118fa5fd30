#include "stability.h"

#include <lapacke.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace design {

namespace {

// The nodes in reverse Cuthill-McKee order: breadth first from a node of least degree, the
// neighbours of each in order of degree, and the whole reversed. Numbered so, a truss's
// stiffness has a narrow band (a long girder's a few nodes wide whatever its own numbering),
// and the band solve costs the square of the freedoms times the band, not their cube.
std::vector<int> NodeOrder(const std::vector<StabilityNode>& nodes,
                           const std::vector<StabilityMember>& members)
{
    const size_t count = nodes.size();
    std::vector<std::vector<int>> next(count);
    for (const StabilityMember& m : members) {
        next[static_cast<size_t>(m.end[0])].push_back(m.end[1]);
        next[static_cast<size_t>(m.end[1])].push_back(m.end[0]);
    }
    const auto degree = [&next](int n) { return next[static_cast<size_t>(n)].size(); };
    std::vector<int> byDegree(count);
    std::iota(byDegree.begin(), byDegree.end(), 0);
    std::stable_sort(byDegree.begin(), byDegree.end(),
                     [&degree](int a, int b) { return degree(a) < degree(b); });
    std::vector<int> order;
    std::vector<bool> seen(count, false);
    for (const int start : byDegree) {
        if (seen[static_cast<size_t>(start)])
            continue;
        seen[static_cast<size_t>(start)] = true;
        for (size_t at = order.size(), end = (order.push_back(start), order.size()); at < end;
             at++, end = order.size()) {
            std::vector<int> fresh;
            for (const int n : next[static_cast<size_t>(order[at])])
                if (!seen[static_cast<size_t>(n)]) {
                    seen[static_cast<size_t>(n)] = true;
                    fresh.push_back(n);
                }
            std::stable_sort(fresh.begin(), fresh.end(),
                             [&degree](int a, int b) { return degree(a) < degree(b); });
            order.insert(order.end(), fresh.begin(), fresh.end());
        }
    }
    std::reverse(order.begin(), order.end());
    return order;
}

// Each degree of freedom's place among the free ones (-1 where restrained), node by node in
// `order`: the supports' rows and columns drop out of both matrices.
std::vector<int> FreePlaces(const std::vector<StabilityNode>& nodes, const std::vector<int>& order,
                            int& free)
{
    std::vector<int> place(2 * nodes.size(), -1);
    free = 0;
    for (const int n : order)
        for (int d = 0; d < 2; d++)
            if (!nodes[static_cast<size_t>(n)].fixed[d])
                place[2 * static_cast<size_t>(n) + static_cast<size_t>(d)] = free++;
    return place;
}

// The place of degree of freedom `direction` of end `end` of a member.
int Place(const std::vector<int>& place, const StabilityMember& m, int end, int direction)
{
    return place[2 * static_cast<size_t>(m.end[end]) + static_cast<size_t>(direction)];
}

// The half-bandwidth of the matrices: how far from the diagonal a member couples two places.
int Band(const std::vector<StabilityMember>& members, const std::vector<int>& place)
{
    int band = 0;
    for (const StabilityMember& m : members)
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++) {
                const int row = Place(place, m, i / 2, i % 2);
                const int column = Place(place, m, j / 2, j % 2);
                if (row >= 0 && column >= 0)
                    band = std::max(band, column - row);
            }
    return band;
}

// K and -K_G over the free degrees of freedom, in LAPACK's upper band storage: the term of row
// i and column j >= i at (band + i - j) + j·(band + 1). A member adds EA/L·c·cᵀ along it and
// N/L·p·pᵀ across it (c and p the unit vectors along and across), each in the pattern +1 -1 /
// -1 +1 for its two ends.
void Assemble(const std::vector<StabilityNode>& nodes, const std::vector<StabilityMember>& members,
              const std::vector<int>& place, int free, int band, std::vector<double>& k,
              std::vector<double>& minusKg)
{
    const size_t rows = static_cast<size_t>(band) + 1;
    k.assign(rows * static_cast<size_t>(free), 0.0);
    minusKg.assign(k.size(), 0.0);
    for (const StabilityMember& m : members) {
        const StabilityNode& a = nodes[static_cast<size_t>(m.end[0])];
        const StabilityNode& b = nodes[static_cast<size_t>(m.end[1])];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        const double along[2] = {dx / length, dy / length};
        const double across[2] = {-along[1], along[0]};
        const double axial = m.EA / length, geometric = m.force / length;
        for (int i = 0; i < 4; i++) {
            const int row = Place(place, m, i / 2, i % 2);
            for (int j = 0; j < 4; j++) {
                const int column = Place(place, m, j / 2, j % 2);
                if (row < 0 || column < 0 || row > column)
                    continue;
                const double sign = (i / 2 == j / 2) ? 1.0 : -1.0;
                const size_t at =
                    static_cast<size_t>(band + row - column) + static_cast<size_t>(column) * rows;
                k[at] += sign * axial * along[i % 2] * along[j % 2];
                minusKg[at] -= sign * geometric * across[i % 2] * across[j % 2];
            }
        }
    }
}

// The scale of -K_G against K: the largest ratio of their diagonal terms. An eigenvalue far
// below it is rounding, not a loading that makes the truss buckle.
double Scale(const std::vector<double>& k, const std::vector<double>& minusKg, int free, int band)
{
    double scale = 0;
    for (size_t j = 0; j < static_cast<size_t>(free); j++) {
        const size_t at = static_cast<size_t>(band) + j * (static_cast<size_t>(band) + 1);
        if (k[at] > 0)
            scale = std::fmax(scale, std::fabs(minusKg[at]) / k[at]);
    }
    return scale;
}

// The mode: the vector K + alpha·K_G takes to 0. Just below alpha the matrix is positive
// definite, its least eigenvalue some 1e-10 of K's and the next ones far above, so two solves
// with its band Cholesky factor turn any start into the mode. Empty if the factor fails.
std::vector<double> Mode(std::vector<double> k, const std::vector<double>& minusKg, int free,
                         int band, double alpha)
{
    const double below = alpha * (1 - 1e-10);
    for (size_t i = 0; i < k.size(); i++)
        k[i] -= below * minusKg[i];
    if (LAPACKE_dpbtrf(LAPACK_COL_MAJOR, 'U', free, band, k.data(), band + 1) != 0)
        return {};
    // A start with a part along every mode, the same on every machine: a fixed sequence of
    // numbers in [1, 2) with no pattern a truss's symmetry can cancel.
    std::vector<double> v(static_cast<size_t>(free));
    unsigned long long seed = 88172645463325252ULL;
    for (double& e : v) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        e = 1 + static_cast<double>(seed >> 11) * 0x1p-53;
    }
    for (int solve = 0; solve < 2; solve++) {
        if (LAPACKE_dpbtrs(LAPACK_COL_MAJOR, 'U', free, band, 1, k.data(), band + 1, v.data(),
                           free) != 0)
            return {};
        double largest = 0;
        for (const double e : v)
            largest = std::fmax(largest, std::fabs(e));
        if (!(largest > 0) || !std::isfinite(largest))
            return {};
        for (double& e : v)
            e /= largest;
    }
    return v;
}

} // namespace

Stability CriticalLoadFactor(const std::vector<StabilityNode>& nodes,
                             const std::vector<StabilityMember>& members)
{
    Stability s;
    s.alpha = std::numeric_limits<double>::infinity();
    s.compression = std::any_of(members.begin(), members.end(),
                                [](const StabilityMember& m) { return m.force < 0; });
    int free = 0;
    const std::vector<int> place = FreePlaces(nodes, NodeOrder(nodes, members), free);
    if (free == 0 || !s.compression)
        return s;
    const int band = Band(members, place);
    std::vector<double> k, minusKg;
    Assemble(nodes, members, place, free, band, k, minusKg);
    const size_t n = static_cast<size_t>(free);
    const double scale = Scale(k, minusKg, free, band);
    // The largest eigenvalue 1/alpha of -K_G·phi = lambda·K·phi; the solve overwrites both.
    const std::vector<double> stiffness = k, geometric = minusKg;
    lapack_int found = 0;
    std::vector<double> lambda(n);
    std::vector<lapack_int> failed(n);
    const lapack_int info = LAPACKE_dsbgvx(LAPACK_COL_MAJOR, 'N', 'I', 'U', free, band, band,
                                           minusKg.data(), band + 1, k.data(), band + 1, nullptr,
                                           free, 0.0, 0.0, free, free, 2 * LAPACKE_dlamch('S'),
                                           &found, lambda.data(), nullptr, free, failed.data());
    if (info > free) { // K is not positive definite
        s.alpha = std::numeric_limits<double>::quiet_NaN();
        return s;
    }
    if (info != 0 || found != 1 || !(lambda[0] > 1e-12 * scale))
        return s;
    s.alpha = 1 / lambda[0];
    const std::vector<double> vector = Mode(stiffness, geometric, free, band, s.alpha);
    if (vector.empty())
        return s;
    size_t largest = 0;
    for (size_t i = 1; i < n; i++)
        if (std::fabs(vector[i]) > std::fabs(vector[largest]))
            largest = i;
    s.mode.assign(place.size(), 0.0);
    for (size_t dof = 0; dof < place.size(); dof++)
        if (place[dof] >= 0)
            s.mode[dof] = vector[static_cast<size_t>(place[dof])] / vector[largest];
    return s;
}

std::vector<int> MostMoving(const std::vector<double>& mode, int count)
{
    const size_t nodes = mode.size() / 2;
    std::vector<double> motion(nodes);
    for (size_t n = 0; n < nodes; n++)
        motion[n] = std::hypot(mode[2 * n], mode[2 * n + 1]);
    std::vector<int> order(nodes);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&motion](int a, int b) {
        return motion[static_cast<size_t>(a)] > motion[static_cast<size_t>(b)];
    });
    while (!order.empty() && !(motion[static_cast<size_t>(order.back())] > 0))
        order.pop_back();
    if (order.size() > static_cast<size_t>(count))
        order.resize(static_cast<size_t>(count));
    return order;
}

} // namespace design
