// The parameter dialogs of the scanning-probe techniques: SECM imaging (731, 732), probe approach
// curve (735, 736) and probe scan curve (733, 734) for the model 2200 family and the model
// 2210/2220 family, surface patterned conditioning (740), surface interrogation SECM (761) and
// Z-probe constant current control (796). Each has a probe side and a substrate side with a
// sensitivity list of the twelve decades each; only "Create New Pattern" has a handler.
#pragma once

#include "platform/Dialog.h"

namespace techdlg {

// Ids of these dialogs' own controls.
enum : int {
    IDC_PROBE_E = 1750,
    IDC_SUBSTRATE_E = 1751,
    IDC_X_DISTANCE = 1752,
    IDC_Y_DISTANCE = 1753,
    IDC_INCR_DIST = 1754,
    IDC_INCR_TIME = 1755,
    IDC_RETURN_ORIGIN = 1756,
    IDC_PROBE_I2_ON = 523, ///< where the other dialogs keep Auto Sens
    IDC_PROBE_AUTO_SENS = 1757,
    IDC_TOLERANCE = 1758,
    IDC_MAX_Z_INCR = 1759,
    IDC_CONSTANT_CURRENT = 1760,
    IDC_BIAS_DC = 1761,
    IDC_PROBE_PULSE_ON = 1762,
    IDC_PROBE_PULSE_E = 1763,
    IDC_PROBE_PULSE_E2 = 1764,
    IDC_PROBE_PULSE_TIME = 1765,
    IDC_PROBE_PULSE_TIME2 = 1766,
    IDC_PROBE_PULSE_DELAY = 1767,
    IDC_X_TILT = 1768,
    IDC_Y_TILT = 1769,
    IDC_REV_SPEED = 377,
    IDC_LONG_X = 1771,      ///< "X Axis as Long Direction", "Y Axis as Long Direction"
    IDC_MOTOR_FIRST = 1773, ///< "Auto", "Stepper", "Piezo" (PAC: "Stepper", "Piezo"), 1773..1775
    IDC_PROBE_MODE = 1776,  ///< the mode group, up to five buttons, 1776..1780
    IDC_STOP_RATIO = 1781,  ///< PAC: "Ratio (%)", "Absolute (A)"; PSC: "No", "Absolute (A)"
    IDC_RATIO = 1783,
    IDC_ABS_CURRENT = 1784,
    IDC_CURRENT_BELOW = 1785,
    IDC_CURRENT_ABOVE = 1062,
    IDC_MAX_INCR = 1787,
    IDC_WITHDRAW = 1788,
    IDC_SPEED_NORMAL = 1789, ///< "Normal", "Fast"
    IDC_SCAN_X = 1791,       ///< "X", "Y", "Z"
    IDC_IMPEDANCE = 1794,
    IDC_CREATE_PATTERN = 1795,
    IDC_PROBE_E2 = 1796,
    IDC_SUBSTRATE_E2 = 1797,
    IDC_HOLD_TIME1 = 1798,
    IDC_HOLD_TIME2 = 1799,
    IDC_MATERIAL_INSULATOR = 1800, ///< "Insulator", "Conductor"
    // Surface interrogation: the substrate column, then the probe column at +20.
    IDC_SI_SENS = 1810,
    IDC_SI_SEGMENTS = 1811,
    IDC_SI_FINAL_E = 1812,
    IDC_SI_INIT_E = 1813,
    IDC_SI_QUIET = 1814,
    IDC_SI_SAMPLE_V = 1815,
    IDC_SI_RATE = 1816,
    IDC_SI_PULSE_WIDTH = 1817,
    IDC_SI_SAMPLE_S = 1818,
    IDC_SI_MODE = 1819, ///< "Sweep", "Step"
    IDC_SI_PROBE = 20,  ///< offset of the probe column's ids
    IDC_SI_DELAY = 1850,
    IDC_SI_OCP = 1851,
    IDC_SI_ACTION = 1852, ///< "Delay", "Manual", "OCP", 1852..1854
};

} // namespace techdlg

/// The parts the scanning-probe dialogs share: the probe pulse group, motor selection, tilt
/// ratios and the two sensitivity lists.
class CProbeDialog : public plat::Dialog
{
protected:
    using Dialog::Dialog;
    void AddPulseGroup();
    void AddMotorGroup(bool withAuto);
    void AddTilts();
    /// Both lists hold the twelve decades and show the members' entries.
    void FillSensitivities(int probeId, int probeIndex, int substrateId, int substrateIndex);
};

/// What every dialog of the SECM, PAC and PSC families shows on its two sides and in its probe
/// pulse group. Reals and checks start at 0, lists and radio groups at -1.
struct ProbeFields
{
    float m_fProbeE = 0;
    float m_fSubstrateE = 0;
    float m_fQuietTime = 0;
    int m_bE2On = 0;
    int m_bI2On = 0;
    int m_iSensIndex = -1;
    int m_iSensIndex2 = -1;
    int m_bPulseOn = 0;
    float m_fPulseE = 0;
    float m_fPulseE2 = 0;
    float m_fPulseTime = 0;
    float m_fPulseTime2 = 0;
    float m_fDelay = 0;
};

/// SECM imaging. The 2210/2220 dialog adds the constant-current mode, motor choice, tilt ratios
/// and the reverse scan speed; its mode group has "Constant Current" third.
class CSecmFamily : public CProbeDialog, public ProbeFields
{
public:
    float m_fIncrDist = 0;
    float m_fIncrTime = 0;
    float m_fXDist = 0;
    float m_fYDist = 0;
    int m_bReturnToOrigin = 0;
    int m_iLongAxis = -1;
    int m_iMode = -1;
    float m_fAmplitude = 0;
    float m_fFrequency = 0;
    int m_bAutoSens = 0;
    int m_bBiasDc = 0;
    // 2210/2220 only.
    float m_fTolerance = 0;
    int m_iMotor = -1;
    float m_fMaxZIncr = 0;
    float m_fCurrent = 0;
    float m_fXTilt = 0;
    float m_fYTilt = 0;
    int m_iRevSpeed = -1;

protected:
    CSecmFamily(int id, bool family57);
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;

private:
    bool m_b57;
};

class CSecm22C : public CSecmFamily
{
public:
    enum { IDD = 731 };
    CSecm22C()
        : CSecmFamily(IDD, false)
    { }
};

class CSecm57C : public CSecmFamily
{
public:
    enum { IDD = 732 };
    CSecm57C()
        : CSecmFamily(IDD, true)
    { }
};

/// Probe approach curve; the 2210/2220 dialog adds "Stepper" / "Piezo".
class CPacFamily : public CProbeDialog, public ProbeFields
{
public:
    float m_fRatio = 0;
    float m_fMaxIncr = 0;
    float m_fWithdraw = 0;
    float m_fAbsCurrent = 0;
    int m_iStopMode = -1;
    float m_fIncrTime = 0;
    int m_iSpeed = -1;
    int m_iMotor = -1; ///< 2210/2220 only

protected:
    CPacFamily(int id, bool family57);
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;

private:
    bool m_b57;
};

class CPac22C : public CPacFamily
{
public:
    enum { IDD = 735 };
    CPac22C()
        : CPacFamily(IDD, false)
    { }
};

class CPac57C : public CPacFamily
{
public:
    enum { IDD = 736 };
    CPac57C()
        : CPacFamily(IDD, true)
    { }
};

/// Probe scan curve; the 2210/2220 dialog adds motor choice, the constant-current mode, the
/// impedance value, the constant-impedance mode and the tilt ratios.
class CPxcFamily : public CProbeDialog, public ProbeFields
{
public:
    float m_fTravel = 0;
    float m_fIncrTime = 0;
    float m_fIncrDist = 0;
    float m_fCurrentBelow = 0;
    float m_fCurrentAbove = 0;
    int m_iStopMode = -1;
    int m_iScanAxis = -1;
    int m_iMode = -1;
    int m_bAutoSens = 0;
    int m_bBiasDc = 0;
    float m_fAmplitude = 0;
    float m_fFrequency = 0;
    // 2210/2220 only.
    int m_iMotor = -1;
    float m_fTolerance = 0;
    float m_fMaxZIncr = 0;
    float m_fCurrent = 0;
    float m_fImpedance = 0;
    float m_fXTilt = 0;
    float m_fYTilt = 0;

protected:
    CPxcFamily(int id, bool family57);
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;

private:
    bool m_b57;
};

class CPxc22C : public CPxcFamily
{
public:
    enum { IDD = 733 };
    CPxc22C()
        : CPxcFamily(IDD, false)
    { }
};

class CPxc57C : public CPxcFamily
{
public:
    enum { IDD = 734 };
    CPxc57C()
        : CPxcFamily(IDD, true)
    { }
};

/// Surface patterned conditioning. "Create New Pattern" ends the dialog as OK does, with the
/// create-new-pattern flag set.
class CSpc22C : public CProbeDialog
{
public:
    enum { IDD = 740 };
    CSpc22C();

    int m_bE2On = 0;
    int m_bReturnToOrigin = 0;
    int m_iSensIndex = -1;
    int m_iSensIndex2 = -1;
    float m_fIncrDist = 0;
    float m_fSubstrateE = 0;
    float m_fSubstrateE2 = 0;
    float m_fXDist = 0;
    float m_fYDist = 0;
    float m_fProbeE = 0;
    float m_fProbeE2 = 0;
    float m_fHoldTime = 0;
    float m_fHoldTime2 = 0;
    int m_iLongAxis = -1;
    int m_iMotor = -1;
    /// 1 only after "Create New Pattern"; 0 whenever the dialog opens.
    int m_bCreatePattern = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnCreateNewPattern();
};

/// Surface interrogation SECM: a substrate column and a probe column, each swept or stepped,
/// and the action between the two runs. Index 0 of each pair is the substrate, 1 the probe.
class CSisecm : public CProbeDialog
{
public:
    enum { IDD = 761 };
    CSisecm();

    int m_aiSens[2] = { -1, -1 };
    int m_aiSegments[2] = {};
    float m_afFinalE[2] = {};
    float m_afInitE[2] = {};
    float m_afQuietTime[2] = {};
    float m_afSampleV[2] = {};
    float m_afRate[2] = {};
    float m_afPulseWidth[2] = {};
    float m_afSampleS[2] = {};
    float m_fDelay = 0;
    float m_fOcp = 0;
    int m_aiMode[2] = { -1, -1 };
    int m_iAction = -1;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};

/// Z-probe constant current control.
class CZccc22C : public CProbeDialog
{
public:
    enum { IDD = 796 };
    CZccc22C();

    float m_fProbeE = 0;
    float m_fQuietTime = 0;
    float m_fSubstrateE = 0;
    int m_bE2On = 0;
    int m_iSensIndex = -1;
    int m_iSensIndex2 = -1;
    float m_fMaxZIncr = 0;
    float m_fCurrent = 0;
    float m_fSampleInterval = 0;
    float m_fRunTime = 0;
    int m_iMaterial = -1;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};
