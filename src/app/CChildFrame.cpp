#include "app/CChildFrame.h"

#include "datafile/techniqueids.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "platform/MainFrame.h"
#include "platform/ui.h"

namespace {

int s_iFramesMade = 0;

} // namespace

CChildFrame::CChildFrame()
{
    // A new window does not reopen the port: the next routine opening is skipped once. A change
    // of port asked for by the user opens through CEcDoc::OpenComPortNow and is not skipped.
    g_iSkipPortOpen = 1;
    ++s_iFramesMade;
}

CChildFrame::~CChildFrame() = default;

int CChildFrame::FramesMade()
{
    return s_iFramesMade;
}

void CChildFrame::OnClose()
{
    if (g_iRunning) {
        plat::ShowMessage("Please terminate experiment or simulation before close this window.", "Warning");
        return;
    }
    plat::MainFrame* main = GetMDIFrame();
    if (g_iLastTechnique == tech::IMP && g_iEditorMode) {
        if (g_iCircuitBusy)
            g_iCircuitExitRequest = 1;
        else if (main)
            main->RouteCommand(cmd::kCircuitExit);
        return;
    }
    if (g_iLastTechnique == tech::CV && g_iCvFitBusy > 0 && GetWindowText() == g_strFitWindowTitle) {
        if (main)
            main->RouteCommand(cmd::kStopRun);
        return;
    }
    plat::ChildFrame::OnClose();
}
