// Mouse editing of the circuit: hit tests, placing with its pushes and limits, wiring with its
// refusals, moving onto wires, deleting with renumbering, and the guards on full lists.
#include "EditorMouseFixture.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

using ectest::EditorMouse;

// Element k at (x, y), unwired, as if placed.
int AddAt(CCircuitEditor& ed, int type, int x, int y)
{
    ++ed.m_elementCount;
    ed.InitElement(type);
    ed.m_elements[static_cast<std::size_t>(ed.m_elementCount)].x = x;
    ed.m_elements[static_cast<std::size_t>(ed.m_elementCount)].y = y;
    return ed.m_elementCount;
}

std::vector<int> ListMouse(const std::int32_t* slot, int count)
{
    return std::vector<int>(slot + 1, slot + 1 + count);
}

TEST_F(EditorMouse, HitTestBoxesAreStrict)
{
    AddAt(*ed, CCircuitElement::kResistor, 4000, 5000);
    const struct
    {
        int x, y, hit;
    } cases[] = {
        { 250, 5000, 101 },  { 9500, 5000, 2 },   { 3850, 5050, 3 },   { 4450, 4950, 103 },
        { 3800, 5000, 0 },   { 4100, 5000, 0 },   { 4300, 5000, 0 },   { 4600, 5000, 0 },
        { 4000, 5100, 0 },   { 500, 5000, 0 },    { 250, 4800, 0 },    { 9400, 5000, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(ed->HitTest(Client(c.x, c.y)), c.hit);
    }
}

TEST_F(EditorMouse, PlacementPushesOffNeighboursOrRefuses)
{
    // A click after a mouse-move paint puts the symbol's grab point under the pointer.
    EXPECT_EQ(Place(6, 5000, 5000), 3);
    EXPECT_EQ(E(3).x, 4800);
    EXPECT_EQ(E(3).y, 4900);
    EXPECT_EQ(ed->m_action, 0);

    const struct
    {
        const char* what;
        int ex, ey; // the element already there; 0 none
        int px, py; // where the new one comes out
        int wantX, wantY, accepted;
    } cases[] = {
        { "pushed right of a neighbour", 4000, 5000, 4500, 5000, 4750, 5000, 1 },
        { "pushed past the right bound", 8800, 3000, 9000, 3000, 9550, 3000, 0 },
        { "pushed left of the left terminal", 0, 0, 400, 4900, -450, 4900, 0 },
        { "pushed right of the left terminal", 0, 0, 600, 4900, 1050, 4900, 1 },
        { "diagonal overlap, no push", 4000, 5000, 4400, 4600, 4400, 4600, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCircuitEditor fresh;
        if (c.ex)
            AddAt(fresh, CCircuitElement::kResistor, c.ex, c.ey);
        const int k = AddAt(fresh, CCircuitElement::kResistor, c.px, c.py);
        CCircuitLink::Point p{ c.px, c.py };
        EXPECT_EQ(fresh.CheckPlacement(p, k), c.accepted);
        EXPECT_EQ(p.x, c.wantX);
        EXPECT_EQ(p.y, c.wantY);
    }

    // Refused by the road: the click places nothing and the placement stays pending.
    const std::size_t beeps = ui.Beeps().size();
    EXPECT_EQ(Place(6, 5200, 5400), 3);
    EXPECT_EQ(ed->m_action, 6);
    EXPECT_GT(ui.Beeps().size(), beeps);
}

TEST_F(EditorMouse, SeventeenElementsAtMost)
{
    for (int i = 0; i < 17; ++i)
        ASSERT_EQ(Place(6, 1500 + (i % 6) * 1400, 1500 + (i / 6) * 2000), 3 + i) << i;
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(Place(7, 8500, 8500), 19);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Number of Elements can't over 17 个");
    EXPECT_EQ(ui.Boxes()[0].caption, "Inform");
    EXPECT_EQ(ed->m_action, 0);
}

TEST_F(EditorMouse, WiresAndTheirRefusals)
{
    const int a = AddAt(*ed, CCircuitElement::kResistor, 3000, 5000);
    const int b = AddAt(*ed, CCircuitElement::kResistor, 5000, 5000);
    const int c = AddAt(*ed, CCircuitElement::kResistor, 5000, 7000);

    // The left terminal to a right end, the right terminal to a left end, terminal to terminal.
    const struct
    {
        int x1, y1, x2, y2;
    } forbidden[] = { { 500, 5000, 3400, 5000 }, { 9600, 5000, 3000, 5000 }, { 500, 5000, 9600, 5000 } };
    for (const auto& f : forbidden) {
        ed->m_canvasMessage.clear();
        Drag(f.x1, f.y1, f.x2, f.y2);
        EXPECT_EQ(ed->m_canvasMessage, "Can not Allow!");
        EXPECT_EQ(ed->m_linkCount, 0);
    }

    // A wire, then the same wire again; then a to c while both already meet b's left end.
    WireRightToLeft(a, b);
    ASSERT_EQ(ed->m_linkCount, 1);
    EXPECT_EQ(L(1).from, a);
    EXPECT_EQ(L(1).to, -b);
    EXPECT_EQ(ListMouse(E(a).right, E(a).rightCount), std::vector<int>{ -b });
    EXPECT_EQ(ListMouse(E(b).left, E(b).leftCount), std::vector<int>{ a });
    WireRightToLeft(a, b);
    EXPECT_EQ(ed->m_canvasMessage, "Repeat link!");
    EXPECT_EQ(ed->m_linkCount, 1);
    Drag(E(c).x + 400, E(c).y, E(b).x, E(b).y);
    ASSERT_EQ(ed->m_linkCount, 2);
    ed->m_canvasMessage.clear();
    Drag(E(c).x + 400, E(c).y, E(a).x + 400, E(a).y);
    EXPECT_EQ(ed->m_canvasMessage, "Repeat link!");
    EXPECT_EQ(ed->m_linkCount, 2);

    // An element wired to itself is accepted and shows shorted.
    Drag(E(c).x + 400, E(c).y, E(c).x, E(c).y);
    EXPECT_EQ(ed->m_linkCount, 3);
    EXPECT_EQ(ed->m_shorted[c], 1);
}

TEST_F(EditorMouse, DeletingAnElementRenumbersAndUndoBringsItBack)
{
    // left terminal - R3 - R4 - R5 - right terminal.
    const int r3 = Place(6, 2700, 5100);
    const int r4 = Place(6, 4700, 5100);
    const int r5 = Place(6, 6700, 5100);
    Drag(500, 5000, E(r3).x, E(r3).y);
    WireRightToLeft(r3, r4);
    WireRightToLeft(r4, r5);
    Drag(E(r5).x + 400, E(r5).y, 9600, 5000);
    ASSERT_EQ(ed->m_linkCount, 4);
    const std::vector<CCircuitElement> before(ed->m_elements.begin(), ed->m_elements.begin() + 6);

    Click(E(r3).x + 200, E(r3).y); // selects element 3
    ASSERT_EQ(ed->m_selectedElement, 3);
    Key(83);
    EXPECT_EQ(ed->m_elementCount, 4);
    ASSERT_EQ(ed->m_linkCount, 2);
    // The old 4 and 5 are now 3 and 4, and every list and wire says so.
    EXPECT_EQ(L(1).from, 3);
    EXPECT_EQ(L(1).to, -4);
    EXPECT_EQ(L(2).from, 4);
    EXPECT_EQ(L(2).to, -2);
    EXPECT_EQ(ListMouse(E(3).right, E(3).rightCount), std::vector<int>{ -4 });
    EXPECT_EQ(ListMouse(E(3).left, E(3).leftCount), std::vector<int>{});
    EXPECT_EQ(ListMouse(E(4).left, E(4).leftCount), std::vector<int>{ 3 });
    EXPECT_EQ(ListMouse(E(2).left, E(2).leftCount), std::vector<int>{ 4 });
    EXPECT_EQ(ListMouse(E(1).right, E(1).rightCount), std::vector<int>{});
    EXPECT_EQ(ed->m_selectedElement, 0);

    Action(1);
    ASSERT_EQ(ed->m_elementCount, 5);
    EXPECT_EQ(ed->m_linkCount, 4);
    for (int k = 3; k <= 5; ++k) {
        EXPECT_EQ(E(k).x, before[k].x);
        EXPECT_EQ(ListMouse(E(k).left, E(k).leftCount), ListMouse(before[k].left, before[k].leftCount));
        EXPECT_EQ(ListMouse(E(k).right, E(k).rightCount), ListMouse(before[k].right, before[k].rightCount));
    }
}

TEST_F(EditorMouse, DraggedOffTheCanvasTheElementGoesAndTakesItsSelection)
{
    const int r3 = Place(6, 3200, 5100);
    const int r4 = Place(6, 5200, 5100);
    WireRightToLeft(r3, r4);
    Press(E(r3).x + 200, E(r3).y);
    ASSERT_EQ(ed->m_selectedElement, r3);
    Move(50, 5000);
    EXPECT_EQ(ed->m_elementCount, 3);
    EXPECT_EQ(ed->m_linkCount, 0);
    Release(50, 5000);
    // Delete now has nothing to remove: the remaining element stays.
    const std::size_t beeps = ui.Beeps().size();
    Key(83);
    EXPECT_EQ(ed->m_elementCount, 3);
    EXPECT_GT(ui.Beeps().size(), beeps);
    Action(1);
    EXPECT_EQ(ed->m_elementCount, 4);
    EXPECT_EQ(ed->m_linkCount, 1);
}

TEST_F(EditorMouse, DroppedOnAWireAnElementGoesInSeries)
{
    const int r3 = Place(6, 2200, 5100);
    const int r4 = Place(6, 7200, 5100);
    WireRightToLeft(r3, r4);
    const int c5 = Place(7, 4200, 7100);
    // Grabbed (an unwired element hangs eight pixels lower) and dropped on the wire.
    Drag(E(c5).x + 200, E(c5).y, 4700, 5080);
    EXPECT_EQ(E(c5).y, 5000);
    ASSERT_EQ(ed->m_linkCount, 2);
    EXPECT_EQ(ListMouse(E(c5).left, E(c5).leftCount), std::vector<int>{ r3 });
    EXPECT_EQ(ListMouse(E(c5).right, E(c5).rightCount), std::vector<int>{ -r4 });
    EXPECT_EQ(ListMouse(E(r3).right, E(r3).rightCount), std::vector<int>{ -c5 });
    EXPECT_EQ(ListMouse(E(r4).left, E(r4).leftCount), std::vector<int>{ c5 });
}

TEST_F(EditorMouse, FullListsRefuseWiresAndDrops)
{
    const int a = AddAt(*ed, CCircuitElement::kResistor, 2000, 5000);
    const int b = AddAt(*ed, CCircuitElement::kResistor, 6000, 5000);
    // a's right list holds 19 entries already.
    E(a).rightCount = CCircuitEditor::kMaxEntries;
    for (int s = 1; s <= CCircuitEditor::kMaxEntries; ++s)
        E(a).right[s] = a;
    WireRightToLeft(a, b);
    EXPECT_EQ(ed->m_canvasMessage, "The on-line is too many!");
    EXPECT_EQ(ed->m_linkCount, 0);
    EXPECT_EQ(E(b).leftCount, 0);

    // A wire a-b whose end b cannot take another entry: dropping c on it changes nothing.
    E(a).rightCount = 0;
    WireRightToLeft(a, b);
    ASSERT_EQ(ed->m_linkCount, 1);
    E(b).leftCount = CCircuitEditor::kMaxEntries;
    for (int s = 2; s <= CCircuitEditor::kMaxEntries; ++s)
        E(b).left[s] = b;
    const int c = AddAt(*ed, CCircuitElement::kCapacitor, 4000, 7000);
    Drag(E(c).x + 200, E(c).y, 4200, 5080);
    EXPECT_EQ(ed->m_linkCount, 1);
    EXPECT_EQ(E(c).leftCount + E(c).rightCount, 0);
    EXPECT_EQ(E(c).y, 7000);
    EXPECT_EQ(E(a).rightCount, 1);
    EXPECT_EQ(ed->m_canvasMessage, "The on-line is too many!");
}


TEST_F(EditorMouse, ASegmentDragOnANineteenPointWireKeepsItsApproach)
{
    // A wire of 19 route points (the most a segment drag leaves) zigzags from a's right end and
    // climbs to b's left end in its last segment.
    const int a = AddAt(*ed, CCircuitElement::kResistor, 2000, 5000);
    const int b = AddAt(*ed, CCircuitElement::kResistor, 8000, 5600);
    E(a).rightCount = 1;
    E(a).right[1] = -b;
    E(b).leftCount = 1;
    E(b).left[1] = a;
    ed->m_linkCount = 1;
    CCircuitLink& w = L(1);
    w.from = a;
    w.to = -b;
    w.pointCount = 19;
    const CCircuitLink::Point route[20] = { { 2400, 5000 }, { 2550, 5000 }, { 2550, 5600 }, { 2900, 5600 },
                                            { 2900, 5000 }, { 3250, 5000 }, { 3250, 5600 }, { 3600, 5600 },
                                            { 3600, 5000 }, { 3950, 5000 }, { 3950, 5600 }, { 4300, 5600 },
                                            { 4300, 5000 }, { 4650, 5000 }, { 4650, 5600 }, { 5000, 5600 },
                                            { 5000, 5000 }, { 5350, 5000 }, { 7850, 5000 }, { 7850, 5600 } };
    std::copy(std::begin(route), std::end(route), w.points);
    w.points[CCircuitLink::kEnd] = { 8000, 5600 };
    Paint();

    // The vertical segment at x 3950 dragged next to the one at 3600: the bends close together go.
    Drag(3950, 5300, 3620, 5300);
    ASSERT_LT(w.pointCount, 19);
    EXPECT_EQ(w.points[w.pointCount].x, 7850);
    EXPECT_EQ(w.points[w.pointCount].y, 5600) << "the approach in front of b's left end stays";
    for (int i = 1; i <= w.pointCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(w.points[i - 1].x == w.points[i].x || w.points[i - 1].y == w.points[i].y);
    }
}


TEST_F(EditorMouse, AReadCircuitFileForgetsTheEndUnderThePointer)
{
    const int a = Place(6, 2200, 5100);
    Move(E(a).x + 400, E(a).y);
    ASSERT_EQ(ed->m_hoverRightEnd, a);
    // Read .imp File; no mouse-move paint follows before the next press on an empty place.
    ed->m_filePath = ectest::MakeTempDir("imp") + "/one.imp";
    ASSERT_EQ(ed->WriteImpFile(), 1);
    ed->m_fileChosen = 1;
    Action(11);
    ed->m_downPoint = Client(5000, 8000);
    EXPECT_FALSE(ed->OnLButtonDown());
    EXPECT_EQ(ed->m_wireFromRight, 0) << "no wire starts at an end marked before the load";
}


TEST_F(EditorMouse, NineWiresUnderADropAtMost)
{
    // Ten wires run straight through (5000, 5000); the list of crossed wires holds nine.
    const int a = AddAt(*ed, CCircuitElement::kResistor, 1000, 5000);
    const int b = AddAt(*ed, CCircuitElement::kResistor, 8000, 5000);
    for (int n = 1; n <= 10; ++n) {
        ed->m_linkCount = n;
        L(n).from = a;
        L(n).to = -b;
        L(n).pointCount = 3;
        L(n).points[1] = { 1550, 5000 };
        L(n).points[2] = { 7850, 5000 };
        L(n).points[3] = { 7850, 5000 };
    }
    EXPECT_FALSE(ed->FindCrossedLinks(5000, 5000));
    ed->m_linkCount = 9;
    EXPECT_TRUE(ed->FindCrossedLinks(5000, 5000));
    EXPECT_EQ(ed->m_crossedLinks[0], 9);
}

} // namespace
