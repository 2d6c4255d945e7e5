// The current-controlled programs of start commands 68 (the current ramp) and 18 (the
// intermittent titration). The ramp drives the current from the control value of word 0 by the
// step code of words 3-4 each tick, on the range of word 7, for the frame's points (words 15-16),
// and sends the potential after each tick by the read mode (1 a word, 3 a 24-bit, 4 a 32-bit sum);
// its control values are anodic when positive. The titration alternates anodic and cathodic
// segments (word 25 the first, word 24 of them), each a pulse of the segment's current for its
// data intervals (words 17 and 18) and a rest at zero current (words 13 and 14); every data
// interval of word 22 ticks it sends a status byte (0 cathodic, 1 anodic) and a 32-bit sum of
// word 21 samples for each tick; byte 99 ends the run. The potential goes through the gain of
// command 123 (the ramp) or command 8 (the titration).
#pragma once

#include "programs/Program.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace ecinst {

struct CurrentRampSettings
{
    std::uint16_t initialWord = 32768;
    double stepVolts = 0; ///< control volts added each tick
    int range = 0;
    std::uint32_t points = 0;
    int mode = 1;
    std::uint32_t samples = 1;
    double interval = 0;
    double dacStep = 0.0001;
};

/// Reads frame 68's 37 words; false for another length or a read mode other than 1, 3 and 4.
bool DecodeCurrentRampFrame(const std::vector<std::uint16_t>& words, double dacStep, CurrentRampSettings& out);

class CurrentRamp : public Program
{
public:
    bool Load(const CurrentRampSettings& settings);

    const char* Name() const override { return "current-ramp"; }
    std::uint16_t FineWord(double) const override { return 32768; }
    double NextChange(double) const override { return std::numeric_limits<double>::infinity(); }
    bool CurrentControl() const override { return true; }
    bool DrivesCell() const override { return true; }
    bool Finished(double) const override { return m_ticks >= m_set.points; }
    void Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out) override;
    double NextPoint(double t) const override;

    /// The current of tick j (1..points), anodic positive, at amps per volt.
    double TickAmps(std::uint32_t j, double ampsPerVolt) const;

private:
    CurrentRampSettings m_set;
    std::uint32_t m_ticks = 0;
};

struct CurrentTitrationSettings
{
    std::uint16_t cathodicWord = 32768; ///< the cathodic current's control word
    std::uint16_t anodicWord = 32768;   ///< minus the anodic current's
    int cathodicRange = 0;
    int anodicRange = 0;
    std::uint32_t anodicPulse = 1; ///< data intervals
    std::uint32_t cathodicPulse = 1;
    std::uint32_t anodicRest = 0;
    std::uint32_t cathodicRest = 0;
    std::uint32_t ticksPerInterval = 1;
    std::uint32_t samples = 1;
    int segments = 1;
    int initialPolarity = 0; ///< 1 anodic
    double interval = 0;     ///< one tick (s)
    double dacStep = 0.0001;
};

/// Reads frame 18's 37 words; false for another length or a read mode other than 4.
bool DecodeCurrentTitrationFrame(const std::vector<std::uint16_t>& words, CurrentTitrationSettings& out);

class CurrentTitration : public Program
{
public:
    bool Load(const CurrentTitrationSettings& settings);

    const char* Name() const override { return "titration"; }
    std::uint16_t FineWord(double) const override { return 32768; }
    double NextChange(double) const override { return std::numeric_limits<double>::infinity(); }
    bool CurrentControl() const override { return true; }
    bool DrivesCell() const override { return true; }
    bool Finished(double) const override { return m_ended; }
    void Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out) override;
    double NextPoint(double t) const override;

private:
    CurrentTitrationSettings m_set;
    std::int64_t m_intervals = 0; // data intervals sent
    int m_segment = 0;            // segments begun - 1
    int m_polarity = 0;
    std::uint32_t m_inSegment = 0; // data intervals of the present segment
    bool m_ended = false;
};

} // namespace ecinst
