// The truss in the picture: its members coloured by force, the deflected shape or a mechanism's
// motion over them, and the node circles. Each takes its room in the drawing's scene.
#pragma once

#include "picture_drawing.h"

// The members at the positions of nodes.txt: tension solid blue, compression red as a double
// line (two edges and a white core, which a greyscale print keeps apart from tension), about
// zero thin grey; wider as the force grows.
void DrawMembers(Drawing& d);

// The deflected shape, or a mechanism's motion, as a thin dashed overlay. A member whose moved
// ends cannot be placed is left out and counted.
void DrawOverlay(Drawing& d);

// Node circles, in every strip that shows the node; filled where a mechanism moves the node.
void DrawNodes(Drawing& d);
