// The A.C. voltammetry of start command 24: the potential steps by the ramp code on the offset
// DAC while the fine DAC plays the sine table the host uploaded; at every step the instrument sums
// the current converter's samples over each quarter of the sine's period (or of its second
// harmonic's) for the cycles of a point, sends the four sums and the extreme samples, and waits for
// the host: a gain change (byte 1 and the switch byte) measures the point again, byte 0 accepts
// it, a bias word (byte 1 and two bytes) moves the auxiliary DAC, and byte 0 starts the next step.
#pragma once

#include "programs/Program.h"

#include <cstdint>
#include <vector>

namespace ecinst {

/// What frame 24 says, in the instrument's terms.
struct AcVoltammetrySettings
{
    std::uint16_t fineWord = 32768; ///< the fine DAC at rest (the sine's centre)
    double stepVolts = 0;           ///< the ramp a step, on the offset DAC
    std::uint32_t points = 0;
    int period = 500;           ///< table words a sine period
    int quarterWords = 0;       ///< the table words each quarter sum holds per cycle
    bool autoGain = false;      ///< the host searches the gain point by point
    bool bias = false;          ///< the host nulls the DC current with the auxiliary DAC
    bool secondHarmonic = false;
    std::uint32_t cycles = 1;   ///< sine periods a point
    std::uint64_t samples = 1;  ///< conversions a quarter sum holds per table word
    double hz = 0;              ///< the sine's frequency
    double peak = 0;            ///< the table's signed amplitude (V)
};

/// Reads frame 24's 37 words; the sine comes from the table and the timer. False when they make
/// no run.
bool DecodeAcVoltammetryFrame(const std::vector<std::uint16_t>& words, double tickSeconds, AcVoltammetrySettings& out);

class AcVoltammetry : public Program
{
public:
    bool Load(const AcVoltammetrySettings& settings);
    const char* Name() const override { return "ac voltammetry"; }

    std::uint16_t FineWord(double t) const override;
    double NextChange(double t) const override;
    bool Finished(double t) const override;
    double OffsetShift(double t) const override;
    void Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out) override;
    double NextPoint(double t) const override;
    int HostBytesWanted() const override;
    bool HostBytes(const std::vector<std::uint8_t>& bytes, double t, InstrumentState& state) override;

    const AcVoltammetrySettings& Settings() const { return m_set; }

private:
    enum class Wait { Measuring, Decision, GainWord, Bias, Next, Done };
    /// The point's six values from the cell at its step.
    void AppendPoint(double t, InstrumentState& state, std::vector<std::uint8_t>& out) const;
    /// After an accepted point: the bias word when the host sends one, else the next step.
    Wait AfterDecision() const;

    AcVoltammetrySettings m_set;
    std::uint32_t m_point = 0;
    double m_due = 0; ///< run time at which the point being measured is complete
    Wait m_wait = Wait::Measuring;
};

} // namespace ecinst
