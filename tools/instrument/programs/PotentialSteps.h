// The potential steps of start commands 16 and 17 (chronoamperometry, chronocoulometry): the
// instrument alternates its fine DAC between the frame's two levels, a step every so many ticks of
// the sampling timer, reads the cell once per tick and sends each reading by the read mode: the
// current (modes 0-5), the current and the auxiliary voltage (modes 20-25), or under command 17
// the charge integrator's voltage (modes 10-12), two baseline words first. On the most sensitive
// charge range the integrator resets itself when full and marks that reading with an odd word,
// when the frame asks for the marks.
#pragma once

#include "programs/Program.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace ecinst {

/// What the frames of a step run say, in the instrument's terms.
struct StepSettings
{
    std::uint16_t firstWord = 32768;  ///< the first step's level
    std::uint16_t secondWord = 32768; ///< the second step's level
    int mode = 0;                     ///< read mode
    std::uint32_t points = 0;         ///< readings of the run
    std::uint32_t perStep = 0;        ///< readings of each step
    std::uint32_t samples = 1;        ///< samples averaged into a word or summed into a sum
    bool swap = false;                ///< the levels are electrode 2's converter words
    bool resetMarks = false;          ///< the integrator resets when full and marks the reading
    bool irReadout = false;           ///< an iR word (current interrupt) leads every 32/40-bit sum
    int range = 0;                    ///< current range of the current readings
    double interval = 0;              ///< the sampling timer: one reading per tick (s)
    double dacStep = 0.0001;          ///< volts per fine DAC step
    double offsetVolts = 0;           ///< the offset DAC under the fine DAC
    bool integrator = false;          ///< command 17: the readings are the integrator's
    double chargePerVolt = 1e-6;      ///< the integrator's range (C/V), from the switch word
};

/// Reads the steps' own words of frame 16's or 17's 37; the words shared with the other start
/// frames (range, interval, offset), dacStep and the integrator's range are left as they stand.
/// False for a frame of another length or a read mode the command does not know.
bool DecodeStepFrame(const std::vector<std::uint16_t>& words, bool integrator, StepSettings& out);

/// The integrator's range (C/V) that a switch word of command 120 selects: with the integrator
/// in (low four bits 10) its three range bits give 1e-6 (none) down to 1e-9 C/V (all three);
/// 1e-6 C/V for any other word.
double IntegratorRange(std::uint16_t switchWord);

class PotentialSteps : public Program
{
public:
    /// The integrator's own offset when it is released: what the baseline words report.
    static constexpr double kIntegratorOffsetVolts = 0.0125;
    /// The integrator resets past this output, and keeps this much of its output after a reset.
    static constexpr double kResetVolts = 9.0;
    static constexpr double kResetResidualVolts = 0.06;

    /// False when the settings make no readings (no timer, no points, no step length).
    bool Load(const StepSettings& settings);

    const char* Name() const override { return "potential-steps"; }
    std::uint16_t FineWord(double t) const override;
    double NextChange(double t) const override;
    bool Finished(double t) const override;
    void Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out) override;
    double NextPoint(double t) const override;
    void Reached(double t, InstrumentState& state) override;

    const StepSettings& Settings() const { return m_set; }
    int Channels() const { return m_channels; }
    /// Bytes of each value: 2 (a word), 3, 4 or 5 (sums).
    int ValueBytes() const { return m_valueBytes; }
    /// The charge that has flowed since the start (C, anodic positive).
    double Charge() const { return m_charge; }

private:
    // One reading as taken: the converter volts of each channel, the iR drop, a reset mark.
    struct Reading
    {
        double volts1;
        double volts2;
        double ir;
        bool mark;
    };

    std::int64_t TickAt(double t) const;
    std::uint16_t LevelOfTick(std::int64_t tick) const;
    void Capture(double t, InstrumentState& state);
    /// The integrator's output for reading j, its charge at the reading's end given.
    Reading IntegratorReading(double charge, double previousCharge);
    void AppendReading(const Reading& r, InstrumentState& state, std::vector<std::uint8_t>& out);

    StepSettings m_set;
    int m_channels = 1;
    int m_valueBytes = 2;
    bool m_sums = false;
    double m_window = 0; // seconds of samples a current reading holds
    std::deque<Reading> m_readings;
    std::int64_t m_captured = 0;
    std::int64_t m_sent = 0;
    bool m_baselineSent = false;

    // The charge that has flowed, to the run time the cell was last brought up to.
    double m_charge = 0;
    double m_chargeTime = 0;
    double m_chargeAtLastReading = 0;
    // The integrator's output since its release or last reset: base volts less the charge since
    // the base charge.
    double m_outBase = kIntegratorOffsetVolts;
    double m_chargeBase = 0;
    double m_lastOut = kIntegratorOffsetVolts;
};

} // namespace ecinst
