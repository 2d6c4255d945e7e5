// The Zaber-stage probe control: its controls, the opening, the coarse moves, jogging, reset and
// retract, the piezo moves in open and closed loop, the voltage scan and the motor test.
#include "control/inactive/probe/CProbe22B.h"

#include "control/inactive/probe/CMptest22B.h"
#include "control/inactive/probe/piezofile.h"
#include "control/inactive/probe/probejog.h"
#include "control/inactive/probe/stageerrors.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr const char* kAxisNames[3] = { "X", "Y", "Z" };
constexpr const char* kNeedsReset = "Stepper motor needs reset. Do you want to proceed?";

// Cuts towards zero instead of rounding, so 32767.5 becomes 32767 and -1.5 becomes -1. The DAC
// words, loop gains, timer codes and bar positions below are all made this way.
int Trunc(double x)
{
    return static_cast<int>(std::trunc(x));
}

plat::Answer AskWarning(const char* text)
{
    return plat::ShowMessage(text, "Warning", plat::MsgButtons::OkCancel, plat::MsgIcon::Question);
}

} // namespace

// The length, link flag, position flag and Zaber position are bound to the Zaber layer's own
// members, so what m_zaber.SendZaber leaves there is read here at once, with no copying step. This
// needs m_cmd and m_zaber to be constructed before them.
CProbe22B::CProbe22B()
    : Dialog(kResource, "SECM Probe Control")
    , m_zaber(m_cmd, [this](int code) { ShowStageError(code); })
    , m_bLinkOk(m_zaber.m_bLinkOk)
    , m_bPosValid(m_zaber.m_bPosValid)
    , m_nLength(m_zaber.m_nLength)
    , m_fZaberPos(m_zaber.m_fZaberPos)
    , m_nSampleCount(m_zaber.m_nRepeat)
{
    std::memset(m_calBytes, 255, sizeof m_calBytes);
    m_bPosValid = 1;
    m_nSampleCount = 200;
    m_cmd.m_nModel = m_nModel;

    BeginGroup("Stepper Motor Position");
    constexpr const char* kBarEnds[3][2] = { { "Left", "Right" }, { "Rear", "Front" }, { "Up", "Down" } };
    for (int a = 0; a < 3; ++a) {
        AddEdit(kIdStepperAbs[a], std::string(kAxisNames[a]) + " Absolute (um)").ReadOnly().NoTabStop();
        AddEdit(kIdStepperRel[a], "Relative (um)").ReadOnly().NoTabStop();
        AddButton(kIdStepperZero[a], "&Zero");
        AddEdit(kIdStepperTravel[a], "Travel (um)");
        AddButton(kIdStepperMove[a], "&Move");
        // The bar between the names of its ends.
        AddNote(kBarEnds[a][0]).Column(0);
        AddScrollBar(kIdStepperScroll[a], std::string(kBarEnds[a][0]) + ".." + kBarEnds[a][1])
            .Range(0, m_nScrollMax)
            .Column(1);
        AddNote(kBarEnds[a][1]).Column(2);
    }
    EndGroup();
    BeginGroup("Stepper Motor Reset");
    AddRadios(kIdResetX, { "X", "Y", "Z", "All" });
    AddButton(kIdReset, "&Reset");
    AddButton(kIdRetract, "Re&tract");
    EndGroup();
    BeginGroup("Stepper Motor Length");
    AddRadios(kIdLength25, { "&25 mm", "&50 mm" });
    EndGroup();
    BeginGroup("Piezo Stage Position");
    for (int a = 0; a < 3; ++a) {
        AddEdit(kIdPiezoAbs[a], std::string(kAxisNames[a]) + " Absolute (um)").ReadOnly().NoTabStop();
        AddEdit(kIdPiezoRel[a], "Relative (um)").ReadOnly().NoTabStop();
        AddButton(kIdPiezoZero[a], "&Zero");
        AddEdit(kIdPiezoTravel[a], "Travel (um)");
        AddButton(kIdPiezoMove[a], "&Move");
        AddScrollBar(kIdPiezoScroll[a], "").Range(0, m_nScrollMax);
    }
    EndGroup();
    BeginGroup("Piezo Stage Calibration");
    // "Full Range (um)" over the ranges of the axes, each row named by its axis.
    AddColumnHeads({ "Full Range (um)" }, 1);
    for (int a = 0; a < 3; ++a) {
        AddNote(kAxisNames[a]).Column(0);
        AddEdit(kIdPiezoRange[a], std::string(kAxisNames[a]) + " Full Range (um)").Column(1);
        AddButton(kIdCalibrate[a], std::string("&") + kAxisNames[a] + " Calib").Column(2);
    }
    AddButton(kIdSaveToDisk, "Save to Disk");
    AddButton(kIdLoadFromDisk, "Load from Disk");
    AddButton(kIdDummyCalib, "Dummy Calib");
    EndGroup();
    AddCheck(kIdClosedLoop, "Closed-loop Piezo");
    AddButton(kIdScanPiezo, "Scan Piezo");
    AddButton(kIdMotorTest, "Motor Test");
    AddOkCancel();

    // Each handler captures the axis index by value, because the loop variable is gone by the time
    // a control is used. Both bars of an axis lead to the one OnHScroll, which tells them apart by
    // control id.
    for (int a = 0; a < 3; ++a) {
        OnClicked(kIdStepperMove[a], [this, a] { OnMove(a); });
        OnClicked(kIdPiezoMove[a], [this, a] { OnMovePiezo(a); });
        OnClicked(kIdStepperZero[a], [this, a] { OnZero(a); });
        OnClicked(kIdPiezoZero[a], [this, a] { OnZeroPiezo(a); });
        OnClicked(kIdCalibrate[a], [this, a] { OnCalibrate(a); });
        On(plat::Notify::Scroll, kIdStepperScroll[a], [this, a] { OnHScroll(kIdStepperScroll[a]); });
        On(plat::Notify::Scroll, kIdPiezoScroll[a], [this, a] { OnHScroll(kIdPiezoScroll[a]); });
    }
    OnClicked(kIdReset, &CProbe22B::OnReset);
    OnClicked(kIdRetract, &CProbe22B::OnRetract);
    OnClicked(kIdLength25, &CProbe22B::OnLength25);
    OnClicked(kIdLength50, &CProbe22B::OnLength50);
    OnClicked(kIdScanPiezo, &CProbe22B::OnScanPiezo);
    OnClicked(kIdMotorTest, &CProbe22B::OnMotorTest);
    OnClicked(kIdSaveToDisk, &CProbe22B::OnSaveToDisk);
    OnClicked(kIdLoadFromDisk, &CProbe22B::OnLoadFromDisk);
    OnClicked(kIdDummyCalib, &CProbe22B::OnDummyCalibrate);
}

void CProbe22B::DoDataExchange(plat::DataExchange& dx)
{
    // The limits here only bound what can be typed. Whether a move fits the stage depends on its
    // present position and is checked in OnMove, OnMovePiezo, StepPiezo and SetPiezo.
    for (int a = 0; a < 3; ++a)
        dx.Float(kIdStepperTravel[a], m_fRelMove[a], -50000.0f, 50000.0f);
    for (int a = 0; a < 3; ++a)
        dx.Float(kIdPiezoTravel[a], m_fPiezoTravel[a], -100.0f, 100.0f);
    dx.Radio(kIdLength25, m_nLength);
    for (int a = 0; a < 3; ++a)
        dx.Float(kIdPiezoRange[a], m_fPiezoRange[a], 5.0f, 150.0f);
    dx.Check(kIdClosedLoop, m_bClosedLoop);
    for (int a = 0; a < 3; ++a) {
        dx.Scroll(kIdStepperScroll[a], m_nScrollPos[a]);
        dx.Scroll(kIdPiezoScroll[a], m_nPiezoScrollPos[a]);
    }
    dx.Radio(kIdResetX, m_nResetAxis);
}

// ---- Reports, encoder and stage instructions -----------------------------------------------------

const char* CProbe22B::StageErrorText(int code)
{
    switch (code) {
    case 2:
        return "Not a valid Command.";
    case 21:
        return "ADC does not work properly.";
    case 22:
        return "X ADC does not work properly.";
    case 23:
        return "Y ADC does not work properly.";
    case 24:
        return "Z ADC does not work properly.";
    default:
        // Codes not listed above get the shared text, which may be null; ShowStageError turns a
        // null into an empty string.
        return stageerrors::SharedText(code);
    }
}

void CProbe22B::ShowStageError(int code)
{
    // Codes without a text of their own show an empty box.
    const char* text = StageErrorText(code);
    stageerrors::ShowError(text ? text : "");
}

// Sends one positioner command and keeps the link result in m_bLinkOk as well as returning it.
// Parameters such as m_wValue, m_wPair or the SetLoop words must be set before the call, and a
// command that is answered leaves its reply for the caller to read.
int CProbe22B::SendStageCommand(int code)
{
    m_cmd.m_nModel = m_nModel;
    m_bLinkOk = m_cmd.Send(code);
    return m_bLinkOk;
}

// Axis a is device a + 1, so Z is device 3; device 0 carries the renumber and mode instructions.
// The outcome is not returned: callers test Good() and then take the position from m_fZaberPos.
void CProbe22B::SendZaber(int device, int command, float value)
{
    m_cmd.m_nModel = m_nModel;
    m_zaber.SendZaber(device, command, value);
}

// Returns 0 on failure and leaves the last known position of the axis in g_dStepperPos, so the
// read-outs keep showing the older value.
int CProbe22B::ReadStagePosition(int axis)
{
    SendZaber(axis + 1, CZaberLayer::kReturnPosition, 0.0f);
    if (!Good())
        return 0;
    g_dStepperPos[axis] = m_fZaberPos;
    return 1;
}

// Does no range check, so the caller must pass a target within 0..m_fTravel. The stored position
// is taken from the reply, not from the requested value, and stays as it was when the instruction
// fails.
void CProbe22B::MoveStageTo(int axis, float um)
{
    SendZaber(axis + 1, CZaberLayer::kMoveAbsolute, um);
    if (Good())
        g_dStepperPos[axis] = m_fZaberPos;
}

// ---- Opening -------------------------------------------------------------------------------------

void CProbe22B::ApplyLength(int length)
{
    // The length is the index of the radio button: 1 for 50 mm, anything else for 25 mm. The reset
    // positions serve both as the targets of OnReset and as the origin of the absolute read-outs,
    // so changing them shifts those read-outs at the next RefreshPositions without any motion.
    m_nLength = length;
    if (length == 1) {
        m_fTravel = 55000.0f;
        m_fResetPos[0] = 33000.0f;
        m_fResetPos[1] = 40000.0f;
        m_fResetPos[2] = 29000.0f;
    } else {
        m_fTravel = 28000.0f;
        for (float& p : m_fResetPos)
            p = 17000.0f;
    }
}

// Brings the stage up in a fixed order: travel limits, device numbers, stepper positions, piezo
// outputs, then the mode instruction. A failed renumbering or position read skips the rest of that
// chain, but the dialog still opens with the last known positions.
bool CProbe22B::OnInitDialog()
{
    Dialog::OnInitDialog();
    Show(kIdDummyCalib, false);
    ApplyLength(m_nLength);
    CheckRadio(kIdLength25, kIdLength50, kIdLength25 + m_nLength);
    // The range is a divisor when positions are turned into voltages and bar positions, so a value
    // outside 50..150 um is replaced by 85 before the first piezo output.
    for (float& range : m_fPiezoRange)
        if (range < 50.0f || range > 150.0f)
            range = 85.0f;

    m_nCursor = m_nCursorWait;
    plat::ShowCursor(m_nCursor);
    plat::SleepMs(100);
    // Renumbering comes first because the reads that follow address the axes by device numbers 1
    // to 3.
    SendZaber(0, CZaberLayer::kRenumber, 0.0f);
    if (Good()) {
        plat::SleepMs(100);
        bool read = true;
        for (int a = 0; a < 3 && read; ++a)
            read = ReadStagePosition(a) != 0;
        if (read) {
            // In open loop there is no sensor calibration to read, but StepPiezo refuses an
            // uncalibrated axis on model 2210, so the flags are set first. The zero step then
            // sends the stored position again, which brings the output into line with g_fPiezoPos.
            if (m_nModel == 2200 || (m_nModel == 2210 && !m_bClosedLoop)) {
                for (int a = 0; a < 3; ++a)
                    m_bCalibrated[a] = 1;
                for (int a = 0; a < 3; ++a)
                    StepPiezo(a, 0.0f);
            } else if (m_nModel == 2210) {
                CheckClosedLoop();
                if (m_bLinkOk && m_bClosedLoopPresent) {
                    for (int a = 0; a < 3; ++a)
                        ReadPiezoCalibration(a);
                    // Loop instruction 11 carries the three gains as 16-bit words, each reduced to
                    // 99 %: a gain of 200 is sent as 198.
                    m_cmd.SetLoop(11,
                                  3,
                                  Trunc(m_nGain[0] * 0.99) & 0xFFFF,
                                  Trunc(m_nGain[1] * 0.99) & 0xFFFF,
                                  Trunc(m_nGain[2] * 0.99) & 0xFFFF);
                    SendStageCommand(CPositionerCmd::kClosedLoop);
                    plat::SleepMs(1);
                    // Each calibrated axis must reach the position it is sent to within 5 % of its span.
                    bool passed = true;
                    for (int a = 0; a < 3 && passed; ++a) {
                        if (!m_bCalibrated[a])
                            continue;
                        double deviation = 1.0;
                        // Up to five attempts are made, each sending the stored position again and
                        // waiting before the sensor is read. Starting the deviation at 1.0 makes
                        // sure the first attempt runs.
                        for (int tries = 0; tries < 5 && deviation > 0.05; ++tries) {
                            StepPiezo(a, 0.0f);
                            plat::SleepMs(132);
                            const double reading = ReadSensor(a, false);
                            const double span = static_cast<double>(m_fSensorHigh[a]) - m_fSensorLow[a];
                            // The expected reading lies on the straight line between the
                            // calibrated ends. With low 1000000, high 5000000, a range of 80 um
                            // and a position of 20 um it is 2000000; a reading of 2100000 is then
                            // off by 100000 / 4000000 = 0.025 and passes.
                            const double expected = m_fSensorLow[a] + span / m_fPiezoRange[a] * g_fPiezoPos[a];
                            // A negative reading or a zero span counts as a full miss, which also
                            // avoids dividing by zero.
                            deviation = reading < 0 || span == 0 ? 1.0 : std::fabs(reading - expected) / span;
                        }
                        // The first axis that misses after its last attempt ends the check, so one
                        // error is shown and the closing loop instruction is not sent.
                        if (deviation > 0.05) {
                            ShowStageError(kErrPiezoControl);
                            passed = false;
                        }
                    }
                    if (passed)
                        FinishPiezoMove();
                }
            }
            SendZaber(0, CZaberLayer::kSetMode, 0.0f);
        }
    }

    m_nCursor = m_nCursorArrow;
    plat::ShowCursor(m_nCursor);
    RefreshPositions();
    // A position beyond the travel of the chosen motor length is taken as the sign that the stage
    // has lost its reference. One such axis is enough to ask for a reset.
    g_bStageResetDone = 1;
    for (double p : g_dStepperPos)
        if (p > m_fTravel)
            g_bStageResetDone = 0;
    if (!g_bStageResetDone) {
        if (AskWarning(kNeedsReset) != plat::Answer::Ok)
            return true;
        OnReset();
    }
    if (m_nModel == 2200)
        Show(kIdClosedLoop, false);
    RefreshPositions();
    return true;
}

// ---- Read-outs -------------------------------------------------------------------------------------

void CProbe22B::RefreshPositions()
{
    // The read-outs count from the reset positions; Z counts downwards.
    const double abs[3] = { g_dStepperPos[0] - m_fResetPos[0],
                            g_dStepperPos[1] - m_fResetPos[1],
                            m_fResetPos[2] - g_dStepperPos[2] };
    // Relative values count from the positions stored by OnZero or OnReset. Z is turned round as
    // in the absolute values, so a positive Z travel, which lowers the raw position, raises both Z
    // read-outs.
    const double rel[3] = { g_dStepperPos[0] - g_dStepperZero[0],
                            g_dStepperPos[1] - g_dStepperZero[1],
                            g_dStepperZero[2] - g_dStepperPos[2] };
    for (int a = 0; a < 3; ++a) {
        SetText(kIdStepperAbs[a], plat::Format("%.1f", abs[a]));
        SetText(kIdStepperRel[a], plat::Format("%.1f", rel[a]));
        SetText(kIdPiezoAbs[a], plat::Format("%.3f", static_cast<double>(g_fPiezoPos[a])));
        SetText(kIdPiezoRel[a], plat::Format("%.3f", static_cast<double>(g_fPiezoPos[a] - g_fPiezoZero[a])));
        SetText(kIdPiezoRange[a], plat::Format("%.1f", static_cast<double>(m_fPiezoRange[a])));
    }
    for (int a = 0; a < 3; ++a) {
        // The Z bar runs from Up to Down while the raw position grows upwards, so it is mirrored:
        // with a travel of 28000 and Z at 7000 the bar stands at 21000 / 28000, three quarters of
        // its range. OnHScroll applies the reverse of this and must be changed together with it.
        const double stepper = a == 2 ? m_fTravel - g_dStepperPos[2] : g_dStepperPos[a];
        SetRange(kIdStepperScroll[a], 0, m_nScrollMax);
        SetPos(kIdStepperScroll[a], Trunc(stepper / m_fTravel * m_nScrollMax));
        SetRange(kIdPiezoScroll[a], 0, m_nScrollMax);
        SetPos(kIdPiezoScroll[a],
               m_fPiezoRange[a] != 0.0f ? Trunc(g_fPiezoPos[a] / m_fPiezoRange[a] * m_nScrollMax) : 0);
        // The positions are read back from the bars and stored as both current and previous.
        // Without this OnHScroll would take a bar moved by the program for a jog by the user and
        // move the stage again.
        m_nPrevStepperScroll[a] = m_nScrollPos[a] = GetPos(kIdStepperScroll[a]);
        m_nPrevPiezoScroll[a] = m_nPiezoScrollPos[a] = GetPos(kIdPiezoScroll[a]);
    }
}

void CProbe22B::OnZero(int axis)
{
    // Only the origin of the relative read-out changes; nothing is sent to the stage.
    g_dStepperZero[axis] = g_dStepperPos[axis];
    RefreshPositions();
}

void CProbe22B::OnZeroPiezo(int axis)
{
    g_fPiezoZero[axis] = g_fPiezoPos[axis];
    RefreshPositions();
}

// ---- Coarse stage ----------------------------------------------------------------------------------

void CProbe22B::OnMove(int axis)
{
    if (!UpdateData(true))
        return;
    // The position is asked for anew, since the limit check below must not rest on a stored value
    // that may be out of date.
    SendZaber(axis + 1, CZaberLayer::kReturnPosition, 0.0f);
    if (!Good())
        return;
    // A position beyond the travel is not stored, so g_dStepperPos keeps its last plausible value
    // while the user is asked for a reset.
    if (m_fZaberPos > m_fTravel) {
        g_bStageResetDone = 0;
    } else {
        g_dStepperPos[axis] = m_fZaberPos;
        g_bStageResetDone = 1;
    }
    if (!g_bStageResetDone) {
        if (AskWarning(kNeedsReset) != plat::Answer::Ok)
            return;
        OnReset();
        // OnReset returns early, with the flag still 0, when the fields are invalid, the user
        // declines or the renumbering fails. The move is then given up too.
        if (!g_bStageResetDone)
            return;
    }
    // A positive Z travel moves the probe down.
    const double target = axis == 2 ? g_dStepperPos[2] - m_fRelMove[2] : g_dStepperPos[axis] + m_fRelMove[axis];
    // The target is checked before anything moves. With a travel of 28000, X at 27000 and a travel
    // field of 1500 give 28500 and are refused outright, not shortened as OnMovePiezo does.
    if (target > m_fTravel || target < 0) {
        ShowStageError(kErrTravelLimit);
        return;
    }
    m_nCursor = m_nCursorWait;
    plat::ShowCursor(m_nCursor);
    MoveStageTo(axis, static_cast<float>(target));
    // The other two axes are read as well, so that the refresh shows all three as the stage
    // reports them.
    for (int other = 0; other < 3; ++other)
        if (other != axis)
            ReadStagePosition(other);
    m_nCursor = m_nCursorArrow;
    plat::ShowCursor(m_nCursor);
    RefreshPositions();
}

void CProbe22B::OnHScroll(int barId)
{
    // The bars as they stand, then the notification applied to its bar; each bar that moved
    // since the last jog moves its axis, so that a change moves the stage at the bar's next
    // notification.
    if (!UpdateData(true))
        return;
    probejog::ApplyToBar(*this, barId);
    bool refreshed = false;
    for (int a = 0; a < 3; ++a) {
        if (m_nScrollPos[a] == m_nPrevStepperScroll[a])
            continue;
        // The cast keeps the division from being done in integers. A bar at a quarter of its range
        // on a 28000 um travel gives a share of 7000, sent as 7000 for X or Y and as 21000 for the
        // mirrored Z.
        const float share = static_cast<float>(m_nScrollPos[a]) / m_nScrollMax * m_fTravel;
        m_nCursor = m_nCursorWait;
        plat::ShowCursor(m_nCursor);
        SendZaber(a + 1, CZaberLayer::kMoveAbsolute, a == 2 ? m_fTravel - share : share);
        m_nCursor = m_nCursorArrow;
        plat::ShowCursor(m_nCursor);
        if (Good())
            g_dStepperPos[a] = m_fZaberPos;
        // This sets every bar from the stored positions and makes current and previous values
        // equal, so later passes of both loops find no difference: one notification moves at most
        // one axis. After a failed move it also puts the bar back to the last known position.
        RefreshPositions();
        refreshed = true;
    }
    for (int a = 0; a < 3; ++a) {
        if (m_nPiezoScrollPos[a] == m_nPrevPiezoScroll[a])
            continue;
        // SetPiezo checks the range and calibration itself and refreshes the bars on each of its
        // paths, even when it refuses the move, so this counts as refreshed in either case.
        SetPiezo(a, static_cast<float>(m_nPiezoScrollPos[a]) / m_nScrollMax * m_fPiezoRange[a]);
        refreshed = true;
    }
    // A move has refreshed the bars and their previous positions; else the bars keep what this
    // notification made of them for the next.
    if (!refreshed) {
        for (int a = 0; a < 3; ++a) {
            m_nPrevStepperScroll[a] = m_nScrollPos[a];
            m_nPrevPiezoScroll[a] = m_nPiezoScrollPos[a];
        }
    }
}

void CProbe22B::OnReset()
{
    if (!UpdateData(true))
        return;
    if (AskWarning("Stepper motor will reset. Please make sure there are no electrodes and tip on the "
                   "cell/sample holder.")
        != plat::Answer::Ok)
        return;
    SendZaber(0, CZaberLayer::kRenumber, 0.0f);
    if (!Good())
        return;
    plat::SleepMs(500);
    m_nCursor = m_nCursorWait;
    plat::ShowCursor(m_nCursor);
    // The zero follows the axis only when the move succeeded, after which the relative read-out
    // starts again from 0.
    auto toReset = [this](int a) {
        MoveStageTo(a, m_fResetPos[a]);
        if (Good())
            g_dStepperZero[a] = g_dStepperPos[a];
    };
    if (m_nResetAxis >= 0 && m_nResetAxis <= 2) {
        MoveStageTo(m_nResetAxis, 0.0f);
        toReset(m_nResetAxis);
    } else {
        // The probe goes up first, then every axis to its end and back to its reset position.
        SendZaber(3, CZaberLayer::kMoveRelative, 10000.0f);
        if (Good())
            g_dStepperPos[2] = m_fZaberPos;
        // Raw position 0 is the lower end of Z, so Z is sent there only after Y and X have been
        // sent to their ends. On the way back Z is raised to its reset position before X and Y are
        // moved.
        for (int a : { 1, 0, 2 })
            MoveStageTo(a, 0.0f);
        for (int a : { 2, 0, 1 })
            toReset(a);
    }
    m_nCursor = m_nCursorArrow;
    plat::ShowCursor(m_nCursor);
    RefreshPositions();
    g_bStageResetDone = 1;
}

void CProbe22B::OnRetract()
{
    if (!UpdateData(true))
        return;
    if (AskWarning("Stepper motor will fully retract. Please make sure there are no electrodes and tip on the "
                   "cell/sample holder.")
        != plat::Answer::Ok)
        return;
    SendZaber(0, CZaberLayer::kRenumber, 0.0f);
    if (!Good())
        return;
    m_nCursor = m_nCursorWait;
    plat::ShowCursor(m_nCursor);
    // Unlike OnReset, the axes stay at raw position 0 and the zeros are left alone. With the 25 mm
    // positions the absolute read-outs then show -17000.0 for X and Y and 17000.0 for Z.
    if (m_nResetAxis >= 0 && m_nResetAxis <= 2) {
        SendZaber(m_nResetAxis + 1, CZaberLayer::kMoveAbsolute, 0.0f);
        g_dStepperPos[m_nResetAxis] = 0.0;
    } else {
        SendZaber(3, CZaberLayer::kMoveRelative, 10000.0f);
        for (int a : { 1, 0, 2 })
            SendZaber(a + 1, CZaberLayer::kMoveAbsolute, 0.0f);
        for (double& p : g_dStepperPos)
            p = 0.0;
    }
    m_nCursor = m_nCursorArrow;
    plat::ShowCursor(m_nCursor);
    RefreshPositions();
    g_bStageResetDone = 1;
}

void CProbe22B::OnLength25()
{
    ApplyLength(0);
}

void CProbe22B::OnLength50()
{
    if (AskWarning("If your motor length is 25 mm, please do not select 50 mm option. Otherwise the motor will act "
                   "improperly.")
        != plat::Answer::Ok) {
        CheckRadio(kIdLength25, kIdLength50, kIdLength25);
        m_nLength = 0;
        return;
    }
    CheckRadio(kIdLength25, kIdLength50, kIdLength50);
    ApplyLength(1);
}

// ---- Piezo stage -----------------------------------------------------------------------------------

void CProbe22B::SetOpenLoopDac(int axis, float volts)
{
    // The word must be in m_wValue before the command is sent. Adding the axis to the X code
    // relies on the three DAC codes being consecutive.
    m_cmd.m_wValue = CPositionerCmd::PiezoDacWord(volts);
    SendStageCommand(CPositionerCmd::kPiezoDacX + axis);
    plat::SleepMs(2);
}

// Sets a raw voltage through the closed-loop command, with loop instructions 4, 5 and 6 for X, Y
// and Z. Like SetOpenLoopDac it leaves g_fPiezoPos alone, so a caller that wants the read-outs to
// agree has to update it.
void CProbe22B::SetPiezoDac(int axis, float volts)
{
    m_cmd.SetLoop(4 + axis, 1, CPositionerCmd::PiezoDacWord(volts));
    SendStageCommand(CPositionerCmd::kClosedLoop);
    plat::SleepMs(5);
}

// Picks the output path by model; for models other than 2200 and 2210 nothing is sent.
void CProbe22B::SetPiezoVolts(int axis, float volts)
{
    if (m_nModel == 2200)
        SetOpenLoopDac(axis, volts);
    else if (m_nModel == 2210)
        SetPiezoDac(axis, volts);
}

// Maps 0..range onto 0.5..9.5 V and that onto a 16-bit word for 10 V full scale. With a range of
// 85, a position of 42.5 gives 5.0 V and word 32767, while 0 gives 0.5 V and word 3276. The range
// must not be zero, and the mask would wrap a voltage outside 0..10 V, so positions have to be
// checked beforehand.
int CProbe22B::OpenLoopWord(float p, float range)
{
    const float volts = p / range * 9.0f + 0.5f;
    return Trunc(static_cast<double>(volts) * 65535.0 / 10.0) & 0xFFFF;
}

int CProbe22B::SendPiezoOutput(int axis, float p)
{
    if (ClosedLoopPath()) {
        const std::uint32_t target =
            CPositionerCmd::PiezoTargetCount(m_fSensorLow[axis], m_fSensorHigh[axis], m_fPiezoRange[axis], p);
        // The 32-bit target goes out as its low word, then its high word. The third word packs the
        // rate code above the settle time: 6 and 64 give 6 * 256 + 64 = 1600. The settle time must
        // stay below 256 or it would spill into the rate code.
        m_cmd.SetLoop(1 + axis,
                      3,
                      static_cast<int>(target & 0xFFFF),
                      static_cast<int>(target >> 16),
                      m_nRateCode[axis] * 256 + m_nSettleMs[axis]);
        if (!SendStageCommand(CPositionerCmd::kClosedLoop))
            return 0;
        plat::SleepMs(m_nSettleMs[axis]);
        return 1;
    }
    // For other models there is no piezo output to set, and this counts as success so that callers
    // do not report a link error.
    if (m_nModel != 2200 && m_nModel != 2210)
        return 1;
    m_cmd.m_wValue = OpenLoopWord(p, m_fPiezoRange[axis]);
    if (!SendStageCommand(CPositionerCmd::kPiezoDacX + axis))
        return 0;
    plat::SleepMs(2);
    return 1;
}

// Sends loop instruction 10, which carries no words, after a closed-loop move. It is left out
// until all three axes are calibrated, even if only one of them was moved.
void CProbe22B::FinishPiezoMove()
{
    if (!m_bCalibrated[0] || !m_bCalibrated[1] || !m_bCalibrated[2])
        return;
    m_cmd.SetLoop(10, 0);
    SendStageCommand(CPositionerCmd::kClosedLoop);
    plat::SleepMs(1);
}

void CProbe22B::CheckClosedLoop()
{
    m_cmd.SetLoop(0, 0);
    if (!SendStageCommand(CPositionerCmd::kClosedLoop)) {
        ShowStageError(kErrLink);
        return;
    }
    // A controller that is present answers loop instruction 0 with the byte 90 within a second;
    // any other byte, or none, counts as absent. OnInitDialog goes on with the closed loop only if
    // both the link and this flag are set.
    const int b = m_zaber.ReadByteWithin(1000);
    m_bClosedLoopPresent = b == 90;
    if (!m_bClosedLoopPresent)
        ShowStageError(kErrNoController);
    plat::SleepMs(5);
}

void CProbe22B::StepPiezo(int axis, float delta)
{
    const float p = g_fPiezoPos[axis] + delta;
    // The margin of 0.001 um absorbs the rounding that builds up when OnMovePiezo adds twenty
    // float steps, so a move to exactly 0 or the full range is not refused at its last step.
    if (p < -0.001f || p > m_fPiezoRange[axis] + 0.001f) {
        ShowStageError(kErrPiezoLimit);
        return;
    }
    if (m_nModel == 2210 && !m_bCalibrated[axis]) {
        // The error codes of the three axes are consecutive, X first, so the axis index selects
        // the right one.
        ShowStageError(kErrNotCalibratedX + axis);
        return;
    }
    g_fPiezoPos[axis] = p;
    if (!SendPiezoOutput(axis, p))
        ShowStageError(kErrLink);
}

void CProbe22B::SetPiezo(int axis, float p)
{
    if (p < -0.001f || p > m_fPiezoRange[axis] + 0.001f) {
        ShowStageError(kErrPiezoLimit);
    } else if (m_nModel == 2210 && !m_bCalibrated[axis]) {
        ShowStageError(kErrNotCalibratedX + axis);
    } else {
        // The old position is put back when the output could not be sent, so the refresh below
        // returns the bar and read-outs to the position held before.
        const float old = g_fPiezoPos[axis];
        g_fPiezoPos[axis] = p;
        if (!SendPiezoOutput(axis, p)) {
            g_fPiezoPos[axis] = old;
            ShowStageError(kErrLink);
        }
    }
    RefreshPositions();
}

void CProbe22B::OnMovePiezo(int axis)
{
    if (!UpdateData(true))
        return;
    const float range = m_fPiezoRange[axis];
    float travel = m_fPiezoTravel[axis];
    const float target = g_fPiezoPos[axis] + travel;
    // A travel beyond an end is reported and then shortened to reach that end: at 80 um with a
    // range of 85, a travel of 10 becomes 5 and the move still takes place.
    if (target > range) {
        ShowStageError(kErrPiezoLimit);
        travel = range - g_fPiezoPos[axis];
    } else if (target < 0.0f) {
        ShowStageError(kErrPiezoLimit);
        travel = -g_fPiezoPos[axis];
    }
    if (m_nModel != 2200 && m_nModel != 2210) {
        RefreshPositions();
        return;
    }
    const bool closed = ClosedLoopPath();
    // Checked once before the loop; otherwise StepPiezo would show the same error for each of the
    // twenty steps.
    if (closed && !m_bCalibrated[axis]) {
        ShowStageError(kErrNotCalibratedX + axis);
        RefreshPositions();
        return;
    }
    // Twenty equal steps; in closed loop the first nineteen settle briefly, the last fully.
    for (int k = 0; k < 20; ++k) {
        const bool last = k == 19;
        if (closed) {
            // SendPiezoOutput both sends these values and sleeps for the settle time, so a
            // closed-loop move waits at least 19 * 16 + 64 = 368 ms. The last step also leaves the
            // full settings in place for later single moves.
            m_nSettleMs[axis] = last ? 64 : 16;
            m_nRateCode[axis] = last ? 6 : 4;
        }
        StepPiezo(axis, travel / 20.0f);
        if (!m_bLinkOk) {
            // A broken link can end the loop while the brief settings are in force, so the full
            // ones are restored before leaving.
            m_nSettleMs[axis] = 64;
            m_nRateCode[axis] = 6;
            return;
        }
    }
    if (closed)
        FinishPiezoMove();
    RefreshPositions();
}

void CProbe22B::OnScanPiezo()
{
    // The handshake is called on the link directly, bypassing SendStageCommand, so the model has
    // to be handed over here. It is tried before the user is asked to confirm the scan.
    m_cmd.m_link.m_iModel = m_nModel;
    m_bLinkOk = m_cmd.m_link.Handshake();
    if (!m_bLinkOk) {
        ShowStageError(kErrLink);
        return;
    }
    if (!piezofile::ConfirmVoltageScan())
        return;
    m_nCursor = m_nCursorWait;
    plat::ShowCursor(m_nCursor);
    // Puts the same voltage on all three axes, one after the other, and pauses after each. The
    // scan calls it for every level, and it does not touch the stored piezo positions.
    auto level = [this](float v) {
        for (int a = 0; a < 3; ++a) {
            if (m_nModel == 2200)
                SetOpenLoopDac(a, v);
            else if (m_nModel == 2210)
                SetPiezoDac(a, v);
            plat::SleepMs(20);
        }
    };
    piezofile::RunVoltageScan(level);
    m_nCursor = m_nCursorArrow;
    plat::ShowCursor(m_nCursor);
    RefreshPositions();
    piezofile::ScanDone();
}

void CProbe22B::OnMotorTest()
{
    CMptest22B test;
    m_cmd.m_link.m_iModel = m_nModel;
    m_bLinkOk = m_cmd.m_link.Handshake();
    if (!m_bLinkOk) {
        ShowStageError(kErrLink);
        return;
    }
    test.m_nModel = m_nModel;
    test.m_nCursorArrow = m_nCursorArrow;
    test.m_nCursorWait = m_nCursorWait;
    (void)test.DoModal();
    // The test runs in its own dialog, so the positions stored here may no longer hold once it
    // closes. Whatever its result, the piezo outputs are set to 0 V with their positions cleared,
    // and the steppers are read again.
    for (int a = 0; a < 3; ++a) {
        SetPiezoVolts(a, 0.0f);
        plat::SleepMs(10);
    }
    for (float& p : g_fPiezoPos)
        p = 0.0f;
    // The work is done in the condition, which stops at the first axis that cannot be read.
    for (int a = 0; a < 3 && ReadStagePosition(a); ++a) {
    }
    RefreshPositions();
}

// ---- Encoder operations without a control ------------------------------------------------------------

void CProbe22B::SetSamplingTimer(float seconds)
{
    // The clamp keeps the code within its field: the longest period gives 0.4 * 19531.25 - 1, cut
    // to 6811 or 7811 at most, well below the 0x4000 and 0x8000 that mark the faster rates.
    const double t = std::clamp(static_cast<double>(seconds), 0.00007, 0.4);
    int code = 0;
    // The shortest fitting rate range gives the finest steps. A period of 0.015625 s gives 4881 +
    // 0x8000 = 37649, 0.0625 s gives 4881 + 0x4000 = 21265 and 0.25 s gives plain 4881. The bound
    // 0.10001 keeps a float 0.1, which is slightly above 0.1, in the middle range.
    if (t < 0.0256)
        code = Trunc(t * 312500.0 - 1.0) + 0x8000;
    else if (t <= 0.10001)
        code = Trunc(t * 78125.0 - 1.0) + 0x4000;
    else
        code = Trunc(t * 19531.25 - 1.0);
    m_cmd.m_wPair[0] = code;
    m_cmd.m_wPair[1] = 57888;
    // The reply is read and dropped so that it does not stay in the input to be taken for the
    // answer to the next command.
    if (SendStageCommand(CPositionerCmd::kSamplingTimer))
        (void)m_zaber.ReadByteWithin(kControllerReplyMs);
}

double CProbe22B::ReadAdcVolts()
{
    if (!SendStageCommand(CPositionerCmd::kReadAdc))
        return 0.0;
    std::uint8_t b[3] = {};
    if (!ReadControllerBytes(b, 3))
        return 0.0;
    // The reading arrives low byte first as a 24-bit count whose centre, 8388608, stands for 0 V.
    // Bytes 0, 0, 0xC0 make 12582912, which is 10 V; a count of 0 is -20 V. A failed read also
    // returns 0.0, so the value alone does not tell a caller which it was.
    const double r = b[0] | (b[1] << 8) | (b[2] << 16);
    return (r - 8388608.0) * 20.0 / 8388608.0;
}
