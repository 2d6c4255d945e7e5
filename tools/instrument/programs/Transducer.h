// The displacement transducer's readout of command 3 after an excitation table came with command
// 1: the instrument plays the table on the transformer's primary and, every 0.1 s of its own
// clock, sends two 40-bit sums of 25000 conversions of the demodulated secondary, the halves of
// whose difference make the output voltage V0 (2.5 V full scale); until the host's ESC. The
// simulated core moves at a steady speed, 1 V of output for 20120 um, from 1000 um off centre.
#pragma once

#include "programs/Program.h"

#include <cstdint>
#include <vector>

namespace ecinst {

/// Words of the excitation table that follows command 1.
constexpr int kExcitationWords = 400;

class Transducer : public Program
{
public:
    /// The fine DAC held, and the core's speed in um/s.
    Transducer(std::uint16_t fineWord, double coreSpeed);

    const char* Name() const override { return "displacement transducer"; }
    std::uint16_t FineWord(double) const override { return m_fineWord; }
    double NextChange(double t) const override;
    bool Finished(double) const override { return false; }
    void Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out) override;
    double NextPoint(double t) const override;

    /// The output voltage at run time t.
    double OutputVolts(double t) const;

    static constexpr double kReadingSeconds = 0.1;
    static constexpr double kSamples = 25000;

private:
    std::uint16_t m_fineWord;
    double m_coreSpeed;
    std::int64_t m_sent = 0;
};

} // namespace ecinst
