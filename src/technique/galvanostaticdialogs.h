// The parameter dialogs of the galvanostatic, potentiometric and other single-dialog techniques:
// chronopotentiometry (713), chronopotentiometry with current ramp (712), multi-current steps
// (714), potentiometric stripping (517), open circuit potential - time (832), bulk electrolysis
// (725), electrochemical noise (667), the displacement transducer (780) and the galvanostatic and
// potentiostatic intermittent titrations (903, 904). None has command handlers.
#pragma once

#include "platform/Dialog.h"

namespace techdlg {

// Ids of these dialogs' own controls.
enum : int {
    IDC_CURRENT = 1750,
    IDC_CURRENT2 = 1751,
    IDC_CATHODIC_TIME = 1752,
    IDC_ANODIC_TIME = 1753,
    IDC_PRIORITY_POTENTIAL = 1754, ///< radio group "Potential", "Time"
    IDC_PRIORITY_TIME = 1755,
    IDC_HIGH_HOLD = 1756,
    IDC_LOW_HOLD = 1757,
    IDC_AUX_NO = 1758, ///< radio group "No", "Ext Voltage", "Current Control"
    IDC_AUX_EXT = 1759,
    IDC_AUX_CURRENT = 1760,
    IDC_CYCLES = 1761,
    IDC_STEP_CURRENT = 1762,  ///< twelve step currents, 1762..1773
    IDC_STEP_TIME = 1774,     ///< their times, 1774..1785
    IDC_DEPOSITION_E = 1786,
    IDC_DEPOSITION_TIME = 1787,
    IDC_PRE_E = 1788,
    IDC_PRE_TIME = 1789,
    IDC_END_RATIO = 1790,
    IDC_MODE_CURRENT = 1791, ///< radio group "Current", "Potential", "Both"
    IDC_MODE_POTENTIAL = 1792,
    IDC_MODE_BOTH = 1793,
    IDC_GAIN_1 = 1794, ///< radio group "1", "10", "100", "1000"
    IDC_GAIN_10 = 1795,
    IDC_GAIN_100 = 1796,
    IDC_GAIN_1000 = 1797,
    IDC_REST_TIME = 1798,
    IDC_REST_TIME2 = 1799,
    IDC_PULSE_TIME2 = 1800,
};

} // namespace techdlg

class CCp22C : public plat::Dialog
{
public:
    enum { IDD = 713 };
    CCp22C();

    int m_iSegments = 0;
    float m_fHighE = 0;
    float m_fLowE = 0;
    float m_fCathodicCurrent = 0;
    float m_fAnodicCurrent = 0;
    float m_fSampleInterval = 0;
    float m_fCathodicTime = 0;
    float m_fAnodicTime = 0;
    int m_iPolarity = -1;
    int m_iPriority = -1;  ///< "Potential", "Time"
    float m_fHighHoldTime = 0;
    float m_fLowHoldTime = 0;
    int m_iAuxChoice = -1; ///< "No", "Ext Voltage", "Current Control"

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};

class CCpcr22C : public plat::Dialog
{
public:
    enum { IDD = 712 };
    CCpcr22C();

    float m_fHighE = 0;
    float m_fLowE = 0;
    float m_fInitialCurrent = 0;
    float m_fFinalCurrent = 0;
    float m_fSampleInterval = 0;
    float m_fScanRate = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
};

class CCpcs22C : public plat::Dialog
{
public:
    enum { IDD = 714 };
    CCpcs22C();

    int m_iCycles = 0;
    float m_fStep[12] = {};
    float m_fStepTime[12] = {};
    float m_fSampleInterval = 0;
    float m_fHighE = 0;
    float m_fLowE = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
};

class CPsa19B : public plat::Dialog
{
public:
    enum { IDD = 517 };
    CPsa19B();

    float m_fDepositionE = 0;
    float m_fDepositionTime = 0;
    float m_fFinalE = 0;
    float m_fQuietTime = 0;
    float m_fSampleInterval = 0;
    float m_fCurrent = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
};

class COcpt19D : public plat::Dialog
{
public:
    enum { IDD = 832 };
    COcpt19D();

    float m_fHighE = 0;
    float m_fLowE = 0;
    float m_fSampleInterval = 0;
    float m_fRunTime = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
};

class CBe19C : public plat::Dialog
{
public:
    enum { IDD = 725 };
    CBe19C();

    float m_fPreE = 0;
    float m_fPreTime = 0;
    float m_fElectrolysisE = 0;
    float m_fEndRatio = 0;
    float m_fSampleInterval = 0;
    int m_iSensIndex = -1;
    /// Written by a parameter record: the sensitivity list to fill (techdlg::SensitivityChoice).
    int m_iSensitivityList = 1;
    int m_bAutoSens = 0;
    float m_fRunTime = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};

class CEcn19C : public plat::Dialog
{
public:
    enum { IDD = 667 };
    CEcn19C();

    int m_iMode = -1; ///< "Current", "Potential", "Both"
    float m_fSampleInterval = 0;
    float m_fRunTime = 0;
    int m_iSensIndex = -1;
    /// Written by a parameter record: the sensitivity list to fill (techdlg::SensitivityChoice).
    int m_iSensitivityList = 1;
    float m_fQuietTime = 0;
    int m_iGain = -1; ///< "1", "10", "100", "1000"

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};

class CLvdt : public plat::Dialog
{
public:
    enum { IDD = 780 };
    CLvdt();

    int m_iSensIndex = -1;
    float m_fAmplitude = 0;
    float m_fFrequency = 0;
    float m_fRunTime = 0;
    float m_fSampleInterval = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};

class CGitt : public plat::Dialog
{
public:
    enum { IDD = 903 };
    CGitt();

    int m_iSegments = 0;
    float m_fHighE = 0;
    float m_fLowE = 0;
    float m_fAnodicCurrent = 0;
    float m_fCathodicCurrent = 0;
    float m_fSampleInterval = 0;
    float m_fAnodicPulseTime = 0;
    float m_fCathodicPulseTime = 0;
    int m_iPolarity = -1;
    float m_fAnodicRestTime = 0;
    float m_fCathodicRestTime = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};

class CPitt : public plat::Dialog
{
public:
    enum { IDD = 904 };
    CPitt();

    float m_fHighE = 0;
    float m_fLowE = 0;
    float m_fIncrement = 0;
    float m_fPulseTime = 0;
    float m_fRestTime = 0;
    float m_fSampleInterval = 0;
    int m_iPolarity = -1;
    int m_iSegments = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};
