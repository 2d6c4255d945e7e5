// The drawing surface the system draws on: a device context with a logical-to-device mapping,
// selected pen, brush and font, text and background settings, and the primitives the graph
// engine, the view and the plots use. RecordingDC (tests) and the Qt front end's QPainterDC
// (screen backing image, image files, printed pages) implement it.
//
// The system draws on a logical canvas of 10000 x 10000 units with y upwards and maps it onto
// the device many times per paint:
//
//     dc.SetMapMode(plat::MM_ANISOTROPIC);
//     dc.SetWindowExt(10000, 10000);
//     dc.SetViewportOrg(0, height);          // bottom-left device corner
//     dc.SetViewportExt(width, -height);     // y upwards
//
// All arguments of the primitives are logical units; the mapping arithmetic is done here, once,
// so that every implementation puts a logical point on the same device pixel:
//
//     device x = viewport org x + round((x - window org x) * viewport ext x / window ext x)
//
// and the same for y (in MM_TEXT both extents are 1). Objects are selected by value:
// SetPen(PenDesc), SetBrush(BrushDesc), SetFont(FontDesc) return what was selected before.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

/// A colour as 0x00BBGGRR: red in the low byte, as the system's colour tables keep it.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>(r & 0xff) | (static_cast<COLORREF>(g & 0xff) << 8)
        | (static_cast<COLORREF>(b & 0xff) << 16);
}
constexpr int GetRValue(COLORREF c)
{
    return static_cast<int>(c & 0xff);
}
constexpr int GetGValue(COLORREF c)
{
    return static_cast<int>((c >> 8) & 0xff);
}
constexpr int GetBValue(COLORREF c)
{
    return static_cast<int>((c >> 16) & 0xff);
}

struct Point
{
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size
{
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

/// A rectangle by its edges. With a y-up mapping "top" is the larger y.
struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum MapMode {
    MM_TEXT,        ///< one logical unit is one pixel, y down; the extents are ignored
    MM_ANISOTROPIC, ///< window and viewport extents scale x and y independently
};

enum PenStyle {
    PS_SOLID,
    PS_DASH,       ///< drawn styled only when the pen is thin (PenIsThin), else solid
    PS_DOT,        ///< likewise
    PS_DASHDOT,    ///< likewise
    PS_DASHDOTDOT, ///< likewise
    PS_NULL,
};

/// A pen. The width is in logical units (x scale); 0 and every width that maps to less than
/// one device pixel draw one pixel wide.
struct PenDesc
{
    PenStyle style = PS_SOLID;
    int width = 0;
    COLORREF color = 0;
    friend bool operator==(const PenDesc&, const PenDesc&) = default;
};

enum BrushStyle {
    BS_SOLID,
    BS_NULL, ///< hollow: shapes are outlined only
};

struct BrushDesc
{
    BrushStyle style = BS_SOLID;
    COLORREF color = RGB(255, 255, 255);
    friend bool operator==(const BrushDesc&, const BrushDesc&) = default;
};

inline BrushDesc SolidBrush(COLORREF color)
{
    return { BS_SOLID, color };
}
inline BrushDesc NullBrush()
{
    return { BS_NULL, 0 };
}

/// The system's logical-font record. Height and width are logical units: a negative height
/// is the character (em) height, a positive one the cell height, 0 the default (16 device
/// pixels); a width of 0 keeps the face's own proportions, else it is the average character
/// width. Escapement and orientation are tenths of a degree; the text baseline turns by the
/// escapement counterclockwise on a y-down mapping and clockwise on a y-up one (the system's
/// canvas), so that 2700 runs a y-up canvas's text upwards. Weight 0 is normal (400), 700
/// bold. The byte fields the system keeps but the drawing does not use are carried along.
struct FontDesc
{
    int height = 0;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string faceName; ///< UTF-8, for example "Arial", "Times New Roman", "Courier New"
    friend bool operator==(const FontDesc&, const FontDesc&) = default;
};

/// Font measures in logical units (heights on the y scale, widths on the x scale).
struct TextMetrics
{
    int tmHeight = 0; ///< ascent + descent
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0; ///< cell height above the character height
    int tmExternalLeading = 0; ///< space the face asks for between lines
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};

/// Text alignment: one horizontal and one vertical choice combined with |, and TA_UPDATECP.
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;
/// TextOut writes at the current position (its x and y are ignored) and moves it past the text.
constexpr unsigned TA_UPDATECP = 1;
constexpr unsigned TA_HORZ_MASK = 6;
constexpr unsigned TA_VERT_MASK = 24;

enum BkMode {
    TRANSPARENT,
    OPAQUE, ///< text cells and the gaps of styled lines are filled with the background colour
};

/// How pens and brushes combine with what is on the surface. Text, pixels and FillRect are
/// not affected.
enum Rop2 {
    R2_COPYPEN,
    R2_NOT,       ///< every pixel drawn becomes the inverse of its colour; twice restores it
    R2_XORPEN,    ///< pixel XOR pen colour
    R2_NOTXORPEN, ///< NOT (pixel XOR pen colour)
};

enum PolyFillMode {
    ALTERNATE, ///< even-odd rule
    WINDING,   ///< nonzero rule: a pentagram is filled completely
};

/// Raster operations of the block copies.
enum RasterOp {
    SRCCOPY,
    SRCPAINT,  ///< source OR destination
    SRCAND,    ///< source AND destination
    SRCINVERT, ///< source XOR destination
    DSTINVERT, ///< inverse of the destination; the source is not read
    NOTSRCCOPY,
};

enum DeviceCap {
    HORZRES,    ///< width in pixels
    VERTRES,    ///< height in pixels
    LOGPIXELSX, ///< pixels per logical inch
    LOGPIXELSY,
    HORZSIZE, ///< width in millimetres
    VERTSIZE, ///< height in millimetres
};

/// What a context draws on: its size in pixels, its resolution and whether it is a page.
struct DeviceInfo
{
    int width = 600;
    int height = 400;
    int dpiX = 96;
    int dpiY = 96;
    bool printing = false;
};

/// A selected font as the device sees it: heights and widths in pixels (signs as in FontDesc)
/// and the angle by which the baseline turns clockwise on the output.
struct DeviceFont
{
    int height = 0;
    int width = 0;
    double rotation = 0.0;
};

class DrawContext
{
public:
    virtual ~DrawContext();
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    // Mapping. Setters return the previous value; a zero extent is ignored.
    MapMode SetMapMode(MapMode mode);
    MapMode GetMapMode() const { return m_state.mapMode; }
    Point SetWindowOrg(int x, int y);
    Size SetWindowExt(int cx, int cy);
    Point SetViewportOrg(int x, int y);
    Size SetViewportExt(int cx, int cy);
    Point GetWindowOrg() const { return m_state.windowOrg; }
    Size GetWindowExt() const;
    Point GetViewportOrg() const { return m_state.viewportOrg; }
    Size GetViewportExt() const;
    Point LPtoDP(Point logical) const;
    Point DPtoLP(Point device) const;
    void LPtoDP(Point* points, int count) const;
    void DPtoLP(Point* points, int count) const;
    /// Device pixels per logical unit (signed: negative for a flipped axis).
    double ScaleX() const;
    double ScaleY() const;

    // Drawing objects and modes. Setters return the previous value.
    PenDesc SetPen(const PenDesc& pen);
    BrushDesc SetBrush(const BrushDesc& brush);
    FontDesc SetFont(const FontDesc& font);
    const PenDesc& GetPen() const { return m_state.pen; }
    const BrushDesc& GetBrush() const { return m_state.brush; }
    const FontDesc& GetFont() const { return m_state.font; }
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    BkMode SetBkMode(BkMode mode);
    BkMode GetBkMode() const { return m_state.bkMode; }
    unsigned SetTextAlign(unsigned flags);
    unsigned GetTextAlign() const { return m_state.textAlign; }
    Rop2 SetROP2(Rop2 rop);
    Rop2 GetROP2() const { return m_state.rop2; }
    PolyFillMode SetPolyFillMode(PolyFillMode mode);
    PolyFillMode GetPolyFillMode() const { return m_state.fillMode; }

    /// Pen width in device pixels: the logical width on the x scale, at least 1; on a printed
    /// page at least the width of one screen pixel (dpi / 96).
    int PenDeviceWidth() const;
    /// The pen is one pixel wide on a screen: its style applies (dashes scaled with the width
    /// on a printed page).
    bool PenIsThin() const;
    /// The selected font in device terms.
    DeviceFont GetDeviceFont() const;

    // Lines and shapes (logical units). Lines leave out their last pixel, as rubber bands
    // drawn segment by segment in R2_NOT need; shapes cover left..right-1 and top..bottom-1
    // of the device rectangle, outlined with the pen and filled with the brush.
    Point MoveTo(int x, int y);
    Point MoveTo(Point p) { return MoveTo(p.x, p.y); }
    void LineTo(int x, int y);
    void LineTo(Point p) { LineTo(p.x, p.y); }
    Point GetCurrentPosition() const { return m_state.position; }
    void Polyline(std::span<const Point> points);
    void Polyline(const Point* points, int count);
    void Polygon(std::span<const Point> points);
    void Polygon(const Point* points, int count);
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const Rect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
    void Ellipse(int left, int top, int right, int bottom);
    void Ellipse(const Rect& r) { Ellipse(r.left, r.top, r.right, r.bottom); }
    /// The outline of the ellipse in the rectangle, counterclockwise on the output from the
    /// radial through (xStart, yStart) to the one through (xEnd, yEnd); equal radials draw
    /// the whole ellipse.
    void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    void SetPixel(int x, int y, COLORREF color);
    /// Fills the rectangle with the brush, without outline and whatever the ROP2 mode.
    void FillRect(const Rect& r, const BrushDesc& brush);

    // Text (UTF-8).
    void TextOut(int x, int y, std::string_view text);
    /// Width and height of the text in the selected font, logical units, ignoring escapement.
    Size GetTextExtent(std::string_view text);
    TextMetrics GetTextMetrics();

    // Clipping (device rectangle fixed when set: later mapping changes do not move it).
    void IntersectClipRect(int left, int top, int right, int bottom);
    void IntersectClipRect(const Rect& r) { IntersectClipRect(r.left, r.top, r.right, r.bottom); }
    void ResetClip();
    bool HasClip() const { return m_state.clipped; }
    /// The clip rectangle in device pixels (the whole device when there is none).
    Rect GetDeviceClip() const;

    // State stack. SaveDC returns the new level (1 for the first save); RestoreDC(-1) returns
    // to the last saved state, RestoreDC(n) to the state saved at level n.
    int SaveDC();
    [[nodiscard]] bool RestoreDC(int level);

    // The device.
    int GetDeviceCaps(DeviceCap cap) const;
    int DeviceWidth() const { return m_device.width; }
    int DeviceHeight() const { return m_device.height; }
    bool IsPrinting() const { return m_device.printing; }

    // Bitmaps.
    /// A memory context compatible with this one, drawing on its own bitmap of width x height
    /// pixels (initially black); nullptr when the bitmap cannot be made.
    virtual std::unique_ptr<DrawContext> CreateCompatibleDC(int width, int height) = 0;
    /// Copies a block from src (logical units of src) to this context (logical units).
    [[nodiscard]] bool BitBlt(int x, int y, int width, int height, DrawContext& src, int xSrc, int ySrc, RasterOp rop);
    /// Copies and scales a block from src; nearest-pixel sampling.
    [[nodiscard]] bool StretchBlt(int x,
                                  int y,
                                  int width,
                                  int height,
                                  DrawContext& src,
                                  int xSrc,
                                  int ySrc,
                                  int widthSrc,
                                  int heightSrc,
                                  RasterOp rop);
    /// The whole surface as 0xAARRGGBB pixels, rows top down (the clipboard's form).
    [[nodiscard]] virtual bool GetPixels(std::vector<std::uint32_t>& pixels, int& width, int& height) = 0;

protected:
    explicit DrawContext(const DeviceInfo& device);

    /// What a setter changed; implementations that log or cache react to it.
    enum class Change {
        MapMode,
        WindowOrg,
        WindowExt,
        ViewportOrg,
        ViewportExt,
        Pen,
        Brush,
        Font,
        TextColor,
        BkColor,
        BkMode,
        TextAlign,
        Rop2,
        FillMode,
        Clip,
    };
    virtual void StateChanged(Change /*what*/) { }

    // The primitives, with the caller's logical arguments; implementations map them with
    // LPtoDP. Lines run from the current position, which the caller has not yet moved.
    virtual void DoMoveTo(Point to) = 0;
    virtual void DoLineTo(Point from, Point to) = 0;
    virtual void DoPolyline(std::span<const Point> points) = 0;
    virtual void DoPolygon(std::span<const Point> points) = 0;
    virtual void DoRectangle(const Rect& r) = 0;
    virtual void DoEllipse(const Rect& r) = 0;
    virtual void DoArc(const Rect& r, Point start, Point end) = 0;
    virtual void DoSetPixel(Point p, COLORREF color) = 0;
    virtual void DoFillRect(const Rect& r, const BrushDesc& brush) = 0;
    /// Draws text with its reference point at p (alignment and font are the selected ones).
    virtual void DoTextOut(Point p, std::string_view text) = 0;
    /// Width and height of the text in device pixels, selected font.
    virtual Size MeasureText(std::string_view text) = 0;
    /// Metrics of the selected font in device pixels.
    virtual TextMetrics MeasureFont() = 0;
    /// The block copies in device pixels of both contexts (rectangles may be mirrored).
    virtual bool DoBlt(const Rect& dst, DrawContext& src, const Rect& srcRect, RasterOp rop) = 0;
    /// After SaveDC stored a state as level; after RestoreDC put the one of level back.
    virtual void DoSaveDC(int /*level*/) { }
    virtual void DoRestoreDC(int /*level*/) { }

    const DeviceInfo& Device() const { return m_device; }

private:
    struct State
    {
        MapMode mapMode = MM_TEXT;
        Point windowOrg;
        Size windowExt{ 1, 1 };
        Point viewportOrg;
        Size viewportExt{ 1, 1 };
        PenDesc pen;
        BrushDesc brush;
        FontDesc font;
        COLORREF textColor = 0;
        COLORREF bkColor = RGB(255, 255, 255);
        BkMode bkMode = OPAQUE;
        unsigned textAlign = TA_LEFT | TA_TOP;
        Rop2 rop2 = R2_COPYPEN;
        PolyFillMode fillMode = ALTERNATE;
        Point position;
        bool clipped = false;
        Rect clip; ///< device pixels, normalised
    };

    DeviceInfo m_device;
    State m_state;
    std::vector<State> m_saved;
};

/// A device point in logical units under a mapping (window origin and extent, viewport origin
/// and extent): the arithmetic of DrawContext::DPtoLP, for callers that keep a mapping without a
/// context (a view maps mouse points with the mapping its last paint left).
Point DeviceToLogical(Point device, Point windowOrg, Size windowExt, Point viewportOrg, Size viewportExt);
/// The inverse: the arithmetic of DrawContext::LPtoDP.
Point LogicalToDevice(Point logical, Point windowOrg, Size windowExt, Point viewportOrg, Size viewportExt);

/// Draws the drawing layer's test card on the whole device: a plot box as the graph engine
/// draws it, lines in every pen style, filled and outlined shapes, pixels, colour cells, and
/// texts at 0 and 90 degrees in the system's faces. Used by "ecrender render-test" and the tests.
void DrawTestCard(DrawContext& dc);

} // namespace plat
