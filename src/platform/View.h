// The view: the window of a document inside a child frame. It draws the document through
// OnDraw on whatever device context the front end gives it (the backing image of the window,
// a printed page, a RecordingDC in tests) and receives the mouse and the keyboard in the
// system's codes. Invalidate asks the front end for a draw, which happens soon and outside
// the front end's paint event, so a draw may run a long operation that pumps messages.
#pragma once

#include "platform/CmdTarget.h"
#include "platform/DrawContext.h"

#include <memory>

namespace plat {

class ChildFrame;
class Document;
class ViewHost;
struct MenuItem;

/// The mouse messages a view receives.
enum class MouseMsg {
    LButtonDown,
    LButtonUp,
    LButtonDblClk,
    RButtonDown,
    RButtonUp,
    RButtonDblClk,
    MButtonDown,
    MButtonUp,
    MouseMove,
    MouseWheel,
};

class View : public CmdTarget
{
public:
    View();
    ~View() override;

    Document* GetDocument() const { return m_document; }
    ChildFrame* GetParentFrame() const { return m_frame; }

    // ---- Drawing ----

    virtual void OnDraw(DrawContext& dc) = 0;
    /// Draws the view on dc; the front end's and the tests' entry to OnDraw.
    void Draw(DrawContext& dc);
    /// True while OnDraw runs (a long operation started by the draw may still be pumping).
    bool IsDrawing() const { return m_drawDepth > 0; }
    /// Asks for a draw; several requests before the draw make one draw.
    void Invalidate();
    /// Whether a draw was asked for and has not happened yet (the headless shell's record).
    bool IsInvalid() const { return m_invalid; }

    // ---- Document and size ----

    /// Called once when the view's window is first shown with its document; the default calls
    /// OnUpdate(nullptr, 0, nullptr).
    virtual void OnInitialUpdate();
    /// The document changed (UpdateAllViews); the default invalidates the view.
    virtual void OnUpdate(View* sender, long hint, void* hintObject);
    /// The client area changed size (type SIZE_RESTORED, SIZE_MINIMIZED or SIZE_MAXIMIZED).
    virtual void OnSize(unsigned type, int cx, int cy);
    Size GetClientSize() const { return m_client; }
    Rect GetClientRect() const { return { 0, 0, m_client.cx, m_client.cy }; }
    /// The client area in screen coordinates.
    Rect GetWindowRect() const;
    Point ClientToScreen(Point client) const;
    Point ScreenToClient(Point screen) const;
    /// A client point on the canvas that a draw maps onto the whole client area: 10000 x
    /// 10000 logical units, y upwards from the bottom-left corner.
    Point ClientToCanvas(Point client) const;

    // ---- Mouse and keyboard (client pixels, the system's flags) ----

    virtual void OnLButtonDown(unsigned flags, Point point);
    virtual void OnLButtonUp(unsigned flags, Point point);
    virtual void OnLButtonDblClk(unsigned flags, Point point);
    virtual void OnRButtonDown(unsigned flags, Point point);
    /// The default raises OnContextMenu at the screen point.
    virtual void OnRButtonUp(unsigned flags, Point point);
    virtual void OnRButtonDblClk(unsigned flags, Point point);
    virtual void OnMButtonDown(unsigned flags, Point point);
    virtual void OnMButtonUp(unsigned flags, Point point);
    virtual void OnMouseMove(unsigned flags, Point point);
    /// delta in WHEEL_DELTA steps, positive away from the user; point in screen coordinates.
    virtual bool OnMouseWheel(unsigned flags, short delta, Point screenPoint);
    /// screenPoint (-1, -1): asked for from the keyboard.
    virtual void OnContextMenu(Point screenPoint);
    /// key: virtual-key code; flags: KeyFlags (scan code in the low byte).
    virtual void OnKeyDown(unsigned key, unsigned repeat, unsigned flags);
    virtual void OnKeyUp(unsigned key, unsigned repeat, unsigned flags);

    /// Front-end entry of a mouse event at a client point; flags are MK_ flags.
    void DispatchMouse(MouseMsg msg, unsigned flags, Point client, int wheelDelta = 0);
    /// Front-end entry of a key (after the accelerators had their turn). The context-menu key
    /// and Shift+F10 also raise OnContextMenu(-1, -1).
    void DispatchKey(bool down, int vk, unsigned modifiers, bool repeat = false);

    /// The pointer shape asked for before each mouse move; true when it set one itself. The
    /// default leaves the window's own pointer, the arrow.
    virtual bool OnSetCursor();
    /// Shows a pointer shape (a plat::CursorId) over the view's window and records it (see
    /// plat::ShownRecord); within a mouse move the shape left last is shown after it, recorded
    /// when it changed.
    void SetCursor(int cursor);
    /// The pointer shape shown last.
    int GetCursor() const { return m_cursor; }
    /// A context for drawing on what the window shows between paints (client pixels, MM_TEXT):
    /// the window's own, or without a window a RecordingDC of the client size.
    std::unique_ptr<DrawContext> GetDC();

    void SetCapture() { m_capture = true; }
    void ReleaseCapture() { m_capture = false; }
    bool HasCapture() const { return m_capture; }

    /// Shows a popup menu (updated like the menu bar's) at a screen point; the chosen command
    /// is routed through the main frame as if it came from the menu bar. Returns its id, 0 when
    /// the menu was dismissed or there is no window.
    int TrackPopupMenu(const MenuItem& popup, Point screenPoint);

    // ---- For the frame and the front end ----

    /// Joins the view to a document without a frame (tools and tests): the document's updates
    /// reach it. A view already joined to one leaves it.
    void ConnectDocument(Document* doc);

    void SetHost(ViewHost* host) { m_host = host; }
    ViewHost* GetHost() const { return m_host; }
    void SetClientSize(int cx, int cy) { m_client = { cx, cy }; }

private:
    friend class ChildFrame;
    friend class DocTemplate;
    friend class Document;

    Document* m_document = nullptr;
    ChildFrame* m_frame = nullptr;
    ViewHost* m_host = nullptr;
    Size m_client;
    int m_drawDepth = 0;
    bool m_invalid = false;
    bool m_capture = false;
    /// Hands m_cursor to the window when it differs from the shape shown.
    void ApplyCursor();

    int m_cursor = 1;
    int m_shownCursor = 1;
    bool m_inMouseMove = false;
};

} // namespace plat
