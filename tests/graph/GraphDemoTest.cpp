// The demonstration plots draw through the engine on any device context.
#include "graph/GraphDemo.h"

#include "platform/RecordingDC.h"
#include "support/Canvas.h"

#include <gtest/gtest.h>

namespace {

// Matches from the start of a log line, so "text " accepts text at whatever position, while a
// longer prefix also pins the coordinates and the string.
bool HasLine(const plat::RecordingDC& dc, const std::string& prefix)
{
    return !ectest::LogLines(dc, prefix).empty();
}

} // namespace

TEST(GraphDemo, EveryKindDraws)
{
    for (const char* name : { "axes", "markers", "ramps", "image" }) {
        SCOPED_TRACE(name);
        GraphDemoKind kind = GraphDemoKind::Axes;
        ASSERT_TRUE(ParseGraphDemoKind(name, kind));
        plat::RecordingDC dc(900, 600);
        DrawGraphDemo(dc, kind);
        EXPECT_TRUE(HasLine(dc, "text "));
    }
    GraphDemoKind kind = GraphDemoKind::Axes;
    // A name outside the list has to be turned down by the return value.
    EXPECT_FALSE(ParseGraphDemoKind("pie", kind));
}

TEST(GraphDemo, AxesFollowTheGivenRanges)
{
    plat::RecordingDC dc(900, 600);
    GraphDemoSettings settings;
    // The short range and engUnits together are what make the expected X title read in msec
    // instead of seconds.
    settings.xMin = 0;
    settings.xMax = 0.002f;
    settings.engUnits = 1;
    settings.technique = 11;
    DrawGraphDemo(dc, GraphDemoKind::Axes, settings);
    EXPECT_TRUE(HasLine(dc, "text 5750,1000 'Time / msec'"));
    EXPECT_TRUE(HasLine(dc, "text 1850,9708 '1000'"));
    // The closed square from 2000 to 9500 is the plot area's border, ending at its first corner.
    EXPECT_TRUE(HasLine(dc, "polyline 2000,2000 2000,9500 9500,9500 9500,2000 2000,2000"));
}
