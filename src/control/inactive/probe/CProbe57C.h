// "SECM Probe Control" (dialog 730) of the microscope with a three-axis stepper stage for coarse
// travel and a three-axis piezo stage under the closed-loop controller (model 2220): resets and
// homes the steppers, moves them by typed distances, scroll bars and four stored positions,
// shows both stages' absolute and relative positions, moves the piezo stage, calibrates it,
// runs the piezo voltage scan and keeps piezo calibrations in *.pz files. It talks to the
// instrument through its own link and encoder (CPositionerCmd).
#pragma once

#include "control/inactive/probe/CPositionerCmd.h"
#include "platform/Dialog.h"

#include <cstdint>
#include <fstream>
#include <string>

class CProbe57C : public plat::Dialog
{
public:
    static constexpr int kResource = 730;

    // Controls.
    static constexpr int kIdResetX = 201; ///< 201..204 "X", "Y", "Z", "All"
    static constexpr int kIdReset = 1344;
    static constexpr int kIdSpeed = 1464;
    static constexpr int kIdMaxSpeed = 1470;
    static constexpr int kIdClosedLoop = 450;
    static constexpr int kIdTimeLeft = 278;
    static constexpr int kIdStop = 1376;
    static constexpr int kIdScanPiezo = 1458;
    static constexpr int kIdSaveToDisk = 381;
    static constexpr int kIdLoadFromDisk = 1546;
    static constexpr int kIdDummyCalib = 1755;
    static constexpr int kIdDummyAxis[3] = { 1757, 1758, 1759 };
    static constexpr int kIdStepperTravel[3] = { 1019, 1020, 1021 };
    static constexpr int kIdStepperScroll[3] = { 1000, 1001, 1002 };
    static constexpr int kIdStepperMove[3] = { 1025, 1026, 1027 };
    static constexpr int kIdStepperZero[3] = { 1346, 1347, 1008 };
    static constexpr int kIdStepperAbs[3] = { 1004, 351, 353 };
    static constexpr int kIdStepperRel[3] = { 1005, 352, 354 };
    static constexpr int kIdPiezoTravel[3] = { 1022, 1023, 1024 };
    static constexpr int kIdPiezoScroll[3] = { 1012, 1015, 1031 };
    static constexpr int kIdPiezoMove[3] = { 1028, 1029, 1030 };
    static constexpr int kIdPiezoZero[3] = { 1011, 1013, 1014 };
    static constexpr int kIdPiezoAbs[3] = { 1009, 355, 357 };
    static constexpr int kIdPiezoRel[3] = { 1010, 356, 358 };
    static constexpr int kIdPiezoRange[3] = { 1339, 1340, 1341 };
    static constexpr int kIdCalibrate[3] = { 1345, 1342, 1343 };
    static constexpr int kIdSet[4] = { 1483, 1485, 1486, 1487 };
    static constexpr int kIdGoto[4] = { 1484, 1488, 1489, 1490 };
    static constexpr int kIdStoredFirst = 1471; ///< 1471..1482: position n axis a at 1471 + 3n + a

    /// Stage error codes (ShowStageError).
    enum StageError : int {
        kErrLink = 1,
        kErrNoPosition = 2,
        kErrPiezoLimit = 3,
        kErrNoResponse = 4,
        kErrTravelLimit = 5,
        kErrNoBoundary = 8,
        kErrNoController = 9,
        kErrNotCalibratedX = 10,
        kErrPiezoControl = 13,
        kErrController = 14,
        kErrNoAnswer60s = 15,
        kErrSecondApproach = 16,
        kErrThirdApproach = 17,
        kErrFileExists = 18,
        kErrExtension = 19,
        kErrNotPiezoFile = 20,
        kErrAdc = 21,
        kErrAdsX = 22,
        kErrBusy = 25,
    };

    /// The bound of every reply read that the commands give none of their own: a controller that
    /// took a command answers within this.
    static constexpr int kReplyLimitMs = 2000;

    CProbe57C();

    // ---- Operations (public for the callers that build the dialog without a window and for tests).
    void SendStageCommand(int code) { m_cmd.Send(code); }
    /// Position read with the busy retries; 1 when a position was read.
    int ReadPosition(int axis);
    /// Relative stepper move with countdown, Stop and limit reports.
    void MoveRelative(int axis, double distanceUm);
    /// Move to the reverse limit; 1 when it ended by itself (not stopped, no fault).
    int HomeAxis(int axis, bool notify);
    void MoveAbsolute(int axis, double positionUm);
    void MoveRelativeAxis(int axis, double distanceUm) { MoveRelative(axis, distanceUm); }
    int CheckStagePositions();
    void SetPiezo(int axis, float position);
    void StepPiezo(int axis, float delta);
    void FinishPiezoMove();
    void CheckClosedLoop();
    void ReadCalibrations();
    void RefreshPositions();
    void PumpMessages();
    void ShowStageError(int code);
    void ShowStageInfo(int code);
    static const char* StageErrorText(int code);

    // Piezo calibration and files.
    int ReadPiezoCalibration(int axis);
    /// Reads n reply bytes within the bound; 0 (and error 14 shown) when they did not come.
    int ReadReply(std::uint8_t* bytes, int n, int limitMs = kReplyLimitMs);
    /// Sub-command 7..9 (3 bytes) or 15..17 (4 bytes) of the axis; -1 when no reading came.
    double ReadSensor(int axis, bool wide);
    /// Command 111 with length 8, the write exchange and the axis's eight bytes; 1 on success.
    int WriteCalibration(int axis);
    /// The calibration bytes from low, high and range.
    void MakeCalibrationBytes(int axis, float range);
    void SetPiezoDac(int axis, float volts);
    void TransferFileValue(void* address, int size);

    // Handlers.
    void OnMove(int axis);
    void OnReset();
    void OnSetPosition(int n);
    void OnGotoPosition(int n);
    void OnZero(int axis);
    void OnZeroPiezo(int axis);
    void OnMovePiezo(int axis);
    void OnStop();
    void OnHScroll(int barId);
    void OnCalibrate(int axis);
    void OnDummyCalibrateAxis(int axis);
    void OnDummyCalibrate();
    void OnSaveToDisk();
    void OnLoadFromDisk();
    void OnScanPiezo();

    // ---- Exchanged values.
    double m_dRelMove[3] = {};
    int m_nScrollPos[3] = {};
    float m_fSpeed = 200.0f;
    int m_bMaxSpeed = 1;
    int m_nResetAxis = 3;
    int m_bClosedLoop = 0;
    float m_fPiezoTravel[3] = {};
    int m_nPiezoScrollPos[3] = {};
    float m_fPiezoRange[3] = {};

    // ---- State.
    CPositionerCmd m_cmd;
    std::fstream m_file;
    std::string m_strInitialDir;
    int m_nModel = 2220;
    int m_bLinkOk = 0;
    int m_bPosValid = 1;
    int m_bBusy = 0;
    int m_bStopRequest = 0;
    int m_bPumpMessages = 1;
    int m_bClosedLoopPresent = 0;
    int m_bCalibrated[3] = {};
    int m_bLoading = 0;
    float m_fTravel = 50000.0f;
    float m_fMaxSpeed = 800.0f;
    float m_fResetPos[3] = { 25000.0f, 25000.0f, 25000.0f };
    int m_nScrollMax = 25000;
    double m_dLastPos = 0;
    double m_dStored[4][3] = {};
    std::int64_t m_nLastScrollTick[3] = {};
    int m_nLastScrollDir[3] = {};
    int m_bRepeat = 0;
    int m_nPrevStepperScroll[3] = {};
    int m_nPrevPiezoScroll[3] = {};
    int m_nSettleMs[3] = { 64, 64, 64 };
    int m_nRateCode[3] = { 6, 6, 6 };
    std::uint8_t m_b[4] = {};
    std::uint8_t m_calBytes[3][8];
    float m_fSensorLow[3] = {};
    float m_fSensorHigh[3] = {};
    std::uint32_t m_nGain[3] = {};
    int m_nCursor = 1; ///< plat::kCursorArrow or plat::kCursorWait

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    /// Sends code with the link test; shows error 1 and returns 0 without link.
    int SendOrReport(int code);
    /// Waits ms, dispatching messages when allowed.
    void Wait(int ms);
    /// Awaits one status byte for at most limitMs, pumping; -1 on time-out or a gone link,
    /// -2 when a stop was asked for and stopEnds is set.
    int AwaitStatus(std::int64_t limitMs, bool stopEnds);
    /// The contact approach of command 79; the status byte, -1 when none came in time.
    int Approach(int axis, float distanceUm, float speedUm, std::int64_t limitMs);
    /// The piezo axis to p (um): range and calibration checks, then in closed loop its target
    /// and settle time. 0 when refused or the link failed.
    int PiezoTo(int axis, float p, bool restoreOnLinkFailure);
    /// The potentiostat as the calibration's approaches want it: offset DAC, current range, cell.
    void SetCell(float offsetVolts, int rangeCode, int cellCode);
    void CalibrationClosingSteps(int axis, int savedMaxSpeed, float savedSpeed);
    void ComputeGain(int axis);
    void LoadCalibrationFromBytes(int axis);
    int SensorSpanOk(int axis) const;
};
