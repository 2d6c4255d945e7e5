/*
 * Connects a view to the window that hosts it and to the document it shows. Events enter through
 * DispatchMouse and DispatchKey, which call the virtual handlers; most defaults do nothing, so a
 * derived view overrides what it needs. Drawing runs the other way: Invalidate notes the request
 * and passes it to the host, and Draw later clears the note and calls OnDraw. The host may be
 * absent, so the code that uses it has a fallback: origin (0, 0), a RecordingDC, or no popup menu.
 */
#include "platform/View.h"

#include "platform/ChildFrame.h"
#include "platform/Document.h"
#include "platform/MainFrame.h"
#include "platform/RecordingDC.h"
#include "platform/cmdtables.h"
#include "platform/cursors.h"
#include "platform/frontend.h"
#include "platform/keys.h"
#include "platform/ui.h"

#include <algorithm>

namespace plat {

View::View() = default;

View::~View()
{
    if (m_document)
        m_document->RemoveView(this);
}

void View::Draw(DrawContext& dc)
{
    // Cleared before OnDraw, so an Invalidate made during the drawing stays noted for another
    // draw.
    m_invalid = false;
    // A counter rather than a flag: if OnDraw pumps messages and a second Draw runs inside it,
    // IsDrawing stays true until the outer one ends.
    ++m_drawDepth;
    OnDraw(dc);
    --m_drawDepth;
}

void View::Invalidate()
{
    m_invalid = true;
    if (m_host)
        m_host->Invalidate();
}

void View::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void View::OnUpdate(View*, long, void*)
{
    Invalidate();
}

void View::OnSize(unsigned, int, int)
{ }

Rect View::GetWindowRect() const
{
    const Point o = ClientToScreen({ 0, 0 });
    return { o.x, o.y, o.x + m_client.cx, o.y + m_client.cy };
}

Point View::ClientToScreen(Point client) const
{
    const Point o = m_host ? m_host->ClientOrigin() : Point{};
    return { client.x + o.x, client.y + o.y };
}

Point View::ScreenToClient(Point screen) const
{
    const Point o = m_host ? m_host->ClientOrigin() : Point{};
    return { screen.x - o.x, screen.y - o.y };
}

Point View::ClientToCanvas(Point client) const
{
    if (m_client.cx <= 0 || m_client.cy <= 0)
        return {};
    // Adding half the extent rounds to the nearest unit: x = 200 in a width of 300 gives 2000150 /
    // 300 = 6667. The product is formed in long long because an int would overflow for v above
    // 214748.
    const auto scale = [](int v, int extent) {
        return static_cast<int>((static_cast<long long>(v) * 10000 + extent / 2) / extent);
    };
    // y is measured from the bottom edge: client y 0 maps to 10000 and y = cy to 0.
    return { scale(client.x, m_client.cx), scale(m_client.cy - client.y, m_client.cy) };
}

void View::OnLButtonDown(unsigned, Point)
{ }
void View::OnLButtonUp(unsigned, Point)
{ }
void View::OnLButtonDblClk(unsigned, Point)
{ }
void View::OnRButtonDown(unsigned, Point)
{ }

void View::OnRButtonUp(unsigned, Point point)
{
    OnContextMenu(ClientToScreen(point));
}

void View::OnRButtonDblClk(unsigned, Point)
{ }
void View::OnMButtonDown(unsigned, Point)
{ }
void View::OnMButtonUp(unsigned, Point)
{ }
void View::OnMouseMove(unsigned, Point)
{ }

bool View::OnSetCursor()
{
    return false;
}

void View::SetCursor(int cursor)
{
    m_cursor = cursor;
    // Within a mouse move the shape the handlers leave last is shown, once, after it.
    if (!m_inMouseMove) {
        RecordCursor(cursor);
        ApplyCursor();
    }
}

void View::ApplyCursor()
{
    if (m_cursor == m_shownCursor)
        return;
    m_shownCursor = m_cursor;
    if (m_host)
        m_host->SetCursor(m_cursor);
}

std::unique_ptr<DrawContext> View::GetDC()
{
    if (m_host)
        if (std::unique_ptr<DrawContext> dc = m_host->GetClientDC())
            return dc;
    return std::make_unique<RecordingDC>(std::max(1, m_client.cx), std::max(1, m_client.cy));
}

void View::ConnectDocument(Document* doc)
{
    if (m_document)
        m_document->RemoveView(this);
    // With a null doc the view ends up joined to none, and the destructor then has nothing to
    // leave.
    m_document = nullptr;
    if (doc)
        doc->AddView(this);
}

bool View::OnMouseWheel(unsigned, short, Point)
{
    return false;
}

void View::OnContextMenu(Point)
{ }
void View::OnKeyDown(unsigned, unsigned, unsigned)
{ }
void View::OnKeyUp(unsigned, unsigned, unsigned)
{ }

void View::DispatchMouse(MouseMsg msg, unsigned flags, Point client, int wheelDelta)
{
    switch (msg) {
    case MouseMsg::LButtonDown:
        OnLButtonDown(flags, client);
        break;
    case MouseMsg::LButtonUp:
        OnLButtonUp(flags, client);
        break;
    case MouseMsg::LButtonDblClk:
        OnLButtonDblClk(flags, client);
        break;
    case MouseMsg::RButtonDown:
        OnRButtonDown(flags, client);
        break;
    case MouseMsg::RButtonUp:
        OnRButtonUp(flags, client);
        break;
    case MouseMsg::RButtonDblClk:
        OnRButtonDblClk(flags, client);
        break;
    case MouseMsg::MButtonDown:
        OnMButtonDown(flags, client);
        break;
    case MouseMsg::MButtonUp:
        OnMButtonUp(flags, client);
        break;
    case MouseMsg::MouseMove:
        // While this is set, SetCursor just stores the shape. A view that sets the arrow and then
        // another shape in OnMouseMove thus hands the host the final one, without flicker.
        m_inMouseMove = true;
        if (!OnSetCursor())
            SetCursor(kCursorArrow);
        OnMouseMove(flags, client);
        m_inMouseMove = false;
        // Must come before ApplyCursor, which makes the two fields equal and would hide the
        // change.
        if (m_cursor != m_shownCursor)
            RecordCursor(m_cursor);
        ApplyCursor();
        break;
    case MouseMsg::MouseWheel:
        OnMouseWheel(flags, static_cast<short>(wheelDelta), ClientToScreen(client));
        break;
    }
}

void View::DispatchKey(bool down, int vk, unsigned modifiers, bool repeat)
{
    const unsigned flags = KeyFlags(vk, (modifiers & kModAlt) != 0, down && repeat);
    if (down) {
        OnKeyDown(static_cast<unsigned>(vk), 1, flags);
        // VK_F1 + 9 is F10. Modifiers must equal Shift exactly, so Ctrl+Shift+F10 raises no menu.
        if (vk == VK_F1 + 9 && modifiers == kModShift)
            OnContextMenu({ -1, -1 });
    } else {
        // Bit 15 marks a key release in the system's key flags.
        OnKeyUp(static_cast<unsigned>(vk), 1, flags | (1u << 15));
        if (vk == VK_APPS)
            OnContextMenu({ -1, -1 });
    }
}

int View::TrackPopupMenu(const MenuItem& popup, Point screenPoint)
{
    if (!m_host)
        return 0;
    const int id = m_host->TrackPopupMenu(popup, screenPoint);
    if (id == 0)
        return 0;
    MainFrame* main = m_frame ? m_frame->GetMDIFrame() : nullptr;
    // Without a frame, or one without a main frame, the view handles the command itself.
    if (main)
        main->SendCommand(id);
    else
        OnCmdMsg(id);
    return id;
}

} // namespace plat
