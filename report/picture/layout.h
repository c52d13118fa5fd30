// The label layout of the picture: points, rectangles at any angle, and a scene that knows what
// already takes room, so that each label goes to the first of its candidate places that is free.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

constexpr double Pi = 3.14159265358979323846;

// A point or a direction in the picture, in its user units, y running down.
struct Pt {
    double x, y;
};

inline Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
inline Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
inline Pt operator*(double k, Pt a) { return {k * a.x, k * a.y}; }
bool Finite(Pt p);
inline double Dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }
double Length(Pt a);
// The direction of `a`; (1, 0) for a zero vector.
Pt Unit(Pt a);
// `u` turned a quarter anticlockwise on the page.
inline Pt Normal(Pt u) { return {-u.y, u.x}; }

// A rectangle at any angle: its centre, the unit vector along it, its half length and height.
struct Box {
    Pt c, u;
    double hw, hh;
};

// The rectangle of a bar from p to q, `hh` either side of it: its length and direction found
// from one hypot, as Unit and Length find them.
Box BarBox(Pt p, Pt q, double hh);

// Half the width and height of the upright rectangle that holds `b`.
Pt HalfSize(const Box& b);

// Whether two rectangles overlap: they are apart when an edge direction of one separates them.
bool Overlap(const Box& a, const Box& b);

// The advance of a text in DejaVu Sans, a little generous for narrower fonts.
double TextWidth(const std::string& text, double size, bool bold = false);

// The rectangle a one-line text takes, centred on `c`, along `u`, with a small clearance.
Box TextBox(Pt c, Pt u, const std::string& text, double size, bool bold = false);

// The same rectangle `shape` (a TextBox of the text anywhere) centred on `c`, along `u`: the
// places tried for one label measure its text once.
Box Placed(Box shape, Pt c, Pt u);

// What takes room in the picture: labels, arrows, supports and node circles, which no label may
// overlap, and the members' bars, which a label keeps clear of where it can. They are kept in a
// grid of square cells, so that a test looks only at the things near it.
class Scene {
public:
    Scene(double width, double height);
    Scene(const Scene&) = default;
    Scene(Scene&&) = default;
    Scene& operator=(const Scene&) = default;
    // An empty scene put in place of another keeps the room the other had taken, so that a
    // drawing laid out again and again allocates it once.
    Scene& operator=(Scene&& fresh) noexcept;
    ~Scene() = default;

    // Something drawn: a bar of member `member`, or, with -1, anything else. A `faint` bar (the
    // deflected shape's) is kept clear of like a member's, by that member's labels too, but is
    // not in the way of arrows.
    void Take(const Box& b, int member = -1, bool faint = false);

    // How clear a place is, best first: of every bar but member `own`'s, the deflected shape's
    // included; of every member's bar but its own; of everything but the bars; or not at all
    // (something else is in the way, or it is outside the picture).
    enum class Clear { OfBars, OfMembers, OfOthers, Not };

    // Found only as far as `stop`: anything as bad or worse is `stop` or worse.
    Clear Clearance(const Box& b, int own, Clear stop = Clear::Not) const;

    // How many things a rectangle overlaps, bars of the members in `own` and faint bars not
    // counted: how much it is in the way.
    int Hits(const Box& b, const std::vector<int>& own) const;

    // The first candidate clear of the members and the deflected shape but `own`, else the first
    // clear of the members but `own`, else the first clear of everything but the members, as
    // far as `worst` allows; -1 where none is free.
    int FirstFree(const std::vector<Box>& candidates, int own, Clear worst = Clear::OfOthers) const;
    // The same over `count` candidates, each worked out by place(k) only when it is tried.
    template <typename Place>
    int FirstFree(size_t count, const Place& place, int own, Clear worst = Clear::OfOthers) const;

    // The left, top, right and bottom of everything taken: all 0 when nothing is.
    std::vector<double> Extent() const;

private:
    // A thing taken, with the half size of the upright rectangle that holds it.
    struct Item {
        Box box;
        Pt half;
        int owner; // the member of a bar, -2 for a faint bar, -1 for anything else
        bool faint;
    };
    // One entry of a cell's list: an item, and the cell's next entry (-1 at its end).
    struct Link {
        int item, next;
    };

    template <typename Visit> void Near(const Box& b, Pt half, Visit visit) const;

    double width, height;
    int columns, rows;
    std::vector<Item> items;
    // Each cell's items as a list threaded through one array, so that taking something never
    // allocates a cell of its own.
    std::vector<int> heads;
    std::vector<Link> links;
    mutable std::vector<unsigned> seen; // the visit in which an item was last looked at
    mutable unsigned visit = 0;
};

template <typename Place>
int Scene::FirstFree(size_t count, const Place& place, int own, Clear worst) const
{
    // Each candidate is looked at once, and only until it is no clearer than the best so far:
    // the first of the clearest kind wins.
    const Clear beyond = static_cast<Clear>(static_cast<int>(worst) + 1);
    int best = -1;
    Clear bestClear = Clear::Not;
    for (size_t i = 0; i < count; i++) {
        const Clear clear = Clearance(place(i), own, std::min(bestClear, beyond));
        if (clear <= worst && clear < bestClear) {
            best = static_cast<int>(i);
            bestClear = clear;
            if (clear == Clear::OfBars)
                break;
        }
    }
    return best;
}

// What Crowding adds when a member lies along the direction: more than anything else can.
constexpr double AlongMembers = 100;

// The members that meet at a point: their numbers, and their directions from it.
struct Meeting {
    std::vector<int> members;
    std::vector<Pt> directions;
};

// How crowded the direction `out` from a point is for something `reach` long that starts `start`
// away from it. A member meeting there within about 20 degrees of `out` adds AlongMembers, one
// within 60 degrees a little; each other thing the scene holds in the way adds one. Lower is
// freer.
double Crowding(const Scene& scene, Pt p, const Meeting& meeting, Pt out, double start,
                double reach);
