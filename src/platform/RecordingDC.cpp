// RecordingDC: every call becomes a line of the log; text is measured by a fixed model.
#include "platform/RecordingDC.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace plat {

namespace {

std::string Pt(Point p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

std::string Colour(COLORREF c)
{
    // The "#", three pairs of hex digits and the terminating null fill the eight bytes exactly, as
    // long as each component lies within 0 to 255.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

std::string Quoted(std::string_view text)
{
    std::string out = "'";
    for (const char c : text) {
        // Escaping the quote and the backslash keeps the end of the text recognisable, and writing
        // a line break as \n keeps a log entry on one line. The text it's becomes 'it\'s'.
        if (c == '\\' || c == '\'')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "'";
}

const char* PenStyleName(PenStyle style)
{
    switch (style) {
    case PS_SOLID:
        return "solid";
    case PS_DASH:
        return "dash";
    case PS_DOT:
        return "dot";
    case PS_DASHDOT:
        return "dashdot";
    case PS_DASHDOTDOT:
        return "dashdotdot";
    case PS_NULL:
        return "null";
    }
    return "?";
}

std::string AlignText(unsigned align)
{
    std::string text;
    // Each direction is masked and compared as a whole field, not bit by bit. A value that matches
    // no case counts as left here and as top below.
    switch (align & TA_HORZ_MASK) {
    case TA_RIGHT:
        text = "right";
        break;
    case TA_CENTER:
        text = "center";
        break;
    default:
        text = "left";
        break;
    }
    switch (align & TA_VERT_MASK) {
    case TA_BOTTOM:
        text += "|bottom";
        break;
    case TA_BASELINE:
        text += "|baseline";
        break;
    default:
        text += "|top";
        break;
    }
    if (align & TA_UPDATECP)
        text += "|updatecp";
    return text;
}

const char* RopName(RasterOp rop)
{
    switch (rop) {
    case SRCCOPY:
        return "srccopy";
    case SRCPAINT:
        return "srcpaint";
    case SRCAND:
        return "srcand";
    case SRCINVERT:
        return "srcinvert";
    case DSTINVERT:
        return "dstinvert";
    case NOTSRCCOPY:
        return "notsrccopy";
    }
    return "?";
}

/// Number of characters of UTF-8 text (continuation bytes do not count).
int CharCount(std::string_view text)
{
    // A continuation byte has 10 as its top two bits. The two bytes of "é", 0xc3 and 0xa9, mask to
    // 0xc0 and 0x80, so only the first is counted.
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

} // namespace

RecordingDC::RecordingDC(const DeviceInfo& device)
    : DrawContext(device)
{ }

RecordingDC::RecordingDC(int width, int height, int dpi, bool printing)
    : DrawContext(DeviceInfo{ width, height, dpi, dpi, printing })
{ }

std::vector<std::string> RecordingDC::LogicalLog() const
{
    std::vector<std::string> lines;
    lines.reserve(m_log.size());
    for (const auto& line : m_log) {
        // Cuts at the first marker. Lines without one, such as "save 1", pass unchanged, and "clip
        // @ ..." and "blt @ ..." shrink to the bare word because their coordinates exist in device
        // pixels only.
        const auto at = line.find(" @ ");
        lines.push_back(at == std::string::npos ? line : line.substr(0, at));
    }
    return lines;
}

std::string RecordingDC::Text() const
{
    std::string text;
    for (const auto& line : m_log)
        text += line + '\n';
    return text;
}

std::unique_ptr<DrawContext> RecordingDC::CreateCompatibleDC(int width, int height)
{
    // The refusals come before the log entry, so a failed request leaves no "compatible" line.
    if (m_failBitmaps || width <= 0 || height <= 0)
        return nullptr;
    m_log.push_back("compatible " + std::to_string(width) + "x" + std::to_string(height));
    // The new context has a log of its own: what is drawn into it does not show up here, only its
    // creation and a later blt into this context do. The setting of FailBitmaps is not passed on.
    return std::make_unique<RecordingDC>(width, height, Device().dpiX, false);
}

bool RecordingDC::GetPixels(std::vector<std::uint32_t>& pixels, int& width, int& height)
{
    width = Device().width;
    height = Device().height;
    // The factors are widened before they are multiplied, so that a large surface does not
    // overflow int. Earlier drawing has no effect on the pixels, since it reaches only the log.
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xffffffffu);
    return true;
}

// The argument tells only which setting changed. The value is read back through the getters, so
// the base class must have stored it before this call.
void RecordingDC::StateChanged(Change what)
{
    switch (what) {
    case Change::MapMode:
        m_log.push_back(GetMapMode() == MM_TEXT ? "mapmode text" : "mapmode anisotropic");
        break;
    case Change::WindowOrg:
        m_log.push_back("window org " + Pt(GetWindowOrg()));
        break;
    case Change::WindowExt:
        m_log.push_back("window ext " + std::to_string(GetWindowExt().cx) + "," + std::to_string(GetWindowExt().cy));
        break;
    case Change::ViewportOrg:
        m_log.push_back("viewport org " + Pt(GetViewportOrg()));
        break;
    case Change::ViewportExt:
        m_log.push_back("viewport ext " + std::to_string(GetViewportExt().cx) + ","
                        + std::to_string(GetViewportExt().cy));
        break;
    case Change::Pen:
        // Style, logical width and colour stand before the marker and so stay in LogicalLog; the
        // width in pixels after it depends on the mapping.
        m_log.push_back(std::string("pen ") + PenStyleName(GetPen().style) + " " + std::to_string(GetPen().width) + " "
                        + Colour(GetPen().color) + " @ " + std::to_string(PenDeviceWidth()) + "px");
        break;
    case Change::Brush:
        m_log.push_back(GetBrush().style == BS_NULL ? "brush null" : "brush solid " + Colour(GetBrush().color));
        break;
    case Change::Font: {
        const FontDesc& f = GetFont();
        const DeviceFont d = GetDeviceFont();
        m_log.push_back("font " + Quoted(f.faceName) + " h=" + std::to_string(f.height)
                        + " w=" + std::to_string(f.width) + " esc=" + std::to_string(f.escapement)
                        + " orient=" + std::to_string(f.orientation) + " weight=" + std::to_string(f.weight)
                        + " italic=" + std::to_string(f.italic) + " underline=" + std::to_string(f.underline)
                        + " strikeout=" + std::to_string(f.strikeOut) + " @ h=" + std::to_string(d.height)
                        + " w=" + std::to_string(d.width));
        break;
    }
    case Change::TextColor:
        m_log.push_back("textcolor " + Colour(GetTextColor()));
        break;
    case Change::BkColor:
        m_log.push_back("bkcolor " + Colour(GetBkColor()));
        break;
    case Change::BkMode:
        m_log.push_back(GetBkMode() == TRANSPARENT ? "bkmode transparent" : "bkmode opaque");
        break;
    case Change::TextAlign:
        m_log.push_back("align " + AlignText(GetTextAlign()));
        break;
    case Change::Rop2: {
        // GetROP2 indexes this table directly, so the names must keep the order of the
        // enumerators' values, and a new raster mode needs a name here.
        static const char* const names[] = { "copypen", "not", "xorpen", "notxorpen" };
        m_log.push_back(std::string("rop2 ") + names[GetROP2()]);
        break;
    }
    case Change::FillMode:
        m_log.push_back(GetPolyFillMode() == WINDING ? "fillmode winding" : "fillmode alternate");
        break;
    case Change::Clip:
        if (!HasClip()) {
            m_log.push_back("clip none");
        } else {
            const Rect c = GetDeviceClip();
            m_log.push_back("clip @ " + Pt({ c.left, c.top }) + " " + Pt({ c.right, c.bottom }));
        }
        break;
    }
}

// Builds the logical and the device half in one pass, converting with the mapping in force at this
// moment; a later change of mapping does not alter the line. With window extent 10000,10000,
// viewport origin 0,400 and viewport extent 600,-400, the point 2000,2000 gives x = 2000 * 600 /
// 10000 = 120 and y = 400 - 2000 * 400 / 10000 = 320. The tail goes before the marker, so
// LogicalLog keeps it.
void RecordingDC::LogPoints(const std::string& word, std::span<const Point> points, const std::string& tail)
{
    std::string logical;
    std::string device;
    for (const Point p : points) {
        logical += " " + Pt(p);
        device += " " + Pt(LPtoDP(p));
    }
    m_log.push_back(word + logical + tail + " @" + device);
}

void RecordingDC::DoMoveTo(Point to)
{
    LogPoints("moveto", std::span<const Point>(&to, 1));
}

void RecordingDC::DoLineTo(Point from, Point to)
{
    const Point points[] = { from, to };
    LogPoints("line", points);
}

void RecordingDC::DoPolyline(std::span<const Point> points)
{
    LogPoints("polyline", points);
}

void RecordingDC::DoPolygon(std::span<const Point> points)
{
    LogPoints("polygon", points);
}

void RecordingDC::DoRectangle(const Rect& r)
{
    // The corners are logged as given, not sorted. Under a mapping that flips y, the device half
    // can therefore have its top below its bottom, as in "rect 0,0 10000,10000 @ 0,400 600,0".
    const Point corners[] = { { r.left, r.top }, { r.right, r.bottom } };
    LogPoints("rect", corners);
}

void RecordingDC::DoEllipse(const Rect& r)
{
    const Point corners[] = { { r.left, r.top }, { r.right, r.bottom } };
    LogPoints("ellipse", corners);
}

void RecordingDC::DoArc(const Rect& r, Point start, Point end)
{
    // The order is fixed: two corners of the bounding box, then the start and end points, all four
    // converted alike.
    const Point points[] = { { r.left, r.top }, { r.right, r.bottom }, start, end };
    LogPoints("arc", points);
}

void RecordingDC::DoSetPixel(Point p, COLORREF color)
{
    m_log.push_back("pixel " + Pt(p) + " " + Colour(color) + " @ " + Pt(LPtoDP(p)));
}

void RecordingDC::DoFillRect(const Rect& r, const BrushDesc& brush)
{
    const Point corners[] = { { r.left, r.top }, { r.right, r.bottom } };
    // The colour travels as the tail, so it ends up between the logical and the device points.
    LogPoints("fillrect", corners, " " + (brush.style == BS_NULL ? std::string("null") : Colour(brush.color)));
}

void RecordingDC::DoTextOut(Point p, std::string_view text)
{
    // The update flag is masked out, so the same text at the same point gives the same line with
    // or without it; the flag is visible in the "align" line of the change itself.
    m_log.push_back("text " + Pt(p) + " " + Quoted(text) + " align=" + AlignText(GetTextAlign() & ~TA_UPDATECP)
                    + " esc=" + std::to_string(GetFont().escapement) + " @ " + Pt(LPtoDP(p)));
}

namespace {

/// The model's character height and width in device pixels for a selected font.
Size ModelCell(const DeviceFont& font)
{
    // The sign of the height is ignored. A height of -15 with width 0 gives a cell 7 wide and 15
    // high, and the lower bound of 1 keeps a height of 1 from giving a width of 0.
    const int e = font.height == 0 ? 16 : std::abs(font.height);
    const int w = font.width != 0 ? font.width : std::max(1, e / 2);
    return { w, e };
}

} // namespace

Size RecordingDC::MeasureText(std::string_view text)
{
    const Size cell = ModelCell(GetDeviceFont());
    // With a cell of 7 by 15, "abc" measures 21 by 15. An empty text has width 0 but keeps the
    // full height.
    return { cell.cx * CharCount(text), cell.cy };
}

TextMetrics RecordingDC::MeasureFont()
{
    const Size cell = ModelCell(GetDeviceFont());
    TextMetrics m;
    m.tmAscent = cell.cy * 4 / 5;
    // Taking the descent as the remainder makes both parts add up to the height in spite of
    // integer division: a height of 16 gives ascent 12, descent 4 and external leading 2.
    m.tmDescent = cell.cy - m.tmAscent;
    m.tmHeight = cell.cy;
    m.tmExternalLeading = cell.cy / 8;
    m.tmAveCharWidth = cell.cx;
    m.tmMaxCharWidth = 2 * cell.cx;
    return m;
}

bool RecordingDC::DoBlt(const Rect& dst, DrawContext& /*src*/, const Rect& srcRect, RasterOp rop)
{
    // The rectangles are logged without conversion, destination first, then the source after the
    // arrow. The source context is not consulted, so its contents and its log play no part.
    m_log.push_back("blt @ " + Pt({ dst.left, dst.top }) + " " + Pt({ dst.right, dst.bottom }) + " <- "
                    + Pt({ srcRect.left, srcRect.top }) + " " + Pt({ srcRect.right, srcRect.bottom }) + " "
                    + RopName(rop));
    return true;
}

void RecordingDC::DoSaveDC(int level)
{
    m_log.push_back("save " + std::to_string(level));
}

void RecordingDC::DoRestoreDC(int level)
{
    // Logs the level alone; this override neither changes nor logs any setting.
    m_log.push_back("restore " + std::to_string(level));
}

} // namespace plat
