// The critical load factor of the truss under each loading the report solves: the solve, its
// section of the text report, its JSON key and its pictures stability-NAME.svg.
#pragma once

#include "document.h"
#include "json.h"
#include "numbers_for_people.h"
#include "page.h"
#include "results.h"
#include "stability.h"

#include <ostream>
#include <string>
#include <vector>

// alpha_cr of one loading: a combination, or a case where there are no combinations.
struct CriticalLoad {
    std::string name;
    std::string what; // "combination ULS", "case wind", "loads.txt"
    design::Stability stability;
    std::vector<int> moving; // the nodes the mode moves most, the largest first
    bool range = false;      // K_G from the lower ends of a moving loading's force ranges
    bool sized = false;      // K and K_G from the sized sections' EA
};

// Below it second-order effects are not negligible, and a first-order analysis is not enough.
constexpr double FirstOrderEnough = 10;

struct Options;
struct Study;
struct DesignReport;

// alpha_cr of each loading --design-over names, or of each combination, or of each case where
// there are none (of loads.txt alone without cases), each with its warning on standard error;
// `untrusted` is set where alpha_cr is at most 1. Each mode's picture, stability-NAME.svg, is
// named among the study's pictures. A combination with moving loads, or a moving load alone,
// takes each member's most compressive force over its range into K_G. With --size, K and the
// forces are those of the sized sections' EA, as `design` solved them.
std::vector<CriticalLoad> RunStability(const Options& options, const Results& results, Study& study,
                                       const DesignReport& design, bool& untrusted);

// alpha_cr of the truss of `results` with members' stiffness EA under the member forces
// `force`, the loading `name`.
CriticalLoad SolveStability(const std::string& name, const std::string& what,
                            const Results& results, const std::vector<double>& EA,
                            const std::vector<double>& force);

// The warning on a loading's alpha_cr: below 10, at most 1; empty when there is none.
std::string StabilityWarning(const CriticalLoad& c, const NumberStyle& style);
// Whether the truss is unstable under a loading: alpha_cr at most 1.
bool Unstable(const CriticalLoad& c);

void StabilityText(Document& doc, const std::vector<CriticalLoad>& loads, const NumberStyle& style);
// The key "stability", keyed by name, with a comma after it.
void StabilityJson(Json& json, const std::vector<CriticalLoad>& loads);

// The picture of a loading's buckling mode: the undeflected truss of `results`, and the mode
// dashed over it with its largest motion at 10% of the truss's smaller dimension.
std::string StabilitySvg(const Results& results, const CriticalLoad& c, const NumberStyle& style,
                         const Page& page);
