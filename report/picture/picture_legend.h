// The words of the picture: the title and heading above the drawing, the legend and its notes
// under it.
#pragma once

#include "picture_drawing.h"

// The title (folder, caption, counts) and the heading, each broken at spaces into the lines it
// needs at the picture's width.
void Title(const Drawing& d, Canvas& svg);

// The height the title and the heading take at the top of the picture.
double HeaderHeight(const Drawing& d);

// The legend's height with room for every note it may have: what Arrange keeps under the strips.
double LegendHeight(const Drawing& d);

// The legend under the drawing, and its notes; sets the picture's height to hold them.
void Legend(Drawing& d, Canvas& svg);
