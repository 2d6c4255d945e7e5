// Graphics > Copy to Clipboard: the document asks for a copy, and the next graph paint puts the
// view's picture on the clipboard as a bitmap once its layout is drawn. During a run, a
// simulation or in an editor the picture of the main window's document area is copied at once.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/App.h"
#include "platform/MainFrame.h"
#include "platform/View.h"
#include "platform/frontend.h"
#include "platform/ui.h"
#include "view/CEcView.h"

#include <cstdint>
#include <memory>
#include <vector>

void CEcDoc::OnCopyToClipboard()
{
    if (!m_iRunning && !g_iEditorMode) {
        g_iCopyToClipboard = 1;
        UpdateAllViews(nullptr);
        return;
    }
    // The view does not repaint now: the main window's area between its bars is copied as it
    // stands.
    const plat::App* app = plat::App::Get();
    plat::MainFrame* frame = app ? app->GetMainFrame() : nullptr;
    plat::FrameHost* host = frame ? frame->GetHost() : nullptr;
    if (!host)
        return;
    // The wait cursor stays: the run, simulation or editor that holds the window shows the next.
    ShowViewsCursor(m_hCursorWait);
    std::vector<std::uint32_t> pixels;
    int w = 0;
    int h = 0;
    const bool grabbed = host->GrabClientArea(pixels, w, h);
    if (!grabbed || w <= 0 || h <= 0)
        return;
    if (!plat::Ui().SetClipboardImage(w, h, pixels))
        ShowError(kDocErrClipboard);
}

void CEcView::CopyViewToClipboard(plat::DrawContext& dc, CEcDoc& doc)
{
    g_iCopyToClipboard = 0;
    const plat::Size client = GetClientSize();
    const int w = client.cx;
    const int h = client.cy;
    if (w <= 1 || h <= 1)
        return;
    std::unique_ptr<plat::DrawContext> memory = dc.CreateCompatibleDC(w, h);
    if (!memory) {
        doc.ShowError(kDocErrClipboard);
        return;
    }

    // A plain copy of the window's pixels (0, 0, w, h).
    const int saved = dc.SaveDC();
    dc.SetMapMode(plat::MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    const bool copied = memory->BitBlt(0, 0, w, h, dc, 0, 0, plat::SRCCOPY);
    (void)dc.RestoreDC(saved);

    std::vector<std::uint32_t> pixels;
    int pw = 0;
    int ph = 0;
    if (!copied || !memory->GetPixels(pixels, pw, ph) || !plat::Ui().SetClipboardImage(pw, ph, pixels))
        doc.ShowError(kDocErrClipboard);
}
