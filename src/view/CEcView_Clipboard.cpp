// Graphics > Copy to Clipboard: the document asks for a copy, and the next graph paint puts the
// view's picture on the clipboard as a bitmap once its layout is drawn.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/ui.h"
#include "view/CEcView.h"

#include <cstdint>
#include <memory>
#include <vector>

void CEcDoc::OnCopyToClipboard()
{
    // During a run, a simulation or in an editor the view does not repaint: the copy of the
    // main window's client area that the system makes then needs a capture of the front end's
    // window, which the platform does not offer, so nothing is copied.
    if (m_iRunning || g_iEditorMode)
        return;
    g_iCopyToClipboard = 1;
    UpdateAllViews(nullptr);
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
