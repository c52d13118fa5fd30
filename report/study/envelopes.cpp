// The envelopes: each effect's largest and smallest value over the combinations, cases and
// moving loads an envelope is over, with what governs each; and the supports that must hold
// the truss down.
#include "study.h"

#include <algorithm>
#include <cmath>

namespace {

// One effect's range over what an envelope is over, by name.
void Govern(Extreme& max, Extreme& min, double high, double low, const std::string& by, bool first)
{
    // The first entry sets both ends whatever they held, so a member with forces -3 and -7 gets
    // the maximum -3. Later entries must be strictly beyond an end to replace it, so on a tie the
    // earlier name governs.
    if (first || high > max.value)
        max = {high, by};
    if (first || low < min.value)
        min = {low, by};
}

// The larger magnitude, sign dropped: a range from -8 to 3 gives 8.
double Larger(double a, double b) { return std::fmax(std::fabs(a), std::fabs(b)); }

// What one envelope entry gives each effect: its value, or its range, with the node's
// largest displacement (for a range, the length of its largest ux and uy, which bounds it).
struct Source {
    // Each vector runs in the order of the results' own tables, so index i is the same member,
    // reaction or node in every Source.
    std::vector<double> memberMax, memberMin, reactionMax, reactionMin, moved;
};

// A fixed result is a range of no width: the same force goes in as maximum and minimum.
Source FromResults(const Results& r)
{
    Source s;
    for (const MemberResult& m : r.members) {
        s.memberMax.push_back(m.force);
        s.memberMin.push_back(m.force);
    }
    for (const DofForce& f : r.reactions) {
        s.reactionMax.push_back(f.force);
        s.reactionMin.push_back(f.force);
    }
    for (const NodeResult& n : r.nodes)
        s.moved.push_back(std::sqrt(n.ux * n.ux + n.uy * n.uy));
    return s;
}

// The accessors let one body read both CombinedRange, whose ends are plain numbers, and
// MovingRange, whose ends carry a placement as well. ux and uy must be equally long, one entry per
// node.
template <typename Range, typename High, typename Low>
Source FromRanges(const std::vector<Range>& members, const std::vector<Range>& reactions,
                  const std::vector<Range>& ux, const std::vector<Range>& uy, High high, Low low)
{
    Source s;
    for (const Range& m : members) {
        s.memberMax.push_back(high(m));
        s.memberMin.push_back(low(m));
    }
    for (const Range& f : reactions) {
        s.reactionMax.push_back(high(f));
        s.reactionMin.push_back(low(f));
    }
    for (size_t i = 0; i < ux.size(); i++) {
        // The extremes of ux and uy may come from different positions of the load, so this is a
        // bound, not a displacement that must occur: ux from -3 to 2 and uy from -1 to 4 give 5.
        const double x = Larger(high(ux[i]), low(ux[i])), y = Larger(high(uy[i]), low(uy[i]));
        s.moved.push_back(std::sqrt(x * x + y * y));
    }
    return s;
}

Source FromName(const Study& study, const std::string& name)
{
    for (const std::vector<LoadCase>* list : {&study.cases, &study.combinations})
        for (const LoadCase& c : *list)
            if (c.name == name) {
                // A combination that holds moving loads has only its fixed part in results. Its
                // ranges come from CombineMoving, which must have run before this.
                if (c.movingFactors.empty())
                    return FromResults(c.results);
                return FromRanges(
                    c.members, c.reactions, c.ux, c.uy,
                    [](const CombinedRange& r) { return r.max; },
                    [](const CombinedRange& r) { return r.min; });
            }
    // A name that is neither a case nor a combination must be a moving load's, since the lookup
    // gives a null pointer for an unknown one.
    const MovingCase& m = *FindMovingCase(study, name);
    return FromRanges(
        m.members, m.reactions, m.ux, m.uy, [](const MovingRange& r) { return r.max.value; },
        [](const MovingRange& r) { return r.min.value; });
}

// Merges the sources one at a time, in the order of e.over; the first sizes the tables and seeds
// every extreme. Numbers and directions are copied from the shape by index, so every source must
// list its effects in the shape's order.
void Build(Envelope& e, const Study& study)
{
    const Results& shape = EnvelopeShape(study);
    for (size_t k = 0; k < e.over.size(); k++) {
        const Source s = FromName(study, e.over[k]);
        const bool first = k == 0;
        if (first) {
            e.members.resize(shape.members.size());
            e.reactions.resize(shape.reactions.size());
            e.nodes.resize(shape.nodes.size());
        }
        for (size_t i = 0; i < e.members.size(); i++) {
            e.members[i].member = shape.members[i].member;
            Govern(e.members[i].max, e.members[i].min, s.memberMax[i], s.memberMin[i], e.over[k],
                   first);
        }
        for (size_t i = 0; i < e.reactions.size(); i++) {
            e.reactions[i].node = shape.reactions[i].node;
            e.reactions[i].direction = shape.reactions[i].direction;
            Govern(e.reactions[i].max, e.reactions[i].min, s.reactionMax[i], s.reactionMin[i],
                   e.over[k], first);
        }
        for (size_t i = 0; i < e.nodes.size(); i++) {
            e.nodes[i].node = shape.nodes[i].node;
            if (first || s.moved[i] > e.nodes[i].largest.value)
                e.nodes[i].largest = {s.moved[i], e.over[k]};
        }
    }
}

} // namespace

// Used for the count, order and numbering of the rows, not for their values. There must be at
// least one case. SolveCases solves combinations before cases, so the first combination's tables
// are filled earliest.
const Results& EnvelopeShape(const Study& study)
{
    return (study.combinations.empty() ? study.cases : study.combinations).front().results;
}

// Looks at every case, combination and moving load, whatever the envelopes are over, so all of
// them must be solved first. The first pass gathers their ranges and the largest reaction; the
// second adds at most one note per support.
void HoldDownNotes(Study& study)
{
    const Results& shape = study.cases.front().results;
    std::vector<std::string> names;
    for (const std::vector<LoadCase>* list : {&study.cases, &study.combinations})
        for (const LoadCase& c : *list)
            names.push_back(c.name);
    for (const MovingCase& m : study.moving)
        names.push_back(m.option.name);
    std::vector<Source> sources;
    // The scale for the noise test below, taken over both directions: with a largest reaction of
    // 1000, a pull of 5e-7 is ignored, as the limit is 1e-6.
    double largest = 0;
    for (const std::string& name : names) {
        sources.push_back(FromName(study, name));
        for (size_t i = 0; i < shape.reactions.size(); i++)
            largest = std::fmax(
                largest, Larger(sources.back().reactionMax[i], sources.back().reactionMin[i]));
    }
    for (size_t i = 0; i < shape.reactions.size(); i++) {
        // Direction 1 is y; a sideways reaction says nothing of uplift.
        if (shape.reactions[i].direction != 1)
            continue;
        // Starting from zero, only a negative reaction can take its place, and the first name to
        // reach the lowest value is kept.
        Extreme lowest{0, ""};
        for (size_t k = 0; k < names.size(); k++)
            if (sources[k].reactionMin[i] < lowest.value)
                lowest = {sources[k].reactionMin[i], names[k]};
        // Rounding noise is no uplift.
        if (!(lowest.value < -1e-9 * largest))
            continue;
        study.notes.push_back("node " + std::to_string(shape.reactions[i].node) +
                              " in y must hold the truss down: its reaction is " +
                              Readable(lowest.value, 0, 4) + ", downward, under " + lowest.by +
                              "; a bearing that only pushes up lets it lift");
    }
}

void BuildEnvelopes(Study& study, const StudyOptions& options)
{
    std::vector<Envelope>& envelopes = study.envelopes;
    for (const EnvelopeOption& o : options.envelopes) {
        Envelope e;
        e.name = o.name;
        e.named = true;
        // Only the names count here; the terms' factors are not read.
        for (const Term& t : o.over)
            e.over.push_back(t.name);
        envelopes.push_back(e);
    }
    // The default envelope is made only when none is named. With combinations it is over them
    // alone, and moving loads count through the combinations that hold them; otherwise it is over
    // every case and every moving load.
    if (envelopes.empty()) {
        Envelope e;
        e.name = "envelope";
        e.overCombinations = !study.combinations.empty();
        if (e.overCombinations) {
            for (const LoadCase& c : study.combinations)
                e.over.push_back(c.name);
        } else {
            for (const LoadCase& c : study.cases)
                e.over.push_back(c.name);
            for (const MovingCase& m : study.moving)
                e.over.push_back(m.option.name);
        }
        envelopes.push_back(e);
    }
    for (Envelope& e : envelopes)
        Build(e, study);
}
