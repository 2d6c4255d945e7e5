// What the two forms of the "System Setup" dialog share: the port, line-frequency, axis,
// polarity, text-style and data-handling controls (the same ids in both templates) and their
// members, the radio pairs kept by their clicks, the port buttons greyed while the port is
// detected automatically, and the search for the instrument's port.
#pragma once

#include "link/CComLink.h"
#include "platform/Dialog.h"

class SystemSetupForm : public plat::Dialog
{
public:
    static constexpr int kIdEnglish = 201; ///< then 202 "Oriental"
    static constexpr int kIdOriental = 202;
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

    // Exchanged with the controls.
    int m_iComPortIndex = -1; ///< port - 1; -1 none
    int m_iWindowsStyle = -1; ///< 0 English, 1 Oriental
    int m_iDataLength = -1;   ///< 0..7: 131072 points shifted left by it
    int m_iOverrideWarning = 0;
    int m_iSaveRetrieve = 0;
    int m_iSaveTextToo = 0;
    int m_iCheckComIdle = 0;
    int m_iAutoDetect = 1;
    int m_iAutoSave = 0;
    // Kept by the radio clicks; the buttons are checked from them when the dialog opens.
    int m_iCathodicPositive = 1;
    int m_iPositiveLeft = 1;
    int m_iPositiveUp = 1;
    int m_iLineFrequency = 0; ///< Hz: 60 checks "60 Hz", anything else "50 Hz"

    int m_iInstrumentModel = 0; ///< the model the handshake after a search names
    int m_iOldComPort = 0;      ///< the port number when the dialog was built (Cancel, Set Com Port)
    int m_iPortSet = 0;         ///< "Set Com Port" was pressed
    int m_iPortFound = 0;       ///< result of the last search

protected:
    SystemSetupForm(int resource, int oldComPort);

    /// Keeps the radio pairs' choices in their members and greys the port buttons when
    /// automatic detection is checked. Called once the controls are added.
    void ConnectSharedControls();
    void ExchangeShared(plat::DataExchange& dx);
    /// Checks the radio pairs from their members, fills the data lengths and greys the port
    /// buttons as automatic detection says.
    void InitSharedControls();
    /// Scans the ports for the instrument, checks the button of the port found and sets
    /// m_iPortFound by a handshake on it.
    void SearchPort();
    /// The port "Set Com Port" opens: the checked button's, or the port in force when none is
    /// checked (a search found a port above 9).
    int ChosenPort() const;

    CComLink m_link; ///< the dialog's own link, for the handshake after a search

private:
    void EnablePortButtons();
};
