// Long operations of the numerical core on a document's data: progress in the status bar, Stop
// Run, and the document kept open while one runs.
#include "dataproc/dataoperation.h"

#include "dataproc/CDataMath.h"
#include "dataproc/workprogress.h"
#include "doc/CEcDoc.h"
#include "platform/App.h"
#include "platform/MainFrame.h"
#include "platform/ui.h"

namespace dataproc {

bool MathAllocated(const CDataMath& math)
{
    if (math.IsAllocated())
        return true;
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage("Not enough memory for data.", "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
    return false;
}

bool RunDataOperation(CEcDoc& doc,
                      CDataMath& math,
                      const std::string& what,
                      const std::function<void()>& operation,
                      int delayMs)
{
    const plat::App* app = plat::App::Get();
    plat::MainFrame* frame = app ? app->GetMainFrame() : nullptr;
    // A frame without a status bar is treated as no frame, so one test guards every pane access.
    if (frame && !frame->HasStatusBar())
        frame = nullptr;
    const std::string before = frame ? frame->GetPaneText(0) : std::string();
    // A stop left over from an earlier operation is cleared before this one starts.
    doc.m_iDataOpStop = 0;
    doc.m_iDataOpRunning = 1;
    PumpedProgress progress(
        doc.m_iDataOpStop,
        [&](int percent) {
            if (frame)
                frame->SetPaneText(0, what + " " + std::to_string(percent) + " %");
        },
        delayMs);
    math.m_pProgress = &progress;
    operation();
    // The progress object is local, so math must not keep its address once this function returns.
    math.m_pProgress = nullptr;
    doc.m_iDataOpRunning = 0;
    // The old text is put back only if progress was shown.
    if (frame && progress.Shown())
        frame->SetPaneText(0, before);
    // False means that math stopped early, read from its own flag, not from the document's
    // request.
    return !math.m_iStopped;
}

} // namespace dataproc
