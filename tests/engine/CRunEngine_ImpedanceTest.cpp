// The impedance measurements against the virtual instrument on a real pseudo-terminal: the
// correlation sums of an RC cell read back as its impedance, the sampled records of a resistor
// through the FFT, reads that end when the instrument falls silent part way through a reply,
// the DAC range with a faulty calibration factor, and the DC-offset compensation that has no
// range left to step down.
#include "RunFixture.h"
#include "engine/impedance/frequencyplan.h"
#include "engine/impedance/primitives.h"
#include "engine/runglobals.h"
#include "platform/RecordingDC.h"
#include "platform/clock.h"

#include <cmath>
#include <complex>

namespace {

using ectest::VirtualInstrument;
using runtest::RunTest;

constexpr int kImpedance = 14;

class Impedance : public RunTest
{
protected:
    // An engine on the instrument set for an impedance measurement at f: amplitude 10 mV rms, the
    // sine programmed, both inputs on 3 V, the cell on, sensitivity index 5 and the potential
    // gain.
    void Prepare(CRunEngine& e, float f)
    {
        e.m_iTechnique = kImpedance;
        e.m_fAmplitude = 0.01f;
        e.m_fHighFreq = 1e5f;
        e.m_fFrequency = f;
        e.SelectDacRange(e.m_fAmplitude / 0.70710677f);
        e.SetSineGenerator();
        e.SendCommand(98);
        e.SetInputRanges(0, 0);
        e.CellOn();
        e.ApplyImpedanceRange(5, f);
        m_gain = e.SelectGainForAmplitude(f, 0);
        ASSERT_EQ(e.m_params[kSlotLinkOk], 1);
    }

    // The correlation words of a point of decade k at f.
    static engine::imp::CorrelationWords SetCorrelation(CRunEngine& e, int decade, float f)
    {
        const engine::imp::CorrelationWords c = engine::imp::CorrelationPoint(decade, f, 3, 1.0f, 60);
        e.m_params[266] = c.samples;
        e.m_params[267] = c.samples / 4;
        e.m_params[271] = c.sums;
        e.m_params[262] = c.count & 0xFFFF;
        e.m_params[263] = c.count >> 16;
        e.m_params[236] = c.word236;
        e.m_params[298] = c.tableOffset;
        e.SetSamplingTimer(c.interval);
        return c;
    }

    // The impedance from the correlation results as the sweeps combine them.
    std::complex<double> CorrelationImpedance(const CRunEngine& e) const
    {
        const std::complex<double> current(-e.m_fCorrInPhase1 * e.m_fCurrentScale, -e.m_fCorrQuad1 * e.m_fCurrentScale);
        const std::complex<double> potential(e.m_fCorrInPhase2 / m_gain, e.m_fCorrQuad2 / m_gain);
        return potential / current;
    }

    plat::RecordingDC m_dc{ 640, 480 };
    float m_gain = 1;
};

// The RC cell's impedance: 100 ohms before 1 kOhm parallel to 1 uF.
std::complex<double> RcImpedance(double hz)
{
    const double w = 2 * M_PI * hz;
    return 100.0 + 1000.0 / std::complex<double>(1.0, w * 1000.0 * 1e-6);
}

} // namespace

TEST_F(Impedance, CorrelationOfAnRcCell)
{
    VirtualInstrument vi({ "--cell", "rc" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    CRunEngine e;
    for (const auto& [decade, f] : { std::pair{ 4, 200.0f }, std::pair{ 5, 31.6f } }) {
        SCOPED_TRACE(f);
        Prepare(e, f);
        const engine::imp::CorrelationWords c = SetCorrelation(e, decade, f);
        e.ReadCorrelation(m_dc, static_cast<float>(c.count));
        ASSERT_EQ(e.m_params[kSlotAborted], 0);
        // The frequency the instrument's timer plays: N samples of the truncated interval.
        const std::vector<std::vector<int>> frames = ectest::FrameWords(vi, 53);
        ASSERT_FALSE(frames.empty());
        const double interval = (65536 - e.m_params[kSlotTimerCounter]) * 1e-8;
        const double played = 1.0 / (c.samples * interval);
        const std::complex<double> expected = RcImpedance(played);
        const std::complex<double> z = CorrelationImpedance(e);
        EXPECT_LT(std::abs(z - expected) / std::abs(expected), 0.01) << z << " against " << expected;
        EXPECT_LT(std::arg(z), 0) << "capacitive";
        // The current channel's extremes come back in volts at the converter.
        EXPECT_GT(e.m_fSignalSpan, 0.5f);
        EXPECT_LT(e.m_fSignalSpan, 6.0f);
    }
    // One channel (command 59): the same current from 40-bit sums, x holding the periods too.
    Prepare(e, 200.0f);
    const engine::imp::CorrelationWords c = SetCorrelation(e, 4, 200.0f);
    e.ReadCorrelation(m_dc, static_cast<float>(c.count));
    const float inPhase = e.m_fCorrInPhase1;
    const float quad = e.m_fCorrQuad1;
    e.m_fCorrInPhase1 = e.m_fCorrQuad1 = 0;
    e.ReadSingleChannelCorrelation(m_dc, static_cast<float>(c.count * c.sums));
    ASSERT_EQ(e.m_params[kSlotAborted], 0);
    // 59 reads the converter volts without the channel's negated gain.
    EXPECT_NEAR(e.m_fCorrInPhase1, -inPhase, std::fabs(inPhase) * 0.01 + 1e-4);
    EXPECT_NEAR(e.m_fCorrQuad1, -quad, std::fabs(quad) * 0.01 + 1e-4);
}

TEST_F(Impedance, SampledRecordsOfAResistor)
{
    VirtualInstrument vi({ "--cell", "resistor", "--r", "1000" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    CRunEngine e;
    e.m_iImpDecade = 3;
    e.m_params[266] = engine::imp::kRecordSamples;
    e.m_params[269] = engine::imp::kSampledMode;
    e.m_params[271] = 10;
    const float si = engine::imp::SampledInterval(3, 5000.0f);
    const float f = engine::imp::RecordGridFrequency(5000.0f, si, engine::imp::kRecordSamples);
    Prepare(e, f);
    e.m_fSampleInterval = si;
    e.SetSamplingTimer(si);
    e.m_iComp = engine::imp::ExpectedBin(f, si, engine::imp::kRecordSamples);
    e.AcquireImpedanceWaveforms(m_dc, m_gain);
    ASSERT_EQ(e.m_params[kSlotAborted], 0);
    const std::vector<std::vector<int>> frames = ectest::FrameWords(vi, 99);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][7], 2048);
    // 14 uA peak on 10 uA/V: about 1.4 V either way.
    EXPECT_NEAR(e.m_fSignalHigh, 1.41f, 0.05f);
    EXPECT_NEAR(e.m_fSignalLow, -1.41f, 0.05f);
    e.ComputeImpedanceByFft();
    EXPECT_NEAR(e.m_fZRatio, 1000.0f, 5.0f);
    // The current converter inverts: the sweeps add 180 degrees.
    float phase = e.m_fZPhase + 180.0f;
    if (phase > 180.0f)
        phase -= 360.0f;
    EXPECT_NEAR(phase, 0.0f, 0.5f);
}

TEST_F(Impedance, ReadsEndWhenTheReplyStopsShort)
{
    // Every reply cut to its first half: the correlation's 52 bytes bring channel 1's sums and
    // part of channel 2's first; the records of command 99 half of their samples.
    VirtualInstrument vi({ "--cell", "rc", "--partial" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    CRunEngine e;
    Prepare(e, 200.0f);
    const engine::imp::CorrelationWords c = SetCorrelation(e, 4, 200.0f);
    e.m_fCorrInPhase2 = 123.0f;
    const std::uint32_t t0 = plat::TickCount();
    e.ReadCorrelation(m_dc, static_cast<float>(c.count));
    const std::uint32_t took = plat::TickCount() - t0;
    EXPECT_LT(took, 20000u);
    EXPECT_EQ(e.m_params[kSlotAborted], 1);
    EXPECT_EQ(e.m_bLinkFailed, 1);
    EXPECT_NE(e.m_fCorrInPhase1, 0.0f) << "channel 1's sums came";
    EXPECT_EQ(e.m_fCorrInPhase2, 123.0f) << "channel 2's results stay as they were";
}

TEST_F(Impedance, DacRangeAndCompensationWithoutARangeLeft)
{
    VirtualInstrument vi({ "--cell", "resistor", "--r", "1000" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    CRunEngine e;
    // A calibration factor of 1.2 is used as 1.0 from then on.
    g_calibration.m_fDacRangeFactor[3] = 1.2f;
    EXPECT_EQ(e.SelectDacRange(0.005f / 0.70710677f), 1);
    EXPECT_EQ(g_calibration.m_fDacRangeFactor[3], 1.0f);
    EXPECT_EQ(e.m_params[kSlotDacRange], 5);
    EXPECT_NEAR(e.m_fDacStep, 0.01f / 32768, 1e-12);
    // A frame leaves without a reply: the marker's is awaited before the log is read.
    runtest::SendMarker(e, vi);
    ASSERT_FALSE(ectest::FrameWords(vi, 74).empty());
    EXPECT_EQ(ectest::FrameWords(vi, 74).back(), std::vector<int>{ 5 });

    // 0.5 mA through the 10 uA/V range: the converter stays at its 10 V limit while the engine's
    // range code is 1, where no step is left. The compensation ends with the reading as the bias,
    // within the auxiliary DAC's 10 V.
    e.SetDacRange(1);
    e.SetInputRanges(1, 1);
    e.SetCurrentRange(5);
    e.SetFinePotential(0.5f);
    e.CellOn();
    e.m_params[kSlotRange1] = 1;
    e.m_bDcCompensation = 1;
    e.m_fFrequency = 100.0f;
    const std::size_t readings = ectest::FrameWords(vi, 7).size();
    const std::uint32_t t0 = plat::TickCount();
    e.CompensateDcOffset();
    EXPECT_LT(plat::TickCount() - t0, 5000u);
    EXPECT_EQ(ectest::FrameWords(vi, 7).size(), readings + 1);
    EXPECT_GE(e.m_bias, -10.0f);
    EXPECT_LE(e.m_bias, -9.0f);
    EXPECT_EQ(e.m_params[kSlotRange1], 1);
    EXPECT_EQ(e.m_bBiasDone, 1);
    // A second compensation whose level is now out of the quick check's 0.5 V does it again; with
    // the compensation off nothing is sent.
    e.m_bDcCompensation = 0;
    const std::size_t frames = runtest::SendMarker(e, vi);
    e.CompensateDcOffset();
    runtest::SendMarker(e, vi);
    EXPECT_EQ(vi.Events("frame").size(), frames + 1) << "only the marker";
}
