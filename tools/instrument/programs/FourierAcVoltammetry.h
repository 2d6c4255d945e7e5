// The Fourier-transform A.C. voltammetry of start command 21: the offset DAC ramps the potential
// by the ramp code every sample (back again after half the samples with two segments) while the
// fine DAC plays the 512-word sine table at a fixed step per sample; the instrument sends the
// current converter's sample as one 16-bit word at every sample.
#pragma once

#include "programs/Program.h"

#include <cstdint>
#include <vector>

namespace ecinst {

/// What frame 21 says, in the instrument's terms.
struct FourierAcVoltammetrySettings
{
    double rampVolts = 0;       ///< the ramp a sample
    std::uint32_t samples = 0;  ///< samples in all
    std::uint32_t turnAt = 0;   ///< samples of the first segment (all of them with one)
    int tableStep = 2;          ///< table words a sample
    double sampleSeconds = 0;   ///< time between samples
    double hz = 0;              ///< the sine's frequency
    double peak = 0;            ///< the table's signed amplitude (V)
    std::uint16_t fineWord = 32768;
};

/// Reads frame 21's 37 words. False when they make no run.
bool DecodeFourierAcVoltammetryFrame(const std::vector<std::uint16_t>& words,
                                     double tickSeconds,
                                     FourierAcVoltammetrySettings& out);

class FourierAcVoltammetry : public Program
{
public:
    bool Load(const FourierAcVoltammetrySettings& settings);
    const char* Name() const override { return "ft ac voltammetry"; }

    std::uint16_t FineWord(double t) const override;
    double NextChange(double t) const override;
    bool Finished(double t) const override;
    double OffsetShift(double t) const override;
    void Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out) override;
    double NextPoint(double t) const override;

private:
    /// The ramp's potential at sample k, held over each sine period.
    double Ramp(std::int64_t k) const;
    std::int64_t PerPeriod() const { return 512 / m_set.tableStep; }

    FourierAcVoltammetrySettings m_set;
    std::int64_t m_sent = 0;
};

} // namespace ecinst
