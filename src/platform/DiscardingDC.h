// A device context that keeps nothing of what is drawn: text is measured as the recording
// context measures it. Runs and simulations without a window draw into it (a long run draws
// millions of primitives).
#pragma once

#include "platform/RecordingDC.h"

namespace plat {

class DiscardingDC : public RecordingDC
{
public:
    using RecordingDC::RecordingDC;

protected:
    void StateChanged(Change) override { }
    void DoMoveTo(Point) override { }
    void DoLineTo(Point, Point) override { }
    void DoPolyline(std::span<const Point>) override { }
    void DoPolygon(std::span<const Point>) override { }
    void DoRectangle(const Rect&) override { }
    void DoEllipse(const Rect&) override { }
    void DoSetPixel(Point, COLORREF) override { }
    void DoFillRect(const Rect&, const BrushDesc&) override { }
    void DoTextOut(Point, std::string_view) override { }
};

} // namespace plat
