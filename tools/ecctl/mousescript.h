// What ecctl mouse and ecrender mouse share: a data file opened as a document, its view painted,
// and a script of mouse and key events replayed on the view, with what the view shows after
// each event printed.
#pragma once

#include "commands.h"
#include "platform/DrawContext.h"
#include "platform/View.h"
#include "platform/cmdtables.h"
#include "platform/frontend.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ecctl {

/// The picture a view draws on in a mouse script: ecrender's image, or nothing at all.
class MouseCanvas
{
public:
    virtual ~MouseCanvas() = default;
    /// A context for a paint of the whole window, the picture cleared first.
    virtual std::unique_ptr<plat::DrawContext> PaintDC() = 0;
    /// A context on the picture as it stands, for the marks the view draws between paints.
    virtual std::unique_ptr<plat::DrawContext> ClientDC() = 0;
    /// Writes the picture; false, after saying why on stderr, when it cannot be written (the
    /// command then exits 1).
    virtual bool Save(const std::string& path) = 0;
};

/// Makes the canvas of a window of width x height pixels.
using MouseCanvasFactory = std::function<std::unique_ptr<MouseCanvas>(int width, int height)>;

/// The window of a scripted view: its picture comes from the canvas (a recording context
/// without one); menus are recorded, not shown.
class MouseScriptHost : public plat::ViewHost
{
public:
    MouseScriptHost(MouseCanvas* canvas, int width, int height)
        : m_canvas(canvas)
        , m_width(width)
        , m_height(height)
    { }

    void Invalidate() override { }
    plat::Point ClientOrigin() const override { return {}; }
    int TrackPopupMenu(const plat::MenuItem& popup, plat::Point screen) override
    {
        m_menu = popup;
        m_menuAt = screen;
        return 0;
    }
    std::unique_ptr<plat::DrawContext> GetClientDC() override;

    std::optional<plat::MenuItem> m_menu;
    plat::Point m_menuAt;

private:
    MouseCanvas* m_canvas;
    int m_width;
    int m_height;
};

/// "X,Y" into p; false when the text is not two whole numbers so written.
bool ReadPoint(const std::string& text, plat::Point& p);

/// The text without blanks and tabs at either end.
std::string TrimBlanks(const std::string& s);

/// A key by name (Esc, Up, Down, Left, Right, Insert, Delete, "/", "\\", a letter or digit) or by
/// its virtual-key number ("vk45"); 0 for none.
int KeyOf(const std::string& name);

/// ecctl mouse's work. Without a canvas factory the view draws on recording contexts and
/// "--png" is refused as bad input.
int DriveMouse(const Args& args, const MouseCanvasFactory& canvas);

} // namespace ecctl
