// "DAC Calibration" (dialog 765) of the instrument with eight output DACs: drives all eight to
// +10 V, -10 V or 0 V, takes the 24 voltmeter readings, turns them into a gain and an offset per
// DAC (g_fDacGain, g_fDacOffset), stores the readings in the calibration memory at 244 and reads
// them back, and drives the DACs to +9 V, -9 V or 0 V through the calibration.
#pragma once

#include "link/CComLink.h"
#include "platform/Dialog.h"

#include <cstdint>
#include <vector>

class CDac23B : public plat::Dialog
{
public:
    static constexpr int kResource = 765;
    static constexpr int kDacs = 8;
    static constexpr int kIdZeroVolt = 1592;
    static constexpr int kIdPlus10 = 1590;
    static constexpr int kIdCalibrate = 1589;
    static constexpr int kIdMinus10 = 1591;
    static constexpr int kIdRead = 380;
    static constexpr int kIdPlus9 = 1593;
    static constexpr int kIdMinus9 = 1595;
    static constexpr int kIdWrite = 1597;
    static constexpr int kIdCalibratedZero = 1594;
    /// The calibration memory block: 24 words, low byte first.
    static constexpr int kBlockAddress = 244;
    static constexpr int kBlockBytes = 48;

    /// The edit of DAC k (0..7) in a column: 0 "+10V", 1 "-10V", 2 "0V", 3 "Gain", 4 "Offset".
    static constexpr int ReadingId(int column, int k)
    {
        constexpr int kPlus10[kDacs] = { 1555, 1556, 351, 352, 353, 354, 355, 356 };
        return column == 0 ? kPlus10[k] : 1557 + (column - 1) * kDacs + k;
    }

    /// Codes of ShowDacError.
    static constexpr int kErrLinkFailed = 1;
    static constexpr int kErrGain = 2;
    static constexpr int kErrPlus10 = 4;
    static constexpr int kErrMinus10 = 5;
    static constexpr int kErrZero = 6;
    static constexpr int kErrNotStored = 7;

    CDac23B();

    /// Model into the link, one handshake into m_bLinkOk; then the code word and, for 5 and 11,
    /// the count 8 and the eight DAC words, for 111 and 112 the count 2, address and byte count.
    /// 0 when the handshake failed (nothing sent).
    int SendCommand(int code);
    std::vector<int> CommandWords(int code) const;
    void WriteWord(int value);
    void WriteByte(int value);
    /// Every DAC word from x volts without calibration; command 5.
    void SetAllDacs(float x);
    /// The 24 words of the memory block from the readings.
    std::vector<std::uint16_t> MemoryWords() const;
    void ShowDacError(int code);

    float m_fPlus10[kDacs] = {};
    float m_fMinus10[kDacs] = {};
    float m_fZero[kDacs] = {};
    float m_fDacGainShown[kDacs] = {};
    float m_fDacOffsetShown[kDacs] = {};
    CComLink m_link;
    int m_bLinkOk = 0;
    int m_nModel = 2340;
    int m_wDacWord[kDacs] = {};
    int m_wSelect = 0;
    int m_nMemLength = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    /// The exchange, the checks of the readings, the gains and offsets shown and, when they
    /// pass, put in force. False when a check failed (its message was shown).
    bool ValidateAndCompute();
    /// The gains and offsets of the readings into the shown columns.
    void ComputeShown();
    /// The calibrated outputs at V volts.
    void SetCalibrated(float volts);

    void OnZeroVolt();
    void OnPlus10();
    void OnCalibrate();
    void OnMinus10();
    void OnRead();
    void OnPlus9();
    void OnMinus9();
    void OnWrite();
    void OnCalibratedZero();
};
