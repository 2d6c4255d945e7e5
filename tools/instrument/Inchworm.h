// The inchworm positioner behind the instrument (--stage inchworm): three inchworm motors whose
// sweep counters run between the ends the host sends, one status byte per step, a click of the
// motor at every turn of the sweep, limit switches at both ends of the travel, and the probe and
// substrate electrodes with their A/D converter: the offset and gain readings of the converter
// and the currents read from the cell during a move.
#pragma once

#include "FrameParser.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace ecinst {

struct Outcome;
struct StageConfig;

class Inchworm
{
public:
    /// current gives the cell's current (A) at an electrode potential (V).
    Inchworm(const StageConfig& config, std::function<double(double)> current);

    /// Frames the inchworm dialog sends (0, 1, 3, 4, 6-8, 14, 15, 49, 50-52, 63, 70-78, 91-94,
    /// 99); false for every other frame.
    bool Apply(const Frame& frame, std::int64_t nowMs, Outcome& out);
    /// ESC: a running move or calibration stops where it is and reports nothing more.
    void Stop();
    /// The status bytes due by nowMs.
    void Produce(std::int64_t nowMs, std::vector<std::uint8_t>& out);
    std::int64_t NextDueMs() const;

    /// Clicks of an axis from its reverse end.
    long Clicks(int axis) const { return m_clicks[axis]; }
    int Counter(int axis) const { return m_counter[axis]; }
    int Phase(int axis) const { return m_phase[axis]; }

    /// The travel of each motor between its limit switches, in clicks.
    static constexpr long kTravelClicks = 100000;

private:
    struct Run
    {
        bool active = false;
        bool calibration = false; ///< a calibration run: one click per step, its phase reported
        int axis = 0;
        int stepSize = 0;
        int sweepUp = 0; ///< 1 while the counter runs up
        int forward = 0;
        long stepsLeft = 0;
        int sweepEnd = 0;
        double startMs = 0;
        long stepsDone = 0;
    };

    /// One step of the run: its status bytes; false when the run ended with it.
    bool Step(std::vector<std::uint8_t>& out);
    /// A click of the motor; false when it runs into a limit switch (reported).
    bool Click(std::vector<std::uint8_t>& out);
    void AppendReading(double volts, std::vector<std::uint8_t>& out) const;
    /// Volts at an A/D channel (0, 1) as it reads now.
    double ChannelVolts(int channel) const;
    double Scale(int rangeCode, int extra) const;

    double m_stepMs = 1.0;
    bool m_silent = false;
    bool m_limitFault = false;
    double m_channel2Offset = 0;
    std::function<double(double)> m_current;
    std::array<long, 3> m_clicks{};
    std::array<int, 3> m_counter{ 3000, 3000, 3000 };
    std::array<int, 3> m_phase{};
    Run m_run;
    // Electrodes and converter.
    std::array<std::uint16_t, 2> m_dac{ 32768, 32768 }; ///< probe, substrate potential words
    std::array<int, 2> m_range{};                       ///< probe, substrate range codes
    std::array<int, 2> m_extra{};
    std::array<int, 2> m_selector{ 57888, 57888 };
    std::array<bool, 4> m_switch{}; ///< 91..94
};

} // namespace ecinst
