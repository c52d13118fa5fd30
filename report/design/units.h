// The units a design file or a catalogue declares with `units FORCE,LENGTH`, and its numbers
// converted into the input's units.
#pragma once

#include "design.h"

#include <string>

namespace design {

// A force unit in newtons and a length unit in metres: N, kN, MN, lbf and kip; mm, cm, m, in
// and ft. 0 for a unit not among them.
double Newtons(const std::string& unit);
double Metres(const std::string& unit);

// The numbers of `file`, in the units it declares, converted into `force` and `length`: E and
// fy per length², A in length², I and Iout in length⁴, density per length³, Lout and the
// deflection limits in length. Throws BadDesign naming the units line where a unit, its own or
// the input's, is unknown. Nothing changes where the file declares no units.
void ConvertUnits(DesignFile& file, const std::string& force, const std::string& length);

} // namespace design
