// QPainterDC: the system's primitives on a QImage, device pixels from DrawContext's mapping.
#include "gui/QPainterDC.h"

#include "platform/asciicase.h"
#include "platform/files.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gui {

namespace {

// One text per thread, written when WritePictureFile fails. A later success does not clear it, so
// it tells something only right after a call that returned false.
thread_local std::string t_pictureError;

// The QColor made from three components is opaque, so its rgb() has 0xff in the top byte. That is
// the form in which the plain drawing paths write pixels into an RGB32 image.
QColor ToQColor(plat::COLORREF c)
{
    return QColor(plat::GetRValue(c), plat::GetGValue(c), plat::GetBValue(c));
}

struct Substitution
{
    const char* face;
    const char* family;
};

// Faces the system names and the metric-compatible faces (fonts-liberation) that replace them.
constexpr Substitution kSubstitutions[] = {
    { "Arial", "Liberation Sans" },
    { "Arial Narrow", "Liberation Sans Narrow" },
    { "Times New Roman", "Liberation Serif" },
    { "Courier New", "Liberation Mono" },
};

// Dash patterns of one-pixel styled pens, in pixels on and off.
const QList<qreal> kDash = { 18, 6 };
const QList<qreal> kDot = { 3, 3 };
// The lengths add up to the repeat of the pattern: 9 + 6 + 3 + 6 gives 24 pixels here, the same as
// the dash (18 + 6) and the dash with two dots.
const QList<qreal> kDashDot = { 9, 6, 3, 6 };
const QList<qreal> kDashDotDot = { 9, 3, 3, 3, 3, 3 };

// R2_COPYPEN, and a value not listed, ends at SourceOver, which for opaque colours simply replaces
// the pixel.
QPainter::CompositionMode Rop2Mode(plat::Rop2 rop)
{
    switch (rop) {
    case plat::R2_NOT:
        return QPainter::RasterOp_NotDestination;
    case plat::R2_XORPEN:
        return QPainter::RasterOp_SourceXorDestination;
    case plat::R2_NOTXORPEN:
        return QPainter::RasterOp_NotSourceXorDestination;
    case plat::R2_COPYPEN:
        break;
    }
    return QPainter::CompositionMode_SourceOver;
}

// Each corner is mapped on its own, so the painter itself works in device pixels and needs no
// transformation.
QPolygon DevicePolygon(const plat::DrawContext& dc, std::span<const plat::Point> points)
{
    QPolygon polygon(static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const plat::Point d = dc.LPtoDP(points[i]);
        polygon.setPoint(static_cast<int>(i), d.x, d.y);
    }
    return polygon;
}

/// Degrees (counterclockwise on the output, 0 at three o'clock) of a point seen from a centre.
double AngleOf(QPointF centre, QPoint p)
{
    // Device y grows downwards, hence centre minus point for y. With the centre at (50, 50), the
    // point (50, 0) gives atan2(50, 0), which is 90 degrees. Results lie between -180 and 180.
    return std::atan2(centre.y() - p.y(), p.x() - centre.x()) * 180.0 / M_PI;
}

} // namespace

void InstallFontSubstitutions()
{
    for (const auto& s : kSubstitutions)
        QFont::insertSubstitution(QString::fromLatin1(s.face), QString::fromLatin1(s.family));
}

// The table comes first, so a face listed there gives its replacement even where the face itself
// is installed. Next comes an installed family of that name, and last a choice by pitch and family
// bits.
QString ResolveFontFamily(const std::string& faceName, std::uint8_t pitchAndFamily)
{
    for (const auto& s : kSubstitutions) {
        if (plat::EqualsAsciiNoCase(faceName, s.face))
            return QString::fromLatin1(s.family);
    }
    const QString face = QString::fromUtf8(faceName);
    if (!face.isEmpty() && QFontDatabase::hasFamily(face))
        return face;
    // Low two bits: pitch (1 fixed); high nibble: family (0x10 roman, 0x30 modern).
    const int family = pitchAndFamily & 0xf0;
    // Either sign of a fixed pitch is enough: 0x31 passes both tests, 0x01 the first alone. A
    // value such as 0x22 passes neither this test nor the roman one and ends at the sans face.
    if ((pitchAndFamily & 0x03) == 1 || family == 0x30)
        return QStringLiteral("Liberation Mono");
    if (family == 0x10)
        return QStringLiteral("Liberation Serif");
    return QStringLiteral("Liberation Sans");
}

// Draws on the caller's image, which this context does not own: it must outlive the context.
QPainterDC::QPainterDC(QImage& image, int dpi, bool printing)
    : DrawContext(plat::DeviceInfo{ image.width(), image.height(), dpi, dpi, printing })
    , m_image(&image)
{
    // The caller's own image is replaced by the converted one. This has to happen before Begin,
    // which opens the painter on the image and keeps a pointer to its pixels.
    if (m_image->format() != QImage::Format_RGB32)
        *m_image = m_image->convertToFormat(QImage::Format_RGB32);
    Begin();
}

// Draws on an image of its own. A negative size counts as 0, which gives a null image; Begin then
// opens no painter.
QPainterDC::QPainterDC(int width, int height, int dpi, bool printing, plat::COLORREF fill)
    : DrawContext(plat::DeviceInfo{ width, height, dpi, dpi, printing })
    , m_own(std::make_unique<QImage>(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32))
    , m_image(m_own.get())
{
    if (!m_image->isNull())
        m_image->fill(ToQColor(fill));
    Begin();
}

QPainterDC::~QPainterDC()
{
    // The painter has to let go of the image while the image still exists.
    if (m_painter.isActive())
        m_painter.end();
}

// Opens the painter and sets the state that the drawing methods count on. A null image or a
// painter that won't start leaves both the painter inactive and m_bits unset.
void QPainterDC::Begin()
{
    InstallFontSubstitutions();
    if (m_image->isNull() || !m_painter.begin(m_image))
        return;
    // Dots per inch divided by 0.0254 metres: 96 dpi gives 3779.5, rounded to 3780.
    const int dotsPerMeter = static_cast<int>(std::lround(Device().dpiX / 0.0254));
    m_image->setDotsPerMeterX(dotsPerMeter);
    m_image->setDotsPerMeterY(dotsPerMeter);
    // Shapes must have hard edges: PlainLine and PlainRect write full pixels in place of Qt's
    // drawing, and the two would differ if Qt smoothed its lines.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Pixels set straight need one pixel per device pixel in the image's own format.
    if (m_image->format() == QImage::Format_RGB32 && m_image->devicePixelRatio() == 1.0)
        m_bits = m_image->constBits();
}

// Makes a memory context with this one's resolution, filled with black and never marked as
// printing. The caller owns it; nullptr comes back for a size without pixels or an image that
// can't be made.
std::unique_ptr<plat::DrawContext> QPainterDC::CreateCompatibleDC(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    auto dc = std::make_unique<QPainterDC>(width, height, Device().dpiX, false, 0);
    if (!dc->IsValid())
        return nullptr;
    return dc;
}

bool QPainterDC::GetPixels(std::vector<std::uint32_t>& pixels, int& width, int& height)
{
    if (!IsValid())
        return false;
    width = m_image->width();
    height = m_image->height();
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Copied row by row, because the image places its rows by its own stride while the result is
    // packed without gaps. Each pixel is one 32-bit value, as in RGB32.
    for (int y = 0; y < height; ++y) {
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                    m_image->constScanLine(y),
                    static_cast<std::size_t>(width) * sizeof(std::uint32_t));
    }
    return true;
}

// Only marks what is out of date. PrepareShape, ApplyClip and CurrentFont do the work when
// something is next drawn or measured, so a run of state changes costs one update.
void QPainterDC::StateChanged(Change what)
{
    switch (what) {
    case Change::Font:
        m_fontDirty = true;
        break;
    case Change::Clip:
        m_clipDirty = true;
        break;
    // DoTextOut reads these two afresh at each call, so nothing kept here depends on them.
    case Change::TextColor:
    case Change::TextAlign:
        break;
    case Change::MapMode:
    case Change::WindowExt:
    case Change::ViewportExt:
        // Pen widths and font sizes follow the scale.
        m_fontDirty = true;
        m_shapeDirty = true;
        // The kept device point was computed with the old mapping. Reusing it would start the next
        // line in the wrong place.
        m_lastEndKept = false;
        break;
    // Moving an origin shifts points but scales nothing, so the font stays valid, unlike in the
    // case above.
    case Change::WindowOrg:
    case Change::ViewportOrg:
        m_shapeDirty = true;
        m_lastEndKept = false;
        break;
    default:
        m_shapeDirty = true;
        break;
    }
}

// A restored state may differ in mapping, pen, clip and font at once, so everything derived from
// them is dropped.
void QPainterDC::DoRestoreDC(int /*level*/)
{
    m_lastEndKept = false;
    m_shapeDirty = true;
    m_clipDirty = true;
    m_fontDirty = true;
}

// Brings the painter's clip and m_plainClip up to date together. The painter clips what Qt draws,
// m_plainClip what PlainRow and PlainColumn write straight into memory.
void QPainterDC::ApplyClip()
{
    if (!m_clipDirty)
        return;
    m_clipDirty = false;
    if (HasClip()) {
        const plat::Rect c = GetDeviceClip();
        m_painter.setClipRect(QRect(c.left, c.top, c.Width(), c.Height()));
        // Cut to the image, since direct writes have no other guard against leaving its memory. On
        // an image 100 pixels wide, a clip from 90 to 120 leaves columns 90 to 99.
        m_plainClip = QRect(c.left, c.top, c.Width(), c.Height()) & m_image->rect();
    } else {
        m_painter.setClipping(false);
        m_plainClip = m_image->rect();
    }
}

// Carries the current pen, brush, background and raster operation over to the painter, and works
// out whether the direct pixel paths may be used. Called before each shape; with nothing changed,
// it only checks two marks.
void QPainterDC::PrepareShape()
{
    ApplyClip();
    if (!m_shapeDirty)
        return;
    m_shapeDirty = false;

    const plat::PenDesc& desc = GetPen();
    const plat::BrushDesc& brush = GetBrush();
    // Direct writes replace pixels, so the plain and null flags hold only for the copying
    // operation. An inverting pen goes through QPainter, which can combine with what is there.
    const bool copy = GetROP2() == plat::R2_COPYPEN;
    m_plainPen = copy && desc.style == plat::PS_SOLID && PenIsThin() && PenDeviceWidth() == 1;
    m_nullPen = copy && desc.style == plat::PS_NULL;
    m_plainBrush = copy && brush.style == plat::BS_SOLID;
    m_nullBrush = copy && brush.style == plat::BS_NULL;
    // Kept as ready pixel values, so that the plain paths need no colour conversion for each line.
    m_penPixel = ToQColor(desc.color).rgb();
    m_brushPixel = ToQColor(brush.color).rgb();
    if (desc.style == plat::PS_NULL) {
        m_painter.setPen(Qt::NoPen);
    } else {
        const int width = PenDeviceWidth();
        QPen pen(ToQColor(desc.color), width);
        if (PenIsThin()) {
            // One screen pixel: styles apply (Qt's dash lengths count pen widths, so a printed
            // page keeps the screen's pattern) and the last pixel of a line is left out, so that
            // segments drawn one after another in invert mode do not cancel at their joints.
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::MiterJoin);
            switch (desc.style) {
            case plat::PS_DASH:
                pen.setDashPattern(kDash);
                break;
            case plat::PS_DOT:
                pen.setDashPattern(kDot);
                break;
            case plat::PS_DASHDOT:
                pen.setDashPattern(kDashDot);
                break;
            case plat::PS_DASHDOTDOT:
                pen.setDashPattern(kDashDotDot);
                break;
            default:
                break;
            }
        } else {
            // Wider pens are solid with round ends, whatever their style.
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
        }
        m_painter.setPen(pen);
    }
    m_painter.setBrush(brush.style == plat::BS_NULL ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush.color)));
    m_painter.setBackgroundMode(GetBkMode() == plat::OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    m_painter.setBackground(QBrush(ToQColor(GetBkColor())));
    // Set here each time because PreparePlain switches the painter to SourceOver for fills, text
    // and pixels.
    m_painter.setCompositionMode(Rop2Mode(GetROP2()));
}

// Sets the painter up for fills, text, single pixels and block copies, which take no account of
// the pen's raster operation.
void QPainterDC::PreparePlain()
{
    ApplyClip();
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.setBackgroundMode(Qt::TransparentMode);
    // The mode and background just set, and a pen the caller may set next, are not those of the
    // shapes. The mark makes the next PrepareShape put them back.
    m_shapeDirty = true;
}

// Maps two opposite corners and sorts them, since a mapping may turn an axis round. Corners at
// (10, 50) and (30, 20) give left 10, top 20, width 20 and height 30: columns 10 to 29 and rows 20
// to 49, without the far edges.
QRect QPainterDC::DeviceRect(const plat::Rect& r) const
{
    const plat::Point a = LPtoDP({ r.left, r.top });
    const plat::Point b = LPtoDP({ r.right, r.bottom });
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    return QRect(left, top, std::max(a.x, b.x) - left, std::max(a.y, b.y) - top);
}

// Nothing to draw or keep: DoLineTo is given its starting point.
void QPainterDC::DoMoveTo(plat::Point /*to*/)
{ }

void QPainterDC::DoLineTo(plat::Point from, plat::Point to)
{
    if (!IsValid())
        return;
    PrepareShape();
    // A line mostly starts where the last one ended.
    const plat::Point a = m_lastEndKept && from == m_lastEnd ? m_lastEndDevice : LPtoDP(from);
    const plat::Point b = LPtoDP(to);
    // Kept in logical and device form, so that a chain of lines maps each joint once. The pair
    // holds only while the mapping stays as it is; StateChanged and DoRestoreDC drop it.
    m_lastEnd = to;
    m_lastEndDevice = b;
    m_lastEndKept = true;
    if (!PlainLine(a, b))
        m_painter.drawLine(a.x, a.y, b.x, b.y);
}

// Writes the pixels from left to right, both ends included, cut to m_plainClip. Callers must have
// applied the clip and found m_bits valid, as neither is tested here.
void QPainterDC::PlainRow(int y, int left, int right, std::uint32_t color)
{
    if (y < m_plainClip.top() || y > m_plainClip.bottom())
        return;
    left = std::max(left, m_plainClip.left());
    right = std::min(right, m_plainClip.right());
    if (left > right)
        return;
    // The write goes past QImage's own access methods, which could detach the image and move its
    // pixels away from the painter's.
    auto* row = reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(m_bits)
                                                 + static_cast<qsizetype>(y) * m_image->bytesPerLine());
    // std::fill stops before its end, hence the 1 that brings the right pixel in.
    std::fill(row + left, row + right + 1, color);
}

// The upright counterpart of PlainRow, with both ends included and the same needs. A column cut to
// nothing, top below bottom, writes nothing.
void QPainterDC::PlainColumn(int x, int top, int bottom, std::uint32_t color)
{
    if (x < m_plainClip.left() || x > m_plainClip.right())
        return;
    top = std::max(top, m_plainClip.top());
    bottom = std::min(bottom, m_plainClip.bottom());
    const qsizetype stride = m_image->bytesPerLine();
    uchar* at = const_cast<uchar*>(m_bits) + static_cast<qsizetype>(top) * stride + static_cast<qsizetype>(x) * 4;
    for (int y = top; y <= bottom; ++y, at += stride)
        *reinterpret_cast<std::uint32_t*>(at) = color;
}

// Draws a one-pixel solid line straight into the image where the outcome is known to match Qt's.
// False means that nothing was drawn and the caller has to use the painter.
bool QPainterDC::PlainLine(plat::Point a, plat::Point b)
{
    // A changed address means the image has moved to other memory, for example after sharing its
    // data with a copy. m_bits would then point at pixels that are no longer this image's.
    if (!m_plainPen || !m_bits || m_image->constBits() != m_bits)
        return false;
    if (a.x == b.x) {
        const int top = std::min(a.y, b.y);
        // The far end is left out: from y 10 to y 20, rows 10 to 19 are set, whichever end comes
        // first. The outer max keeps one pixel for a line of no length.
        PlainColumn(a.x, top, std::max(top, std::max(a.y, b.y) - 1), m_penPixel);
        return true;
    }
    if (a.y == b.y) {
        const int left = std::min(a.x, b.x);
        PlainRow(a.y, left, std::max(left, std::max(a.x, b.x) - 1), m_penPixel);
        return true;
    }
    // A step to the next column, ends inside the image (Qt shortens lines that leave it): the
    // same pixels either way round; from the left end down, the left column from the left end
    // to the row before the right end; up by one, the left end; up by more, the right end and
    // the left column between the ends.
    if (std::abs(b.x - a.x) != 1 || !m_image->rect().contains(a.x, a.y) || !m_image->rect().contains(b.x, b.y))
        return false;
    // Puts the left end in a, so that the sign of dy alone tells the three cases apart.
    if (b.x < a.x)
        std::swap(a, b);
    const int dy = b.y - a.y;
    if (dy >= 2) {
        // From (5, 10) to (6, 13), column 5 gets rows 10 to 12 and the right end stays unset.
        PlainColumn(a.x, a.y, b.y - 1, m_penPixel);
    } else if (dy >= -1) {
        // Level steps were handled above, so dy is 1 or -1 here and a single pixel is set, the
        // left end.
        PlainRow(a.y, a.x, a.x, m_penPixel);
    } else {
        // From (5, 13) to (6, 10), the right end (6, 10) is set, then column 5 in rows 11 and 12;
        // the left end stays unset.
        PlainRow(b.y, b.x, b.x, m_penPixel);
        PlainColumn(a.x, b.y + 1, a.y - 1, m_penPixel);
    }
    return true;
}

// Fills and outlines a box without Qt's line drawing. It expects the box as PrepareBox makes it,
// one pixel short of the rectangle each way, and false leaves the whole box to the painter.
bool QPainterDC::PlainRect(const QRect& box)
{
    if (!(m_plainPen || m_nullPen) || !(m_plainBrush || m_nullBrush) || !m_bits || m_image->constBits() != m_bits)
        return false;
    // Qt drops pixels of an outline that leaves the image, and draws boxes of no width its own way.
    const int left = box.left();
    const int top = box.top();
    // One past QRect's own right(), since an outline runs at left plus width. For a rectangle over
    // columns 10 to 29 the box is 19 wide, so the outline stands at 10 and 29.
    const int right = left + box.width();
    const int bottom = top + box.height();
    if (box.width() < 1 || box.height() < 1
        || !m_image->rect().contains(QRect(left, top, right - left + 1, bottom - top + 1)))
        return false;
    // The fill comes first and stops before the right column and the bottom row; the outline then
    // covers its edge. With a null pen that column and row stay untouched.
    if (m_plainBrush)
        m_painter.fillRect(QRect(left, top, right - left, bottom - top), QColor::fromRgb(m_brushPixel));
    if (m_plainPen) {
        PlainRow(top, left, right, m_penPixel);
        PlainRow(bottom, left, right, m_penPixel);
        PlainColumn(left, top, bottom, m_penPixel);
        PlainColumn(right, top, bottom, m_penPixel);
    }
    return true;
}

void QPainterDC::DoPolyline(std::span<const plat::Point> points)
{
    if (!IsValid())
        return;
    PrepareShape();
    m_painter.drawPolyline(DevicePolygon(*this, points));
}

void QPainterDC::DoPolygon(std::span<const plat::Point> points)
{
    if (!IsValid())
        return;
    PrepareShape();
    // The fill mode matters where the outline crosses itself: winding fills the middle of a
    // five-pointed star drawn in one stroke, odd-even leaves it open.
    m_painter.drawPolygon(DevicePolygon(*this, points),
                          GetPolyFillMode() == plat::WINDING ? Qt::WindingFill : Qt::OddEvenFill);
}

// Common start of rectangles, ellipses and arcs: maps the rectangle, rejects one without pixels
// and prepares pen and brush. When it returns false, box is unset and nothing may be drawn.
bool QPainterDC::PrepareBox(const plat::Rect& r, QRect& box)
{
    if (!IsValid())
        return false;
    const QRect d = DeviceRect(r);
    if (d.width() < 1 || d.height() < 1)
        return false;
    PrepareShape();
    // The outline runs on the first and the last pixel inside the rectangle.
    box = d.adjusted(0, 0, -1, -1);
    return true;
}

void QPainterDC::DoRectangle(const plat::Rect& r)
{
    QRect box;
    // The order matters: PrepareBox fills box and refreshes the flags that PlainRect decides by.
    if (PrepareBox(r, box) && !PlainRect(box))
        m_painter.drawRect(box);
}

void QPainterDC::DoEllipse(const plat::Rect& r)
{
    QRect box;
    if (PrepareBox(r, box))
        m_painter.drawEllipse(box);
}

// Runs counterclockwise from start to end. The two points only give directions from the centre;
// they need not lie on the ellipse.
void QPainterDC::DoArc(const plat::Rect& r, plat::Point start, plat::Point end)
{
    QRect d;
    if (!PrepareBox(r, d))
        return;
    const QPointF centre = QRectF(d).center();
    const plat::Point s = LPtoDP(start);
    const plat::Point e = LPtoDP(end);
    const double from = AngleOf(centre, { s.x, s.y });
    double span = AngleOf(centre, { e.x, e.y }) - from;
    // Makes the span positive, as a negative one would run clockwise. From 90 degrees to 0 the
    // difference is -90, which becomes 270. Equal directions give 360, the whole ellipse.
    while (span <= 0)
        span += 360.0;
    // Qt counts angles in sixteenths of a degree: 270 degrees are passed as 4320.
    m_painter.drawArc(d, static_cast<int>(std::lround(from * 16)), static_cast<int>(std::lround(span * 16)));
}

void QPainterDC::DoSetPixel(plat::Point p, plat::COLORREF color)
{
    if (!IsValid())
        return;
    const plat::Point d = LPtoDP(p);
    // The direct way leaves the painter's state alone, so pixels set between shapes do not force
    // PrepareShape to run again.
    if (m_bits && m_image->constBits() == m_bits) {
        // QPainter's one-pixel point sets the pixel itself, inside the clip.
        ApplyClip();
        if (m_plainClip.contains(d.x, d.y))
            PlainRow(d.y, d.x, d.x, ToQColor(color).rgb());
        return;
    }
    // Without direct access the point goes through the painter. The pen set below replaces the
    // shapes' pen, which the next PrepareShape restores.
    PreparePlain();
    m_painter.setPen(QPen(ToQColor(color), 1));
    m_painter.drawPoint(d.x, d.y);
}

// Fills without an outline and whatever the raster operation; a null brush leaves the pixels as
// they are.
void QPainterDC::DoFillRect(const plat::Rect& r, const plat::BrushDesc& brush)
{
    if (!IsValid() || brush.style == plat::BS_NULL)
        return;
    PreparePlain();
    m_painter.fillRect(DeviceRect(r), ToQColor(brush.color));
}

// Turns the selected font into a QFont when something has changed and returns the kept one
// otherwise. The reference is to m_font, so a later call after a font or scale change alters what
// it refers to.
const QFont& QPainterDC::CurrentFont()
{
    if (!m_fontDirty)
        return m_font;
    m_fontDirty = false;

    const plat::FontDesc& desc = GetFont();
    const plat::DeviceFont device = GetDeviceFont();
    QFont font(ResolveFontFamily(desc.faceName, desc.pitchAndFamily));
    // A weight of 0 or less stands for normal, 400; others are held to the 1 to 1000 that Qt
    // accepts.
    font.setWeight(static_cast<QFont::Weight>(desc.weight <= 0 ? 400 : std::clamp(desc.weight, 1, 1000)));
    font.setItalic(desc.italic != 0);
    font.setUnderline(desc.underline != 0);
    font.setStrikeOut(desc.strikeOut != 0);
    font.setKerning(false);

    // A negative height is the character height, a positive one the whole cell.
    double em = 16;
    // A height of -20 gives 20 pixels as it stands; a height of 0 keeps the 16 above.
    if (device.height < 0) {
        em = -device.height;
    } else if (device.height > 0) {
        // Measured at 1000 pixels so that rounding hardly matters. If ascent and descent come to
        // 1150 there, a cell height of 23 gives 23 * 1000 / 1150 = 20 pixels.
        font.setPixelSize(1000);
        const QFontMetricsF probe(font);
        em = device.height * 1000.0 / std::max(1.0, probe.ascent() + probe.descent());
    }
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(em))));
    if (device.width > 0) {
        // The stretch is a percentage of the natural width, so it is measured after the size is
        // set. A wanted width of 6 against a natural 5 gives 120.
        const double natural = QFontMetricsF(font).averageCharWidth();
        if (natural > 0)
            font.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * device.width / natural)), 1, 4000));
    }
    m_font = font;
    return m_font;
}

// Places the text relative to a painter moved to the reference point and turned there, so
// alignment follows the direction of the text even when it is rotated.
void QPainterDC::DoTextOut(plat::Point p, std::string_view text)
{
    if (!IsValid() || text.empty())
        return;
    PreparePlain();
    const QFont& font = CurrentFont();
    const QFontMetricsF metrics(font);
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const double width = metrics.horizontalAdvance(s);
    const unsigned align = GetTextAlign();

    double x = 0;
    if ((align & plat::TA_HORZ_MASK) == plat::TA_CENTER)
        x = -width / 2;
    else if ((align & plat::TA_HORZ_MASK) == plat::TA_RIGHT)
        x = -width;
    // The distance from the reference point down to the baseline. With ascent 12 and descent 3,
    // top alignment gives 12, baseline 0 and bottom -3.
    double baseline = metrics.ascent();
    if ((align & plat::TA_VERT_MASK) == plat::TA_BASELINE)
        baseline = 0;
    else if ((align & plat::TA_VERT_MASK) == plat::TA_BOTTOM)
        baseline = -metrics.descent();

    const plat::Point d = LPtoDP(p);
    // The move, the turn, the font and the text pen end with the restore, so shapes drawn later
    // are not shifted.
    m_painter.save();
    m_painter.translate(d.x, d.y);
    m_painter.rotate(GetDeviceFont().rotation);
    if (GetBkMode() == plat::OPAQUE) {
        // The background of the text's cells and of every pixel its glyphs touch, out to whole
        // pixels: text drawn there before in the same font, wider or shifted by a pixel, leaves
        // nothing behind (an antialiased descender reaches into the row below the cell).
        QRectF cell(x, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent());
        cell |= metrics.boundingRect(s).translated(x, baseline).adjusted(-1, -1, 1, 1);
        m_painter.fillRect(cell.toAlignedRect(), ToQColor(GetBkColor()));
    }
    m_painter.setFont(font);
    m_painter.setPen(ToQColor(GetTextColor()));
    m_painter.drawText(QPointF(x, baseline), s);
    m_painter.restore();
}

// Needs only the font, not an active painter. Empty text measures 0 wide and still one line high.
plat::Size QPainterDC::MeasureText(std::string_view text)
{
    const QFontMetricsF metrics(CurrentFont());
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return { static_cast<int>(std::lround(metrics.horizontalAdvance(s))),
             static_cast<int>(std::lround(metrics.ascent()) + std::lround(metrics.descent())) };
}

plat::TextMetrics QPainterDC::MeasureFont()
{
    const QFont& font = CurrentFont();
    const QFontMetricsF metrics(font);
    plat::TextMetrics m;
    m.tmAscent = static_cast<int>(std::lround(metrics.ascent()));
    m.tmDescent = static_cast<int>(std::lround(metrics.descent()));
    m.tmHeight = m.tmAscent + m.tmDescent;
    // What the cell has beyond the character height: ascent 18 and descent 4 with a 20 pixel font
    // leave 2. Never below 0, for fonts whose cell is the smaller.
    m.tmInternalLeading = std::max(0, m.tmHeight - font.pixelSize());
    m.tmExternalLeading = static_cast<int>(std::lround(std::max(0.0, metrics.leading())));
    m.tmAveCharWidth = static_cast<int>(std::lround(metrics.averageCharWidth()));
    m.tmMaxCharWidth = static_cast<int>(std::lround(metrics.maxWidth()));
    return m;
}

// Copies a block between contexts of this class. Both rectangles are used as device pixels,
// without LPtoDP, and either may run backwards.
bool QPainterDC::DoBlt(const plat::Rect& dst, DrawContext& src, const plat::Rect& srcRect, plat::RasterOp rop)
{
    auto* source = dynamic_cast<QPainterDC*>(&src);
    // Inverting the destination reads no source, so only that operation accepts a context of
    // another kind.
    if (!IsValid() || (!source && rop != plat::DSTINVERT) || (source && !source->IsValid()))
        return false;
    // The -1 is there because a QRect made from two points includes both, while the right and
    // bottom edges given lie outside the block.
    const QRect target = QRect(QPoint(std::min(dst.left, dst.right), std::min(dst.top, dst.bottom)),
                               QPoint(std::max(dst.left, dst.right) - 1, std::max(dst.top, dst.bottom) - 1));
    if (target.isEmpty())
        return true;
    PreparePlain();
    if (rop == plat::DSTINVERT) {
        // This operation looks at the destination alone, so the colour of the fill has no effect.
        m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        m_painter.fillRect(target, Qt::black);
        return true;
    }

    const QRect from =
        QRect(QPoint(std::min(srcRect.left, srcRect.right), std::min(srcRect.top, srcRect.bottom)),
              QPoint(std::max(srcRect.left, srcRect.right) - 1, std::max(srcRect.top, srcRect.bottom) - 1));
    if (from.isEmpty())
        return true;
    // A copy of the block, so that a context may copy onto itself; a block whose direction
    // differs between source and destination is mirrored.
    QImage block = source->m_image->copy(from);
    // Only a difference in direction mirrors. A destination from 100 to 0 with a source from 0 to
    // 50 is flipped; with both running backwards, it is not.
    const bool flipX = (dst.right < dst.left) != (srcRect.right < srcRect.left);
    const bool flipY = (dst.bottom < dst.top) != (srcRect.bottom < srcRect.top);
    if (flipX || flipY)
        block = block.mirrored(flipX, flipY);

    switch (rop) {
    case plat::SRCPAINT:
        m_painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        break;
    case plat::SRCAND:
        m_painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        break;
    case plat::SRCINVERT:
        m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    case plat::NOTSRCCOPY:
        m_painter.setCompositionMode(QPainter::RasterOp_NotSource);
        break;
    default:
        m_painter.setCompositionMode(QPainter::CompositionMode_Source);
        break;
    }
    // A block of another size than the target is stretched to it, with hard pixels since Begin
    // turns smoothing off.
    m_painter.drawImage(target, block);
    return true;
}

// Draws on a white page and returns it as PNG data. An empty string stands for failure, which
// WritePictureFile turns into an error text.
std::string
PngFileBytes(int width, int height, const std::function<void(plat::DrawContext&)>& draw, int dpi, bool printing)
{
    QImage image;
    {
        QPainterDC dc(width, height, dpi, printing, plat::RGB(255, 255, 255));
        if (!dc.IsValid())
            return {};
        draw(dc);
        // A deep copy, because the context takes its image with it at the end of this block.
        image = dc.Image().copy();
    }
    return PngFileBytes(image);
}

std::string PngFileBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // A null image, a buffer that won't open and a failed encoding all give the empty string.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return bytes.toStdString();
}

bool WritePng(const std::string& path,
              int width,
              int height,
              const std::function<void(plat::DrawContext&)>& draw,
              int dpi,
              bool printing)
{
    return WritePictureFile(path, PngFileBytes(width, height, draw, dpi, printing));
}

// Draws the page into an image first and then puts that image on the device, so paper and screen
// share the same drawing code.
bool PrintPage(QPagedPaintDevice& device, const std::function<void(plat::DrawContext&)>& draw, int dpi)
{
    // The page image covers the paintable area at dpi; at the device's own resolution it
    // maps pixel for pixel.
    if (device.width() <= 0 || device.height() <= 0 || device.logicalDpiX() <= 0 || device.logicalDpiY() <= 0)
        return false;
    // The same length counted in other dots: 6000 device dots at 600 per inch are 10 inches, which
    // at a dpi of 300 makes 3000 pixels.
    const int width = static_cast<int>(std::lround(static_cast<double>(device.width()) * dpi / device.logicalDpiX()));
    const int height = static_cast<int>(std::lround(static_cast<double>(device.height()) * dpi / device.logicalDpiY()));
    QImage page;
    {
        QPainterDC dc(width, height, dpi, true, plat::RGB(255, 255, 255));
        if (!dc.IsValid())
            return false;
        draw(dc);
        page = dc.Image().copy();
    }
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    DrawPageImage(painter, page, device.width(), device.height());
    // Ending the painter completes the output, so its result is part of the answer.
    return painter.end();
}

void DrawPageImage(QPainter& painter, const QImage& page, int width, int height)
{
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    // Smoothing applies only when the page has to be scaled; at equal size the pixels go over
    // unchanged.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, page.size() != QSize(width, height));
    painter.drawImage(QRect(0, 0, width, height), page);
}

std::string PdfPageFileBytes(const std::function<void(plat::DrawContext&)>& draw, int dpi)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    {
        // The writer lives in its own block, so it is gone before the bytes it wrote are read.
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
        // With the resolution equal to dpi, PrintPage computes a page image of the device's own
        // size and nothing is scaled.
        writer.setResolution(dpi);
        writer.setCreator(QStringLiteral("EcStudio"));
        if (!PrintPage(writer, draw, dpi))
            return {};
    }
    return bytes.toStdString();
}

bool WritePdfPage(const std::string& path, const std::function<void(plat::DrawContext&)>& draw, int dpi)
{
    return WritePictureFile(path, PdfPageFileBytes(draw, dpi));
}

// The last step of the PNG and PDF writers. Empty bytes mean that drawing or encoding failed, so
// an existing file at the path is not touched.
bool WritePictureFile(const std::string& path, const std::string& bytes)
{
    if (bytes.empty()) {
        t_pictureError = "the picture could not be drawn";
        return false;
    }
    if (!plat::WriteFileAtomic(path, bytes.data(), bytes.size())) {
        // Fetched straight after the failed write, before another file operation could replace the
        // reason.
        t_pictureError = plat::LastFileErrorReason();
        return false;
    }
    return true;
}

const std::string& LastPictureError()
{
    return t_pictureError;
}

} // namespace gui

namespace gui {

// Stretches the image over the whole device area, whatever the clip. The save and restore around
// it keep the painter as the dirty marks describe it, so none has to be set.
void QPainterDC::DrawImage(const QImage& image)
{
    if (!m_painter.isActive())
        return;
    m_painter.save();
    m_painter.setClipping(false);
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_painter.drawImage(QRect(0, 0, DeviceWidth(), DeviceHeight()), image);
    m_painter.restore();
}

} // namespace gui
