// The potential sweep of start command 13: the instrument steps its fine DAC from Init E to the
// vertices and back, one DAC step per tick of the sampling timer (fast scans: s steps per tick
// of the clock that command 14 set up), and reports the cell by the read mode. Modes 2 to 6 and
// 14 stream their replies while the sweep runs, one per millivolt or per DAC step of the
// segments asked for (4, 5 and 14 then read the end of the sweep once more); modes 0 and 1 keep
// the points and send them all once the sweep has made as many as the frame asked for. Modes 40
// to 46 and 54 do the same as 0 to 6 and 14 with the auxiliary voltage beside the current.
#pragma once

#include "programs/Program.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace ecinst {

/// What the frames of a sweep say, in the instrument's terms.
struct SweepSettings
{
    std::uint16_t initWord = 32768; ///< fine DAC word of Init E
    int mode = 0;                   ///< read mode
    std::uint32_t points = 0;       ///< points of the whole sweep (modes 0 and 1 send this many)
    std::uint32_t firstLength = 0;  ///< length of the first segment (unit by mode)
    std::uint32_t fullLength = 0;   ///< length of a full segment
    std::uint32_t perUnit = 0;      ///< DAC steps per millivolt or per point, or clock ticks per point
    std::uint32_t countLow = 0;     ///< the mode's count words
    std::uint32_t countHigh = 0;
    int segments = 1;               ///< segments to sweep
    bool upward = true;             ///< the first segment goes towards the upper vertex
    std::uint32_t clockDivider = 0; ///< fast scans: the clock runs at 5e7 / divider Hz
    bool irReadout = false;         ///< an iR word (current interrupt) leads every reading
    int range = 0;                  ///< current range of the readings (mode 14 picks its own)
    double timerSeconds = 0;        ///< the sampling timer: one DAC step per tick in slow scans
    std::uint32_t stepsPerTick = 1; ///< fast scans: DAC steps per clock tick (command 14)
    double dacStep = 0.0001;        ///< volts per fine DAC step
};

/// Reads the sweep's own words of frame 13's 37; the words it shares with the other start frames
/// (initWord, range, timerSeconds), stepsPerTick (command 14) and dacStep (command 74) are left
/// as they stand. False for a frame of another length.
bool DecodeSweepFrame(const std::vector<std::uint16_t>& words, SweepSettings& out);

class Sweep : public Program
{
public:
    /// False when the settings describe no sweep (no clock, no length, no replies).
    bool Load(const SweepSettings& settings);

    const char* Name() const override { return "sweep"; }
    std::uint16_t FineWord(double t) const override;
    double NextChange(double t) const override;
    bool Finished(double t) const override;
    void Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out) override;
    double NextPoint(double t) const override;
    void Reverse(double t) override;
    bool ResumesOnReverse() const override { return true; }
    void Reached(double t, InstrumentState& state) override;

    const SweepSettings& Settings() const { return m_set; }
    /// Whether the points are sent after the sweep (modes 0 and 1).
    bool Buffered() const { return m_buffered; }
    double TickSeconds() const { return m_tick; }
    std::int64_t TicksPerReply() const { return m_ticksPerReply; }
    /// Replies the sweep sends in all.
    std::int64_t Replies() const { return m_replies; }
    /// The vertices in DAC steps from Init E.
    std::int64_t LowVertex() const { return m_low; }
    std::int64_t HighVertex() const { return m_high; }
    /// DAC steps from Init E in clock tick n.
    std::int64_t PositionAt(std::int64_t n) const;

private:
    // Where the sweep goes on from: the start, and every reversal.
    struct Leg
    {
        std::int64_t tick;
        std::int64_t position; // DAC steps from Init E
        int direction;         // +1 up, -1 down
    };
    // One reading as taken: the converter volts of the current channel, its range and the
    // iR drop.
    struct Reading
    {
        double volts;
        int range;
        double ir;
        std::uint64_t samples;
        double auxVolts; // the auxiliary input, the second value of the two-channel modes
    };

    std::int64_t TickAt(double t) const;
    /// The fine DAC word at a tick: Init E's word moved by the schedule, held within the DAC.
    std::uint16_t WordAt(std::int64_t tick) const;
    /// The tick whose potential reply j reports; the reading is the cell over that tick.
    std::int64_t SampleTick(std::int64_t j) const;
    /// Run time by which reply j is sent.
    double DueTime(std::int64_t j) const;
    void Capture(double t, InstrumentState& state);
    void AppendReply(const Reading& r, InstrumentState& state, std::vector<std::uint8_t>& out);

    SweepSettings m_set;
    bool m_buffered = false;
    double m_tick = 0;               // seconds per clock tick
    std::int64_t m_stepsPerTick = 1; // DAC steps per tick
    std::int64_t m_ticksPerReply = 1;
    std::int64_t m_sampleOffset = 0; // ticks from a reply's window start to the tick it reports
    std::uint64_t m_samples = 1;     // conversions summed into one reply
    std::int64_t m_replies = 0;
    std::int64_t m_endTick = 0;  // the sweep holds from this tick on
    std::int64_t m_lastTick = 0; // the program ends at this tick (an end reading after the sweep)
    int m_channels = 1;          // values a reply: the current, and the auxiliary voltage
    std::int64_t m_low = 0;
    std::int64_t m_high = 0;
    std::vector<Leg> m_legs;

    std::deque<Reading> m_readings; // taken and not yet sent; the first is reply m_sent
    std::int64_t m_captured = 0;    // replies taken
    std::int64_t m_sent = 0;        // replies sent
};

} // namespace ecinst
