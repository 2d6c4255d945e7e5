// What ecctl mouse and ecrender mouse share: a data file opened as a document, its view painted,
// and a script of mouse and key events replayed on the view, with what the view shows after
// each event printed.
#pragma once

#include "commands.h"
#include "platform/DrawContext.h"

#include <functional>
#include <memory>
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
    /// Writes the picture; false when it cannot be written.
    virtual bool Save(const std::string& path) = 0;
};

/// Makes the canvas of a window of width x height pixels.
using MouseCanvasFactory = std::function<std::unique_ptr<MouseCanvas>(int width, int height)>;

/// A key by name (Esc, Up, Down, Left, Right, Insert, Delete, "/", "\\", a letter or digit) or by
/// its virtual-key number ("vk45"); 0 for none.
int KeyOf(const std::string& name);

/// ecctl mouse's work. Without a canvas factory the view draws on recording contexts and
/// "--png" is refused as bad input.
int DriveMouse(const Args& args, const MouseCanvasFactory& canvas);

} // namespace ecctl
