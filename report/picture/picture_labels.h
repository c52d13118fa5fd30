// The labels of the members and nodes: each member's force and number beside it, each node's
// number in the widest gap between its members, placed in the order that decides which give way
// where room runs out.
#pragma once

#include "picture_drawing.h"

#include <vector>

// Places the labels in this order, so that where room runs out the later ones give way: `values`
// (of the loads and reactions) and the governing forces, always drawn; the other forces from the
// largest down; the node numbers; the member numbers. Those left out are counted in d.dropped.
// Unless `final` is set, a governing label must find a place clear of the other members, or the
// placing stops and returns false. A plan's sketch (d.plansOnly) places the other forces only
// until one finds no room (d.forceLeftOut), and no numbers.
bool PlaceLabels(Drawing& d, const std::vector<PendingLabel>& values, bool final);

// Where a plan's sketch placed every force (d.onlyNumbersToPlace), the node and member numbers
// that PlaceLabels would place after them: the sketch is then what a full layout of the plan
// gives.
void PlaceRemainingNumbers(Drawing& d);
