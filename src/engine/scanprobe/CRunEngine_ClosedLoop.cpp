// The closed-loop piezo controller as the run engine drives it: command 90's sub-commands, the
// calibration records read with command 112, sensor counts, the initialisation before a run and
// the ramped move of command 78.
#include "engine/CRunEngine.h"
#include "engine/runerrors.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed by axis, 0 to 2 for X, Y and Z. ReadPiezoCalibration puts the same address in the
// read-mode slot for both of its reads and changes only the selector.
constexpr int kCalibrationAddress[3] = { 88, 96, 104 };
constexpr char kAxisName[3] = { 'X', 'Y', 'Z' };

// Sub-commands of command 90.
constexpr int kSubPresence = 0;
// The sub-commands ending in X are bases to which the axis index is added: holding Z sends 1 + 2 =
// 3, reading its sensor 7 + 2 = 9 and its position 15 + 2 = 17.
constexpr int kSubHoldX = 1;
constexpr int kSubTrack = 10;
constexpr int kSubLimits = 11;
constexpr int kSubSensorX = 7;
constexpr int kSubPositionX = 15;
constexpr int kEngineFlag = 3;

void ShowNoCalibration(int axis)
{
    plat::ShowMessage(plat::Format("No %c piezo calibration data is stored. \nPlease calibrate.", kAxisName[axis]),
                      "Information");
}

} // namespace

void CRunEngine::SendLoopCommand(int sub, int flag)
{
    m_iLoopCommand = sub;
    m_iLoopArgument = flag;
    SendCommand(frame::ClosedLoopCommand);
}

// Linear map from a position to a sensor count; ReadPiezoPosition applies the inverse. With a
// calibrated span of 1000 to 61000 and a range of 100, position 50 gives 1000 + 600 * 50 = 31000.
// Nothing is clamped here, and the piezo range must not be zero.
float CRunEngine::SensorCountAt(int axis, float position) const
{
    return m_fSensorMin[axis] + (m_fSensorMax[axis] - m_fSensorMin[axis]) / m_fPiezoRange[axis] * position;
}

// Commands the position already stored in g_fPiezoPos, so a caller updates that first. The count
// is cut to a whole number and split into 16-bit halves, low half first: 70000 goes as 4464 and 1.
// The slew word holds the rate in its high byte and the settle time in its low byte, so rate 6 and
// settle 64 give 1600. The sleep then lasts the settle time in milliseconds.
void CRunEngine::HoldPiezo(int axis)
{
    const auto count = static_cast<std::uint32_t>(SensorCountAt(axis, g_fPiezoPos[axis]));
    m_params[278] = static_cast<int>(count & 0xFFFF);
    m_params[279] = static_cast<int>(count >> 16);
    m_params[280] = m_iSlewRate[axis] * 256 + m_iSlewSettle[axis];
    SendLoopCommand(kSubHoldX + axis, kEngineFlag);
    SleepMs(static_cast<float>(m_iSlewSettle[axis]));
}

// Writes the Z target straight into the outgoing bytes instead of through the parameter slots and
// a command. The slew comes from the inline pair, so SlewPairForTime must have chosen it
// beforehand; the per-axis pair is not used.
void CRunEngine::SendInlineZMove()
{
    const auto count = static_cast<std::uint32_t>(SensorCountAt(2, g_fPiezoPos[2]));
    WriteRawByte(2);
    WriteWord(static_cast<int>(count & 0xFFFF));
    WriteWord(static_cast<int>(count >> 16));
    WriteWord(m_iInlineSlewRate * 256 + m_iInlineSlewSettle);
}

// Only a reply byte of 2 counts as a controller. If the link fails, m_bClosedLoopPresent keeps its
// earlier value, which is why InitialiseClosedLoop tests the link slot as well as the flag.
void CRunEngine::CheckClosedLoopController()
{
    SendLoopCommand(kSubPresence, 0);
    if (!m_params[kSlotLinkOk]) {
        ShowRunError(engine::kRunErrLinkFailed);
        return;
    }
    const int reply = ReadPositionerByte(kPositionerReplyMs);
    m_bClosedLoopPresent = reply == 2 ? 1 : 0;
    if (!m_bClosedLoopPresent && m_iPositionerReadEnd != 2)
        ShowRunError(engine::kRunErrNoClosedLoop);
    SleepMs(5);
}

// Reads twice: a first read shows whether a record exists, a second fetches its limits. The
// members are written only once the whole record has arrived and its span is positive, so a
// failure leaves an earlier calibration and its flag as they were.
void CRunEngine::ReadPiezoCalibration(int axis)
{
    m_params[kSlotReadMode] = kCalibrationAddress[axis];
    m_iStoredDataSelector = 3;
    SendCommand(frame::ReadStoredData);
    if (!m_params[kSlotLinkOk]) {
        ShowRunError(engine::kRunErrLinkFailed);
        return;
    }
    ReadRaw24();
    if (m_iPositionerReadEnd != 0) {
        if (m_iPositionerReadEnd == 1)
            ShowRunError(engine::kRunErrLinkFailed);
        return;
    }
    if (m_iRawBytes[0] == 255 && m_iRawBytes[1] == 255 && m_iRawBytes[2] == 255) {
        ShowNoCalibration(axis);
        return;
    }
    m_params[kSlotReadMode] = kCalibrationAddress[axis];
    m_iStoredDataSelector = 8;
    SendCommand(frame::ReadStoredData);
    if (!m_params[kSlotLinkOk]) {
        ShowRunError(engine::kRunErrLinkFailed);
        return;
    }
    const float minimum = ReadRaw24();
    const float maximum = m_iPositionerReadEnd == 0 ? ReadRaw24() : 0.0f;
    // Each read runs only if the one before it succeeded, so m_iPositionerReadEnd still holds the
    // first failure when it is tested below. The last word is taken off the link and dropped.
    if (m_iPositionerReadEnd == 0)
        ReadRawWord();
    if (m_iPositionerReadEnd != 0) {
        if (m_iPositionerReadEnd == 1)
            ShowRunError(engine::kRunErrLinkFailed);
        return;
    }
    // A record whose span is empty or reversed calibrates nothing: every count would divide by it.
    if (maximum <= minimum) {
        ShowNoCalibration(axis);
        return;
    }
    m_fSensorMin[axis] = minimum;
    m_fSensorMax[axis] = maximum;
    // The factor falls as the span grows: 30000 counts give about 1.966 * 65536 = 128849.
    // InitialiseClosedLoop sends 99 % of it as the axis limit.
    m_params[281 + axis] = static_cast<int>(58982.3984375f / (maximum - minimum) * 65536.0f);
    // The flag has to be set before the position is read, because ReadPiezoPosition leaves
    // g_fPiezoPos alone for an uncalibrated axis.
    m_bPiezoCalibrated[axis] = 1;
    ReadPiezoPosition(axis);
}

void CRunEngine::ReadPiezoPosition(int axis)
{
    SendLoopCommand(kSubPositionX + axis, 0);
    if (!m_params[kSlotLinkOk]) {
        ShowRunError(engine::kRunErrLinkFailed);
        return;
    }
    const float count = ReadRaw24();
    if (m_iPositionerReadEnd == 0)
        ReadPositionerByte(kPositionerReplyMs);
    if (m_iPositionerReadEnd != 0) {
        if (m_iPositionerReadEnd == 1)
            ShowRunError(engine::kRunErrLinkFailed);
        return;
    }
    if (!m_bPiezoCalibrated[axis])
        return;
    // Counts beyond the calibrated span hold the stage at its end.
    const float span = m_fSensorMax[axis] - m_fSensorMin[axis];
    const float inside = std::clamp(count, m_fSensorMin[axis], m_fSensorMax[axis]);
    g_fPiezoPos[axis] = (inside - m_fSensorMin[axis]) * m_fPiezoRange[axis] / span;
}

// The order matters: presence, calibration of the three axes, limits, a hold test of each axis,
// then the working slew. A failed stage ends the sequence without a return value, so callers learn
// the outcome from the flags and the link slot.
void CRunEngine::InitialiseClosedLoop()
{
    SleepMs(50);
    CheckClosedLoopController();
    if (!m_params[kSlotLinkOk] || !m_bClosedLoopPresent)
        return;
    for (int axis = 0; axis < 3; ++axis) {
        SleepMs(10);
        ReadPiezoCalibration(axis);
    }
    if (!m_bPiezoCalibrated[0] || !m_bPiezoCalibrated[1] || !m_bPiezoCalibrated[2])
        return;
    SleepMs(10);
    // Slots 278 to 280 are the ones HoldPiezo fills with its target and slew, so the limits have
    // to be sent before the first hold overwrites them.
    for (int axis = 0; axis < 3; ++axis)
        m_params[278 + axis] = static_cast<int>(0.99f * static_cast<float>(m_params[281 + axis]));
    SendLoopCommand(kSubLimits, kEngineFlag);
    SleepMs(10);
    // Each axis is held where it stands and must read within 5 % of its span of that, in five
    // tries.
    for (int axis = 0; axis < 3; ++axis) {
        float deviation = 1.0f;
        for (int attempt = 0; attempt < 5 && deviation > 0.05; ++attempt) {
            MovePiezoBy(axis, 0.0f);
            SleepMs(130);
            SendLoopCommand(kSubSensorX + axis, 0);
            if (!m_params[kSlotLinkOk]) {
                ShowRunError(engine::kRunErrLinkFailed);
                return;
            }
            const float reading = ReadRaw24();
            if (m_iPositionerReadEnd != 0) {
                if (m_iPositionerReadEnd == 1)
                    ShowRunError(engine::kRunErrLinkFailed);
                return;
            }
            const float expected = SensorCountAt(axis, g_fPiezoPos[axis]);
            // The error is a fraction of the span: with 60000 counts, a reading 2000 off gives
            // 0.033 and passes, one 4000 off gives 0.067 and is tried again.
            deviation = std::fabs(reading - expected) / (m_fSensorMax[axis] - m_fSensorMin[axis]);
        }
        if (deviation > 0.05) {
            ShowRunError(engine::kRunErrPiezoUncontrolled);
            return;
        }
    }
    SetupPiezoSlew();
}

// The pairs are stored before the zero-length moves because a hold packs the stored pair into its
// command. RampPiezo leaves a faster pair behind, so this is also what brings the axes back to 64
// and 6 after ramps.
void CRunEngine::SetupPiezoSlew()
{
    if (m_iModel != 2220 || !g_bClosedLoopPositioner || !m_bPiezoCalibrated[0] || !m_bPiezoCalibrated[1]
        || !m_bPiezoCalibrated[2])
        return;
    for (int axis = 0; axis < 3; ++axis) {
        m_iSlewSettle[axis] = 64;
        m_iSlewRate[axis] = 6;
    }
    for (int axis = 0; axis < 3; ++axis)
        MovePiezoBy(axis, 0.0f);
    SendLoopCommand(kSubTrack, 0);
    SleepMs(5);
}

// Takes the first row whose limit is not below the given time, so the rows must stay in ascending
// order: 0.01 s picks settle 4 and rate 2, returned as 516. Times above 0.064 s keep settle 32 and
// rate 5, returned as 1312.
int CRunEngine::SlewPairForTime(float seconds)
{
    struct Pair
    {
        float upTo;
        int settle;
        int rate;
    };
    static constexpr Pair kPairs[] = { { 0.008f, 2, 1 }, { 0.016f, 4, 2 }, { 0.032f, 8, 3 }, { 0.064f, 16, 4 } };
    m_iInlineSlewSettle = 32;
    m_iInlineSlewRate = 5;
    for (const Pair& p : kPairs) {
        if (seconds <= p.upTo) {
            m_iInlineSlewSettle = p.settle;
            m_iInlineSlewRate = p.rate;
            break;
        }
    }
    return m_iInlineSlewRate * 256 + m_iInlineSlewSettle;
}

// Without a closed-loop positioner the distance is split into 20 equal moves and steps is ignored.
// Otherwise one command carries the whole ramp, and the position is read before and after it, so
// g_fPiezoPos ends at the measured place and not at the computed target.
void CRunEngine::RampPiezo(int axis, int steps, float distance)
{
    if (axis < 0 || axis > 2)
        return;
    if (!g_bClosedLoopPositioner) {
        for (int k = 0; k < 20; ++k)
            MovePiezoBy(axis, distance / 20.0f);
        return;
    }
    steps = std::max(steps, 1);
    ReadPiezoPosition(axis);
    if (m_iPositionerReadEnd != 0 || !m_params[kSlotLinkOk])
        return;
    const float span = m_fSensorMax[axis] - m_fSensorMin[axis];
    const auto start = static_cast<std::uint32_t>(SensorCountAt(axis, g_fPiezoPos[axis]));
    m_params[286] = static_cast<int>(start >> 16);
    m_params[285] = static_cast<int>(start & 0xFFFF);
    // The step is a signed 16.16 word (a negative distance goes as its two's complement): a ramp
    // whose step would not fit is held at the largest positive step instead of turning round.
    const float stepCounts = std::fabs(distance) / static_cast<float>(steps) / m_fPiezoRange[axis] * span * 65536.0f;
    // The cap is the largest float below 2^31. A distance of 1 in 80 steps, with range 100 and
    // span 60000, is 7.5 counts a step, or 491520: high word 7, low word 32768. For a distance of
    // -1 the high word becomes 65528 and the low word stays 32768.
    auto step = static_cast<std::uint32_t>(std::min(stepCounts, 2147483520.0f));
    if (distance < 0)
        step = 0u - step;
    m_params[288] = static_cast<int>(step >> 16);
    m_params[287] = static_cast<int>(step & 0xFFFF);
    m_params[284] = steps;
    m_params[289] = axis;
    m_params[290] = 1 * 256 + 2;
    // The ramp replaces the caller's slew pair with settle 2 and rate 1 and leaves it stored, so a
    // later hold uses it until the pair is set again.
    m_iSlewSettle[axis] = 2;
    m_iSlewRate[axis] = 1;
    SendCommand(frame::MovePiezo);
    if (!m_params[kSlotLinkOk]) {
        ShowRunError(engine::kRunErrLinkFailed);
        return;
    }
    // The ramp takes its steps at the 2 ms settle time each.
    ReadPositionerByte(static_cast<std::int64_t>(steps) * 2 + kPositionerReplyMs);
    if (m_iPositionerReadEnd != 0) {
        if (m_iPositionerReadEnd == 1)
            ShowRunError(engine::kRunErrLinkFailed);
        return;
    }
    ReadPiezoPosition(axis);
}
