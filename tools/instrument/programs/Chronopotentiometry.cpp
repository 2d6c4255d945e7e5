#include "programs/Chronopotentiometry.h"

#include "DacWords.h"
#include "InstrumentState.h"
#include "ReplyWriter.h"

#include <algorithm>
#include <cmath>

namespace ecinst {

namespace {

constexpr std::size_t kFrameWords = 37;
enum : std::size_t {
    kWordHoldHigh = 0,
    kWordHoldLow = 1,
    kWordCathodic = 5,
    kWordAnodic = 6,
    kWordHighHold = 13,
    kWordLowHold = 14,
    kWordCathodicTicks = 17,
    kWordAnodicTicks = 18,
    kWordMode = 19,
    kWordPriority = 20,
    kWordSamplesLow = 21,
    kWordSamplesHigh = 22,
    kWordSegments = 24,
    kWordPolarity = 25,
    kWordCathodicRange = 29,
    kWordAnodicRange = 30,
    kWordLowLimit = 32,
    kWordHighLimit = 34,
};

constexpr std::uint8_t kStatusCathodic = 0;
constexpr std::uint8_t kStatusAnodic = 1;
constexpr std::uint8_t kStatusHoldHigh = 2;
constexpr std::uint8_t kStatusHoldLow = 3;
constexpr std::uint8_t kStatusEnd = 99;

constexpr double kTickSlack = 1e-9;

bool SingleWords(int mode)
{
    return mode == 1 || mode == 11 || mode == 16;
}

int ValueBytes(int mode)
{
    switch (mode) {
    case 3:
    case 13:
    case 18:
        return 3;
    case 4:
    case 14:
    case 19:
        return 4;
    default:
        return 2;
    }
}

} // namespace

bool DecodeCpFrame(const std::vector<std::uint16_t>& w, CpSettings& out)
{
    if (w.size() != kFrameWords)
        return false;
    out.mode = w[kWordMode];
    switch (out.mode) {
    case 1:
    case 3:
    case 4:
    case 11:
    case 13:
    case 14:
    case 16:
    case 18:
    case 19:
        break;
    default:
        return false;
    }
    out.holdHighWord = w[kWordHoldHigh];
    out.holdLowWord = w[kWordHoldLow];
    out.cathodicWord = w[kWordCathodic];
    out.anodicWord = w[kWordAnodic];
    out.highHoldTicks = w[kWordHighHold];
    out.lowHoldTicks = w[kWordLowHold];
    out.cathodicTicks = std::max<std::uint32_t>(1, w[kWordCathodicTicks]);
    out.anodicTicks = std::max<std::uint32_t>(1, w[kWordAnodicTicks]);
    out.priority = w[kWordPriority];
    // A word is the average of a power of two of samples; a sum carries its count in both words.
    const std::uint32_t low = w[kWordSamplesLow];
    out.samples = std::max<std::uint32_t>(
        1, SingleWords(out.mode) ? low : low | (static_cast<std::uint32_t>(w[kWordSamplesHigh]) << 16));
    out.segments = w[kWordSegments];
    out.initialPolarity = w[kWordPolarity] != 0 ? 1 : 0;
    out.cathodicRange = w[kWordCathodicRange];
    out.anodicRange = w[kWordAnodicRange];
    out.lowLimit = w[kWordLowLimit] | (static_cast<std::uint32_t>(w[kWordLowLimit + 1]) << 16);
    out.highLimit = w[kWordHighLimit] | (static_cast<std::uint32_t>(w[kWordHighLimit + 1]) << 16);
    return true;
}

bool Chronopotentiometry::Load(const CpSettings& s)
{
    if (!(s.interval > 0) || !std::isfinite(s.interval) || s.segments < 1)
        return false;
    m_set = s;
    m_phase = Phase::Segment;
    m_polarity = s.initialPolarity;
    m_segment = 0;
    m_inPhase = 0;
    m_ticks = 0;
    m_ended = false;
    m_switches.clear();
    return true;
}

double Chronopotentiometry::NextPoint(double) const
{
    if (m_ended)
        return std::numeric_limits<double>::infinity();
    return static_cast<double>(m_ticks + 1) * m_set.interval;
}

void Chronopotentiometry::Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out)
{
    while (!m_ended && static_cast<double>(m_ticks + 1) * m_set.interval <= t + kTickSlack * m_set.interval)
        Tick(state, out);
}

void Chronopotentiometry::NextSegment(std::vector<std::uint8_t>& out)
{
    if (m_segment + 1 >= m_set.segments) {
        m_phase = Phase::Done;
        m_ended = true;
        out.push_back(kStatusEnd);
        return;
    }
    ++m_segment;
    m_polarity = 1 - m_polarity;
    m_phase = Phase::Segment;
    m_inPhase = 0;
}

void Chronopotentiometry::Tick(InstrumentState& state, std::vector<std::uint8_t>& out)
{
    const double dt = m_set.interval;
    ++m_ticks;
    ++m_inPhase;
    const bool two = m_set.mode >= 11;
    const bool sums = !SingleWords(m_set.mode);
    const int bytes = ValueBytes(m_set.mode);
    const std::uint64_t n = m_set.samples;
    const bool anodic = m_polarity == 1;
    const int range = anodic ? m_set.anodicRange : m_set.cathodicRange;

    double volts1 = 0;
    double amps = 0;
    std::uint8_t status = 0;
    if (m_phase == Phase::Segment) {
        // The control word is the current scaled into its range; cathodic currents come positive.
        amps = -FineVolts(anodic ? m_set.anodicWord : m_set.cathodicWord, m_set.dacStep) * state.AmpsPerVolt(range);
        const double e = state.DriveCellCurrent(dt, amps);
        // The host reads the potential channel through minus its calibrated gain: E K at the input.
        volts1 = e * state.PotentialGain(two);
        status = anodic ? kStatusAnodic : kStatusCathodic;
    } else {
        // The potential held at the limit reached; the converter reads the current.
        const bool high = anodic;
        amps = state.HoldCellPotential(dt, DacVolts(high ? m_set.holdHighWord : m_set.holdLowWord));
        volts1 = state.CurrentVolts(amps, range);
        status = high ? kStatusHoldHigh : kStatusHoldLow;
    }

    // The potential reading as the host gets it: a sum of samples, or their mean as a word.
    const std::uint64_t sum1 = state.SampleSum(1, volts1, n);
    const std::uint64_t value1 = sums ? sum1 : (sum1 + n / 2) / n;
    out.push_back(status);
    if (!sums)
        out.push_back(0);
    const auto append = [&out](const std::vector<std::uint8_t>& b) { out.insert(out.end(), b.begin(), b.end()); };
    append(LittleEndian(value1, bytes));
    if (two) {
        // Channel 2: the current signal (modes 16-19), the converter's output on the segment's
        // range with the opposite sign of channel 1's converter input, as electrode 2's converter
        // reads; or the external voltage.
        const double volts2 = m_set.mode >= 16 ? -state.CurrentVolts(amps, range) : state.AuxInputVolts();
        const std::uint64_t sum2 = state.SampleSum(2, volts2, n);
        append(LittleEndian(sums ? sum2 : (sum2 + n / 2) / n, bytes));
    }

    if (m_phase == Phase::Segment) {
        // The potential rises in an anodic segment to the High E word, falls in a cathodic one.
        bool ends = false;
        if (m_set.priority == 1)
            ends = m_inPhase >= (anodic ? m_set.anodicTicks : m_set.cathodicTicks);
        else
            ends = anodic ? value1 >= m_set.highLimit : value1 <= m_set.lowLimit;
        if (!ends)
            return;
        m_switches.push_back(static_cast<double>(m_ticks) * dt);
        const std::uint32_t hold = anodic ? m_set.highHoldTicks : m_set.lowHoldTicks;
        if (hold > 0) {
            m_phase = Phase::Hold;
            m_inPhase = 0;
            return;
        }
        NextSegment(out);
        return;
    }
    if (m_inPhase >= (anodic ? m_set.highHoldTicks : m_set.lowHoldTicks))
        NextSegment(out);
}

} // namespace ecinst
