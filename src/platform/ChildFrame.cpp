/*
 * Takes a document window through sizing, titling and closing, keeping view, document and main
 * frame in step. A close request goes from OnClose to the document, which may refuse, and a window
 * that is not the last then goes through DestroyWindow.
 */
#include "platform/ChildFrame.h"

#include "platform/Document.h"
#include "platform/MainFrame.h"
#include "platform/View.h"

#include <algorithm>

int g_iClientWidth = 640;
int g_iClientHeight = 480;

namespace plat {

ChildFrame::ChildFrame() = default;

ChildFrame::~ChildFrame() = default;

Document* ChildFrame::GetActiveDocument() const
{
    return m_view ? m_view->GetDocument() : nullptr;
}

void ChildFrame::SetWindowText(const std::string& title)
{
    // An unchanged title stops here, so the main frame hears of real changes only.
    if (title == m_title)
        return;
    m_title = title;
    if (m_main)
        m_main->OnChildTitleChanged(*this);
}

void ChildFrame::OnUpdateFrameTitle()
{
    Document* doc = GetActiveDocument();
    if (!doc)
        return;
    const auto frames = doc->GetFrames();
    std::string title = doc->GetTitle();
    // Numbers follow the document's frame order from 1: the second window on "a.bin" reads
    // "a.bin:2".
    if (frames.size() > 1) {
        const auto at = std::find(frames.begin(), frames.end(), this);
        title += ":" + std::to_string(at - frames.begin() + 1);
    }
    SetWindowText(title);
}

void ChildFrame::OnClose()
{
    // A window whose view is still inside a draw (a run pumping messages) stays: destroying
    // the view under its own draw would pull the ground from under it.
    if (m_view && m_view->IsDrawing())
        return;
    Document* doc = GetActiveDocument();
    if (doc) {
        if (!doc->CanCloseFrame(this))
            return;
        if (doc->GetFrames().size() == 1) {
            doc->OnCloseDocument();
            return;
        }
    }
    DestroyWindow();
}

void ChildFrame::OnSize(unsigned type, int cx, int cy)
{
    m_client = { cx, cy };
    if (m_view) {
        m_view->SetClientSize(cx, cy);
        m_view->OnSize(type, cx, cy);
    }
    g_iClientWidth = cx;
    g_iClientHeight = cy;
}

void ChildFrame::Resize(int cx, int cy, unsigned type)
{
    OnSize(type, cx, cy);
    if (m_view)
        m_view->Invalidate();
}

void ChildFrame::ActivateFrame()
{
    if (m_main)
        m_main->MDIActivate(this);
}

void ChildFrame::DestroyWindow()
{
    if (m_view && m_view->IsDrawing())
        return;
    // Document and main frame are fetched first because RemoveChild ends this object's life; after
    // it no member may be touched. The document is told last, once the frame has gone.
    Document* doc = GetActiveDocument();
    MainFrame* main = m_main;
    if (main)
        main->RemoveChild(this);
    if (doc)
        doc->OnFrameDestroyed();
}

} // namespace plat
