// A device context that draws nothing and logs every call as one line of text, so that tests
// compare what the system draws without a display.
//
// Log format: a word naming the call, its arguments in logical units as the caller gave them,
// then " @ " and the same points in device pixels where the call draws. Points are "x,y",
// colours "#rrggbb" (red first), texts in single quotes with \\, \' and \n escaped.
//
//     mapmode anisotropic               mapmode text
//     window org 0,0                    window ext 10000,10000
//     viewport org 0,400                viewport ext 600,-400
//     pen solid 1 #0000ff @ 1px         (styles solid dash dot dashdot dashdotdot null)
//     brush solid #ffffff               brush null
//     font 'Arial' h=-375 w=0 esc=0 orient=0 weight=700 italic=0 underline=0 strikeout=0 @ h=-15 w=0
//     textcolor #000000                 bkcolor #ffffff
//     bkmode transparent                bkmode opaque
//     align left|top                    (left center right | top baseline bottom [|updatecp])
//     rop2 copypen                      (copypen not xorpen notxorpen)
//     fillmode alternate                fillmode winding
//     moveto 2000,2000 @ 120,320
//     line 2000,2000 9500,2000 @ 120,320 570,320        (from the current position)
//     polyline 2000,2000 9500,2000 9500,9500 @ 120,320 570,320 570,20
//     polygon ...                       rect 0,0 10000,10000 @ 0,400 600,0
//     ellipse 10,20 30,40 @ ...         arc l,t r,b xs,ys xe,ye @ ...
//     pixel 5000,5000 #96a032 @ 300,200
//     fillrect 2000,9500 9500,2000 #ffffff @ 120,20 570,320      (or "null" for a hollow brush)
//     text 5000,1000 'E / V' align=center|top esc=0 @ 300,360
//     clip @ 120,20 570,320             clip none
//     save 1                            restore 1
//     compatible 200x100                (a memory context was made)
//     blt @ 0,0 600,400 <- 0,0 600,400 srccopy      (device rectangles; stretch when sizes differ)
//
// Text is measured by a fixed model instead of a font: in device pixels a character is
// W wide and E high, where E is the font's height (either sign; 16 for height 0) and W the
// font's width, or E / 2 (at least 1) when the width is 0. Metrics: ascent 4E/5, descent the
// rest, no internal leading, external leading E/8, average width W, maximum width 2W.
// GetPixels gives a white surface of the device size.
#pragma once

#include "platform/DrawContext.h"

#include <string>
#include <vector>

namespace plat {

class RecordingDC : public DrawContext
{
public:
    explicit RecordingDC(const DeviceInfo& device = {});
    RecordingDC(int width, int height, int dpi = 96, bool printing = false);

    const std::vector<std::string>& Log() const { return m_log; }
    /// The log without the device part (" @ ..." cut off each line).
    std::vector<std::string> LogicalLog() const;
    /// The log as one text, a line per entry.
    std::string Text() const;
    void ClearLog() { m_log.clear(); }

    /// Makes CreateCompatibleDC fail, as it does when the bitmap cannot be made.
    void FailBitmaps(bool fail) { m_failBitmaps = fail; }

    std::unique_ptr<DrawContext> CreateCompatibleDC(int width, int height) override;
    [[nodiscard]] bool GetPixels(std::vector<std::uint32_t>& pixels, int& width, int& height) override;

protected:
    void StateChanged(Change what) override;
    void DoMoveTo(Point to) override;
    void DoLineTo(Point from, Point to) override;
    void DoPolyline(std::span<const Point> points) override;
    void DoPolygon(std::span<const Point> points) override;
    void DoRectangle(const Rect& r) override;
    void DoEllipse(const Rect& r) override;
    void DoArc(const Rect& r, Point start, Point end) override;
    void DoSetPixel(Point p, COLORREF color) override;
    void DoFillRect(const Rect& r, const BrushDesc& brush) override;
    void DoTextOut(Point p, std::string_view text) override;
    Size MeasureText(std::string_view text) override;
    TextMetrics MeasureFont() override;
    bool DoBlt(const Rect& dst, DrawContext& src, const Rect& srcRect, RasterOp rop) override;
    void DoSaveDC(int level) override;
    void DoRestoreDC(int level) override;

private:
    /// Logs "word logical... @ device..." for the points.
    void LogPoints(const std::string& word, std::span<const Point> points, const std::string& tail = {});

    std::vector<std::string> m_log;
    bool m_failBitmaps = false;
};

} // namespace plat
