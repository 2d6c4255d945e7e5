// The sweep's potential schedule, its readings and its replies by read mode.
#include "programs/Sweep.h"

#include "CommandCodes.h"
#include "DacWords.h"
#include "InstrumentState.h"
#include "ReplyWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ecinst {

namespace {

// Word positions in the 37 words of frame 13.
constexpr std::size_t kSweepWords = 37;
enum : std::size_t {
    kWordPointsLow = 15,
    kWordPointsHigh = 16,
    kWordFirstLength = 17,
    kWordFullLength = 18,
    kWordMode = 19,
    kWordPerUnit = 20,
    kWordCountLow = 21,
    kWordCountHigh = 22,
    kWordSegments = 24,
    kWordPolarity = 25,
    kWordDivider = 28,
    kWordIr = 33,
};

// The fast-scan clock: 5e7 Hz divided by the divider word.
constexpr double kFastClockHz = 5e7;
// A first point one increment after Init E: intervals above this (volts) in modes 0 and 1.
constexpr double kShiftedFirstPoint = 0.001001;
// Mode 14 takes the most sensitive range whose reading stays within this many volts.
constexpr double kAutoRangeVolts = 5.0;
constexpr double kTickSlack = 1e-9;

bool Streamed(int mode)
{
    return mode != 0 && mode != 1 && mode != 40 && mode != 41;
}

bool SumsReadings(int mode)
{
    return mode == 4 || mode == 5 || mode == 6 || mode == 14;
}

// The streamed sweeps whose replies sum a millivolt hold the end of the sweep and read it once
// more, so that a sweep read from its start to its end finds that reading too.
bool ReadsTheEnd(int mode)
{
    return mode == 4 || mode == 5 || mode == 14;
}

} // namespace

bool DecodeSweepFrame(const std::vector<std::uint16_t>& w, SweepSettings& out)
{
    if (w.size() != kSweepWords)
        return false;
    out.points = w[kWordPointsLow] | (static_cast<std::uint32_t>(w[kWordPointsHigh]) << 16);
    out.firstLength = w[kWordFirstLength];
    out.fullLength = w[kWordFullLength];
    out.mode = w[kWordMode];
    out.perUnit = w[kWordPerUnit];
    out.countLow = w[kWordCountLow];
    out.countHigh = w[kWordCountHigh];
    out.segments = std::max<int>(1, w[kWordSegments]);
    out.upward = w[kWordPolarity] != 0;
    out.clockDivider = w[kWordDivider];
    out.irReadout = w[kWordIr] != 0;
    return true;
}

bool Sweep::Load(const SweepSettings& s)
{
    m_set = s;
    m_buffered = !Streamed(s.mode);
    m_stepsPerTick = 1;
    // Ticks per unit of the segment lengths, and per reply.
    std::int64_t unitTicks = 1;
    const std::uint64_t count = s.countLow | (static_cast<std::uint64_t>(s.countHigh) << 16);
    m_samples = 1;
    m_channels = s.mode >= 40 ? 2 : 1;
    switch (s.mode) {
    case 0:
    case 40:
        // Clock ticks of s DAC steps; lengths in ticks, a point every perUnit ticks.
        if (s.clockDivider == 0)
            return false;
        m_tick = s.clockDivider / kFastClockHz;
        m_stepsPerTick = std::max<std::uint32_t>(1, s.stepsPerTick);
        m_ticksPerReply = s.perUnit;
        break;
    case 1:
    case 41:
        m_tick = s.timerSeconds;
        if (s.countHigh != 0) {
            // Lengths in millivolts, a point every countLow millivolts.
            unitTicks = s.perUnit;
            m_ticksPerReply = static_cast<std::int64_t>(s.countLow) * s.perUnit;
        } else {
            // Lengths in DAC steps, a point every perUnit steps.
            m_ticksPerReply = s.perUnit;
        }
        break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 14:
    case 42:
    case 44:
    case 45:
    case 54:
        // Lengths in millivolts, a reply every millivolt.
        m_tick = s.timerSeconds;
        unitTicks = s.perUnit;
        m_ticksPerReply = s.perUnit;
        if (s.mode == 4 || s.mode == 5)
            m_samples = count * s.perUnit;
        else if (s.mode == 14)
            m_samples = s.countHigh <= 16 ? std::uint64_t{ 1 } << s.countHigh : 1;
        else if (s.mode == 44 || s.mode == 45 || s.mode == 54)
            // Each channel sums the conversions of 8 of every 10 DAC steps' time.
            m_samples = count * s.perUnit * 4 / 5;
        break;
    case 6:
    case 46:
        // Lengths in DAC steps, a reply every step.
        m_tick = s.timerSeconds;
        m_ticksPerReply = 1;
        m_samples = count;
        break;
    default:
        return false;
    }
    if (!(m_tick > 0) || m_ticksPerReply <= 0 || unitTicks <= 0 || s.fullLength == 0 || m_samples == 0)
        return false;

    const std::int64_t firstSteps = static_cast<std::int64_t>(s.firstLength) * unitTicks * m_stepsPerTick;
    const std::int64_t fullSteps = static_cast<std::int64_t>(s.fullLength) * unitTicks * m_stepsPerTick;
    m_high = s.upward ? firstSteps : fullSteps - firstSteps;
    m_low = m_high - fullSteps;

    if (m_buffered) {
        // Mode 40 counts the codes of both channels.
        m_replies = s.mode == 40 ? s.points / 2 : s.points;
        const double interval = static_cast<double>(m_ticksPerReply * m_stepsPerTick) * s.dacStep;
        m_sampleOffset = interval > kShiftedFirstPoint ? m_ticksPerReply : 0;
        m_endTick = m_replies > 0 ? SampleTick(m_replies - 1) + 1 : 0;
    } else {
        const std::int64_t units = s.firstLength + static_cast<std::int64_t>(s.fullLength) * (s.segments - 1);
        m_replies = units * unitTicks / m_ticksPerReply;
        m_sampleOffset = 0;
        m_endTick = m_replies * m_ticksPerReply;
        if (ReadsTheEnd(s.mode) && m_replies > 0)
            ++m_replies;
    }
    // The program runs to the sweep's end, or to the end reading's after it.
    m_lastTick = m_buffered ? m_endTick : m_replies * m_ticksPerReply;
    if (m_replies <= 0)
        return false;
    m_legs = { { 0, 0, s.upward ? 1 : -1 } };
    m_readings.clear();
    m_captured = 0;
    m_sent = 0;
    return true;
}

std::int64_t Sweep::TickAt(double t) const
{
    if (!(t > 0))
        return 0;
    const double n = std::floor(t / m_tick + kTickSlack);
    return n >= static_cast<double>(std::numeric_limits<std::int64_t>::max() / 2)
        ? std::numeric_limits<std::int64_t>::max() / 2
        : static_cast<std::int64_t>(n);
}

std::int64_t Sweep::PositionAt(std::int64_t n) const
{
    n = std::min(n, m_endTick);
    auto leg = m_legs.begin();
    for (auto it = m_legs.begin(); it != m_legs.end() && it->tick <= n; ++it)
        leg = it;
    const std::int64_t raw = leg->position + leg->direction * (n - leg->tick) * m_stepsPerTick;
    // The potential runs between the vertices: a triangle wave folded at both.
    const std::int64_t span = m_high - m_low;
    if (span <= 0)
        return m_low;
    std::int64_t y = (raw - m_low) % (2 * span);
    if (y < 0)
        y += 2 * span;
    return m_low + (y > span ? 2 * span - y : y);
}

std::uint16_t Sweep::WordAt(std::int64_t tick) const
{
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(m_set.initWord + PositionAt(tick), 0, 65535));
}

std::uint16_t Sweep::FineWord(double t) const
{
    return WordAt(TickAt(t));
}

double Sweep::NextChange(double t) const
{
    const std::int64_t n = TickAt(t);
    if (n >= m_lastTick)
        return std::numeric_limits<double>::infinity();
    return static_cast<double>(n + 1) * m_tick;
}

bool Sweep::Finished(double t) const
{
    return m_sent >= m_replies && TickAt(t) >= m_lastTick;
}

std::int64_t Sweep::SampleTick(std::int64_t j) const
{
    return j * m_ticksPerReply + m_sampleOffset;
}

double Sweep::DueTime(std::int64_t j) const
{
    if (m_buffered)
        return static_cast<double>(m_endTick) * m_tick;
    return static_cast<double>((j + 1) * m_ticksPerReply) * m_tick;
}

void Sweep::Reached(double t, InstrumentState& state)
{
    Capture(t, state);
}

void Sweep::Capture(double t, InstrumentState& state)
{
    const std::int64_t now = TickAt(t);
    while (m_captured < m_replies && SampleTick(m_captured) < now) {
        const std::int64_t tick = SampleTick(m_captured);
        const double amps = state.ProgramCurrent(WordAt(tick), m_tick);
        int range = state.StagedRange(m_set.range);
        if (m_set.mode == 14 || m_set.mode == 54) {
            // The most sensitive range that holds the reading.
            range = 1;
            for (int code = 12; code >= 1; --code) {
                const double scale = state.AmpsPerVolt(code);
                if (scale > 0 && std::fabs(amps) / scale <= kAutoRangeVolts) {
                    range = code;
                    break;
                }
            }
        }
        m_readings.push_back(
            { state.CurrentVolts(amps, range), range, amps * state.SeriesResistance(), m_samples, state.AuxInputVolts() });
        ++m_captured;
    }
}

void Sweep::AppendReply(const Reading& r, InstrumentState& state, std::vector<std::uint8_t>& out)
{
    auto append = [&out](const std::vector<std::uint8_t>& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); };
    if (m_channels == 2) {
        // The current, then the auxiliary voltage: codes, sums, or each sum after its range.
        const double volts[2] = { r.volts, r.auxVolts };
        if (m_set.mode == 54) {
            const std::vector<std::uint16_t>& range2 = state.LastWords(kCmdRange2);
            const int ranges[2] = { r.range, range2.empty() ? 0 : range2[0] };
            for (int c = 0; c < 2; ++c) {
                out.push_back(static_cast<std::uint8_t>(ranges[c]));
                append(LittleEndian(state.SampleSum(c + 1, volts[c], r.samples), 4));
            }
            return;
        }
        const int bytes = m_set.mode == 44 ? 4 : m_set.mode == 45 || m_set.mode == 46 ? 5 : 2;
        state.AppendReadings(volts, 2, r.samples, bytes > 2, bytes, out);
        return;
    }
    if (m_set.mode == 14)
        out.push_back(static_cast<std::uint8_t>(r.range));
    if (m_set.irReadout && SumsReadings(m_set.mode)) {
        append(LittleEndian(IrReadoutWord(r.ir), 2));
    }
    const std::uint64_t sum = state.SampleSum(1, r.volts, r.samples);
    switch (m_set.mode) {
    case 4:
        append(LittleEndian(sum, 4));
        break;
    case 5:
    case 6:
        append(LittleEndian(sum, 5));
        break;
    default:
        // One 16-bit code; mode 14 sends the mean of its samples.
        append(LittleEndian((sum + r.samples / 2) / r.samples, 2));
        break;
    }
}

void Sweep::Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out)
{
    Capture(t, state);
    while (m_sent < m_captured && DueTime(m_sent) <= t + kTickSlack * m_tick) {
        AppendReply(m_readings.front(), state, out);
        m_readings.pop_front();
        ++m_sent;
    }
}

double Sweep::NextPoint(double t) const
{
    (void)t;
    double next = std::numeric_limits<double>::infinity();
    if (m_captured < m_replies)
        next = static_cast<double>(SampleTick(m_captured) + 1) * m_tick;
    if (m_sent < m_replies)
        next = std::min(next, DueTime(m_sent));
    return next;
}

void Sweep::Reverse(double t)
{
    const std::int64_t n = TickAt(t);
    if (n >= m_endTick)
        return;
    // The sweep turns at tick n: it holds that tick's potential and goes back from the next.
    const std::int64_t here = PositionAt(n);
    int direction = PositionAt(n + 1) >= here ? 1 : -1;
    if (PositionAt(n + 1) == here)
        direction = m_legs.back().direction;
    while (!m_legs.empty() && m_legs.back().tick >= n)
        m_legs.pop_back();
    m_legs.push_back({ n, here, -direction });
}

} // namespace ecinst
