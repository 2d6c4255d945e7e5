// The presentation step's common steps, final step and the rules every technique shares: the
// display fields of the data block, the window of the common steps, CV time display, spectra
// shown as stored, the channel window with current density, and presenting twice.
#include "PresentFixture.h"
#include "doc/CEcDoc_Present.h"

#include <cmath>
#include <cstring>

namespace {

using Presentation = ectest::PresentFixture;

float Wave(int i)
{
    return std::sin(0.05f * static_cast<float>(i)) + 0.001f * static_cast<float>(i % 17);
}

} // namespace

TEST_F(Presentation, CommonStepsFillTheDataBlock)
{
    Data(6, 50);
    Column(RawX(), 0, [](int i) { return 0.01f * static_cast<float>(i); });
    Column(RawY(), 0, Wave);
    doc.CopySetupToData();
    S().m_iPlotData = 5;
    S().m_iHeader45 = 3;
    S().m_fElectrodeArea = 0.5f;
    S().m_fParam78 = 2.0f;
    S().m_iPointCount2 = 7;
    doc.m_data.m_iWindowFirst = 9;
    PresentAgain();
    EXPECT_EQ(doc.m_data.m_iPlotData, 5);
    EXPECT_EQ(doc.m_data.m_iHeader45, 3);
    EXPECT_EQ(doc.m_data.m_fElectrodeArea, 0.5f);
    EXPECT_EQ(doc.m_data.m_fParam78, 2.0f);
    EXPECT_EQ(doc.m_data.m_iPointCount2, 7);
    EXPECT_EQ(First(), 0);
    EXPECT_EQ(Last(), 50);
    EXPECT_EQ(X(3), RawX()[3]);
    EXPECT_EQ(Y(3), RawY()[3]);

    // No points: an empty window.
    Data(0, 0);
    Present();
    EXPECT_EQ(First(), 0);
    EXPECT_EQ(Last(), 0);
}

TEST_F(Presentation, FinalStepChannelWindowAndDensity)
{
    // A technique with only the final step: both channels, divided by the area.
    Data(6, 20);
    S().m_iSecondChannel = 1;
    S().m_iDataChannel = 2;
    S().m_iCurrentDensity = 1;
    S().m_fElectrodeArea = 0.5f;
    Column(RawY(), 0, [](int) { return 1.0f; });
    Column(RawY(), 1, [](int) { return 3.0f; });
    Present();
    EXPECT_EQ(First(), 0);
    EXPECT_EQ(Last(), 40);
    EXPECT_EQ(Y(0), 2.0f);
    EXPECT_EQ(Y(39), 6.0f);
    S().m_iDataChannel = 1;
    PresentAgain();
    EXPECT_EQ(First(), 20);
    EXPECT_EQ(Last(), 40);
}

TEST_F(Presentation, FourierSpectraAreShownAsStored)
{
    for (int technique : { 0, 3, 14, 37, 43 }) {
        SCOPED_TRACE(technique);
        Data(technique, 30);
        S().m_iProcFourier = 1;
        S().m_iPlotData = 1;
        S().m_iCurrentDensity = 1;
        S().m_fElectrodeArea = 4.0f;
        Column(RawX(), 0, [](int i) { return static_cast<float>(i); });
        Column(RawY(), 0, Wave);
        Present();
        EXPECT_EQ(Last(), 30);
        for (int i = 0; i < 30; ++i) {
            ASSERT_EQ(X(i), RawX()[i]);
            ASSERT_EQ(Y(i), RawY()[i]);
        }
    }
}

TEST_F(Presentation, CvTimeDisplayCountsFromOneInEachColumn)
{
    g_iCvTimeDisplay = 1;
    Data(0, 10);
    S().m_fSampleInterval = 0.002f;
    S().m_fScanRate = 0.1f;
    S().m_iSecondChannel = 1;
    S().m_iSegmentFrom = S().m_iSegmentTo = 1;
    S().m_iOption59 = 1;
    Present();
    EXPECT_FLOAT_EQ(X(0), 0.02f);
    EXPECT_FLOAT_EQ(X(9), 0.2f);
    EXPECT_FLOAT_EQ(X(10), 0.02f);

    // The second channel of any technique is drawn against time as well.
    Data(6, 10);
    S().m_fSampleInterval = 0.002f;
    S().m_fScanRate = 0.1f;
    S().m_iSecondChannel = 1;
    Column(RawX(), 0, [](int) { return 0.7f; });
    Present();
    EXPECT_EQ(X(0), 0.7f);
    EXPECT_FLOAT_EQ(X(10), 0.02f);
}

// A CV fit draws its curves and window marks at potentials: while one is asked for, runs or its
// result is shown, the time display leaves the voltammogram on its potentials; when the fit
// leaves the display, time comes back and a zoom taken on the other axis ends.
TEST_F(Presentation, CvFitShownKeepsThePotentials)
{
    struct FitState
    {
        const char* what;
        int pending, stop, running, result;
        float error;
        bool potentials;
    };
    constexpr FitState kStates[] = {
        { "no fit", 0, 0, 0, 0, 1e38f, false },
        { "asked for", 1, 0, 0, 0, 1e38f, true },
        { "asked for, then stopped", 1, 1, 0, 0, 1e38f, false },
        { "running", 0, 0, 1, 0, 1e38f, true },
        { "result shown", 0, 1, 0, 1, 0.002f, true },
        { "result without an error", 0, 1, 0, 1, 1e38f, false },
    };
    g_iCvTimeDisplay = 1;
    Data(0, 10);
    S().m_fSampleInterval = 0.002f;
    S().m_fScanRate = 0.1f;
    Column(RawX(), 0, [](int i) { return 0.4f - 0.01f * static_cast<float>(i); });
    Present();
    ASSERT_FLOAT_EQ(X(9), 0.2f);
    for (const FitState& c : kStates) {
        SCOPED_TRACE(c.what);
        doc.m_iCvFitPending = c.pending;
        doc.m_iCvFitStop = c.stop;
        doc.m_iCvFitRunning = c.running;
        doc.m_iCvFitResult = c.result;
        doc.m_fCvFitError = c.error;
        doc.m_iZoomed = 1;
        const bool wasPotentials = X(9) == RawX()[9];
        EXPECT_EQ(doc.FollowCvFitAxis(), wasPotentials != c.potentials);
        EXPECT_EQ(doc.m_iZoomed, wasPotentials != c.potentials ? 0 : 1);
        if (c.potentials)
            EXPECT_EQ(X(9), RawX()[9]);
        else
            EXPECT_FLOAT_EQ(X(9), 0.2f);
        EXPECT_EQ(doc.CvTimeDisplayed(), !c.potentials);
    }
}

TEST_F(Presentation, MassFactorOfTheQuartzCrystal)
{
    // f0 = 8 MHz: K = 2 f0^2 / 181093 = 7.0682e8 Hz/g, M = -1.4148e-9 g/Hz.
    EXPECT_NEAR(present::MassFactor(8e6f), -1.41479e-9f, 1e-14f);
    Data(30, 4);
    S().m_iPlotData = 1;
    S().m_fQcmF0 = 8e6f;
    Column(RawY(), 0, [](int i) { return -100.0f * static_cast<float>(i); });
    Present();
    EXPECT_NEAR(Y(3), 300.0f * 1.41479e-9f, 1e-12f);
}

// Every technique, every plot type and the recorded-channel variants: a second call on the
// state the first left gives the same arrays, window, point count and layout.
TEST_F(Presentation, PresentingTwiceGivesIdenticalResults)
{
    const int n = 1024;
    const int len = doc.m_iDataLength;
    std::vector<float> x1(len), y1(len);
    for (int technique = 0; technique <= 47; ++technique) {
        for (int variant = 0; variant < 4; ++variant) {
            for (int plot = 0; plot <= 19; ++plot) {
                SCOPED_TRACE(::testing::Message()
                             << "technique " << technique << " variant " << variant << " plot " << plot);
                Data(technique, n);
                CParamBlock& s = S();
                s.m_iPlotData = plot;
                s.m_iDataChannel = variant % 3;
                s.m_iSecondChannel = variant == 1;
                s.m_iQcmFreq = variant == 2;
                s.m_iAux = variant == 3;
                s.m_iQcmRes = 1;
                s.m_iCurrentDensity = variant & 1;
                s.m_fElectrodeArea = 0.25f;
                s.m_iEcnMode = variant % 3;
                s.m_iSecmMode = variant + 1;
                s.m_iSegmentPoints = 300;
                s.m_iPointCount2 = 100;
                s.m_fSegments = 2.0f;
                s.m_fInitE = 0.0f;
                s.m_fHighE = 0.5f;
                s.m_fLowE = -0.5f;
                s.m_fInitPN = 1.0f;
                s.m_fSampleInterval = 0.004f;
                s.m_fScanRate = 0.1f;
                s.m_fRunTime = 32.0f;
                s.m_fTotalPoints = 1024.0f;
                s.m_fFrequency = 10.0f;
                s.m_fAmplitude = 0.005f;
                s.m_fQcmF0 = 8e6f;
                s.m_iSegmentFrom = 1;
                s.m_iSegmentTo = 2;
                s.m_iOption71 = s.m_iOption72 = 1;
                for (int k = 0; k < 12; ++k)
                    s.m_iSegEnd[k] = 80 * (k + 1);
                for (int k = 0; k < 6; ++k) {
                    s.m_fSegInitE[k] = 0.1f;
                    s.m_fSegScanRate[k] = 0.05f;
                }
                for (int i = 0; i < 6 * n; ++i) {
                    RawX()[i] = 0.001f * static_cast<float>(i % n + 1);
                    RawY()[i] = Wave(i);
                    doc.m_pRaw3[i] = Wave(i + 5);
                    doc.m_pPointState[i] = (i / 100) % 2 + (i >= n ? 2 : 0);
                }
                doc.m_iDisplayHalf = plot % 3 == 0 ? 1 : 0;
                const std::vector<float> rawY(RawY(), RawY() + len);
                Present();
                std::copy(doc.m_pDispX, doc.m_pDispX + len, x1.begin());
                std::copy(doc.m_pDispY, doc.m_pDispY + len, y1.begin());
                const int first = First();
                const int last = Last();
                const int count = doc.m_data.m_iPointCount;
                const int layout = doc.m_iPlotLayout;
                PresentAgain();
                EXPECT_EQ(First(), first);
                EXPECT_EQ(Last(), last);
                EXPECT_EQ(doc.m_data.m_iPointCount, count);
                EXPECT_EQ(doc.m_iPlotLayout, layout);
                EXPECT_EQ(std::memcmp(doc.m_pDispX, x1.data(), sizeof(float) * len), 0);
                EXPECT_EQ(std::memcmp(doc.m_pDispY, y1.data(), sizeof(float) * len), 0);
                EXPECT_EQ(std::memcmp(RawY(), rawY.data(), sizeof(float) * len), 0);
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
}
