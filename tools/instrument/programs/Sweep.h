// The potential sweep of start command 13: the instrument steps its fine DAC from Init E to the
// vertices and back, one DAC step per tick of the sampling timer (fast scans: s steps per tick
// of the clock that command 14 set up), and reports the cell by the read mode. Modes 2 to 6 and
// 14 stream their replies while the sweep runs, one per millivolt or per DAC step, until the
// host stops the sweep with ESC; modes 0 and 1 keep the points and send them all once the
// sweep has made as many as the frame asked for.
#pragma once

#include "programs/Program.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

namespace ecinst {

/// What the frames of a sweep say, in the instrument's terms.
struct SweepSettings
{
    std::uint16_t initWord = 32768;  ///< fine DAC word of Init E
    int mode = 0;                    ///< read mode
    std::uint32_t points = 0;        ///< points of the whole sweep
    std::uint32_t firstLength = 0;   ///< length of the first segment (unit by mode)
    std::uint32_t fullLength = 0;    ///< length of a full segment
    std::uint32_t perUnit = 0;       ///< DAC steps per millivolt, per point, or clock ticks per point
    std::uint32_t countLow = 0;      ///< the mode's count words
    std::uint32_t countHigh = 0;
    int segments = 0;                ///< segments asked for (the host ends streamed sweeps itself)
    bool upward = true;              ///< the first segment goes towards the upper vertex
    std::uint32_t clockDivider = 0;  ///< fast scans: the clock runs at 5e7 / divider Hz
    bool irReadout = false;          ///< an iR word (current interrupt) leads every reading
    bool waitTrigger = false;        ///< the sweep starts at the external trigger
    double timerSeconds = 0;         ///< the sampling timer
    std::uint32_t stepsPerTick = 1;  ///< fast scans: DAC steps per clock tick (command 14)
    double dacStep = 0.0001;         ///< volts per fine DAC step
};

/// Reads the 37 words of frame 13 (the shared start layout); stepsPerTick, timerSeconds and
/// dacStep come from the instrument's state. False for a frame of another length.
bool DecodeSweepFrame(const std::vector<std::uint16_t>& words, SweepSettings& out);

class Sweep : public Program
{
public:
    /// False when the settings describe no sweep (no ticks, no replies, no length).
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
    /// Clock ticks that one reply (one point of modes 0 and 1) spans.
    std::int64_t TicksPerReply() const { return m_ticksPerReply; }
    /// Bytes of one reply.
    int ReplyBytes() const;
    /// The vertices in DAC steps from Init E.
    std::int64_t LowVertex() const { return m_low; }
    std::int64_t HighVertex() const { return m_high; }
    /// The fine DAC word the sweep applies in clock tick n.
    std::uint16_t WordAtTick(std::int64_t n) const;

private:
    // Where the sweep starts again: at the start, and at every reversal.
    struct Leg
    {
        std::int64_t tick;
        std::int64_t position; // DAC steps from Init E
        int direction;         // +1 up, -1 down
    };
    // One reading as taken: the converter voltage of the current channel, the range it was
    // taken in and the iR drop.
    struct Reading
    {
        double volts;
        int range;
        double ir;
    };

    std::int64_t TickAt(double t) const;
    const Leg& LegAt(std::int64_t n) const;
    std::int64_t PositionAt(std::int64_t n) const;
    int DirectionAt(std::int64_t n) const;
    /// The tick whose potential reply j reports; the reading is made over that tick.
    std::int64_t SampleTick(std::int64_t j) const;
    /// The run time by which reply j has been sent (streamed), or the end of the sweep.
    double DueTime(std::int64_t j) const;
    /// The tick after the last one a buffered sweep runs; the sweep holds from there.
    std::int64_t EndTick() const;
    void Capture(InstrumentState& state);
    void AppendReply(const Reading& r, InstrumentState& state, std::vector<std::uint8_t>& out);

    SweepSettings m_set;
    bool m_buffered = false;
    double m_tick = 0;                // seconds per clock tick
    std::int64_t m_stepsPerTick = 1;  // DAC steps per tick
    std::int64_t m_ticksPerReply = 1;
    std::int64_t m_sampleOffset = 0;  // ticks from a reply's window start to the tick it reports
    std::uint64_t m_samples = 1;      // conversions summed into one reply
    std::int64_t m_low = 0;
    std::int64_t m_high = 0;
    std::vector<Leg> m_legs;

    std::deque<Reading> m_readings;   // taken and not yet sent; the first is reply m_sent
    std::int64_t m_captured = 0;      // replies taken
    std::int64_t m_sent = 0;          // replies sent
};

} // namespace ecinst
