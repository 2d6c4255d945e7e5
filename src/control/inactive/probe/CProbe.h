// "SECM Probe Control" (dialog 302) of the probe positioner driven by three inchworm motors
// (model 2200): calibrates each motor's clicks against a measured distance, moves a motor by a
// travel at a rate while counting its clicks, shows the absolute and relative positions and the
// probe and substrate currents, switches the probe and substrate electrodes on around a move and
// tests the A/D offsets. It talks through its own link and the positioner encoder's inchworm
// layouts (CPositionerCmd).
#pragma once

#include "control/inactive/probe/CPositionerCmd.h"
#include "platform/Dialog.h"

#include <cstdint>

class CProbe : public plat::Dialog
{
public:
    static constexpr int kResource = 302;

    /// The bounds of an axis's calibration distance (um) and calibration clicks, which the probe
    /// settings file's values must keep too.
    static constexpr float kCalibrationMin = 1000.0f;
    static constexpr float kCalibrationMax = 50000.0f;

    // Controls.
    static constexpr int kIdClicks[3] = { 1053, 1054, 1055 };
    static constexpr int kIdDistance[3] = { 1037, 1038, 1039 };
    static constexpr int kIdCalibrate[3] = { 1018, 1040, 1041 };
    static constexpr int kIdProbeE = 1006;
    static constexpr int kIdProbeSens = 321;
    static constexpr int kIdProbeOn = 1012;
    static constexpr int kIdSubstrateE = 1007;
    static constexpr int kIdSubstrateSens = 510;
    static constexpr int kIdSubstrateOn = 521;
    static constexpr int kIdAbs[3] = { 1004, 351, 353 };
    static constexpr int kIdRel[3] = { 1005, 352, 354 };
    static constexpr int kIdZero[3] = { 1001, 1002, 1003 };
    static constexpr int kIdTravel[3] = { 1019, 1020, 1021 };
    static constexpr int kIdRate[3] = { 1022, 1023, 1024 };
    static constexpr int kIdMove[3] = { 1025, 1026, 1027 };
    static constexpr int kIdStop[3] = { 1028, 1035, 1036 };
    static constexpr int kIdRadius = 1046;
    static constexpr int kIdRatio[2] = { 1047, 1048 };
    static constexpr int kIdProbeCurrent = 449;
    static constexpr int kIdSubstrateCurrent = 450;
    static constexpr int kTimerId = 2;
    static constexpr int kTimerMs = 200;

    /// Error codes (ShowError).
    enum Error : int {
        kErrLink = 1,
        kErrNoReverseLimit = 2,
        kErrMovedForward = 3,
        kErrReverseLimit = 4,
        kErrForwardLimit = 5,
        kErrBusy = 6,
    };
    static const char* ErrorText(int code);

    /// The 24-bit converter centre and the volts of a reading: (R - 8388608) x 20 / 8388608.
    static double ReadingVolts(double r) { return (r - 8388608.0) * 20.0 / 8388608.0; }
    /// Potential word of the electrode DACs: 0.1 mV per step about 32768.
    static int PotentialToDacWord(double volts);
    /// Motor DAC word of 0..10 V.
    static int VoltsToMotorWord(double volts);
    /// The range code of a sensitivity index; scale (A/V) and extra word set for 0..9, kept else.
    static int SensitivityToRange(int index, float& scale, int& extra);

    /// One step of an inchworm's sweep counter by step towards end (sweepUp 1) or low (0),
    /// compared as unsigned words: a step beyond an end turns the sweep back from it. True when
    /// it turned (the motor made a click).
    static bool StepCounter(int& counter, int& sweepUp, int step, int end, int low);

    CProbe();

    // ---- Operations (public for tests and the callers that drive the dialog).
    /// Link test (99); a failed handshake shows "Link Failed.". 1 when the link answered.
    int CheckLink();
    /// Switches the electrodes on as the dialog's fields say; 0 when the data or the link failed.
    int ApplyElectrodes();
    void CellOff();
    /// The A/D offset test; 0 when it could not run to its end (link or reply failed).
    int TestAdcOffsets();
    /// Moves axis 1 X, 2 Y, 3 Z by travel (um, signed) at rate (um/s).
    void MoveAxis(float rate, float travel, int axis);
    void RefreshReadouts();
    void ShowError(int code);

    // Handlers.
    void OnCalibrate(int axis);
    void OnMove(int axis);
    void OnStop();
    void OnZero(int axis);
    void OnProbeSensitivity();
    void OnSubstrateSensitivity();

    // ---- Exchanged values.
    float m_fTravel[3] = { 10.0f, 10.0f, 10.0f };
    float m_fRate[3] = { 1.0f, 1.0f, 1.0f };
    float m_fProbeE = 0;
    float m_fSubstrateE = 0;
    float m_fCalDistance[3] = {};
    int m_bProbeOn = 0;
    int m_bSubstrateOn = 0;
    float m_fProbeRadius = 0;
    float m_fRatio[2] = {};
    float m_fCalClicks[3] = {};

    // ---- State.
    int m_hArrowCursor;
    int m_hWaitCursor;
    int m_nCursor; ///< the cursor shown: m_hArrowCursor or m_hWaitCursor
    CPositionerCmd m_cmd;
    int m_bLinkOk = 0;
    int m_bBusy = 0;
    int m_bStopRequest = 0;
    int m_nModel = 2200;
    int m_nStepSize = 0;
    int m_nStepCount = 0;
    /// Sensitivity indexes: the standard 1e-6 A/V entry, the scale the constructor sets.
    int m_nProbeSens = 3;
    int m_nSubstrateSens = 3;
    int m_nProbeExtra = 0;
    int m_nSubstrateExtra = 0;
    float m_fProbeScale = 1e-6f;
    float m_fSubstrateScale = 1e-6f;
    float m_fAbsPos[3] = {};
    int m_bPumpMessages = 1;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnTimer(int timerId) override;
    void OnOK() override;
    void OnCancel() override;

private:
    /// Handshake and the frame of code; 0 when the link failed (nothing sent).
    int SendCommand(int code);
    int SendWord(int code, int word);
    void SetSwitch(int code, int on);
    int SetProbeDac(double volts);
    int SetSubstrateDac(double volts);
    /// Range codes of the probe (0) and the substrate (8), then 100 ms.
    void SetCurrentRanges(int probeCode, int substrateCode);
    void SetRangeExtras(int probeExtra, int substrateExtra);
    /// Commands 6 and 7 with a selector and setting word, each acknowledged by one byte.
    int SetAdc(int code, int selector, int setting);
    /// One A/D measurement: the selector on channel (6 or 7), then its reading (14 or 15) in
    /// volts. False when a reply did not come.
    bool MeasureAdc(int adcCode, int selector, double& volts);
    /// The next status byte within limitMs; -1 when none came (silent or gone), -2 when a stop
    /// was asked for while waiting.
    int AwaitByte(std::int64_t limitMs, bool pump);
    /// Ends a move or calibration the instrument went silent in: the stop byte, error 1.
    void EndSilent();
    void ShowInform(const char* text);
    void PumpMessages();
    void Wait(int ms);
    void ReadCurrents();
};
