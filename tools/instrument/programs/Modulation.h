// The hydrodynamic modulation of start command 51: the potential steps by the ramp code on the
// offset DAC while the rotator plays the rate table of command 50, one table word a tick of the
// sampling timer, 200 ticks a modulation period. At every step, after its cycles of the table,
// the instrument sends the current summed over the fast half of the cycles and over the slow half
// (40 bits each) and a status byte (1 when a sample overflowed the converter).
#pragma once

#include "programs/Program.h"

#include <cstdint>
#include <vector>

namespace ecinst {

/// Words of the rate table that follows command 50: one modulation period.
constexpr int kRateTableWords = 200;

/// What frame 51 and the rate table say, in the instrument's terms.
struct ModulationSettings
{
    std::uint16_t fineWord = 32768;
    double stepVolts = 0; ///< the ramp a step, on the offset DAC
    std::uint32_t points = 0;
    std::uint32_t cycles = 1;  ///< modulation periods a point
    std::uint32_t samples = 1; ///< conversions a table tick
    double tick = 0;           ///< s a table word
    std::vector<double> rpm;   ///< the rate of each table word (one period)
};

/// Reads frame 51's 37 words (the potential, range and timer came through the start frame);
/// false when they make no run.
bool DecodeModulationFrame(const std::vector<std::uint16_t>& words, double tickSeconds, ModulationSettings& out);

/// The rate (rpm) of each word of a rate table.
std::vector<double> RatesOfTable(const std::vector<std::uint16_t>& words);

/// The transport of the rotating disk: a cell's current stands for the current at 1000 rpm and
/// grows with the square root of the rate.
double RotationFactor(double rpm);

class Modulation : public Program
{
public:
    bool Load(const ModulationSettings& settings);
    const char* Name() const override { return "hydrodynamic modulation"; }

    std::uint16_t FineWord(double) const override { return m_set.fineWord; }
    double OffsetShift(double t) const override;
    double NextChange(double t) const override;
    bool Finished(double t) const override;
    void Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out) override;
    double NextPoint(double t) const override;

    /// The mean transport factor over the fast (first) and the slow (second) half of the table.
    double FastFactor() const { return m_fast; }
    double SlowFactor() const { return m_slow; }

private:
    double PointSeconds() const;

    ModulationSettings m_set;
    double m_fast = 1;
    double m_slow = 1;
    std::uint32_t m_sent = 0;
};

} // namespace ecinst
