// The Fourier-transform A.C. voltammetry ramp and its sample stream.
#include "programs/FourierAcVoltammetry.h"

#include "InstrumentState.h"
#include "ReplyWriter.h"
#include "RunClock.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace ecinst {

namespace {

enum : std::size_t {
    kWordRampLow = 3,
    kWordRampHigh = 4,
    kWordSamplesLow = 15,
    kWordSamplesHigh = 16,
    kWordPeriodsPerSegment = 18,
    kWordHalfStep = 29,
};
constexpr std::size_t kWords = 37;
constexpr double kPi = 3.14159265358979323846;

} // namespace

bool DecodeFourierAcVoltammetryFrame(const std::vector<std::uint16_t>& w,
                                     double tickSeconds,
                                     FourierAcVoltammetrySettings& out)
{
    // A half step of zero would make the table step zero, and the division by it below would fail.
    if (w.size() != kWords || !(tickSeconds > 0) || w[kWordHalfStep] == 0)
        return false;
    // The cast keeps the sign, so a ramp can also go downward. A code of 65536 is one DAC unit,
    // about 0.305 mV per sample.
    const auto code = static_cast<std::int32_t>(static_cast<std::uint32_t>(w[kWordRampLow])
                                                | (static_cast<std::uint32_t>(w[kWordRampHigh]) << 16));
    // The ramp in units of the offset DAC's 10 / 32768 V code, with a 16-bit fraction.
    out.rampVolts = code / 65536.0 * 10.0 / 32768.0;
    out.samples = w[kWordSamplesLow] | (static_cast<std::uint32_t>(w[kWordSamplesHigh]) << 16);
    // A half step of 4 moves 8 table places per sample, which makes 64 samples in a sine period of
    // 512 places.
    out.tableStep = 2 * w[kWordHalfStep];
    const std::uint32_t perPeriod = 512u / static_cast<std::uint32_t>(out.tableStep);
    // The turn falls on a whole number of periods, 10 periods of 64 samples being sample 640, but
    // not past the end of the run. Zero periods mean a ramp without a turn.
    out.turnAt = std::min<std::uint32_t>(out.samples, w[kWordPeriodsPerSegment] * perPeriod);
    if (out.turnAt == 0)
        out.turnAt = out.samples;
    // One table place lasts one tick: at 0.1 ms and a step of 8, a sample takes 0.8 ms and the
    // sine runs at about 19.5 Hz.
    out.sampleSeconds = out.tableStep * tickSeconds;
    out.hz = 1.0 / (512 * tickSeconds);
    return out.samples > 0 && out.tableStep <= 512;
}

bool FourierAcVoltammetry::Load(const FourierAcVoltammetrySettings& s)
{
    m_set = s;
    m_sent = 0;
    return s.samples > 0 && s.sampleSeconds > 0;
}

double FourierAcVoltammetry::Ramp(std::int64_t k) const
{
    // Held over each sine period, so that the cell follows the ramp in whole periods.
    const std::int64_t period = PerPeriod();
    // The integer division drops the part of a period: with 64 samples in one, sample 100 uses the
    // ramp of sample 64.
    const std::int64_t at = std::clamp<std::int64_t>(k / period * period, 0, m_set.samples);
    const std::int64_t turn = m_set.turnAt;
    if (at <= turn)
        return at * m_set.rampVolts;
    // Past the turn the ramp runs back at the same slope. With the turn at 640, sample 704 has the
    // value of sample 576.
    return (2 * turn - at) * m_set.rampVolts;
}

std::uint16_t FourierAcVoltammetry::FineWord(double) const
{
    return m_set.fineWord;
}

double FourierAcVoltammetry::OffsetShift(double t) const
{
    // The ramp goes out as an offset while the fine word stands still. Produce adds the same Ramp
    // to the fine potential, so both must keep using this function.
    return Ramp(static_cast<std::int64_t>(t / m_set.sampleSeconds));
}

double FourierAcVoltammetry::NextChange(double t) const
{
    const double period = m_set.sampleSeconds * static_cast<double>(PerPeriod());
    const double next = (std::floor(t / period) + 1) * period;
    return next < m_set.samples * m_set.sampleSeconds ? next : std::numeric_limits<double>::infinity();
}

bool FourierAcVoltammetry::Finished(double) const
{
    return m_sent >= static_cast<std::int64_t>(m_set.samples);
}

double FourierAcVoltammetry::NextPoint(double) const
{
    if (m_sent >= static_cast<std::int64_t>(m_set.samples))
        return std::numeric_limits<double>::infinity();
    // Sample k, counted from 0, is due at the end of its own interval, k + 1 sample times into the
    // run.
    return static_cast<double>(m_sent + 1) * m_set.sampleSeconds;
}

void FourierAcVoltammetry::Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out)
{
    const std::int64_t owed = RunClock::Owed(t, 1.0 / m_set.sampleSeconds, m_set.samples, m_sent);
    for (std::int64_t n = 0; n < owed; ++n, ++m_sent) {
        const double e = state.FinePotential(m_set.fineWord) + Ramp(m_sent);
        const double dcAmps = state.ProgramCurrentAt(e, m_set.sampleSeconds);
        // The fundamental and the second harmonic of the cell's response to the table's sine.
        const double theta = 2 * kPi * static_cast<double>((m_sent * m_set.tableStep) % 512) / 512.0;
        const std::complex<double> y1 = state.CellAdmittance(e, m_set.hz) * m_set.peak;
        const double de = 1e-3;
        // The slope of the admittance over 2 mV stands for the cell's curvature. Half that slope
        // times the squared sine, with sin² = (1 - cos 2θ) / 2, gives the quarter here and the
        // minus sign of the cosine term below; the constant part is not added.
        const std::complex<double> y2 = (state.CellAdmittance(e + de, 2 * m_set.hz)
                                         - state.CellAdmittance(e - de, 2 * m_set.hz))
            / (2 * de) * (m_set.peak * m_set.peak / 4);
        const double ac = std::imag(y1 * std::polar(1.0, theta)) - std::real(y2 * std::polar(1.0, 2 * theta));
        const double volts = state.ConverterVolts(dcAmps + ac) - state.AuxDacVolts();
        const std::vector<std::uint8_t> b = LittleEndian(state.SampleSum(1, volts, 1), 2);
        out.insert(out.end(), b.begin(), b.end());
    }
}

} // namespace ecinst
