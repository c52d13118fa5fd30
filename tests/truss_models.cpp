/*
 * Fills the global model with ready-made trusses, and supplies a hash of the solution and a random
 * matrix for numerical tests. Both truss builders call ClearModel first, so nothing from an
 * earlier structure survives, and then set nodes, members, supports and loads directly. Random
 * data comes from a generator seeded by the caller and local to each call, so calls do not affect
 * one another.
 */
#include "truss_models.h"

#include "model.h"

#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

void ClearModel()
{
    std::memset(End, 0, sizeof End);
    std::memset(EA, 0, sizeof EA);
    std::memset(x, 0, sizeof x);
    std::memset(xDiff, 0, sizeof xDiff);
    std::memset(L, 0, sizeof L);
    std::memset(Load, 0, sizeof Load);
    std::memset(Fixed, 0, sizeof Fixed);
    std::memset(delta, 0, sizeof delta);
    std::memset(K, 0, sizeof K);
    std::memset(Flex, 0, sizeof Flex);
    // With -1 as the last index, loops that run up to and including it do nothing.
    LastMember = LastNode = last_dof = -1;
}

// 49 panels of 2 m, 3 m deep, EA 2000; bottom nodes 0..49, top nodes 50..99; diagonals down
// towards mid-span; cross-bracing in the end panels and the middle one; 0.05 at every inner
// bottom node but 0.3 at node 16; a pin at node 0 and a roller at node 49.
void BuildPrattModel()
{
    const int panels = 49, columns = 50;
    ClearModel();
    // Top nodes follow all the bottom ones, so the node above bottom node 16 is 66.
    auto top = [](int c) { return columns + c; };
    std::vector<std::pair<int, int>> bars;
    bars.reserve(200);
    for (int c = 0; c < panels; c++)
        bars.push_back({c, c + 1});
    for (int c = 0; c < panels; c++)
        bars.push_back({top(c), top(c + 1)});
    for (int c = 0; c < columns; c++)
        bars.push_back({c, top(c)});
    // Panels 0 to 23 slope down to the right, from top(c) to c + 1; panels 24 to 48 slope the
    // other way, so the middle panel 24 joins nodes 24 and 75.
    for (int c = 0; c < panels; c++)
        bars.push_back(2 * c + 1 < panels ? std::make_pair(top(c), c + 1)
                                          : std::make_pair(c, top(c + 1)));
    // Adds the opposite diagonal in panels 0, 24 and 48, which brings the total to 49 + 49 + 50 +
    // 49 + 3 = 200 members.
    for (int c : {0, panels / 2, panels - 1})
        bars.push_back(2 * c + 1 < panels ? std::make_pair(c, top(c + 1))
                                          : std::make_pair(top(c), c + 1));

    LastNode = 2 * columns - 1;
    last_dof = 2 * LastNode + 1;
    for (int c = 0; c < columns; c++) {
        x[0][c] = x[0][top(c)] = 2.0 * c;
        x[1][c] = 0;
        x[1][top(c)] = 3;
    }
    LastMember = static_cast<int>(bars.size()) - 1;
    for (int m = 0; m <= LastMember; m++) {
        End[0][m] = bars[m].first;
        End[1][m] = bars[m].second;
        EA[m] = 2000;
    }
    // Odd indices are vertical, so node 16 has its load in Load[33], and negative values point
    // down.
    for (int c = 1; c < panels; c++)
        Load[2 * c + 1] = c == panels / 3 ? -0.3 : -0.05;
    Fixed[0] = Fixed[1] = Fixed[2 * panels + 1] = 1;
}

// Bottom nodes are even and top nodes odd, column by column. Coordinates are drawn first, then
// rigidities, then loads, so changing the order of the draws changes the truss that a seed gives.
// Use at least two columns: with one, the roller falls on a direction the pin already holds.
void BuildRandomStrip(int columns, unsigned seed)
{
    ClearModel();
    std::mt19937 gen(seed);
    // Nodes 2 apart move by at most 0.3 each way, so no bar can shrink to zero length.
    std::uniform_real_distribution<double> jitter(-0.3, 0.3), load(-50, 50), rigidity(1e3, 1e6);
    LastNode = 2 * columns - 1;
    last_dof = 2 * LastNode + 1;
    for (int c = 0; c < columns; c++) {
        x[0][2 * c] = 2.0 * c + jitter(gen);
        x[1][2 * c] = jitter(gen);
        x[0][2 * c + 1] = 2.0 * c + jitter(gen);
        x[1][2 * c + 1] = 2 + jitter(gen);
    }
    LastMember = -1;
    auto bar = [&gen, &rigidity](int a, int b) {
        LastMember++;
        End[0][LastMember] = a;
        End[1][LastMember] = b;
        EA[LastMember] = rigidity(gen);
    };
    for (int c = 0; c < columns; c++) {
        bar(2 * c, 2 * c + 1);
        if (c + 1 < columns) {
            bar(2 * c, 2 * c + 2);
            bar(2 * c + 1, 2 * c + 3);
            bar(2 * c, 2 * c + 3);
        }
    }
    // The roller holds the last bottom node vertically: with three columns that is node 4, index
    // 9.
    Fixed[0] = Fixed[1] = Fixed[2 * (2 * columns - 2) + 1] = 1;
    for (int d = 0; d <= last_dof; d++)
        if (!Fixed[d])
            Load[d] = load(gen);
}

std::uint64_t SolutionBits()
{
    std::uint64_t h = 1469598103934665603u;
    auto mix = [&h](const void* p, size_t size) {
        for (size_t i = 0; i < size; i++)
            h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211u;
    };
    mix(delta, sizeof(double) * (last_dof + 1));
    // Hashes row by row, because only the first last_dof + 1 entries of each row are in use.
    for (int r = 0; r <= last_dof; r++)
        mix(Flex[r], sizeof(double) * (last_dof + 1));
    return h;
}

void RandomMatrix(int n, unsigned seed, double M[][MaxDofs])
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    // M is a pointer here, so the size is spelled out; the caller must supply all MaxDofs rows.
    std::memset(M, 0, sizeof(double) * MaxDofs * MaxDofs);
    for (int i = 0; i <= n; i++)
        for (int j = 0; j <= n; j++)
            M[i][j] = u(gen) + (i == j ? 2 * std::sqrt(n + 1.0) * (u(gen) < 0 ? -1 : 1) : 0);
}
