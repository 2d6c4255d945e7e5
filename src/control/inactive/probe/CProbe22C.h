// "SECM Probe Control" (dialog 703) of the stepper-only stage (model 2200): homes and resets the
// three stepper axes, moves them by typed distances and by scroll bars, keeps four positions to
// return to, shows absolute and relative positions, counts a move's time down and stops it. Its
// position read, relative move, homing and reset also run on an object that is never shown (the
// motor macro drives the stage through them).
#pragma once

#include "control/inactive/probe/CPositionerCmd.h"
#include "platform/Dialog.h"

#include <cstdint>

class CProbe22C : public plat::Dialog
{
public:
    static constexpr int kResource = 703;

    // Controls.
    static constexpr int kIdResetX = 201; ///< 201..204 "X", "Y", "Z", "All"
    static constexpr int kIdReset = 1344;
    static constexpr int kIdSpeed = 1464;
    static constexpr int kIdMaxSpeed = 1470;
    static constexpr int kIdTimeLeft = 278;
    static constexpr int kIdStop = 1376;
    static constexpr int kIdTravel[3] = { 1019, 1020, 1021 };
    static constexpr int kIdScroll[3] = { 1000, 1001, 1002 };
    static constexpr int kIdMove[3] = { 1025, 1026, 1027 };
    static constexpr int kIdZero[3] = { 1346, 1347, 1008 };
    static constexpr int kIdAbs[3] = { 1004, 351, 353 };
    static constexpr int kIdRel[3] = { 1005, 352, 354 };
    static constexpr int kIdSet[4] = { 1483, 1485, 1486, 1487 };
    static constexpr int kIdGoto[4] = { 1484, 1488, 1489, 1490 };
    static constexpr int kIdStoredFirst = 1471; ///< 1471..1482: position n axis a at 1471 + 3n + a

    /// Stage error codes of this dialog (ShowStageError).
    enum StageError : int {
        kErrLink = 1,
        kErrNoPosition = 2,
        kErrTravelLimit = 5,
        kErrController = 14,
        kErrBusy = 22,
    };

    /// The bound of a reply the controller owes at once (position words, a position read).
    static constexpr int kReplyLimitMs = 2000;

    CProbe22C();

    // ---- Operations (also on an object that is never shown).
    /// Command 134 with the busy retries into m_dLastPos and g_dStepperPos; 1 when it was read.
    int ReadPosition(int axis);
    /// Relative move of axis 1..3 by the distance (um) with countdown, Stop and the final position.
    void MoveRelative(int axis, double distanceUm);
    /// Command 131: the axis (1..3) to its reverse end; announce reports how it ended.
    void HomeAxis(int axis, int announce);
    /// Homes the axis of m_nResetAxis (all with 3) and moves it to its reset position.
    void ResetStage();
    void RefreshPositions();
    void MoveAbsoluteX(double target) { MoveAbsolute(1, target); }
    void MoveAbsoluteY(double target) { MoveAbsolute(2, target); }
    void MoveAbsoluteZ(double target) { MoveAbsolute(3, target); }
    void MoveRelativeX(double d) { MoveRelativeAxis(1, d); }
    void MoveRelativeY(double d) { MoveRelativeAxis(2, d); }
    void MoveRelativeZ(double d) { MoveRelativeAxis(3, d); }
    /// The handshake and the frame of the code; sets m_bLinkOk.
    void SendStageCommand(int code);
    /// Reads X, Y, Z; 0 when one failed or lies outside the travel (after the reset question).
    int CheckStagePositions();
    int ComposeMoveFlags() const;
    void PumpMessages();
    void ShowStageError(int code);
    void ShowStageInfo(int code);
    static const char* StageErrorText(int code);

    // ---- Handlers.
    void OnReset();
    void OnMove(int axis); ///< 0 X, 1 Y, 2 Z
    void OnHScroll(int bar);
    void OnSetPosition(int n);
    void OnGotoPosition(int n);
    void OnZero(int axis);
    void OnStop();

    // ---- Exchanged values.
    double m_dRelMove[3] = {};
    int m_nScrollPos[3] = {};
    float m_fSpeed = 200.0f;
    int m_bMaxSpeed = 1;
    int m_nResetAxis = 3; ///< 0 X, 1 Y, 2 Z, 3 All

    // ---- State.
    CPositionerCmd m_cmd;
    int m_nModel = 2200;
    int m_bLinkOk = 0;
    int m_bPosValid = 1;
    int m_bBusy = 0;
    /// A move or homing waits for its controller: nothing else may go out on the link meanwhile.
    int m_bMoving = 0;
    int m_bStopRequest = 0;
    int m_bMoveFlags[4] = { 1, 1, 1, 1 };
    int m_bQuickRepeat = 0;
    int m_nLastJogDir[3] = {};
    int m_nAxis = 0;
    int m_nJogDivisor = 100;
    int m_nScrollMin = 0;
    int m_nScrollMax = 25000;
    int m_nPrevScrollPos[3] = {};
    int m_b[4] = {};
    float m_fTravel = 50000.0f;
    float m_fMaxSpeed = 800.0f;
    float m_fResetPos[3] = { 25000.0f, 25000.0f, 25000.0f };
    double m_dLastPos = 0;
    double m_dStored[4][3] = {};
    std::int64_t m_nJogTick = 0;
    std::int64_t m_nLastJogTick[3] = {};
    int m_nCursor = 1; ///< plat::kCursorArrow or plat::kCursorWait

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    /// A move or homing is under way on the link, or a handler that moves runs.
    bool Busy() const { return m_bBusy || m_bMoving; }
    /// Refuses with error 22 while busy; true when the handler may go on.
    bool RefuseWhileBusy();
    void MoveAbsolute(int axis, double target);
    void MoveRelativeAxis(int axis, double d);
    /// Reads the four bytes of a position reply within the bound; 0 after error 14.
    int ReadPositionBytes();
    /// Awaits the status byte of 131 or 133: the byte, -2 when Stop ended the wait, -1 when the
    /// link went or the controller stayed silent past limitMs. countdownS >= 0 shows the time left.
    int AwaitStatus(std::int64_t limitMs, double countdownS);
    /// "Stepper motor needs reset. Do you want to proceed?"; true on OK (after the reset).
    bool AskReset();
};
