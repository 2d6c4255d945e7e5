// The three rewiring variants of the reduction's triangle-to-star step on a triangle of
// elements 3, 4 and 5 with a fourth element 6 between the terminals 1 and 2: each leaves the
// star's values and the new node's lists, and a triangle whose impedances sum to zero is left
// as it was.
#include "sim/circuit/CCircuitEditor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Lists = std::vector<int>;

/// Element 4 has its right end on 3's left node (forward) or its left end (reversed).
void Triangle(CCircuitEditor& ed, bool reversed)
{
    const int s = reversed ? -1 : 1; // the sign of element 4's end on node 1
    ed.SetReductionElement(1, 0, 0, {}, { -3, 4 * s });
    ed.SetReductionElement(2, 0, 0, { 3, -5, 6 }, {});
    ed.SetReductionElement(3, 1, 0, { 1, 4 * s }, { -5, -2, 6 });
    // 4's other end meets 5's right end and 6's left end.
    const Lists onNode1 = { 1, -3 };
    const Lists onNode3 = { 5, -6 };
    ed.SetReductionElement(4, 1, 0, reversed ? onNode1 : onNode3, reversed ? onNode3 : onNode1);
    ed.SetReductionElement(5, 1, 0, { 3, -2, 6 }, { -4 * s, -6 });
    ed.SetReductionElement(6, 1, 0, { -4 * s, 5 }, { -2, 3, -5 });
}

} // namespace

TEST(Rewiring, EveryVariantMakesTheStarNode)
{
    struct Case
    {
        const char* what;
        int (CCircuitEditor::*variant)(int, int, int, int);
        int b;
        int d;
    };
    const Case cases[] = {
        { "with a fourth end", &CCircuitEditor::RewireStarWithFourth, 4, -6 },
        { "with a fourth end, second element reversed", &CCircuitEditor::RewireStarWithFourth, -4, -6 },
        { "reversed", &CCircuitEditor::RewireStarReversed, -4, 1 },
        { "reversed, left end of the fourth", &CCircuitEditor::RewireStarReversedLeft, -4, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCircuitEditor ed;
        Triangle(ed, c.b < 0);
        EXPECT_EQ((ed.*c.variant)(3, c.b, -5, c.d), 1);
        EXPECT_EQ(ed.ReductionList(3), (Lists{ -5, c.b }));
        EXPECT_EQ(ed.ReductionList(-5), (Lists{ 3, c.b }));
        // The second element's end on the new node names the other two.
        EXPECT_EQ(ed.ReductionList(c.b), (Lists{ 3, -5 }));
        // Three ohms in a triangle are a star of one third of an ohm each.
        for (const int k : { 3, 4, 5 })
            EXPECT_NEAR(ed.ReductionImpedance(k).first, 1.0f / 3.0f, 1e-6f) << k;
    }
}

TEST(Rewiring, ZeroSumLeavesTheTriangle)
{
    CCircuitEditor ed;
    Triangle(ed, false);
    ed.SetReductionElement(5, -2, 0, { 3, -2, 6 }, { -4, -6 });
    const Lists before = ed.ReductionList(3);
    EXPECT_EQ(ed.RewireStarWithFourth(3, 4, -5, -6), 0);
    EXPECT_EQ(ed.ReductionList(3), before);
    EXPECT_EQ(ed.ReductionImpedance(5).first, -2.0f);
}
