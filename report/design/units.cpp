/*
 * Rescales a design file's numbers by factors built from two tables, which give each unit's size
 * in newtons or metres; the quotient of two such sizes converts one unit into another.
 */
#include "units.h"

#include <cmath>
#include <utility>

namespace design {

namespace {

// The pound-force is the avoirdupois pound under standard gravity: 0.45359237 kg × 9.80665.
constexpr double PoundForce = 4.4482216152605;

// The match is exact, case included, so "KN" gives 0; no table entry is 0, so callers can read 0
// as unknown.
double Of(const std::string& unit, const std::pair<const char*, double>* units, size_t count)
{
    for (size_t i = 0; i < count; i++)
        if (unit == units[i].first)
            return units[i].second;
    return 0;
}

} // namespace

double Newtons(const std::string& unit)
{
    static const std::pair<const char*, double> units[] = {
        {"N", 1}, {"kN", 1e3}, {"MN", 1e6}, {"lbf", PoundForce}, {"kip", 1e3 * PoundForce}};
    return Of(unit, units, sizeof units / sizeof units[0]);
}

double Metres(const std::string& unit)
{
    static const std::pair<const char*, double> units[] = {
        {"mm", 1e-3}, {"cm", 1e-2}, {"m", 1}, {"in", 0.0254}, {"ft", 0.3048}};
    return Of(unit, units, sizeof units / sizeof units[0]);
}

void ConvertUnits(DesignFile& file, const std::string& force, const std::string& length)
{
    if (file.force.empty())
        return;
    const auto fault = [&](const std::string& what) {
        throw BadDesign(file.file + ": line " + std::to_string(file.unitsLine) +
                        ": units: " + what);
    };
    // All four units are checked before any number changes, so a throw leaves the file as it was
    // and the divisions below never meet a 0.
    for (const std::string& unit : {file.force, force})
        if (Newtons(unit) == 0)
            fault("unknown force unit \"" + unit + "\" (N, kN, MN, lbf or kip)");
    for (const std::string& unit : {file.length, length})
        if (Metres(unit) == 0)
            fault("unknown length unit \"" + unit + "\" (mm, cm, m, in or ft)");
    // One of the file's units in the input's.
    const double f = Newtons(file.force) / Newtons(force);
    const double l = Metres(file.length) / Metres(length);
    // From kN,m into N,mm, f and l are both 1000 and stress is 0.001: an E of 210e6 becomes 210e3.
    const double stress = f / (l * l);
    for (Material& m : file.materials) {
        m.E *= stress;
        m.fy *= stress;
        m.density *= f / (l * l * l);
    }
    for (Section& s : file.sections) {
        s.A *= l * l;
        s.I *= l * l * l * l;
        s.Iout *= l * l * l * l;
    }
    for (MemberDesign& d : file.members)
        d.Lout *= l;
    for (Deflection& d : file.deflections)
        d.limit *= l;
    // With the new units recorded, a repeated call has factors of 1 and does not convert twice.
    file.force = force;
    file.length = length;
}

} // namespace design
