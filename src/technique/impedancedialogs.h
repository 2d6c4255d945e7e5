// The parameter dialogs of the impedance techniques: A.C. impedance (899) with its per-range
// manual sensitivity dialog (900), impedance - time (643) and impedance - potential (642).
#pragma once

#include "platform/Dialog.h"
#include "technique/techdialog.h"

namespace techdlg {

/// The frequency ranges of the impedance dialogs, highest first: 1M-3M Hz .. 0.00001-0.0001 Hz.
inline constexpr int kImpedanceRanges = 12;

// Ids of these dialogs' own controls.
enum : int {
    IDC_IMP_SAMPLE_INTERVAL = 156,
    IDC_HIGH_FREQUENCY = 159,
    IDC_MODE_FT = 201, ///< the measurement-mode radios, 201..203
    IDC_CYCLES_BELOW_10HZ = 465,
    IDC_LOW_FREQUENCY = 469,
    IDC_SENS_MANUAL = 507,
    IDC_SENS_AUTOMATIC = 508,
    IDC_RANGE_AVRG = 1400,   ///< the Avrg/Cycles edit of range r (1M-3M Hz first), 1400..1411
    IDC_RANGE_POINTS = 1420, ///< the Points / Decade Freq edit of range r, 1420..1431
    IDC_RANGE_SENS = 1440,   ///< the manual dialog's list of range r, 1440..1451
    IDC_ALL_AUTOMATIC = 1452,
};

/// Bounds the impedance - potential and impedance - time dialogs share with their per-series
/// variants.
inline constexpr SharedEdit kImpeIncrEEdit = { IDC_INCR_E, 0.001, 0.25 };
inline constexpr SharedIntEdit kCyclesBelow10HzEdit = { IDC_CYCLES_BELOW_10HZ, 1, 100 };

} // namespace techdlg

/// Per-range manual sensitivity: one list per frequency range, each "Automatic" then
/// "1.e-000" .. "1.e-012"; "&Automatic" sets every range automatic.
class CImpSns19F : public plat::Dialog
{
public:
    enum { IDD = 900 };
    CImpSns19F();

    /// The list index of each range, 0 automatic; -1 until the caller sets them.
    int m_aiSens[techdlg::kImpedanceRanges];

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnAutomatic();
};

/// A.C. impedance: the sweep's amplitude, potential, frequencies and quiet time, the
/// Avrg/Cycles and points per decade of each range, the bias current, the measurement mode and
/// the sensitivity scale (automatic, or per range through "Manual").
class CImp19F : public plat::Dialog
{
public:
    enum { IDD = 899 };
    CImp19F();

    float m_fAmplitude = 0;
    float m_fInitE = 0;
    float m_fHighFreq = 0;
    float m_fLowFreq = 0;
    float m_fQuietTime = 0;
    /// Avrg/Cycles of the ranges 1M-3M Hz .. 1-10 Hz (a time in s down to 1 kHz, then averages).
    float m_afAvrg[7];
    /// The cycles of the ranges 0.1-1 Hz .. 0.00001-0.0001 Hz.
    int m_aiCycles[5];
    int m_iBias = 0;
    /// Points per decade of each range, 1M-3M Hz first.
    int m_aiPoints[techdlg::kImpedanceRanges];
    int m_iMode = -1; ///< 0 FT, 1 Single Freq., 2 Galvanostatic
    int m_bAutomatic = 1;
    /// The manual sensitivity of each range: 0 automatic, k for 10^-(k-1) A/V.
    int m_aiSens[techdlg::kImpedanceRanges];

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnManualSensitivity();
    void OnAutomaticSensitivity();
};

/// Impedance - time: the impedance at one frequency and potential over the run time.
class CImpt19C : public plat::Dialog
{
public:
    enum { IDD = 643 };
    CImpt19C();

    float m_fAmplitude = 0;
    int m_iCycles = 1;
    float m_fInitE = 0;
    float m_fFrequency = 0;
    float m_fSampleInterval = 0;
    float m_fQuietTime = 0;
    float m_fRunTime = 0;
    int m_iSensIndex = -1; ///< "Automatic", then 1.e-001 .. 1.e-012
    int m_iBias = -1;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};

/// Impedance - potential: the impedance at one frequency over a potential staircase.
class CImpe19C : public plat::Dialog
{
public:
    enum { IDD = 642 };
    CImpe19C();

    float m_fAmplitude = 0;
    float m_fFinalE = 0;
    float m_fInitE = 0;
    float m_fFrequency = 0;
    float m_fIncrE = 0;
    float m_fQuietTime = 0;
    int m_iSensIndex = -1; ///< "Automatic", then 1.e-001 .. 1.e-012
    int m_iCycles = 1;
    int m_iBias = -1;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};
