// The stepper-stage probe control: its controls, the position reads, moves with countdown and
// Stop, homing and reset, stored positions and scroll jogging. Every reply the controller owes is
// awaited within a bound and reported as error 14 when it does not come; one move waits on the
// link at a time.
#include "control/inactive/probe/CProbe22C.h"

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

namespace {

// Drives three stepper axes by sending one command at a time and waiting for the controller's
// answer, with messages pumped during the wait so that Stop can be noticed. A handler first checks
// that no move is running, then takes the dialog's values and goes through MoveRelative or
// HomeAxis to SendStageCommand and AwaitStatus. Positions read back land in g_dStepperPos, from
// which the next absolute move works out its distance. Many methods return nothing, so callers
// test m_bLinkOk and m_bPosValid afterwards. Handlers and arrays count axes from 0, the move and
// read methods from 1.
constexpr const char* kAxisNames[3] = { "X", "Y", "Z" };
constexpr const char* kNeedsReset = "Stepper motor needs reset. Do you want to proceed?";

} // namespace

CProbe22C::CProbe22C()
    : Dialog(kResource, "SECM Probe Control")
{
    // The period converts controller counts to micrometres in MoveRelative, so it has to match the
    // motor before the first move. Other motor types keep the value already set.
    if (g_iMotorType == 0)
        g_dStepperPeriodNm = 16000.0;
    else if (g_iMotorType == 1 || g_iMotorType == 2)
        g_dStepperPeriodNm = 10000.0;

    BeginGroup("Stage Home and Reset");
    AddRadios(kIdResetX, { "X", "Y", "Z", "All" });
    AddButton(kIdReset, "&Reset");
    EndGroup();
    BeginGroup("Moving Speed (um/sec)");
    AddEdit(kIdSpeed, "");
    AddCheck(kIdMaxSpeed, "Max Speed");
    EndGroup();
    BeginGroup("Position Set and Relocate");
    for (int n = 0; n < 4; ++n) {
        AddNote("Position " + std::to_string(n + 1));
        // The stored positions use consecutive ids, three to a row: Y of Position 3 is n = 2, a =
        // 1, so kIdStoredFirst + 7.
        for (int a = 0; a < 3; ++a)
            AddEdit(kIdStoredFirst + 3 * n + a, kAxisNames[a]).ReadOnly().NoTabStop();
        AddButton(kIdSet[n], "Set");
        AddButton(kIdGoto[n], "Goto");
    }
    EndGroup();
    BeginGroup("Stage Position");
    constexpr const char* kBarEnds[3] = { "Left..Right", "Rear..Front", "Up..Down" };
    for (int a = 0; a < 3; ++a) {
        AddEdit(kIdAbs[a], std::string(kAxisNames[a]) + " Absolute (um)").ReadOnly().NoTabStop();
        AddEdit(kIdRel[a], "Relative (um)").ReadOnly().NoTabStop();
        AddButton(kIdZero[a], "&Zero");
        AddEdit(kIdTravel[a], "Travel (um)");
        AddButton(kIdMove[a], "&Move");
        AddScrollBar(kIdScroll[a], kBarEnds[a]).Range(m_nScrollMin, m_nScrollMax);
    }
    EndGroup();
    AddEdit(kIdTimeLeft, "Time Left (sec):").ReadOnly().NoTabStop();
    AddButton(kIdStop, "Stop");
    AddOkCancel();

    // The lambdas capture a and n by value, because they run long after these loops have ended.
    for (int a = 0; a < 3; ++a) {
        OnClicked(kIdMove[a], [this, a] { OnMove(a); });
        OnClicked(kIdZero[a], [this, a] { OnZero(a); });
        On(plat::Notify::Scroll, kIdScroll[a], [this, a] { OnHScroll(a); });
    }
    for (int n = 0; n < 4; ++n) {
        OnClicked(kIdSet[n], [this, n] { OnSetPosition(n); });
        OnClicked(kIdGoto[n], [this, n] { OnGotoPosition(n); });
    }
    OnClicked(kIdReset, &CProbe22C::OnReset);
    OnClicked(kIdStop, &CProbe22C::OnStop);
}

void CProbe22C::DoDataExchange(plat::DataExchange& dx)
{
    // The limits here bound the entry alone; whether the stage can make the move from where it
    // stands is tested in OnMove.
    for (int a = 0; a < 3; ++a)
        dx.Double(kIdTravel[a], m_dRelMove[a], -50000.0, 50000.0);
    for (int a = 0; a < 3; ++a)
        dx.Scroll(kIdScroll[a], m_nScrollPos[a]);
    // The upper limit is the member m_fMaxSpeed, so the accepted speed follows it.
    dx.Float(kIdSpeed, m_fSpeed, 0.001f, m_fMaxSpeed);
    dx.Check(kIdMaxSpeed, m_bMaxSpeed);
    dx.Radio(kIdResetX, m_nResetAxis);
}

// ---- Link, waits and reports ---------------------------------------------------------------------

const char* CProbe22C::StageErrorText(int code)
{
    // The stage error table the probe dialogs share, 1..14 and the busy text; codes 6 and 15..21
    // have no text here and show an empty box.
    if (code == kErrBusy)
        return CProbe57C::StageErrorText(CProbe57C::kErrBusy);
    // A null result means no message at all, while an empty string still opens a box;
    // ShowStageError relies on that difference.
    if (code < 1 || code > 21)
        return nullptr;
    const char* text = code <= kErrController ? CProbe57C::StageErrorText(code) : nullptr;
    return text ? text : "";
}

void CProbe22C::ShowStageError(int code)
{
    if (const char* text = StageErrorText(code))
        stageerrors::ShowError(text);
}

void CProbe22C::ShowStageInfo(int code)
{
    stageerrors::ShowInfo(code);
}

void CProbe22C::PumpMessages()
{
    plat::PumpMessages();
}

bool CProbe22C::RefuseWhileBusy()
{
    // True means the caller may go on; false means a move is running and the busy message has been
    // shown.
    if (!Busy())
        return true;
    ShowStageError(kErrBusy);
    return false;
}

int CProbe22C::ComposeMoveFlags() const
{
    // Packs four flags of 0 or 1 into one word. An ordinary forward move gives 1 + 2 + 4 + 8 = 15,
    // a reverse one 14, and a quickly repeated forward jog 13.
    return m_bMoveFlags[0] + 2 * m_bMoveFlags[1] + 4 * m_bMoveFlags[2] + 8 * m_bMoveFlags[3];
}

void CProbe22C::SendStageCommand(int code)
{
    // Model, axis and flags are copied into the command on each call, so m_nAxis and m_bMoveFlags
    // must be set beforehand. The outcome is left in m_bLinkOk, which callers have to test.
    m_cmd.m_nModel = m_nModel;
    m_cmd.m_nAxis = m_nAxis;
    m_cmd.m_wMode = ComposeMoveFlags();
    m_bLinkOk = m_cmd.Send(code);
}

int CProbe22C::ReadPositionBytes()
{
    // A local buffer takes the reply, so m_b changes only when all four bytes have come.
    std::uint8_t bytes[4] = {};
    if (!m_cmd.ReadBytes(bytes, 4, kReplyLimitMs)) {
        m_bPosValid = 0;
        ShowStageError(kErrController);
        return 0;
    }
    for (int k = 0; k < 4; ++k)
        m_b[k] = bytes[k];
    return 1;
}

int CProbe22C::AwaitStatus(std::int64_t limitMs, double countdownS)
{
    const std::int64_t t0 = plat::MonotonicMs();
    std::int64_t shownAt = t0;
    // The time left as a tenth of a second begins, shown as it ends.
    double left = countdownS;
    // The callback runs while no byte has come. Pumping messages lets OnStop set m_bStopRequest,
    // and returning true then ends the wait, which callers see as -2. Other handlers can run from
    // the same pump, which is why they test for a running move first.
    return m_cmd.AwaitByte(limitMs, [&] {
        PumpMessages();
        if (m_bStopRequest)
            return true;
        const std::int64_t now = plat::MonotonicMs();
        // A negative countdown, as HomeAxis passes, shows no time. A 2 s move shows 2.0 after the
        // first tenth of a second and 1.9 after the second, because left is worked out one round
        // ahead.
        if (countdownS >= 0 && now - shownAt >= 100) {
            SetText(kIdTimeLeft, plat::Format("%.1f", left > 0 ? left : 0.0));
            shownAt = now;
            left = countdownS - static_cast<double>(now - t0) / 1000.0;
        }
        return false;
    });
}

// ---- Stepper positions and moves -----------------------------------------------------------------

int CProbe22C::ReadPosition(int axis)
{
    // The axis is 1 to 3 here, hence the index axis - 1 below. On failure g_dStepperPos keeps its
    // last good value, so callers must test the flags before using it.
    m_nAxis = axis;
    m_cmd.m_nModel = m_nModel;
    double um = 0;
    const CPositionerCmd::PositionRead read = m_cmd.ReadStagePosition(axis, um, kReplyLimitMs);
    m_bLinkOk = m_cmd.m_bLinkOk;
    switch (read) {
    case CPositionerCmd::PositionRead::Ok:
        // A good reply makes the position valid again after an earlier fault, so that the
        // handlers that test it work once the controller answers.
        m_bPosValid = 1;
        m_dLastPos = um;
        g_dStepperPos[axis - 1] = um;
        return 1;
    case CPositionerCmd::PositionRead::LinkFailed:
        // A link failure leaves m_bPosValid as it was, so both flags have to be tested.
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

void CProbe22C::MoveRelative(int axis, double d)
{
    // A pending Stop or a distance of practically zero ends the call before anything is sent,
    // leaving flags and position alone.
    if (m_bStopRequest || std::fabs(d) < 9.999e-10)
        return;
    m_nAxis = axis;
    const double dist = std::fabs(d);
    // Speed and distance both become controller counts. The sign of d does not travel with the
    // distance; it is carried by the first move flag.
    const double v = CPositionerCmd::MoveSpeed(d, axis == 3, m_bMaxSpeed != 0, m_fSpeed, m_fMaxSpeed);
    const std::uint32_t s = CPositionerCmd::SpeedCount(v, g_iMotorType);
    const std::uint32_t dc = CPositionerCmd::DistanceCount(d, g_iMotorType);
    // The controller cannot step fewer counts than its speed prescale.
    const double counts = (dist / CPositionerCmd::kCountUm + CPositionerCmd::kCountUm) * (g_iMotorType == 2 ? 2 : 1);
    // Too short a move is dropped without a message, and the stage stays where it is.
    if (CPositionerCmd::PrescaleFactor(s) + 0.001 > counts)
        return;
    m_bMoveFlags[0] = d >= 0 ? 1 : 0;
    // This flag is off only for a jog repeated quickly in the same direction; see OnHScroll.
    m_bMoveFlags[1] = m_bQuickRepeat ? 0 : 1;
    m_bMoveFlags[2] = 1;
    m_bMoveFlags[3] = 1;
    m_cmd.SetCounts(dc, s);
    // Counts divided by counts per second: 20000 counts at 4000 give 5 s. A speed of 0 gives 0 s
    // instead of a division by zero.
    const double seconds = s > 0 ? static_cast<double>(dc) / s : 0.0;
    m_bStopRequest = 0;
    SendStageCommand(CPositionerCmd::kStepperMove);
    if (!m_bLinkOk) {
        ShowStageError(kErrLink);
        return;
    }

    // The end comes after the move's own time; a controller silent well beyond it is reported.
    m_bMoving = 1;
    // The limit is a quarter more than the move's own time plus 5 s, so the 5 s move above may
    // take 11250 ms.
    const int status = AwaitStatus(static_cast<std::int64_t>(seconds * 1250.0) + 5000, seconds);
    if (status == -2) {
        // Stop has only ended the wait so far; this byte tells the controller. The pause and the
        // drain that follow keep leftover bytes from being taken for the answer to ReadPosition,
        // which then records where the axis came to rest.
        m_cmd.m_link.WriteByte(27);
        plat::Ui().Beep(plat::BeepKind::Default);
        SetText(kIdTimeLeft, "0");
        plat::SleepMs(100);
        // The stopped controller owes no end byte; whatever came meanwhile is dropped.
        while (m_cmd.m_link.ReadByteNoWait() >= 0) {
        }
        ReadPosition(axis);
        m_bMoving = 0;
        m_bBusy = 0;
        m_bStopRequest = 0;
        return;
    }
    // Both silence and status 33 count as a controller fault. The position is marked invalid, as
    // nobody knows how far the axis got.
    if (status < 0 || status == 33) {
        m_bMoving = 0;
        SetText(kIdTimeLeft, "0");
        m_bPosValid = 0;
        ShowStageError(kErrController);
        return;
    }
    // These statuses are shown as information only; the position still follows and must be read,
    // or its bytes would stay on the link.
    if (status == 1 || status == 2)
        ShowStageInfo(status);
    SetText(kIdTimeLeft, "0");
    const int read = ReadPositionBytes();
    m_bMoving = 0;
    if (!read)
        return;
    // Two words, low byte first: bytes 16 and 39 give 16 + 256 * 39 = 10000. The first word
    // doubles as the marker for a missing position, so it is tested before the conversion.
    const std::uint32_t w0 = static_cast<std::uint32_t>(m_b[0] + 256 * m_b[1]);
    const std::uint32_t w1 = static_cast<std::uint32_t>(m_b[2] + 256 * m_b[3]);
    if (w0 == positioner::kNoPositionWord) {
        m_bPosValid = 0;
        ShowStageError(kErrNoPosition);
        return;
    }
    m_bPosValid = 1;
    m_dLastPos = positioner::StepperPositionUm(w0, w1, g_dStepperPeriodNm, g_iMotorType);
    g_dStepperPos[axis - 1] = m_dLastPos;
}

void CProbe22C::HomeAxis(int axis, int announce)
{
    m_nAxis = axis;
    // Z homes at 90 percent of the top speed, X and Y at the full speed.
    const float v = axis == 3 ? m_fMaxSpeed * 0.9f : m_fMaxSpeed;
    constexpr float kHomeUm = 55000.0f;
    m_cmd.SetCounts(CPositionerCmd::DistanceCountSingle(kHomeUm, g_iMotorType),
                    CPositionerCmd::SpeedCountSingle(v, g_iMotorType));
    // Homing always runs in reverse, so the direction flag is 0 and the flag word 14.
    m_bMoveFlags[0] = 0;
    m_bMoveFlags[1] = m_bMoveFlags[2] = m_bMoveFlags[3] = 1;
    m_bStopRequest = 0;
    SendStageCommand(CPositionerCmd::kHome);
    if (!m_bLinkOk) {
        ShowStageError(kErrLink);
        return;
    }
    m_bMoving = 1;
    // Same margin as a normal move, worked out from the homing distance: at 5000 um/s the 55000 um
    // take 11 s, so the wait ends after 18750 ms. The -1 keeps the time display out of it.
    const int status = AwaitStatus(static_cast<std::int64_t>(kHomeUm / v * 1250.0f) + 5000, -1.0);
    m_bMoving = 0;
    // m_bStopRequest stays set on purpose here: ResetStage looks at it to tell a stopped homing
    // from a finished one.
    if (status == -2) {
        m_cmd.m_link.WriteByte(27);
        if (announce)
            plat::Ui().Beep(plat::BeepKind::Default);
        return;
    }
    if (status == -1) {
        // A silent controller leaves no position that can be trusted.
        m_bPosValid = 0;
        ShowStageError(kErrController);
        return;
    }
    if (status == 33) {
        ShowStageError(kErrController);
        return;
    }
    // ResetStage passes 0 and gives its own feedback, so a successful homing stays quiet then.
    if (!announce)
        return;
    if (status == 2)
        ShowStageInfo(3);
    else
        plat::Ui().Beep(plat::BeepKind::Default);
}

void CProbe22C::MoveAbsolute(int axis, double target)
{
    // The distance is taken from the last position read, not from a fresh read, so g_dStepperPos
    // must be current. From 12000 to a target of 8000 the move is -4000.
    MoveRelative(axis, target - g_dStepperPos[axis - 1]);
    RefreshPositions();
}

void CProbe22C::MoveRelativeAxis(int axis, double d)
{
    MoveRelative(axis, d);
    RefreshPositions();
}

void CProbe22C::ResetStage()
{
    // The reset runs at top speed whatever the box says; the user's setting is put back on each
    // way out.
    const int savedMax = m_bMaxSpeed;
    m_bMaxSpeed = 1;
    if (plat::ShowMessage("Stepper motor will reset. Please make sure there are no electrodes and tip on the "
                          "cell/sample holder.",
                          "Warning",
                          plat::MsgButtons::OkCancel,
                          plat::MsgIcon::Question)
        != plat::Answer::Ok) {
        m_bMaxSpeed = savedMax;
        return;
    }
    m_nCursor = plat::kCursorWait;
    plat::ShowCursor(m_nCursor);
    m_bBusy = 1;
    // A homing that Stop ended leaves the axis short of its end: the reset ends there, with no
    // move off the end and nothing recorded, as after a homing that failed.
    const auto homed = [this] { return m_bLinkOk && m_bPosValid && !m_bStopRequest; };
    const auto giveUp = [this, savedMax] {
        m_nCursor = plat::kCursorArrow;
        plat::ShowCursor(m_nCursor);
        m_bMaxSpeed = savedMax;
        m_bBusy = 0;
        m_bStopRequest = 0;
    };
    // The move off the reverse end records where the axis stands: its position and its zero.
    // A move that read no position back leaves both as they were.
    const auto offEnd = [this](int axis) {
        // After this the relative reading of the axis is 0, since position and zero get the same
        // value.
        MoveRelative(axis, m_fResetPos[axis - 1]);
        if (!m_bLinkOk || !m_bPosValid)
            return;
        g_dStepperPos[axis - 1] = m_dLastPos;
        g_dStepperZero[axis - 1] = m_dLastPos;
    };
    // Values 0 to 2 pick a single axis; the remaining choice, All, takes the other branch.
    if (m_nResetAxis >= 0 && m_nResetAxis <= 2) {
        const int axis = m_nResetAxis + 1;
        HomeAxis(axis, 0);
        if (!homed()) {
            giveUp();
            return;
        }
        plat::SleepMs(500);
        offEnd(axis);
    } else {
        // Z first, so that the probe leaves the sample before anything moves sideways.
        HomeAxis(3, 0);
        if (!homed()) {
            giveUp();
            return;
        }
        plat::SleepMs(500);
        for (int axis : { 1, 2 }) {
            HomeAxis(axis, 0);
            if (m_bStopRequest) {
                giveUp();
                return;
            }
            plat::SleepMs(500);
        }
        // The moves off the end start once the homings are over, in the order X, Y, Z, so Z stays
        // up at its end until the sideways moves are done.
        for (int axis = 1; axis <= 3; ++axis)
            offEnd(axis);
    }
    m_nCursor = plat::kCursorArrow;
    plat::ShowCursor(m_nCursor);
    RefreshPositions();
    // Marks the stage as reset for code that tests the flag; giveUp leaves the flag as it was.
    g_bStageResetDone = 1;
    m_bMaxSpeed = savedMax;
    m_bBusy = 0;
    m_bStopRequest = 0;
}

int CProbe22C::CheckStagePositions()
{
    // Returns 1 only when all three axes were read and lie within the travel. An axis out of range
    // leads to the offer of a reset and still returns 0, so the caller's move is dropped and has
    // to be asked for again.
    for (int axis = 1; axis <= 3; ++axis) {
        ReadPosition(axis);
        if (!m_bLinkOk || !m_bPosValid)
            return 0;
        const double p = g_dStepperPos[axis - 1];
        if (p > m_fTravel || p < positioner::kStepperLowestUm) {
            (void)AskReset();
            return 0;
        }
    }
    plat::SleepMs(5);
    return 1;
}

bool CProbe22C::AskReset()
{
    // True says that the user agreed, not that the stage was homed: ResetStage asks for its own
    // confirmation and can still be cancelled or fail.
    if (plat::ShowMessage(kNeedsReset, "Warning", plat::MsgButtons::OkCancel, plat::MsgIcon::Question)
        != plat::Answer::Ok)
        return false;
    OnReset();
    return true;
}

// ---- Opening and closing -------------------------------------------------------------------------

bool CProbe22C::OnInitDialog()
{
    Dialog::OnInitDialog();
    plat::SleepMs(10);
    ReadPosition(1);
    // Each read depends on the one before, so a silent controller produces one error message at
    // opening instead of three.
    if (m_bLinkOk && m_bPosValid) {
        plat::SleepMs(10);
        ReadPosition(2);
        if (m_bLinkOk && m_bPosValid) {
            plat::SleepMs(10);
            ReadPosition(3);
        }
    }
    plat::SleepMs(10);
    m_nCursor = plat::kCursorArrow;
    plat::ShowCursor(m_nCursor);
    for (int a = 0; a < 3; ++a)
        SetText(kIdTravel[a], plat::Format("%.3f", m_dRelMove[a]));
    RefreshPositions();
    // Assumed done until a position beyond the travel shows that the counts cannot be right.
    g_bStageResetDone = 1;
    for (double p : g_dStepperPos)
        if (p > m_fTravel)
            g_bStageResetDone = 0;
    if (!g_bStageResetDone) {
        if (plat::ShowMessage("Stage needs reset. Do you want to proceed?",
                              "Warning",
                              plat::MsgButtons::OkCancel,
                              plat::MsgIcon::Question)
            != plat::Answer::Ok)
            return true;
        OnReset();
    }
    for (int a = 0; a < 3; ++a) {
        SetRange(kIdScroll[a], m_nScrollMin, m_nScrollMax);
        SetPos(kIdScroll[a], static_cast<int>(g_dStepperPos[a] / m_fTravel * m_nScrollMax));
        m_nPrevScrollPos[a] = m_nScrollPos[a] = GetPos(kIdScroll[a]);
    }
    return true;
}

void CProbe22C::OnOK()
{
    // The wait for a move runs inside this dialog and goes on using it, so closing has to be
    // refused until the wait is over.
    if (RefuseWhileBusy())
        Dialog::OnOK();
}

void CProbe22C::OnCancel()
{
    if (RefuseWhileBusy())
        Dialog::OnCancel();
}

void CProbe22C::RefreshPositions()
{
    // Besides the display this ends the busy state and drops a pending Stop, so a caller that
    // still needs either must set it again.
    for (int a = 0; a < 3; ++a) {
        SetText(kIdAbs[a], plat::Format("%.3f", g_dStepperPos[a]));
        SetText(kIdRel[a], plat::Format("%.3f", g_dStepperPos[a] - g_dStepperZero[a]));
        SetRange(kIdScroll[a], m_nScrollMin, m_nScrollMax);
        // The bar shows the share of the travel: an axis at half of m_fTravel puts the thumb at
        // half of m_nScrollMax.
        SetPos(kIdScroll[a], static_cast<int>(g_dStepperPos[a] / m_fTravel * m_nScrollMax));
        // Old and current bar values are both read back from the bar, so that OnHScroll does not
        // take this update for a jog.
        m_nPrevScrollPos[a] = m_nScrollPos[a] = GetPos(kIdScroll[a]);
    }
    m_bBusy = 0;
    m_bStopRequest = 0;
    for (int n = 0; n < 4; ++n)
        for (int a = 0; a < 3; ++a)
            SetText(kIdStoredFirst + 3 * n + a, plat::Format("%.3f", m_dStored[n][a]));
}

// ---- Handlers ------------------------------------------------------------------------------------

void CProbe22C::OnReset()
{
    if (!RefuseWhileBusy() || !UpdateData(true))
        return;
    ResetStage();
    // SendStageCommand copies m_nAxis into the command, so it is set to 0 first; the axis of the
    // last move would go out otherwise.
    m_nAxis = 0;
    SendStageCommand(CPositionerCmd::kAfterReset);
}

void CProbe22C::OnMove(int a)
{
    if (!RefuseWhileBusy() || !UpdateData(true))
        return;
    const int axis = a + 1;
    // The position is read afresh, because the range test and the target both rest on it.
    ReadPosition(axis);
    if (!m_bLinkOk || !m_bPosValid)
        return;
    const double pos = g_dStepperPos[a];
    if (pos > m_fTravel || pos < positioner::kStepperLowestUm) {
        // After the reset only X goes on with its move.
        if (!AskReset() || axis != 1)
            return;
    }
    // Uses g_dStepperPos again rather than pos, since a reset in between has changed it. With a
    // travel of 50000, a move of 2000 from 49000 would end at 51000 and is refused.
    const double target = g_dStepperPos[a] + m_dRelMove[a];
    if (target > m_fTravel || target < 0) {
        ShowStageError(kErrTravelLimit);
        return;
    }
    plat::SleepMs(10);
    m_bBusy = 1;
    MoveRelative(axis, m_dRelMove[a]);
    RefreshPositions();
    m_bBusy = 0;
    m_bStopRequest = 0;
}

void CProbe22C::OnSetPosition(int n)
{
    if (!RefuseWhileBusy())
        return;
    if (plat::ShowMessage("Current position will be overridden. Do you want to proceed?",
                          "Warning",
                          plat::MsgButtons::OkCancel,
                          plat::MsgIcon::Question)
        != plat::Answer::Ok)
        return;
    // Stores the last positions read; the controller is not asked again.
    for (int a = 0; a < 3; ++a) {
        m_dStored[n][a] = g_dStepperPos[a];
        SetText(kIdStoredFirst + 3 * n + a, plat::Format("%.3f", m_dStored[n][a]));
    }
}

void CProbe22C::OnGotoPosition(int n)
{
    // UpdateData comes before the position check, and the check before any move, since the
    // distances are taken from the positions it reads.
    if (!RefuseWhileBusy() || !UpdateData(true) || !CheckStagePositions())
        return;
    m_bBusy = 1;
    const int savedMax = m_bMaxSpeed;
    m_bMaxSpeed = 1;
    // The probe rises before it moves sideways and comes down last.
    const double* p = m_dStored[n];
    // Smaller Z values are higher. Going from Z 12000 to 8000 is a rise, so Z moves first; going
    // from 8000 to 12000 leaves it for last.
    if (p[2] < g_dStepperPos[2]) {
        MoveAbsoluteZ(p[2]);
        MoveAbsoluteX(p[0]);
        MoveAbsoluteY(p[1]);
    } else {
        MoveAbsoluteX(p[0]);
        MoveAbsoluteY(p[1]);
        MoveAbsoluteZ(p[2]);
    }
    m_bMaxSpeed = savedMax;
    m_bBusy = 0;
    m_bStopRequest = 0;
}

void CProbe22C::OnZero(int a)
{
    if (!RefuseWhileBusy())
        return;
    // Nothing moves: only the origin of the relative reading shifts, so an axis at 12000 then
    // shows 12000 absolute and 0 relative.
    g_dStepperZero[a] = g_dStepperPos[a];
    RefreshPositions();
}

void CProbe22C::OnStop()
{
    // Only sets a flag, which AwaitStatus finds on its next round. It is ignored when idle,
    // because a flag left standing would make the next MoveRelative return at once.
    if (Busy())
        m_bStopRequest = 1;
}

void CProbe22C::OnHScroll(int bar)
{
    // A jog that arrives while a move waits on the link would interleave its frame with that
    // move's replies: it is refused like every other action.
    if (!RefuseWhileBusy())
        return;
    // The bars as they stand, then the notification applied to its bar: the stage follows a
    // change at the bar's next notification.
    if (!UpdateData(true))
        return;
    probejog::ApplyToBar(*this, kIdScroll[bar]);
    const int savedMax = m_bMaxSpeed;
    m_bMaxSpeed = 1;
    m_bBusy = 1;
    int bars[3];
    // The bars are copied because each move refreshes the dialog and overwrites m_nScrollPos,
    // which would lose a change still waiting on another bar.
    for (int a = 0; a < 3; ++a)
        bars[a] = m_nScrollPos[a];
    bool moved = false;
    for (int a = 0; a < 3; ++a) {
        if (bars[a] == m_nPrevScrollPos[a])
            continue;
        const int dir = bars[a] > m_nPrevScrollPos[a] ? 1 : 0;
        m_nJogTick = plat::MonotonicMs();
        // A jog counts as a quick repeat when it starts within 100 ms of the end of the last one
        // on the same axis and runs the same way.
        if (m_nJogTick - m_nLastJogTick[a] < 100 && dir == m_nLastJogDir[a])
            m_bQuickRepeat = 1;
        // Bar units become micrometres by share of the range: with a maximum of 25000 and a travel
        // of 50000, bar value 12500 asks for 25000 um.
        MoveAbsolute(a + 1, static_cast<double>(bars[a]) / m_nScrollMax * m_fTravel);
        moved = true;
        m_nLastJogDir[a] = dir;
        m_nLastJogTick[a] = plat::MonotonicMs();
    }
    m_bQuickRepeat = 0;
    m_bMaxSpeed = savedMax;
    // After a move RefreshPositions has already brought the old bar values up to date; without one
    // it is done here.
    if (!moved)
        for (int a = 0; a < 3; ++a)
            m_nPrevScrollPos[a] = bars[a];
    m_bBusy = 0;
    m_bStopRequest = 0;
}
