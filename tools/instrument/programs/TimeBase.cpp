// The time base's readings by read mode, and the sine on its potential.
#include "programs/TimeBase.h"

#include "InstrumentState.h"
#include "ReplyWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ecinst {

namespace {

// Word positions in the 37 words of frame 26.
constexpr std::size_t kTimeBaseWords = 37;
enum : std::size_t {
    kWordPointsLow = 15,
    kWordPointsHigh = 16,
    kWordMode = 19,
    kWordSamplesLow = 21,
    kWordSamplesHigh = 22,
    kWordSine = 29,
    kWordIr = 33,
    kWordSecondChannel = 34,
};

// The second channel is the auxiliary voltage input when its word is 2.
constexpr int kAuxVoltageInput = 2;

// Steps of the sine on the potential per period, and the most steps a second of run time the
// cell is moved through: a faster sine reaches the cell as its mean.
constexpr double kSineStepsPerPeriod = 16;
constexpr double kMostSineStepsPerSecond = 20000;

// From this interval on the cell is brought up to each reading's end, so that a cell that changes
// is read on the timer's grid; shorter intervals read it as the host's pace leaves it.
constexpr double kGridFrom = 1e-3;

constexpr double kTickSlack = 1e-9;

} // namespace

bool DecodeTimeBaseFrame(const std::vector<std::uint16_t>& w, TimeBaseSettings& out)
{
    if (w.size() != kTimeBaseWords)
        return false;
    out.mode = w[kWordMode];
    switch (out.mode) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
        break;
    default:
        return false;
    }
    out.points = w[kWordPointsLow] | (static_cast<std::uint32_t>(w[kWordPointsHigh]) << 16);
    const std::uint32_t low = w[kWordSamplesLow];
    const std::uint32_t high = w[kWordSamplesHigh];
    // Sums carry their count in both words; the averaged words a power of two in the first.
    const bool sums = out.mode == 4 || out.mode == 5 || out.mode >= 23;
    out.samples = std::max<std::uint32_t>(1, sums ? low | (high << 16) : low);
    if (out.mode == 0 || out.mode == 20)
        out.samples = 1;
    out.sine = w[kWordSine] != 0;
    out.irReadout = w[kWordIr] != 0;
    out.auxVoltage = w[kWordSecondChannel] == kAuxVoltageInput;
    return true;
}

bool TimeBase::Load(const TimeBaseSettings& s)
{
    if (!(s.interval > 0) || !std::isfinite(s.interval))
        return false;
    m_set = s;
    m_channels = s.mode >= 20 ? 2 : 1;
    m_sums = s.mode == 4 || s.mode == 5 || s.mode >= 23;
    switch (s.mode) {
    case 4:
    case 24:
        m_valueBytes = 4;
        break;
    case 5:
    case 25:
        m_valueBytes = 5;
        break;
    case 23:
        m_valueBytes = 3;
        break;
    default:
        m_valueBytes = 2;
        break;
    }
    m_sineStep = 0;
    m_sineSteps = 0;
    if (s.sine && s.generator.hz > 0 && s.generator.peakVolts > 0 && s.dacStep > 0) {
        const double rate = s.generator.hz * kSineStepsPerPeriod;
        if (rate <= kMostSineStepsPerSecond) {
            m_sineStep = 1.0 / rate;
            m_sineSteps = s.generator.peakVolts / s.dacStep;
        }
    }
    m_readings.clear();
    m_captured = 0;
    m_sent = 0;
    return true;
}

bool TimeBase::Counted() const
{
    return m_set.mode == 0 || m_set.mode == 1 || m_set.mode == 20 || m_set.mode == 21;
}

std::uint16_t TimeBase::FineWord(double t) const
{
    double word = m_set.initWord;
    if (m_sineStep > 0) {
        // The sine at the start of the step that holds t.
        const double step = std::floor(t / m_sineStep + kTickSlack);
        word += std::round(m_sineSteps * std::sin(2 * M_PI * m_set.generator.hz * step * m_sineStep));
    }
    return static_cast<std::uint16_t>(std::clamp(word, 0.0, 65535.0));
}

double TimeBase::NextChange(double t) const
{
    double next = std::numeric_limits<double>::infinity();
    if (m_sineStep > 0)
        next = (std::floor(t / m_sineStep + kTickSlack) + 1) * m_sineStep;
    if (m_set.interval >= kGridFrom && (!Counted() || m_captured < m_set.points))
        next = std::min(next, (std::floor(t / m_set.interval + kTickSlack) + 1) * m_set.interval);
    return next;
}

bool TimeBase::Finished(double t) const
{
    (void)t;
    return Counted() && m_sent >= m_set.points;
}

void TimeBase::Reached(double t, InstrumentState& state)
{
    Capture(t, state);
}

void TimeBase::Capture(double t, InstrumentState& state)
{
    // Reading j covers the timer's tick j: from j x interval to (j + 1) x interval.
    const double interval = m_set.interval;
    while ((!Counted() || m_captured < m_set.points)
           && static_cast<double>(m_captured + 1) * interval <= t + kTickSlack * interval) {
        // The mean current over the tick at the start potential: the sine's mean over its periods.
        const double amps = state.ProgramCurrent(m_set.initWord, interval);
        Reading r;
        // The auxiliary DAC holds the bias that Zero Current set: it is taken off the current
        // converter's voltage (the host's reading rule turns the converter's sign over).
        r.volts1 = state.CurrentVolts(amps, state.StagedRange(m_set.range)) - DacVolts(state.AuxWord());
        r.volts2 = m_set.auxVoltage ? state.AuxInputVolts() : state.CurrentVolts(amps, m_set.range);
        if (m_set.openCircuit)
            r.volts1 = r.volts2 = state.ElectrodePotential(m_set.initWord);
        r.ir = amps * state.SeriesResistance();
        m_readings.push_back(r);
        ++m_captured;
    }
}

void TimeBase::AppendReading(const Reading& r, InstrumentState& state, std::vector<std::uint8_t>& out)
{
    auto append = [&out](const std::vector<std::uint8_t>& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); };
    if (m_set.irReadout && m_sums && m_channels == 1)
        append(LittleEndian(IrReadoutWord(r.ir), 2));
    // A word is one sample or the average of the samples; a sum is the sum itself.
    const double volts[2] = { r.volts1, r.volts2 };
    state.AppendReadings(volts, m_channels, m_set.samples, m_sums, m_valueBytes, out);
}

void TimeBase::Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out)
{
    Capture(t, state);
    while (!m_readings.empty()) {
        AppendReading(m_readings.front(), state, out);
        m_readings.pop_front();
        ++m_sent;
    }
}

double TimeBase::NextPoint(double t) const
{
    // Readings taken as the cell was brought up to date (a late turn of the instrument's loop
    // takes the last ones so) are owed now, whatever comes after them.
    if (!m_readings.empty())
        return t;
    if (Counted() && m_captured >= m_set.points)
        return std::numeric_limits<double>::infinity();
    return static_cast<double>(m_captured + 1) * m_set.interval;
}

} // namespace ecinst
