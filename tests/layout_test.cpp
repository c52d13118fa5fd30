// The label layout of the pictures: rectangles at any angle against an exact polygon test, and
// the scene's free space, overlaps, crowding and the label that finds no room.
#include "layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

using Corners = std::array<Pt, 4>;

Corners CornersOf(const Box& b)
{
    const Pt along = b.hw * b.u, across = b.hh * Normal(b.u);
    return {b.c - along - across, b.c + along - across, b.c + along + across, b.c - along + across};
}

double Cross(Pt a, Pt b) { return a.x * b.y - a.y * b.x; }

// Strictly inside the convex polygon p, whose corners run one way round.
bool Inside(Pt q, const Corners& p)
{
    int positive = 0, negative = 0;
    for (size_t i = 0; i < 4; i++) {
        const double side = Cross(p[(i + 1) % 4] - p[i], q - p[i]);
        positive += side > 0;
        negative += side < 0;
    }
    return positive == 4 || negative == 4;
}

bool Cross(Pt a, Pt b, Pt c, Pt d)
{
    const auto side = [](Pt p, Pt q, Pt r) { return Cross(q - p, r - p); };
    return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

// Two rectangles overlap when an edge of one crosses an edge of the other or a corner of one
// is inside the other: the test by the polygons themselves, with no separating axes.
bool PolygonsOverlap(const Box& a, const Box& b)
{
    const Corners p = CornersOf(a), q = CornersOf(b);
    for (size_t i = 0; i < 4; i++) {
        if (Inside(p[i], q) || Inside(q[i], p))
            return true;
        for (size_t j = 0; j < 4; j++)
            if (Cross(p[i], p[(i + 1) % 4], q[j], q[(j + 1) % 4]))
                return true;
    }
    return Inside(a.c, q) || Inside(b.c, p);
}

Box Grown(Box b, double by) { return {b.c, b.u, b.hw + by, b.hh + by}; }

TEST(Layout, OverlapAgreesWithTheTestOfThePolygons)
{
    std::mt19937 random(22);
    std::uniform_real_distribution<double> at(0, 100), size(0.5, 30), angle(0, 2 * Pi);
    int overlapping = 0, apart = 0;
    for (int k = 0; k < 20000; k++) {
        const double t = angle(random), s = angle(random);
        const Box a{
            {at(random), at(random)}, {std::cos(t), std::sin(t)}, size(random), size(random)};
        const Box b{
            {at(random), at(random)}, {std::cos(s), std::sin(s)}, size(random), size(random)};
        // Pairs that all but touch are left out: rounding decides them either way.
        const bool sure = PolygonsOverlap(Grown(a, -1e-6), b);
        if (sure != PolygonsOverlap(Grown(a, 1e-6), b))
            continue;
        ASSERT_EQ(Overlap(a, b), sure) << k;
        ASSERT_EQ(Overlap(b, a), sure) << k;
        (sure ? overlapping : apart)++;
    }
    EXPECT_GT(overlapping, 1000);
    EXPECT_GT(apart, 1000);
}

const Pt Across{1, 0};
using Clear = Scene::Clear;

Box Label(double x, double y) { return {{x, y}, Across, 10, 4}; }

TEST(Layout, FreeSpaceIsInsideTheMarginAndClearOfWhatIsTaken)
{
    Scene scene(200, 100);
    EXPECT_EQ(scene.Clearance(Label(100, 50), -1), Clear::OfBars);
    EXPECT_EQ(scene.Clearance(Label(12, 6), -1),
              Clear::OfBars); // 2 clear of the left and top edges
    EXPECT_EQ(scene.Clearance(Label(11.9, 50), -1), Clear::Not); // into the margin
    EXPECT_EQ(scene.Clearance(Label(100, 95), -1), Clear::Not);  // past the bottom
    scene.Take(Label(100, 50));
    EXPECT_EQ(scene.Clearance(Label(115, 54), -1), Clear::Not); // overlaps the label taken
    EXPECT_NE(scene.Clearance(Label(121, 54), -1), Clear::Not); // beside it, clear
}

// How clear a place is: another member's bar is worse than a faint one (the deflected shape),
// which is in the way of every label, its own member's too; a member's own bar never is.
TEST(Layout, OtherMembersBarsAreWorseThanFaintOnesAndOwnBarsNeverInTheWay)
{
    Scene scene(300, 300);
    scene.Take({{100, 100}, Across, 50, 2}, 3);
    scene.Take({{100, 200}, Across, 50, 2}, 3, true);
    const Box onBar = Label(100, 100), onFaint = Label(100, 200);
    EXPECT_EQ(scene.Clearance(onBar, 5), Clear::OfOthers);
    EXPECT_EQ(scene.Clearance(onBar, 3), Clear::OfBars);
    EXPECT_EQ(scene.Clearance(onFaint, 5), Clear::OfMembers);
    EXPECT_EQ(scene.Clearance(onFaint, 3), Clear::OfMembers);
    EXPECT_EQ(scene.Hits(onBar, {5}), 1);
    EXPECT_EQ(scene.Hits(onBar, {3}), 0);
    EXPECT_EQ(scene.Hits(onFaint, {}), 0);
}

TEST(Layout, FirstFreeTakesTheFirstCandidateThatIsClear)
{
    Scene scene(300, 300);
    scene.Take(Label(50, 50));
    scene.Take({{150, 50}, Across, 30, 2}, 7);
    const std::vector<Box> candidates{Label(50, 50), Label(150, 50), Label(250, 50)};
    EXPECT_EQ(scene.FirstFree(candidates, 1), 2);
    EXPECT_EQ(scene.FirstFree(candidates, 7), 1);
    const std::vector<Box> crowded{Label(50, 52), Label(150, 48)};
    EXPECT_EQ(scene.FirstFree(crowded, 1), 1); // on the bar, the least bad place left
    EXPECT_EQ(scene.FirstFree(crowded, 1, Clear::OfMembers), -1);
}

// Every candidate over a label, or out of the picture: the label is left out.
TEST(Layout, ALabelWithNoRoomFindsNoPlace)
{
    Scene scene(100, 60);
    scene.Take({{50, 30}, Across, 46, 26});
    const std::vector<Box> candidates{
        Label(50, 30), Label(20, 20), Label(-20, 30), {{50, 30}, Across, 200, 4}};
    EXPECT_EQ(scene.FirstFree(candidates, -1), -1);
    EXPECT_EQ(scene.FirstFree({}, -1), -1);
}

// A thing that spans many cells of the grid is in the way once, and everything taken counts.
TEST(Layout, HitsCountEachThingOnce)
{
    Scene scene(1000, 1000);
    scene.Take({{500, 500}, {std::sqrt(0.5), std::sqrt(0.5)}, 400, 3});
    EXPECT_EQ(scene.Hits({{500, 500}, Across, 450, 450}, {}), 1);
    for (int i = 0; i < 5; i++)
        scene.Take(Label(100 + 30 * i, 900));
    EXPECT_EQ(scene.Hits({{160, 900}, Across, 80, 10}, {}), 5);
    EXPECT_EQ(scene.Hits({{160, 700}, Across, 80, 10}, {}), 0);
}

// Along a member is fuller than anything else can make a direction; away from every member
// each thing in the way adds one.
TEST(Layout, CrowdingIsMembersAlongTheWayAndThingsInIt)
{
    Scene scene(400, 400);
    const Pt p{200, 200};
    const Meeting meeting{{0}, {{1, 0}}};
    EXPECT_GE(Crowding(scene, p, meeting, {1, 0}, 5, 40), AlongMembers);
    EXPECT_EQ(Crowding(scene, p, meeting, {0, 1}, 5, 40), 0);
    EXPECT_EQ(Crowding(scene, p, meeting, {-1, 0}, 5, 40), 0);
    scene.Take(Label(200, 230));
    scene.Take({{200, 215}, Across, 3, 3});
    EXPECT_EQ(Crowding(scene, p, meeting, {0, 1}, 5, 40), 2);
    const double slanted = Crowding(scene, p, meeting, Unit({1, 1}), 5, 40);
    EXPECT_GT(slanted, 0);
    EXPECT_LT(slanted, AlongMembers);
}

TEST(Layout, ExtentHoldsEverythingTakenAndAFreshSceneNothing)
{
    Scene scene(400, 400);
    EXPECT_EQ(scene.Extent(), (std::vector<double>{0, 0, 0, 0}));
    scene.Take(Label(50, 60));
    scene.Take({{300, 200}, {0, 1}, 20, 5});
    EXPECT_EQ(scene.Extent(), (std::vector<double>{40, 56, 305, 220}));
    scene = Scene(400, 400);
    EXPECT_EQ(scene.Extent(), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(scene.Clearance(Label(50, 60), -1), Clear::OfBars);
}

} // namespace
