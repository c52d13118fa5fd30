// The picture: a standalone SVG of the forces, the deflected shape or a mechanism's motion,
// the supports, loads and reactions, drawn in pixels whatever the model's units.
#pragma once

#include "report.h"

// The magnification that draws the largest displacement, or a mechanism's largest motion, at
// about 1/15 of the truss's size: 1, 2 or 5 times a power of ten, rounded down. 0 when nothing
// moves or a displacement is not a finite number.
double ChooseMagnification(const Results& r);

// Writes the picture to picture.file; a file that cannot be written ends the run with status 1.
void WritePicture(const Results& r, const PictureInfo& picture);
