/*
 * Takes the cell's current once per reading period at a fixed potential and sends it as a sum of
 * samples, with its range code in front when the sensitivity is automatic. Taking and sending are
 * separate: Capture queues the currents, called from both Reached and Produce, and Produce empties
 * the queue in order. m_captured counts the periods already taken, so both callers can meet at the
 * same time without a double reading.
 */
#include "programs/Electrolysis.h"

#include "DacWords.h"
#include "InstrumentState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ecinst {

namespace {

constexpr std::size_t kFrameWords = 37;
enum : std::size_t {
    kWordFine = 0,
    kWordRange = 7,
    kWordMode = 19,
    kWordSamplesLow = 21,
    kWordSamplesHigh = 22,
    kWordAutoSens = 30,
};

constexpr double kTickSlack = 1e-9;
constexpr double kRangeVolts = 3.0;

int SumBytes(int mode)
{
    return mode == 3 ? 3 : mode == 4 ? 4 : 5;
}

} // namespace

bool DecodeElectrolysisFrame(const std::vector<std::uint16_t>& w, ElectrolysisSettings& out)
{
    if (w.size() != kFrameWords)
        return false;
    out.mode = w[kWordMode];
    if (out.mode < 3 || out.mode > 5)
        return false;
    out.fineWord = w[kWordFine];
    out.range = w[kWordRange];
    const std::uint32_t low = w[kWordSamplesLow];
    out.samples = std::max<std::uint32_t>(1, out.mode == 3 ? low : low | (static_cast<std::uint32_t>(w[kWordSamplesHigh]) << 16));
    out.autoSens = w[kWordAutoSens] != 0;
    return true;
}

// Tries the codes from 9 down and takes the first that fits. For 2 µA, code 7 holds 0.3 µA and
// code 6 holds 3 µA, so 6 is returned; code 2 takes whatever is larger, without a limit.
int AutoSensRange(double amps)
{
    const double a = std::fabs(amps);
    for (int code = 9; code > 2; --code)
        if (a <= kRangeVolts * std::pow(10.0, -code))
            return code;
    return 2;
}

bool Electrolysis::Load(const ElectrolysisSettings& s)
{
    if (!(s.interval > 0) || !std::isfinite(s.interval))
        return false;
    m_set = s;
    // In mode 3 the samples stretch the reading: 100 samples at 1 ms give a period of 0.1 s.
    m_period = s.mode == 3 ? s.interval * s.samples : s.interval;
    m_currents.clear();
    m_captured = 0;
    return true;
}

double Electrolysis::NextChange(double t) const
{
    // Gives the first period boundary after t. The slack counts a t just short of a boundary as on
    // it, so rounding does not return that boundary twice.
    return (std::floor(t / m_period + kTickSlack) + 1) * m_period;
}

void Electrolysis::Reached(double t, InstrumentState& state)
{
    Capture(t, state);
}

void Electrolysis::Capture(double t, InstrumentState& state)
{
    while (static_cast<double>(m_captured + 1) * m_period <= t + kTickSlack * m_period) {
        m_currents.push_back(state.ProgramCurrent(m_set.fineWord, m_period));
        ++m_captured;
    }
}

double Electrolysis::NextPoint(double t) const
{
    // Currents already queued are due at once.
    if (!m_currents.empty())
        return t;
    return static_cast<double>(m_captured + 1) * m_period;
}

void Electrolysis::Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out)
{
    Capture(t, state);
    for (; !m_currents.empty(); m_currents.pop_front()) {
        const double amps = m_currents.front();
        int range = m_set.range;
        if (m_set.autoSens) {
            range = AutoSensRange(amps);
            out.push_back(static_cast<std::uint8_t>(range));
        }
        const double volts = state.CurrentVolts(amps, range);
        state.AppendReadings(&volts, 1, m_set.samples, true, SumBytes(m_set.mode), out);
    }
}

} // namespace ecinst
