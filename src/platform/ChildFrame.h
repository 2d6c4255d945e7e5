// The frame of one document window: a tab of the main frame holding one view. Every close
// request of the user (the tab's middle click or double click, File > Close, the window
// menu) goes through OnClose, where a frame may refuse; sizing publishes the window's client
// size as the process-wide drawing size.
#pragma once

#include "platform/CmdTarget.h"
#include "platform/DrawContext.h"

#include <memory>
#include <string>

/// Width and height of the client area of the most recently sized document window (640 and
/// 480 until the first size), read for drawing by the view, the run engine and the simulator.
extern int g_iClientWidth;
extern int g_iClientHeight;

namespace plat {

class Document;
class MainFrame;
class View;

/// Size types of OnSize.
constexpr unsigned SIZE_RESTORED = 0;
constexpr unsigned SIZE_MINIMIZED = 1;
constexpr unsigned SIZE_MAXIMIZED = 2;

class ChildFrame : public CmdTarget
{
public:
    ChildFrame();
    ~ChildFrame() override;

    View* GetActiveView() const { return m_view.get(); }
    Document* GetActiveDocument() const;
    MainFrame* GetMDIFrame() const { return m_main; }

    const std::string& GetWindowText() const { return m_title; }
    void SetWindowText(const std::string& title);
    /// Takes the title from the document ("title", or "title:n" when the document has more
    /// than one window).
    virtual void OnUpdateFrameTitle();

    /// A close request. The default asks the document (CanCloseFrame); the last window of a
    /// document closes the document (OnCloseDocument), another window just goes. An override
    /// that refuses returns without calling this. The frame may be destroyed on return.
    virtual void OnClose();
    /// The client area changed size: the view takes the size, then g_iClientWidth and
    /// g_iClientHeight do.
    virtual void OnSize(unsigned type, int cx, int cy);

    /// Front-end entry of a size change: OnSize, then a draw of the view.
    void Resize(int cx, int cy, unsigned type = SIZE_MAXIMIZED);
    Size GetClientSize() const { return m_client; }
    /// Makes this the active child of the main frame.
    void ActivateFrame();
    /// Removes the window and its view without asking anyone; when it was the document's
    /// last window the document goes too. This object is destroyed on return, except while
    /// its view is inside a draw: the window then stays.
    void DestroyWindow();

private:
    friend class DocTemplate;
    friend class MainFrame;

    std::unique_ptr<View> m_view;
    MainFrame* m_main = nullptr;
    std::string m_title;
    Size m_client;
};

} // namespace plat
