// The numbers a picture draws, worked out from the results before anything is placed: the
// geometry scaled so that any finite coordinates can be drawn, the forces to label in the order
// they are placed, the governing ones, the resultant arrows, and where a long truss is cut.
#pragma once

#include "layout.h"
#include "report.h"

#include <string>
#include <vector>

// A member whose force is at least this fraction of the largest always gets its label.
constexpr double Governing = 0.5;

// The model in numbers that every picture can draw: coordinates divided by the largest
// coordinate's magnitude, so that neither subnormal nor 1e308-scale coordinates overflow.
struct Model {
    double unit = 1;    // the largest |coordinate|; 1 when every coordinate is 0
    std::vector<Pt> at; // node positions / unit, y up
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    // What a force picture lays out by, which only Connected fills (empty from Normalised). One
    // end of a member: the member, and which of its two ends it is.
    struct End {
        int member, end;
    };
    std::vector<std::vector<End>> ends; // per node: the member ends there, in member order
    // Where a long truss may be cut: the nodes' distinct x, in order, and how many members
    // cross each.
    std::vector<double> cutXs;
    std::vector<int> crossing;
};

// The results' geometry as a Model, its extent included.
Model Normalised(const Results& r);

// The model with its nodes' member ends and the members crossing each node's x, as a force
// picture lays it out.
Model Connected(const Results& r);

// The truss's smaller overall dimension, in units of Model::unit: its depth, for a girder; a
// tenth of its size when it is all but a line.
double SmallerDimension(const Model& m);

// The motion the overlay draws, per degree of freedom: the displacements, or a mechanism's mode.
std::vector<double> Motion(const Results& r);

// A force to draw: one set of results, or an envelope member's larger side with its other.
struct Force {
    int member;
    double value;
    double other = 0; // an envelope member's smaller side, of the other sign or 0
    std::string by;   // an envelope's governing cases, as data-by gives them
    std::string text; // as the label gives it
};

// The forces to label and the force that colours each member.
struct Forces {
    std::vector<double> drawn;  // per member: colours and widens it
    std::vector<bool> reverses; // per member: an envelope's tension and compression are not 0
    std::vector<Force> labels;  // in the order they are placed: largest first
    double largest = 0;
    bool known = true; // every force is a finite number
};

// The forces of the results, or of the picture's envelope, with their labels' texts in `digits`
// significant digits; no labels for a mechanism or where a force is not a number.
Forces ForcesOf(const Results& r, const PictureInfo& picture, int digits);

// The labels that must be drawn: the largest tension, the largest compression, and every force
// at least half the largest.
std::vector<bool> GoverningLabels(const Forces& f);

// One resultant arrow: a node's loads, or its support's reactions.
struct Resultant {
    int node;
    double fx, fy;
};

// The non-zero forces, a node's x and y together; `forces` lists each node's directions in turn.
std::vector<Resultant> Resultants(const std::vector<DofForce>& forces);

// An arrow of a load or a reaction as every layout draws it: its resultant, its length and the
// text of its value.
struct Arrow {
    Resultant f;
    double length;
    bool reaction;
    std::string value;
};

// The arrows of the loads and, with `reactions`, of the reactions, each with its value in
// `digits` significant digits; `notFinite` counts the reactions that cannot be drawn.
struct Arrows {
    std::vector<Arrow> list;
    int notFinite = 0;
};
Arrows ArrowsOf(const Results& r, bool reactions, int digits);

// The length of (x, y), a resultant or a displacement, without overflow where a component is
// near the largest double; 0 for (0, 0).
double Magnitude(double x, double y);

// The cuts of a truss drawn in `count` strips: at nodes, where fewest members cross, near equal
// widths.
std::vector<double> Cuts(const Model& m, int count);

// A force as a label gives it: its magnitude with T or C, or 0 (ForceText), spelled as
// Readable spells what is not finite.
std::string DrawnForce(double force, double largest, int digits);

// The middle value (the upper of the two middle ones for an even count); 0 for none.
double Median(std::vector<double> values);
