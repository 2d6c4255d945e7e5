/*
 * Drives a current through the cell tick by tick and sends back the potential that results, in two
 * programs: a ramp that adds a fixed step each tick, and a titration that alternates pulses and
 * rests of the two polarities. A decoder turns the frame's words into settings, which still need a
 * tick interval; Load checks them and resets the counters. Produce then works off what is due by
 * t, and NextPoint gives the next due time from the same counters, so Load has to come first.
 */
#include "programs/CurrentRamp.h"

#include "CommandCodes.h"
#include "DacWords.h"
#include "InstrumentState.h"
#include "ReplyWriter.h"

#include <algorithm>
#include <cmath>

namespace ecinst {

namespace {

constexpr std::size_t kFrameWords = 37;
enum : std::size_t {
    kWordInitial = 0,
    kWordStepLow = 3,
    kWordStepHigh = 4,
    kWordCathodic = 5,
    kWordAnodic = 6,
    kWordRange = 7,
    kWordAnodicRest = 13,
    kWordCathodicRest = 14,
    kWordPointsLow = 15,
    kWordPointsHigh = 16,
    kWordAnodicPulse = 17,
    kWordCathodicPulse = 18,
    kWordMode = 19,
    kWordSamplesLow = 21,
    kWordSamplesHigh = 22,
    kWordSegments = 24,
    kWordPolarity = 25,
    kWordCathodicRange = 29,
    kWordAnodicRange = 30,
};

// The part of a tick or data interval by which a due time may lie past t. Without it, rounding in
// the product of count and interval could put a reading off to a later call.
constexpr double kTickSlack = 1e-9;
constexpr std::uint8_t kStatusEnd = 99;

// The potential at the converter's input: the cell's potential through the gain of the three
// stage codes after the first of a command's words (ten for each that is on).
double Gain(const std::vector<std::uint16_t>& words)
{
    double gain = 1;
    for (std::size_t k = 1; k < words.size() && k < 3; ++k)
        gain *= words[k] != 0 ? 10.0 : 1.0;
    return gain;
}

} // namespace

bool DecodeCurrentRampFrame(const std::vector<std::uint16_t>& w, double dacStep, CurrentRampSettings& out)
{
    if (w.size() != kFrameWords)
        return false;
    // The mode is stored before it is checked, so a refused frame can still have changed it. The
    // interval is not in the frame, and Load refuses its default of 0.
    out.mode = w[kWordMode];
    if (out.mode != 1 && out.mode != 3 && out.mode != 4)
        return false;
    out.dacStep = dacStep;
    out.initialWord = w[kWordInitial];
    out.stepVolts = StepCodeVolts(w[kWordStepLow], w[kWordStepHigh], dacStep);
    out.range = w[kWordRange];
    out.points = w[kWordPointsLow] | (static_cast<std::uint32_t>(w[kWordPointsHigh]) << 16);
    const std::uint32_t low = w[kWordSamplesLow];
    // Mode 1 takes the low word alone; the sums join both, so low 16 and high 1 make 65552
    // samples. A count of zero becomes 1.
    out.samples = std::max<std::uint32_t>(1, out.mode == 1 ? low : low | (static_cast<std::uint32_t>(w[kWordSamplesHigh]) << 16));
    return true;
}

bool CurrentRamp::Load(const CurrentRampSettings& s)
{
    // The negated comparison also turns away a NaN interval, which a plain test for zero or less
    // would let through.
    if (!(s.interval > 0) || !std::isfinite(s.interval) || s.points == 0)
        return false;
    m_set = s;
    m_ticks = 0;
    return true;
}

// Ticks count from 1, and Produce raises its count before it calls this. From 0.5 V with steps of
// 0.01 V, tick 3 drives 0.52 V times ampsPerVolt.
double CurrentRamp::TickAmps(std::uint32_t j, double ampsPerVolt) const
{
    // The current of the tick's start: the initial value and the steps before it.
    return (FineVolts(m_set.initialWord, m_set.dacStep) + (j - 1.0) * m_set.stepVolts) * ampsPerVolt;
}

double CurrentRamp::NextPoint(double) const
{
    if (m_ticks >= m_set.points)
        return std::numeric_limits<double>::infinity();
    return static_cast<double>(m_ticks + 1) * m_set.interval;
}

void CurrentRamp::Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out)
{
    const double dt = m_set.interval;
    const double gain = Gain(state.LastWords(kCmdSelectorsB));
    // A late call catches up: with ticks of 0.1 s and t at 0.35 s, ticks 1 to 3 are driven and
    // sent in order, and tick 4 waits.
    while (m_ticks < m_set.points && static_cast<double>(m_ticks + 1) * dt <= t + kTickSlack * dt) {
        ++m_ticks;
        const double e = state.DriveCellCurrent(dt, TickAmps(m_ticks, state.AmpsPerVolt(m_set.range)));
        const double volts = e * gain;
        const bool sums = m_set.mode != 1;
        state.AppendReadings(&volts, 1, m_set.samples, sums, m_set.mode == 3 ? 3 : 4, out);
    }
}

bool DecodeCurrentTitrationFrame(const std::vector<std::uint16_t>& w, CurrentTitrationSettings& out)
{
    if (w.size() != kFrameWords || w[kWordMode] != 4)
        return false;
    out.cathodicWord = w[kWordCathodic];
    out.anodicWord = w[kWordAnodic];
    out.cathodicRange = w[kWordCathodicRange];
    out.anodicRange = w[kWordAnodicRange];
    out.anodicPulse = w[kWordAnodicPulse];
    out.cathodicPulse = w[kWordCathodicPulse];
    out.anodicRest = w[kWordAnodicRest];
    out.cathodicRest = w[kWordCathodicRest];
    out.samples = std::max<std::uint32_t>(1, w[kWordSamplesLow]);
    // Here the high word is a count of its own, not the upper half of the samples. At zero the
    // span in Produce would be zero, and one call would run through the whole titration without a
    // reading.
    out.ticksPerInterval = std::max<std::uint32_t>(1, w[kWordSamplesHigh]);
    out.segments = w[kWordSegments];
    out.initialPolarity = w[kWordPolarity] == 1 ? 1 : 0;
    return true;
}

bool CurrentTitration::Load(const CurrentTitrationSettings& s)
{
    if (!(s.interval > 0) || !std::isfinite(s.interval) || s.segments < 1)
        return false;
    m_set = s;
    m_intervals = 0;
    m_segment = 0;
    m_polarity = s.initialPolarity;
    m_inSegment = 0;
    m_ended = false;
    return true;
}

double CurrentTitration::NextPoint(double) const
{
    if (m_ended)
        return std::numeric_limits<double>::infinity();
    // This still gives a time after the last data interval, because Produce needs one more call
    // there to send the end byte and set m_ended.
    return static_cast<double>(m_intervals + 1) * m_set.ticksPerInterval * m_set.interval;
}

void CurrentTitration::Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out)
{
    const double dt = m_set.interval;
    const double span = dt * m_set.ticksPerInterval;
    while (!m_ended && static_cast<double>(m_intervals + 1) * span <= t + kTickSlack * span) {
        const bool anodic = m_polarity == 1;
        const std::uint32_t pulse = anodic ? m_set.anodicPulse : m_set.cathodicPulse;
        const std::uint32_t rest = anodic ? m_set.anodicRest : m_set.cathodicRest;
        // The end of a segment is noticed only when the next interval is due. With a pulse of 3
        // and a rest of 2, intervals 1 to 5 carry data and the sixth due time switches the
        // segment, or sends the end byte after the last one.
        if (m_inSegment >= pulse + rest) {
            // The next segment, of the other kind, or the end of the run.
            if (m_segment + 1 >= m_set.segments) {
                m_ended = true;
                out.push_back(kStatusEnd);
                return;
            }
            ++m_segment;
            m_polarity = 1 - m_polarity;
            m_inSegment = 0;
            // m_intervals has not moved, so the new segment's first interval takes this same due
            // time and no gap arises between segments. A segment with neither pulse nor rest
            // passes here without data.
            continue;
        }
        ++m_intervals;
        // The control word is the current scaled into its range; cathodic currents come positive.
        double amps = 0;
        if (m_inSegment < pulse)
            amps = -FineVolts(anodic ? m_set.anodicWord : m_set.cathodicWord, m_set.dacStep)
                * state.AmpsPerVolt(anodic ? m_set.anodicRange : m_set.cathodicRange);
        ++m_inSegment;
        // The status byte tells the polarity only; the intervals at rest carry the same byte as
        // the pulse before them.
        out.push_back(static_cast<std::uint8_t>(m_polarity));
        const double gain = Gain(state.LastWords(kCmdTemporaryFilters));
        for (std::uint32_t j = 0; j < m_set.ticksPerInterval; ++j) {
            const double volts = state.DriveCellCurrent(dt, amps) * gain;
            state.AppendReadings(&volts, 1, m_set.samples, true, 4, out);
        }
    }
}

} // namespace ecinst
