// The influence lines as a picture: one strip per member drawn, the path as its baseline.
#pragma once

#include "study.h"

#include <string>

// The document that draws the lines of influence.drawn, for the truss in `folder`.
std::string InfluenceSvg(const Influence& influence, const std::string& folder, const Units& units);
