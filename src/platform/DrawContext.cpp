// The device context's state, mapping arithmetic and the calls that every implementation
// shares; the implementations draw what reaches their Do* hooks.
#include "platform/DrawContext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace plat {

namespace {

/// num / den rounded to the nearest integer, halves away from zero; den is not 0.
int RoundDiv(std::int64_t num, std::int64_t den)
{
    // The sign is moved to the numerator so that half is positive. For 7 / -2 this gives -7 / 2,
    // then -((7 + 1) / 2) = -4, which is -3.5 rounded away from zero.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const std::int64_t half = den / 2;
    const std::int64_t q = num >= 0 ? (num + half) / den : -((-num + half) / den);
    return static_cast<int>(q);
}

/// A logical length on a scale given by two extents, unsigned, at least min when not zero.
int ScaleLength(int length, int deviceExt, int logicalExt, int min)
{
    // Zero stays zero and is not raised to min. Length 1 on 600 device to 10000 logical units
    // rounds to 0 and is then raised to min.
    if (length == 0)
        return 0;
    // The product is formed in 64 bits, as two int values can overflow an int.
    const int scaled = RoundDiv(std::int64_t{ std::abs(length) } * std::abs(deviceExt), std::abs(logicalExt));
    return std::max(scaled, min);
}

} // namespace

DrawContext::DrawContext(const DeviceInfo& device)
    : m_device(device)
{ }

DrawContext::~DrawContext() = default;

// Mapping

MapMode DrawContext::SetMapMode(MapMode mode)
{
    // The setters store the new value before calling StateChanged, so the hook reads the new
    // state. They return the old value so that a caller can put it back.
    const MapMode previous = m_state.mapMode;
    m_state.mapMode = mode;
    // Going to MM_TEXT resets the extents, so a later switch to a scaled mode starts at 1:1 again.
    // The origins are kept.
    if (mode == MM_TEXT) {
        m_state.windowExt = { 1, 1 };
        m_state.viewportExt = { 1, 1 };
    }
    StateChanged(Change::MapMode);
    return previous;
}

Point DrawContext::SetWindowOrg(int x, int y)
{
    const Point previous = m_state.windowOrg;
    m_state.windowOrg = { x, y };
    StateChanged(Change::WindowOrg);
    return previous;
}

Size DrawContext::SetWindowExt(int cx, int cy)
{
    const Size previous = GetWindowExt();
    // The extents are divisors in the mapping, so zero is refused. A refused call changes nothing
    // and raises no StateChanged, so the map mode has to be set before the extents.
    if (m_state.mapMode == MM_TEXT || cx == 0 || cy == 0)
        return previous;
    m_state.windowExt = { cx, cy };
    StateChanged(Change::WindowExt);
    return previous;
}

Point DrawContext::SetViewportOrg(int x, int y)
{
    const Point previous = m_state.viewportOrg;
    m_state.viewportOrg = { x, y };
    StateChanged(Change::ViewportOrg);
    return previous;
}

Size DrawContext::SetViewportExt(int cx, int cy)
{
    const Size previous = GetViewportExt();
    if (m_state.mapMode == MM_TEXT || cx == 0 || cy == 0)
        return previous;
    m_state.viewportExt = { cx, cy };
    StateChanged(Change::ViewportExt);
    return previous;
}

Size DrawContext::GetWindowExt() const
{
    return m_state.mapMode == MM_TEXT ? Size{ 1, 1 } : m_state.windowExt;
}

Size DrawContext::GetViewportExt() const
{
    return m_state.mapMode == MM_TEXT ? Size{ 1, 1 } : m_state.viewportExt;
}

Point LogicalToDevice(Point p, Point wo, Size we, Point vo, Size ve)
{
    // The distance from the window origin is scaled by viewport over window extent and added to
    // the viewport origin. With window height 10000, viewport height -600 and viewport origin 600,
    // y = 2500 becomes 600 - 150 = 450.
    return { vo.x + RoundDiv((std::int64_t{ p.x } - wo.x) * ve.cx, we.cx),
             vo.y + RoundDiv((std::int64_t{ p.y } - wo.y) * ve.cy, we.cy) };
}

Point DeviceToLogical(Point p, Point wo, Size we, Point vo, Size ve)
{
    // The same formula with the two extents swapped: 450 gives (450 - 600) * 10000 / -600 = 2500.
    // Rounding makes the round trip inexact when a pixel spans several units; 2506 also maps to
    // 450 and comes back as 2500.
    return { wo.x + RoundDiv((std::int64_t{ p.x } - vo.x) * we.cx, ve.cx),
             wo.y + RoundDiv((std::int64_t{ p.y } - vo.y) * we.cy, ve.cy) };
}

Point DrawContext::LPtoDP(Point p) const
{
    return LogicalToDevice(p, m_state.windowOrg, GetWindowExt(), m_state.viewportOrg, GetViewportExt());
}

Point DrawContext::DPtoLP(Point p) const
{
    return DeviceToLogical(p, m_state.windowOrg, GetWindowExt(), m_state.viewportOrg, GetViewportExt());
}

void DrawContext::LPtoDP(Point* points, int count) const
{
    // Converts in place; a count of zero or less does nothing.
    for (int i = 0; i < count; ++i)
        points[i] = LPtoDP(points[i]);
}

void DrawContext::DPtoLP(Point* points, int count) const
{
    for (int i = 0; i < count; ++i)
        points[i] = DPtoLP(points[i]);
}

double DrawContext::ScaleX() const
{
    // Signed, so a mirrored axis gives a negative scale; callers that need a size take the
    // absolute value.
    return static_cast<double>(GetViewportExt().cx) / GetWindowExt().cx;
}

double DrawContext::ScaleY() const
{
    return static_cast<double>(GetViewportExt().cy) / GetWindowExt().cy;
}

// Objects and modes

PenDesc DrawContext::SetPen(const PenDesc& pen)
{
    const PenDesc previous = m_state.pen;
    m_state.pen = pen;
    StateChanged(Change::Pen);
    return previous;
}

BrushDesc DrawContext::SetBrush(const BrushDesc& brush)
{
    const BrushDesc previous = m_state.brush;
    m_state.brush = brush;
    StateChanged(Change::Brush);
    return previous;
}

FontDesc DrawContext::SetFont(const FontDesc& font)
{
    FontDesc previous = m_state.font;
    m_state.font = font;
    StateChanged(Change::Font);
    return previous;
}

COLORREF DrawContext::SetTextColor(COLORREF color)
{
    const COLORREF previous = m_state.textColor;
    // Only the three colour bytes are kept; the high byte of a COLORREF is dropped.
    m_state.textColor = color & 0xffffff;
    StateChanged(Change::TextColor);
    return previous;
}

COLORREF DrawContext::SetBkColor(COLORREF color)
{
    const COLORREF previous = m_state.bkColor;
    m_state.bkColor = color & 0xffffff;
    StateChanged(Change::BkColor);
    return previous;
}

BkMode DrawContext::SetBkMode(BkMode mode)
{
    const BkMode previous = m_state.bkMode;
    m_state.bkMode = mode;
    StateChanged(Change::BkMode);
    return previous;
}

unsigned DrawContext::SetTextAlign(unsigned flags)
{
    const unsigned previous = m_state.textAlign;
    // Bits outside the alignment and update flags are dropped, so later tests see only known ones.
    m_state.textAlign = flags & (TA_HORZ_MASK | TA_VERT_MASK | TA_UPDATECP);
    StateChanged(Change::TextAlign);
    return previous;
}

Rop2 DrawContext::SetROP2(Rop2 rop)
{
    const Rop2 previous = m_state.rop2;
    m_state.rop2 = rop;
    StateChanged(Change::Rop2);
    return previous;
}

PolyFillMode DrawContext::SetPolyFillMode(PolyFillMode mode)
{
    const PolyFillMode previous = m_state.fillMode;
    m_state.fillMode = mode;
    StateChanged(Change::FillMode);
    return previous;
}

int DrawContext::PenDeviceWidth() const
{
    // A printed pen is at least as wide on paper as a one-pixel pen on a screen of 96 pixels an
    // inch: the curves keep their on-screen weight, where one device pixel of a 300 dpi page all
    // but vanishes.
    const int least = m_device.printing ? std::max(1, (m_device.dpiX + 48) / 96) : 1;
    // On a 300 dpi printer the least width is (300 + 48) / 96 = 3 pixels, on a 96 dpi one it is 1.
    // A pen of width 0 also gets this minimum. The horizontal scale alone decides the width.
    return std::max(least, ScaleLength(m_state.pen.width, GetViewportExt().cx, GetWindowExt().cx, 1));
}

bool DrawContext::PenIsThin() const
{
    // Leaves out the printing minimum on purpose of the test: a pen that maps to one pixel counts
    // as thin even where PenDeviceWidth returns 3.
    return ScaleLength(m_state.pen.width, GetViewportExt().cx, GetWindowExt().cx, 1) <= 1;
}

DeviceFont DrawContext::GetDeviceFont() const
{
    const FontDesc& f = m_state.font;
    DeviceFont d;
    d.height = ScaleLength(f.height, GetViewportExt().cy, GetWindowExt().cy, 1);
    // ScaleLength drops the sign, which in Windows fonts tells character height from cell height,
    // so it is put back.
    if (f.height < 0)
        d.height = -d.height;
    d.width = ScaleLength(f.width, GetViewportExt().cx, GetWindowExt().cx, 1);
    // The escapement turns the baseline counterclockwise in logical terms as if y pointed
    // down: on a y-up mapping the output shows it clockwise.
    const bool yUp = (GetViewportExt().cy < 0) != (GetWindowExt().cy < 0);
    // Escapement is in tenths of a degree. 2700 gives a rotation of 270 on a y-up mapping; on a
    // y-down one it gives -270, which becomes 90 below.
    const double angle = f.escapement / 10.0;
    double rotation = yUp ? angle : -angle;
    // fmod keeps the sign of its argument, so a negative remainder is lifted by a full turn.
    rotation = std::fmod(rotation, 360.0);
    if (rotation < 0)
        rotation += 360.0;
    d.rotation = rotation;
    return d;
}

// Primitives

Point DrawContext::MoveTo(int x, int y)
{
    const Point previous = m_state.position;
    // The hook runs while m_state.position still holds the old point.
    DoMoveTo({ x, y });
    m_state.position = { x, y };
    return previous;
}

void DrawContext::LineTo(int x, int y)
{
    // The end point becomes the current position, so successive calls draw a connected path.
    DoLineTo(m_state.position, { x, y });
    m_state.position = { x, y };
}

void DrawContext::Polyline(std::span<const Point> points)
{
    // A single point has no segment and is ignored. The current position is neither used nor
    // moved.
    if (points.size() >= 2)
        DoPolyline(points);
}

void DrawContext::Polyline(const Point* points, int count)
{
    // Checked before the cast, since a negative count would turn into a huge size.
    if (points && count > 0)
        Polyline(std::span<const Point>(points, static_cast<std::size_t>(count)));
}

void DrawContext::Polygon(std::span<const Point> points)
{
    if (points.size() >= 2)
        DoPolygon(points);
}

void DrawContext::Polygon(const Point* points, int count)
{
    if (points && count > 0)
        Polygon(std::span<const Point>(points, static_cast<std::size_t>(count)));
}

void DrawContext::Rectangle(int left, int top, int right, int bottom)
{
    DoRectangle({ left, top, right, bottom });
}

void DrawContext::Ellipse(int left, int top, int right, int bottom)
{
    DoEllipse({ left, top, right, bottom });
}

void DrawContext::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    DoArc({ left, top, right, bottom }, { xStart, yStart }, { xEnd, yEnd });
}

void DrawContext::SetPixel(int x, int y, COLORREF color)
{
    DoSetPixel({ x, y }, color & 0xffffff);
}

void DrawContext::FillRect(const Rect& r, const BrushDesc& brush)
{
    DoFillRect(r, brush);
}

void DrawContext::TextOut(int x, int y, std::string_view text)
{
    const bool updateCp = (m_state.textAlign & TA_UPDATECP) != 0;
    // With TA_UPDATECP the x and y arguments are ignored and the text starts at the current
    // position.
    const Point at = updateCp ? m_state.position : Point{ x, y };
    DoTextOut(at, text);
    if (!updateCp)
        return;

    // The current position moves past the text along its baseline: to its far end when the
    // text is left-aligned, to its near end when right-aligned; centred text leaves it.
    const unsigned horizontal = m_state.textAlign & TA_HORZ_MASK;
    if (horizontal == TA_CENTER)
        return;
    // The measured width is in device units, so the move is worked out in device space and
    // converted back at the end. A width of 40 at rotation 90 moves the point 40 pixels down;
    // right-aligned text moves it the other way.
    const double advance = (horizontal == TA_RIGHT ? -1.0 : 1.0) * MeasureText(text).cx;
    const double radians = GetDeviceFont().rotation * std::numbers::pi / 180.0;
    const Point d = LPtoDP(at);
    const Point moved{ d.x + static_cast<int>(std::lround(advance * std::cos(radians))),
                       d.y + static_cast<int>(std::lround(advance * std::sin(radians))) };
    m_state.position = DPtoLP(moved);
}

Size DrawContext::GetTextExtent(std::string_view text)
{
    const Size d = MeasureText(text);
    // Absolute extents keep the size positive on a mirrored axis. 80 pixels on a mapping of 800
    // pixels to 10000 units give 1000. Each axis uses its own scale and the font's rotation is not
    // applied here.
    return { RoundDiv(std::int64_t{ d.cx } * std::abs(GetWindowExt().cx), std::abs(GetViewportExt().cx)),
             RoundDiv(std::int64_t{ d.cy } * std::abs(GetWindowExt().cy), std::abs(GetViewportExt().cy)) };
}

TextMetrics DrawContext::GetTextMetrics()
{
    const TextMetrics d = MeasureFont();
    // Heights go by the vertical scale and widths, below, by the horizontal one.
    const auto y = [this](int v) {
        return RoundDiv(std::int64_t{ v } * std::abs(GetWindowExt().cy), std::abs(GetViewportExt().cy));
    };
    const auto x = [this](int v) {
        return RoundDiv(std::int64_t{ v } * std::abs(GetWindowExt().cx), std::abs(GetViewportExt().cx));
    };
    TextMetrics m;
    m.tmAscent = y(d.tmAscent);
    m.tmDescent = y(d.tmDescent);
    // Summed from the rounded parts so that they add up exactly. At 3 logical to 2 device units,
    // an ascent of 3 and a descent of 1 give 5 + 2 = 7, where scaling 4 directly would give 6.
    m.tmHeight = m.tmAscent + m.tmDescent;
    m.tmInternalLeading = y(d.tmInternalLeading);
    m.tmExternalLeading = y(d.tmExternalLeading);
    m.tmAveCharWidth = x(d.tmAveCharWidth);
    m.tmMaxCharWidth = x(d.tmMaxCharWidth);
    return m;
}

// Clipping

void DrawContext::IntersectClipRect(int left, int top, int right, int bottom)
{
    // The clip is kept in device units, so later mapping changes do not move it.
    const Point a = LPtoDP({ left, top });
    const Point b = LPtoDP({ right, bottom });
    // Intersecting with the present clip means that repeated calls can only shrink it; ResetClip
    // is the way back. The minima and maxima put the corners in order when an axis is mirrored.
    const Rect current = GetDeviceClip();
    Rect r{ std::max(std::min(a.x, b.x), current.left),
            std::max(std::min(a.y, b.y), current.top),
            std::min(std::max(a.x, b.x), current.right),
            std::min(std::max(a.y, b.y), current.bottom) };
    // Areas that do not overlap would give a negative width. A clip of 0..100 with a new range of
    // 200..300 gives left 200 and right 100, which becomes the empty range 200..200.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    m_state.clip = r;
    // The separate flag tells an empty clip, which hides everything, from no clip at all.
    m_state.clipped = true;
    StateChanged(Change::Clip);
}

void DrawContext::ResetClip()
{
    m_state.clipped = false;
    m_state.clip = {};
    StateChanged(Change::Clip);
}

Rect DrawContext::GetDeviceClip() const
{
    return m_state.clipped ? m_state.clip : Rect{ 0, 0, m_device.width, m_device.height };
}

// State stack

int DrawContext::SaveDC()
{
    m_saved.push_back(m_state);
    // Levels count from 1, so the first saved state has level 1 and sits at index 0.
    const int level = static_cast<int>(m_saved.size());
    DoSaveDC(level);
    return level;
}

bool DrawContext::RestoreDC(int level)
{
    const int count = static_cast<int>(m_saved.size());
    // A negative level counts back from the newest: with three saved states -1 means 3 and -3
    // means 1, while -4 gives 0 and is refused.
    const int target = level < 0 ? count + level + 1 : level;
    if (level == 0 || target < 1 || target > count)
        return false;
    // Copied before the resize throws it away. Restoring level 1 of 3 discards levels 2 and 3 as
    // well. StateChanged is not called, so an implementation has to catch up in DoRestoreDC.
    m_state = m_saved[static_cast<std::size_t>(target - 1)];
    m_saved.resize(static_cast<std::size_t>(target - 1));
    DoRestoreDC(target);
    return true;
}

// Device

int DrawContext::GetDeviceCaps(DeviceCap cap) const
{
    // An inch is 25.4 mm, so 2480 pixels at 300 dpi give 210 mm. An unknown resolution of 0 gives
    // 0 instead of a division by zero.
    const auto mm = [](int pixels, int dpi) {
        return dpi > 0 ? static_cast<int>(std::lround(pixels * 25.4 / dpi)) : 0;
    };
    switch (cap) {
    case HORZRES:
        return m_device.width;
    case VERTRES:
        return m_device.height;
    case LOGPIXELSX:
        return m_device.dpiX;
    case LOGPIXELSY:
        return m_device.dpiY;
    case HORZSIZE:
        return mm(m_device.width, m_device.dpiX);
    case VERTSIZE:
        return mm(m_device.height, m_device.dpiY);
    }
    return 0;
}

// Bitmaps

bool DrawContext::BitBlt(int x, int y, int width, int height, DrawContext& src, int xSrc, int ySrc, RasterOp rop)
{
    // The size is equal in logical units only; if the two contexts have different mappings, the
    // pixels are still stretched.
    return StretchBlt(x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

bool DrawContext::StretchBlt(int x,
                             int y,
                             int width,
                             int height,
                             DrawContext& src,
                             int xSrc,
                             int ySrc,
                             int widthSrc,
                             int heightSrc,
                             RasterOp rop)
{
    // Corners are mapped instead of sizes, so a mirrored axis reaches DoBlt as a rectangle with
    // swapped edges. The source corners go through the source's own mapping.
    const Point d0 = LPtoDP({ x, y });
    const Point d1 = LPtoDP({ x + width, y + height });
    const Point s0 = src.LPtoDP({ xSrc, ySrc });
    const Point s1 = src.LPtoDP({ xSrc + widthSrc, ySrc + heightSrc });
    return DoBlt({ d0.x, d0.y, d1.x, d1.y }, src, { s0.x, s0.y, s1.x, s1.y }, rop);
}

} // namespace plat

// The test card

namespace plat {

namespace {

FontDesc SystemFont(const char* face, int height, int weight, std::uint8_t pitchAndFamily, int escapement = 0)
{
    FontDesc f;
    f.height = height;
    f.weight = weight;
    f.escapement = escapement;
    // Matches the escapement so that the characters turn together with their baseline.
    f.orientation = escapement;
    f.outPrecision = 3;
    f.clipPrecision = 2;
    f.quality = 1;
    f.pitchAndFamily = pitchAndFamily;
    f.faceName = face;
    return f;
}

/// One of the graph's marker shapes 1..14 centred at (x, y), half size w x h.
void DrawMarker(DrawContext& dc, int style, int x, int y, int w, int h)
{
    // Turns fractions of the half size into a point. The cast truncates toward zero, so offsets of
    // equal size and opposite sign stay symmetric about the centre.
    const auto at = [&](double dx, double dy) {
        return Point{ x + static_cast<int>(dx * w), y + static_cast<int>(dy * h) };
    };
    switch (style) {
    case 1:
        dc.SetPixel(x, y, dc.GetPen().color);
        break;
    case 2:
        // Equal start and end points make Arc draw the whole ellipse, as in Windows; unlike the
        // next shape it has no filling.
        dc.Arc(x - w, y - h, x + w, y + h, x - w, y, x - w, y);
        break;
    case 3:
        dc.Ellipse(x - w, y - h, x + w, y + h);
        break;
    case 4: {
        // Polyline does not close the figure, so the first corner is repeated at the end.
        const Point square[] = { at(-1, -1), at(-1, 1), at(1, 1), at(1, -1), at(-1, -1) };
        dc.Polyline(square);
        break;
    }
    case 5:
        dc.FillRect({ x - w, y - h, x + w, y + h }, dc.GetBrush());
        break;
    case 6:
    case 7: {
        const Point diamond[] = { at(0, -1), at(-1, 0), at(0, 1), at(1, 0), at(0, -1) };
        // The outline needs all five points, while the polygon takes only the four distinct
        // corners.
        if (style == 6)
            dc.Polyline(diamond);
        else
            dc.Polygon(diamond, 4);
        break;
    }
    case 8:
    case 9: {
        // An equilateral triangle with its centroid at (x, y): side 2, height 0.57735 + 1.1547 =
        // 1.73205.
        const Point triangle[] = { at(-1, -0.57735), at(1, -0.57735), at(0, 1.1547), at(-1, -0.57735) };
        if (style == 8)
            dc.Polyline(triangle);
        else
            dc.Polygon(triangle, 3);
        break;
    }
    case 10: {
        const Point star[] = {
            at(0, 1),        at(-0.22875, 0.29375), at(-0.95625, 0.29375), at(-0.36625, -0.12875), at(-0.5875, -0.8125),
            at(0, -0.39125), at(0.5875, -0.8125),   at(0.36625, -0.12875), at(0.95625, 0.29375),   at(0.22875, 0.29375),
            at(0, 1)
        };
        dc.Polyline(star);
        break;
    }
    case 11: {
        // The five tips are joined in an order that makes the edges cross, so the fill mode
        // decides whether the middle is filled.
        const Point pentagram[] = {
            at(0, 1), at(-0.5875, -0.8125), at(0.95625, 0.29375), at(-0.95625, 0.29375), at(0.5875, -0.8125)
        };
        dc.Polygon(pentagram);
        break;
    }
    case 12:
        dc.MoveTo(at(-1, 0));
        dc.LineTo(at(1, 0));
        dc.MoveTo(at(0, 1));
        dc.LineTo(at(0, -1));
        break;
    case 13:
        dc.MoveTo(at(1, 1));
        dc.LineTo(at(-1, -1));
        dc.MoveTo(at(-1, 1));
        dc.LineTo(at(1, -1));
        break;
    case 14:
        dc.MoveTo(at(-1, 0));
        dc.LineTo(at(1, 0));
        // 0.5 and 0.866 are the cosine and sine of 60 degrees, so the three strokes form six
        // evenly spaced arms.
        dc.MoveTo(at(0.5, 0.866));
        dc.LineTo(at(-0.5, -0.866));
        dc.MoveTo(at(-0.5, 0.866));
        dc.LineTo(at(0.5, -0.866));
        break;
    default:
        break;
    }
}

/// The multi-colour ramp of colour-map plots, step 0..1279.
COLORREF RampColour(int s)
{
    // Each stretch of 256 steps changes one component, and neighbouring stretches meet in the same
    // colour: 255 and 256 both give (255, 255, 0). Step 300 gives (211, 255, 0).
    if (s < 256)
        return RGB(255, s, 0);
    if (s < 512)
        return RGB(511 - s, 255, 0);
    if (s < 768)
        return RGB(0, 255, s - 512);
    if (s < 1024)
        return RGB(0, 1023 - s, 255);
    // Steps above 1279 would push red past 255, so the caller has to stay within the range.
    return RGB(s - 1024, 0, 255);
}

} // namespace

// Lays out the whole card on a 10000 x 10000 grid, so that it fills a device of any shape. It
// changes mapping, pen, brush, font and text modes without restoring them; a caller that needs its
// own state has to save it around the call.
void DrawTestCard(DrawContext& dc)
{
    const int width = dc.DeviceWidth();
    const int height = dc.DeviceHeight();
    // Font heights are multiples of this. The header is 16 * 25 = 400 units on a screen, 4% of the
    // height, or 24 pixels of 600.
    const int scale = dc.IsPrinting() ? 20 : 25;
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF axis = RGB(150, 0, 105);
    const COLORREF curves[] = { RGB(255, 0, 0),   RGB(0, 0, 255),  RGB(0, 160, 0), RGB(255, 0, 255),
                                RGB(0, 160, 160), RGB(160, 96, 0), RGB(96, 0, 160) };

    // The canvas: 10000 x 10000, y upwards, over the whole device.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(10000, 10000);
    // The origin at the bottom edge and the negative height together turn y upwards: y = 0 maps to
    // height and y = 10000 to 0.
    dc.SetViewportOrg(0, height);
    dc.SetViewportExt(width, -height);

    dc.SetPen({ PS_SOLID, 1, white });
    dc.SetBrush(SolidBrush(white));
    dc.SetBkColor(white);
    dc.SetBkMode(TRANSPARENT);
    // The white pen and brush make this wipe the background.
    dc.Rectangle(0, 0, 10000, 10000);

    // Header.
    dc.SetFont(SystemFont("Arial", -16 * scale, 700, 34));
    dc.SetTextColor(RGB(0, 128, 128));
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    dc.TextOut(5750, 9980, "EcStudio drawing test card");

    // Plot box, frame and ticks as the graph draws them.
    const int x1 = 2000;
    const int x2 = 9500;
    const int y1 = 2000;
    const int y2 = 9300;
    dc.SetPen({ PS_SOLID, 100, axis });
    const Point frame[] = { { x1, y1 }, { x1, y2 }, { x2, y2 }, { x2, y1 }, { x1, y1 } };
    dc.Polyline(frame);
    dc.SetPen({ PS_SOLID, 60, axis });
    for (int i = 0; i <= 10; ++i) {
        // Multiplying before dividing keeps the integer steps exact: x advances by 750 and y by
        // 730, ending on x2 and y2.
        const int x = x1 + i * (x2 - x1) / 10;
        const int y = y1 + i * (y2 - y1) / 10;
        const bool major = i % 2 == 0;
        dc.MoveTo(x, y2);
        dc.LineTo(x, y2 + (major ? 150 : 80));
        dc.MoveTo(x, y1);
        dc.LineTo(x, y1 - (major ? 150 : 80));
        dc.MoveTo(x2, y);
        dc.LineTo(x2 + (major ? 80 : 50), y);
        dc.MoveTo(x1, y);
        dc.LineTo(x1 - (major ? 80 : 50), y);
    }

    // Grid: dotted lines at the interior major X ticks, pixels at the Y tick crossings.
    dc.SetPen({ PS_DOT, 1, RGB(150, 150, 50) });
    for (int i = 2; i < 10; i += 2) {
        const int x = x1 + i * (x2 - x1) / 10;
        dc.MoveTo(x, y1);
        dc.LineTo(x, y2);
        // Here i picks the height and j the column, so each pass adds nine pixels along one major
        // Y tick.
        for (int j = 1; j < 10; ++j)
            dc.SetPixel(x1 + j * (x2 - x1) / 10, y1 + i * (y2 - y1) / 10, RGB(150, 150, 50));
    }

    // Axis numbers.
    dc.SetFont(SystemFont("Arial Narrow", -15 * scale, 400, 34));
    dc.SetTextColor(RGB(0, 0, 128));
    // Metrics belong to the font selected at the moment, so they are read right after SetFont and
    // again for the titles.
    TextMetrics tm = dc.GetTextMetrics();
    const int numberHeight = tm.tmHeight + tm.tmExternalLeading;
    int numberWidth = 0;
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    const char* const xLabels[] = { "-0.5", "-0.3", "-0.1", "0.1", "0.3", "0.5" };
    // The even ticks 0 to 10 pick labels 0 to 5.
    for (int i = 0; i <= 10; i += 2)
        dc.TextOut(x1 + i * (x2 - x1) / 10, y1 - 200, xLabels[i / 2]);
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    for (int i = 0; i <= 10; i += 2) {
        // Labels run from the top down: "10.0" at y2 for i = 0, "0.0" at y1 for i = 10.
        const std::string label = std::to_string(10 - i) + ".0";
        numberWidth = std::max(numberWidth, dc.GetTextExtent(label).cx);
        // The text hangs from its top edge, so raising it by half a line centres it on the tick.
        dc.TextOut(x1 - 150, y2 - i * (y2 - y1) / 10 + numberHeight / 2, label);
    }

    // Titles: X centred below the box, Y turned to run upwards, centred beside it.
    FontDesc title = SystemFont("Times New Roman", -21 * scale, 700, 18);
    dc.SetFont(title);
    dc.SetTextColor(RGB(0, 128, 0));
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    dc.TextOut((x1 + x2) / 2, y1 - 200 - numberHeight - 100, "Potential / V");
    tm = dc.GetTextMetrics();
    const char* yTitle = "Current / 1e-6A";
    // The title is measured lying flat but drawn upright, so its length has to change from x to y
    // units and its height the other way. On 800 x 600 pixels the aspect is 0.06 / 0.08 = 0.75,
    // and a length of 1000 x units is 80 pixels or 1333 y units.
    const double aspect = std::abs(dc.ScaleY() / dc.ScaleX());
    const int titleLength = static_cast<int>(dc.GetTextExtent(yTitle).cx / aspect);
    const int titleHeight = static_cast<int>((tm.tmHeight + tm.tmExternalLeading) * aspect);
    // Turned only after measuring. On this y-up mapping 2700 becomes a rotation of 270, which
    // makes the text run upwards.
    title.escapement = title.orientation = 2700;
    dc.SetFont(title);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    // The text starts half its length below the middle of the box because it runs up from there.
    // Horizontally it clears the widest axis number.
    dc.TextOut(x1 - 150 - numberWidth - 150 - titleHeight, (y1 + y2) / 2 - titleLength / 2, yTitle);

    // Pen styles, one pixel wide, then wider solid pens.
    const FontDesc label = SystemFont("Arial", -11 * scale, 400, 34);
    dc.SetFont(label);
    dc.SetTextColor(black);
    dc.SetTextAlign(TA_LEFT | TA_BASELINE);
    const struct
    {
        PenStyle style;
        int width;
        const char* name;
    } pens[] = {
        { PS_SOLID, 1, "Solid" },
        { PS_DASH, 1, "Dash" },
        { PS_DOT, 1, "Dot" },
        { PS_DASHDOT, 1, "Dash-dot" },
        { PS_DASHDOTDOT, 1, "Dash-dot-dot" },
        { PS_SOLID, 20, "Width 20" },
        { PS_SOLID, 40, "Width 40" },
        { PS_DASH, 40, "Width 40 dashed" },
    };
    int y = y2 - 400;
    for (std::size_t i = 0; i < std::size(pens); ++i, y -= 380) {
        // There are more pens than colours, so the index wraps and the eighth pen takes the first
        // colour again.
        dc.SetPen({ pens[i].style, pens[i].width, curves[i % std::size(curves)] });
        dc.MoveTo(x1 + 300, y);
        dc.LineTo(x1 + 3300, y);
        dc.TextOut(x1 + 3500, y - 60, pens[i].name);
    }

    // A curve through the right half of the box.
    Point curve[120];
    for (int i = 0; i < 120; ++i) {
        // Dividing by 119 lets the last of the 120 points reach t = 1, so x runs from 6300 to
        // 9300, inside the box.
        const double t = i / 119.0;
        curve[i] = { 6300 + static_cast<int>(t * 3000),
                     7000 + static_cast<int>(1500 * std::sin(t * 2 * std::numbers::pi) * std::exp(-1.5 * t)) };
    }
    dc.SetPen({ PS_SOLID, 1, curves[0] });
    dc.Polyline(curve);
    dc.SetPen({ PS_SOLID, 30, curves[1] });
    // Fifteen crosses follow the same curve 1500 units lower. Their half height is corrected for
    // the device shape: at 800 x 600 it is 53 units, about as many pixels as 40 units across.
    for (int i = 0; i < 120; i += 8)
        DrawMarker(dc, 12, curve[i].x, curve[i].y - 1500, 40, 40 * width / height);

    // The fourteen markers with the graph's aspect correction.
    const int lineWidth = 4;
    int markX = 15 * lineWidth;
    int markY = 15 * lineWidth;
    // The axis with more pixels gets fewer units, so that the markers come out equally wide and
    // high. At 800 x 600 markX becomes 45 and markY stays 60, both 3.6 pixels.
    if (width < height)
        markY = markX * width / height;
    else
        markX = markY * height / width;
    for (int style = 1; style <= 14; ++style) {
        const COLORREF colour = curves[style % std::size(curves)];
        // The last marker lands at 2250 + 13 * 520 = 9010, still left of the frame at 9500.
        const int x = x1 + 250 + (style - 1) * 520;
        dc.SetPen({ PS_SOLID, 1, colour });
        dc.SetBrush(SolidBrush(colour));
        // The pentagram's edges cross; ALTERNATE would leave its middle open, while WINDING fills
        // it.
        dc.SetPolyFillMode(style == 11 ? WINDING : ALTERNATE);
        DrawMarker(dc, style, x, 3400, markX * 2, markY * 2);
    }

    // Colour cells of the multi-colour ramp.
    for (int i = 0; i < 32; ++i) {
        const int x = x1 + 200 + i * 220;
        // Steps of 40 reach 31 * 40 = 1240, within the ramp's range. The 32 cells touch each other
        // and end at x = 9240.
        dc.FillRect({ x, 2900, x + 220, 2500 }, SolidBrush(RampColour(i * 40)));
    }

    // Faces and an opaque text.
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    const struct
    {
        const char* face;
        std::uint8_t family;
    } faces[] = { { "Arial", 34 }, { "Arial Narrow", 34 }, { "Times New Roman", 18 }, { "Courier New", 50 } };
    int x = x1 + 200;
    for (const auto& f : faces) {
        dc.SetFont(SystemFont(f.face, -11 * scale, 400, f.family));
        dc.TextOut(x, 2350, f.face);
        // Measured while the face is still selected, so the next sample starts 250 units after
        // this one ends.
        x += dc.GetTextExtent(f.face).cx + 250;
    }
    dc.SetFont(label);
    dc.SetBkMode(OPAQUE);
    // The background colour shows behind text only in OPAQUE mode, which is switched off again
    // after this one sample.
    dc.SetBkColor(RGB(255, 255, 160));
    dc.TextOut(x, 2350, "Opaque 0.123e-4");
    dc.SetBkMode(TRANSPARENT);
}

} // namespace plat
