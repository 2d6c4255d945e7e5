// The multi-current steps of start command 88: the instrument drives each step's current through
// the cell for its count of ticks, the steps that take part in turn, over and over, and reads the
// potential once per tick by the read mode, until it has sent the frame's number of readings.
#pragma once

#include "programs/Program.h"

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace ecinst {

/// What frame 88 says, in the instrument's terms.
struct CurrentStepSettings
{
    std::array<std::uint16_t, 12> controlWord{}; ///< the current scaled into its range, as a DAC word
    std::array<int, 12> range{};
    std::array<std::uint32_t, 12> ticks{}; ///< 0: the step takes no part
    int mode = 2;                          ///< 1, 2 a word (the mean of `samples`); 3, 4, 5 a sum in 3, 4, 5 bytes
    std::uint32_t samples = 1;
    std::uint32_t points = 0;
    double interval = 0;
    double dacStep = 0.0001;
};

/// Reads frame 88's 152 words; false for another length, another read mode or no step.
bool DecodeCurrentStepsFrame(const std::vector<std::uint16_t>& words, CurrentStepSettings& out);

class CurrentSteps : public Program
{
public:
    bool Load(const CurrentStepSettings& settings);

    const char* Name() const override { return "current steps"; }
    std::uint16_t FineWord(double) const override { return 32768; }
    double NextChange(double) const override { return std::numeric_limits<double>::infinity(); }
    bool CurrentControl() const override { return true; }
    bool DrivesCell() const override { return true; }
    bool Finished(double) const override { return m_sent >= m_set.points; }
    void Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out) override;
    double NextPoint(double t) const override;

private:
    void Tick(InstrumentState& state, std::vector<std::uint8_t>& out);

    CurrentStepSettings m_set;
    int m_step = 0;
    std::uint32_t m_inStep = 0;
    std::uint32_t m_sent = 0;
};

} // namespace ecinst
