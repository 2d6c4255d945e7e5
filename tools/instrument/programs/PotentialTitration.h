// The potentiostatic intermittent titration of start command 15: the instrument holds each
// potential of the walk for the pulse and the rest, moves it by the increment in the walk's
// direction, turns at each limit, and every tick of 0.1 s sends the current range it picked
// for the present current, the sum of the current's samples and the sum of the potential's,
// until the host's ESC.
#pragma once

#include "programs/Program.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace ecinst {

/// What frame 15 says, in the instrument's terms.
struct TitrationSettings
{
    double startVolts = 0;        ///< the first pulse's potential (fine and offset DAC)
    double stepVolts = 0.001;     ///< the increment
    int direction = 0;            ///< 1 anodic (upward), 0 cathodic
    int firstIncrements = 1;      ///< increments before the first turn
    int increments = 1;           ///< increments between two turns
    std::uint32_t pulseTicks = 1; ///< ticks of each pulse and each rest
    std::uint32_t restTicks = 0;
    std::uint32_t samples = 1; ///< samples of each sum
    double interval = 0.1;     ///< one reading per tick (s)
};

/// Reads frame 15's own words of its 37 (startVolts, interval and stepVolts's DAC step are the
/// caller's); false for a frame of another length or one without pulses.
bool DecodeTitrationFrame(const std::vector<std::uint16_t>& words, double dacStep, TitrationSettings& out);

class PotentialTitration : public Program
{
public:
    bool Load(const TitrationSettings& settings);

    const char* Name() const override { return "potentiostatic titration"; }
    std::uint16_t FineWord(double) const override { return 32768; }
    double NextChange(double) const override { return std::numeric_limits<double>::infinity(); }
    bool DrivesCell() const override { return true; }
    bool Finished(double) const override { return false; }
    void Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out) override;
    double NextPoint(double t) const override;

private:
    void Tick(InstrumentState& state, std::vector<std::uint8_t>& out);

    TitrationSettings m_set;
    double m_volts = 0;
    int m_direction = 0;
    int m_left = 1;                // increments before the next turn
    std::uint32_t m_inIncrement = 0; // ticks of the present pulse and rest
    std::int64_t m_ticks = 0;
};

} // namespace ecinst
