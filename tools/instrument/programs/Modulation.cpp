/*
 * Steps the potential once a point and replies with the current summed over the fast and the slow
 * half of the rate table. The decoder fills the settings from the frame, and Load reduces the
 * table to one mean transport factor for each half. From then on m_sent drives everything: the
 * offset, the next point's time and the end of the run all follow from the points already sent.
 * Produce is what advances it, so the ramp moves only when a point goes out.
 */
#include "programs/Modulation.h"

#include "DacWords.h"
#include "InstrumentState.h"
#include "ReplyWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ecinst {

namespace {

// Word positions in the 37 words of the shared start frame.
enum : std::size_t {
    kWordStepLow = 3,
    kWordStepHigh = 4,
    kWordPointsLow = 15,
    kWordPointsHigh = 16,
    kWordCycles = 17,
    kWordSamples = 21,
};
constexpr std::size_t kWords = 37;
constexpr double kReferenceRpm = 1000;
constexpr double kOverflowVolts = 9.8;

// Sums wrap modulo 2^40, so that they fit the five bytes each has in the reply.
std::uint64_t Mask40(std::uint64_t v)
{
    return v & ((std::uint64_t{ 1 } << 40) - 1);
}

} // namespace

// Leaves fineWord and rpm as they were; the rates must be filled in before Load, which refuses
// fewer than two.
bool DecodeModulationFrame(const std::vector<std::uint16_t>& w, double tickSeconds, ModulationSettings& out)
{
    if (w.size() != kWords || !(tickSeconds > 0))
        return false;
    const auto code = static_cast<std::int32_t>(static_cast<std::uint32_t>(w[kWordStepLow])
                                                | (static_cast<std::uint32_t>(w[kWordStepHigh]) << 16));
    // The code is signed 16.16 in DAC steps, with 32768 steps to 10 V times kDacScale. A code of
    // 65536 is one step, about 0.305 mV before the scale; negative codes ramp down.
    out.stepVolts = code / 65536.0 * 10.0 * kDacScale / 32768.0;
    out.points = w[kWordPointsLow] | (static_cast<std::uint32_t>(w[kWordPointsHigh]) << 16);
    out.cycles = w[kWordCycles];
    out.samples = std::max<std::uint16_t>(1, w[kWordSamples]);
    out.tick = tickSeconds;
    return out.points > 0 && out.cycles > 0;
}

std::vector<double> RatesOfTable(const std::vector<std::uint16_t>& words)
{
    std::vector<double> rpm;
    rpm.reserve(words.size());
    for (const std::uint16_t w : words)
        rpm.push_back(RotationRpm(w));
    return rpm;
}

// 4000 rpm gives 2 and 250 rpm gives 0.5. A negative rate counts as standstill, which keeps the
// root real.
double RotationFactor(double rpm)
{
    return std::sqrt(std::max(0.0, rpm) / kReferenceRpm);
}

bool Modulation::Load(const ModulationSettings& s)
{
    if (s.points == 0 || s.cycles == 0 || !(s.tick > 0) || s.rpm.size() < 2)
        return false;
    m_set = s;
    m_sent = 0;
    // The fast half is the first half of the table (the rate above its mean), the slow the second.
    const std::size_t half = s.rpm.size() / 2;
    double fast = 0;
    double slow = 0;
    // Averages the roots, not the rates, since the current follows the root: 1000 and 4000 rpm
    // give 1.5, not 1.58. Two rates at least keep both divisors above zero; an odd table gives its
    // extra word to the slow half.
    for (std::size_t k = 0; k < s.rpm.size(); ++k)
        (k < half ? fast : slow) += RotationFactor(s.rpm[k]);
    m_fast = fast / static_cast<double>(half);
    m_slow = slow / static_cast<double>(s.rpm.size() - half);
    return true;
}

double Modulation::PointSeconds() const
{
    return m_set.cycles * static_cast<double>(m_set.rpm.size()) * m_set.tick;
}

// The first point already stands one step off the start, and after the last one its level is held.
// Load refuses zero points, so the unsigned subtraction can't wrap.
double Modulation::OffsetShift(double) const
{
    return (std::min(m_sent, m_set.points - 1) + 1.0) * m_set.stepVolts;
}

double Modulation::NextChange(double) const
{
    return (m_sent + 1.0) * PointSeconds();
}

bool Modulation::Finished(double) const
{
    return m_sent >= m_set.points;
}

double Modulation::NextPoint(double) const
{
    return m_sent < m_set.points ? (m_sent + 1.0) * PointSeconds() : std::numeric_limits<double>::infinity();
}

void Modulation::Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out)
{
    const double span = PointSeconds();
    while (m_sent < m_set.points && (m_sent + 1.0) * span <= t + 1e-9 * span) {
        // Taken before m_sent goes up, so this is the potential held during the point now being
        // sent.
        const double e = state.FinePotential(m_set.fineWord) + OffsetShift(t);
        // One current serves both halves; only the transport factor tells them apart.
        const double amps = state.ProgramCurrentAt(e, span);
        // Each half: 100 table ticks of each cycle.
        const std::uint64_t count = std::uint64_t{ m_set.samples } * (m_set.rpm.size() / 2) * m_set.cycles;
        std::uint8_t overflow = 0;
        for (const double factor : { m_fast, m_slow }) {
            const double volts = state.CurrentVolts(amps * factor, state.CurrentRange());
            if (std::fabs(volts) > kOverflowVolts)
                overflow = 1;
            const std::vector<std::uint8_t> b = LittleEndian(Mask40(state.SampleSum(1, volts, count)), 5);
            out.insert(out.end(), b.begin(), b.end());
        }
        // One status byte covers both halves and ends the point's eleven bytes, after two sums of
        // five.
        out.push_back(overflow);
        ++m_sent;
    }
}

} // namespace ecinst
