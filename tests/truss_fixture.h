// Builds a structure straight into the program-wide model, for tests of single stages.
#pragma once

#include "model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct Bar {
    int a, b;
    double EA;
};

struct Point {
    double px, py;
};

class TrussTest : public testing::Test {
protected:
    void SetUp() override;

    // Fills the model as the input stage would: nodes and members in index order, the working
    // arrays cleared.
    void Build(const std::vector<Point>& nodes, const std::vector<Bar>& members);
    void Support(int node, int direction);
    void Hold(int node); // both directions
    void Apply(int node, int direction, double P);

    // Assembly, restraints, displacements; then the tension lines, returned as text.
    void Solve();
    std::string Tensions();
    // The forces as the tension lines give them, in six digits, member by member.
    std::vector<double> TensionValues();

    // The drawing of the model as it stands, returned as text.
    std::string DrawnFile();
};

// Largest |K·delta − Load| over the free degrees of freedom, each against the size of the terms
// that make it (Σ|K||delta| + |Load|): a backward error that rounding keeps near 1e-16.
double RelativeResidual();
