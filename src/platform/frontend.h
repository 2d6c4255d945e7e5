// What the frames and views ask of the front end that shows them: the Qt front end and the
// headless shell implement these. The frames keep the state (children, bars, panes, titles,
// command states); a host only mirrors it on screen and reports the user's actions back
// through the frames' entry points (SendCommand, ChildFrame::OnClose, View::DispatchKey ...).
#pragma once

#include "platform/CmdUI.h"
#include "platform/DrawContext.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class ChildFrame;
class MainFrame;
struct MenuItem;

/// Where a bar sits: the side of the frame it docks at (or last docked at, while it floats), its
/// row there counted from the frame's edge, the rectangles it last had floating (on the screen)
/// and docked (in the frame's client area), and its length when it was last docked.
struct BarPlacement
{
    enum class Side {
        Left,
        Top,
        Right,
        Bottom,
    };
    Side side = Side::Top;
    bool floating = false;
    Rect floatRect;
    Rect dockedRect;
    int row = 0;
    int dockedLength = 32767; ///< none known yet
    friend bool operator==(const BarPlacement&, const BarPlacement&) = default;
};

/// The window of a main frame.
class FrameHost
{
public:
    virtual ~FrameHost() = default;

    /// The menus, toolbars or status panes changed shape: build them again from the frame.
    virtual void RebuildBars() = 0;
    virtual void ShowBar(int controlId, bool show) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void SetPaneText(int index, const std::string& text) = 0;
    /// The result of an update pass: enable, check and text of toolbar buttons and panes.
    virtual void ApplyCommandStates(const std::map<int, CommandState>& states) = 0;
    /// A child frame was made: show it as a tab and give its view a ViewHost.
    virtual void ChildAdded(ChildFrame& child) = 0;
    /// The child frame is about to be destroyed: take its tab and the view's host away.
    virtual void ChildRemoved(ChildFrame& child) = 0;
    virtual void ChildActivated(ChildFrame& child) = 0;
    virtual void ChildTitleChanged(ChildFrame& child) = 0;
    virtual void Show() = 0;
    /// The main window goes away.
    virtual void Destroy() = 0;
    /// Where the bar sits now; false when the host keeps no placement of it.
    virtual bool GetBarPlacement(int controlId, BarPlacement& placement) const = 0;
    /// Docks the bar at the side and row given or floats it at its floating rectangle; false
    /// when the host cannot place that bar.
    virtual bool SetBarPlacement(int controlId, const BarPlacement& placement) = 0;
    /// The window's rectangle on the screen; empty when the host has no window.
    virtual Rect WindowRect() const { return {}; }
    /// Sizes the window, its position kept.
    virtual void SetWindowSize(int width, int height)
    {
        (void)width;
        (void)height;
    }
    /// Shows a minimised window at its normal size again; nothing for a window that is not.
    virtual void RestoreIfMinimized() {}
    /// What the window shows between its bars (the document windows) as 0xAARRGGBB pixels, rows
    /// top down; false when the host has no picture of it.
    virtual bool GrabClientArea(std::vector<std::uint32_t>& pixels, int& width, int& height)
    {
        (void)pixels;
        (void)width;
        (void)height;
        return false;
    }
};

/// The window of a view.
class ViewHost
{
public:
    virtual ~ViewHost() = default;

    /// Asks for a draw of the view soon (outside any paint event of the front end).
    virtual void Invalidate() = 0;
    /// The screen position of the client area's top-left corner.
    virtual Point ClientOrigin() const = 0;
    /// Shows a popup menu at a screen point until the user chooses or dismisses it; returns the
    /// chosen command id, 0 when none.
    virtual int TrackPopupMenu(const MenuItem& popup, Point screen) = 0;
    /// A short-lived context on what the window shows (its backing image), in client pixels
    /// (MM_TEXT), for marks drawn between paints; what it draws is shown when it is destroyed.
    /// Null when the window cannot give one now (the view is drawing).
    virtual std::unique_ptr<DrawContext> GetClientDC() { return nullptr; }
    /// The pointer shape over the window (a plat::CursorId).
    virtual void SetCursor(int cursor) { (void)cursor; }
};

class FrontEnd
{
public:
    virtual ~FrontEnd() = default;

    /// Makes the window of a main frame; the front end owns it.
    virtual FrameHost* CreateFrameHost(MainFrame& frame) = 0;
    /// Ends the application's event loop with the exit code (the main window was destroyed).
    virtual void Quit(int exitCode) = 0;
    /// Asks for an idle pass (App::OnIdle) once the event queue has run empty.
    virtual void RequestIdle() { }
    /// Closes every modal window and menu that stands, each as its Cancel (a box without one as
    /// No, else as its default button), so that the code that opened them goes on: the program
    /// is to end.
    virtual void CloseModalWindows() { }
};

/// The front end in use (not owned); nullptr: frames work without windows.
FrontEnd* GetFrontEnd();
void SetFrontEnd(FrontEnd* frontEnd);

} // namespace plat
