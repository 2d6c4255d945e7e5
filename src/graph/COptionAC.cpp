/*
 * Offers the A.C. voltammetry plots that fit the technique and the data handed in. The plot goes
 * into m_iPlotType when the selection changes, while the phase and the channel go through
 * DoDataExchange.
 */
#include "graph/COptionAC.h"

#include "datafile/techniqueids.h"

using namespace graphoptions;

COptionAC::COptionAC()
    : CGraphOptionsDialog(174)
{
    AddCombo(kIdData, "D&ata:");
    AddCombo(kIdData2, "Data &2:");
    // This id equals kIdSegFirst, so the segment rows cannot be added to this dialog as well.
    AddEdit(273, "&Phase:");
    AddCommonControls();
    AddOkCancel();
    OnSelChange(kIdData, [this] { m_iPlotType = GetCurSel(kIdData); });
}

bool COptionAC::OnInitDialog()
{
    CGraphOptionsDialog::OnInitDialog();
    if (m_iTechnique == tech::ACV) {
        AddStrings(kIdData, { "Absolute Current", "Phase Selective", "Phase -  E", "Capacitance", "Resistance" });
        // These follow the five plots above, so QCM Freq is index 5 and the combined plot 7.
        if (m_bQcmFreqData)
            AddStrings(kIdData, { "QCM Freq", "QCM Resistance", "Abs i and QCM F" });
        if (m_bSecondChannel)
            AddStrings(kIdData2, { "Channel 1", "Channel 2", "Channel 1 & 2" });
    } else if (m_iTechnique == tech::SHACV) {
        AddStrings(kIdData, { "Absolute Current", "Phase Selective", "Phase -  E" });
    }
    SetCurSel(kIdData, m_iPlotType);
    SetCurSel(kIdData2, m_iDataSel);
    ShowCursorLock();
    return true;
}

void COptionAC::DoDataExchange(plat::DataExchange& dx)
{
    ExchangeCommon(dx, true);
    dx.Float(273, m_fPhase, -360.0f, 360.0f);
    dx.ListIndex(kIdData2, m_iDataSel);
}
