// The probe approach curve parameter dialogs of the 22 and 22B series ("Probe Approach Curve
// Parameters"): the stop level as a ratio or a current, the probe and substrate potentials and
// sensitivities, the probe pulse before sampling, quiet time and withdraw distance. CPac22 and
// CPac22B differ in their potential and increment limits and in what the 22B form adds.
#pragma once

#include "platform/Dialog.h"

/// What the two series share: the controls, the members and the exchange of the common fields.
class CPacDialog : public plat::Dialog
{
public:
    static constexpr int kIdE2On = 521;
    static constexpr int kIdRatio = 477;
    static constexpr int kIdMaxIncr = 1043;
    static constexpr int kIdProbeE = 1006;
    static constexpr int kIdSubstrateE = 1007;
    static constexpr int kIdPulseOn = 1259;
    static constexpr int kIdPulseE = 1008;
    static constexpr int kIdPulseDuration = 1260;
    static constexpr int kIdDelay = 1261;
    static constexpr int kIdQuietTime = 139;
    static constexpr int kIdWithdraw = 1056;
    static constexpr int kIdI2On = 523;
    static constexpr int kIdAbsolute = 1061;
    static constexpr int kIdSensitivity = 321;
    static constexpr int kIdSubstrateSens = 510;
    static constexpr int kIdStopRatio = 201; ///< then 202 "Absolute (A)"

    int m_bE2On = 0;
    float m_fRatio = 0;     ///< stop level, % of the far current
    float m_fMaxIncr = 0;   ///< largest Z increment, um
    float m_fProbeE = 0;    ///< V
    float m_fSubstrateE = 0; ///< V
    int m_bPulseOn = 0;     ///< probe pulse before sampling
    float m_fPulseE = 0;    ///< V
    float m_fPulseDuration = 0; ///< s
    float m_fDelay = 0;     ///< s before sampling
    float m_fQuietTime = 0; ///< s
    float m_fWithdraw = 0;  ///< um
    int m_bI2On = 0;        ///< substrate current recorded
    float m_fAbsolute = 0;  ///< stop level as a current, A
    int m_iSensitivity = -1; ///< probe, index 0 = 1e-3 A/V
    int m_iSubstrateSens = -1;
    int m_iStopMode = 0; ///< 0 ratio, 1 absolute, -1 none

protected:
    /// Limits of the fields whose bounds differ by series.
    struct Limits
    {
        float maxIncrHigh;
        float potential; ///< potentials within -potential .. potential
    };

    CPacDialog(int resourceId, const Limits& limits);

    /// The common fields in exchange order, up to the two sensitivities.
    void ExchangeCommon(plat::DataExchange& dx);
    /// The two sensitivity lists and the stop-mode buttons.
    bool OnInitDialog() override;

private:
    Limits m_limits;
};
