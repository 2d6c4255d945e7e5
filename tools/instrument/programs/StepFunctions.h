// The step-function generator (command 66): up to three potential (or current) steps repeated
// for a number of cycles, each step held for its own timer.
#pragma once

#include "programs/Program.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ecinst {

class StepFunctions : public Program
{
public:
    /// The 20 words of command 66: the three step words, step 1 enabled, current mode, cycles
    /// low and high, current range, then counter, mode, multiplier low and high of each step.
    /// False when there are fewer words.
    bool Load(const std::vector<std::uint16_t>& words);

    const char* Name() const override { return "step-functions"; }
    std::uint16_t FineWord(double t) const override;
    double NextChange(double t) const override;
    bool CurrentControl() const override { return m_currentMode; }
    bool Finished(double t) const override;

    /// Cycles to run; 0 runs until the host stops the generator.
    std::uint32_t Cycles() const { return m_cycles; }
    int CurrentRange() const { return m_range; }
    bool Step1Enabled() const { return m_step1; }
    std::uint16_t StepWord(int i) const { return m_words[i]; }
    double StepSeconds(int i) const { return m_seconds[i]; }
    double CycleSeconds() const;

private:
    /// The active step and the run time at which it ends, for run time t.
    int StepAt(double t, double* end) const;

    std::array<std::uint16_t, 3> m_words{};
    std::array<double, 3> m_seconds{};
    bool m_step1 = false;
    bool m_currentMode = false;
    std::uint32_t m_cycles = 0;
    int m_range = 0;
};

} // namespace ecinst
