// The sequence programmes of the 152-word start frames: command 81 runs up to twelve sequences
// back to back, sweeps and steps in turn, each read by its own mode and timer (mode 1 keeps the
// sequence's points and sends them after the last sequence); command 82 holds up to twelve
// potentials in turn for a number of cycles, one reading per timer tick.
#pragma once

#include "programs/Program.h"

#include <cstdint>
#include <vector>

namespace ecinst {

class Sequences : public Program
{
public:
    /// One stretch of the programme: a sweep from `word` one DAC step per tick, or a step held at
    /// `word`, with its readings.
    struct Stage
    {
        bool sweep = false;
        bool kept = false;      ///< the readings are sent after the last sequence
        double start = 0;       ///< run time of its start (s)
        double tick = 0;        ///< the timer: a DAC step (sweeps) or a reading (steps)
        double unit = 0;        ///< seconds between readings
        std::int64_t units = 0; ///< readings
        std::int64_t steps = 0; ///< DAC steps a sweep moves in all
        std::uint16_t word = 32768;
        int direction = 1;
        std::uint64_t samples = 1; ///< conversions averaged into a word or summed into a sum
        int bytes = 2;
        bool sums = false;
        int channels = 1; ///< 2: the auxiliary voltage follows the current
        double End() const { return start + (sweep ? static_cast<double>(steps) * tick : units * unit); }
    };

    /// Frame 81's 152 words. False when the frame is short or runs nothing.
    bool LoadSweepStep(const std::vector<std::uint16_t>& words, int range);
    /// Frame 82's 152 words. False when the frame is short or runs nothing.
    bool LoadMultiStep(const std::vector<std::uint16_t>& words, int range);

    const char* Name() const override { return "sequences"; }
    std::uint16_t FineWord(double t) const override;
    double NextChange(double t) const override;
    bool Finished(double t) const override;
    void Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out) override;
    double NextPoint(double t) const override;
    void Reached(double t, InstrumentState& state) override;
    /// The first stop ends the sequences where they stand; the kept readings still follow. A
    /// stop after they have gone out ends the programme.
    bool Stop(double t) override;

    const std::vector<Stage>& Stages() const { return m_stages; }
    /// Run time at which the last sequence ends.
    double EndTime() const { return m_end; }
    /// Readings kept for the transfer after the last sequence.
    std::int64_t KeptReadings() const;
    /// The kept readings go out once the last sequence has ended and the host has purged its
    /// input (it does so before it reads them, and would lose any that came earlier); without
    /// a purge, this long after the last sequence.
    void SetTransferDelay(double seconds) { m_transferDelay = seconds; }
    void HostPurged() override { m_hostPurged = true; }

private:
    /// The stage running at t (the last one after the end, the first before the start).
    std::size_t StageAt(double t) const;
    double ReadingTime(const Stage& p, std::int64_t u) const;
    std::uint16_t WordOf(const Stage& p, double t) const;
    bool Finish(int range);
    /// Run time from which the kept readings go out.
    double TransferTime() const;

    std::vector<Stage> m_stages;
    double m_end = 0;
    int m_range = 0;
    std::size_t m_stage = 0;              // the stage of the next reading to take
    std::int64_t m_unit = 0;             // and its reading
    std::vector<std::uint8_t> m_pending; // bytes owed now
    std::vector<std::uint8_t> m_kept;    // bytes of the kept sequences
    bool m_transferred = false;
    double m_transferDelay = 0;
    bool m_hostPurged = false; // the host has purged its input since the start
    bool m_stopped = false;
    std::uint16_t m_stopWord = 32768; // the fine DAC held from the stop on
};

} // namespace ecinst
