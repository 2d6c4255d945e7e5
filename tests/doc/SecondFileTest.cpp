// Presentation of a second data file: in place on the loaded data block and display arrays,
// the same pictures as the present-data step where the technique is presented alike, and the
// rules that differ (current density in the overlay, no third array, whole-record sweeps).
#include "PresentFixture.h"

#include <cmath>
#include <vector>

namespace {

class SecondFile : public ectest::PresentFixture
{
public:
    struct Picture
    {
        int first, last, layout;
        std::vector<float> x, y;
    };

protected:
    /// The raw arrays and the setup block become a loaded second file (data block and display
    /// arrays), as a loader leaves them; then its presentation runs once.
    void PresentSecond(int layout = 0)
    {
        doc.CopySetupToData();
        doc.m_iPlotLayout = layout;
        doc.PrepareOverlayData();
    }

    Picture Shown() const
    {
        Picture p{ First(), Last(), doc.m_iPlotLayout, {}, {} };
        for (int i = std::max(First(), 0); i < Last(); ++i) {
            p.x.push_back(X(i));
            p.y.push_back(Y(i));
        }
        return p;
    }
};

void ExpectSamePicture(const SecondFile::Picture& a, const SecondFile::Picture& b)
{
    ASSERT_EQ(a.first, b.first);
    ASSERT_EQ(a.last, b.last);
    EXPECT_EQ(a.layout, b.layout);
    for (std::size_t i = 0; i < a.x.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(a.x[i], b.x[i]);
        EXPECT_FLOAT_EQ(a.y[i], b.y[i]);
    }
}

} // namespace

// Where the second file is presented as the present data are, both steps draw the same
// picture; the in-place step must read every value before it overwrites it.
TEST_F(SecondFile, SamePictureAsThePresentDataInPlace)
{
    const int n = 40;
    auto ramp = [](float a, float b) { return [a, b](int i) { return a + b * static_cast<float>(i); }; };
    struct Case
    {
        const char* what;
        int technique;
        int plot;
        int columns;
        void (*extra)(CParamBlock&);
    };
    const Case cases[] = {
        { "chronoamperometry, Cottrell with the reverse step",
          4,
          1,
          1,
          [](CParamBlock& s) {
              s.m_fSegments = 2.0f;
              s.m_iSegmentPoints = 20;
          } },
        { "chronocoulometry, Anson with the reverse step",
          5,
          1,
          1,
          [](CParamBlock& s) {
              s.m_fSegments = 2.0f;
              s.m_iSegmentPoints = 20;
          } },
        { "square wave, reverse current traced backwards", 8, 5, 3, [](CParamBlock&) {} },
        { "square wave, forward and reverse", 8, 4, 3, [](CParamBlock&) {} },
        { "chronopotentiometry dt/dE", 15, 2, 1, [](CParamBlock& s) { s.m_fSampleInterval = 0.01f; } },
        { "impedance Bode plot", 14, 1, 2, [](CParamBlock&) {} },
        { "impedance against time, two curves", 17, 5, 2, [](CParamBlock& s) { s.m_fFrequency = 100.0f; } },
        { "double differential pulse, both differences", 20, 2, 4, [](CParamBlock& s) { s.m_iOption72 = 1; } },
        { "sweep-step functions, all segments packed",
          27,
          14,
          1,
          [](CParamBlock& s) {
              for (int k = 0; k < 12; ++k)
                  s.m_iSegEnd[k] = std::min(40, 8 * (k + 1));
              for (int j = 0; j < 6; ++j) {
                  s.m_fSegInitE[j] = 0.0f;
                  s.m_fSegScanRate[j] = 0.1f;
              }
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Data(c.technique, n);
        S().m_iPlotData = c.plot;
        c.extra(S());
        Column(RawX(), 0, ramp(1.0f, 0.5f));
        for (int k = 0; k < c.columns; ++k)
            Column(RawY(), k, ramp(static_cast<float>(3 * k + 2), 0.25f * static_cast<float>(k + 1)));
        Present();
        const Picture present = Shown();
        PresentSecond();
        ExpectSamePicture(Shown(), present);
    }
}

TEST_F(SecondFile, FourierSpectrumIsDrawnAsLoaded)
{
    Data(3, 5);
    S().m_iProcFourier = 1;
    S().m_iPlotData = 0;
    Column(RawY(), 0, [](int i) { return -1e-3f * static_cast<float>(i + 1); });
    PresentSecond();
    EXPECT_EQ(Y(2), -3e-3f);
}

// In the overlay a file's currents follow the present data's current density; in the parallel
// layout they follow the file's own, as the file alone is drawn. The file holds amperes.
TEST_F(SecondFile, OverlayCurrentsFollowThePresentCurrentDensity)
{
    struct Case
    {
        const char* what;
        int layout;
        int presentDensity;
        int fileDensity;
        float expected;
    };
    const Case cases[] = {
        { "file in amperes onto a density plot", 1, 1, 0, 2.0f },
        { "file in densities onto amperes", 1, 0, 1, 4.0f },
        { "both in densities", 1, 1, 1, 2.0f },
        { "parallel layout keeps amperes", 2, 1, 0, 4.0f },
        { "parallel layout of a file in densities", 2, 0, 1, 2.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Data(0, 10);
        S().m_iSegmentFrom = 1;
        S().m_iSegmentTo = 1;
        S().m_fSegments = 1.0f;
        S().m_fHighE = 0.5f;
        S().m_fLowE = 0.0f;
        S().m_fInitE = 0.0f;
        S().m_fInitPN = 1.0f;
        S().m_fSampleInterval = 0.05f;
        S().m_fElectrodeArea = 2.0f;
        S().m_iCurrentDensity = c.fileDensity;
        Column(RawY(), 0, [](int) { return 4.0f; });
        doc.CopySetupToData();
        doc.m_setup.m_iCurrentDensity = c.presentDensity;
        doc.m_iPlotLayout = c.layout;
        doc.PrepareOverlayData();
        EXPECT_FLOAT_EQ(Y(3), c.expected);
        EXPECT_EQ(doc.m_iPlotLayout, c.layout);
    }
}

TEST_F(SecondFile, SweepsOfTheWholeRecordAndWithFewerPoints)
{
    // Present data of 400 points; the file has 100, of which its segment 2 is shown.
    Data(0, 100);
    S().m_fHighE = 0.5f;
    S().m_fLowE = 0.0f;
    S().m_fInitE = 0.0f;
    S().m_fInitPN = 1.0f;
    S().m_fSampleInterval = 0.01f;
    S().m_fSegments = 2.0f;
    S().m_iSegmentFrom = 2;
    S().m_iSegmentTo = 2;
    doc.CopySetupToData();
    doc.m_setup.m_iPointCount = 400;
    doc.PrepareOverlayData();
    EXPECT_EQ(First(), 50);
    EXPECT_EQ(Last(), 100);

    // With option 59 every point is drawn, whatever the segments.
    doc.m_data.m_iOption59 = 1;
    doc.PrepareOverlayData();
    EXPECT_EQ(First(), 0);
    EXPECT_EQ(Last(), 100);

    // Square-wave forward and reverse currents: the columns of the file's own 10 points.
    Data(8, 10);
    S().m_iPlotData = 4;
    Column(RawX(), 0, [](int i) { return static_cast<float>(i); });
    Column(RawY(), 2, [](int i) { return 20.0f + static_cast<float>(i); });
    doc.CopySetupToData();
    doc.m_setup.m_iPointCount = 400;
    doc.PrepareOverlayData();
    EXPECT_EQ(Last(), 20);
    EXPECT_EQ(Y(10), 29.0f);
    EXPECT_EQ(X(10), 9.0f);
}

TEST_F(SecondFile, WhatASecondFileCannotBring)
{
    const int n = 6;
    // A.C. voltammetry plot type 6 (the third array of a run): a flat line at zero.
    Data(9, n);
    S().m_iPlotData = 6;
    Column(RawY(), 0, [](int) { return 7.0f; });
    PresentSecond();
    EXPECT_EQ(Y(0), 0.0f);
    EXPECT_EQ(Y(n - 1), 0.0f);
    EXPECT_EQ(Last(), n);

    // The microbalance resistance of an i-t run: column 0 as loaded.
    Data(11, n);
    S().m_iQcmFreq = 1;
    S().m_iPlotData = 8;
    Column(RawY(), 0, [](int i) { return static_cast<float>(i); });
    Column(RawY(), 1, [](int) { return 5e6f; });
    PresentSecond();
    EXPECT_EQ(Y(4), 4.0f);
    EXPECT_EQ(Last(), n);

    // Charge-discharge capacities need point states: the loaded data stay.
    Data(43, n);
    S().m_iPlotData = 3;
    Column(RawX(), 0, [](int i) { return static_cast<float>(i); });
    PresentSecond();
    EXPECT_EQ(X(5), 5.0f);
}

TEST_F(SecondFile, NoiseFilesNeverComputeSpectra)
{
    const int n = 64;
    for (int mode : { 0, 1 }) {
        SCOPED_TRACE(mode);
        Data(37, n);
        S().m_iEcnMode = mode;
        S().m_iPlotData = 1;
        Column(RawY(), 0, [](int i) { return static_cast<float>(i % 7); });
        PresentSecond();
        EXPECT_EQ(doc.m_data.m_iPlotData, mode);
        EXPECT_EQ(doc.m_data.m_iPointCount, n);
        EXPECT_EQ(Y(6), 6.0f);
    }
}

TEST_F(SecondFile, ChronoamperometryReverseStepFromJustOverOneSegment)
{
    // 1.05 segments: the present data show no reverse step, a second file does.
    Data(4, 40);
    S().m_iPlotData = 1;
    S().m_fSegments = 1.05f;
    S().m_iSegmentPoints = 20;
    Column(RawX(), 0, [](int i) { return 0.1f * static_cast<float>(i + 1); });
    Present();
    EXPECT_EQ(Last(), 20);
    PresentSecond();
    EXPECT_EQ(Last(), 40);
    const float cottrell = 1.0f / std::sqrt(2.1f - 2.0f) - 1.0f / std::sqrt(2.1f);
    EXPECT_NEAR(X(20), cottrell, 1e-5f * cottrell);
}
