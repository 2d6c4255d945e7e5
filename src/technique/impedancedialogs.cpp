// The impedance dialogs: their controls, bounds, lists and the manual sensitivity handlers.
#include "technique/impedancedialogs.h"

#include "technique/techdialog.h"

#include <algorithm>
#include <string>

using namespace techdlg;

namespace {

// Builds four impedance parameter dialogs on one pattern: the constructor adds the controls by id,
// OnInitDialog fills the lists, and DoDataExchange moves values between controls and members
// within their bounds. CImp19F is the largest: its twelve frequency ranges are rows whose control
// ids are a base id plus the range number, so ids, labels and array slots have to keep the same
// highest-first order. Its Manual button opens CImpSns19F on a copy of the per-range
// sensitivities, which comes back only on OK. The automatic flag follows from that array being
// zero throughout.
constexpr const char* kAmplitudeLabel = "&Amplitude (V)";
constexpr const char* kInitELabel = "&Init E (V)";
constexpr const char* kFrequencyLabel = "&Frequency (Hz)";
constexpr const char* kQuietTimeLabel = "&Quiet Time (sec)";
constexpr const char* kSensitivityLabel = "&Sensitivity (A/V)";
constexpr const char* kCyclesLabel = "&Cycles (below 10 Hz)";

// The rows of the A.C. impedance grid, highest range first.
constexpr const char* kRangeRows[kImpedanceRanges] = {
    "1M - 3M Hz :",         "100K - 1M Hz :",          "10K - 100K Hz :",         "1K - 10K Hz :",
    "100 - 1K Hz :",        "10 - 100 Hz :",           "1 - 10 Hz :",             "0.1 - 1 Hz (cycles):",
    "0.01 - 0.1 Hz (cycles):", "0.001 - 0.01 Hz (cyc):", ".0001 - .001 Hz (cyc):", ".00001 - .0001 Hz (cyc):",
};

// The manual dialog's list labels, highest range first.
constexpr const char* kSensRows[kImpedanceRanges] = {
    "1M - &3M Hz",   "100K - 1&M Hz", "10&K - 100K Hz", "1K - 10K &Hz",    "100 - 1000 H&z",     "1&0 - 100 Hz",
    "&1 - 10 Hz",    "0.1 - 1 Hz",    "0.01 - 0.1 Hz",  "0.001 - 0.01 Hz", "0.0001 - 0.001 Hz", "0.00001 - 0.0001 Hz",
};

// The first range whose Avrg/Cycles is a whole count of cycles.
constexpr int kFirstCyclesRange = 7;
// The cycles of the ranges from 0.1 - 1 Hz down.
constexpr int kMaxCycles[5] = { 25, 25, 25, 16, 4 };

// Ranges in the order their points edits are exchanged: lowest first, then as the dialog's
// template lists the upper ones.
constexpr int kPointsOrder[kImpedanceRanges] = { 11, 10, 9, 8, 7, 6, 5, 2, 3, 4, 1, 0 };
// Ranges whose Avrg/Cycles reals are exchanged after the points, in that order.
constexpr int kAvrgOrder[7] = { 6, 2, 3, 4, 1, 0, 5 };

} // namespace

// ---- Manual sensitivity ------------------------------------------------------------------------

CImpSns19F::CImpSns19F()
    : Dialog(IDD, "Manual Sensitivity Setting")
{
    std::fill(std::begin(m_aiSens), std::end(m_aiSens), -1);
    AddColumnHeads({ "Frequency Range", "Sensitivity (A/V)" });
    // The control id is the base plus the range number: range 3, 1K - 10K Hz, gets 1443 and
    // belongs to m_aiSens[3]. DoDataExchange, OnInitDialog and OnAutomatic rely on the same sum.
    for (int r = 0; r < kImpedanceRanges; ++r)
        AddCombo(IDC_RANGE_SENS + r, kSensRows[r]).Column(1);
    AddButton(IDC_ALL_AUTOMATIC, "&Automatic");
    AddOkCancel();
    OnClicked(IDC_ALL_AUTOMATIC, &CImpSns19F::OnAutomatic);
}

void CImpSns19F::DoDataExchange(plat::DataExchange& dx)
{
    for (int r = 0; r < kImpedanceRanges; ++r)
        dx.ListIndex(IDC_RANGE_SENS + r, m_aiSens[r]);
}

bool CImpSns19F::OnInitDialog()
{
    Dialog::OnInitDialog();
    for (int r = 0; r < kImpedanceRanges; ++r)
        FillList(*this, IDC_RANGE_SENS + r, TechList::ManualSensitivity, m_aiSens[r]);
    return true;
}

// Writes both the members and the visible lists, so that the two agree at once. The dialog stays
// open, and as it edits a copy, Cancel still leaves the sensitivities of CImp19F as they were.
void CImpSns19F::OnAutomatic()
{
    for (int r = 0; r < kImpedanceRanges; ++r) {
        m_aiSens[r] = 0;
        SetCurSel(IDC_RANGE_SENS + r, 0);
    }
}

// ---- A.C. impedance ----------------------------------------------------------------------------

CImp19F::CImp19F()
    : Dialog(IDD, "A.C. Impedance Parameters")
{
    // These arrays have no initialisers in the class, so they would hold indeterminate values
    // without the fills. The zeros in m_aiSens agree with m_bAutomatic starting at 1.
    std::fill(std::begin(m_afAvrg), std::end(m_afAvrg), 1.0f);
    std::fill(std::begin(m_aiCycles), std::end(m_aiCycles), 1);
    std::fill(std::begin(m_aiPoints), std::end(m_aiPoints), 10);
    std::fill(std::begin(m_aiSens), std::end(m_aiSens), 0);
    AddEdit(IDC_INIT_E, kInitELabel);
    AddEdit(IDC_HIGH_FREQUENCY, "&High Frequency (Hz)");
    AddEdit(IDC_LOW_FREQUENCY, "&Low Frequency (Hz)");
    AddEdit(IDC_AMPLITUDE, kAmplitudeLabel);
    AddEdit(IDC_QUIET_TIME, kQuietTimeLabel);
    BeginGroup("Sensitivity Scale Setting");
    AddCheck(IDC_SENS_AUTOMATIC, "Automatic");
    AddButton(IDC_SENS_MANUAL, "Manual");
    EndGroup();
    BeginGroup("Measurement Mode");
    AddRadios(IDC_MODE_FT, { "FT", "Single Freq.", "Galvanostatic" });
    EndGroup();
    // The grid of the frequency ranges in the lower part, the bias current below it.
    BeginGroup("Measuring Time or Cycles and Points");
    AddColumnHeads({ "Freq Range", "Avrg/Cycles", "Points / Decade Freq" });
    for (int r = 0; r < kImpedanceRanges; ++r) {
        AddEdit(IDC_RANGE_AVRG + r, kRangeRows[r]).Column(1);
        AddEdit(IDC_RANGE_POINTS + r, std::string(kRangeRows[r]) + " Points / Decade Freq").Column(2);
    }
    EndGroup();
    AddCombo(IDC_BIAS, "Bias DC Current During Run :");
    AddOkCancel();
    OnClicked(IDC_SENS_MANUAL, &CImp19F::OnManualSensitivity);
    OnClicked(IDC_SENS_AUTOMATIC, &CImp19F::OnAutomaticSensitivity);
}

// m_bAutomatic is not exchanged here: OnInitDialog and the two sensitivity handlers keep it and
// set the check box themselves.
void CImp19F::DoDataExchange(plat::DataExchange& dx)
{
    dx.Float(IDC_AMPLITUDE, m_fAmplitude, 0.00005f, 0.7f);
    Exchange(dx, kInitEEdit, m_fInitE);
    dx.Float(IDC_HIGH_FREQUENCY, m_fHighFreq, 0.0001f, 3000000.f);
    dx.Float(IDC_LOW_FREQUENCY, m_fLowFreq, 0.00001f, 100000.f);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    // The five lowest ranges keep whole cycles in m_aiCycles, although their edits belong to the
    // same id block as the averages. With c = 3 the edit is 1410, .0001 - .001 Hz, and the bounds
    // are 1 to 16; c = 4 allows 1 to 4.
    for (int c = 0; c < 5; ++c)
        dx.Int(IDC_RANGE_AVRG + kFirstCyclesRange + c, m_aiCycles[c], 1, kMaxCycles[c]);
    dx.ListIndex(IDC_BIAS, m_iBias);
    for (const int r : kPointsOrder)
        dx.Int(IDC_RANGE_POINTS + r, m_aiPoints[r], 0, 100);
    // These seven ranges share the edit block with the cycles above, so the entries of kAvrgOrder
    // must stay below kFirstCyclesRange, which is also the length of m_afAvrg.
    for (const int r : kAvrgOrder) {
        // Down to 1 kHz a measuring time, below it a number of averages.
        const bool time = r <= 3;
        // Range 3 (1K - 10K Hz) takes 0.1 to 4 seconds, range 4 (100 - 1K Hz) takes 1 to 256
        // averages. A value of 0.5 is thus within bounds for the first and outside them for the
        // second.
        dx.Float(IDC_RANGE_AVRG + r, m_afAvrg[r], time ? 0.1f : 1.f, time ? 4.f : 256.f);
    }
    dx.Radio(IDC_MODE_FT, m_iMode);
}

bool CImp19F::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillList(*this, IDC_BIAS, TechList::BiasImpedance, m_iBias);
    // The flag is derived again from the array, so a value the caller put into m_bAutomatic has no
    // effect; one nonzero range is enough to clear it.
    m_bAutomatic = std::all_of(std::begin(m_aiSens), std::end(m_aiSens), [](int s) { return s == 0; }) ? 1 : 0;
    SetCheck(IDC_SENS_AUTOMATIC, m_bAutomatic);
    return true;
}

void CImp19F::OnManualSensitivity()
{
    CImpSns19F manual;
    std::copy(std::begin(m_aiSens), std::end(m_aiSens), manual.m_aiSens);
    // On Cancel neither the array nor the flag changes. On OK twelve zeros mean automatic again,
    // while a single 3 (1.e-002 A/V) makes the setting manual.
    if (manual.DoModal() == plat::kIdOk) {
        std::copy(std::begin(manual.m_aiSens), std::end(manual.m_aiSens), m_aiSens);
        m_bAutomatic = std::all_of(std::begin(m_aiSens), std::end(m_aiSens), [](int s) { return s == 0; }) ? 1 : 0;
    }
    SetCheck(IDC_SENS_AUTOMATIC, m_bAutomatic);
}

void CImp19F::OnAutomaticSensitivity()
{
    // A click turns automatic on but not off; leaving it takes a nonzero choice in the manual
    // dialog. Going automatic zeroes the per-range choices, so a second click does not bring them
    // back.
    if (!m_bAutomatic) {
        m_bAutomatic = 1;
        std::fill(std::begin(m_aiSens), std::end(m_aiSens), 0);
    }
    SetCheck(IDC_SENS_AUTOMATIC, m_bAutomatic);
}

// ---- Impedance - time and impedance - potential ------------------------------------------------

CImpt19C::CImpt19C()
    : Dialog(IDD, "Impedance - Time Parameters")
{
    AddEdit(IDC_AMPLITUDE, kAmplitudeLabel);
    AddEdit(IDC_CYCLES_BELOW_10HZ, kCyclesLabel);
    AddEdit(IDC_INIT_E, kInitELabel);
    AddEdit(IDC_FREQUENCY, kFrequencyLabel);
    AddEdit(IDC_IMP_SAMPLE_INTERVAL, "&Sample Interval (sec)");
    AddEdit(IDC_QUIET_TIME, kQuietTimeLabel);
    AddEdit(IDC_RUN_TIME, "&Run Time (sec)");
    AddCombo(IDC_SENSITIVITY, kSensitivityLabel);
    AddCombo(IDC_BIAS, "Bias DC Current");
    AddOkCancel();
}

void CImpt19C::DoDataExchange(plat::DataExchange& dx)
{
    dx.Float(IDC_AMPLITUDE, m_fAmplitude, 0.0001f, 1.5f);
    Exchange(dx, kCyclesBelow10HzEdit, m_iCycles);
    Exchange(dx, kInitEEdit, m_fInitE);
    dx.Float(IDC_FREQUENCY, m_fFrequency, 0.0001f, 1000000.f);
    dx.Float(IDC_IMP_SAMPLE_INTERVAL, m_fSampleInterval, 1.f, 20000.f);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    dx.Float(IDC_RUN_TIME, m_fRunTime, 1.f, 500000.f);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    dx.ListIndex(IDC_BIAS, m_iBias);
}

bool CImpt19C::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillList(*this, IDC_BIAS, TechList::BiasImpedance, m_iBias);
    // The index is not interchangeable with the manual list of CImp19F, which starts one decade
    // higher: index 3 is 1.e-003 here and 1.e-002 there, with 0 automatic in both.
    FillList(*this, IDC_SENSITIVITY, TechList::SensitivityAuto, m_iSensIndex);
    return true;
}

CImpe19C::CImpe19C()
    : Dialog(IDD, "Impedance - Potential Parameters")
{
    AddEdit(IDC_AMPLITUDE, kAmplitudeLabel);
    AddEdit(IDC_FINAL_E, "&Final E (V)");
    AddEdit(IDC_INIT_E, kInitELabel);
    AddEdit(IDC_FREQUENCY, kFrequencyLabel);
    AddEdit(IDC_INCR_E, "Incr &E (V)");
    AddEdit(IDC_QUIET_TIME, kQuietTimeLabel);
    AddCombo(IDC_SENSITIVITY, kSensitivityLabel);
    AddEdit(IDC_CYCLES_BELOW_10HZ, kCyclesLabel);
    AddCombo(IDC_BIAS, "Bias DC Current");
    AddOkCancel();
}

void CImpe19C::DoDataExchange(plat::DataExchange& dx)
{
    dx.Float(IDC_AMPLITUDE, m_fAmplitude, 0.001f, 1.5f);
    Exchange(dx, kFinalEEdit, m_fFinalE);
    Exchange(dx, kInitEEdit, m_fInitE);
    dx.Float(IDC_FREQUENCY, m_fFrequency, 0.0001f, 1000000.f);
    // The bounds, 0.001 to 0.25 V, come from the header constant that the per-series dialogs use
    // too, so changing them there affects those as well.
    Exchange(dx, kImpeIncrEEdit, m_fIncrE);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    Exchange(dx, kCyclesBelow10HzEdit, m_iCycles);
    dx.ListIndex(IDC_BIAS, m_iBias);
}

bool CImpe19C::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillList(*this, IDC_BIAS, TechList::BiasImpedance, m_iBias);
    FillList(*this, IDC_SENSITIVITY, TechList::SensitivityAuto, m_iSensIndex);
    return true;
}
