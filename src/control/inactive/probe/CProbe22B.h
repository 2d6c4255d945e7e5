// "SECM Probe Control" (dialog 549) of the microscopes of models 2200 and 2210: a coarse stage of
// three motorised linear stages driven through the instrument's stage instructions (CZaberLayer)
// and a three-axis piezo stage, open-loop through the piezo DACs or, on model 2210 with
// "Closed-loop Piezo", through the closed-loop controller and its position sensors. It moves,
// jogs, resets and retracts the coarse stage, moves and scans the piezo stage, calibrates the
// piezo axes by contact, keeps their calibration in the instrument and in *.pz files, and opens
// the motor and piezo test.
#pragma once

#include "control/inactive/probe/CPositionerCmd.h"
#include "control/inactive/probe/CZaberLayer.h"
#include "platform/Dialog.h"

#include <cstdint>
#include <fstream>
#include <string>

class CProbe22B : public plat::Dialog
{
public:
    static constexpr int kResource = 549;

    // Controls.
    static constexpr int kIdStepperTravel[3] = { 1019, 1020, 1021 };
    static constexpr int kIdPiezoTravel[3] = { 1022, 1023, 1024 };
    static constexpr int kIdStepperMove[3] = { 1025, 1026, 1027 };
    static constexpr int kIdPiezoMove[3] = { 1028, 1029, 1030 };
    static constexpr int kIdStepperScroll[3] = { 1000, 1001, 1002 };
    static constexpr int kIdPiezoScroll[3] = { 1012, 1015, 1031 };
    static constexpr int kIdStepperZero[3] = { 1346, 1347, 1008 };
    static constexpr int kIdPiezoZero[3] = { 1011, 1013, 1014 };
    static constexpr int kIdStepperAbs[3] = { 1004, 351, 353 };
    static constexpr int kIdStepperRel[3] = { 1005, 352, 354 };
    static constexpr int kIdPiezoAbs[3] = { 1009, 355, 357 };
    static constexpr int kIdPiezoRel[3] = { 1010, 356, 358 };
    static constexpr int kIdPiezoRange[3] = { 1339, 1340, 1341 };
    static constexpr int kIdCalibrate[3] = { 1345, 1342, 1343 };
    static constexpr int kIdLength25 = 201;
    static constexpr int kIdLength50 = 202;
    static constexpr int kIdResetX = 203; ///< 203..206 X, Y, Z, All
    static constexpr int kIdReset = 1344;
    static constexpr int kIdRetract = 1348;
    static constexpr int kIdClosedLoop = 450;
    static constexpr int kIdScanPiezo = 1458;
    static constexpr int kIdMotorTest = 1450;
    static constexpr int kIdSaveToDisk = 381;
    static constexpr int kIdLoadFromDisk = 1546;
    static constexpr int kIdDummyCalib = 1755;

    enum StageError : int {
        kErrLink = 1,
        kErrCommand = 2,
        kErrPiezoLimit = 3,
        kErrNoResponse = 4,
        kErrTravelLimit = 5,
        kErrNoBoundary = 8,
        kErrNoController = 9,
        kErrNotCalibratedX = 10,
        kErrPiezoControl = 13,
        kErrFileExists = 18,
        kErrExtension = 19,
        kErrNotPiezoFile = 20,
        kErrAdc = 21,
        kErrAdcX = 22,
    };
    /// The calibration of X, Y, Z in the instrument's memory.
    static constexpr int kCalAddress[3] = { 244, 246, 248 };
    /// Sensor readings and memory bytes come at once or not at all.
    static constexpr unsigned kControllerReplyMs = 2000;

    CProbe22B();

    static const char* StageErrorText(int code);
    void ShowStageError(int code);
    /// The open-loop DAC word of a piezo at position p of its range: 0.5 V at 0, 9.5 V at the
    /// full range, the volts held in single precision.
    static int OpenLoopWord(float p, float range);

    // ---- Encoder and stage instructions.
    int SendStageCommand(int code);
    void SendZaber(int device, int command, float value);
    /// "60: Return Position" of an axis; the position goes into g_dStepperPos when it came.
    int ReadStagePosition(int axis);

    // ---- Piezo outputs.
    /// The output of the axis at position p (open-loop word or closed-loop target); 0 when the
    /// handshake failed.
    int SendPiezoOutput(int axis, float p);
    void SetPiezoDac(int axis, float volts);
    void SetOpenLoopDac(int axis, float volts);
    void FinishPiezoMove();
    void CheckClosedLoop();
    void StepPiezo(int axis, float delta);
    void SetPiezo(int axis, float position);
    void RefreshPositions();
    bool ClosedLoopPath() const { return m_nModel == 2210 && m_bClosedLoop; }

    // ---- Encoder operations no control uses.
    void SetSamplingTimer(float seconds);
    double ReadAdcVolts();

    // ---- Calibration (CProbe22B_Calibrate.cpp).
    int ReadPiezoCalibration(int axis);
    /// Sub-command 7..9 (3 bytes) or 15..17 (4 bytes); -1 when it was not read (error 1 or 4).
    double ReadSensor(int axis, bool wide);
    /// 111 at the axis's address, the write exchange and its eight bytes; 1 on success.
    int WriteCalibration(int axis);
    /// The contact approach of 79 with steps of stepUm; the status byte, -1 without one.
    int Approach(int axis, float stepUm);
    void ComputeGain(int axis);
    float PiezoFromSensor(int axis, double reading) const;
    void TransferFileValue(void* address, int size);

    // ---- Handlers.
    void OnMove(int axis);
    void OnMovePiezo(int axis);
    void OnHScroll(int barId);
    void OnZero(int axis);
    void OnZeroPiezo(int axis);
    void OnReset();
    void OnRetract();
    void OnLength25();
    void OnLength50();
    void OnScanPiezo();
    void OnMotorTest();
    void OnCalibrate(int axis);
    void OnDummyCalibrate();
    void OnSaveToDisk();
    void OnLoadFromDisk();

    // ---- Exchanged values.
    float m_fRelMove[3] = {};
    float m_fPiezoTravel[3] = {};
    float m_fPiezoRange[3] = {};
    int m_bClosedLoop = 0;
    int m_nScrollPos[3] = {};
    int m_nPiezoScrollPos[3] = {};
    int m_nResetAxis = 3;

    // ---- State.
    int m_nCursorArrow = 1;
    int m_nCursorWait = 2;
    int m_nCursor = 1;
    CPositionerCmd m_cmd;
    CZaberLayer m_zaber;
    int& m_bLinkOk;
    int& m_bPosValid;
    /// "Stepper Motor Length": 0 25 mm, 1 50 mm (the stage layer's reply time-out follows it).
    int& m_nLength;
    float& m_fZaberPos;
    /// The sample count of command 7, also the repeat word of command 79.
    int& m_nSampleCount;
    std::fstream m_file;
    std::string m_strInitialDir;
    int m_bClosedLoopPresent = 0;
    int m_bCalibrated[3] = {};
    int m_bLoading = 0;
    int m_nModel = 2200;
    int m_nSettleMs[3] = { 64, 64, 64 };
    int m_nRateCode[3] = { 6, 6, 6 };
    std::uint8_t m_calBytes[3][8];
    int m_nReplyBytes[4] = {};
    int m_nScrollMax = 25000;
    int m_nPrevStepperScroll[3] = {};
    int m_nPrevPiezoScroll[3] = {};
    int m_nGain[3] = {};
    float m_fTravel = 28000.0f;
    float m_fSensorLow[3] = {};
    float m_fSensorHigh[3] = {};
    float m_fSensorVolts[3] = {};
    float m_fAdcRef = 0.5f;
    float m_fResetPos[3] = { 17000.0f, 17000.0f, 17000.0f };

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;

private:
    bool Good() const { return m_bLinkOk && m_bPosValid; }
    void ApplyLength(int length);
    /// Moves the axis to an absolute position (um); the reply becomes its global position.
    void MoveStageTo(int axis, float um);
    void CalibrationClosingSteps(int axis);
    /// The potentiostat as a calibration sets it: the fine DAC word and current range 0, each
    /// followed by 2 ms, then the cell command and 100 ms.
    void SetCell(int fineDacWord, int cellCode);
    /// The piezo of the axis at volts: open-loop on model 2200, direct DAC on 2210.
    void SetPiezoVolts(int axis, float volts);
    /// Reads n bytes each within kControllerReplyMs; 0 (error 4 shown) when one did not come.
    int ReadControllerBytes(std::uint8_t* bytes, int n);
};
