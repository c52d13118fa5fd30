// The study run for the report, one stage after another on the values of those before it:
// the cases read, combined and solved, the influence lines, the moving loads, the combinations'
// ranges, the envelopes and the hold-down notes.
#pragma once

#include "options.h"
#include "study.h"

// Everything the study options ask for, solved into `study` (empty without those options), on
// the truss of the report's own `results`.
void RunStudy(const Options& options, const Results& results, Study& study);
