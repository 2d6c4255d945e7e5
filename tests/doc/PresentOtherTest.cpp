// Presentation of sweep-step functions, electrochemical noise spectra and the scanning-probe
// techniques.
#include "PresentFixture.h"

#include <cmath>

namespace {

class Other : public ectest::PresentFixture
{
protected:
    // Sweep-step record: sweep 0 from 0 V to 0.5 V at 0.1 V/s in 6 points, step 1 of 2 s in
    // 5 points, then ten empty segments.
    void SweepThenStep()
    {
        Data(27, 11);
        for (int k = 0; k < 12; ++k)
            S().m_iSegEnd[k] = k == 0 ? 6 : 11;
        S().m_fSegInitE[0] = 0.0f;
        S().m_fSegScanRate[0] = 0.1f;
        Column(
            RawX(), 0, [](int i) { return i < 6 ? 0.1f * static_cast<float>(i) : 0.5f * static_cast<float>(i - 6); });
        Column(RawY(), 0, [](int i) { return static_cast<float>(i); });
    }
};

} // namespace

TEST_F(Other, SweepStepSegmentsOnOneTimeAxis)
{
    SweepThenStep();
    S().m_iPlotData = 14;
    Present();
    EXPECT_EQ(Last(), 11);
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(X(i), static_cast<float>(i)) << i;
    EXPECT_FLOAT_EQ(X(6), 5.0f);
    EXPECT_FLOAT_EQ(X(10), 7.0f);
    EXPECT_EQ(Y(10), 10.0f);

    // Steps alone: their own time plus the offset of the steps before.
    S().m_iPlotData = 13;
    Present();
    EXPECT_EQ(Last(), 5);
    EXPECT_EQ(X(0), 0.0f);
    EXPECT_EQ(Y(0), 6.0f);

    // One segment each.
    S().m_iPlotData = 0;
    Present();
    EXPECT_EQ(First(), 0);
    EXPECT_EQ(Last(), 6);
    for (int k = 0; k < 12; ++k)
        S().m_iSegEnd[k] = 10 * (k + 1);
    S().m_iPointCount = 120;
    S().m_iPlotData = 5;
    Present();
    EXPECT_EQ(First(), 50);
    EXPECT_EQ(Last(), 60);

    // Segment ends beyond the data stay inside it.
    S().m_iSegEnd[5] = 1 << 30;
    Present();
    EXPECT_EQ(Last(), 120);
}

TEST_F(Other, SweepStepWithASecondChannel)
{
    SweepThenStep();
    S().m_iSecondChannel = 1;
    S().m_iDataChannel = 1;
    Present();
    EXPECT_EQ(First(), 11);
    EXPECT_EQ(Last(), 22);
    EXPECT_FLOAT_EQ(X(11 + 6), 5.0f);
    EXPECT_FLOAT_EQ(X(6), 5.0f);
}

TEST_F(Other, NoiseSpectra)
{
    // 1000 points: 1024 bins, 512 shown, the first at half the first nonzero frequency.
    Data(37, 1000);
    S().m_iEcnMode = 0;
    S().m_iPlotData = 1;
    S().m_fSampleInterval = 0.01f;
    Column(RawY(), 0, [](int i) { return std::sin(0.3f * static_cast<float>(i)); });
    Present();
    EXPECT_EQ(doc.m_data.m_iPointCount, 512);
    EXPECT_EQ(Last(), 512);
    EXPECT_EQ(doc.m_data.m_iHeader41, 1);
    const float df = 1.0f / (1024 * 0.01f);
    EXPECT_FLOAT_EQ(X(0), std::log10(df / 2.0f));
    EXPECT_FLOAT_EQ(X(1), std::log10(df));

    // Equal current and potential records: the noise impedance is 0 everywhere.
    Data(37, 1000);
    S().m_iEcnMode = 2;
    S().m_iPlotData = 5;
    S().m_fSampleInterval = 0.01f;
    S().m_iSecondChannel = 1; // column 1 comes from the raw arrays on every call
    for (int c : { 0, 1 }) {
        Column(RawX(), c, [](int i) { return 0.01f * static_cast<float>(i); });
        Column(RawY(), c, [](int i) { return std::cos(0.1f * static_cast<float>(i)) + 0.5f; });
    }
    Present();
    EXPECT_EQ(Last(), 512);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(Y(i), 0.0f) << i;

    // Mode 2 without spectra: the potential alone, or both in two panels.
    S().m_iPlotData = 1;
    Present();
    EXPECT_EQ(First(), 1000);
    EXPECT_EQ(Last(), 2000);
    S().m_iPlotData = 2;
    Present();
    EXPECT_EQ(doc.m_iPlotLayout, 3);
}

TEST_F(Other, ScanningProbeColumns)
{
    const int n = 4;
    // Probe scan curve, mode 4: the height unchanged, the current in column 1.
    Data(25, n);
    S().m_iSecmMode = 4;
    Column(RawY(), 0, [](int i) { return 10.0f + static_cast<float>(i); });
    Present();
    EXPECT_EQ(Y(2), 12.0f);
    EXPECT_EQ(Last(), n);
    S().m_iPlotData = 1;
    Present();
    EXPECT_EQ(First(), n);

    // Mode 0 with a fit: measured and theoretical curve, divided by the area.
    Data(25, n);
    S().m_iSecmMode = 0;
    S().m_iSourceFit = 1;
    S().m_iCurrentDensity = 1;
    S().m_fElectrodeArea = 2.0f;
    Column(RawY(), 0, [](int) { return 3.0f; });
    Present();
    EXPECT_EQ(Last(), 2 * n);
    EXPECT_EQ(Y(0), 1.5f);

    // Surface interrogation: the second run of nb points; transformer: column 1.
    Data(39, n);
    S().m_iPointCount2 = 2;
    S().m_iPlotData = 1;
    Present();
    EXPECT_EQ(First(), n);
    EXPECT_EQ(Last(), n + 2);
    Data(40, n);
    S().m_iPlotData = 1;
    Present();
    EXPECT_EQ(First(), n);
    EXPECT_EQ(Last(), 2 * n);
}
