/*
 * Collects the half-width limits, current threshold, polarity and report options for time-based
 * peaks. The check boxes and widths go through DoDataExchange, whereas the two lists write their
 * row numbers to m_iThreshold and m_iPolarity on each change. The threshold stays an index here,
 * and ThresholdCurrent turns it into amperes for whoever needs the value.
 */
#include "dataproc/CPeakIt.h"

namespace {
constexpr int kIdThreshold = 377;
constexpr int kIdPolarity = 441;

// The threshold currents of the list, 1, 5 and 2 of each decade from 1e-3 A down to 1e-12 A,
// with the texts the list shows.
constexpr float kThresholdCurrents[CPeakIt::kThresholds] = {
    1e-3f, 5e-4f, 2e-4f, 1e-4f, 5e-5f,  2e-5f,  1e-5f,  5e-6f,  2e-6f,  1e-6f,  5e-7f,  2e-7f,  1e-7f,  5e-8f,
    2e-8f, 1e-8f, 5e-9f, 2e-9f, 1e-9f, 5e-10f, 2e-10f, 1e-10f, 5e-11f, 2e-11f, 1e-11f, 5e-12f, 2e-12f, 1e-12f,
};
// Entry k has to describe kThresholdCurrents[k], because the list is filled from these texts in
// order and the chosen row is the index into the currents: row 3 shows "1.e-004" and stands for
// 1e-4 A.
constexpr const char* kThresholdTexts[CPeakIt::kThresholds] = {
    "1.e-003", "5.e-004", "2.e-004", "1.e-004", "5.e-005", "2.e-005", "1.e-005", "5.e-006", "2.e-006", "1.e-006",
    "5.e-007", "2.e-007", "1.e-007", "5.e-008", "2.e-008", "1.e-008", "5.e-009", "2.e-009", "1.e-009", "5.e-010",
    "2.e-010", "1.e-010", "5.e-011", "2.e-011", "1.e-011", "5.e-012", "2.e-012", "1.e-012",
};
} // namespace

CPeakIt::CPeakIt()
    : Dialog(222, "Peak Definition")
{
    AddEdit(288, "Minimum Half Peak Width (s) .......");
    AddEdit(289, "Maximum Half Peak Width (s) ......");
    AddCombo(kIdThreshold, "Peak Current Threshold (A) ........");
    AddCombo(kIdPolarity, "Peak Current Polarity .......................");
    BeginGroup("Report Option");
    AddCheck(290, "Retention Time");
    AddCheck(293, "&Half peak width");
    AddCheck(291, "Peak &current");
    AddCheck(292, "Peak &area");
    EndGroup();
    AddOkCancel();
    // The two lists keep their choice on every change, not by the exchange.
    OnSelChange(kIdThreshold, &CPeakIt::OnSelectThreshold);
    OnSelChange(kIdPolarity, &CPeakIt::OnSelectPolarity);
}

void CPeakIt::OnSelectThreshold()
{
    m_iThreshold = GetCurSel(kIdThreshold);
}

void CPeakIt::OnSelectPolarity()
{
    m_iPolarity = GetCurSel(kIdPolarity);
}

float CPeakIt::ThresholdCurrent(int index)
{
    return index >= 0 && index < kThresholds ? kThresholdCurrents[index] : 0.0f;
}

bool CPeakIt::OnInitDialog()
{
    Dialog::OnInitDialog();
    AddStrings(kIdPolarity, { "Reduction", "Oxidation" });
    for (const char* text : kThresholdTexts)
        AddString(kIdThreshold, text);
    // Rows are selected only after both lists are filled, since before that an index has no row to
    // refer to.
    SetCurSel(kIdThreshold, m_iThreshold);
    SetCurSel(kIdPolarity, m_iPolarity);
    return true;
}

void CPeakIt::DoDataExchange(plat::DataExchange& dx)
{
    dx.Check(292, m_bArea);
    dx.Check(290, m_bRetentionTime);
    dx.Check(291, m_bCurrent);
    // Each width is held to its own bounds; the exchange does not compare the two.
    dx.Float(288, m_fMinHalfWidth, 0.001f, 1000.0f);
    dx.Float(289, m_fMaxHalfWidth, 0.001f, 1000.0f);
    dx.Check(293, m_bHalfWidth);
}
