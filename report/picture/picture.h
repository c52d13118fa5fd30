// The picture: a standalone SVG of the truss's axial forces on its undeflected geometry, with
// the deflected shape (or a mechanism's motion) as a thin dashed overlay, the supports, loads
// and reactions. Its width and height give the print size in millimetres, at most A3 landscape
// within its margins (400 mm x 277 mm), 160 mm wide unless the truss needs more; inside, one
// user unit of the viewBox is 0.1 mm, and every text is at least 5 pt at that size.
//
// One picture per load case: PictureSvgPages(case's results, {file, magnification, chosen,
// "load case 2: wind"}, style, note). An envelope picture: the same with `envelope` filled, one
// governing tension and compression per member (see PictureInfo in report.h). The influence
// lines of a study: InfluencePages. The other pictures of the report (the member design's, the
// buckling modes') draw with the same kit: the truss normalised to the page, the scene that
// keeps labels apart and the SVG vocabulary (picture_drawing.h).
#pragma once

#include "influence_lines.h"
#include "numbers_for_people.h"
#include "picture_drawing.h"
#include "report.h"

#include <string>
#include <vector>

// The magnification that draws the largest displacement, or a mechanism's largest motion, at
// about 10% of the truss's smaller overall dimension (its depth, for a girder; its size when
// every node lies on one line): that fraction rounded down to 1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6
// or 8 times a power of ten. 0 when nothing moves or a displacement is not a finite number.
double ChooseMagnification(const Results& r);

// The picture's pages, for picture.file and then NAME-2.svg, NAME-3.svg...: one document where
// the strips fit one page, else as many as they need, each a page. Whatever cannot be drawn (a
// coordinate or displacement that is not finite, or too large to place) is left out; the legend
// says so, and so does `note`, for standard error (left as it is when nothing is left out). It
// reads nothing but its arguments and writes nothing, so that several can be drawn at once.
std::vector<std::string> PictureSvgPages(const Results& r, const PictureInfo& picture,
                                         const NumberStyle& style, std::string& note);

// The influence lines as a picture: one strip per member of influence.drawn, the path as its
// baseline, all at one scale, each with a small key of the truss that shows which member it
// is; for the truss in `folder`. The pages are each as wide as the page's text area and no
// taller, as many as the strips need.
std::vector<std::string> InfluencePages(const Influence& influence, const std::string& folder,
                                        const Units& units, const Page& page);
