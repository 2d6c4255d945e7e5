// The A.C. voltammetry steps, their quarter sums and the host's answers.
#include "programs/AcVoltammetry.h"

#include "DacWords.h"
#include "InstrumentState.h"
#include "ReplyWriter.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace ecinst {

namespace {

// Word positions in the 37 words of the shared start frame.
enum : std::size_t {
    kWordStepLow = 3,
    kWordStepHigh = 4,
    kWordBias = 13,
    kWordPointsLow = 15,
    kWordPointsHigh = 16,
    kWordPeriodFifth = 17,
    kWordAutoGain = 19,
    kWordHarmonic = 20,
    kWordCycles = 24,
    kWordConversions = 29,
    kWordSlowTick = 30,
    kWordFastTick = 31,
};
constexpr std::size_t kWords = 37;
constexpr double kPi = 3.14159265358979323846;

std::uint64_t Mask40(std::uint64_t v)
{
    return v & ((std::uint64_t{ 1 } << 40) - 1);
}

} // namespace

bool DecodeAcVoltammetryFrame(const std::vector<std::uint16_t>& w, double tickSeconds, AcVoltammetrySettings& out)
{
    if (w.size() != kWords || w[kWordPeriodFifth] == 0 || !(tickSeconds > 0))
        return false;
    const auto code = static_cast<std::int32_t>(static_cast<std::uint32_t>(w[kWordStepLow])
                                                | (static_cast<std::uint32_t>(w[kWordStepHigh]) << 16));
    out.stepVolts = code / 65536.0 * 10.0 * kDacScale / 32768.0;
    out.points = w[kWordPointsLow] | (static_cast<std::uint32_t>(w[kWordPointsHigh]) << 16);
    out.period = 5 * w[kWordPeriodFifth];
    out.quarterWords = w[kWordPeriodFifth] / 4;
    out.autoGain = w[kWordAutoGain] != 0;
    out.bias = w[kWordBias] != 0;
    out.secondHarmonic = w[kWordHarmonic] != 0;
    out.cycles = std::max<std::uint16_t>(1, w[kWordCycles]);
    // A tick shorter than a conversion sums one conversion a cycle; otherwise the conversions of
    // five ticks each table word.
    out.samples = w[kWordSlowTick] == 0 ? out.cycles : std::uint64_t{ w[kWordConversions] } * 5 * out.cycles;
    // A tick below 0.4 us cannot be timed: the host sets the timer for five of them, and the table
    // advances five words a tick.
    const bool fiveWordsATick = w[kWordSlowTick] == 0 && w[kWordFastTick] == 0;
    out.hz = (fiveWordsATick ? 5.0 : 1.0) / (out.period * tickSeconds);
    return out.points > 0;
}

bool AcVoltammetry::Load(const AcVoltammetrySettings& s)
{
    m_set = s;
    m_point = 0;
    m_due = s.cycles / s.hz;
    m_wait = Wait::Measuring;
    return s.points > 0 && s.hz > 0;
}

std::uint16_t AcVoltammetry::FineWord(double) const
{
    return m_set.fineWord;
}

double AcVoltammetry::OffsetShift(double) const
{
    return (m_point + 1.0) * m_set.stepVolts;
}

double AcVoltammetry::NextChange(double) const
{
    // The step moves on when the host says so.
    return std::numeric_limits<double>::infinity();
}

bool AcVoltammetry::Finished(double) const
{
    return m_wait == Wait::Done;
}

double AcVoltammetry::NextPoint(double t) const
{
    return m_wait == Wait::Measuring ? std::max(t, m_due) : std::numeric_limits<double>::infinity();
}

void AcVoltammetry::AppendPoint(double t, InstrumentState& state, std::vector<std::uint8_t>& out) const
{
    const double e = state.FinePotential(m_set.fineWord) + OffsetShift(t);
    const double span = m_set.cycles / m_set.hz;
    const double dcAmps = state.ProgramCurrentAt(e, span);
    // The fundamental's current phasor for the sine peak * sin(wt); the second harmonic from the
    // admittance's change with the potential, as the square of the sine makes it.
    std::complex<double> phasor = state.CellAdmittance(e, m_set.hz) * m_set.peak;
    if (m_set.secondHarmonic) {
        const double de = 1e-3;
        const std::complex<double> slope =
            (state.CellAdmittance(e + de, 2 * m_set.hz) - state.CellAdmittance(e - de, 2 * m_set.hz)) / (2 * de);
        phasor = slope * (m_set.peak * m_set.peak / 4) * std::complex<double>(0, -1);
    }
    // Converter volts: the DC level less the bias, and the sine and cosine parts.
    const double vdc = state.ConverterVolts(dcAmps) - state.AuxDacVolts();
    const double vs = state.ConverterVolts(phasor.real()) - state.ConverterVolts(0);
    const double vc = state.ConverterVolts(phasor.imag()) - state.ConverterVolts(0);
    static constexpr int kSin[4] = { 1, 1, -1, -1 };
    static constexpr int kCos[4] = { 1, -1, -1, 1 };
    const std::uint64_t count = m_set.samples * static_cast<std::uint64_t>(std::max(1, m_set.quarterWords));
    for (int k = 0; k < 4; ++k) {
        const double mean = vdc + 2 / kPi * (vs * kSin[k] + vc * kCos[k]);
        const std::vector<std::uint8_t> b = LittleEndian(Mask40(state.SampleSum(1, mean, count)), 5);
        out.insert(out.end(), b.begin(), b.end());
    }
    const double swing = std::hypot(vs, vc);
    for (const double v : { vdc + swing, vdc - swing }) {
        const std::vector<std::uint8_t> b = LittleEndian(state.SampleSum(1, v, 1), 2);
        out.insert(out.end(), b.begin(), b.end());
    }
}

void AcVoltammetry::Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out)
{
    if (m_wait != Wait::Measuring || t < m_due)
        return;
    AppendPoint(t, state, out);
    m_wait = m_set.autoGain ? Wait::Decision : AfterDecision();
}

AcVoltammetry::Wait AcVoltammetry::AfterDecision() const
{
    return m_set.bias ? Wait::Bias : Wait::Next;
}

int AcVoltammetry::HostBytesWanted() const
{
    switch (m_wait) {
    case Wait::Decision:
    case Wait::GainWord:
    case Wait::Next:
        return 1;
    case Wait::Bias:
        return 3;
    default:
        return 0;
    }
}

bool AcVoltammetry::HostBytes(const std::vector<std::uint8_t>& bytes, double t, InstrumentState& state)
{
    if (bytes.empty())
        return true;
    const std::uint8_t first = bytes[0];
    if (first == 27 && m_wait != Wait::GainWord && m_wait != Wait::Bias)
        return false;
    switch (m_wait) {
    case Wait::Decision:
        m_wait = first == 1 ? Wait::GainWord : AfterDecision();
        break;
    case Wait::GainWord:
        // The switch byte: range code and gain stages as command 120 sets them.
        state.SetSwitchWord(first);
        m_due = t + m_set.cycles / m_set.hz;
        m_wait = Wait::Measuring;
        break;
    case Wait::Bias:
        if (bytes.size() >= 3)
            state.SetAuxWord(static_cast<std::uint16_t>(bytes[1] | (bytes[2] << 8)));
        m_wait = Wait::Next;
        break;
    case Wait::Next:
        if (++m_point >= m_set.points) {
            m_wait = Wait::Done;
            break;
        }
        m_due = t + m_set.cycles / m_set.hz;
        m_wait = Wait::Measuring;
        break;
    default:
        break;
    }
    return true;
}

} // namespace ecinst
