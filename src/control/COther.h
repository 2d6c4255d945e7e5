// "Other Controls": the fan, the working electrode's static discharge protection and the
// spectrometer control. The per-series variants share it, each with the groups its series has.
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
        : COther(kResource, true, true)
    { }

    int m_bFanDuringRun = 1;
    int m_bFanBetweenRuns = 1;
    int m_iStaticDischarge = -1; ///< 0 off at high sensitivity, 1 on all times
    int m_iSpectrometer = -1;    ///< 0 off, 1 on

    /// The spectrometer's "Off": 203 after the discharge pair, 201 without it.
    int SpectrometerId() const { return m_discharge ? kIdSpectrometerOff : kIdDischargeOffHigh; }

protected:
    /// A series' variant: its template and whether it has the fan boxes and the discharge pair.
    COther(int resource, bool fans, bool discharge)
        : Dialog(resource, "Other Controls")
        , m_fans(fans)
        , m_discharge(discharge)
    {
        if (fans) {
            BeginGroup("Fan Control ");
            AddCheck(kIdFanDuringRun, "Fan On during Run");
            AddCheck(kIdFanBetweenRuns, "Fan On between Runs");
            EndGroup();
        }
        if (discharge) {
            BeginGroup("WE Static Discharge Protection ");
            AddRadios(kIdDischargeOffHigh, { "Off at High Sensitivity", "On All Times" });
            EndGroup();
        }
        BeginGroup("Spectrometer Control");
        AddRadios(SpectrometerId(), { "Off", "On" });
        EndGroup();
        AddOkCancel();
    }

    void DoDataExchange(plat::DataExchange& dx) override
    {
        if (m_fans) {
            dx.Check(kIdFanDuringRun, m_bFanDuringRun);
            dx.Check(kIdFanBetweenRuns, m_bFanBetweenRuns);
        }
        if (m_discharge)
            dx.Radio(kIdDischargeOffHigh, m_iStaticDischarge);
        dx.Radio(SpectrometerId(), m_iSpectrometer);
    }

private:
    bool m_fans;
    bool m_discharge;
};
