#include "pratt_model.h"

#include "model.h"

#include <cstring>
#include <utility>
#include <vector>

// 49 panels of 2 m, 3 m deep, EA 2000; bottom nodes 0..49, top nodes 50..99; diagonals down
// towards mid-span; cross-bracing in the end panels and the middle one; 0.05 at every inner
// bottom node but 0.3 at node 16; a pin at node 0 and a roller at node 49.
void BuildPrattModel()
{
    const int panels = 49, columns = 50;
    auto top = [](int c) { return columns + c; };
    std::vector<std::pair<int, int>> bars;
    for (int c = 0; c < panels; c++)
        bars.push_back({c, c + 1});
    for (int c = 0; c < panels; c++)
        bars.push_back({top(c), top(c + 1)});
    for (int c = 0; c < columns; c++)
        bars.push_back({c, top(c)});
    for (int c = 0; c < panels; c++)
        bars.push_back(2 * c + 1 < panels ? std::make_pair(top(c), c + 1)
                                          : std::make_pair(c, top(c + 1)));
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
    std::memset(K, 0, sizeof K);
    std::memset(delta, 0, sizeof delta);
    std::memset(Load, 0, sizeof Load);
    std::memset(Fixed, 0, sizeof Fixed);
    for (int c = 1; c < panels; c++)
        Load[2 * c + 1] = c == panels / 3 ? -0.3 : -0.05;
    Fixed[0] = Fixed[1] = Fixed[2 * panels + 1] = 1;
}
