// One force picture as it is drawn: the sizes and colours its parts share, the state of a
// drawing for one plan (where each strip and node goes, what already takes room, the SVG written
// so far) and the small questions every part of the picture asks of it.
#pragma once

#include "layout.h"
#include "picture_model.h"
#include "report.h"
#include "svg.h"

#include <functional>
#include <string>
#include <vector>

// Sizes in user units of the viewBox, ten to the millimetre of the print.
constexpr double NarrowWidth = 1600;              // a portrait page's text width
constexpr double LegendSize = 21;                 // the legend's and the cuts' words
constexpr double LabelSize = 19, NumberSize = 18; // 5.4 pt and 5.1 pt
constexpr double HeadLength = 18, HeadHalfWidth = 7, ArrowWidth = 4;
constexpr double NodeRadius = 6;
constexpr double SupportSmallest = 40; // a support's size, grown with the members' lengths

const char* const ZeroColour = "#9a9a9a";
const char* const OverlayColour = "#303030";
const char* const LoadColour = "#202020";
const char* const ReactionColour = "#1a8c3a";
const char* const MechanismColour = "#8e44ad";
const char* const NumberColour = "#505050";
const char* const CutColour = "#707070";

// A strip of the picture: the part of the truss between two cuts, at x0 to x1 of the model.
struct Strip {
    double x0, x1;
    Pt origin; // where the model's (x0, top) is drawn
};

// What the picture is drawn at: its print width and the number of strips.
struct Plan {
    double width;
    int strips;
};

// What a picture draws: the results, how they are named and numbered, and what is worked out
// from them before anything is placed.
struct Sources {
    Sources(const Results& r_, const PictureInfo& picture_, const NumberStyle& style_,
            const Model& model_, const Forces& forces_, const std::vector<bool>& governing_)
        : r(r_), picture(picture_), style(style_), model(model_), forces(forces_),
          governing(governing_)
    {
    }
    const Results& r;
    const PictureInfo& picture;
    const NumberStyle& style;
    const Model& model;
    const Forces& forces;
    const std::vector<bool>& governing;
};

// A picture as it is laid out for a plan: where each strip and node goes, what already takes
// room, the choices made, and the SVG written so far. A layout can be kept and taken up again.
struct Layout {
    Plan plan{NarrowWidth, 1};
    double shrink = 1; // of the scale, where arrows or labels would run off the sides
    struct Found {
        double width = -1, height = 0;
    };
    mutable Found header; // the header's height at the plan's width, once found
    mutable Found legend; // the legend's, likewise
    double scale = 1, height = 0, supportSize = SupportSmallest, legendTop = 0;
    std::vector<double> cuts; // where the strips of the plan begin and end, in the model
    std::vector<std::vector<double>> planCuts; // the cuts of each strip count, once found
    std::vector<Strip> strips;
    std::vector<double> raise;            // per strip: how far it is drawn above its band
    std::vector<Pt> reach;                // per strip: the top and bottom (x, y) of what it draws
    std::vector<std::vector<Pt>> at;      // per strip, per node; drawn positions
    std::vector<std::vector<bool>> shown; // per strip, per node: drawn in that strip
    std::vector<int> memberStrip;         // the strip that draws each member
    std::vector<std::vector<int>> stripMembers; // per strip: the members it draws, in order
    std::vector<int> nodeStrip;                 // the first strip that draws each node
    std::vector<Pt> supportOut;                 // per node: the direction its support is drawn in
    std::vector<Pt> middles;                    // per strip: the middle of its nodes
    Scene scene{1, 1};
    Canvas svg, labels; // the drawing, and the labels written over it
    // Sketching plans: only whether the governing labels fit matters, and whether every other
    // force's does too.
    bool plansOnly = false;
    bool forceLeftOut = false; // the sketch found no room for a force's label
    // The plan's sketch placed every force: only the node and member numbers are to place.
    bool onlyNumbersToPlace = false;
    // The choices of the last layout, in the order it made them: the way each support and arrow
    // points and the place each label takes. Replaying, each is taken again in turn instead of
    // being searched for.
    std::vector<int> choices;
    bool replay = false;
    size_t nextChoice = 0;
    // A picture of several pages is written in one drawing, each strip's parts into its page's
    // text, the groups around them into every page's (see StripOut).
    struct PageText {
        Canvas svg, labels;
        size_t svgShared = 0, labelsShared = 0; // of d.svg's and d.labels' text, copied in
    };
    std::vector<size_t> stripPage; // per strip: its page; empty: one page, written as it is
    std::vector<PageText> pageTexts;
    bool routed = false;        // within a StripOut that writes into a page's text
    size_t page = 0, pages = 1; // the page whose legend is drawn, of how many
    int cutNodes = 0;           // nodes drawn as a cut node: the far end of a member across a cut
    int dropped = 0;            // labels left out for room
    bool leaders = false;       // a force with no room beside its member gets a leader line
    int leadersWanted = 0;      // forces that found no room beside their members without one
    int leftOut = 0; // parts of the deflected shape or the reactions that cannot be drawn
};

struct Drawing : Sources, Layout {
    Drawing(const Results& r_, const PictureInfo& picture_, const NumberStyle& style_,
            const Model& model_, const Forces& forces_, const std::vector<bool>& governing_)
        : Sources(r_, picture_, style_, model_, forces_, governing_)
    {
    }
    Arrows arrows; // the loads' and reactions' arrows, as every layout draws them
};

// A choice of the layout: the one `search` finds, kept; replaying, the one it found before. A
// replay that asks for more choices than were kept searches from there on.
template <typename Search> int Choose(Drawing& d, Search search)
{
    if (d.replay) {
        if (d.nextChoice < d.choices.size())
            return d.choices[d.nextChoice++];
        d.replay = false;
    }
    const int choice = search();
    d.choices.push_back(choice);
    d.nextChoice = d.choices.size();
    return choice;
}

// An envelope picture: each member with its governing tension and compression.
bool IsEnvelope(const Drawing& d);

// Loads, reactions and the deflected shape belong to one set of results.
bool DrawsResults(const Drawing& d);

// Reactions only where the results are sound enough to have them.
bool DrawsReactions(const Drawing& d);

// Where a member's end is drawn, in the strip that draws the member.
Pt End(const Drawing& d, const MemberResult& m, int end);

// 1 tension, -1 compression, 0 about zero, 2 not known.
int Sense(const Drawing& d, double force);

// A member's drawn width: thin for about zero or unknown forces, else growing with the force.
double BarWidth(const Drawing& d, double force);

// Something drawn in a strip takes its room in the scene (see Scene::Take), and the strip's reach.
void Take(Drawing& d, size_t strip, const Box& b, int member = -1, bool faint = false);

// While it lives, what is drawn for `strip` goes into the text of the strip's page, after what
// every page shares that was written before it; without pages, into the drawing's own text.
class StripOut {
public:
    StripOut(Drawing& d, size_t strip);
    ~StripOut();
    StripOut(const StripOut&) = delete;
    StripOut& operator=(const StripOut&) = delete;

private:
    Drawing& d_;
    Drawing::PageText* page_ = nullptr;
};

// Sets the page of each strip for the drawing that follows: strips first to last of each of
// `pages`; one page writes into the drawing's own text.
void RouteToPages(Drawing& d, const std::vector<std::pair<size_t, size_t>>& pages);

// Each page's text once drawn: what it wrote and then what every page shares since.
void FinishPages(Drawing& d);

// A label waiting to be placed: how many places it may take, each worked out by place(k) only
// when it is tried (best first: most labels take one of their first), the text it draws and the
// strip it belongs to.
struct PendingLabel {
    size_t count;
    std::function<Box(size_t)> place;
    Text text;
    size_t strip;
};
