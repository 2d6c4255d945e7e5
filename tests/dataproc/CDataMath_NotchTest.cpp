// The line-frequency notch: against numpy's notch of the same record, its band by the time step
// (sweep data through the scan rate), a line above half the sampling rate, and ranges too short
// to take a trend from.
#include "dataproc/CDataMath.h"
#include "dataproc/ReferenceData.h"
#include "dataproc/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

/// |X[bin]| of the record with its trend off, as the notch transforms it.
double Magnitude(const std::vector<float>& y, int bin)
{
    const int n = static_cast<int>(y.size());
    const float a = (y[0] + y[1] + y[2] + y[3] + y[4] + y[5] + y[6] + y[7]) / 8.0f;
    float b = 0.0f;
    for (int k = n - 8; k < n; ++k)
        b += y[k] / 8.0f;
    const int size = dataproc::PaddedLength(n);
    std::vector<float> re(size, 0.0f);
    std::vector<float> im(size, 0.0f);
    for (int k = 0; k < n; ++k)
        re[k] = y[k] - a - (b - a) / n * k;
    EXPECT_TRUE(dataproc::ComplexFft(re.data(), im.data(), size));
    return std::hypot(re[bin], im[bin]);
}

} // namespace

TEST(Notch, MatchesNumpyAndClearsTheLineBand)
{
    const std::vector<double> ref = ectest::LoadReference("notch60.txt");
    ASSERT_GE(ref.size(), 4u);
    const int n = static_cast<int>(ref[0]);
    ASSERT_EQ(ref.size(), 4u + 2u * n);
    EXPECT_EQ(ref[2], 51);
    EXPECT_EQ(ref[3], 71);

    CDataMath m;
    m.m_iTechnique = 11; // amperometric i-t: the interval is a time
    m.m_fSampleInterval = 0.001f;
    std::vector<float> input(n);
    for (int k = 0; k < n; ++k)
        input[k] = m.m_pY[k] = static_cast<float>(ref[4 + 2 * k]);
    m.NotchLineFrequency(0, n);
    EXPECT_EQ(m.m_bNotchApplied, 1);

    std::vector<float> out(m.m_pY, m.m_pY + n);
    double worst = 0.0;
    for (int k = 0; k < n; ++k)
        worst = std::max(worst, std::fabs(out[k] - ref[5 + 2 * k]));
    EXPECT_LT(worst, 2e-5);
    // Away from the ends the 60 Hz pick-up of amplitude 1 is gone: what is left is the ramp, the
    // 5 Hz signal and the noise.
    double before = 0.0;
    double after = 0.0;
    for (int k = 100; k < 900; ++k) {
        const double t = k * 0.001;
        const double signal = 0.5 + 2.0 * t + 0.3 * std::sin(2 * M_PI * 5 * t);
        before = std::max(before, std::fabs(input[k] - signal));
        after = std::max(after, std::fabs(out[k] - signal));
    }
    EXPECT_GT(before, 0.9);
    EXPECT_LT(after, 0.05);
}

TEST(Notch, BandFollowsTheTimeStep)
{
    struct Case
    {
        const char* what;
        int technique;
        float interval;
        float rate;
        int second;
        bool lineRemoved;   ///< bin 61 of the 60 Hz line
        bool secondRemoved; ///< bin 123 of 120 Hz
    };
    const Case cases[] = {
        { "sweep: 0.1 mV at 0.1 V/s is 1 ms", 0, 0.0001f, 0.1f, 0, true, false },
        { "Tafel plot counts as a sweep", 3, 0.0001f, 0.1f, 1, true, true },
        { "with the second harmonic", 11, 0.001f, 0.1f, 1, true, true },
        { "10 ms: 60 Hz lies above half the rate", 11, 0.01f, 0.1f, 1, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDataMath m;
        m.m_iTechnique = c.technique;
        m.m_fSampleInterval = c.interval;
        m.m_fScanRate = c.rate;
        m.m_bSecondHarmonic = c.second;
        const int n = 1024;
        std::vector<float> input(n);
        for (int k = 0; k < n; ++k) {
            const double t = k * 0.001;
            input[k] = m.m_pY[k] = static_cast<float>(std::sin(2 * M_PI * 60 * t) + std::sin(2 * M_PI * 120 * t));
        }
        m.NotchLineFrequency(0, n);
        const std::vector<float> out(m.m_pY, m.m_pY + n);
        EXPECT_EQ(Magnitude(out, 61) < 1.0, c.lineRemoved);
        EXPECT_EQ(Magnitude(out, 123) < 1.0, c.secondRemoved);
        if (!c.lineRemoved && !c.secondRemoved) {
            for (int k = 0; k < n; ++k)
                ASSERT_NEAR(out[k], input[k], 1e-5) << k;
        }
    }
}

TEST(Notch, FewerThanEightPointsStayUnchanged)
{
    CDataMath m;
    const int length = m.DataLength();
    for (const int first : { 0, length - 7 }) {
        for (int k = 0; k < 7; ++k)
            m.m_pY[first + k] = static_cast<float>(k * k);
        m.NotchLineFrequency(first, first + 7);
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(m.m_pY[first + k], static_cast<float>(k * k));
    }
    EXPECT_EQ(m.m_bNotchApplied, 0);
}
