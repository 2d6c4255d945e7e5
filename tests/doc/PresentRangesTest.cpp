// Display ranges, segment windows of sweep data, step windows, the scan-rate clamp and the
// smoothing of the present data segment by segment.
#include "PresentFixture.h"
#include "dataproc/CDataMath.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

class Ranges : public ectest::PresentFixture
{
protected:
    // A cyclic voltammogram's parameters: initial E, high and low E, first sweep, interval.
    void Cv(int technique, float init, float high, float low, float initPN, float interval, int n)
    {
        Data(technique, n);
        CParamBlock& s = S();
        s.m_fInitE = init;
        s.m_fHighE = high;
        s.m_fLowE = low;
        s.m_fInitPN = initPN;
        s.m_fSampleInterval = interval;
        s.m_fScanRate = 0.1f;
        s.m_fQcmF0 = 8000000.0f;
        doc.CopySetupToData();
    }
};

struct RangeCase
{
    const char* what;
    float x0, x1; // display x of the two points
    float y0, y1;
    float xMin, xMax, yMin, yMax;
};

const RangeCase kRangeCases[] = {
    { "flat y of 2e-6 opens by 1 %", 0.0f, 1.0f, 2e-6f, 2e-6f, 0.0f, 1.0f, 1.98e-6f, 2.02e-6f },
    { "flat y of 0 opens to 1e-8", 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, -1e-8f, 1e-8f },
    { "flat x of 0 opens to 0.01", 0.0f, 0.0f, -1.0f, 1.0f, -0.01f, 0.01f, -1.0f, 1.0f },
    { "flat negative x opens by 1 %", -2.0f, -2.0f, 0.0f, 1.0f, -2.02f, -1.98f, 0.0f, 1.0f },
};

} // namespace

TEST_F(Ranges, NarrowRangesOpen)
{
    Data(0, 2);
    doc.CopySetupToData();
    for (const RangeCase& c : kRangeCases) {
        SCOPED_TRACE(c.what);
        doc.m_pDispX[0] = c.x0;
        doc.m_pDispX[1] = c.x1;
        doc.m_pDispY[0] = c.y0;
        doc.m_pDispY[1] = c.y1;
        doc.ComputeYRange(0, 2);
        EXPECT_FLOAT_EQ(S().m_fXMin, c.xMin);
        EXPECT_FLOAT_EQ(S().m_fXMax, c.xMax);
        EXPECT_FLOAT_EQ(S().m_fYMin, c.yMin);
        EXPECT_FLOAT_EQ(S().m_fYMax, c.yMax);
    }
}

TEST_F(Ranges, RulesOfThePlotKinds)
{
    Data(14, 3);
    doc.CopySetupToData();
    const float xs[] = { 0.0f, 50.0f, 100.0f };
    const float ys[] = { -5.0f, 40.0f, 10.0f };
    std::copy(xs, xs + 3, doc.m_pDispX);
    std::copy(ys, ys + 3, doc.m_pDispY);

    // The complex-plane plot gets equal scales; the second data set as well.
    doc.ComputeYRange(0, 3);
    EXPECT_EQ(S().m_fXMin, -5.0f);
    EXPECT_EQ(S().m_fXMax, 100.0f);
    EXPECT_EQ(S().m_fYMin, -5.0f);
    EXPECT_EQ(S().m_fYMax, 100.0f);
    doc.ComputeOverlayYRange(0, 3);
    EXPECT_EQ(doc.m_data.m_fYMax, 100.0f);

    // Not for the Bode plot, nor with a fixed y range (which keeps its values).
    doc.m_data.m_iPlotData = 2;
    doc.ComputeYRange(0, 3);
    EXPECT_EQ(S().m_fYMin, -5.0f);
    EXPECT_EQ(S().m_fYMax, 40.0f);
    doc.m_data.m_iPlotData = 0;
    S().m_iOption65 = 1;
    S().m_fYMin = -1.0f;
    S().m_fYMax = 1.0f;
    doc.ComputeYRange(0, 3);
    EXPECT_EQ(S().m_fXMax, 100.0f);
    EXPECT_EQ(S().m_fYMin, -1.0f);
    EXPECT_EQ(S().m_fYMax, 1.0f);
    S().m_iOption65 = 0;

    // Chronoamperometry's Cottrell plot starts x at 0; calibration and standard addition
    // start at 0 and minus the extent.
    std::fill(doc.m_pDispX, doc.m_pDispX + 3, 2.0f);
    doc.m_pDispX[2] = 3.0f;
    S().m_iTechnique = 4;
    doc.m_data.m_iTechnique = 4;
    doc.m_data.m_iPlotData = 1;
    doc.ComputeYRange(0, 3);
    EXPECT_EQ(S().m_fXMin, 0.0f);
    doc.m_data.m_iPlotData = 0;
    doc.m_iCalibPlot = 1;
    std::fill(doc.m_pDispY, doc.m_pDispY + 3, 1.0f);
    doc.m_pDispY[2] = 2.0f;
    doc.ComputeYRange(0, 3);
    EXPECT_EQ(S().m_fXMin, 0.0f);
    EXPECT_EQ(S().m_fYMin, 0.0f);
    doc.m_iCalibPlot = 0;
    doc.m_iStdAddPlot = 1;
    g_fStdAddExtent = 1.5f;
    doc.ComputeYRange(0, 3);
    EXPECT_EQ(S().m_fXMin, -1.5f);
    EXPECT_EQ(S().m_fYMin, 0.0f);
    g_fStdAddExtent = 0.0f;

    // An empty window takes element first for both ends.
    doc.m_iStdAddPlot = 0;
    doc.ComputeYRange(2, 2);
    EXPECT_FLOAT_EQ(S().m_fXMin, 2.97f);
    EXPECT_FLOAT_EQ(S().m_fXMax, 3.03f);
}

struct SegmentCase
{
    const char* what;
    float init, high, low, initPN, interval;
    int from, to;
    int first, end;
    int n = 400;
};

const SegmentCase kSegmentCases[] = {
    { "segment 1", 0.0f, 0.5f, -0.5f, 1.0f, 0.0078125f, 1, 1, 0, 64 },
    { "segment 2", 0.0f, 0.5f, -0.5f, 1.0f, 0.0078125f, 2, 2, 64, 192 },
    { "segment 3", 0.0f, 0.5f, -0.5f, 1.0f, 0.0078125f, 3, 3, 192, 320 },
    { "segments 1 to 3", 0.0f, 0.5f, -0.5f, 1.0f, 0.0078125f, 1, 3, 0, 320 },
    { "segment 0 is segment 1", 0.0f, 0.5f, -0.5f, 1.0f, 0.0078125f, 0, 0, 0, 64 },
    { "negative first sweep", 0.0f, 0.5f, -0.5f, 0.0f, 0.0078125f, 1, 2, 0, 192 },
    { "negative interval counts by its size", 0.0f, 0.5f, -0.5f, 1.0f, -0.0078125f, 2, 2, 64, 192 },
    { "end at most the point count", 0.0f, 0.5f, -0.5f, 1.0f, 0.0078125f, 4, 9, 320, 400 },
    { "first segment truncated without allowance", 0.0f, 0.5f, -0.5f, 1.0f, 0.001f, 1, 1, 0, 499, 2000 },
    { "second segment with allowance", 0.0f, 0.5f, -0.5f, 1.0f, 0.001f, 2, 2, 500, 1500, 2000 },
    { "zero interval shows the whole data", 0.0f, 0.5f, -0.5f, 1.0f, 0.0f, 2, 3, 0, 400 },
    { "zero span shows the whole data", 0.0f, 0.5f, 0.5f, 1.0f, 0.001f, 2, 3, 0, 400 },
};

TEST_F(Ranges, SegmentWindowsOfASweep)
{
    for (const SegmentCase& c : kSegmentCases) {
        SCOPED_TRACE(c.what);
        Cv(0, c.init, c.high, c.low, c.initPN, c.interval, c.n);
        doc.SetSegmentWindow(c.from, c.to);
        EXPECT_EQ(S().m_iWindowFirst, c.first);
        EXPECT_EQ(S().m_iWindowLast, c.end);
        // The second data set reads its own block.
        doc.SetOverlaySegmentWindow(c.from, c.to);
        EXPECT_EQ(doc.m_data.m_iWindowFirst, c.first);
        EXPECT_EQ(doc.m_data.m_iWindowLast, c.end);
    }
    Cv(0, 0.0f, 0.5f, -0.5f, 1.0f, 0.0078125f, 400);
    doc.m_data.m_iOption59 = 1;
    doc.SetSegmentWindow(2, 2);
    EXPECT_EQ(S().m_iWindowFirst, 0);
    EXPECT_EQ(S().m_iWindowLast, 400);
}

TEST_F(Ranges, ChannelChoicesOfTheSegmentWindow)
{
    const int n = 400;
    // Second working electrode: channel 2 alone is the window shifted by n; both channels in
    // the overlay layout run from 0.
    Cv(0, 0.0f, 0.5f, -0.5f, 1.0f, 0.0078125f, n);
    S().m_iSecondChannel = 1;
    doc.CopySetupToData();
    doc.m_data.m_iDataChannel = 1;
    doc.SetSegmentWindow(2, 2);
    EXPECT_EQ(S().m_iWindowFirst, 64 + n);
    EXPECT_EQ(S().m_iWindowLast, 192 + n);
    doc.m_data.m_iDataChannel = 2;
    doc.m_iPlotLayout = 1;
    doc.SetSegmentWindow(2, 2);
    EXPECT_EQ(S().m_iWindowFirst, 0);
    EXPECT_EQ(S().m_iWindowLast, 192 + n);

    // Microbalance: channel 1 the running charge, 3 the mass of the frequency change.
    Cv(0, 0.0f, 0.5f, -0.5f, 1.0f, 0.0078125f, n);
    S().m_iQcmFreq = 1;
    Column(RawY(), 0, [](int) { return 1e-6f; });
    Column(RawY(), 1, [](int) { return -10.0f; });
    doc.CopySetupToData();
    doc.m_data.m_iDataChannel = 1;
    doc.SetSegmentWindow(1, 1);
    EXPECT_EQ(S().m_iWindowLast, n);
    EXPECT_FLOAT_EQ(Y(9), 10 * 1e-6f * 0.0078125f / 0.1f);
    doc.m_data.m_iDataChannel = 3;
    doc.SetSegmentWindow(1, 1);
    EXPECT_EQ(S().m_iWindowFirst, n);
    EXPECT_FLOAT_EQ(Y(n + 5), -10.0f * -1.0f / (2.0f * 8e6f * 8e6f / 181093.0f));
    doc.m_data.m_iDataChannel = 9;
    doc.SetSegmentWindow(1, 1);
    EXPECT_EQ(doc.m_iPlotLayout, 3);
    EXPECT_EQ(Y(0), -10.0f);
}

TEST_F(Ranges, LinearSweepDisplays)
{
    // A linear sweep from -0.5 V to 0.5 V in 1 mV steps with i = E x 1e-6 (zero at 0 V).
    const int n = 1001;
    Cv(1, -0.5f, 0.5f, -0.5f, 1.0f, 0.001f, n);
    Column(RawX(), 0, [](int i) { return -0.5f + 0.001f * static_cast<float>(i); });
    Column(RawY(), 0, [](int i) { return (-0.5f + 0.001f * static_cast<float>(i)) * 1e-6f; });
    doc.CopySetupToData();

    // i x E over the window, the plot type becoming 10.
    doc.m_data.m_iDataChannel = 3;
    doc.SetSegmentWindow(1, 1);
    EXPECT_EQ(doc.m_data.m_iPlotData, 10);
    EXPECT_FLOAT_EQ(Y(0), 0.25f * 1e-6f);

    // log |i| against E, 1e-15 for the zero current.
    doc.m_data.m_iDataChannel = 4;
    doc.SetSegmentWindow(1, 1);
    EXPECT_EQ(doc.m_data.m_iPlotData, 11);
    EXPECT_FLOAT_EQ(X(0), std::log10(0.5e-6f));
    EXPECT_FLOAT_EQ(Y(0), -0.5f);
    // The second data set does the same in place on the display arrays.
    doc.CopySetupToData();
    doc.m_data.m_iDataChannel = 4;
    doc.SetOverlaySegmentWindow(1, 1);
    EXPECT_FLOAT_EQ(X(0), std::log10(0.5e-6f));
    EXPECT_FLOAT_EQ(Y(0), -0.5f);

    // The zero-current window: 15 mV on each side of 0 V.
    doc.m_data.m_iDataChannel = 1;
    doc.SetSegmentWindow(1, 1);
    EXPECT_EQ(doc.m_fZeroCurrentE, 0.0f);
    EXPECT_EQ(S().m_iWindowFirst, 0);
    const int count = S().m_iWindowLast;
    EXPECT_NEAR(count, 30, 1);
    EXPECT_EQ(doc.m_data.m_iPointCount, count);
    EXPECT_NEAR(X(0), -0.015f, 1.5e-3f);
    EXPECT_TRUE(ui.Boxes().empty());
    // A second data set in the display arrays takes its own zero-current window and leaves the
    // present data's window and potential as they were.
    S().m_iWindowFirst = 0;
    S().m_iWindowLast = n;
    doc.m_fZeroCurrentE = 0.25f;
    doc.CopySetupToData();
    Column(doc.m_pDispX, 0, [](int i) { return -0.5f + 0.001f * static_cast<float>(i); });
    Column(doc.m_pDispY, 0, [](int i) { return (-0.4f + 0.001f * static_cast<float>(i)) * 1e-6f; });
    doc.m_data.m_iDataChannel = 1;
    doc.SetOverlaySegmentWindow(1, 1);
    EXPECT_EQ(S().m_iWindowLast, n);
    EXPECT_EQ(doc.m_fZeroCurrentE, 0.25f);
    EXPECT_NEAR(doc.m_data.m_iWindowLast, 30, 1);
    EXPECT_NEAR(X(0), -0.115f, 1.5e-3f);

    // No sign change: error 25 and the plain data; a zero outside the limits: error 23.
    Column(RawY(), 0, [](int) { return 1e-6f; });
    doc.m_data.m_iDataChannel = 1;
    doc.SetSegmentWindow(1, 1);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, CEcDoc::ErrorText(25));
    EXPECT_EQ(doc.m_data.m_iDataChannel, 0);
    EXPECT_EQ(S().m_iWindowLast, 999);
    Column(RawY(), 0, [](int i) { return i < 3 ? 1e-6f : -1e-6f; });
    S().m_fLowE = 0.0f;
    doc.m_data.m_iDataChannel = 1;
    doc.SetSegmentWindow(1, 1);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[1].text, CEcDoc::ErrorText(23));
}

struct ZeroCurrentCase
{
    const char* what;
    double start, step; // x in 1 mV steps, each rounded once from double, as a data file holds them
    int firstIndex, lastIndex; // raw indices of the window's two ends
};

const ZeroCurrentCase kZeroCurrentCases[] = {
    { "rising sweep", -0.1, 0.001, 135, 165 },
    { "falling sweep", 0.1, -0.001, 35, 65 },
};

TEST_F(Ranges, ZeroCurrentWindowHoldsBothEdges)
{
    const int n = 201;
    for (const ZeroCurrentCase& c : kZeroCurrentCases) {
        SCOPED_TRACE(c.what);
        Cv(1, -0.1f, 0.1f, -0.1f, 1.0f, 0.001f, n);
        Column(RawX(), 0, [&](int i) { return static_cast<float>(c.start + c.step * i); });
        Column(RawY(), 0, [&](int i) { return static_cast<float>((c.start + c.step * i - 0.0502) * 1e-6); });
        doc.CopySetupToData();
        doc.m_data.m_iDataChannel = 1;
        doc.SetSegmentWindow(1, 1);
        ASSERT_EQ(doc.m_fZeroCurrentE, 0.05f);
        const float first = RawX()[c.firstIndex];
        const float last = RawX()[c.lastIndex];
        ASSERT_TRUE(first == 0.05f - 0.015f || first == 0.05f + 0.015f) << "fixture: an edge is a point";
        ASSERT_TRUE(last == 0.05f - 0.015f || last == 0.05f + 0.015f) << "fixture: an edge is a point";
        const int count = c.lastIndex - c.firstIndex + 1;
        EXPECT_EQ(S().m_iWindowLast, count);
        EXPECT_EQ(doc.m_data.m_iPointCount, count);
        EXPECT_EQ(X(0), first);
        EXPECT_EQ(X(count - 1), last);
    }
}

TEST_F(Ranges, StepWindowsAndScanRateClamp)
{
    Data(4, 250);
    S().m_iSegmentPoints = 100;
    doc.SetStepWindow(2, 2);
    EXPECT_EQ(S().m_iWindowFirst, 100);
    EXPECT_EQ(S().m_iWindowLast, 200);
    doc.SetStepWindow(2, 3);
    EXPECT_EQ(S().m_iWindowLast, 250);

    struct
    {
        int technique;
        float rate;
        float clamped;
    } const cases[] = { { 1, 20000.0f, 10000.0f }, { 0, 1e-7f, 1e-6f }, { 0, 0.1f, 0.1f }, { 4, 20000.0f, 20000.0f } };
    for (const auto& c : cases) {
        S().m_iTechnique = c.technique;
        S().m_fScanRate = c.rate;
        doc.ClampScanRate();
        EXPECT_EQ(S().m_fScanRate, c.clamped) << c.technique;
    }
}

TEST_F(Ranges, SmoothingBySegment)
{
    // Two segments of a CV with a second channel, smoothed segment by segment in both
    // channels also when channel 2 is on display; the result replaces the raw data.
    const int n = 400;
    auto noisy = [](int i) { return static_cast<float>((i * 7919) % 13) - 6.0f; };
    Cv(0, 0.0f, 0.5f, -0.5f, 1.0f, 0.0078125f, n);
    S().m_fSegments = 2.0f;
    S().m_iSecondChannel = 1;
    S().m_iDataChannel = 1;
    Column(RawY(), 0, noisy);
    Column(RawY(), 1, noisy);
    RawY()[2 * n] = 123.0f; // beyond the data
    doc.CopySetupToData();

    CDataMath reference(doc.m_iDataLength);
    std::copy(RawY(), RawY() + doc.m_iDataLength, reference.m_pY);
    for (const auto& [first, end] : { std::pair{ 0, 64 }, std::pair{ 64, 192 } }) {
        reference.Smooth(first, end);
        reference.Smooth(first + n, end + n);
    }
    doc.SmoothData();
    for (int i = 0; i < 2 * n + 1; ++i) {
        ASSERT_EQ(RawY()[i], reference.m_pY[i]) << i;
        ASSERT_EQ(Y(i), reference.m_pY[i]) << i;
    }
    EXPECT_NE(RawY()[10], noisy(10));
    EXPECT_EQ(RawY()[200], noisy(200)); // beyond segment 2
    EXPECT_EQ(doc.m_data.m_iDataChannel, 1);
    EXPECT_EQ(S().m_iProcSmooth, 1);

    // Without the keep flag only the display changes; special steps write back as well.
    doc.m_iProcKeep[0] = 0;
    Data(31, n);
    Column(RawY(), 0, noisy);
    doc.CopySetupToData();
    doc.SmoothData();
    EXPECT_EQ(RawY()[10], noisy(10));
    EXPECT_NE(Y(10), noisy(10));
    doc.m_iProcKeep[0] = 1;
    doc.SmoothData();
    EXPECT_EQ(RawY()[10], Y(10));
    EXPECT_NE(RawY()[10], noisy(10));
}

TEST_F(Ranges, SmoothingAfterARunReadsTheNewData)
{
    // After a run the setup block holds the new data while the data block still describes the
    // data shown before: the smoothing follows the new data alone, reversed or not.
    struct Case
    {
        const char* what;
        int technique;
        int shownReversed; // the data on display before the run
        int runReversed;
        std::vector<std::pair<int, int>> windows;
    };
    const int n = 400;
    const Case cases[] = {
        { "a run after reversed data is smoothed segment by segment", 0, 1, 0, { { 0, 64 }, { 64, 192 } } },
        { "a Tafel run after reversed data likewise", 3, 1, 0, { { 0, 64 }, { 64, 192 } } },
        { "a reversed run on a new document is smoothed whole", 0, 0, 1, { { 0, n } } },
    };
    auto noisy = [](int i) { return static_cast<float>((i * 7919) % 13) - 6.0f; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEcDoc fresh;
        Cv(c.technique, 0.0f, 0.5f, -0.5f, 1.0f, 0.0078125f, n);
        doc.m_data = fresh.m_data;
        doc.m_data.m_iOption59 = c.shownReversed;
        doc.m_data.m_iWindowLast = c.shownReversed ? 10 : 0;
        S().m_fSegments = 2.0f;
        S().m_iOption59 = c.runReversed;
        S().m_iWindowFirst = 0;
        S().m_iWindowLast = n;
        Column(RawY(), 0, noisy);

        CDataMath reference(doc.m_iDataLength);
        std::copy(RawY(), RawY() + doc.m_iDataLength, reference.m_pY);
        for (const auto& [first, end] : c.windows)
            reference.Smooth(first, end);
        doc.SmoothData();
        int differs = -1;
        for (int i = n - 1; i >= 0; --i)
            differs = RawY()[i] != reference.m_pY[i] ? i : differs;
        EXPECT_EQ(differs, -1) << RawY()[differs] << " " << reference.m_pY[differs];
        EXPECT_EQ(doc.m_data.m_iOption59, c.shownReversed);
    }
}
