// "Other Controls": the fan, the working electrode's static discharge protection and the
// spectrometer control.
#pragma once

#include "platform/Dialog.h"

class COther : public plat::Dialog
{
public:
    static constexpr int kResource = 739;
    static constexpr int kIdFanDuringRun = 450;
    static constexpr int kIdFanBetweenRuns = 452;
    static constexpr int kIdDischargeOffHigh = 201; ///< then 202 "On All Times"
    static constexpr int kIdSpectrometerOff = 203;  ///< then 204 "On"

    COther()
        : Dialog(kResource, "Other Controls")
    {
        BeginGroup("Fan Control ");
        AddCheck(kIdFanDuringRun, "Fan On during Run");
        AddCheck(kIdFanBetweenRuns, "Fan On between Runs");
        EndGroup();
        BeginGroup("WE Static Discharge Protection ");
        AddRadios(kIdDischargeOffHigh, { "Off at High Sensitivity", "On All Times" });
        EndGroup();
        BeginGroup("Spectrometer Control");
        AddRadios(kIdSpectrometerOff, { "Off", "On" });
        EndGroup();
        AddOkCancel();
    }

    int m_bFanDuringRun = 1;
    int m_bFanBetweenRuns = 1;
    int m_iStaticDischarge = -1; ///< 0 off at high sensitivity, 1 on all times
    int m_iSpectrometer = -1;    ///< 0 off, 1 on

protected:
    void DoDataExchange(plat::DataExchange& dx) override
    {
        dx.Check(kIdFanDuringRun, m_bFanDuringRun);
        dx.Check(kIdFanBetweenRuns, m_bFanBetweenRuns);
        dx.Radio(kIdDischargeOffHigh, m_iStaticDischarge);
        dx.Radio(kIdSpectrometerOff, m_iSpectrometer);
    }
};
