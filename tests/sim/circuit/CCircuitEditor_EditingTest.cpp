// The element defaults by type and the route of a new wire.
#include "CircuitFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<int, int>>;

// One wire among placed elements and the route expected for it. A positive number names an
// element's right end and a negative one its left end, so 3 to -4 leaves element 3 on the right
// and enters element 4 on the left.
struct RouteCase
{
    const char* what;
    std::vector<std::pair<int, int>> elements; ///< positions of elements 3, 4, ...
    int from;
    int to;
    Points route; ///< points 0..pointCount
    // The wire's last point, which the link keeps in its own slot kEnd, apart from points
    // 0..pointCount.
    std::pair<int, int> end;
};

TEST(RouteLink, ShapesAroundTheElementsInBetween)
{
    // In the first case the resistor at x 4000 has its right end at 4400, a stub of 150 leads to
    // 4550, and the approach point lies 150 before the target: 6000 - 150 = 5850. In the second
    // the wire steps aside by 400, from y 5000 to 4600, to clear the element at 4500.
    const RouteCase cases[] = {
        { "one straight run, the approach point doubled",
          { { 4000, 5000 }, { 6000, 5000 } },
          3,
          -4,
          { { 4400, 5000 }, { 4550, 5000 }, { 5850, 5000 }, { 5850, 5000 } },
          { 6000, 5000 } },
        { "an element in between: shapes 1 and 2 collide, shape 3 passes below",
          { { 2000, 5000 }, { 7000, 5000 }, { 4500, 5000 } },
          3,
          -4,
          { { 2400, 5000 }, { 2550, 5000 }, { 2550, 4600 }, { 6850, 4600 }, { 6850, 5000 }, { 6850, 5000 } },
          { 7000, 5000 } },
        { "back to the left and up: shape 3",
          { { 6000, 5000 }, { 4000, 7000 } },
          3,
          -4,
          { { 6400, 5000 }, { 6550, 5000 }, { 6550, 5400 }, { 3850, 5400 }, { 3850, 7000 }, { 3850, 7000 } },
          { 4000, 7000 } },
        { "from the left terminal",
          { { 3100, 5000 } },
          1,
          -3,
          { { 300, 5000 }, { 450, 5000 }, { 450, 5000 }, { 2950, 5000 }, { 2950, 5000 } },
          { 3100, 5000 } },
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto ed = std::make_unique<CCircuitEditor>();
        for (const auto& [x, y] : c.elements) {
            // The count goes up first because the record filled in is the one at the count. A new
            // editor already counts its two terminals, so the first position becomes element 3.
            ++ed->m_elementCount;
            ed->InitResistor();
            ed->m_elements[ed->m_elementCount].x = x;
            ed->m_elements[ed->m_elementCount].y = y;
        }
        ed->m_linkCount = 1;
        ed->m_links[1].from = c.from;
        ed->m_links[1].to = c.to;
        ed->RouteLink(1);
        const CCircuitLink& link = ed->m_links[1];
        Points route;
        // pointCount is the index of the last route point, so the loop includes it: a count of 3
        // gives the four points of the first case.
        for (int i = 0; i <= link.pointCount; ++i)
            route.emplace_back(link.points[i].x, link.points[i].y);
        EXPECT_EQ(route, c.route);
        EXPECT_EQ(std::make_pair(link.points[CCircuitLink::kEnd].x, link.points[CCircuitLink::kEnd].y), c.end);
    }
}

TEST(ElementDefaults, EveryTypeOnTheRecordAtTheElementCount)
{
    struct Case
    {
        int type;
        const char* name;
        int paramCount;
        std::vector<float> values;
        // The number of parameters with fixed 0: type 5 has two, the second held, which leaves 1.
        int freeCount;
        std::vector<int> fixed;
    };
    const Case cases[] = {
        { 1, "R", 1, { 1.0f }, 1, { 0 } },
        { 2, "C", 1, { 1e-6f }, 1, { 0 } },
        { 3, "L", 1, { 0.001f }, 1, { 0 } },
        { 4, "W", 1, { 1e-4f }, 1, { 0 } },
        { 5, "Q", 2, { 1e-4f, 0.5f }, 1, { 0, 1 } },
        { 6, "CC", 3, { 1000.0f, 0.5f, 0.5f }, 2, { 0, 1, 0 } },
        { 7, "CD", 3, { 1000.0f, 0.5f, 0.5f }, 2, { 0, 1, 0 } },
        { 8, "OFD", 2, { 1e-4f, 0.5f }, 2, { 0, 0 } },
        { 9, "FD", 2, { 1e-4f, 0.5f }, 2, { 0, 0 } },
        { 10, "GI", 2, { 1e-4f, 0.5f }, 2, { 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto ed = std::make_unique<CCircuitEditor>();
        ed->m_elementCount = 3;
        ed->m_elements[3].left[1] = -7; // the lists are the caller's
        ed->m_elements[3].leftCount = 1;
        ed->InitElement(c.type);
        const CCircuitElement& e = ed->m_elements[3];
        EXPECT_STREQ(e.name, c.name);
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.paramCount, c.paramCount);
        EXPECT_EQ(e.freeCount, c.freeCount);
        EXPECT_EQ(e.leftCount, 1);
        for (int j = 0; j < c.paramCount; ++j) {
            EXPECT_EQ(e.value[j], c.values[static_cast<std::size_t>(j)]);
            EXPECT_EQ(e.fixed[j], c.fixed[static_cast<std::size_t>(j)]);
            // A held parameter is bounded by its value; a free one keeps the cleared bounds.
            EXPECT_EQ(e.lower[j], e.fixed[j] ? e.value[j] : 1e20f);
            // A held parameter starts from its value, while a free one has 0 here: type 5 gives 0
            // and 0.5.
            EXPECT_EQ(ed->m_startValues[3][j], e.fixed[j] ? e.value[j] : 0.0f);
        }
    }
}

} // namespace
