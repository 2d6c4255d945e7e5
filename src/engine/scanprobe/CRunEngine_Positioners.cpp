// The positioner operations of the scanning-probe methods: relative piezo moves, stepper position
// reads and moves, the in-stream stepper step, the pre-run check and the raw readers. Every wait
// for a reply is bounded, ends at once on a lost link and on Stop.
#include "engine/CRunEngine.h"
#include "engine/runerrors.h"
#include "engine/runglobals.h"
#include "link/comport.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"

#include <cmath>
#include <cstring>

namespace {

// Moves the piezos and the stepper, reads the stepper's position and checks both before a run.
// Stepper moves pass through MoveStepper, which fills slots 301 to 305, sends the command and
// waits in ReadPositionerByte. That reader leaves the reason for a failed wait in
// m_iPositionerReadEnd, which callers must look at before they use a value. Slot 124 holds the
// stepper's status, and StoreStepperPosition keeps the position reached. Stepper axes count from 1
// to 3, piezo axes from 0 to 2.
bool IsPiezoModel(int model)
{
    return model == 2210 || model == 2220;
}

} // namespace

// Nothing is written until the handshake succeeds. Callers get no return value and must look at
// kSlotLinkOk; m_bCommandsHeld is not cleared here, so after one failure further calls end at the
// first test.
void CRunEngine::SendOneWordCommand(unsigned code, int word)
{
    if (m_bCommandsHeld) {
        m_params[kSlotLinkOk] = 0;
        return;
    }
    // As SendCommand: a command that could not go out holds back every later one.
    m_params[kSlotLinkOk] = HandshakeWithRetries(m_link, kHandshakeRetries, kHandshakeGapMs);
    if (!m_params[kSlotLinkOk]) {
        m_bLinkFailed = 1;
        m_bCommandsHeld = 1;
        return;
    }
    WriteWord(static_cast<int>(code));
    WriteWord(1);
    WriteWord(word);
}

bool CRunEngine::MovePiezoBy(int axis, float distance)
{
    if (!m_bPiezoInUse || axis < 0 || axis > 2)
        return false;
    const float range = m_fPiezoRange[axis];
    const float target = g_fPiezoPos[axis] + distance;
    // The 0.001 at both ends lets through float rounding from many small relative moves.
    if (target > range + 0.001f || target < -0.001f) {
        ShowRunError(engine::kRunErrPiezoLimit);
        return false;
    }
    if (IsPiezoModel(m_iModel) && g_bClosedLoopPositioner && !m_bPiezoCalibrated[axis]) {
        // The error codes for the three axes follow each other, so the axis number picks the right
        // one.
        ShowRunError(engine::kRunErrXPiezoUncalibrated + axis);
        return false;
    }
    // Stored before the hardware is addressed, because HoldPiezo is given only the axis and not
    // the target. Refused moves return earlier and leave the position alone.
    g_fPiezoPos[axis] = target;
    if (!IsPiezoModel(m_iModel))
        return true;
    if (g_bClosedLoopPositioner) {
        HoldPiezo(axis);
        return true;
    }
    // 0.5 V at position 0 to 9.5 V at the full range, on a 10 V 16-bit DAC.
    const float volts = target / range * 9.0f + 0.5f;
    // Position 25 of a range of 100 gives 2.75 V and the word 18022.
    const int word = static_cast<int>(volts * 65535.0f / 10.0f);
    m_params[170 + axis] = word;
    SendOneWordCommand(frame::SetPiezoDacX + static_cast<unsigned>(axis), word);
    SleepMs(2);
    return true;
}

// Returns a byte, or -1 with the reason in m_iPositionerReadEnd: 1 for a lost link or silence, 2
// for Stop. The limit holds for a single byte, so a four-byte read may take up to four times as
// long.
int CRunEngine::ReadPositionerByte(std::int64_t limitMs)
{
    m_iPositionerReadEnd = 0;
    const std::int64_t start = plat::MonotonicMs();
    for (;;) {
        // The input is looked at before the link, Stop and the clock, so a byte that has already
        // arrived is still delivered.
        const int byte = m_link.ReadByteNoWait();
        if (byte >= 0)
            return byte;
        if (m_link.IsGone()) {
            m_iPositionerReadEnd = 1;
            return -1;
        }
        // Messages are pumped so that a Stop from the user can reach g_iStopRun during the wait.
        PumpMessages();
        if (g_iStopRun) {
            m_params[kSlotAborted] = 1;
            m_iPositionerReadEnd = 2;
            return -1;
        }
        if (plat::MonotonicMs() - start > limitMs) {
            m_iPositionerReadEnd = 1;
            return -1;
        }
        plat::SleepMs(1);
    }
}

namespace {

// Reads n bytes, least significant first, into the engine's last raw bytes.
template <class ReadByte>
float ReadLittleEndian(int n, int (&raw)[4], ReadByte read)
{
    // The bytes 52 and 18 give 52 + 256 * 18 = 4660. A failed read returns 0, which is also a
    // valid value, so only m_iPositionerReadEnd tells the two apart. Reading ends at the first
    // failure, because another call would reset that reason.
    double value = 0;
    double scale = 1;
    for (int k = 0; k < n; ++k) {
        const int byte = read();
        if (byte < 0)
            return 0.0f;
        raw[k] = byte;
        value += scale * byte;
        scale *= 256.0;
    }
    return static_cast<float>(value);
}

} // namespace

float CRunEngine::ReadRawWord()
{
    return ReadLittleEndian(2, m_iRawBytes, [this] { return ReadPositionerByte(kPositionerReplyMs); });
}

float CRunEngine::ReadRaw24()
{
    return ReadLittleEndian(3, m_iRawBytes, [this] { return ReadPositionerByte(kPositionerReplyMs); });
}

// A float holds whole numbers exactly only up to 24 bits, so a large result is rounded. Code that
// needs every bit takes m_iRawBytes instead.
float CRunEngine::ReadRaw32()
{
    return ReadLittleEndian(4, m_iRawBytes, [this] { return ReadPositionerByte(kPositionerReplyMs); });
}

void CRunEngine::StepperReadFailed()
{
    // Stop ends quietly; silence or a lost link is the motor controller's failure.
    m_params[124] = 0;
    if (m_iPositionerReadEnd != 2)
        ShowRunError(engine::kRunErrMotorController);
}

void CRunEngine::StoreStepperPosition(int axis, double position)
{
    // The eight bytes of the double cover slots 122 and 123 and end just before the status in slot
    // 124. They must be read back by copying bytes, not as two numbers.
    std::memcpy(&m_params[122], &position, sizeof position);
    if (axis >= 1 && axis <= 3)
        g_dStepperPos[axis - 1] = position;
}

namespace {

void ShowNoPosition()
{
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(positioner::kNoPositionText, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Error);
}

} // namespace

// Asks the controller for one axis and stores the answer. On any failure the old position stays
// and slot 124 or kSlotLinkOk tells the caller.
void CRunEngine::ReadStepperPosition(int axis)
{
    if (!m_bStepperInUse)
        return;
    SleepMs(5);
    m_iPositioner2 = axis;
    std::uint32_t w0 = 0;
    std::uint32_t w1 = 0;
    // A busy controller (65534) is asked once more at once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SendCommand(frame::QueryStepper);
        if (!m_params[kSlotLinkOk]) {
            ShowRunError(engine::kRunErrLinkFailed);
            return;
        }
        if (attempt == 0)
            SleepMs(20);
        ReadRaw32();
        if (m_iPositionerReadEnd != 0) {
            StepperReadFailed();
            return;
        }
        // The words are rebuilt from the raw bytes because the float returned by ReadRaw32 cannot
        // hold all 32 bits.
        w0 = static_cast<std::uint32_t>(m_iRawBytes[0] + 256 * m_iRawBytes[1]);
        w1 = static_cast<std::uint32_t>(m_iRawBytes[2] + 256 * m_iRawBytes[3]);
        if (w0 != positioner::kBusyWord)
            break;
    }
    // Reached with the busy word only when both attempts got it, which then counts as a controller
    // failure.
    if (w0 == positioner::kBusyWord) {
        m_params[124] = 0;
        ShowRunError(engine::kRunErrMotorController);
        return;
    }
    if (w0 == positioner::kNoPositionWord) {
        m_params[124] = 0;
        ShowNoPosition();
        return;
    }
    m_params[124] = 1;
    StoreStepperPosition(axis, positioner::StepperPositionUm(w0, w1, g_dStepperPeriodNm, g_iMotorType));
}

// Packs the flags into slot 305, so they must be set before the call. The withdrawal of an
// approach gives 4 + 8 = 12, and its steps towards the substrate give 1.
void CRunEngine::BuildStepperModeWord()
{
    m_params[305] = (m_bStepperDirection ? 1 : 0) + (m_bStepperBit2 ? 2 : 0) + (m_bStepperReport ? 4 : 0)
                  + (m_bStepperBit8 ? 8 : 0);
}

// Makes one relative move and waits for its end. The sign of the distance becomes the direction
// bit, while the count holds only its size.
void CRunEngine::MoveStepper(int axis, double distance)
{
    if (std::fabs(distance) < 9.999e-10)
        return;
    m_iPositioner2 = axis;
    const int factor = g_iMotorType == 2 ? 2 : 1;
    // Nanometres per second and nanometres, in the controller's units.
    const float speed = positioner::StepperSpeedNm(m_fStepperSpeed);
    const std::uint32_t speedWord = positioner::StepperSpeedWord(m_fStepperSpeed, g_iMotorType);
    m_params[304] = static_cast<int>(speedWord >> 16);
    m_params[303] = static_cast<int>(speedWord & 0xFFFF);
    // The 0.1 guards against a quotient just below a whole number. A distance of 1.5 gives 1500.1,
    // or 3000.2 for motor type 2, and is cut to 1500 or 3000.
    const double steps = (std::fabs(distance) / 0.001 + 0.1) * factor;
    const auto count = static_cast<std::uint32_t>(steps);
    m_params[302] = static_cast<int>(count >> 16);
    m_params[301] = static_cast<int>(count & 0xFFFF);
    // The controller divides a fast speed down by powers of 2, counted from the speed before
    // motor type 2 doubles its word; a move shorter than that divisor is not made.
    float prescaled = speed;
    double divisor = 1;
    while (prescaled > 32767.0f) {
        prescaled /= 2.0f;
        divisor *= 2.0;
    }
    // At 200 um/s the speed of 200000 nm/s is halved three times to 25000, so the divisor is 8 and
    // a move of 5 steps is left out. The stored position then stays as it was.
    if (divisor + 0.001 > steps)
        return;
    m_bStepperDirection = distance >= 0 ? 1 : 0;
    BuildStepperModeWord();
    // In this mode slots 301 to 305 are filled and nothing is sent.
    if (m_bStepperPrepareOnly)
        return;

    m_params[kSlotAborted] = 0;
    SendCommand(frame::MoveStepper);
    if (!m_params[kSlotLinkOk]) {
        ShowRunError(engine::kRunErrLinkFailed);
        return;
    }
    // The move's travel time and a margin; a silent controller is a failed one.
    const double travelS = m_fStepperSpeed != 0 ? std::fabs(distance) / std::fabs(m_fStepperSpeed) : 0.0;
    const int reply = ReadPositionerByte(static_cast<std::int64_t>(std::ceil(travelS * 1000.0)) + kStepperMoveMarginMs);
    if (reply < 0) {
        // On Stop the link still works, so Escape is sent to the instrument before the failure is
        // recorded.
        if (m_iPositionerReadEnd == 2)
            WriteRawByte(frame::Escape);
        StepperReadFailed();
        return;
    }
    // Replies 1 and 2 show a message but do not count as a failure: the status becomes 1 and a
    // requested position is still read.
    if (reply == 1 || reply == 2)
        ShowPositionerMessage(reply);
    else if (reply == 33) {
        m_params[124] = 0;
        ShowRunError(engine::kRunErrMotorController);
        return;
    }
    m_params[124] = 1;
    if (!m_bStepperReport)
        return;
    const float low = ReadRawWord();
    const std::uint32_t w0 = static_cast<std::uint32_t>(low);
    // The second word is read only after a good first one; a new read would reset
    // m_iPositionerReadEnd and hide the failure.
    const std::uint32_t w1 = m_iPositionerReadEnd == 0 ? static_cast<std::uint32_t>(ReadRawWord()) : 0;
    if (m_iPositionerReadEnd != 0) {
        StepperReadFailed();
        return;
    }
    if (w0 == positioner::kNoPositionWord) {
        m_params[124] = 0;
        ShowNoPosition();
        return;
    }
    StoreStepperPosition(axis, positioner::StepperPositionUm(w0, w1, g_dStepperPeriodNm, g_iMotorType));
}

// Turns a target into a relative move, so the position is read from the controller first. An axis
// outside 1 to 3 gets only the read.
void CRunEngine::MoveStepperTo(int axis, double target)
{
    if (!m_bStepperInUse)
        return;
    ReadStepperPosition(axis);
    if (axis < 1 || axis > 3)
        return;
    MoveStepper(axis, target - g_dStepperPos[axis - 1]);
}

void CRunEngine::MoveStepperBy(int axis, double distance)
{
    if (!m_bStepperInUse)
        return;
    MoveStepper(axis, distance);
}

// Sends a step inside a running command, with no handshake. The mode byte goes with each step, so
// the direction may change from one to the next, unlike in SendApproachStep.
void CRunEngine::SendStepperStep(float distance)
{
    if (distance < 0) {
        m_bStepperDirection = 0;
        distance = -distance;
    } else {
        m_bStepperDirection = 1;
    }
    BuildStepperModeWord();
    auto count = static_cast<std::uint32_t>(distance / 0.001f + 0.1f);
    if (g_iMotorType == 2)
        count *= 2;
    m_params[301] = static_cast<int>(count & 0xFFFF);
    m_params[302] = static_cast<int>(count >> 16);
    // A step too small to count still moves by one: 0.0005 gives 0.6, is cut to 0 and raised to 1.
    if (m_params[301] == 0 && m_params[302] == 0)
        m_params[301] = 1;
    WriteRawByte(1);
    WriteRawByte(m_params[305] & 0xFF);
    WriteWord(m_params[301]);
    WriteWord(m_params[302]);
}

// Sets the three status values to good and then lets the checks clear them, so callers read the
// outcome from these and not from a return value.
void CRunEngine::CheckPositioners()
{
    m_params[kSlotLinkOk] = 1;
    m_params[124] = 1;
    g_bStepperReady = 1;
    if (m_bStepperInUse) {
        for (int axis = 1; axis <= 3; ++axis) {
            ReadStepperPosition(axis);
            // One failed axis ends the check, since its error has been shown and the others would
            // only repeat it.
            if (!m_params[kSlotLinkOk] || !m_params[124])
                return;
            const double at = g_dStepperPos[axis - 1];
            // A position outside the travel means the stepper's count cannot be used, so the run
            // is held back until the motors are reset.
            if (at > m_fPositionerRange || at < positioner::kStepperLowestUm) {
                plat::ShowMessage("Stepper motor needs reset.\nPlease use the SECM Probe command under the Control "
                                  "menu to reset the motors.",
                                  "Warning");
                g_bStepperReady = 0;
                return;
            }
        }
        g_bStepperReady = 1;
    }
    // Reached only when the stepper, if in use, has passed its check on all three axes.
    if (m_bPiezoInUse && m_iModel == 2220 && g_bClosedLoopPositioner)
        InitialiseClosedLoop();
}
