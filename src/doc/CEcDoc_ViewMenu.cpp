// The View menu of a data window: Data Information, Data Listing, the equations of the present
// technique in the help, the clock, and the three toggles.
#include "app/CClock.h"
#include "app/CDataInfo.h"
#include "app/CMainFrame.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"

namespace {

// The help context of the equations of a technique; the Equations command's own topic for the
// techniques without one.
struct EquationsTopic
{
    int technique;
    unsigned long context;
};
// The lookup compares technique ids one by one, so row order carries no meaning, but an id entered
// twice would answer with its first row. Several techniques may share a topic, as CV and LSV do
// with 139266.
constexpr EquationsTopic kEquationsTopics[] = {
    { tech::CV, 139266 },   { tech::LSV, 139266 }, { tech::SCV, 139270 },   { tech::TAFEL, 139272 },
    { tech::CA, 139280 },   { tech::CC, 139282 },  { tech::DPV, 139284 },   { tech::NPV, 139286 },
    { tech::SWV, 139288 },  { tech::ACV, 139296 }, { tech::SHACV, 139298 }, { tech::IT, 139300 },
    { tech::BE, 139304 },   { tech::HMV, 139314 }, { tech::IMP, 139312 },   { tech::IMPT, 139312 },
    { tech::IMPE, 139312 }, { tech::CP, 139302 },  { tech::CPCR, 139302 },  { tech::ISTEP, 139302 },
    { tech::GCD, 139302 },  { tech::PSA, 139316 },
};
constexpr unsigned long kEquationsCommandTopic = 65536 + 32839;

} // namespace

// Scans the table for the technique: tech::CA gives 139280, while an id with no row falls through
// to kEquationsCommandTopic, so the caller always has a topic to show.
unsigned long CEcDoc::EquationsHelpContext(int technique)
{
    for (const EquationsTopic& t : kEquationsTopics) {
        if (t.technique == technique)
            return t.context;
    }
    return kEquationsCommandTopic;
}

// Fills the dialog from the document's title and m_setup. The modal result is discarded and
// nothing is copied back, so the dialog cannot change the document through these members.
void CEcDoc::OnDataInformation()
{
    if (m_iRunning || g_iEditorMode)
        return;
    CDataInfo dlg;
    dlg.m_strFileName = m_strTitle;
    dlg.m_strHeader = m_setup.m_strHeader;
    dlg.m_strNote = m_setup.m_strNote;
    dlg.m_strSerial = m_setup.m_strText9;
    dlg.m_iExperiment = m_setup.m_iSourceExperiment;
    dlg.m_iDummy = m_setup.m_iSourceDummy;
    dlg.m_iSimulation = m_setup.m_iSourceSimulation;
    dlg.m_iFit = m_setup.m_iSourceFit;
    // The position in this list is the index the dialog reads, so the order must match
    // CDataInfo's. It differs from the field table of the parameter block, where m_iProcSemiInteg
    // stands before m_iProcSemiDeriv. A list longer than kProcessingCount does not compile; a
    // shorter one leaves zeros at the end.
    const int processing[CDataInfo::kProcessingCount] = {
        m_setup.m_iProcSmooth,    m_setup.m_iProcDeriv1,   m_setup.m_iProcDeriv2,     m_setup.m_iProcDeriv3,
        m_setup.m_iProcDeriv4,    m_setup.m_iProcDeriv5,   m_setup.m_iProcIntegral,   m_setup.m_iProcSemiDeriv,
        m_setup.m_iProcSemiInteg, m_setup.m_iProcInterp,   m_setup.m_iProcBaseline,   m_setup.m_iProcRemoving,
        m_setup.m_iProcModifying, m_setup.m_iProcBkgndSub, m_setup.m_iProcSignalAvrg, m_setup.m_iProcXMath,
        m_setup.m_iProcYMath,     m_setup.m_iProcFourier,
    };
    for (int i = 0; i < CDataInfo::kProcessingCount; ++i)
        dlg.m_iProcessing[i] = processing[i];
    dlg.m_iYear = m_setup.m_iRunYear;
    dlg.m_iMonth = m_setup.m_iRunMonth;
    dlg.m_iDay = m_setup.m_iRunDay;
    dlg.m_iHour = m_setup.m_iRunHour;
    dlg.m_iMinute = m_setup.m_iRunMinute;
    dlg.m_iSecond = m_setup.m_iRunSecond;
    dlg.m_iModel = m_setup.m_iModel;
    dlg.m_iRevision = m_setup.m_iModelRevision;
    dlg.m_iRomVersion = m_setup.m_iHeader82;
    dlg.m_iProgVersion = m_setup.m_iHeader83;
    (void)dlg.DoModal();
}

void CEcDoc::OnDataListing()
{
    if (m_iRunning || g_iEditorMode)
        return;
    ListData(0);
}

void CEcDoc::OnEquations()
{
    if (m_iRunning || g_iEditorMode)
        return;
    // Without a main frame the command does nothing.
    if (CMainFrame* frame = CMainFrame::Get())
        frame->ShowHelpTopic(EquationsHelpContext(m_setup.m_iTechnique));
}

void CEcDoc::OnClock()
{
    if (m_iRunning || g_iEditorMode)
        return;
    CClock dlg;
    (void)dlg.DoModal();
}

void CEcDoc::OnProbeStatus()
{
    // Unlike the two toggles below, this one also works during a run and in editor mode. Any
    // nonzero value becomes 0, and 0 becomes 1.
    m_iProbeStatusShown = m_iProbeStatusShown ? 0 : 1;
}

void CEcDoc::OnViewToolbar()
{
    if (m_iRunning || g_iEditorMode)
        return;
    m_iShowToolbar = m_iShowToolbar ? 0 : 1;
}

void CEcDoc::OnViewStatusBar()
{
    if (m_iRunning || g_iEditorMode)
        return;
    m_iShowStatusBar = m_iShowStatusBar ? 0 : 1;
}
