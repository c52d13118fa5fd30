#include "picture_labels.h"

#include "texts.h"

#include <algorithm>
#include <cmath>

namespace {

// Text along a member reads from left to right, or upwards.
Pt Reading(Pt u) { return u.x < -1e-9 || (std::fabs(u.x) <= 1e-9 && u.y > 0) ? -1 * u : u; }

// Places beside a member, at its middle first, then at 0.3 and 0.7 of its length, on the side
// `first` first, then a row further out: twelve, each with its text.
PendingLabel Beside(const Drawing& d, const MemberResult& m, Text text, double gap, double first,
                    size_t strip)
{
    const Pt p = End(d, m, 0), q = End(d, m, 1);
    const Pt u = Reading(Unit(q - p)), n = Normal(u);
    const double bar = BarWidth(d, d.forces.drawn[static_cast<size_t>(m.member)]) / 2;
    const bool framed = text.framed;
    const double size = text.size, h = 0.5 * size + (framed ? 0.25 * size : 0.1 * size);
    const Box shape = TextBox(p, u, text.text, size);
    return {12,
            [=](size_t k) {
                constexpr double along[] = {0.5, 0.3, 0.7};
                const double row = k < 6 ? 0.0 : 1.0, t = along[k / 2 % 3];
                const double s = k % 2 == 0 ? first : -first;
                const double offset = bar + gap + h + row * 2.2 * h;
                Box b = Placed(shape, p + t * (q - p) + s * offset * n, u);
                if (framed)
                    b.hh = h;
                return b;
            },
            std::move(text), strip};
}

// The side of a member away from the middle of its strip's nodes: outside a chord.
// A member through the middle is outside on its normal's side: a tie is settled by more than
// rounding, so that a strip drawn elsewhere once closed up puts its labels on the same sides.
double Outside(const Drawing& d, const MemberResult& m)
{
    const Pt middle = d.middles[static_cast<size_t>(d.memberStrip[static_cast<size_t>(m.member)])];
    const Pt p = End(d, m, 0), q = End(d, m, 1);
    const Pt away = 0.5 * (p + q) - middle;
    const double tie = 1e-9 * (Length(q - p) + Length(away));
    return Dot(Normal(Reading(Unit(q - p))), away) >= -tie ? 1 : -1;
}

// A member drawn at least one user unit long, long enough to label: measured in the model, so
// that a strip closed up, drawn elsewhere, labels the same members.
bool Visible(const Drawing& d, const MemberResult& m)
{
    const Pt a = d.model.at[static_cast<size_t>(m.end[0])],
             b = d.model.at[static_cast<size_t>(m.end[1])];
    return d.scale * Length(b - a) >= 1;
}

// Puts the label at its first free place, as clear as `worst` allows; with `always`, at its
// first place where none is. False when it is left out.
bool Place(Drawing& d, const PendingLabel& label, int own, bool always,
           Scene::Clear worst = Scene::Clear::OfOthers)
{
    const int chosen = Choose(d, [&] {
        const int free = d.scene.FirstFree(label.count, label.place, own, worst);
        return free < 0 && always && label.count > 0 ? 0 : free;
    });
    if (chosen < 0)
        return false;
    const Box b = label.place(static_cast<size_t>(chosen));
    Take(d, label.strip, b);
    const StripOut out(d, label.strip);
    Label(d.labels, b, label.text);
    return true;
}

// The text of a member's force label, coloured by its sense; an envelope's names what governs it
// in data-by.
Text ForceLabelText(const Drawing& d, const Force& f)
{
    const int sense = Sense(d, f.value);
    const char* colour = sense == 1 ? "#1a4aa8" : sense == -1 ? "#b0241a" : "#606060";
    Text text{f.text, LabelSize, colour, false, false};
    if (!d.labels.sketch)
        text.attributes = " class=\"force\" data-member=\"" + std::to_string(f.member) + "\"" +
                          (IsEnvelope(d) ? " data-by=\"" + XmlText(f.by) + "\"" : "");
    return text;
}

// A member's force label, beside it, on the side away from the truss's middle first.
PendingLabel ForceLabel(const Drawing& d, const Force& f)
{
    const MemberResult& m = d.r.members[static_cast<size_t>(f.member)];
    return Beside(d, m, ForceLabelText(d, f), 3, Outside(d, m),
                  static_cast<size_t>(d.memberStrip[static_cast<size_t>(m.member)]));
}

// The angle on the page of the middle of the widest gap between the directions drawn from a
// node, its members' in its strip and its support's; straight up where none is drawn.
double WidestGap(const Drawing& d, size_t strip, int node)
{
    const Pt p = d.at[strip][static_cast<size_t>(node)];
    std::vector<double> angles;
    for (const Model::End& e : d.model.ends[static_cast<size_t>(node)]) {
        const MemberResult& m = d.r.members[static_cast<size_t>(e.member)];
        if (d.memberStrip[static_cast<size_t>(m.member)] == static_cast<int>(strip)) {
            const Pt t = End(d, m, 1 - e.end) - p;
            if (Length(t) > 0)
                angles.push_back(std::atan2(t.y, t.x));
        }
    }
    const Pt support = d.supportOut[static_cast<size_t>(node)];
    if (Length(support) > 0)
        angles.push_back(std::atan2(support.y, support.x));
    std::sort(angles.begin(), angles.end());
    // Of gaps equal but for rounding, the first: a strip drawn elsewhere once closed up puts its
    // numbers in the same gaps.
    constexpr double Tie = 1e-9;
    double best = -Pi / 2, widest = 0;
    for (size_t i = 0; i < angles.size(); i++) {
        const double next = i + 1 < angles.size() ? angles[i + 1] : angles[0] + 2 * Pi;
        if (next - angles[i] > widest + Tie) {
            widest = next - angles[i];
            best = (angles[i] + next) / 2;
        }
    }
    return best;
}

// The node's number in the widest gap between the directions drawn from it, then a twelfth of
// a turn to either side of it, and so on round; then the same a little further out.
PendingLabel NodeNumber(const Drawing& d, size_t strip, int node)
{
    const Pt p = d.at[strip][static_cast<size_t>(node)];
    const double best = WidestGap(d, strip, node);
    Text text{std::to_string(node), NumberSize, "#000", true, false, " class=\"node-number\""};
    const double w = TextWidth(text.text, NumberSize, true) / 2 + 3;
    const Box shape = TextBox(p, {1, 0}, text.text, NumberSize, true);
    return {36,
            [=](size_t i) {
                const double further = i < 12 ? 0.0 : i < 24 ? 16.0 : 32.0; // clear of the overlay
                const int k = static_cast<int>(i % 12);
                const int step = (k + 1) / 2; // 0, -1, 1, -2, 2, ... twelfths of a turn
                const double a = best + (k % 2 == 0 ? step : -step) * Pi / 6;
                const Pt u{std::cos(a), std::sin(a)};
                const double reach = NodeRadius + 4 + further + std::fabs(u.x) * w +
                                     std::fabs(u.y) * (0.5 * NumberSize + 2);
                return Placed(shape, p + reach * u, {1, 0});
            },
            std::move(text), strip};
}

// A member's number in a frame, on the side of the truss's middle first.
PendingLabel MemberNumber(const Drawing& d, const MemberResult& m)
{
    return Beside(d, m,
                  {std::to_string(m.member), NumberSize, NumberColour, false, true,
                   " class=\"member-number\""},
                  4, -Outside(d, m),
                  static_cast<size_t>(d.memberStrip[static_cast<size_t>(m.member)]));
}

// The governing forces' labels, where they are clear of the other members (anywhere, when
// `final`); false when one finds no place.
bool PlaceGoverning(Drawing& d, bool final)
{
    const std::vector<Force>& labels = d.forces.labels;
    for (size_t i = 0; i < labels.size(); i++) {
        const MemberResult& m = d.r.members[static_cast<size_t>(labels[i].member)];
        if (d.governing[i] && !Place(d, ForceLabel(d, labels[i]), m.member, final,
                                     final ? Scene::Clear::OfOthers : Scene::Clear::OfMembers))
            return false;
    }
    return true;
}

// A force label that finds no place beside its member: further out, clear of every other
// member, with a short leader line from the member to it. False when none is free either.
bool PlaceWithLeader(Drawing& d, const Force& f)
{
    const MemberResult& m = d.r.members[static_cast<size_t>(f.member)];
    const Text text = ForceLabelText(d, f);
    const size_t strip = static_cast<size_t>(d.memberStrip[static_cast<size_t>(m.member)]);
    const Pt p = End(d, m, 0), q = End(d, m, 1);
    const Pt u = Reading(Unit(q - p)), n = Normal(u);
    const double first = Outside(d, m);
    std::vector<Box> candidates;
    std::vector<Pt> feet;
    const Box shape = TextBox(p, u, f.text, LabelSize);
    const auto candidate = [&](Pt foot, Pt at, Pt along) {
        candidates.push_back(Placed(shape, at, along));
        feet.push_back(foot);
    };
    // Across the member first, then straight up or down the page.
    for (const double row : {2.0, 3.0, 4.0})
        for (const double t : {0.5, 0.3, 0.7})
            for (const double s : {first, -first})
                candidate(p + t * (q - p), p + t * (q - p) + s * row * 1.3 * LabelSize * n, u);
    for (const double row : {2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0})
        for (const double t : {0.5, 0.25, 0.75})
            for (const double s : {-1.0, 1.0}) {
                const Pt foot = p + t * (q - p);
                candidate(foot, foot + Pt{0, s * row * 1.3 * LabelSize}, {1, 0});
            }
    const int chosen =
        Choose(d, [&] { return d.scene.FirstFree(candidates, m.member, Scene::Clear::OfMembers); });
    if (chosen < 0)
        return false;
    const Box& b = candidates[static_cast<size_t>(chosen)];
    const Pt foot = feet[static_cast<size_t>(chosen)];
    const Pt toward = Unit(b.c - foot);
    const Pt end = b.c - (b.hh + 1) * toward;
    Take(d, strip, {0.5 * (foot + end), Unit(end - foot), Length(end - foot) / 2, 1}, m.member,
         true);
    Take(d, strip, b);
    const StripOut out(d, strip);
    Line(d.labels, foot, end, "#707070", 1.2, " class=\"leader\"");
    Label(d.labels, b, text);
    return true;
}

// A force that is not governing, beside its member where it is clear of every other member,
// else, with `leader`, at a leader's end.
bool PlaceForce(Drawing& d, const Force& f, bool leader)
{
    const MemberResult& m = d.r.members[static_cast<size_t>(f.member)];
    return Visible(d, m) && (Place(d, ForceLabel(d, f), m.member, false, Scene::Clear::OfMembers) ||
                             (leader && PlaceWithLeader(d, f)));
}

// Whether one of the other forces finds no place beside its member: a plan's sketch stops at the
// first, and leaves the leader lines to the drawing.
bool AnyForceLeftOut(Drawing& d)
{
    const std::vector<Force>& labels = d.forces.labels;
    for (size_t i = 0; i < labels.size(); i++)
        if (!d.governing[i] && !PlaceForce(d, labels[i], false))
            return true;
    return false;
}

// The node numbers and the member numbers, each where it is free; those that find no place are
// counted.
void PlaceNumbers(Drawing& d)
{
    for (size_t s = 0; s < d.strips.size(); s++)
        for (const NodeResult& n : d.r.nodes)
            if (d.shown[s][static_cast<size_t>(n.node)] &&
                !Place(d, NodeNumber(d, s, n.node), -1, false, Scene::Clear::OfBars))
                d.dropped++;
    for (const MemberResult& m : d.r.members)
        if (!Visible(d, m) || !Place(d, MemberNumber(d, m), m.member, false))
            d.dropped++;
}

// The other forces, then the numbers, each where it is free; those that find no place are
// counted. Leader lines are drawn only in the drawing itself (d.leaders): a sketch only finds
// how far the strips reach, and what they leave room for.
void PlaceTheRest(Drawing& d)
{
    const std::vector<Force>& labels = d.forces.labels;
    for (size_t i = 0; i < labels.size(); i++)
        if (!d.governing[i] && !PlaceForce(d, labels[i], d.leaders)) {
            d.dropped++;
            d.leadersWanted +=
                Visible(d, d.r.members[static_cast<size_t>(labels[i].member)]) ? 1 : 0;
        }
    PlaceNumbers(d);
}

} // namespace

bool PlaceLabels(Drawing& d, const std::vector<PendingLabel>& values, bool final)
{
    for (const PendingLabel& value : values)
        Place(d, value, -1, true);
    if (!PlaceGoverning(d, final))
        return false;
    if (d.plansOnly) {
        d.forceLeftOut = AnyForceLeftOut(d);
        return true; // a plan's sketch asks only whether the governing labels fit, and the others
    }
    PlaceTheRest(d);
    return true;
}

void PlaceRemainingNumbers(Drawing& d)
{
    d.onlyNumbersToPlace = false;
    PlaceNumbers(d);
}
