// The steps' schedule, the readings of the current or of the integrator, and their replies.
#include "programs/PotentialSteps.h"

#include "DacWords.h"
#include "InstrumentState.h"
#include "ReplyWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ecinst {

namespace {

// Word positions in the 37 words of frames 16 and 17.
constexpr std::size_t kStepWords = 37;
enum : std::size_t {
    kWordFirstLevel = 5,
    kWordSecondLevel = 6,
    kWordPointsLow = 15,
    kWordPointsHigh = 16,
    kWordPerStep = 17,
    kWordMode = 19,
    kWordSwap = 20,
    kWordSamplesLow = 21,
    kWordSamplesHigh = 22,
    kWordResetMarks = 29,
    kWordIr = 33,
};

// The converter's time per sample: a current reading averages or sums its samples at the end of
// its tick.
constexpr double kConversionSeconds = 2e-6;
// From this interval on the cell is brought up to each reading's end; shorter intervals are
// read as the host's pace leaves them, the levels still changing on time.
constexpr double kGridFrom = 1e-4;
// The integrator's switch word: its low four bits with the integrator in, and its range bits.
constexpr std::uint16_t kIntegratorIn = 10;
constexpr double kSlowestChargeRange = 1e-6;

constexpr double kTickSlack = 1e-9;

bool KnownMode(int mode, bool integrator)
{
    if (integrator)
        return mode >= 10 && mode <= 12;
    return (mode >= 0 && mode <= 5) || (mode >= 20 && mode <= 25);
}

} // namespace

bool DecodeStepFrame(const std::vector<std::uint16_t>& w, bool integrator, StepSettings& out)
{
    if (w.size() != kStepWords)
        return false;
    out.mode = w[kWordMode];
    if (!KnownMode(out.mode, integrator))
        return false;
    out.integrator = integrator;
    out.firstWord = w[kWordFirstLevel];
    out.secondWord = w[kWordSecondLevel];
    out.points = w[kWordPointsLow] | (static_cast<std::uint32_t>(w[kWordPointsHigh]) << 16);
    out.perStep = w[kWordPerStep];
    out.swap = w[kWordSwap] == 1;
    out.resetMarks = integrator && w[kWordResetMarks] != 0;
    out.irReadout = w[kWordIr] != 0;
    // Sums carry their count in both words, averaged words a power of two in the first.
    const int kind = out.mode % 10;
    const std::uint32_t low = w[kWordSamplesLow];
    const std::uint32_t high = w[kWordSamplesHigh];
    out.samples = kind >= 3 ? low | (high << 16) : kind == 0 ? 1 : low;
    out.samples = std::max<std::uint32_t>(1, out.samples);
    return true;
}

double IntegratorRange(std::uint16_t word)
{
    if ((word & 0xF) != kIntegratorIn)
        return kSlowestChargeRange;
    const int bits = ((word >> 4) & 1) + ((word >> 5) & 1) + ((word >> 6) & 1);
    return kSlowestChargeRange * std::pow(10.0, -bits);
}

bool PotentialSteps::Load(const StepSettings& s)
{
    if (!(s.interval > 0) || !std::isfinite(s.interval) || s.points == 0 || s.perStep == 0 || !(s.chargePerVolt > 0))
        return false;
    m_set = s;
    // Electrode 2's converter words stand for absolute potentials: the same levels on the fine DAC.
    if (s.swap && s.dacStep > 0) {
        auto fine = [&](std::uint16_t word) {
            const double counts = 32768.0 + (DacVolts(word) - s.offsetVolts) / s.dacStep;
            return static_cast<std::uint16_t>(std::clamp(std::round(counts), 0.0, 65535.0));
        };
        m_set.firstWord = fine(s.firstWord);
        m_set.secondWord = fine(s.secondWord);
    }
    m_channels = s.mode >= 20 ? 2 : 1;
    const int kind = s.mode % 10;
    m_valueBytes = s.integrator || kind < 3 ? 2 : kind;
    m_sums = m_valueBytes > 2;
    m_window = std::min(s.interval, std::max(1.0, static_cast<double>(s.samples)) * kConversionSeconds * m_channels);
    m_readings.clear();
    m_captured = 0;
    m_sent = 0;
    m_baselineSent = !s.integrator;
    m_charge = 0;
    m_chargeTime = 0;
    m_chargeAtLastReading = 0;
    m_outBase = kIntegratorOffsetVolts;
    m_chargeBase = 0;
    m_lastOut = kIntegratorOffsetVolts;
    return true;
}

std::int64_t PotentialSteps::TickAt(double t) const
{
    if (!(t > 0))
        return 0;
    const double n = std::floor(t / m_set.interval + kTickSlack);
    return n >= static_cast<double>(std::numeric_limits<std::int64_t>::max() / 2)
        ? std::numeric_limits<std::int64_t>::max() / 2
        : static_cast<std::int64_t>(n);
}

std::uint16_t PotentialSteps::LevelOfTick(std::int64_t tick) const
{
    const std::int64_t steps = std::max<std::int64_t>(1, m_set.points / m_set.perStep);
    const std::int64_t step = std::min(tick / m_set.perStep, steps - 1);
    return step % 2 == 0 ? m_set.firstWord : m_set.secondWord;
}

std::uint16_t PotentialSteps::FineWord(double t) const
{
    return LevelOfTick(TickAt(t));
}

double PotentialSteps::NextChange(double t) const
{
    const std::int64_t tick = TickAt(t);
    if (tick >= static_cast<std::int64_t>(m_set.points))
        return std::numeric_limits<double>::infinity();
    // Every reading's end, or at fast rates only the next step.
    const std::int64_t next = m_set.interval >= kGridFrom ? tick + 1 : (tick / m_set.perStep + 1) * m_set.perStep;
    return static_cast<double>(next) * m_set.interval;
}

bool PotentialSteps::Finished(double t) const
{
    return m_sent >= static_cast<std::int64_t>(m_set.points) && TickAt(t) >= static_cast<std::int64_t>(m_set.points);
}

void PotentialSteps::Reached(double t, InstrumentState& state)
{
    // The integrator takes in the current of the stretch the cell has just been brought through,
    // held at one level (the stretches end at every change of level).
    const double from = m_chargeTime;
    const double chargeBefore = m_charge;
    if (m_set.integrator && t > from) {
        const double span = t - from;
        const std::uint16_t level = LevelOfTick(TickAt(from + span / 2));
        m_charge += state.ProgramCurrent(level, span) * span;
    }
    m_chargeTime = std::max(m_chargeTime, t);

    const double interval = m_set.interval;
    while (m_captured < static_cast<std::int64_t>(m_set.points)
           && static_cast<double>(m_captured + 1) * interval <= t + kTickSlack * interval) {
        const std::int64_t j = m_captured;
        Reading r{};
        if (m_set.integrator) {
            // The charge at the reading's end, within the stretch that holds it.
            const double end = static_cast<double>(j + 1) * interval;
            double charge = m_charge;
            if (t > from && end < t)
                charge = chargeBefore + (m_charge - chargeBefore) * std::max(0.0, end - from) / (t - from);
            r = IntegratorReading(charge, m_chargeAtLastReading);
            m_chargeAtLastReading = charge;
        } else {
            const double amps = state.ProgramCurrent(LevelOfTick(j), m_window);
            r.volts1 = state.CurrentVolts(amps, state.StagedRange(m_set.range));
            r.volts2 = state.AuxInputVolts();
            r.ir = amps * state.SeriesResistance();
        }
        m_readings.push_back(r);
        ++m_captured;
    }
}

PotentialSteps::Reading PotentialSteps::IntegratorReading(double charge, double previousCharge)
{
    // The integrator's output falls as anodic charge flows in, as the current converter's does.
    const double perVolt = m_set.chargePerVolt;
    Reading r{};
    double out = m_outBase - (charge - m_chargeBase) / perVolt;
    if (m_set.resetMarks && std::fabs(out) > kResetVolts) {
        // Full: the integrator resets in the middle of the tick and keeps a residual of the
        // sign it had.
        m_outBase = m_lastOut < 0 ? -kResetResidualVolts : kResetResidualVolts;
        m_chargeBase = (charge + previousCharge) / 2;
        out = m_outBase - (charge - m_chargeBase) / perVolt;
        r.mark = true;
    }
    m_lastOut = out;
    r.volts1 = out;
    return r;
}

void PotentialSteps::AppendReading(const Reading& r, InstrumentState& state, std::vector<std::uint8_t>& out)
{
    auto append = [&out](const std::vector<std::uint8_t>& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); };
    if (m_set.integrator) {
        std::uint64_t code = state.SampleSum(1, r.volts1, 1);
        // With the marks on, only the reading the integrator reset at is odd.
        if (m_set.resetMarks)
            code = r.mark ? (code | 1) : (code & ~std::uint64_t{ 1 });
        append(LittleEndian(code, 2));
        return;
    }
    if (m_set.irReadout && m_channels == 1 && (m_set.mode == 4 || m_set.mode == 5))
        append(LittleEndian(IrReadoutWord(r.ir), 2));
    const double volts[2] = { r.volts1, r.volts2 };
    state.AppendReadings(volts, m_channels, m_set.samples, m_sums, m_valueBytes, out);
}

void PotentialSteps::Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out)
{
    (void)t;
    // The integrator's output before and after its release: the second is the baseline.
    if (!m_baselineSent) {
        for (const double volts : { 0.0, kIntegratorOffsetVolts }) {
            const std::vector<std::uint8_t> word = LittleEndian(state.SampleSum(1, volts, 1), 2);
            out.insert(out.end(), word.begin(), word.end());
        }
        m_baselineSent = true;
    }
    while (!m_readings.empty()) {
        AppendReading(m_readings.front(), state, out);
        m_readings.pop_front();
        ++m_sent;
    }
}

double PotentialSteps::NextPoint(double t) const
{
    if (!m_baselineSent || !m_readings.empty())
        return t;
    if (m_captured >= static_cast<std::int64_t>(m_set.points))
        return std::numeric_limits<double>::infinity();
    return static_cast<double>(m_captured + 1) * m_set.interval;
}

} // namespace ecinst
