// "8.5V Stepper Motor Control" (dialog 702): the service panel of the 8.5 V stepper-motor
// controller. It sets the controller's eight DACs, reads and writes their gain and offset
// coefficients and derives them from voltages measured on the outputs, uploads a drive-waveform
// table, moves one motor by speed or by increment, homes it, reads its position, switches the
// thread and motor type and cycles the three motors over their travel. Its frames go through the
// positioner encoder on the dialog's own link.
#pragma once

#include "control/inactive/probe/CPositionerCmd.h"
#include "platform/Dialog.h"

#include <cstdint>
#include <vector>

class CStepper : public plat::Dialog
{
public:
    static constexpr int kResource = 702;
    enum Id : int {
        kIdDac1 = 1493, ///< .. 1500
        kIdSetDacs = 459,
        kIdGain1 = 1501, ///< .. 1508
        kIdOffset1 = 1509,
        kIdOffset2 = 351, ///< .. 357 offsets 2..8
        kIdReadCal = 1510,
        kIdWriteCal = 1511,
        kIdAmplitude = 154,
        kIdGenerate = 1465,
        kIdWaveform = 1520,
        kIdIncrement = 1463,
        kIdFrequency = 157,
        kIdSpeed = 1464,
        kIdUseIncrement = 201, ///< radios 201 "Use Increment", 202 "Use Speed"
        kIdMotorX = 203,       ///< radios 203..205
        kIdTravel = 1019,
        kIdMove = 1025,
        kIdPosition = 1453,
        kIdReadPosition = 380,
        kIdStop = 1376,
        kIdHome = 1348,
        kIdDac7 = 206, ///< radios 206 DAC7, 207 DAC8
        kId375 = 1543,
        kId175 = 1537,
        kId375175 = 1544,
        kIdWriteGain78 = 1545,
        kIdWriteOffset78 = 1546,
        kId675 = 1547,
        kIdMeas375 = 1540,
        kIdMeas175 = 1542,
        kIdMeas375175 = 1541,
        kIdDac16First = 208, ///< radios DAC1 .. DAC6: 208..211, 1214, 1215
        kId45 = 1548,
        kId05 = 1549,
        kIdWriteGain16 = 1556,
        kId25 = 1555,
        kIdWriteOffset16 = 1557,
        kId25b = 1558,
        kIdAdjustOffset = 1565,
        kIdMeas45 = 1550,
        kIdMeas05 = 1554,
        kIdMeas25 = 1553,
        kIdAmp1 = 1563,
        kIdAmp2 = 1564,
        kIdMotorType = 212, ///< radios 212..214
        kIdCycles = 465,
        kIdCycleSpeed = 1602,
        kIdCycle = 1600,
        kIdCycleStop = 1601,
    };
    static constexpr int kIdDac16[6] = { 208, 209, 210, 211, 1214, 1215 };

    /// Error codes (ShowStageError).
    enum Err : int {
        kErrLink = 1,
        kErrNoPosition = 2,
        kErrGain = 3,
        kErrOffset = 4,
        kErrNoCalibration = 5,
        kErrBaud115200 = 6,
        kErrBaud19200 = 7,
        kErrPort = 8,
        kErrMoving = 9,
        kErrController = 14,
    };
    /// The bound of a reply the controller owes at once (coefficients, position words).
    static constexpr int kReplyLimitMs = 2000;

    CStepper();

    // Buttons.
    void OnSetDacs();
    void OnReadCalibration();
    void OnWriteCalibration();
    void OnGenerate();
    void OnMove();
    void OnReadPosition();
    void OnStop();
    void OnHome();
    void OnCycle();
    void OnMotorType();
    /// The motor-type routine no control uses: exchange first, then the type and its values.
    void OnMotorTypeExchanged();
    /// The DAC7-8 and DAC1-6 calibration buttons by control id.
    void OnCalibrationButton(int id);

    /// The waveform table of a period of n entries: n words, then the two level words.
    static std::vector<std::uint16_t> WaveformTable(int n, float amplitude, int waveform, float increment);
    /// The 24 coefficient words: gain, offset (16 bits, two's complement), extra per DAC.
    std::vector<std::uint16_t> CalibrationWords() const;
    /// Timer counter, mode and multiplier of a period (s).
    void SetTimerWords(float period);
    int ComposeMoveFlags() const;
    /// The handshake and the frame of the code; sets m_bLinkOk.
    void SendStageCommand(int code);
    /// Applies a line speed to the open port; 0 after error 8.
    int SetBaudRate(int baud);
    void PumpMessages();
    void ShowStageError(int code);
    void ShowStageInfo(int code);

    // Exchanged values.
    float m_fTravel = 800.0f;
    float m_fFrequency = 10000.0f;
    float m_fIncrement = 0.02f;
    float m_fSpeed = 200.0f;
    int m_iControlMode = 1; ///< 0 increment, 1 speed
    float m_fPosition = 0.0f;
    float m_fAmplitude = 4.7f;
    float m_fDac[8] = { 2.5f, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f, 3.375f, 1.75f };
    float m_fGain[8] = { 1, 1, 1, 1, 1, 1, 1, 1 };
    float m_fOffset[8] = {};
    int m_iWaveform = 0;
    float m_fMeas05 = 2.25f;
    float m_fMeas175 = 3.5f;
    float m_fMeas25 = 4.25f;
    float m_fMeas375 = 7.5f;
    float m_fMeas375175 = 7.5f;
    float m_fAmp1 = 4.25f;
    float m_fAmp2 = 4.25f;
    float m_fMeas45 = 6.25f;
    int m_iDac16 = 0;
    int m_iDac78 = 0;
    float m_fCycleSpeed = 3000.0f;
    int m_iCycles = 10;
    int m_iMotorType = 0;
    int m_iAxis = 0;

    // State.
    CPositionerCmd m_cmd;
    int m_bLinkOk = 0;
    int m_bBusy = 0;
    int m_bStopRequest = 0;
    int m_bCycleOk = 1;
    int m_bMoveFlags[4] = { 1, 1, 0, 1 };
    int m_nModel = 2200;
    int m_nMemoryWord = 48;
    int m_nTimerCounter = 0;
    int m_nTimerMode = 0;
    std::uint32_t m_nTimerMultiplier = 1;
    float m_fSupply = 8.5f;
    float m_fFullScale = 5.0f;
    float m_fMaxSpeed = 3000.0f;
    float m_fExtra[8] = { 1, 1, 1, 1, 1, 1, 1, 1 };
    int m_nCursor = 1;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    /// Takes the controls with validation and refuses with error 9 while a motion runs.
    bool TakeValues();
    /// Sends the code and reports a failed link with error 1; true when it went out.
    bool Send(int code);
    void SendDacs();
    /// Awaits a motion's status byte: the byte, -2 after Stop (27 written), -1 after error 14.
    int AwaitMotion(double seconds);
    /// One leg of a cycle; 1 when it went out.
    int CycleMove(int axis, float distanceUm);
    void SetMotorValues(int type);
    void ShowControls();
};
