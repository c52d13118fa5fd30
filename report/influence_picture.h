// The influence lines as a picture: one strip per member drawn, the path as its baseline.
#pragma once

#include "study.h"

#include <string>

// Writes the lines of influence.drawn to `file`; a file that cannot be written ends the run
// with status 1.
void WriteInfluencePicture(const Influence& influence, const std::string& folder,
                           const std::string& file);
