// The supports and the arrows of the loads and reactions, each on the freer side of its node.
#pragma once

#include "picture_drawing.h"

#include <vector>

// Supports, then the loads' and reactions' arrows; the labels of their values, to be placed with
// the others.
std::vector<PendingLabel> DrawSupportsAndArrows(Drawing& d);
