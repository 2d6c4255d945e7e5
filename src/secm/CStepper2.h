// "6V Stepper Motor Control" (dialog 822): the service panel of the stepper-motor controller. It
// sets the controller's eight DAC outputs, calibrates their gains and offsets and stores the
// calibration in the controller, generates and loads the waveform table, moves one motor (by
// speed, or by increment and frequency) with Stop, reads a motor's position and selects the
// stepper motor type the runs use. Its own link and command encoder; the hardware test panel
// opens it.
#pragma once

#include "link/CComLink.h"
#include "platform/Dialog.h"

#include <cstdint>
#include <string>
#include <vector>

class CStepper2 : public plat::Dialog
{
public:
    static constexpr int kResource = 822;
    enum Id : int {
        kIdDac1 = 1101, ///< .. kIdDac1 + 7
        kIdSetDacs = 1110,
        kIdGain1 = 1111,   ///< .. + 7
        kIdOffset1 = 1121, ///< .. + 7
        kIdReadCal = 1130,
        kIdWriteCal = 1131,
        kIdAmplitude = 1141,
        kIdWaveform = 1142,
        kIdGenerate = 1143,
        kIdIncrement = 1151,
        kIdFrequency = 1152,
        kIdSpeed = 1153,
        kIdUseIncrement = 1154, ///< radios "Use Increment", "Use Speed"
        kIdMotorX = 1161,       ///< radios X, Y, Z
        kIdTravel = 1164,
        kIdPosition = 1165,
        kIdMove = 1166,
        kIdReadPosition = 1167,
        kIdStop = 1168,
        kIdHome = 1169,
        kIdDac7Select = 1171, ///< radios DAC7, DAC8
        kIdHigh78 = 1173,
        kIdLow78 = 1174,
        kIdHighLow78 = 1175,
        kIdHigh78Button = 1176,
        kIdLow78Button = 1177,
        kIdHighLow78Button = 1178,
        kIdWriteGain78 = 1179,
        kIdWriteOffset78 = 1180,
        kIdSet78 = 1181,
        kIdDac16Select = 1191, ///< radios DAC1 .. DAC6
        kIdHigh16 = 1197,
        kIdLow16 = 1198,
        kIdMiddle16 = 1199,
        kIdAmp1 = 1200,
        kIdAmp2 = 1201,
        kIdHigh16Button = 1202,
        kIdLow16Button = 1203,
        kIdMiddle16Button = 1204,
        kIdWriteGain16 = 1205,
        kIdWriteOffset16 = 1206,
        kIdSetMiddle = 1207,
        kIdAdjustOffset = 1208,
        kIdMotorType = 1211, ///< radios of the three motor types
        kIdCycles = 1221,
        kIdCycleSpeed = 1222,
        kIdCycle = 1223,
        kIdCycleStop = 1224,
    };
    /// Messages of the panel.
    enum Msg : int {
        kMsgLinkFailed = 1,
        kMsgNoPosition = 2,
        kMsgGainRange = 3,
        kMsgOffsetRange = 4,
        kMsgNoCalibration = 5,
        kMsgBaud115200 = 6,
        kMsgBaud19200 = 7,
        kMsgPortSettings = 8,
        kMsgMoving = 9,
        kMsgController = 14,
    };

    CStepper2();

    // Buttons.
    void OnSetDacs();
    void OnReadCalibration();
    void OnWriteCalibration();
    void OnGenerate();
    void OnMove();
    void OnReadPosition();
    void OnStop();
    void OnMotorType();
    void OnHigh78();
    void OnLow78();
    void OnHighLow78();
    void OnWriteGain78();
    void OnWriteOffset78();
    void OnSet78();
    void OnHigh16();
    void OnLow16();
    void OnMiddle16();
    void OnWriteGain16();
    void OnWriteOffset16();
    void OnSetMiddle();
    void OnAdjustOffset();

    /// The word of a DAC set to volts (0..5 V): truncate(volts / 5 x 65535 + 0.1), in double
    /// precision.
    static int DacWord(float volts);
    /// The waveform table of a period of n entries: n words, then the two level words.
    static std::vector<std::uint16_t> WaveformTable(int n, float amplitude, int waveform, float k);
    /// A level of the waveform table as the controller's DAC word: truncate(float(v) x 65536 / 5
    /// + 0.001). Shared by the stepper panels.
    static std::uint16_t LevelWord(double volts);
    /// The table's two closing words of a supply and a mid level L: ((supply / 2 + L / 2) / 2) and
    /// (supply / 2 - L / 2).
    static void AppendLevelWords(std::vector<std::uint16_t>& table, double supply, double level);
    /// Sends words low byte first through the memory-write exchange; 0 when the controller took
    /// them, else the step that failed (1..6).
    static int TransferWords(CComLink& link, const std::vector<std::uint16_t>& words);
    /// The words alone, low byte first, after a sync that passed, and the final byte: 0 when
    /// the controller took them, else 6.
    static int SendSyncedWords(CComLink& link, const std::vector<std::uint16_t>& words);
    /// The 24 calibration words: gain, offset (16 bits, two's complement), factor per DAC.
    std::vector<std::uint16_t> CalibrationWords() const;
    static std::vector<std::uint16_t>
    CalibrationWords(const float gain[8], const float offset[8], const float factor[8]);
    /// The calibration of the controller's 48 bytes into gains, offsets (V) and factors; false
    /// (nothing changed) when none is stored.
    static bool DecodeCalibration(const std::uint8_t bytes[48], float gain[8], float offset[8], float factor[8]);
    /// The message a calibration out of its bounds gives (gain 0.9 .. 1.1, offset +/-0.1 V), 0
    /// when it is within them.
    static int CalibrationRangeMessage(const float gain[8], const float offset[8]);
    /// "Error n." of a memory-write exchange that failed at step n, and after a missing final
    /// acknowledgement (6) message 8 as well.
    static void ShowTransferError(int result);
    /// The "Info" box of a position read: the address, its offset, the periods and the position.
    static std::string PositionText(std::uint32_t w0, std::uint32_t w1);
    /// The timer words of a period (s): counter, mode and multiplier.
    static void TimerWords(double period, int& counter, int& mode, std::uint32_t& multiplier);
    /// Shows message n ("Error" box after a beep); the 8.5 V panel shares the texts.
    static void ShowPanelMessage(int n);

    float m_fDac[8] = { 2.25f, 2.25f, 2.25f, 2.25f, 2.25f, 2.25f, 3.0f, 1.5f };
    float m_fGain[8] = { 1, 1, 1, 1, 1, 1, 1, 1 };
    float m_fOffset[8] = {};
    float m_fAdjust[8] = { 1, 1, 1, 1, 1, 1, 1, 1 };
    float m_fAmplitude = 4.3f;
    int m_iWaveform = 0;
    float m_fIncrement = 0.02f;
    float m_fFrequency = 10000.0f;
    float m_fSpeed = 200.0f;
    int m_iUseSpeed = 1; ///< 0 "Use Increment", 1 "Use Speed"
    int m_iMotor = 0;    ///< 0 X, 1 Y, 2 Z
    float m_fTravel = 500.0f;
    float m_fPosition = 0.0f;
    int m_iDac78 = 0;
    float m_fHigh78 = 4.0f;
    float m_fLow78 = 1.0f;
    float m_fHighLow78 = 6.0f;
    int m_iDac16 = 0;
    float m_fHigh16 = 4.0f;
    float m_fLow16 = 1.7f;
    float m_fMiddle16 = 3.75f;
    float m_fAmp1 = 3.75f;
    float m_fAmp2 = 3.75f;
    int m_iMotorType = 0;
    int m_iCycles = 10;
    float m_fCycleSpeed = 800.0f;

    int m_bMoving = 0;
    int m_bStopRequest = 0;
    int m_bLinkOk = 0;
    int m_iInstrumentModel = 2200;
    int m_hArrowCursor = 0;
    int m_hWaitCursor = 0;
    /// The words of the last command, after its code and count.
    std::vector<int> m_iWords;
    CComLink m_link;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    /// The handshake and the frame: code, count, words. False after message 1.
    bool SendCommand(int code, const std::vector<int>& words);
    /// Takes the controls; false for a bad entry or (refusing) while a move runs.
    bool TakeValues(bool refuseWhileMoving = true);
    /// The eight DAC words of the DAC settings, command 140.
    void SendDacs();
    /// Reads n bytes within the limit; false when they did not all come.
    bool ReadBytes(int n, unsigned ms, std::vector<std::uint8_t>& out);
    /// Sets the port's speed; false, after message 8, when it could not be set.
    bool SetPortBaud(int baud);
};
