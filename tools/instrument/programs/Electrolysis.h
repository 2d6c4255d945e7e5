// The bulk electrolysis of start command 27: the instrument connects the cell at the start
// potential and reads its current once per reading period until the host's ESC: a sum of the
// frame's samples (24 bits in read mode 3, where the timer clocks each sample and a reading takes
// that many ticks; 32 or 40 bits in modes 4 and 5, one reading a tick). With automatic
// sensitivity each reading is led by the range code it was read on, the most sensitive range that
// holds the current.
#pragma once

#include "programs/Program.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace ecinst {

/// What frame 27 says, in the instrument's terms.
struct ElectrolysisSettings
{
    std::uint16_t fineWord = 32768;
    int mode = 4;
    std::uint32_t samples = 1;
    bool autoSens = false;
    int range = 0;
    double interval = 0; ///< the sampling timer (s)
};

/// Reads frame 27's 37 words; false for another length or a read mode other than 3, 4 and 5.
bool DecodeElectrolysisFrame(const std::vector<std::uint16_t>& words, ElectrolysisSettings& out);

/// The range code 2..9 an automatic sensitivity reads a current on: the most sensitive whose
/// converter output stays within 3 V.
int AutoSensRange(double amps);

class Electrolysis : public Program
{
public:
    bool Load(const ElectrolysisSettings& settings);

    const char* Name() const override { return "electrolysis"; }
    std::uint16_t FineWord(double) const override { return m_set.fineWord; }
    double NextChange(double t) const override;
    bool Finished(double) const override { return false; }
    void Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out) override;
    double NextPoint(double t) const override;
    void Reached(double t, InstrumentState& state) override;

    /// Seconds between two readings.
    double Period() const { return m_period; }

private:
    void Capture(double t, InstrumentState& state);

    ElectrolysisSettings m_set;
    double m_period = 0;
    std::deque<double> m_currents; // taken and not yet sent
    std::int64_t m_captured = 0;
};

} // namespace ecinst
