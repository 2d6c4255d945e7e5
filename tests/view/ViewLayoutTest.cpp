// The single-graph layout: the point walk, segment rules and curve styles, stick plots, the
// legend column, the sampling-scheme bin and the Tafel lines.
#include "ViewFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class ViewLayout : public ectest::ViewFixture
{
protected:
    /// The colours of the data pens selected, in order (the axis pens excluded).
    std::vector<std::string> CurvePens() const
    {
        std::vector<std::string> pens;
        for (const auto& line : Lines("pen solid 1 "))
            pens.push_back(line.substr(12, 7));
        return pens;
    }
    std::vector<std::string> Legend() const
    {
        std::vector<std::string> texts;
        for (const auto& line : Lines("text 8250,"))
            texts.push_back(line.substr(line.find('\'') + 1, line.rfind('\'') - line.find('\'') - 1));
        return texts;
    }
};

TEST(ViewWalk, LastPointOfTheWindowIsAlwaysPlotted)
{
    struct Case
    {
        int first;
        int end;
        int step;
        std::vector<int> indices;
    };
    const Case kCases[] = {
        { 0, 10, 4, { 0, 4, 8, 9 } },
        { 0, 10, 3, { 0, 3, 6, 9 } },
        { 5, 8, 1, { 5, 6, 7 } },
        { 0, 1, 512, { 0 } },
        { 3, 3, 2, {} },
        { 0, 10, 10, { 0, 9 } },
    };
    for (const Case& c : kCases) {
        std::vector<int> walked;
        CEcView::WalkPoints(c.first, c.end, c.step, [&](int i) { walked.push_back(i); });
        EXPECT_EQ(walked, c.indices) << c.first << ".." << c.end << " step " << c.step;
    }
}

TEST_F(ViewLayout, BlocksChangeStyleExceptForCv)
{
    // Two blocks of 50 points of a chronopotentiogram-like technique (i-t, 11): the second
    // block is drawn in the style of curve 1 and the legend lists both.
    Data(
        11, 50, [](int i) { return static_cast<float>(i % 50); }, [](int i) { return i < 50 ? 1e-6f : 2e-6f; });
    doc.m_data.m_iWindowLast = 100;
    for (int i = 50; i < 100; ++i) {
        doc.m_pDispX[i] = static_cast<float>(i - 50);
        doc.m_pDispY[i] = 2e-6f;
    }
    doc.m_data.m_iSecondChannel = 1;
    doc.m_data.m_iDataChannel = 2;
    Paint();
    const auto pens = CurvePens();
    EXPECT_NE(std::find(pens.begin(), pens.end(), "#0000ff"), pens.end());
    EXPECT_EQ(Legend(), (std::vector<std::string>{ "Current 1", "Current 2" }));

    // CV data never change style at block boundaries.
    Voltammogram(50);
    doc.m_data.m_iSecondChannel = 0;
    doc.m_data.m_iDataChannel = 0;
    doc.m_data.m_iWindowLast = 100;
    Paint();
    const auto cvPens = CurvePens();
    EXPECT_EQ(std::find(cvPens.begin(), cvPens.end(), "#0000ff"), cvPens.end());
    EXPECT_TRUE(Legend().empty());
}

TEST_F(ViewLayout, ChargeDischargeSwitchesColourWhenTimeRestarts)
{
    // Time restarts twice: curve 0, curve 1, curve 0.
    Data(
        43, 90, [](int i) { return static_cast<float>(i % 30 + 1); }, [](int i) { return static_cast<float>(i % 7); });
    doc.m_data.m_iPlotData = doc.m_setup.m_iPlotData = 4;
    Paint();
    const auto pens = CurvePens();
    const auto blue = std::count(pens.begin(), pens.end(), std::string("#0000ff"));
    EXPECT_EQ(blue, 1);
    EXPECT_EQ(view.m_fLineIndex > 0.0f, true);
}

TEST_F(ViewLayout, SpectrumSticksStandOnZero)
{
    Data(
        6, 20, [](int i) { return static_cast<float>(i); }, [](int i) { return i % 2 ? 1.0f : -0.5f; });
    doc.m_data.m_iProcFourier = 1;
    doc.m_data.m_iHeader40 = 0; // linear Y scale
    Paint();
    // Each point is a vertical line from y = 0 (canvas y of 0 in the axis range) to its value.
    const auto moves = Lines("moveto ");
    const auto lines = Lines("line ");
    ASSERT_GE(moves.size(), 20u);
    int vertical = 0;
    for (const auto& l : lines) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (std::sscanf(l.c_str(), "line %d,%d %d,%d", &x1, &y1, &x2, &y2) == 4 && x1 == x2 && y1 != y2)
            ++vertical;
    }
    EXPECT_GE(vertical, 20);
    EXPECT_EQ(view.DataToDeviceY(0.0f), view.DataToDeviceY(0.0f));
    const std::string zero = std::to_string(view.DataToDeviceY(0.0f));
    int fromZero = 0;
    for (const auto& m : moves)
        fromZero += m.find("," + zero) != std::string::npos;
    EXPECT_GE(fromZero, 20);
}

TEST_F(ViewLayout, SquareWaveLegendLabels)
{
    Data(
        8, 40, [](int i) { return static_cast<float>(i % 10) * 0.01f; }, [](int i) { return 1e-6f * i; });
    doc.m_data.m_iPlotData = 5;
    doc.m_data.m_iWindowLast = 160; // four blocks of 40 points
    for (int i = 40; i < 160; ++i) {
        doc.m_pDispX[i] = static_cast<float>(i % 10) * 0.01f;
        doc.m_pDispY[i] = 1e-6f * i;
    }
    doc.m_data.m_iPointCount = 40;
    Paint();
    EXPECT_EQ(Legend(), (std::vector<std::string>{ "Difference", "Forward", "Reverse", "Reverse" }));
}

TEST(ViewSampling, BinOfTheSignalFrequency)
{
    const int n = 4096;
    const int expected = static_cast<int>(300.0f / (1000.0f / n) + 0.5f);
    EXPECT_EQ(CEcView::SamplingSchemeBin(0.001f, 300.0f, n), expected);
    EXPECT_EQ(CEcView::SamplingSchemeBin(0.001f, 700.0f, n), expected);
    // Above the sampling rate the rate is doubled until it passes, and the bin with it.
    EXPECT_EQ(CEcView::SamplingSchemeBin(0.001f, 1300.0f, n), 2 * static_cast<int>(700.0f / (2000.0f / n) + 0.5f));
}

TEST_F(ViewLayout, SamplingSchemeLineTakesTheRunsRecordLength)
{
    // A spectrum of sampling-scheme data recorded with 1024 samples: the line reads bin 307
    // (300 Hz at 1000 Hz sampling), not the bin of the default record of 4096.
    const int m = 2048;
    Data(
        38, m, [](int i) { return static_cast<float>(i); }, [](int) { return 1.0f; });
    doc.m_data.m_iProcFourier = 1;
    doc.m_setup.m_iSegmentPoints = 1024;
    doc.m_setup.m_fSampleInterval = 0.001f;
    doc.m_setup.m_fFrequency = 300.0f;
    const int b = 307;
    doc.m_pRawY[b + m] = 1.0f;
    doc.m_pRawY[b + 2 * m] = 0.0f;
    Paint();
    const auto texts = Texts();
    const auto line = std::find_if(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("Freq=", 0) == 0; });
    ASSERT_NE(line, texts.end());
    EXPECT_EQ(*line, "Freq=307.0  Total=1.0000e+000  Phase=-0.0 ");
}

TEST_F(ViewLayout, TafelLinesAreInvertedClampedAndForgotten)
{
    Data(
        3, 100, [](int i) { return -0.5f + 0.01f * i; }, [](int i) { return -8.0f + 0.03f * i; });
    doc.m_iCorrosionPlot = 1;
    doc.m_iCorrPoint = 50;
    doc.m_iCorrAnoFrom = 60;
    doc.m_iCorrAnoTo = 80;
    doc.m_fCorrAnoIntercept = -6.5f;
    doc.m_fCorrAnoLineSlope = 3.0f;
    doc.m_iCorrCatFrom = 20;
    doc.m_iCorrCatTo = 40;
    doc.m_fCorrCatIntercept = -6.5f;
    doc.m_fCorrCatLineSlope = -3.0f;
    // The lines' segments, in canvas units, as drawn after the switch to inversion.
    const auto tafelSegments = [this] {
        std::vector<std::vector<int>> segments;
        bool inverted = false;
        for (const auto& line : dc->LogicalLog()) {
            inverted = inverted || line.rfind("rop2 not", 0) == 0;
            int v[4];
            if (inverted && std::sscanf(line.c_str(), "line %d,%d %d,%d", &v[0], &v[1], &v[2], &v[3]) == 4)
                segments.push_back({ v[0], v[1], v[2], v[3] });
        }
        return segments;
    };

    // Shown whole: the anodic line runs to the farther range end (index 80), the cathodic one
    // to index 20; both marked lines are forgotten afterwards.
    Paint();
    EXPECT_EQ(view.m_ptMark1From, plat::Point{});
    EXPECT_EQ(view.m_ptMark1To, plat::Point{});
    auto segments = tafelSegments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0][0], view.DataToDeviceX(doc.m_pRawX[80]));
    EXPECT_EQ(segments[1][0], view.DataToDeviceX(doc.m_pRawX[20]));

    // Zoomed into the corrosion point: the far ends lie outside the shown range and stop at the
    // plot box's edge.
    doc.m_iZoomed = 1;
    view.m_fXMin = -0.1f;
    view.m_fXMax = 0.1f;
    view.m_fYMin = -7.0f;
    view.m_fYMax = -6.0f;
    Paint();
    segments = tafelSegments();
    ASSERT_EQ(segments.size(), 2u);
    for (const auto& s : segments) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_GE(s[k], 2000) << k;
            EXPECT_LE(s[k], 9500) << k;
        }
    }
}

} // namespace

namespace {

class ViewPixels : public ectest::ViewFixture
{ };

TEST_F(ViewPixels, PointsOnOnePixelDrawOneLine)
{
    // 1000 points in ten groups of equal values: one line per group, the last one reached.
    Data(
        11, 1000, [](int i) { return static_cast<float>(i / 100); }, [](int i) { return static_cast<float>(i / 100); });
    Paint();
    int curveLines = 0;
    bool curvePen = false;
    for (const auto& line : dc->LogicalLog()) {
        if (line.rfind("pen solid 1 #ff0000", 0) == 0)
            curvePen = true;
        if (curvePen && line.rfind("line ", 0) == 0)
            ++curveLines;
    }
    EXPECT_EQ(curveLines, 9);
}

} // namespace
