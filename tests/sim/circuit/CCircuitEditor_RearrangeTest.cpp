// The undo history's limits, moves of the whole circuit, and the automatic rearrangement with
// the user's layout kept for mode 0.
#include "EditorMouseFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using ectest::EditorMouse;

class Rearrange : public EditorMouse
{
protected:
    // R3 in series, then C4 and R5 in parallel, drawn where a user might put them.
    void DrawRThenCParallelR()
    {
        Place(6, 2700, 5100);
        Place(7, 5200, 6100);
        Place(6, 5200, 3100);
        Drag(500, 5000, E(3).x, E(3).y);
        WireRightToLeft(3, 4);
        WireRightToLeft(3, 5);
        Drag(E(4).x + 400, E(4).y, 9600, 5000);
        Drag(E(5).x + 400, E(5).y, 9600, 5000);
        ASSERT_EQ(ed->m_linkCount, 5);
        ASSERT_TRUE(ed->IsComplete());
    }
    void Arrange(int mode)
    {
        ed->m_rearrangeMode = mode;
        Action(3);
    }
    struct Layout
    {
        std::vector<std::pair<int, int>> at;
        std::vector<CCircuitLink> links;
        bool operator==(const Layout& o) const
        {
            if (at != o.at || links.size() != o.links.size())
                return false;
            for (std::size_t i = 0; i < links.size(); ++i) {
                if (std::memcmp(&links[i], &o.links[i], sizeof(CCircuitLink)) != 0)
                    return false;
            }
            return true;
        }
    };
    Layout Now()
    {
        Layout l;
        for (int k = 3; k <= ed->m_elementCount; ++k)
            l.at.emplace_back(E(k).x, E(k).y);
        for (int n = 1; n <= ed->m_linkCount; ++n)
            l.links.push_back(L(n));
        return l;
    }
};

TEST_F(Rearrange, GridModesAndTheUsersLayoutBack)
{
    DrawRThenCParallelR();
    const Layout drawn = Now();
    Arrange(1);
    EXPECT_EQ(ed->m_columnCount, 4);
    EXPECT_EQ(ed->m_columnStep, 2000);
    EXPECT_EQ(Now().at, (std::vector<std::pair<int, int>>{ { 4000, 5000 }, { 6000, 3500 }, { 6000, 6500 } }));
    // Every wire runs on the grid.
    for (int n = 1; n <= ed->m_linkCount; ++n) {
        const CCircuitLink& l = L(n);
        for (int i = 1; i <= l.pointCount; ++i)
            EXPECT_TRUE(l.points[i].x == l.points[i - 1].x || l.points[i].y == l.points[i - 1].y) << n << " " << i;
    }
    Arrange(2);
    EXPECT_EQ(Now().at, (std::vector<std::pair<int, int>>{ { 4000, 5000 }, { 6000, 6500 }, { 6000, 3500 } }));
    Arrange(0);
    EXPECT_TRUE(Now() == drawn);
    // Modes never compound: mode 1 again lays out as the first time.
    Arrange(1);
    EXPECT_EQ(Now().at, (std::vector<std::pair<int, int>>{ { 4000, 5000 }, { 6000, 3500 }, { 6000, 6500 } }));
}

TEST_F(Rearrange, ASingleElementLandsInTheMiddle)
{
    Place(6, 2700, 7100);
    Drag(500, 5000, E(3).x, E(3).y);
    Drag(E(3).x + 400, E(3).y, 9600, 5000);
    Arrange(1);
    EXPECT_EQ(E(3).x, 4800);
    EXPECT_EQ(E(3).y, 5000);
}

TEST_F(Rearrange, UndoAndRedoStopAtTheEndsOfTheHistory)
{
    Place(6, 5000, 5000);
    std::size_t beeps = ui.Beeps().size();
    ed->UndoRedo(0);
    EXPECT_EQ(ui.Beeps().size(), beeps + 1);
    ed->m_undoLevel = 49;
    ed->UndoRedo(1);
    EXPECT_EQ(ed->m_undoLevel, 49);
    EXPECT_EQ(ui.Beeps().size(), beeps + 2);
    // Clear, then Undo: the circuit is back.
    ed->m_undoLevel = 0;
    Action(17);
    EXPECT_EQ(ed->m_elementCount, 2);
    Action(1);
    EXPECT_EQ(ed->m_elementCount, 3);
}

TEST_F(Rearrange, MovesStayInsideTheirBounds)
{
    DrawRThenCParallelR();
    Arrange(1);
    const Layout before = Now();
    ed->m_moveDirection = 3; // up
    Action(4);
    EXPECT_EQ(E(4).y, 4500);
    EXPECT_EQ(E(5).y, 7500);
    // Down arrow: 1000 down; three more would leave the bounds, so the last is refused.
    Key(80);
    Key(80);
    Key(80);
    const Layout low = Now();
    const std::size_t beeps = ui.Beeps().size();
    Key(80);
    EXPECT_TRUE(Now() == low);
    EXPECT_GT(ui.Beeps().size(), beeps);
    EXPECT_EQ(ed->m_moveDirection, 0);
    Key(72);
    Key(72);
    EXPECT_EQ(Now().at, before.at);
}

} // namespace
