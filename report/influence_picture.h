// The influence lines as a picture: one strip per member drawn, the path as its baseline, all
// at one scale, each with a small key of the truss that shows which member it is.
#pragma once

#include "page.h"
#include "study.h"

#include <string>
#include <vector>

// The pages that draw the lines of influence.drawn, for the truss in `folder`: each as wide as
// the page's text area and no taller, as many as the strips need.
std::vector<std::string> InfluencePages(const Influence& influence, const std::string& folder,
                                        const Units& units, const Page& page);
