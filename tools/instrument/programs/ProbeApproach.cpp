/*
 * Runs a dialogue with the host through a single wait state. HostBytes takes a kind byte, then
 * that kind's step, and sets the time the reading falls due; Produce sends the reading from then
 * on and goes back to waiting for a kind. While a reading is pending no host bytes are asked for,
 * so steps and readings strictly alternate.
 */
#include "programs/ProbeApproach.h"

#include "InstrumentState.h"

#include <limits>

namespace ecinst {

namespace {

constexpr std::uint8_t kStepperFrame = 1;
constexpr std::uint8_t kPiezoFrame = 2;
constexpr std::uint8_t kEscape = 27;
constexpr int kPiezoZ = 2;

std::uint16_t Word(const std::vector<std::uint8_t>& b, std::size_t at)
{
    // Low byte first: 0x34, 0x12 give 0x1234. The caller checks that both bytes are there.
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

} // namespace

double ProbeApproach::NextChange(double) const
{
    return std::numeric_limits<double>::infinity();
}

double ProbeApproach::NextPoint(double) const
{
    // Outside Reading the next point hangs on the host's answer, so no time can be given.
    return m_wait == Wait::Reading ? m_due : std::numeric_limits<double>::infinity();
}

int ProbeApproach::HostBytesWanted() const
{
    switch (m_wait) {
    case Wait::Kind:
        return 1;
    case Wait::Stepper:
        return 4;
    case Wait::Piezo:
        return m_set.closedLoop ? 6 : 2;
    default:
        return 0;
    }
}

bool ProbeApproach::HostBytes(const std::vector<std::uint8_t>& b, double t, InstrumentState& state)
{
    switch (m_wait) {
    case Wait::Kind:
        if (b.empty())
            return true;
        if (b[0] == kEscape)
            return false;
        // A pause and its resume between two steps change nothing here.
        if (b[0] == kStepperFrame)
            m_wait = Wait::Stepper;
        else if (b[0] == kPiezoFrame)
            m_wait = Wait::Piezo;
        return true;
    case Wait::Stepper: {
        if (b.size() < 4)
            return true;
        // The count in controller nanometres; the direction is the start frame's.
        const std::uint32_t count = Word(b, 0) | (static_cast<std::uint32_t>(Word(b, 2)) << 16);
        // Words 4464 and 1 make 4464 + 65536 = 70000 nm. The count is unsigned, so it becomes a
        // double before the minus.
        const double nm = m_set.stepperForward ? static_cast<double>(count) : -static_cast<double>(count);
        state.MoveProbeStepperNm(m_set.stepperAxis - 1, nm);
        m_stepperStep = true;
        break;
    }
    case Wait::Piezo:
        if (b.size() < 2)
            return true;
        // The closed-loop controller's steps are taken as given: the model follows the open-loop
        // DAC only.
        if (!m_set.closedLoop)
            state.SetProbePiezoDac(kPiezoZ, Word(b, 0));
        m_stepperStep = false;
        break;
    case Wait::Reading:
        return true;
    }
    // Only a complete step gets here; a short answer returns earlier, leaving the state and the
    // count alone.
    ++m_steps;
    m_due = t + m_set.readingSeconds;
    m_wait = Wait::Reading;
    return true;
}

void ProbeApproach::Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out)
{
    // The slack keeps rounding in t from holding back a reading that is due.
    if (m_wait != Wait::Reading || t + 1e-9 < m_due)
        return;
    state.AppendProbeReadings(m_set.readMode, m_set.samples, state.ProbeTipUm(), out);
    if (m_set.pulses)
        out.push_back(0);
    if (m_stepperStep)
        out.push_back(0);
    m_wait = Wait::Kind;
}

} // namespace ecinst
