/*
 * Lets the user choose one of three fixed Tafel plots and a segment range, each limited to 1 to
 * 999. The plot index is stored by the selection handler, not by DoDataExchange.
 */
#include "graph/COptTafel.h"

using namespace graphoptions;

COptTafel::COptTafel()
    : CGraphOptionsDialog(179)
{
    AddCombo(kIdData, "D&ata:");
    AddSegmentRows();
    AddCommonControls();
    AddOkCancel();
    OnSelChange(kIdData, [this] { m_iPlotType = GetCurSel(kIdData); });
}

bool COptTafel::OnInitDialog()
{
    CGraphOptionsDialog::OnInitDialog();
    AddStrings(kIdData, { "Log i - E", "E - log i", "i - E" });
    SetCurSel(kIdData, m_iPlotType);
    ShowCursorLock();
    return true;
}

void COptTafel::DoDataExchange(plat::DataExchange& dx)
{
    ExchangeCommon(dx, true);
    dx.Int(kIdSegFirst, m_iSegFirst, 1, 999);
    dx.Int(kIdSegLast, m_iSegLast, 1, 999);
}
