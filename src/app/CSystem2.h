// Setup > System's dialog "System Setup": serial port and speed, line frequency, axis directions,
// current polarity, text style, data length and the behaviour options. It can search the ports
// for the instrument and start the instrument's A/D calibration. The port and the speed are
// written at once by "Set Com Port" so that the port can be opened; Cancel puts them back.
#pragma once

#include "link/CComLink.h"
#include "platform/Dialog.h"

class CSystem2 : public plat::Dialog
{
public:
    static constexpr int kResource = 701;
    // Radio pairs handled by their clicks.
    static constexpr int kIdEnglish = 201;
    static constexpr int kIdOriental = 202;
    static constexpr int kIdCathodicPositive = 203;
    static constexpr int kIdAnodicPositive = 204;
    static constexpr int kIdPositiveLeft = 205;
    static constexpr int kIdPositiveRight = 206;
    static constexpr int kIdPositiveUp = 207;
    static constexpr int kIdPositiveDown = 208;
    static constexpr int kId60Hz = 209;
    static constexpr int kId50Hz = 210;
    static constexpr int kIdStandard = 211;
    static constexpr int kIdFast = 1198;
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

    CSystem2();

    // Exchanged with the controls.
    int m_iComPortIndex = -1; ///< port - 1; -1 none
    int m_iWindowsStyle = -1; ///< 0 English, 1 Oriental
    int m_iBaudIndex = -1;    ///< 0 Standard, 1 Fast
    int m_iDataLength = -1;   ///< 0..7
    int m_iOverrideWarning = 0;
    int m_iSaveRetrieve = 0;
    int m_iSaveTextToo = 0;
    int m_iCheckComIdle = 0;
    int m_iAutoDetect = 1;
    int m_iAutoSave = 0;
    // Set by the radio clicks; the buttons are checked from them when the dialog opens.
    int m_iCathodicPositive = 1;
    int m_iPositiveLeft = 1;
    int m_iPositiveUp = 1;
    int m_iLineFrequency = 60;

    int m_iInstrumentModel = 1960;
    /// The port and speed as they were when the dialog was built (Cancel, Set Com Port).
    int m_iOldComPort = 1;
    int m_iOldBaud = 0;
    int m_iPortSet = 0;   ///< "Set Com Port" was pressed
    int m_iPortFound = 0; ///< result of the last automatic search

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnAutoDetect();
    void OnFast();
    void OnSetComPort();
    void OnAdcCalibration();
    /// Scans the ports for the instrument, checks the button of the port found and sets
    /// m_iPortFound by a handshake on it.
    void SearchPort();
    void EnablePortButtons();

    CComLink m_link; ///< the dialog's own link, for the handshake after a search
};
