// The scanning probe's impedance: a played sine table (43) acknowledged or, with the fault, kept
// silently; the two records of 99 giving the tip's solution resistance over the approach law in
// series with its double layer; the generator's amplitude word alone (83).
#include "InstrumentFrames.h"
#include "InstrumentState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using ecinst::InstrumentConfig;
using ecinst::InstrumentState;
using insttest::LittleEndianAt;
using insttest::MakeFrame;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kTablePoints = 200;
constexpr int kRecord = 2048;
// 6.25 us a sample: 10000 Hz makes 128 whole periods of the record.
constexpr std::uint16_t kTimerCounter = 65536 - 625;
constexpr int kLine = 128;
constexpr std::uint16_t kAveraging = 10;

std::unique_ptr<InstrumentState> MakeProbe(ecinst::ProbeConfig::Substrate substrate, bool noTableAck = false)
{
    InstrumentConfig config;
    config.stage.steppers = true;
    config.stage.piezo = true;
    config.probe.substrate = substrate;
    config.noTableAck = noTableAck;
    ecinst::CellParams p;
    return std::make_unique<InstrumentState>(ecinst::MakeCell("resistor", p), config);
}

// Cell on, 10 V inputs, the 1e-6 A/V range, DAC range 0 (0.2 mV a step), then the played table of
// a 0.1 V peak sine at 4096; returns the table's acknowledgement.
std::vector<std::uint8_t> UploadTable(InstrumentState& s)
{
    s.Apply(MakeFrame(2, {}), 0);
    s.Apply(MakeFrame(9, { 1, 1 }), 0);
    s.Apply(MakeFrame(0, { 6 }), 0);
    s.Apply(MakeFrame(74, { 0 }), 0);
    const auto header = s.Apply(MakeFrame(43, { kTablePoints, 4096, 0, 12 }), 0);
    EXPECT_EQ(header.expectRaw, 2 * kTablePoints + 4);
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < kTablePoints + 2; ++i) {
        const auto word = static_cast<std::uint16_t>(0.1 * std::sin(2 * kPi * i / kTablePoints) / 0.0002 + 32768.001);
        bytes.push_back(word & 0xFF);
        bytes.push_back(word >> 8);
    }
    return s.Raw(bytes, 0).reply;
}

// Command 99 with the generator silent: the table plays one point every 25 ticks (10000 Hz). The
// records give Z = E / I at the sine's line, both inversions of the inputs taken back.
std::complex<double> MeasureImpedance(InstrumentState& s)
{
    std::vector<std::uint16_t> w(21, 0);
    w[7] = kRecord;
    w[11] = 15;
    w[13] = kAveraging;
    w[17] = kTimerCounter;
    w[19] = 25;
    const auto reply = s.Apply(MakeFrame(99, w), 0).reply;
    EXPECT_EQ(reply.size(), static_cast<std::size_t>(2 * 3 * kRecord));
    if (reply.size() != static_cast<std::size_t>(2 * 3 * kRecord))
        return {};
    std::complex<double> lines[2];
    for (int c = 0; c < 2; ++c) {
        for (int k = 0; k < kRecord; ++k) {
            const double sum = static_cast<double>(LittleEndianAt(reply, 3 * (c * kRecord + k), 3));
            const double volts = (sum / (kAveraging - 2) - 32768) * 10.0 / 32768;
            lines[c] += volts * std::polar(1.0, -2 * kPi * kLine * k / kRecord);
        }
    }
    const std::complex<double> amps = -lines[0] * 1e-6;
    const std::complex<double> volts = -lines[1];
    return volts / amps;
}

} // namespace

TEST(ProbeImpedance, RecordsGiveTheTipImpedanceByTheApproachLaw)
{
    // The default gap of 10 um over a 5 um tip: L = 2. R = 1e5 ohm / I(2) in series with 100 pF.
    struct Case
    {
        const char* what;
        ecinst::ProbeConfig::Substrate substrate;
        double law;
    };
    const Case cases[] = {
        { "conductor", ecinst::ProbeConfig::Substrate::Conductor, 0.3315 * std::exp(-1.0672 / 2) + 0.78377 / 2 + 0.68 },
        { "insulator",
          ecinst::ProbeConfig::Substrate::Insulator,
          1.0 / (0.6553 * std::exp(-2.4035 / 2) + 1.5151 / 2 + 0.292) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = MakeProbe(c.substrate);
        EXPECT_EQ(UploadTable(*s), std::vector<std::uint8_t>{ 1 });
        const std::complex<double> z = MeasureImpedance(*s);
        EXPECT_NEAR(z.real(), 1e5 / c.law, 1e5 / c.law * 0.005);
        const double reactance = -1.0 / (2 * kPi * 10000 * 1e-10);
        EXPECT_NEAR(z.imag(), reactance, std::abs(reactance) * 0.005);
    }
}

TEST(ProbeImpedance, WithheldAcknowledgementStillKeepsTheTable)
{
    auto s = MakeProbe(ecinst::ProbeConfig::Substrate::Insulator, true);
    EXPECT_TRUE(UploadTable(*s).empty());
    EXPECT_GT(std::abs(MeasureImpedance(*s)), 1e5);
}

TEST(ProbeImpedance, AmplitudeWordAloneSilencesAndRestoresTheGenerator)
{
    auto s = MakeProbe(ecinst::ProbeConfig::Substrate::Conductor);
    // 1 V peak on the 1 V scale at some frequency, then 0 and back by 83.
    s->Apply(MakeFrame(98, { 0, 0, 1, 0, 1000, 4095, 1 }), 0);
    EXPECT_NEAR(s->Sine().peakVolts, 1.0, 1e-9);
    const double hz = s->Sine().hz;
    EXPECT_TRUE(s->Apply(MakeFrame(83, { 0 }), 0).handled);
    EXPECT_EQ(s->Sine().peakVolts, 0.0);
    s->Apply(MakeFrame(83, { 4095 }), 0);
    EXPECT_NEAR(s->Sine().peakVolts, 1.0, 1e-9);
    EXPECT_EQ(s->Sine().hz, hz);
}
