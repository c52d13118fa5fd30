/*
 * Finds room for labels in a drawing, using turned rectangles, estimated text widths and a scene
 * that remembers the boxes already taken. Take files a box under the grid cells its upright extent
 * touches; Near looks through the same cells, and Free and Hits test only the boxes found there. A
 * box counts only once it is taken, so the order of placing matters. Queries are const but still
 * update the visit marks, so one scene must not be queried from two threads at once.
 */
#include "layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double Cell = 60; // user units; about three lines of label text

// Half the width and height of the upright rectangle that holds `b`.
Pt HalfSize(const Box& b)
{
    // Needs `u` to be of length 1. A box with half sizes 10 and 2, turned by a right angle, gives
    // 2 and 10.
    return {b.hw * std::fabs(b.u.x) + b.hh * std::fabs(b.u.y),
            b.hw * std::fabs(b.u.y) + b.hh * std::fabs(b.u.x)};
}

} // namespace

double Length(Pt a) { return std::hypot(a.x, a.y); }

bool Finite(Pt p) { return std::isfinite(p.x) && std::isfinite(p.y); }

Pt Unit(Pt a)
{
    const double l = Length(a);
    // A vector of length 0 has no direction, so it gets the x axis instead of a division by zero.
    return l > 0 ? (1 / l) * a : Pt{1, 0};
}

bool Overlap(const Box& a, const Box& b)
{
    // The upright extents are compared first because that is cheap and settles pairs that lie far
    // apart.
    const Pt ea = HalfSize(a), eb = HalfSize(b);
    if (std::fabs(a.c.x - b.c.x) > ea.x + eb.x || std::fabs(a.c.y - b.c.y) > ea.y + eb.y)
        return false;
    // Two rectangles are apart exactly when a gap shows along one of their four side directions,
    // so one gap is enough to stop. Boxes that just touch count as overlapping.
    for (const Pt axis : {a.u, Normal(a.u), b.u, Normal(b.u)}) {
        const double ra =
            a.hw * std::fabs(Dot(a.u, axis)) + a.hh * std::fabs(Dot(Normal(a.u), axis));
        const double rb =
            b.hw * std::fabs(Dot(b.u, axis)) + b.hh * std::fabs(Dot(Normal(b.u), axis));
        if (std::fabs(Dot(b.c - a.c, axis)) > ra + rb)
            return false;
    }
    return true;
}

double TextWidth(const std::string& text, double size, bool bold)
{
    double em = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xc0) == 0x80)
            continue; // the rest of a UTF-8 character
        // Estimated widths in ems, with no font at hand: "1.5" is 0.64 + 0.34 + 0.64 = 1.62 em, or
        // 16.2 at size 10.
        em += std::strchr(".,:;!| ", c) != nullptr ? 0.34 : std::strchr("-()[]", c) ? 0.40 : 0.64;
    }
    return em * size * (bold ? 1.1 : 1.0);
}

Box TextBox(Pt c, Pt u, const std::string& text, double size, bool bold)
{
    return {c, u, TextWidth(text, size, bold) / 2 + 0.15 * size, 0.5 * size + 0.1 * size};
}

// The added 1 covers the remainder: a width of 150 gives 3 columns. `cells` is sized from
// `columns` and `rows`, so the class must declare those before it.
Scene::Scene(double width_, double height_)
    : width(width_), height(height_), columns(std::max(1, static_cast<int>(width_ / Cell) + 1)),
      rows(std::max(1, static_cast<int>(height_ / Cell) + 1)),
      cells(static_cast<size_t>(columns) * static_cast<size_t>(rows))
{
}

// Calls visit(i) once for every box i in a cell that `b` touches.
template <typename Visit> void Scene::Near(const Box& b, Visit visit_box) const
{
    const Pt e = HalfSize(b);
    const auto cell = [](double v, int count) {
        // Boxes outside the scene go to the border cells. Take must clamp in the same way, or a
        // lookup would miss them.
        return std::clamp(static_cast<int>(std::floor(v / Cell)), 0, count - 1);
    };
    const int c0 = cell(b.c.x - e.x, columns), c1 = cell(b.c.x + e.x, columns);
    const int r0 = cell(b.c.y - e.y, rows), r1 = cell(b.c.y + e.y, rows);
    // A new stamp makes the old marks stale without clearing them. A box filed in several cells is
    // then visited once, which Hits needs for its count.
    visit++;
    seen.resize(boxes.size(), 0);
    for (int r = r0; r <= r1; r++)
        for (int c = c0; c <= c1; c++)
            for (const int i : cells[static_cast<size_t>(r) * static_cast<size_t>(columns) +
                                     static_cast<size_t>(c)])
                if (seen[static_cast<size_t>(i)] != visit) {
                    seen[static_cast<size_t>(i)] = visit;
                    visit_box(i);
                }
}

void Scene::Take(const Box& b, int member, bool faint_)
{
    const int index = static_cast<int>(boxes.size());
    boxes.push_back(b);
    owners.push_back(faint_ ? -2 : member); // nobody's own: not even its member's labels
    faint.push_back(faint_);
    const Pt e = HalfSize(b);
    const auto cell = [](double v, int count) {
        return std::clamp(static_cast<int>(std::floor(v / Cell)), 0, count - 1);
    };
    const int c0 = cell(b.c.x - e.x, columns), c1 = cell(b.c.x + e.x, columns);
    const int r0 = cell(b.c.y - e.y, rows), r1 = cell(b.c.y + e.y, rows);
    for (int r = r0; r <= r1; r++)
        for (int c = c0; c <= c1; c++)
            cells[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)]
                .push_back(index);
}

bool Scene::Free(const Box& b, int own, bool clearOfBars) const
{
    const Pt e = HalfSize(b);
    if (b.c.x - e.x < 2 || b.c.x + e.x > width - 2 || b.c.y - e.y < 2 || b.c.y + e.y > height - 2)
        return false;
    bool free = true;
    Near(b, [&](int i) {
        const int owner = owners[static_cast<size_t>(i)];
        // Owner -1 blocks in both modes; other boxes block only when bars must be avoided too, and
        // then not those of the label's own member.
        if (free && (owner == -1 || (clearOfBars && owner != own)) &&
            Overlap(b, boxes[static_cast<size_t>(i)]))
            free = false;
    });
    return free;
}

int Scene::Hits(const Box& b, const std::vector<int>& own) const
{
    int hits = 0;
    Near(b, [&](int i) {
        const int owner = owners[static_cast<size_t>(i)];
        if (!faint[static_cast<size_t>(i)] &&
            (owner < 0 || std::find(own.begin(), own.end(), owner) == own.end()) &&
            Overlap(b, boxes[static_cast<size_t>(i)]))
            hits++;
    });
    return hits;
}

int Scene::FirstFree(const std::vector<Box>& candidates, int own, bool strict) const
{
    // A later candidate clear of other members' bars beats an earlier one that crosses a bar.
    // Within a pass the order of the candidates is the preference; with `strict` there is no
    // second pass, and -1 means that none fits.
    for (const bool clearOfBars : {true, false}) {
        if (!clearOfBars && strict)
            break;
        for (size_t i = 0; i < candidates.size(); i++)
            if (Free(candidates[i], own, clearOfBars))
                return static_cast<int>(i);
    }
    return -1;
}

std::vector<double> Scene::Extent() const
{
    if (boxes.empty())
        return {0, 0, 0, 0};
    // The order is left, top, right, bottom; the infinite start values give way to the first box.
    std::vector<double> extent{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const Box& b : boxes) {
        const Pt e = HalfSize(b);
        extent[0] = std::min(extent[0], b.c.x - e.x);
        extent[1] = std::min(extent[1], b.c.y - e.y);
        extent[2] = std::max(extent[2], b.c.x + e.x);
        extent[3] = std::max(extent[3], b.c.y + e.y);
    }
    return extent;
}

double Crowding(const Scene& scene, Pt p, const Meeting& meeting, Pt out, double start,
                double reach)
{
    double along = -1; // the largest cosine between `out` and a member
    for (const Pt m : meeting.directions)
        along = std::max(along, Dot(m, out));
    // A probe `reach` long and 12 wide, beginning `start` away from the point; `out` must be of
    // length 1.
    const Box box{p + (start + reach / 2) * out, out, reach / 2, 6};
    // Lower is better. The flat penalty applies within about 20 degrees of a member, and the
    // sliding one begins at 60 degrees: a cosine of 0.8 adds 1.2, slightly more than one box hit.
    return (along > 0.94 ? AlongMembers : 0) + 4 * std::max(0.0, along - 0.5) +
           scene.Hits(box, meeting.members);
}
