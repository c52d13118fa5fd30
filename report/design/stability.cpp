#include "stability.h"

#include <lapacke.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace design {

namespace {

// The free degrees of freedom in order, and each degree of freedom's place among them (-1
// where restrained): the supports' rows and columns drop out of both matrices.
std::vector<int> FreePlaces(const std::vector<StabilityNode>& nodes, int& free)
{
    std::vector<int> place(2 * nodes.size(), -1);
    free = 0;
    for (size_t n = 0; n < nodes.size(); n++)
        for (int d = 0; d < 2; d++)
            if (!nodes[n].fixed[d])
                place[2 * n + static_cast<size_t>(d)] = free++;
    return place;
}

// K and -K_G over the free degrees of freedom, column-major, upper triangle filled. A member
// adds EA/L·c·cᵀ along it and N/L·p·pᵀ across it (c and p the unit vectors along and across),
// each in the pattern +1 -1 / -1 +1 for its two ends.
void Assemble(const std::vector<StabilityNode>& nodes, const std::vector<StabilityMember>& members,
              const std::vector<int>& place, int free, std::vector<double>& k,
              std::vector<double>& minusKg)
{
    const size_t n = static_cast<size_t>(free);
    k.assign(n * n, 0.0);
    minusKg.assign(n * n, 0.0);
    for (const StabilityMember& m : members) {
        const StabilityNode& a = nodes[static_cast<size_t>(m.end[0])];
        const StabilityNode& b = nodes[static_cast<size_t>(m.end[1])];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        const double along[2] = {dx / length, dy / length};
        const double across[2] = {-along[1], along[0]};
        const double axial = m.EA / length, geometric = m.force / length;
        for (int i = 0; i < 4; i++) {
            const int row = place[2 * static_cast<size_t>(m.end[i / 2]) + static_cast<size_t>(i % 2)];
            for (int j = 0; j < 4; j++) {
                const int column =
                    place[2 * static_cast<size_t>(m.end[j / 2]) + static_cast<size_t>(j % 2)];
                if (row < 0 || column < 0 || row > column)
                    continue;
                const double sign = (i / 2 == j / 2) ? 1.0 : -1.0;
                const size_t at = static_cast<size_t>(column) * n + static_cast<size_t>(row);
                k[at] += sign * axial * along[i % 2] * along[j % 2];
                minusKg[at] -= sign * geometric * across[i % 2] * across[j % 2];
            }
        }
    }
}

// The scale of -K_G against K: the largest ratio of their diagonal terms. An eigenvalue far
// below it is rounding, not a loading that makes the truss buckle.
double Scale(const std::vector<double>& k, const std::vector<double>& minusKg, size_t n)
{
    double scale = 0;
    for (size_t i = 0; i < n; i++)
        if (k[i * n + i] > 0)
            scale = std::fmax(scale, std::fabs(minusKg[i * n + i]) / k[i * n + i]);
    return scale;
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
    const std::vector<int> place = FreePlaces(nodes, free);
    if (free == 0 || !s.compression)
        return s;
    std::vector<double> k, minusKg;
    Assemble(nodes, members, place, free, k, minusKg);
    const size_t n = static_cast<size_t>(free);
    const double scale = Scale(k, minusKg, n);
    // The largest eigenvalue 1/alpha of -K_G·phi = lambda·K·phi, and its vector.
    lapack_int found = 0;
    std::vector<double> lambda(n), vector(n);
    std::vector<lapack_int> failed(n);
    const lapack_int info = LAPACKE_dsygvx(LAPACK_COL_MAJOR, 1, 'V', 'I', 'U', free,
                                           minusKg.data(), free, k.data(), free, 0.0, 0.0, free,
                                           free, 2 * LAPACKE_dlamch('S'), &found, lambda.data(),
                                           vector.data(), free, failed.data());
    if (info > free) { // K is not positive definite
        s.alpha = std::numeric_limits<double>::quiet_NaN();
        return s;
    }
    if (info != 0 || found != 1 || !(lambda[0] > 1e-12 * scale))
        return s;
    s.alpha = 1 / lambda[0];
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
