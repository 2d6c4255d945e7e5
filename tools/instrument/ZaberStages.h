// The three motorised linear stages of the scanning-probe instruments of models 2200 and 2210
// (--stage zaber): the instrument relays a six-byte stage instruction from command 73 to the
// addressed stage (1 X, 2 Y, 3 Z, 0 all) and passes back its six-byte reply when the stage has
// done; command 79 repeats a relative step until the probe touches the sample and answers one
// status byte. Positions are whole microsteps of 0.09921875 um.
#pragma once

#include "FrameParser.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace ecinst {

struct Outcome;
class Stage;

class ZaberStages
{
public:
    /// startUm: where the stages stand (um); speed: moves pass this much faster; silent: the
    /// stages never answer (the fault silent-stage).
    ZaberStages(const std::array<double, 3>& startUm, double speed, bool silent);

    /// Frames 73 and 79; false for every other. piezo gives the fine stage's extension.
    bool Apply(const Frame& frame, std::int64_t nowMs, const Stage* piezo, Outcome& out);
    /// The replies that are due.
    void Produce(std::int64_t nowMs, std::vector<std::uint8_t>& out);
    std::int64_t NextDueMs() const;

    static constexpr double kMicrostepUm = 0.09921875;
    /// The stages' speed (um/s) and the longest position a stage reaches (um).
    static constexpr double kSpeedUmPerS = 2000.0;
    static constexpr double kTravelUm = 55000.0;
    /// One step of a contact approach takes this long (ms).
    static constexpr double kApproachStepMs = 2.0;
    /// The sample stands this far ahead of each stage's start: X and Y forwards, Z downwards.
    static constexpr double kContactAheadUm = 500.0;
    /// The fine stage's reach at 9.5 V (um).
    static constexpr double kPiezoReachUm = 86.0;

private:
    /// The reply of one device to one instruction; empty for none.
    std::vector<std::uint8_t> Execute(int device, int command, std::int32_t data, double& moveUm);
    void Queue(std::vector<std::uint8_t> bytes, std::int64_t nowMs, double ms);
    /// The steps of an approach and whether it touched.
    void Approach(int axis, std::int32_t step, int repeat, const Stage* piezo, std::int64_t nowMs, Outcome& out);

    struct Pending
    {
        std::int64_t dueMs = 0;
        std::vector<std::uint8_t> bytes;
    };

    std::array<std::int32_t, 3> m_pos{};
    std::array<std::int32_t, 3> m_contact{};
    std::array<std::array<std::int32_t, 6>, 3> m_settings{}; ///< 40..45 per device
    std::array<std::int32_t, 3> m_alias{};
    double m_speed = 1.0;
    bool m_silent = false;
    std::deque<Pending> m_pending;
};

} // namespace ecinst
