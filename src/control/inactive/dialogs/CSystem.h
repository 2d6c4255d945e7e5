// CSystem (dialog 251, "System Setup"): the older form of Setup > System without the choice of
// port speed. Serial port (or its automatic detection), line frequency, axis directions,
// current polarity, Windows language, data length and the data-handling options. "Set Com Port"
// opens the chosen port, or finds the instrument, before the dialog closes; Cancel puts back the
// port that was in force when the dialog was built. Nothing in the running application opens it.
#pragma once

#include "app/SystemSetupForm.h"

class CSystem : public SystemSetupForm
{
public:
    enum { IDD = 251 };

    CSystem();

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

    /// The index of the checked button of each radio pair (polarity, potential axis, current
    /// axis): 0 the first, 1 the second.
    int m_iPolarityIndex = 0;
    int m_iPotentialAxisIndex = 0;
    int m_iCurrentAxisIndex = 0;

private:
    void OnSetComPort();
    /// The pair handlers: id is the button clicked.
    void OnCurrentPolarity(int id);
    void OnPotentialAxis(int id);
    void OnCurrentAxis(int id);
    void OnLineFrequency(int id);
    void OnAdcCalibration();
    void OnAutoDetect();

    int m_iMemoryAddress = 240;
    int m_iMemoryLength = 1;
};
