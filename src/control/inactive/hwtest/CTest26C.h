// The "Hardware Test" panel of the 2600 series (dialog 882): its own command encoder over its own
// link, the DACs E1, E2 and RDE, the current ranges and filters of one or two current channels,
// the three A/D channels, the cell switch, the serial port and the instrument's identity; the
// three calibration blocks of the instrument's calibration memory with their read-backs and the
// procedures that write them; the self test, the repetitive test and the channel-2 test. The
// cell-control dialog of the series uses it without a window: build it, set m_nModel, call
// ReadDacCalibration and ReadAdcCalibration and test m_bLinkOk.
//
// Every reply read ends: at once when the link is gone and after a limit derived from the
// samples asked for. A reply that does not come, or a later command of a sequence whose
// handshake fails, ends the operation with "Link failed." shown once; no reply is awaited for a
// command that was not sent.
#pragma once

#include "link/CComLink.h"
#include "platform/Dialog.h"
#include "platform/cursors.h"

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

class CTest26C : public plat::Dialog
{
public:
    static constexpr int kResource = 882;

    // Controls.
    static constexpr int kIdSens1 = 377;
    static constexpr int kIdSens2 = 441;
    static constexpr int kIdModel = 476;
    static constexpr int kIdDac1 = 349;
    static constexpr int kIdDac2 = 350;
    static constexpr int kIdFilter1 = 442;
    static constexpr int kIdFilter2 = 378;
    static constexpr int kIdOffset = 1322;
    static constexpr int kIdVolt = 1323;
    static constexpr int kIdDiagnose = 1408;
    static constexpr int kIdComPort = 1526;
    static constexpr int kIdElectrodeE1 = 201; ///< then 202 "E2", 203 "RDE"
    static constexpr int kIdFullScale = 1676;
    static constexpr int kIdOffsetValue = 1670;
    static constexpr int kIdRde = 1397;
    static constexpr int kIdCalibrated = 1753;
    static constexpr int kIdTimes = 353;
    static constexpr int kIdDelay = 354;
    static constexpr int kIdI1 = 355;
    static constexpr int kIdI2 = 356;
    static constexpr int kIdE = 357;
    // Buttons.
    static constexpr int kIdCellOff = 331;
    static constexpr int kIdCellOn = 330;
    static constexpr int kIdFindModel = 1065;
    static constexpr int kIdReadAdcs = 460;
    static constexpr int kIdSetDacs = 459;
    static constexpr int kIdSelfTest = 463;
    static constexpr int kIdSetFilters = 1319;
    static constexpr int kIdSetSens = 464;
    static constexpr int kIdAdcOffset = 1371;
    static constexpr int kIdSetComPort = 1598;
    static constexpr int kIdAdjustFullScale = 1677;
    static constexpr int kIdAdjustOffset = 1565;
    static constexpr int kIdReadFullScale = 1675;
    static constexpr int kIdReadOffset = 1674;
    static constexpr int kIdSensCalib = 1754;
    static constexpr int kIdTestChannel2 = 1548;
    static constexpr int kIdRepetitiveTest = 1763;

    /// Codes of ShowTestError.
    static constexpr int kErrLinkFailed = 1;
    static constexpr int kErrAmpBooster = 3;
    static constexpr int kErrInterfaceAdapter = 4;

    /// Calibration memory: the DAC block (six words), the sensitivity block (four words) and the
    /// ADC block (five raw reading sums).
    static constexpr int kDacBlockAddress = 0;
    static constexpr int kDacBlockBytes = 12;
    static constexpr int kSensBlockAddress = 16;
    static constexpr int kSensBlockBytes = 8;
    static constexpr int kAdcBlockAddress = 32;
    static constexpr int kAdcBlockBytes = 20;
    /// Samples of every calibrated reading: 0.1 s of conversions.
    static constexpr int kCalibratedSamples = 20000;

    CTest26C();

    // ---- Encoder --------------------------------------------------------------------------------
    /// Model into the link, one handshake into m_bLinkOk; then the code word and the count and
    /// parameter words of the code. 1 when the frame went out, 0 when the handshake failed
    /// (nothing sent).
    int SendCommand(int code);
    /// The count word and parameter words SendCommand writes after the code; empty for a code
    /// sent alone.
    std::vector<int> CommandWords(int code) const;
    void WriteWord(int value); ///< low byte, then bits 8..15
    void WriteByte(int value); ///< low 8 bits
    /// Two reply bytes, first byte first, kept in m_nReply; b1 x 256 + b0. -1 when a byte did
    /// not come (the operation then ends with "Link failed.").
    float ReadReplyWord();
    /// Four reply bytes, kept in m_nReply; the unsigned little-endian value, or -1.
    float ReadReplyDword();
    /// Volts of a reading sum of m_nSamples samples.
    float SumVolts(double sum) const;

    // ---- Read-backs of the calibration memory ----------------------------------------------------
    void ReadDacCalibration();
    void ReadAdcCalibration();
    void ReadSensCalibration();

    // ---- Setting operations ------------------------------------------------------------------------
    void SetDac1(float volts, int calibrated);
    void SetDac2(float volts, int calibrated);
    void SetRdeDac(float volts, int calibrated);
    void SetSensitivity1(int code);
    void SetSensitivity2(int code);
    void SetSensitivities(int a, int b);
    void SetSwitch91(int v);
    void SetSwitch92(int v);
    void SetSwitch93(int v);
    void SetSwitch94(int v);
    void ZeroDacs();
    void ResetCell();
    /// The word of an E1 (k 0) or E2 (k 1) potential, inverting.
    int PotentialWord(float volts, int k, int calibrated) const;
    /// The word of an RDE voltage, unipolar.
    int RdeWord(float volts, int calibrated) const;
    void UpdateChannelCount();
    /// Beep and the text of the code in an "Error" box with the exclamation icon.
    void ShowTestError(int code);
    /// Runs the window messages that are waiting (no operation calls it: the waits are sleeps).
    void DrainMessages();

    // ---- Calibration procedures ---------------------------------------------------------------------
    void CalibrateAdcOffsets();
    /// Command 111 and its exchange at m_wSelect for the bytes; the success text in an
    /// "Information" box, or the step's "Error n." there. 1 when the instrument took them.
    int WriteCalibrationMemory(const std::vector<std::uint8_t>& bytes, const char* success);

    // ---- Self test ---------------------------------------------------------------------------------
    void RunSelfTest();

    // ---- Members ------------------------------------------------------------------------------------
    // Control values.
    int m_nSens1 = 0;
    int m_nSens2 = 0;
    int m_nModel = 2642;
    /// The normal and the wait cursor: the standard ones unless the opener gives others.
    int m_hArrowCursor = plat::kCursorArrow;
    int m_hWaitCursor = plat::kCursorWait;
    float m_fDac1 = 0.0f;
    float m_fDac2 = 0.0f;
    int m_nFilter1 = 0;
    int m_nFilter2 = 0;
    int m_bOffset = 1;
    int m_bVolt = 1;
    int m_bDiagnose = 0;
    int m_nComPort = 0;
    int m_nElectrode = 0; ///< 0 E1, 1 E2, 2 RDE
    float m_fFullScale = 0.0f;
    float m_fOffset = 0.0f;
    float m_fRde = 0.0f;
    int m_bCalibrated = 1;
    int m_nTimes = 10;
    int m_nDelay = 10;

    CComLink m_link;
    int m_bLinkOk = 0;
    int m_bDualChannel = 0;
    int m_bShowDetails = 0;
    int m_bRepeatPass = 0;

    // Command words, sent as their low 16 bits.
    int m_wDac1 = 0x8000;
    int m_wDac2 = 0x8000;
    int m_wRde = 0x8000;
    int m_wOffsetWord[3] = { 0x8000, 0x8000, 0 };
    int m_wFullScaleWord[3] = { 0x8000, 0x8000, 0x8000 };
    int m_wRawDac = 0;
    int m_wSens1 = 0;
    int m_wSens2 = 0;
    int m_nSamples = 1;
    int m_wSelect = 0;
    int m_wChannel = 0;
    int m_wSwitch91 = 0;
    int m_wSwitch92 = 0;
    int m_wSwitch93 = 0;
    int m_wSwitch94 = 0;
    int m_nMemLength = 0;
    int m_nFilterWord1 = 0;
    int m_nFilterWord2 = 0;

    int m_byAdcCal[20] = { 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                           255, 255, 255, 255, 255, 255, 255, 255, 255, 255 };
    int m_nReply[4] = {};

    /// One unit above 10/65536 V (bit pattern 0x39200001): the step of the potential DACs.
    const float m_fDacLsb = std::bit_cast<float>(0x39200001u);
    const float m_fConvTime = 5e-6f;
    const float m_fAdcFullScale = 2.5f;

    /// A reply did not come in time, or a command of the running sequence was not sent.
    int m_bReplyMissing = 0;
    /// "Link failed." was shown by the running operation.
    int m_bFailShown = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;

private:
    /// Reads n reply bytes into m_nReply within the limit of the present sample count; false
    /// (and "Link failed." once) when one did not come.
    bool ReadReplyBytes(int n, double& value);
    /// Command 7 (channel 1) or 9 (m_wChannel) and its sum in volts; false when the command was
    /// not sent or its reply did not come.
    bool Reading(int code, float& volts);
    /// Calibrated readings of the tests: channel 1 (command 7) and channel 2 (command 9,
    /// channel word 0) corrected by the A/D offset and gain.
    bool Channel1(float& value);
    bool Channel2(float& value);
    /// The running operation has lost its link: a handshake failed or a reply did not come.
    bool Broken() const { return !m_bLinkOk || m_bReplyMissing; }
    /// Ends a sequence that lost its link: "Link failed." unless it was shown. True when broken.
    bool StopIfBroken();
    /// A new operation: nothing failed yet.
    void BeginOperation();
    /// The Diagnose box, when "Diagnose" is ticked.
    void Diagnose(const std::string& text, const char* title);
    /// The identity reply of command 62 (26 bytes); false when it did not come whole.
    bool ReadIdentity(char serial[17], int& firmware, int& year, int& month, int& day, int& c1, int& c2);

    void OnCellOff();
    void OnCellOn();
    void OnFindModel();
    void OnReadAdcs();
    void OnSetDacs();
    void OnSelfTest();
    void OnSetFilters();
    void OnSetSensitivities();
    void OnAdcOffset();
    void OnSetComPort();
    void OnAdjustFullScale();
    void OnAdjustOffset();
    void OnReadFullScale();
    void OnReadOffset();

public:
    void OnSensCalib();
    void OnTestChannel2();
    void OnRepetitiveTest();
};
