// CSystem (dialog 251, "System Setup"): the older form of Setup > System without the choice of
// port speed. Serial port (or its automatic detection), line frequency, axis directions,
// current polarity, Windows language, data length and the data-handling options. "Set Com Port"
// opens the chosen port, or finds the instrument, before the dialog closes; Cancel puts back the
// port that was in force when the dialog was built. Nothing in the running application opens it.
#pragma once

#include "link/CComLink.h"
#include "platform/Dialog.h"

class CSystem : public plat::Dialog
{
public:
    enum { IDD = 251 };
    static constexpr int kIdEnglish = 201; ///< then 202 "Oriental"
    static constexpr int kIdCathodicPositive = 203;
    static constexpr int kIdAnodicPositive = 204;
    static constexpr int kIdPositiveLeft = 205;
    static constexpr int kIdPositiveRight = 206;
    static constexpr int kIdPositiveUp = 207;
    static constexpr int kIdPositiveDown = 208;
    static constexpr int kId60Hz = 209;
    static constexpr int kId50Hz = 210;
    static constexpr int kIdCom1 = 1222; ///< "Com &1" .. "Com &9" are 1222 .. 1230
    static constexpr int kIdCom9 = 1230;
    static constexpr int kIdDataLength = 1248;
    static constexpr int kIdOverrideWarning = 450;
    static constexpr int kIdSaveRetrieve = 452;
    static constexpr int kIdSaveTextToo = 1262;
    static constexpr int kIdCheckComIdle = 1630;
    static constexpr int kIdAutoDetect = 1724;
    static constexpr int kIdAutoSave = 1761;
    static constexpr int kIdAdcCalibration = 1373;
    static constexpr int kIdSetComPort = 1598;

    CSystem();

    // Exchanged with the controls.
    int m_iOverrideWarning = 0;
    int m_iSaveRetrieve = 0;
    int m_iComPortIndex = -1; ///< port - 1; -1 none
    int m_iWindowsStyle = -1; ///< 0 English, 1 Oriental
    int m_iDataLength = -1;   ///< 0..7: 131072 points shifted left by it
    int m_iSaveTextToo = 0;
    int m_iCheckComIdle = 0;
    int m_iAutoDetect = 1;
    int m_iAutoSave = 0;
    // Kept by the radio clicks; the buttons are checked from them when the dialog opens.
    int m_iCathodicPositive = 1;
    int m_iPositiveLeft = 1;
    int m_iPositiveUp = 1;
    int m_iLineFrequency = 0; ///< Hz: 60 checks "60 Hz", anything else "50 Hz"

    int m_iPortSet = 0;         ///< "Set Com Port" was pressed
    int m_iInstrumentModel = 0; ///< the model the handshake after a detection names
    int m_iPortFound = 0;       ///< result of the last detection
    int m_iOldComPort = 0;      ///< the port number when the dialog was built

    /// Sends a command word after the handshake ("Link failed." when it fails); the
    /// calibration-memory codes 111 and 112 follow with the count 2, the address and the length.
    /// 1 when it went out.
    int SendCommand(int code);
    /// One byte on the dialog's link.
    void SendByte(int byte);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnSetComPort();
    /// Scans the ports for the instrument, checks the button of the port found and sets
    /// m_iPortFound by a handshake on it.
    void DetectPort();
    void EnablePortButtons();

    CComLink m_link;
    int m_iMemoryAddress = 240;
    int m_iMemoryLength = 1;
};
