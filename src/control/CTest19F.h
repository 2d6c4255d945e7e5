// The hardware-test object: its own command encoder over its own link, the small command
// operations and readers built on it, the reading of the calibration stored in the instrument
// (g_calibration), the self test, the calibration measurement and its write into the
// instrument's store, and the "Hardware Test" panel (dialog 893). Callers use it without its
// window: build it on the stack, set the model (and the flags the operation needs), call one
// operation, read m_bLinkOk.
//
// Every reply read ends: at once when the link is gone, after a limit derived from what the
// instrument was told, and at Stop; a read that gets no reply ends the operation with message 1
// "Link failed.".
#pragma once

#include "link/CComLink.h"
#include "link/instrumentcalibration.h"
#include "platform/Dialog.h"

#include <cstdint>
#include <string>
#include <vector>

/// The instrument's calibration store (commands 111 and 112), addressed in bytes.
namespace calmem {
constexpr int kAdcBlockBytes = 76; ///< words 0-37: offsets, gains, factors, response
constexpr int kTrimAddress = 76;   ///< eight DAC trim bytes
constexpr int kTrimBytes = 8;
constexpr int kDacFactorAddress = 84; ///< the offset-DAC factor x 2^31, 4 bytes
/// The 38 words of the ADC block as the store holds them (truncated toward zero); with
/// responseOk 0 the magnitude words are 30000 and the phase words 32768.
std::vector<std::uint16_t> EncodeAdcBlock(const InstrumentCalibration& cal, bool responseOk);
/// The ADC block's words into cal, as read (no limit checks).
void DecodeAdcBlock(const std::uint16_t* words, InstrumentCalibration& cal);
} // namespace calmem

class CTest19F : public plat::Dialog
{
public:
    static constexpr int kResource = 893;
    /// Messages of the hardware test (ShowTestError).
    static constexpr int kMsgLinkFailed = 1;
    static constexpr int kMsgAmpBooster = 3;
    static constexpr int kMsgInterfaceAdapter = 4;
    static constexpr int kMsgNoController = 39;

    CTest19F();
    ~CTest19F() override = default;

    // ---- Encoder ------------------------------------------------------------------------------
    /// Copies the model into the link, performs one handshake (no retry) and leaves its result
    /// in m_bLinkOk; then the code word and, for the codes with parameters, the count word and
    /// the parameter members' low 16 bits. Nonzero when the frame was sent, 0 when the handshake
    /// failed (nothing sent).
    int SendCommand(int code);
    /// The parameter words SendCommand sends after the code (count word first); empty for a
    /// code sent alone.
    std::vector<int> CommandWords(int code) const;
    void SendWord(int value); ///< low 16 bits, low byte first
    void SendByte(int value); ///< low 8 bits, one raw byte

    // ---- Small command operations (each pauses with a plain sleep) ----------------------------
    void SetCurrentRange(int code);
    void SetCurrent2Range(int code);
    void SetCurrentGains(int a, int b, int c);
    void SetCurrent2Gains(int a, int b, int c);
    void SetPotentialGains(int a, int b, int c);
    void SetDacRange(int range);
    void SetInputRanges(int range1, int range2);
    void SetPotential(float volts);
    void SetBiasPotential(float volts);
    void SetPotential2(float volts);
    void SetBiasCurrent(float volts);
    void SetIRCompLevel(float x);
    void SetRdeLevel(float volts);
    void SetSwitchBits(int a, int b, int c, int d);
    void SetSwitchLine(int line, int value);
    void SetFilters(int potential, int rc, int signal);
    void SetFilters2(int rc, int signal);
    void ZeroDacs();
    void SetSamplingTimer(float seconds);
    /// 0 when the handshake failed, 1 when no byte came within 200 ms (or it exceeds 254),
    /// else the byte plus 2.
    int ReadAccessoryCode();
    /// The fine DAC word of volts in the present DAC range (reads the calibration first when a
    /// range of 2 or more needs it and it is not read).
    int PotentialDacWord(float volts);
    /// The offset-DAC formula shared by the bias, second-potential, bias-current and RDE words.
    int OffsetDacWord(float volts) const;

    // ---- Readers: command 7 with 50000 samples, converted with the conversion set ---------------
    void ReadCurrent1();
    void ReadPotential();
    void ReadCurrent2();
    void ReadExternal();
    void ReadCurrentAndPotential();
    /// Volts of a sum of nSamples on a channel (0, 1) with the conversion set.
    float SumToVolts(double sum, int channel, double nSamples) const;
    /// The conversion set from the 10 V (or 3 V) values of g_calibration.
    void LoadConversionSet(bool tenVolt);

    // ---- Stored calibration --------------------------------------------------------------------
    void ReadAdcCalibration();
    void ReadDacCalibration();
    void UpdateModelCapabilities();

    // ---- Self test -------------------------------------------------------------------------------
    void RunSelfTest();
    /// Beep and message n in an "Error" box with the exclamation icon.
    void ShowTestError(int n);

    // ---- Calibration measurement and write --------------------------------------------------------
    void CalibrateAdcOffsets();
    /// Measures into cal (a copy; the one in use is untouched).
    void MeasureAdcCalibration(InstrumentCalibration& cal);
    void MeasureResponseCalibration(InstrumentCalibration& cal);
    /// Writes bytes at address with command 111 and its exchange; 0 when all went through, else
    /// the number of the step that failed (1..5), 6 for a final reply other than 1, -1 when the
    /// handshake failed.
    int WriteMemory(int address, const std::vector<std::uint8_t>& bytes);
    /// In-place transform of the first n values of the work arrays.
    void Fft(int n);

    // ---- Members used by the callers -----------------------------------------------------------
    int m_iGalvanostat = 0;   ///< galvanostat-test flag
    int m_iSecondChannel = 0; ///< second-channel flag
    int m_iLineFrequency = 60;
    int m_iInstrumentModel = 1960;
    int m_hArrowCursor = 0;
    int m_hWaitCursor = 0;
    int m_bLinkOk = 0;
    int m_iCalibrationOk = 0;
    int m_iResponseOk = 0;
    /// Set by a reply read that got nothing in time: the operation ends with message 1.
    int m_bReplyMissing = 0;
    /// Message 1 was shown by this operation (it is shown once).
    int m_bFailShown = 0;
    /// The calibration is being measured: the potential words do not read the stored one.
    int m_bMeasuring = 0;
    /// Panel flags of the self test: every step's readings in a box, the detailed report, and
    /// pass-check mode (which doubles as the pass result).
    int m_iDiagnose = 0;
    int m_iDetailedReport = 0;
    int m_iPassCheck = 0;
    /// The results report of the last self test, as its dialog shows it.
    std::string m_strReport;

    // Conversion set.
    float m_fFullScale[2] = { 10.0f, 10.0f };
    float m_fOffset[2] = { 0.0f, 0.0f };
    float m_fGain[2] = { 1.0f, 1.0f };
    // Readings (V).
    float m_fCurrent1 = 0.0f;
    float m_fPotential = 0.0f;
    float m_fCurrent2 = 0.0f;
    float m_fExternal = 0.0f;

    // Parameter words, kept between commands.
    int m_iCurrentRange = 1;
    int m_iCurrent2Range = 0;
    int m_iFineDac = 32768;
    int m_iOffsetDac = 32768;
    int m_iE2Dac = 32768;
    int m_iE2Mode = 0;
    int m_iAuxDac = 32768;
    int m_iIrLevel = 0;
    int m_iRdeWord = 32768;
    int m_iDacRange = 1;
    int m_iFilter[3] = {};
    int m_iFilter2[2] = {};
    int m_iGain[3] = {};
    int m_iGain2[3] = {};
    int m_iPotentialGain[3] = {};
    int m_iInputRange[2] = { 1, 1 };
    int m_iReadChannel = 1;
    int m_iSamples = 50000;
    int m_iChannelCode = 0;
    int m_iSwitchBits = 0;
    int m_iSwitchValue = 0;
    int m_iTableWords[3] = {};
    int m_iSine[7] = {};
    int m_iTimerCounter = 0;
    int m_iTimerMode = 0;
    std::uint32_t m_uTimerMultiplier = 1;
    int m_iMemAddress = 0; ///< start address of commands 111 and 112 (and word 20 of 56)
    int m_iMemCount = 0;   ///< byte count of commands 111 and 112
    int m_iTrimTarget = 0;
    int m_iTrimOperation = 0;
    int m_iTrimValue = 0;
    int m_iPositioner[5] = {};
    int m_iResponsePoints = 512;
    float m_fSamplesPerPoint = 1.0f;
    float m_fCurrentScale = 1e-4f;

    // Self-test results.
    int m_iRomVersion = 0;
    int m_iYear = 1980;
    int m_iMonth = 1;
    int m_iDay = 1;
    float m_fPotentialOffset = 0.0f;
    float m_fOffsets[14] = {};
    float m_fSensitivity[6] = {}; ///< ranges 1..6 (10 ohm .. 1 M ohm)
    float m_fCurrentGainRatio[3] = {};
    float m_fPotentialGainRatio[3] = {};
    float m_fGalvanostatDiff = 0.0f;

    // Work arrays of the response measurement.
    std::vector<float> m_fReal = std::vector<float>(2048, 0.0f);
    std::vector<float> m_fImag = std::vector<float>(2048, 0.0f);
    /// The last bytes read by the object's own readers.
    int m_iLastBytes[2] = {};

    CComLink m_link;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;

private:
    /// Reads an unsigned little-endian value of n bytes within ms; false (m_bReplyMissing set)
    /// when it did not come whole.
    bool ReadReply(int bytes, unsigned ms, double& value);
    /// The limit of a reading of n samples: the conversions and a margin.
    static unsigned ReadingLimitMs(int samples);
    /// Command 7 on a channel with n samples; the sums into s1 (and s2 for channel 5). False
    /// after message 1 when the handshake failed or the reply did not come.
    bool Reading(int channel, int samples, double& s1, double* s2 = nullptr);
    /// The self test's diagnose box.
    void Diagnose(const std::string& text, const std::string& title);
    /// One sensitivity step of the self test: a reading that failed keeps its previous value.
    void MeasureSensitivity(int range, float e1, float e2, int sleepMs, float divisor, bool byRange1Factor, float& ratio,
                            float& a1, float& a2);

    // The panel (dialog 893).
    void DeclarePanel();
    /// Message 1 when the last command's handshake failed; true then.
    bool LinkFailed();
    void OnSetDacs();
    void OnSetPositioners();
    void OnRead();
    void OnSetFilters();
    void OnSetSens1();
    void OnSetSens2();
    void OnSetPotentialGains();
    void OnSetCell();
    void OnCellOn();
    void OnCellOff();
    void OnDacRangeChange();
    void OnAdcRangeChange();
    void OnStabCapChange();
    void OnReadOffset();
    void OnAdjustOffset();
    void OnReadFullScale();
    void OnAdjustFullScale();
    void OnSetSine();
    void OnAdcOffset();
    void OnSelfTest();
    void OnRepetitiveTest();
    void OnTestChannel2();
    void OnFindModel();
    void OnModelKillFocus();
    void OnSetComPort();
    /// Takes the dialog's values; false (panel kept open) for an invalid entry.
    bool TakeValues();

public:
    // Panel values.
    float m_fE1 = 0.0f;
    float m_fEBias = 0.0f;
    float m_fE2 = 0.0f;
    float m_fIBias = 0.0f;
    float m_fRde = 0.0f;
    float m_fIrC = 0.0f;
    float m_fX = 0.0f, m_fY = 0.0f, m_fZ = 0.0f, m_fU = 0.0f;
    std::string m_strI1, m_strI2, m_strRef, m_strExt;
    int m_iOffsetCheck = 1;
    int m_iVoltCheck = 1;
    int m_iCellMode = 0;
    int m_iFilterE = 0, m_iRc1 = 0, m_iSig1 = 0, m_iRc2 = 0, m_iSig2 = 0;
    int m_iSens1 = 3;
    int m_iGainSel[3] = {};
    int m_iSens2 = 2;
    int m_iGain2Sel[3] = {};
    int m_iEGainSel[3] = {};
    int m_iE1Range = 1;
    int m_iAdcRange = 0;
    int m_iStabCap = 0;
    float m_fReference = 5.0f;
    int m_iTrimSel = 0;
    float m_fTrimOffset = 0.0f;
    float m_fTrimFullScale = 10.0f;
    float m_fSineFreq = 1000.0f;
    float m_fSineAmp = 0.0f;
    int m_iTimes = 10;
    int m_iDelay = 10;
    int m_iPortSel = 0;
    int m_iTrimCodes[8] = {};
    int m_iControllerPresent = 0;
    /// Whether the calibration was read since the model was set.
    int m_iCalibrationRead = 0;
    /// The sine generator's seven words for a frequency and an amplitude.
    static void SineWords(float hz, float amplitude, int words[7]);
    /// The trim codes of "Adjust Offset" and "Adjust FS", as sent.
    static int TrimOffsetCode(float offset);
    static int TrimFullScaleCode(float fullScale);
};
