#include "layout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Cell = 120; // user units; about six lines of label text

// The row or column of the cell that holds `v`, of `count`: the first or the last for anything
// beyond them. Clamped before it is cut to a whole number, so that it never overflows.
int CellOf(double v, int count)
{
    const double at = v / Cell;
    if (!(at >= 1))
        return 0;
    return at >= count - 1 ? count - 1 : static_cast<int>(at);
}

} // namespace

Pt HalfSize(const Box& b)
{
    return {b.hw * std::fabs(b.u.x) + b.hh * std::fabs(b.u.y),
            b.hw * std::fabs(b.u.y) + b.hh * std::fabs(b.u.x)};
}

double Length(Pt a) { return std::hypot(a.x, a.y); }

bool Finite(Pt p) { return std::isfinite(p.x) && std::isfinite(p.y); }

Pt Unit(Pt a)
{
    const double l = Length(a);
    return l > 0 ? (1 / l) * a : Pt{1, 0};
}

Box BarBox(Pt p, Pt q, double hh)
{
    const Pt a = q - p;
    const double l = Length(a);
    return {0.5 * (p + q), l > 0 ? (1 / l) * a : Pt{1, 0}, l / 2, hh};
}

namespace {

// Overlap, with the half sizes of the upright rectangles that hold `a` and `b` known.
bool Overlap(const Box& a, Pt ea, const Box& b, Pt eb)
{
    if (std::fabs(a.c.x - b.c.x) > ea.x + eb.x || std::fabs(a.c.y - b.c.y) > ea.y + eb.y)
        return false;
    for (const Pt axis : {Normal(b.u), b.u, Normal(a.u), a.u}) {
        const double ra =
            a.hw * std::fabs(Dot(a.u, axis)) + a.hh * std::fabs(Dot(Normal(a.u), axis));
        const double rb =
            b.hw * std::fabs(Dot(b.u, axis)) + b.hh * std::fabs(Dot(Normal(b.u), axis));
        if (std::fabs(Dot(b.c - a.c, axis)) > ra + rb)
            return false;
    }
    return true;
}

// The advance of each byte in ems: narrow punctuation and the space, brackets and the hyphen,
// anything else; nothing for the rest of a UTF-8 character.
struct Advances {
    double em[256];
    constexpr Advances() : em()
    {
        for (int c = 0; c < 256; c++)
            em[c] = (c & 0xc0) == 0x80 ? 0 : 0.64;
        // The loop over the literal takes its terminating zero too: byte 0, which no text holds.
        for (const char c : ".,:;!| ")
            em[static_cast<unsigned char>(c)] = 0.34;
        for (const char c : "-()[]")
            if (c != 0)
                em[static_cast<unsigned char>(c)] = 0.40;
    }
};
constexpr Advances Advance;

} // namespace

bool Overlap(const Box& a, const Box& b) { return Overlap(a, HalfSize(a), b, HalfSize(b)); }

double TextWidth(const std::string& text, double size, bool bold)
{
    double em = 0;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte & 0xc0) == 0x80)
            continue; // the rest of a UTF-8 character
        em += Advance.em[byte];
    }
    return em * size * (bold ? 1.1 : 1.0);
}

Box TextBox(Pt c, Pt u, const std::string& text, double size, bool bold)
{
    return {c, u, TextWidth(text, size, bold) / 2 + 0.15 * size, 0.5 * size + 0.1 * size};
}

Box Placed(Box shape, Pt c, Pt u)
{
    shape.c = c;
    shape.u = u;
    return shape;
}

Scene::Scene(double width_, double height_)
    : width(width_), height(height_), columns(std::max(1, static_cast<int>(width_ / Cell) + 1)),
      rows(std::max(1, static_cast<int>(height_ / Cell) + 1)),
      heads(static_cast<size_t>(columns) * static_cast<size_t>(rows), -1)
{
}

Scene& Scene::operator=(Scene&& fresh) noexcept
{
    width = fresh.width;
    height = fresh.height;
    columns = fresh.columns;
    rows = fresh.rows;
    heads.swap(fresh.heads);
    const auto take = [](auto& mine, auto& theirs) {
        if (theirs.empty())
            mine.clear();
        else
            mine.swap(theirs);
    };
    take(items, fresh.items);
    take(links, fresh.links);
    take(seen, fresh.seen);
    visit = fresh.visit;
    return *this;
}

// Calls visit(i) once for every item i in a cell that `b`, of half size `half`, touches.
template <typename Visit> void Scene::Near(const Box& b, Pt half, Visit visit_item) const
{
    const int c0 = CellOf(b.c.x - half.x, columns), c1 = CellOf(b.c.x + half.x, columns);
    const int r0 = CellOf(b.c.y - half.y, rows), r1 = CellOf(b.c.y + half.y, rows);
    visit++;
    seen.resize(items.size(), 0);
    for (int r = r0; r <= r1; r++)
        for (int c = c0; c <= c1; c++)
            for (int l = heads[static_cast<size_t>(r) * static_cast<size_t>(columns) +
                               static_cast<size_t>(c)];
                 l >= 0; l = links[static_cast<size_t>(l)].next) {
                const int i = links[static_cast<size_t>(l)].item;
                if (seen[static_cast<size_t>(i)] != visit) {
                    seen[static_cast<size_t>(i)] = visit;
                    visit_item(items[static_cast<size_t>(i)]);
                }
            }
}

void Scene::Take(const Box& b, int member, bool faint_)
{
    const int index = static_cast<int>(items.size());
    const Pt e = HalfSize(b);
    // A faint bar is nobody's own: not even its member's labels'.
    items.push_back({b, e, faint_ ? -2 : member, faint_});
    const int c0 = CellOf(b.c.x - e.x, columns), c1 = CellOf(b.c.x + e.x, columns);
    const int r0 = CellOf(b.c.y - e.y, rows), r1 = CellOf(b.c.y + e.y, rows);
    for (int r = r0; r <= r1; r++)
        for (int c = c0; c <= c1; c++) {
            int& head = heads[static_cast<size_t>(r) * static_cast<size_t>(columns) +
                              static_cast<size_t>(c)];
            links.push_back({index, head});
            head = static_cast<int>(links.size()) - 1;
        }
}

Scene::Clear Scene::Clearance(const Box& b, int own, Clear stop) const
{
    const Pt e = HalfSize(b);
    if (b.c.x - e.x < 2 || b.c.x + e.x > width - 2 || b.c.y - e.y < 2 || b.c.y + e.y > height - 2)
        return Clear::Not;
    // Whether anything is in the way does not depend on how often it is looked at: a thing in
    // several cells is simply tested again, and the first thing that is not a bar ends the search.
    const int c0 = CellOf(b.c.x - e.x, columns), c1 = CellOf(b.c.x + e.x, columns);
    const int r0 = CellOf(b.c.y - e.y, rows), r1 = CellOf(b.c.y + e.y, rows);
    Clear clear = Clear::OfBars;
    for (int r = r0; r <= r1; r++)
        for (int c = c0; c <= c1; c++)
            for (int l = heads[static_cast<size_t>(r) * static_cast<size_t>(columns) +
                               static_cast<size_t>(c)];
                 l >= 0; l = links[static_cast<size_t>(l)].next) {
                const Item& item = items[static_cast<size_t>(links[static_cast<size_t>(l)].item)];
                const Clear worse = item.owner == -1    ? Clear::Not
                                    : item.owner == own ? Clear::OfBars
                                    : item.faint        ? Clear::OfMembers
                                                        : Clear::OfOthers;
                if (worse > clear && Overlap(b, e, item.box, item.half)) {
                    clear = worse;
                    if (clear >= stop)
                        return clear;
                }
            }
    return clear;
}

int Scene::Hits(const Box& b, const std::vector<int>& own) const
{
    int hits = 0;
    const Pt e = HalfSize(b);
    Near(b, e, [&](const Item& item) {
        if (!item.faint &&
            (item.owner < 0 || std::find(own.begin(), own.end(), item.owner) == own.end()) &&
            Overlap(b, e, item.box, item.half))
            hits++;
    });
    return hits;
}

int Scene::FirstFree(const std::vector<Box>& candidates, int own, Clear worst) const
{
    return FirstFree(
        candidates.size(), [&](size_t i) -> const Box& { return candidates[i]; }, own, worst);
}

std::vector<double> Scene::Extent() const
{
    if (items.empty())
        return {0, 0, 0, 0};
    std::vector<double> extent{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const Item& item : items) {
        const Box& b = item.box;
        const Pt e = item.half;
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
    const Box box{p + (start + reach / 2) * out, out, reach / 2, 6};
    return (along > 0.94 ? AlongMembers : 0) + 4 * std::max(0.0, along - 0.5) +
           scene.Hits(box, meeting.members);
}
