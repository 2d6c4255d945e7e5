// The File menu's commands on files other than the present document's: Text File Format.
#include "datafile/CTextForm.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"

namespace {

// The 21 settings of File > Text File Format and the dialog's members that show them.
struct TextSetting
{
    int* setting;
    int CTextForm::*member;
};
const TextSetting kTextSettings[] = {
    { &g_iTextMemo, &CTextForm::m_iMemo },
    { &g_iTextParameters, &CTextForm::m_iParameters },
    { &g_iTextResults, &CTextForm::m_iResults },
    { &g_iTextNumericData, &CTextForm::m_iNumericData },
    { &g_iTextSeparator, &CTextForm::m_iSeparator },
    { &g_iTextSigFigures, &CTextForm::m_iSigFigures },
    { &g_iDataPointInterval, &CTextForm::m_iPointInterval },
    { &g_iTextDigiSim, &CTextForm::m_iDigiSim },
    { &g_iTextExcel3D, &CTextForm::m_iExcel3D },
    { &g_iTextNanoscope, &CTextForm::m_iNanoscope },
    { &g_iTextCpBattery, &CTextForm::m_iCpBattery },
    { &g_iTextCompare, &CTextForm::m_iCompare },
    { &g_iText3ColumnImp, &CTextForm::m_i3ColumnImp },
    { &g_iTextSegmentSeparator, &CTextForm::m_iSegmentSeparator },
    { &g_iTextCvSegments, &CTextForm::m_iCvSegments },
    { &g_iTextSegFrom, &CTextForm::m_iSegFrom },
    { &g_iTextSegTo, &CTextForm::m_iSegTo },
    { &g_iTextCharge, &CTextForm::m_iCharge },
    { &g_iTextChargeReset, &CTextForm::m_iChargeReset },
    { &g_iTextTime, &CTextForm::m_iTime },
    { &g_iTextMottSchottky, &CTextForm::m_iMottSchottky },
};

} // namespace

void CEcDoc::OnTextFileFormat()
{
    if (m_iRunning || g_iEditorMode)
        return;
    CTextForm dlg;
    for (const TextSetting& t : kTextSettings)
        dlg.*t.member = *t.setting;
    dlg.m_iTechnique = m_setup.m_iTechnique;
    dlg.m_fSegments = m_setup.m_fSegments;
    if (dlg.DoModal() != plat::kIdOk)
        return;
    for (const TextSetting& t : kTextSettings)
        *t.setting = dlg.*t.member;

    // The Mott-Schottky layout belongs to impedance against potential only.
    if (m_setup.m_iTechnique != 28)
        g_iTextMottSchottky = 0;
    if (g_iTextCpBattery && g_iDataPointInterval > 1) {
        g_iDataPointInterval = 1;
        ShowError(41);
    }
}
