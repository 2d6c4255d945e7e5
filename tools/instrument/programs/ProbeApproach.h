// A probe approach curve (command 75): the host decides every Z step and sends it inside the
// stream (byte 1 and the stepper's step count, in the direction of the start frame's mode word;
// byte 2 and the Z piezo's DAC word, or with the closed-loop flag its sensor count and slew word);
// the instrument makes the step, takes one reading per channel of N conversions at the tip's new
// place and sends it, then one byte when pulses precede the readings and one after a stepper
// step. ESC ends it.
#pragma once

#include "programs/Program.h"

#include <cstdint>
#include <vector>

namespace ecinst {

struct ProbeApproachSettings
{
    int readMode = 0;          ///< 0 probe current, 1 probe and substrate currents
    bool pulses = false;       ///< a byte follows each reading
    bool closedLoop = false;   ///< piezo steps carry a sensor count and a slew word
    std::uint32_t samples = 1; ///< conversions summed into each value
    int stepperAxis = 3;       ///< 1 X, 2 Y, 3 Z
    bool stepperForward = true; ///< the stepper mode word's bit 0: steps go forwards
    double readingSeconds = 0; ///< the time one reading takes
    std::uint16_t fineWord = 32768;
};

class ProbeApproach : public Program
{
public:
    void Load(const ProbeApproachSettings& settings) { m_set = settings; }

    const char* Name() const override { return "probe approach"; }
    std::uint16_t FineWord(double) const override { return m_set.fineWord; }
    double NextChange(double) const override;
    bool Finished(double) const override { return false; }
    void Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out) override;
    double NextPoint(double t) const override;
    int HostBytesWanted() const override;
    bool HostBytes(const std::vector<std::uint8_t>& bytes, double t, InstrumentState& state) override;

    /// Steps taken so far.
    int Steps() const { return m_steps; }

private:
    enum class Wait { Kind, Stepper, Piezo, Reading };
    ProbeApproachSettings m_set;
    Wait m_wait = Wait::Kind;
    bool m_stepperStep = false;
    double m_due = 0;
    int m_steps = 0;
};

} // namespace ecinst
