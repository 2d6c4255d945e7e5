/*
 * Offers the plots of a voltammetry run in a Data list that depends on which data the run holds.
 * The caller sets the flags before the dialog opens, since OnInitDialog reads them to fill the
 * list. The chosen index goes into m_iDataSel as soon as the selection changes; the segments,
 * overlay, time display and intensity go through DoDataExchange.
 */
#include "graph/COptCV2.h"

using namespace graphoptions;

COptCV2::COptCV2()
    : CGraphOptionsDialog(177)
{
    AddCombo(kIdData, "D&ata:");
    AddSegmentRows();
    // Comes after AddSegmentRows because it is placed beside the first segment edit.
    AddCheck(450, "Apply to Overlay").Beside(kIdSegFirst);
    AddCheck(1528, "CV Time Display");
    AddEdit(1392, "Intensity (Sun):");
    AddCommonControls();
    AddOkCancel();
    OnSelChange(kIdData, [this] { m_iDataSel = GetCurSel(kIdData); });
}

bool COptCV2::OnInitDialog()
{
    CGraphOptionsDialog::OnInitDialog();
    if (m_bLinearSweep) {
        AddStrings(kIdData, { "Current - E", "Linear Pol Res", "Solar Plot", "Power - E", "E - Log(i)" });
    } else {
        if (!m_bVoltageData && !m_bQcmFreqData)
            AddStrings(kIdData, { "Current 1", "Current 2", "Current 1 & 2" });
        if (m_bVoltageData)
            AddStrings(kIdData, { "Current - E", "Voltage - E", "Current & Voltage - E" });
        if (m_bQcmFreqData) {
            AddStrings(kIdData,
                       { "Current - E",
                         "Charge - E",
                         "Freq - E",
                         "Mass - E",
                         "Current & Freq - E",
                         "Charge & Freq - E",
                         "Current & Mass - E",
                         "Charge & Mass - E" });
            // Resistance plots are added only on top of the frequency list, where they take
            // indices 8 and 9.
            if (m_bQcmResData)
                AddStrings(kIdData, { "Res - E", "Freq & Res - E" });
        }
    }
    SetCurSel(kIdData, m_iDataSel);
    ShowCursorLock();
    return true;
}

void COptCV2::DoDataExchange(plat::DataExchange& dx)
{
    ExchangeCommon(dx, true);
    dx.Check(450, m_bApplyToOverlay);
    dx.Check(1528, m_bCvTimeDisplay);
    dx.Float(1392, m_fSunIntensity, 0.1f, 10.0f);
    dx.Int(kIdSegFirst, m_iSegFirst, 1, 9999);
    dx.Int(kIdSegLast, m_iSegLast, 1, 9999);
}
