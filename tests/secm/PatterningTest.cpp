// Surface patterned conditioning end to end: the document's pattern, command 80 per line and one
// pulse byte per pixel against the virtual instrument with its stage on a real pseudo-terminal.
#include "ProbeRunFixture.h"
#include "engine/conversions.h"
#include "engine/runobserver.h"
#include "platform/RecordingDC.h"
#include "platform/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class Patterning : public probetest::ProbeRun
{
protected:
    /// A 4 x 3 raster at 1 um over a checkerboard whose first two values are 0.5 and 0.49.
    static std::unique_ptr<CEcDoc> SpcDoc()
    {
        auto doc = MakeDoc(tech::SPC);
        CParamBlock& s = doc->m_setup;
        s.m_fXDist = 4;
        s.m_fYDist = 3;
        s.m_fIncrDist = 1;
        s.m_fProbeEOn = -0.5f;
        s.m_fStepTime[0] = 0;
        s.m_fStepTime[1] = 0.002f;
        doc->m_secmImage.assign(512 * 512, 0.0f);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x)
                doc->m_secmImage[y * 512 + x] = (x + y) % 2 ? 1.0f : 0.0f;
        doc->m_secmImage[0] = 0.5f;
        doc->m_secmImage[1] = 0.49f;
        return doc;
    }
};

/// The colour cells of a drawing: its filled rectangles but the colour bar's.
std::vector<std::string> Cells(const plat::RecordingDC& dc)
{
    std::vector<std::string> cells;
    for (const auto& line : dc.LogicalLog())
        if (line.rfind("fillrect ", 0) == 0 && line.rfind("fillrect 1400,", 0) != 0)
            cells.push_back(line);
    return cells;
}

} // namespace

TEST_F(Patterning, PulsesFollowThePatternLineByLine)
{
    auto& vi = Start({ "--r", "1000000" });
    auto doc = SpcDoc();
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
    EXPECT_TRUE(probetest::RemainingSeconds(m_dc).empty());

    // Three lines of four pixels; pulse 2 where the pattern is 0.5 or more.
    const auto lines = ectest::FrameWords(vi, 80);
    ASSERT_EQ(lines.size(), 3u);
    std::vector<int> pulses;
    for (const auto& e : vi.Events("raw"))
        if (e.contains("pulse"))
            pulses.push_back(e["pulse"].get<int>());
    std::vector<int> expected;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            expected.push_back(doc->m_secmImage[y * 512 + x] >= 0.5f ? 2 : 1);
    EXPECT_EQ(expected[0], 2);
    EXPECT_EQ(expected[1], 1);
    EXPECT_EQ(pulses, expected);

    // The frame: 30 words; hold time 0 goes out as the 0.1 ms timer, 2 ms as its own; 4 pixels
    // per line; the piezo's start DAC word of X at 10 um and its 16.16 step of 1 um; piezo, X long.
    const auto& w = lines[0];
    ASSERT_EQ(w.size(), 30u);
    const engine::TimerWords shortest = engine::SamplingTimer(0.0001f);
    EXPECT_EQ(w[5], shortest.counter);
    EXPECT_EQ(w[6], shortest.mode);
    const engine::TimerWords two = engine::SamplingTimer(0.002f);
    EXPECT_EQ(w[9], two.counter);
    EXPECT_EQ(w[10], two.mode);
    EXPECT_EQ(w[13], 4);
    EXPECT_EQ(w[14], static_cast<int>((10.0f / 100 * 9 + 0.5f) * 65535 / 10));
    const auto step = static_cast<std::uint32_t>(1.0 / 100 * 0.9 * 65535 * 65536);
    EXPECT_EQ(w[16], static_cast<int>(step & 0xFFFF));
    EXPECT_EQ(w[17], static_cast<int>(step >> 16));
    EXPECT_EQ(w[18], 1);
    EXPECT_EQ(w[19], 0);
    // No data are kept; the piezo is back at the start of X after each line.
    EXPECT_EQ(doc->m_data.m_iPointCount, 0);
    EXPECT_FLOAT_EQ(g_fPiezoPos[0], 10.0f);
    EXPECT_FLOAT_EQ(g_fPiezoPos[1], 13.0f);
}

TEST_F(Patterning, Model2200StepsWithTheStepperAndReadsTheSubstrateToo)
{
    // Motor Selection "Piezo" on model 2200 still takes the stepper: each line's frame carries the
    // stepper's one-increment move along X; with E On each pixel answers two readings.
    auto& vi = Start({ "--r", "1000000" });
    auto doc = SpcDoc();
    doc->m_setup.m_iInstrumentModel = 2200;
    doc->m_setup.m_iPositioner = 2;
    doc->m_setup.m_iE2On = 1;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
    const auto lines = ectest::FrameWords(vi, 80);
    ASSERT_EQ(lines.size(), 3u);
    const auto& w = lines[0];
    EXPECT_EQ(w[4], 1);
    EXPECT_EQ(w[18], 0);
    EXPECT_EQ(w[24], 1);
    EXPECT_EQ(w[25], 1000);
    EXPECT_EQ(w[26], 0);
    EXPECT_EQ(w[29] & 1, 1);
    int pulses = 0;
    for (const auto& e : vi.Events("raw"))
        pulses += e.contains("pulse") ? 1 : 0;
    EXPECT_EQ(pulses, 12);
    // Back at the start of X after each line, three steps along Y.
    EXPECT_NEAR(g_dStepperPos[0], 1000.0, 0.01);
    EXPECT_NEAR(g_dStepperPos[1], 1003.0, 0.01);
}

TEST_F(Patterning, RedrawAfterTheRunDrawsWhatTheRunDrew)
{
    // The repaint after a run redraws the image from the engine as the run left it.
    auto redrawAfter = [&](CEcDoc& doc, plat::RecordingDC& run, plat::RecordingDC& redraw) {
        engine::SetRunObserver([&](const CRunEngine& e) { const_cast<CRunEngine&>(e).RedrawSecmImage(redraw); });
        doc.RunExperiment(run);
        engine::SetRunObserver(nullptr);
    };
    auto& vi = Start({ "--r", "1000000" });
    plat::RecordingDC run(800, 600);
    plat::RecordingDC redraw(800, 600);
    redrawAfter(*SpcDoc(), run, redraw);
    EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
    // Twelve cells in the pulses' two colours: 0.5 shows as 1, 0.49 as 0.
    const auto cells = Cells(run);
    ASSERT_EQ(cells.size(), 12u);
    EXPECT_EQ(Cells(redraw), cells);

    // Stop chosen during the set-up is kept and acts at the first reading: the first pixel is
    // conditioned and drawn, then the ESC pair goes out (the first inside the line's stream), and
    // the redraw shows the whole pattern.
    plat::RecordingDC stoppedRun(800, 600);
    plat::RecordingDC stoppedRedraw(800, 600);
    plat::ScheduleAction(0, [] { g_iStopRun = 1; });
    redrawAfter(*SpcDoc(), stoppedRun, stoppedRedraw);
    EXPECT_EQ(Cells(stoppedRun).size(), 1u);
    EXPECT_EQ(Cells(stoppedRedraw), cells);
    EXPECT_EQ(ectest::FrameWords(vi, 80).size(), 4u);
    const auto raw = vi.Events("raw");
    ASSERT_GE(raw.size(), 14u);
    EXPECT_EQ(std::count_if(raw.begin(), raw.end(), [](const auto& e) { return e.contains("pulse"); }), 13);
    EXPECT_TRUE(raw.back().contains("stop")) << raw.back().dump();
    EXPECT_EQ(ectest::ControlByteValues(vi), std::vector<int>{ 27 });
}

TEST(PatternRedraw, DrawsOnlyThePixelsPassed)
{
    // A redraw during the run: the lines finished and the present line up to the pixel it has
    // come to; the pattern ahead of the run and beyond the raster is not drawn.
    struct Case
    {
        const char* what;
        int lines, column;
        std::size_t cells;
    };
    const Case cases[] = {
        { "two pixels into the second line", 1, 2, 6 },
        { "between two lines", 1, 0, 4 },
        { "every line finished", 3, 0, 12 },
    };
    runtest::NullDC frame;
    auto e = std::make_unique<CRunEngine>();
    e->m_iTechnique = tech::SPC;
    e->m_fIncrDist = 1;
    e->m_fXDistance = 4;
    e->m_fYDistance = 3;
    e->m_iSecmScanAxis = 0;
    e->SetRasterGeometry();
    std::fill_n(e->m_pImage1, CRunEngine::kImageSide * CRunEngine::kImageSide, 1.0f);
    e->BeginPatternDisplay(frame);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e->m_scan.lines = c.lines;
        e->m_scan.row = c.lines;
        e->m_scan.column = c.column;
        plat::RecordingDC dc(800, 600);
        e->RedrawSecmImage(dc);
        EXPECT_EQ(Cells(dc).size(), c.cells);
    }
}
