// Setup > System's dialog "System Setup": serial port and speed, line frequency, axis directions,
// current polarity, text style, data length and the behaviour options. It can search the ports
// for the instrument and start the instrument's A/D calibration. The port and the speed are
// written at once by "Set Com Port" so that the port can be opened; Cancel puts them back.
#pragma once

#include "app/SystemSetupForm.h"

class CSystem2 : public SystemSetupForm
{
public:
    static constexpr int kResource = 701;
    static constexpr int kIdStandard = 211; ///< "Com Port Speed": Standard, Fast
    static constexpr int kIdFast = 1198;

    CSystem2();

    int m_iBaudIndex = -1; ///< exchanged with the speed buttons: 0 Standard, 1 Fast
    int m_iOldBaud = 0;    ///< the speed when the dialog was built (Cancel, Set Com Port)

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnFast();
    void OnSetComPort();
    void OnAdcCalibration();
};
