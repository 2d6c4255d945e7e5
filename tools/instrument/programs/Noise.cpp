#include "programs/Noise.h"

#include "CommandCodes.h"
#include "DacWords.h"
#include "InstrumentState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ecinst {

namespace {

constexpr std::size_t kFrameWords = 37;
enum : std::size_t {
    kWordMode = 19,
    kWordQuantity = 20,
    kWordSamplesLow = 21,
    kWordSamplesHigh = 22,
};

constexpr int kSum40 = 5;
constexpr int kSumBytes = 5;
constexpr double kTickSlack = 1e-9;

// The gain of the potential amplifier: ten for each of the three stage codes that is on.
double StageGain(const std::vector<std::uint16_t>& words)
{
    double gain = 1;
    for (std::size_t k = 0; k < words.size() && k < 3; ++k)
        gain *= words[k] != 0 ? 10.0 : 1.0;
    return gain;
}

} // namespace

bool DecodeNoiseFrame(const std::vector<std::uint16_t>& w, NoiseSettings& out)
{
    if (w.size() != kFrameWords || w[kWordMode] != kSum40 || w[kWordQuantity] > 2)
        return false;
    out.quantity = w[kWordQuantity];
    out.samples = std::max<std::uint32_t>(1, w[kWordSamplesLow] | (static_cast<std::uint32_t>(w[kWordSamplesHigh]) << 16));
    return true;
}

bool Noise::Load(const NoiseSettings& s)
{
    if (!(s.interval > 0) || !std::isfinite(s.interval))
        return false;
    m_set = s;
    m_sent = 0;
    return true;
}

double Noise::NextChange(double t) const
{
    // The cell is brought up to each reading's end.
    return (std::floor(t / m_set.interval + kTickSlack) + 1) * m_set.interval;
}

double Noise::NextPoint(double) const
{
    return static_cast<double>(m_sent + 1) * m_set.interval;
}

void Noise::Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out)
{
    const double interval = m_set.interval;
    while (static_cast<double>(m_sent + 1) * interval <= t + kTickSlack * interval) {
        ++m_sent;
        const double amps = state.ProgramCurrent(m_set.fineWord, interval);
        const double e = state.ElectrodePotential(m_set.fineWord);
        // Electrode 2's DAC is taken off the potential before the gain of command 8; the second
        // channel (mode 2) reads it through its own amplifier and the gain of command 123.
        double volts[2] = { state.CurrentVolts(amps, state.CurrentRange()), 0 };
        int channels = 1;
        if (m_set.quantity == 1) {
            volts[0] = StageGain(state.LastWords(kCmdTemporaryFilters)) * (e - DacVolts(state.E2Word()));
        } else if (m_set.quantity == 2) {
            volts[1] = state.SecondAmplifierVolts(e);
            channels = 2;
        }
        state.AppendReadings(volts, channels, m_set.samples, true, kSumBytes, out);
    }
}

} // namespace ecinst
