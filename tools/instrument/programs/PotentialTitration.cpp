#include "programs/PotentialTitration.h"

#include "DacWords.h"
#include "InstrumentState.h"
#include "ReplyWriter.h"

#include <algorithm>
#include <cmath>

namespace ecinst {

namespace {

constexpr std::size_t kFrameWords = 37;
enum : std::size_t {
    kWordPulse = 17,
    kWordRest = 18,
    kWordSamples = 21,
    kWordReadings = 22,
    kWordDirection = 25,
    kWordFirstIncrements = 28,
    kWordIncrements = 29,
    kWordStep = 34,
};

// The range picked for a current: the most sensitive one that keeps the converter within 5 V.
int PickRange(double amps, const InstrumentState& state)
{
    int code = 9;
    while (code > 0 && std::fabs(amps) / state.AmpsPerVolt(code) > 5.0)
        --code;
    return code;
}

} // namespace

bool DecodeTitrationFrame(const std::vector<std::uint16_t>& w, double dacStep, TitrationSettings& out)
{
    if (w.size() != kFrameWords || w[kWordPulse] == 0)
        return false;
    const std::uint32_t readings = std::max<std::uint16_t>(1, w[kWordReadings]);
    out.pulseTicks = w[kWordPulse] * readings;
    out.restTicks = w[kWordRest] * readings;
    out.samples = std::max<std::uint16_t>(1, w[kWordSamples]);
    out.direction = w[kWordDirection] != 0 ? 1 : 0;
    out.firstIncrements = std::max<int>(1, w[kWordFirstIncrements]);
    out.increments = std::max<int>(1, w[kWordIncrements]);
    out.stepVolts = w[kWordStep] * dacStep;
    return true;
}

bool PotentialTitration::Load(const TitrationSettings& s)
{
    if (!(s.interval > 0) || !std::isfinite(s.interval))
        return false;
    m_set = s;
    m_volts = s.startVolts;
    m_direction = s.direction;
    m_left = s.firstIncrements;
    m_inIncrement = 0;
    m_ticks = 0;
    return true;
}

double PotentialTitration::NextPoint(double) const
{
    return static_cast<double>(m_ticks + 1) * m_set.interval;
}

void PotentialTitration::Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out)
{
    while (static_cast<double>(m_ticks + 1) * m_set.interval <= t + 1e-9 * m_set.interval)
        Tick(state, out);
}

void PotentialTitration::Tick(InstrumentState& state, std::vector<std::uint8_t>& out)
{
    ++m_ticks;
    const double amps = state.HoldCellPotential(m_set.interval, m_volts);
    const int range = PickRange(amps, state);
    // This technique's converter gives the current with the sign opposite to the others'; the
    // potential input carries minus the potential.
    out.push_back(static_cast<std::uint8_t>(range));
    const auto append = [&out](const std::vector<std::uint8_t>& b) { out.insert(out.end(), b.begin(), b.end()); };
    append(LittleEndian(state.SampleSum(1, -state.CurrentVolts(amps, range), m_set.samples), 4));
    append(LittleEndian(state.SampleSum(2, -m_volts, m_set.samples), 4));

    // After the pulse and the rest the potential moves on by one increment, turning at the limits.
    if (++m_inIncrement < m_set.pulseTicks + m_set.restTicks)
        return;
    m_inIncrement = 0;
    if (--m_left <= 0) {
        m_direction = 1 - m_direction;
        m_left = m_set.increments;
    }
    m_volts += m_direction != 0 ? m_set.stepVolts : -m_set.stepVolts;
}

} // namespace ecinst
