// The probe-control dialog: its controls, the opening, the stepper moves, homing and reset, the
// stored positions, the scroll jogging and the piezo moves.
#include "control/inactive/probe/CProbe57C.h"

#include "control/inactive/probe/probejog.h"
#include "control/inactive/probe/stageerrors.h"
#include "platform/clock.h"
#include "platform/cursors.h"
#include "platform/numtext.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"

#include <cmath>
#include <cstring>

namespace {

constexpr const char* kAxisNames[3] = { "X", "Y", "Z" };

// Rounds toward zero, so a bar position computed as 6249.9 becomes 6249 and the bar does not run
// ahead of the stage.
int Trunc(double x)
{
    return static_cast<int>(std::trunc(x));
}

} // namespace

// Builds the controls group by group and then binds them. Nothing goes out on the link here; the
// first traffic comes from OnInitDialog.
CProbe57C::CProbe57C()
    : Dialog(kResource, "SECM Probe Control")
{
    std::memset(m_calBytes, 255, sizeof m_calBytes);
    m_cmd.m_nModel = m_nModel;
    // Motor type 0 gets 16000 and types 1 and 2 get 10000; for another type the global keeps the
    // value it had. StepperPositionUm turns position words into um with this period, so it must be
    // set before a move reads its reply.
    g_dStepperPeriodNm = g_iMotorType == 0 ? 16000.0 : (g_iMotorType == 1 || g_iMotorType == 2 ? 10000.0 : g_dStepperPeriodNm);

    BeginGroup("Stage Home and Reset");
    AddRadios(kIdResetX, { "X", "Y", "Z", "All" });
    AddButton(kIdReset, "&Reset");
    EndGroup();
    BeginGroup("Stepper Stage Moving Speed (um/sec)");
    AddEdit(kIdSpeed, "");
    AddCheck(kIdMaxSpeed, "Max Speed");
    EndGroup();
    // A column per stored position: its X, Y and Z, Set and Goto.
    BeginGroup("Stepper Stage Position Set and Relocate");
    AddColumnHeads({ "Position 1", "Position 2", "Position 3", "Position 4" }, 1);
    for (int a = 0; a < 3; ++a) {
        AddNote(kAxisNames[a]).Column(0);
        for (int n = 0; n < 4; ++n)
            AddEdit(kIdStoredFirst + 3 * n + a, kAxisNames[a]).ReadOnly().NoTabStop().Column(n + 1);
    }
    for (int n = 0; n < 4; ++n)
        AddButton(kIdSet[n], "Set").Column(n + 1);
    for (int n = 0; n < 4; ++n)
        AddButton(kIdGoto[n], "Goto").Column(n + 1);
    EndGroup();
    // A row per axis, the stepper's and the piezo's alike: its positions, Zero, the travel and
    // Move, and its bar between the names of its ends.
    BeginGroup("Stepper Stage Position");
    AddColumnHeads({ "Absolute (um)", "Relative (um)", "", "Travel (um)" }, 1);
    constexpr const char* kBarEnds[3][2] = { { "Left", "Right" }, { "Rear", "Front" }, { "Up", "Down" } };
    for (int a = 0; a < 3; ++a) {
        AddNote(kAxisNames[a]).Column(0);
        AddEdit(kIdStepperAbs[a], std::string(kAxisNames[a]) + " Absolute (um)").ReadOnly().NoTabStop().Column(1);
        AddEdit(kIdStepperRel[a], "Relative (um)").ReadOnly().NoTabStop().Column(2);
        AddButton(kIdStepperZero[a], "&Zero").Column(3);
        AddEdit(kIdStepperTravel[a], "Travel (um)").Column(4);
        AddButton(kIdStepperMove[a], "&Move").Column(5);
        AddNote(kBarEnds[a][0]).Column(6);
        AddScrollBar(kIdStepperScroll[a], std::string(kBarEnds[a][0]) + ".." + kBarEnds[a][1])
            .Range(0, m_nScrollMax)
            .Column(7);
        AddNote(kBarEnds[a][1]).Column(8);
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
    AddButton(kIdLoadFromDisk, "Load From Disk");
    AddButton(kIdDummyCalib, "Dummy Calib  X Y Z").Hidden();
    for (int a = 0; a < 3; ++a)
        AddButton(kIdDummyAxis[a], kAxisNames[a]).Hidden();
    EndGroup();
    BeginGroup("Piezo Stage Position");
    AddColumnHeads({ "Absolute (um)", "Relative (um)", "", "Travel (um)" }, 1);
    for (int a = 0; a < 3; ++a) {
        AddNote(kAxisNames[a]).Column(0);
        AddEdit(kIdPiezoAbs[a], std::string(kAxisNames[a]) + " Absolute (um)").ReadOnly().NoTabStop().Column(1);
        AddEdit(kIdPiezoRel[a], "Relative (um)").ReadOnly().NoTabStop().Column(2);
        AddButton(kIdPiezoZero[a], "&Zero").Column(3);
        AddEdit(kIdPiezoTravel[a], "Travel (um)").Column(4);
        AddButton(kIdPiezoMove[a], "&Move").Column(5);
        AddScrollBar(kIdPiezoScroll[a], "").Range(0, m_nScrollMax).Column(6);
    }
    EndGroup();
    AddButton(kIdScanPiezo, "Scan Piezo");
    AddCheck(kIdClosedLoop, "Closed-loop Piezo");
    AddEdit(kIdTimeLeft, "Time Left (sec):").ReadOnly().NoTabStop();
    AddButton(kIdStop, "Stop");
    AddOkCancel();

    // The index is captured by value, because the lambdas run long after the loop variable is
    // gone.
    for (int a = 0; a < 3; ++a) {
        OnClicked(kIdStepperMove[a], [this, a] { OnMove(a); });
        OnClicked(kIdStepperZero[a], [this, a] { OnZero(a); });
        OnClicked(kIdPiezoMove[a], [this, a] { OnMovePiezo(a); });
        OnClicked(kIdPiezoZero[a], [this, a] { OnZeroPiezo(a); });
        OnClicked(kIdCalibrate[a], [this, a] { OnCalibrate(a); });
        OnClicked(kIdDummyAxis[a], [this, a] { OnDummyCalibrateAxis(a); });
        // The scroll handler is given the id of the bar and not the axis, since the stepper and
        // piezo bars share OnHScroll and an axis number alone could not tell them apart.
        On(plat::Notify::Scroll, kIdStepperScroll[a], [this, a] { OnHScroll(kIdStepperScroll[a]); });
        On(plat::Notify::Scroll, kIdPiezoScroll[a], [this, a] { OnHScroll(kIdPiezoScroll[a]); });
    }
    for (int n = 0; n < 4; ++n) {
        OnClicked(kIdGoto[n], [this, n] { OnGotoPosition(n); });
        OnClicked(kIdSet[n], [this, n] { OnSetPosition(n); });
    }
    OnClicked(kIdReset, &CProbe57C::OnReset);
    OnClicked(kIdScanPiezo, &CProbe57C::OnScanPiezo);
    OnClicked(kIdSaveToDisk, &CProbe57C::OnSaveToDisk);
    OnClicked(kIdLoadFromDisk, &CProbe57C::OnLoadFromDisk);
    OnClicked(kIdStop, &CProbe57C::OnStop);
    OnClicked(kIdDummyCalib, &CProbe57C::OnDummyCalibrate);
}

void CProbe57C::DoDataExchange(plat::DataExchange& dx)
{
    // Each handler that works with typed values calls UpdateData(true) first and gives up when it
    // fails, so the ranges here are the first barrier before a move. They bound the distance only;
    // whether the target lies within the travel is checked in OnMove.
    for (int a = 0; a < 3; ++a)
        dx.Double(kIdStepperTravel[a], m_dRelMove[a], -50000.0, 50000.0);
    for (int a = 0; a < 3; ++a)
        dx.Scroll(kIdStepperScroll[a], m_nScrollPos[a]);
    dx.Float(kIdSpeed, m_fSpeed, 0.001f, m_fMaxSpeed);
    dx.Check(kIdMaxSpeed, m_bMaxSpeed);
    dx.Radio(kIdResetX, m_nResetAxis);
    dx.Check(kIdClosedLoop, m_bClosedLoop);
    for (int a = 0; a < 3; ++a)
        dx.Float(kIdPiezoTravel[a], m_fPiezoTravel[a], -100.0f, 100.0f);
    for (int a = 0; a < 3; ++a)
        dx.Scroll(kIdPiezoScroll[a], m_nPiezoScrollPos[a]);
    // The full ranges go X, Z, Y.
    dx.Float(kIdPiezoRange[0], m_fPiezoRange[0], 50.0f, 200.0f);
    dx.Float(kIdPiezoRange[2], m_fPiezoRange[2], 50.0f, 200.0f);
    dx.Float(kIdPiezoRange[1], m_fPiezoRange[1], 50.0f, 200.0f);
}

// ---- Link, waits and reports ---------------------------------------------------------------------

int CProbe57C::SendOrReport(int code)
{
    // The model is copied before each send because OnInitDialog changes m_nModel after the
    // constructor has handed it to m_cmd.
    m_cmd.m_nModel = m_nModel;
    m_bLinkOk = m_cmd.Send(code);
    if (!m_bLinkOk)
        ShowStageError(kErrLink);
    return m_bLinkOk;
}

// Does nothing until OnInitDialog sets m_bPumpMessages near its end. Dispatching can run another
// handler of this dialog in the middle of the caller, which is why the handlers test m_bBusy
// first.
void CProbe57C::PumpMessages()
{
    if (m_bPumpMessages)
        plat::PumpMessages();
}

// Sleeps without dispatching messages, so a click on Stop is only noticed at the next
// PumpMessages. Keep the waits short.
void CProbe57C::Wait(int ms)
{
    plat::SleepMs(ms);
}

// The callback runs while the byte is awaited: it dispatches messages, which lets OnStop set its
// flag, and then ends the wait if stopEnds is set. HomeAxis takes -2 as ended by Stop and -1 as a
// failed wait.
int CProbe57C::AwaitStatus(std::int64_t limitMs, bool stopEnds)
{
    return m_cmd.AwaitByte(limitMs, [&] {
        PumpMessages();
        return stopEnds && m_bStopRequest;
    });
}

// Returns 1 with all n bytes stored, or 0 after marking the position invalid and showing the
// error. On 0 the buffer may be partly filled and must not be used.
int CProbe57C::ReadReply(std::uint8_t* bytes, int n, int limitMs)
{
    // A bounded read: the controller answers at once or not at all; a motion handler keeps
    // dispatching messages meanwhile so that Stop is taken.
    const std::int64_t t0 = plat::MonotonicMs();
    for (int k = 0; k < n;) {
        const int b = m_cmd.m_link.ReadByteNoWait();
        if (b >= 0) {
            bytes[k++] = static_cast<std::uint8_t>(b);
            continue;
        }
        // The limit covers the whole reply and not each byte: t0 is not renewed when a byte
        // arrives.
        if (m_cmd.m_link.IsGone() || plat::MonotonicMs() - t0 > limitMs) {
            m_bPosValid = 0;
            ShowStageError(kErrController);
            return 0;
        }
        plat::SleepMs(1);
        // Messages are dispatched only while a motion handler holds m_bBusy. Without that guard a
        // click could start another command while this reply is still coming in.
        if (m_bBusy)
            PumpMessages();
    }
    return 1;
}

// The codes handled here belong to this dialog and the rest come from the shared table. Numbers do
// not carry over between dialogs: 22 is the X converter here but the busy error in CProbe22C.
const char* CProbe57C::StageErrorText(int code)
{
    switch (code) {
    case 2:
        return "No position data is available. Please reset the motor.";
    case 14:
        return "Improper communication with the motor controller, please check if the motor controller is on.";
    case 15:
        return "No response for 60 seconds.";
    case 16:
        return "Stepper back 100 um and forward 200 um but can not hit the boundary.";
    case 17:
        return "Piezo back and stepper forward 200 um but can not hit the boundary.";
    case 21:
        return "Closed Loop Controller ADC does not work properly.";
    case 22:
        return "X ADS1256 does not work properly.";
    case 23:
        return "Y ADS1256 does not work properly.";
    case 24:
        return "Z ADS1256 does not work properly.";
    case 25:
        return "Motor is moving. Please stop the motor before execute new action.";
    default:
        return stageerrors::SharedText(code);
    }
}

void CProbe57C::ShowStageError(int code)
{
    // A code without a text shows no message.
    if (const char* text = StageErrorText(code))
        stageerrors::ShowError(text);
}

void CProbe57C::ShowStageInfo(int code)
{
    stageerrors::ShowInfo(code);
}

// ---- Opening and closing -------------------------------------------------------------------------

bool CProbe57C::OnInitDialog()
{
    // The opening runs in a fixed order: stepper positions, closed-loop controller, piezo
    // calibration and check, then the fields, and last the question whether to reset. The reset
    // comes last because it needs message dispatching switched on.
    Dialog::OnInitDialog();
    Show(kIdDummyCalib, false);
    for (int id : kIdDummyAxis)
        Show(id, false);
    m_nModel = 2220;

    // Positions first; a failed read skips the controller.
    bool good = true;
    // Stops at the first axis that fails. ReadPosition has already shown its error, so a dead link
    // gives one message instead of three.
    for (int a = 0; a < 3 && good; ++a) {
        Wait(20);
        good = ReadPosition(a) && m_bLinkOk && m_bPosValid;
    }
    if (good) {
        Wait(20);
        if (m_nModel == 2220) {
            CheckClosedLoop();
            if (m_bClosedLoopPresent) {
                for (int a = 0; a < 3; ++a) {
                    Wait(10);
                    ReadPiezoCalibration(a);
                }
                Wait(10);
                // The three gains go out at 99 %, cut to whole numbers and to 16 bits: a gain of
                // 101 gives 99.99 and is sent as 99.
                m_cmd.SetLoop(11,
                              3,
                              Trunc(m_nGain[0] * 0.99) & 0xFFFF,
                              Trunc(m_nGain[1] * 0.99) & 0xFFFF,
                              Trunc(m_nGain[2] * 0.99) & 0xFFFF);
                m_bLinkOk = m_cmd.Send(CPositionerCmd::kClosedLoop);
                Wait(10);
            }
        }
        if (m_bClosedLoopPresent && m_bClosedLoop) {
            // Each calibrated axis must reach the position it is sent to within 5 % of its span.
            bool passed = true;
            for (int a = 0; a < 3 && passed; ++a) {
                if (!m_bCalibrated[a])
                    continue;
                // Starts at the full deviation so that the loop runs at least once; up to five
                // tries give the axis time to come within 5 %.
                double deviation = 1.0;
                for (int tries = 0; tries < 5 && deviation > 0.05; ++tries) {
                    // A step of 0 sends the present target again without changing it.
                    StepPiezo(a, 0.0f);
                    Wait(100);
                    const double reading = ReadSensor(a, false);
                    const double span = static_cast<double>(m_fSensorHigh[a]) - m_fSensorLow[a];
                    // The expected reading lies on the line between the two sensor ends. With low
                    // 1000, high 9000, range 100 um and position 50 um it is 1000 + 8000 / 100 *
                    // 50 = 5000. A reading of 5300 then deviates by 300 / 8000 = 0.0375 and
                    // passes.
                    const double expected = m_fSensorLow[a] + span / m_fPiezoRange[a] * g_fPiezoPos[a];
                    // A negative reading or a span of zero counts as the full deviation, which
                    // also avoids the division by zero.
                    deviation = reading < 0 || span == 0 ? 1.0 : std::fabs(reading - expected) / span;
                }
                if (deviation > 0.05) {
                    ShowStageError(kErrPiezoControl);
                    passed = false;
                }
            }
            if (passed)
                FinishPiezoMove();
        } else if (m_bClosedLoopPresent) {
            // With the loop switched off the axes are simply marked calibrated. PiezoTo refuses an
            // unmarked axis on model 2220 even when it would only record the position.
            for (int a = 0; a < 3; ++a)
                m_bCalibrated[a] = 1;
            for (int a = 0; a < 3; ++a)
                StepPiezo(a, 0.0f);
        }
    }

    m_nCursor = plat::kCursorArrow;
    plat::ShowCursor(m_nCursor);
    // Must come before the OnReset below: without dispatching, homing and the moves after it could
    // not take a Stop.
    m_bPumpMessages = 1;
    for (int a = 0; a < 3; ++a)
        SetText(kIdStepperTravel[a], plat::Format("%.3f", m_dRelMove[a]));
    SetText(kIdTimeLeft, "0");
    RefreshPositions();

    // The stage counts as reset until one axis is found beyond the travel. If the reads above
    // failed, this judges the positions recorded earlier.
    g_bStageResetDone = 1;
    for (double p : g_dStepperPos)
        if (p > m_fTravel)
            g_bStageResetDone = 0;
    if (!g_bStageResetDone) {
        // Cancel leaves the dialog open with g_bStageResetDone at 0.
        if (plat::ShowMessage("Stage needs reset. Do you want to proceed?",
                              "Warning",
                              plat::MsgButtons::OkCancel,
                              plat::MsgIcon::Question)
            != plat::Answer::Ok)
            return true;
        OnReset();
    }
    RefreshPositions();
    return true;
}

// The click can arrive through PumpMessages while a move is still running in this same object.
// Closing then would pull the dialog away under the handler waiting for the controller.
void CProbe57C::OnOK()
{
    if (m_bBusy) {
        ShowStageError(kErrBusy);
        return;
    }
    Dialog::OnOK();
}

// Refused while busy for the same reason as OK.
void CProbe57C::OnCancel()
{
    if (m_bBusy) {
        ShowStageError(kErrBusy);
        return;
    }
    Dialog::OnCancel();
}

// Writes the recorded positions into the fields and bars without asking the controller. Call it
// after changing a position, a zero or a range.
void CProbe57C::RefreshPositions()
{
    for (int a = 0; a < 3; ++a) {
        SetText(kIdStepperAbs[a], plat::Format("%.3f", g_dStepperPos[a]));
        SetText(kIdStepperRel[a], plat::Format("%.3f", g_dStepperPos[a] - g_dStepperZero[a]));
        SetText(kIdPiezoAbs[a], plat::Format("%.3f", static_cast<double>(g_fPiezoPos[a])));
        SetText(kIdPiezoRel[a], plat::Format("%.3f", static_cast<double>(g_fPiezoPos[a] - g_fPiezoZero[a])));
        SetText(kIdPiezoRange[a], plat::Format("%.1f", static_cast<double>(m_fPiezoRange[a])));
        SetRange(kIdStepperScroll[a], 0, m_nScrollMax);
        // Scales the position to the bar: 12500 um of a 50000 um travel on a bar ending at 25000
        // gives 6250. The bar is thus coarser than the position, here 2 um per unit.
        SetPos(kIdStepperScroll[a], Trunc(g_dStepperPos[a] / m_fTravel * m_nScrollMax));
        SetRange(kIdPiezoScroll[a], 0, m_nScrollMax);
        // A range of zero puts the bar at 0 instead of dividing by it.
        SetPos(kIdPiezoScroll[a],
               m_fPiezoRange[a] != 0.0f ? Trunc(g_fPiezoPos[a] / m_fPiezoRange[a] * m_nScrollMax) : 0);
        // The bar is read back and taken as both the present and the previous position. Otherwise
        // OnHScroll would see the bar moved by this code as a user's scroll and move the stage.
        m_nPrevStepperScroll[a] = m_nScrollPos[a] = GetPos(kIdStepperScroll[a]);
        m_nPrevPiezoScroll[a] = m_nPiezoScrollPos[a] = GetPos(kIdPiezoScroll[a]);
    }
    for (int n = 0; n < 4; ++n)
        for (int a = 0; a < 3; ++a)
            SetText(kIdStoredFirst + 3 * n + a, plat::Format("%.3f", m_dStored[n][a]));
}

// ---- Stepper positions and moves -----------------------------------------------------------------

int CProbe57C::ReadPosition(int axis)
{
    // The axis is 0..2 in this class and 1..3 in the command, hence the + 1 below. The recorded
    // position changes only on a good read. A link failure leaves m_bPosValid as it was, while a
    // missing position or a bad reply clears it.
    m_cmd.m_nModel = m_nModel;
    double um = 0;
    const CPositionerCmd::PositionRead read = m_cmd.ReadStagePosition(axis + 1, um, kReplyLimitMs);
    m_bLinkOk = m_cmd.m_bLinkOk;
    switch (read) {
    case CPositionerCmd::PositionRead::Ok:
        m_dLastPos = um;
        g_dStepperPos[axis] = um;
        m_bPosValid = 1;
        return 1;
    case CPositionerCmd::PositionRead::LinkFailed:
        ShowStageError(kErrLink);
        return 0;
    case CPositionerCmd::PositionRead::NoPosition:
        m_bPosValid = 0;
        ShowStageError(kErrNoPosition);
        return 0;
    default:
        m_bPosValid = 0;
        ShowStageError(kErrController);
        return 0;
    }
}

// Sends the move and stays here until the controller reports its end, Stop is pressed or the time
// runs out. It does not set m_bBusy: the caller must do so first, since OnStop ignores clicks
// while the flag is 0.
void CProbe57C::MoveRelative(int axis, double d)
{
    // Nothing is sent while a Stop is pending or when the distance is practically zero, so a
    // MoveAbsolute to the present position ends here.
    if (m_bStopRequest || std::fabs(d) < 9.999e-10)
        return;
    const double v = CPositionerCmd::MoveSpeed(d, axis == 2, m_bMaxSpeed != 0, m_fSpeed, m_fMaxSpeed);
    const std::uint32_t s = CPositionerCmd::SpeedCount(v, g_iMotorType);
    const std::uint32_t dc = CPositionerCmd::DistanceCount(d, g_iMotorType);
    // The controller cannot step fewer counts than its speed prescale.
    if (CPositionerCmd::PrescaleFactor(s) + 0.001 > dc)
        return;
    m_cmd.m_nAxis = axis + 1;
    m_cmd.SetCounts(dc, s);
    m_cmd.m_wMode = CPositionerCmd::ModeWord(d >= 0, m_bRepeat != 0);
    // Counts divided by counts per second: 20000 counts at 4000 give 5 s. The test keeps a speed
    // count of zero from dividing.
    const double seconds = s > 0 ? static_cast<double>(dc) / s : 0.0;
    m_bStopRequest = 0;
    if (!SendOrReport(CPositionerCmd::kStepperMove))
        return;

    // The end is awaited for the move's own time and a margin; the countdown shows every 0.1 s
    // the time left as that tenth began.
    const std::int64_t t0 = plat::MonotonicMs();
    // The factor 1250 turns seconds into milliseconds with a quarter added: a move of 5 s may take
    // 6250 + 5000 = 11250 ms before it counts as failed.
    const std::int64_t limit = static_cast<std::int64_t>(seconds * 1250.0) + 5000;
    std::int64_t shownAt = t0;
    double left = seconds;
    int status = -1;
    for (;;) {
        // Polled without blocking, so that the countdown and the Stop button stay alive during the
        // move.
        status = m_cmd.m_link.ReadByteNoWait();
        if (status >= 0)
            break;
        const std::int64_t now = plat::MonotonicMs();
        if (m_cmd.m_link.IsGone() || now - t0 > limit) {
            SetText(kIdTimeLeft, "0");
            m_bPosValid = 0;
            ShowStageError(kErrController);
            return;
        }
        if (now - shownAt >= 100) {
            SetText(kIdTimeLeft, plat::Format("%.1f", left > 0 ? left : 0.0));
            shownAt = now;
            left = seconds - (now - t0) / 1000.0;
        }
        plat::SleepMs(1);
        // This is where a click on Stop gets in: OnStop sets the flag, and the next line acts on
        // it.
        PumpMessages();
        if (m_bStopRequest) {
            m_cmd.m_link.WriteByte(27);
            plat::Ui().Beep(plat::BeepKind::Default);
            SetText(kIdTimeLeft, "0");
            // The pause lets bytes already on their way arrive before they are dropped. One left
            // over would be taken for the start of the position reply read next.
            Wait(100);
            // The stopped controller owes no end byte; whatever came meanwhile is dropped.
            while (m_cmd.m_link.ReadByteNoWait() >= 0) {
            }
            // The stopping point cannot be worked out from the distance asked for, so it is read
            // from the controller.
            ReadPosition(axis);
            m_bBusy = 0;
            m_bStopRequest = 0;
            return;
        }
    }
    // Status 33 is treated as a failure and no position is read after it. The other status bytes
    // go on to the position reply.
    if (status == 33) {
        SetText(kIdTimeLeft, "0");
        m_bPosValid = 0;
        ShowStageError(kErrController);
        return;
    }
    // Status 1 is announced only for a forward move and 2 only for a backward one. In the other
    // combinations the move ends without a message, and the position is still read.
    if (status == 1 && d > 0)
        ShowStageInfo(1);
    else if (status == 2 && d < 0)
        ShowStageInfo(2);
    SetText(kIdTimeLeft, "0");
    m_bPosValid = 1;
    // After the status byte the controller sends the position unasked, as two words. They must be
    // taken here, or they would be mistaken for the reply to the next command.
    if (!ReadReply(m_b, 4))
        return;
    // The low byte comes first: 0x34 followed by 0x12 makes 0x1234.
    const std::uint32_t w0 = m_b[0] | (m_b[1] << 8);
    const std::uint32_t w1 = m_b[2] | (m_b[3] << 8);
    if (w0 == positioner::kNoPositionWord) {
        m_bPosValid = 0;
        ShowStageError(kErrNoPosition);
        return;
    }
    // The controller's own position is recorded, not the start plus the distance, so a move that
    // ended early still leaves a true value.
    m_dLastPos = positioner::StepperPositionUm(w0, w1, g_dStepperPeriodNm, g_iMotorType);
    g_dStepperPos[axis] = m_dLastPos;
}

// Runs one axis to its end and returns 1 when it ended by itself, 0 on Stop or failure. It records
// no position: g_dStepperPos is stale until the caller moves the axis and takes the position from
// that move.
int CProbe57C::HomeAxis(int axis, bool notify)
{
    // Z homes at nine tenths of the top speed, for instance 720 um/s where X and Y take 800.
    const float v = axis == 2 ? m_fMaxSpeed * 0.9f : m_fMaxSpeed;
    constexpr float kHomeUm = 55000.0f;
    m_cmd.m_nAxis = axis + 1;
    m_cmd.SetCounts(CPositionerCmd::DistanceCountSingle(kHomeUm, g_iMotorType),
                    CPositionerCmd::SpeedCountSingle(v, g_iMotorType));
    m_cmd.m_wMode = 14;
    // A Stop left over from before must not end this homing.
    m_bStopRequest = 0;
    if (!SendOrReport(CPositionerCmd::kHome))
        return 0;
    // The limit is the time for the full homing distance plus a quarter and 5 s. At 800 um/s that
    // is 68.75 s, so 85937 + 5000 = 90937 ms.
    const int status = AwaitStatus(static_cast<std::int64_t>(kHomeUm / v * 1250.0f) + 5000, true);
    // m_bStopRequest stays set on this path, because OnReset reads it afterwards to tell a Stop
    // from a failure.
    if (status == -2) {
        m_cmd.m_link.WriteByte(27);
        if (notify)
            plat::Ui().Beep(plat::BeepKind::Default);
        return 0;
    }
    if (status == -1 || status == 33) {
        m_bPosValid = 0;
        ShowStageError(kErrController);
        return 0;
    }
    if (notify) {
        if (status == 2)
            ShowStageInfo(3);
        else
            plat::Ui().Beep(plat::BeepKind::Default);
    }
    return 1;
}

// The distance is taken from the recorded position and not from a fresh read: recorded 12000 and
// target 10000 give a move of -2000. The target is not checked against the travel here.
void CProbe57C::MoveAbsolute(int axis, double positionUm)
{
    MoveRelative(axis, positionUm - g_dStepperPos[axis]);
    RefreshPositions();
}

// Returns 1 only when all three positions were read and lie within the travel. It returns 0 even
// after a successful reset, so the caller drops its action and the user has to start it again.
int CProbe57C::CheckStagePositions()
{
    for (int a = 0; a < 3; ++a) {
        if (!ReadPosition(a))
            return 0;
    }
    for (int a = 0; a < 3; ++a) {
        // The first axis outside asks, and the others are not looked at. Callers must not have set
        // m_bBusy yet, or OnReset would refuse to run.
        if (g_dStepperPos[a] > m_fTravel || g_dStepperPos[a] < positioner::kStepperLowestUm) {
            if (plat::ShowMessage("Stepper motor needs reset. Do you want to proceed?",
                                  "Warning",
                                  plat::MsgButtons::OkCancel,
                                  plat::MsgIcon::Question)
                == plat::Answer::Ok)
                OnReset();
            return 0;
        }
    }
    Wait(5);
    return 1;
}

void CProbe57C::OnMove(int axis)
{
    if (m_bBusy) {
        ShowStageError(kErrBusy);
        return;
    }
    if (!UpdateData(true))
        return;
    // The limit check below needs the stage's present position, so it is read again before each
    // move.
    if (!ReadPosition(axis))
        return;
    const double pos = g_dStepperPos[axis];
    if (pos > m_fTravel || pos < positioner::kStepperLowestUm) {
        if (plat::ShowMessage("Stepper motor needs reset. Do you want to proceed?",
                              "Warning",
                              plat::MsgButtons::OkCancel,
                              plat::MsgIcon::Question)
            != plat::Answer::Ok)
            return;
        OnReset();
        if (axis != 0)
            return;
    }
    // With a travel of 50000, a move of 2000 from 49000 would end at 51000 and is refused before
    // anything is sent. The target may not go below 0, although a present position slightly under
    // it is tolerated above.
    const double target = g_dStepperPos[axis] + m_dRelMove[axis];
    if (target > m_fTravel || target < 0) {
        ShowStageError(kErrTravelLimit);
        return;
    }
    Wait(10);
    // Set only after the checks, so that the early returns have nothing to clear, but before the
    // move, which needs it for Stop to work.
    m_bBusy = 1;
    MoveRelative(axis, m_dRelMove[axis]);
    RefreshPositions();
    m_bBusy = 0;
    // A Stop clicked just as the move ended would otherwise make the next MoveRelative return
    // without moving.
    m_bStopRequest = 0;
}

void CProbe57C::OnReset()
{
    if (m_bBusy) {
        ShowStageError(kErrBusy);
        return;
    }
    if (!UpdateData(true))
        return;
    // Homing and the moves after it run at full speed; the user's choice is put back at the end,
    // also when the question is cancelled.
    const int savedMax = m_bMaxSpeed;
    m_bMaxSpeed = 1;
    if (plat::ShowMessage("Stepper motor will reset. Please make sure there are no electrodes and tip on the "
                          "cell/sample holder.",
                          "Warning",
                          plat::MsgButtons::OkCancel,
                          plat::MsgIcon::Question)
        == plat::Answer::Ok) {
        m_bBusy = 1;
        // The move off the limit and the position it records follow only a homing that ended by
        // itself: a Stop ends the reset with no position recorded and the stage not marked reset.
        auto offLimit = [this](int a) {
            // A relative move is used because homing has recorded no position from which an
            // absolute one could start.
            MoveRelative(a, m_fResetPos[a]);
            if (m_bPosValid) {
                g_dStepperPos[a] = m_dLastPos;
                // The reset position also becomes the origin of the relative display, which then
                // shows 0.000.
                g_dStepperZero[a] = m_dLastPos;
            }
        };
        if (m_nResetAxis >= 0 && m_nResetAxis <= 2) {
            const int a = m_nResetAxis;
            if (HomeAxis(a, false) && m_bLinkOk && m_bPosValid) {
                Wait(500);
                offLimit(a);
                RefreshPositions();
                g_bStageResetDone = 1;
            }
        } else if (m_nResetAxis == 3) {
            // Z goes first, toward its Up end, so that the probe is raised before X and Y travel.
            bool homed = HomeAxis(2, false) && m_bLinkOk && m_bPosValid;
            for (int a : { 0, 1 }) {
                if (!homed)
                    break;
                Wait(500);
                homed = HomeAxis(a, false) || !m_bStopRequest;
            }
            if (homed && !m_bStopRequest) {
                Wait(500);
                // X and Y go to their reset positions before Z, so that the probe comes down last.
                for (int a = 0; a < 3; ++a)
                    offLimit(a);
                RefreshPositions();
                g_bStageResetDone = 1;
            }
        } else {
            RefreshPositions();
            g_bStageResetDone = 1;
        }
        m_bBusy = 0;
        m_bStopRequest = 0;
    }
    m_bMaxSpeed = savedMax;
    // This command goes out after either answer to the question, not only after a reset.
    SendStageCommand(CPositionerCmd::kAfterReset);
}

void CProbe57C::OnSetPosition(int n)
{
    if (m_bBusy) {
        ShowStageError(kErrBusy);
        return;
    }
    if (plat::ShowMessage("Current position will be overridden. Do you want to proceed?",
                          "Warning",
                          plat::MsgButtons::OkCancel,
                          plat::MsgIcon::Question)
        != plat::Answer::Ok)
        return;
    // Stores the recorded positions without asking the controller. They live in m_dStored, from
    // which OnGotoPosition takes its targets.
    for (int a = 0; a < 3; ++a) {
        m_dStored[n][a] = g_dStepperPos[a];
        SetText(kIdStoredFirst + 3 * n + a, plat::Format("%.3f", m_dStored[n][a]));
    }
}

void CProbe57C::OnGotoPosition(int n)
{
    if (m_bBusy) {
        ShowStageError(kErrBusy);
        return;
    }
    // The positions are read before m_bBusy is set, because the check may itself call OnReset. The
    // fresh values are also what MoveAbsolute computes its distances from.
    if (!UpdateData(true) || CheckStagePositions() != 1)
        return;
    m_bBusy = 1;
    const int savedMax = m_bMaxSpeed;
    m_bMaxSpeed = 1;
    // Lowering the probe comes last, raising it first.
    if (m_dStored[n][2] < g_dStepperPos[2]) {
        // A smaller Z is nearer the Up end: with 10000 stored and 12000 present the probe rises
        // first and then travels. With equal values the other branch runs, and its Z move sends
        // nothing.
        MoveAbsolute(2, m_dStored[n][2]);
        MoveAbsolute(0, m_dStored[n][0]);
        MoveAbsolute(1, m_dStored[n][1]);
    } else {
        MoveAbsolute(0, m_dStored[n][0]);
        MoveAbsolute(1, m_dStored[n][1]);
        MoveAbsolute(2, m_dStored[n][2]);
    }
    m_bMaxSpeed = savedMax;
    RefreshPositions();
    m_bBusy = 0;
    m_bStopRequest = 0;
}

void CProbe57C::OnZero(int axis)
{
    if (m_bBusy) {
        ShowStageError(kErrBusy);
        return;
    }
    // Moves nothing: only the origin of the relative display changes, and the absolute position
    // stays.
    g_dStepperZero[axis] = g_dStepperPos[axis];
    RefreshPositions();
}

void CProbe57C::OnZeroPiezo(int axis)
{
    if (m_bBusy) {
        ShowStageError(kErrBusy);
        return;
    }
    g_fPiezoZero[axis] = g_fPiezoPos[axis];
    RefreshPositions();
}

// Only leaves a request. The wait loops of MoveRelative and HomeAxis find it after dispatching
// messages and send the stop byte themselves. While idle the click is ignored, so it cannot cancel
// a later move.
void CProbe57C::OnStop()
{
    if (m_bBusy)
        m_bStopRequest = 1;
}

void CProbe57C::OnHScroll(int barId)
{
    if (m_bBusy) {
        ShowStageError(kErrBusy);
        return;
    }
    // The bars as they stand, then the notification applied to its bar; each bar that moved
    // since the last jog moves its axis, so that a change moves the stage at the bar's next
    // notification.
    if (!UpdateData(true))
        return;
    probejog::ApplyToBar(*this, barId);
    const int savedMax = m_bMaxSpeed;
    m_bMaxSpeed = 1;
    m_bBusy = 1;
    for (int a = 0; a < 3; ++a) {
        if (m_nScrollPos[a] == m_nPrevStepperScroll[a])
            continue;
        const int dir = m_nScrollPos[a] > m_nPrevStepperScroll[a] ? 1 : 0;
        // A jog in the same direction within 100 ms of the previous one counts as a repeat, and
        // MoveRelative passes that on in the mode word. The tick is taken after the move has
        // ended, so the move's own duration does not count.
        if (plat::MonotonicMs() - m_nLastScrollTick[a] < 100 && dir == m_nLastScrollDir[a])
            m_bRepeat = 1;
        // Kept in a local because MoveAbsolute ends in RefreshPositions, which overwrites
        // m_nScrollPos with where the stage really is.
        const int target = m_nScrollPos[a];
        // The reverse of the scaling in RefreshPositions: 6250 on a bar ending at 25000 is 12500
        // um of a 50000 um travel.
        MoveAbsolute(a, static_cast<double>(target) / m_nScrollMax * m_fTravel);
        m_nLastScrollDir[a] = dir;
        m_nLastScrollTick[a] = plat::MonotonicMs();
        m_nPrevStepperScroll[a] = target;
    }
    m_bRepeat = 0;
    m_bMaxSpeed = savedMax;
    for (int a = 0; a < 3; ++a) {
        if (m_nPiezoScrollPos[a] == m_nPrevPiezoScroll[a])
            continue;
        const int target = m_nPiezoScrollPos[a];
        m_nPrevPiezoScroll[a] = target;
        // The piezo bar covers the axis's own full range: 12500 of 25000 with a range of 100 um
        // asks for 50 um.
        SetPiezo(a, static_cast<float>(target) / m_nScrollMax * m_fPiezoRange[a]);
    }
    // A move that was stopped leaves the bar short of the target stored above. Making both values
    // equal keeps that difference from being taken for a new jog at the next notification.
    for (int a = 0; a < 3; ++a) {
        m_nPrevStepperScroll[a] = m_nScrollPos[a];
        m_nPrevPiezoScroll[a] = m_nPiezoScrollPos[a];
    }
    m_bBusy = 0;
    m_bStopRequest = 0;
}

// ---- Piezo positioning ---------------------------------------------------------------------------

int CProbe57C::PiezoTo(int axis, float p, bool restoreOnLinkFailure)
{
    // The margin of 0.001 um absorbs the rounding of summed float steps: with a range of 100, a
    // target of 100.0005 is accepted and 100.002 is refused.
    const float range = m_fPiezoRange[axis];
    if (p > range + 0.001f || p < -0.001f) {
        ShowStageError(kErrPiezoLimit);
        return 0;
    }
    // Model 2220 moves calibrated axes only; 2210 needs the calibration of Z alone.
    const bool may =
        m_nModel == 2220 ? m_bCalibrated[axis] != 0 : (m_nModel == 2210 && axis == 2 ? m_bCalibrated[2] != 0 : true);
    if (!may) {
        // The error codes for X, Y and Z follow one another, so the axis is added to the first.
        ShowStageError(kErrNotCalibratedX + axis);
        return 0;
    }
    const float old = g_fPiezoPos[axis];
    g_fPiezoPos[axis] = p;
    // Without the closed loop of model 2220 the new position is only recorded and no command goes
    // out.
    if (m_nModel != 2220 || !m_bClosedLoop)
        return 1;
    const std::uint32_t target = CPositionerCmd::PiezoTargetCount(m_fSensorLow[axis], m_fSensorHigh[axis], range, p);
    // The 32-bit target travels as two words, 0x00123456 as 0x3456 and 0x0012. The last word holds
    // the rate code in its upper byte and the settling time in its lower one: 6 and 64 give 1600.
    // A settling time above 255 would spill into the rate code.
    m_cmd.SetLoop(1 + axis,
                  3,
                  static_cast<int>(target & 0xFFFF),
                  static_cast<int>(target >> 16),
                  m_nRateCode[axis] * 256 + m_nSettleMs[axis]);
    m_cmd.m_nModel = m_nModel;
    m_bLinkOk = m_cmd.Send(CPositionerCmd::kClosedLoop);
    if (m_bLinkOk) {
        // Waits as long as the settling time just sent, so that the caller goes on with the axis
        // in place.
        Wait(m_nSettleMs[axis]);
        return 1;
    }
    // SetPiezo asks for the old position back, while StepPiezo leaves the new one recorded.
    if (restoreOnLinkFailure)
        g_fPiezoPos[axis] = old;
    ShowStageError(kErrLink);
    return 0;
}

// Moves to an absolute position and refreshes on failure too, so that a bar dragged to a refused
// position springs back.
void CProbe57C::SetPiezo(int axis, float p)
{
    (void)PiezoTo(axis, p, true);
    RefreshPositions();
}

// Leaves the fields alone; the caller refreshes once after its last step.
void CProbe57C::StepPiezo(int axis, float delta)
{
    (void)PiezoTo(axis, g_fPiezoPos[axis] + delta, false);
}

void CProbe57C::FinishPiezoMove()
{
    // Function 10 is sent only when all three axes are calibrated. A failed send shows no message
    // and is visible only in m_bLinkOk.
    if (!m_bCalibrated[0] || !m_bCalibrated[1] || !m_bCalibrated[2])
        return;
    m_cmd.SetLoop(10, 0);
    m_cmd.m_nModel = m_nModel;
    m_bLinkOk = m_cmd.Send(CPositionerCmd::kClosedLoop);
    Wait(1);
}

void CProbe57C::OnMovePiezo(int axis)
{
    if (m_bBusy) {
        ShowStageError(kErrBusy);
        return;
    }
    if (!UpdateData(true))
        return;
    const float range = m_fPiezoRange[axis];
    float travel = m_fPiezoTravel[axis];
    const float target = g_fPiezoPos[axis] + travel;
    // A travel that is too long is reported and then shortened, not refused: at 80 of 100 um a
    // travel of 30 becomes 20. At the lower end, a travel of -30 from 10 becomes -10.
    if (target > range) {
        ShowStageError(kErrPiezoLimit);
        travel = range - g_fPiezoPos[axis];
    } else if (target < 0) {
        ShowStageError(kErrPiezoLimit);
        travel = -g_fPiezoPos[axis];
    }
    if (m_nModel == 2220 && m_bClosedLoop) {
        if (!m_bCalibrated[axis]) {
            ShowStageError(kErrNotCalibratedX + axis);
        } else {
            // Twenty steps: nineteen settling briefly, the last one fully.
            m_nSettleMs[axis] = 16;
            m_nRateCode[axis] = 4;
            for (int k = 0; k < 19; ++k) {
                StepPiezo(axis, travel / 20.0f);
                if (!m_bLinkOk) {
                    // The full settling time and rate code must come back on this path too, or
                    // later moves of the axis would keep the brief ones.
                    m_nSettleMs[axis] = 64;
                    m_nRateCode[axis] = 6;
                    return;
                }
            }
            // Restored before the last step, because PiezoTo sends and waits with these values.
            m_nSettleMs[axis] = 64;
            m_nRateCode[axis] = 6;
            StepPiezo(axis, travel / 20.0f);
            FinishPiezoMove();
        }
    }
    RefreshPositions();
}

// Asks once: a controller that was found stays found, and later calls return without traffic. A
// failed search is repeated at the next call.
void CProbe57C::CheckClosedLoop()
{
    if (m_bClosedLoopPresent)
        return;
    m_cmd.SetLoop(0, 0);
    if (!SendOrReport(CPositionerCmd::kClosedLoop))
        return;
    const int b = m_cmd.m_link.ReadByteTimeout(1000);
    // Only the answer 2 within a second counts; silence and a different byte both mean that there
    // is no controller.
    m_bClosedLoopPresent = !m_cmd.m_link.m_bTimedOut && b == 2;
    if (!m_bClosedLoopPresent)
        ShowStageError(kErrNoController);
    Wait(5);
}

void CProbe57C::ReadCalibrations()
{
    // Returns at once if the opening already found the controller. Otherwise it searches again, so
    // a controller switched on later can still be picked up.
    CheckClosedLoop();
    if (!m_bClosedLoopPresent)
        return;
    for (int a = 0; a < 3; ++a) {
        Wait(10);
        ReadPiezoCalibration(a);
    }
    Wait(10);
}
