// The current-controlled run of start command 28 (chronopotentiometry): the instrument drives the
// cathodic and the anodic current through the cell in alternating segments, switching when the
// potential reading reaches the segment's limit word (priority Potential) or when the segment's
// ticks have passed (priority Time), may hold the potential at the limit for a number of ticks
// while it reads the current, and ends the run itself. Every reading goes out after a status byte:
// 0 cathodic, 1 anodic, 2 hold at High E, 3 hold at Low E; 99 ends the run.
#pragma once

#include "programs/Program.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace ecinst {

/// What frame 28 says, in the instrument's terms.
struct CpSettings
{
    std::uint16_t holdHighWord = 32768; ///< 10 V-scale DAC words of the two hold potentials
    std::uint16_t holdLowWord = 32768;
    std::uint16_t cathodicWord = 32768; ///< current-control words: the cathodic current, minus the anodic
    std::uint16_t anodicWord = 32768;
    int cathodicRange = 0;
    int anodicRange = 0;
    std::uint32_t cathodicTicks = 1;
    std::uint32_t anodicTicks = 1;
    std::uint32_t highHoldTicks = 0;
    std::uint32_t lowHoldTicks = 0;
    int mode = 1;     ///< read mode: 1, 3, 4 one channel; 11, 13, 14 (16, 18, 19) with channel 2
    int priority = 0; ///< 0 potential, 1 time
    std::uint32_t samples = 1;
    int segments = 1;
    int initialPolarity = 0; ///< 0 cathodic, 1 anodic
    std::uint32_t lowLimit = 0; ///< the potential reading's limit words (sums of `samples`, or a word)
    std::uint32_t highLimit = 0;
    double interval = 0; ///< one reading per tick (s)
    double dacStep = 0.0001;
};

/// Reads frame 28's 37 words; false for another length or a read mode it does not know.
bool DecodeCpFrame(const std::vector<std::uint16_t>& words, CpSettings& out);

class Chronopotentiometry : public Program
{
public:
    /// False when the settings make no readings (no timer, no segments).
    bool Load(const CpSettings& settings);

    const char* Name() const override { return "chronopotentiometry"; }
    std::uint16_t FineWord(double) const override { return 32768; }
    double NextChange(double) const override { return std::numeric_limits<double>::infinity(); }
    bool CurrentControl() const override { return true; }
    bool DrivesCell() const override { return true; }
    bool Finished(double) const override { return m_ended; }
    void Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out) override;
    double NextPoint(double t) const override;

    /// Segments begun, and the run time at which each segment ended at its limit or time.
    const std::vector<double>& SwitchTimes() const { return m_switches; }

private:
    void Tick(InstrumentState& state, std::vector<std::uint8_t>& out);
    /// The next segment (or the end of the run) after the present segment and its hold.
    void NextSegment(std::vector<std::uint8_t>& out);

    enum class Phase { Segment, Hold, Done };
    CpSettings m_set;
    Phase m_phase = Phase::Segment;
    int m_polarity = 0;       // 1 anodic
    int m_segment = 0;        // segments begun - 1
    std::uint32_t m_inPhase = 0; // ticks of the present segment or hold
    std::int64_t m_ticks = 0;
    bool m_ended = false;
    std::vector<double> m_switches;
};

} // namespace ecinst
