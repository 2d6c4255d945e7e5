// Sim > Mechanism: impedance data enter the circuit editor, cyclic and linear sweep data have
// the main frame ask the view's next paint for the Digital Simulation dialog.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "platform/App.h"
#include "platform/MainFrame.h"

void CEcDoc::OnMechanism()
{
    const int on = m_setup.m_iTechnique == tech::IMP ? 1 : 0;
    m_iCircuitEditorOn = on;
    g_iCircuitToolbar = on;
    g_iEditorMode = on;
    if (on) {
        m_iVtkPlotOn = 0;
        if (m_iZplotSourceMade) {
            ReleaseZplotSource();
            m_iZplotSourceMade = 0;
        }
    }
    const plat::App* app = plat::App::Get();
    if (plat::MainFrame* frame = app ? app->GetMainFrame() : nullptr)
        frame->SendCommand(cmd::kEnterEditor);
    UpdateAllViews(nullptr);
}
