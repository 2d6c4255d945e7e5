// The parameter dialogs of the A.C. and modulation techniques: A.C. voltammetry (631), second
// harmonic A.C. voltammetry (650), hydrodynamic modulation voltammetry (641), Fourier-transform
// A.C. voltammetry (784) and A.C. amperometry (888). None has command handlers.
#pragma once

#include "platform/Dialog.h"

namespace techdlg {

// Ids of these dialogs' own controls.
enum : int {
    IDC_SAMPLE_PERIOD = 1810,
    IDC_MODUL_AMPLITUDE = 1811,
    IDC_MODUL_CYCLES = 1812,
    IDC_ROTATION_RATE = 1813,
    IDC_MODUL_FREQUENCY = 1814,
    IDC_POINTS_PER_SINE = 1815,
    IDC_TOTAL_POINTS = 1816,
    IDC_SWEEP_SEGMENTS = 1817,
};

} // namespace techdlg

/// A.C. voltammetry and, with its own caption and two narrower bounds, second harmonic A.C.
/// voltammetry: the same ten controls.
class CAcvDialog : public plat::Dialog
{
public:
    int m_bAutoSens = 0;
    float m_fAmplitude = 0;
    float m_fFinalE = 0;
    float m_fInitE = 0;
    float m_fFrequency = 0;
    float m_fIncrE = 0;
    float m_fQuietTime = 0;
    int m_iSensIndex = -1;
    /// Written by a parameter record: the sensitivity list to fill (techdlg::SensitivityChoice).
    int m_iSensitivityList = 1;
    float m_fSamplePeriod = 0;
    int m_iBias = -1; ///< "Off", "Below 1 Hz", "Below 100 Hz", "On"

protected:
    CAcvDialog(int id, const char* caption, float maxFrequency, float minSamplePeriod);
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;

private:
    float m_fMaxFrequency;
    float m_fMinSamplePeriod;
};

class CAcv19C : public CAcvDialog
{
public:
    enum { IDD = 631 };
    CAcv19C();
};

class CShacv19C : public CAcvDialog
{
public:
    enum { IDD = 650 };
    CShacv19C();
};

class CHmv19C : public plat::Dialog
{
public:
    enum { IDD = 641 };
    CHmv19C();

    float m_fModulAmplitude = 0; ///< rpm
    int m_iCycles = 0;
    float m_fFinalE = 0;
    float m_fInitE = 0;
    float m_fIncrE = 0;
    float m_fQuietTime = 0;
    float m_fRotationRate = 0;
    int m_iModulFrequency = 0; ///< Hz, whole
    int m_iSensIndex = -1;
    /// Written by a parameter record: the sensitivity list to fill (techdlg::SensitivityChoice).
    int m_iSensitivityList = 1;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};

class CFtAcv : public plat::Dialog
{
public:
    enum { IDD = 784 };
    CFtAcv();

    int m_iPointsPerSine = -1; ///< "4" .. "256"
    int m_iSensIndex = -1;
    int m_iTotalPoints = -1;   ///< "8192" .. "65536"
    float m_fAmplitude = 0;
    int m_iSegments = 0;
    float m_fFinalE = 0;
    float m_fInitE = 0;
    float m_fFrequency = 0;
    float m_fQuietTime = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};

class CActb : public plat::Dialog
{
public:
    enum { IDD = 888 };
    CActb();

    float m_fAmplitude = 0;
    float m_fInitE = 0;
    float m_fFrequency = 0;
    float m_fQuietTime = 0;
    float m_fSampleInterval = 0;
    float m_fRunTime = 0;
    int m_iSensIndex = -1;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};

namespace techdlg {

/// The entries of the Fourier-transform A.C. voltammetry lists, by index.
inline constexpr int kPointsPerSine[] = { 4, 8, 16, 32, 64, 128, 256 };
inline constexpr int kTotalPoints[] = { 8192, 16384, 32768, 65536 };

} // namespace techdlg
