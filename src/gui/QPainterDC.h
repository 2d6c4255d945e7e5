// The device context of the Qt front end: draws the system's primitives with QPainter on an
// image (the view's backing store, a memory bitmap, a PNG file, a printed page).
//
// The mapping is DrawContext's own arithmetic: QPainter receives device pixels with no
// transformation, so a logical point lands on the pixel RecordingDC logs for it. Lines and
// shapes are drawn aliased as the system expects (one-pixel grid lines stay one pixel, and
// R2_NOT marks drawn twice restore the image exactly); text is antialiased. Printed pages are
// drawn into an image at the page's resolution and then placed on the page, so that every
// raster operation works on paper as on the screen.
#pragma once

#include "platform/DrawContext.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QPagedPaintDevice;

namespace gui {

class QPainterDC : public plat::DrawContext
{
public:
    /// Draws on image, which the caller keeps alive and does not paint on while this context
    /// lives. An image not in Format_RGB32 is converted to it (invert mode needs it).
    explicit QPainterDC(QImage& image, int dpi = 96, bool printing = false);
    /// Draws on an image of its own, width x height pixels, filled with fill.
    QPainterDC(int width, int height, int dpi = 96, bool printing = false, plat::COLORREF fill = 0);
    ~QPainterDC() override;

    /// The image drawn on. A copy taken while drawing goes on must be a deep one (copy()).
    const QImage& Image() const { return *m_image; }
    /// False when the image could not be made (too large) or painted on.
    bool IsValid() const { return m_painter.isActive(); }
    /// Draws a picture over the whole device, scaled to fit (a rendering made elsewhere).
    void DrawImage(const QImage& image);

    std::unique_ptr<plat::DrawContext> CreateCompatibleDC(int width, int height) override;
    [[nodiscard]] bool GetPixels(std::vector<std::uint32_t>& pixels, int& width, int& height) override;

protected:
    void StateChanged(Change what) override;
    void DoMoveTo(plat::Point to) override;
    void DoLineTo(plat::Point from, plat::Point to) override;
    void DoPolyline(std::span<const plat::Point> points) override;
    void DoPolygon(std::span<const plat::Point> points) override;
    void DoRectangle(const plat::Rect& r) override;
    void DoEllipse(const plat::Rect& r) override;
    void DoArc(const plat::Rect& r, plat::Point start, plat::Point end) override;
    void DoSetPixel(plat::Point p, plat::COLORREF color) override;
    void DoFillRect(const plat::Rect& r, const plat::BrushDesc& brush) override;
    void DoTextOut(plat::Point p, std::string_view text) override;
    plat::Size MeasureText(std::string_view text) override;
    plat::TextMetrics MeasureFont() override;
    bool DoBlt(const plat::Rect& dst, DrawContext& src, const plat::Rect& srcRect, plat::RasterOp rop) override;
    void DoRestoreDC(int level) override;

private:
    void Begin();
    /// Sets pen, brush, composition and clip of the painter for a line or a shape.
    void PrepareShape();
    /// Sets the clip and the plain composition for text, pixels and fills.
    void PreparePlain();
    void ApplyClip();
    /// The selected font as a QFont at its device size.
    const QFont& CurrentFont();
    /// A device rectangle from a logical one, normalised; right and bottom excluded.
    QRect DeviceRect(const plat::Rect& r) const;
    /// PrepareShape for a shape in a box; box gets the pixels its outline runs on. False
    /// when there is nothing to draw.
    bool PrepareBox(const plat::Rect& r, QRect& box);
    /// Sets the pixels of a line along a row or a column, or of a step to the next column,
    /// straight in the image, as QPainter's aliased one-pixel flat-capped line sets them (along
    /// a row or column from the smaller end up to, not including, the larger; a line of no
    /// length sets its point), without QPainter's cost per line. False, with nothing drawn,
    /// where the line or the pen need QPainter (PrepareShape first).
    bool PlainLine(plat::Point a, plat::Point b);
    /// The same for a rectangle of at least one pixel inside the image whose brush is solid or
    /// hollow: the fill covers the box less its right column and bottom row, the outline runs
    /// on the box's edges (PrepareBox first).
    bool PlainRect(const QRect& box);
    void PlainRow(int y, int left, int right, std::uint32_t color);
    void PlainColumn(int x, int top, int bottom, std::uint32_t color);

    std::unique_ptr<QImage> m_own;
    QImage* m_image = nullptr;
    QPainter m_painter;
    bool m_shapeDirty = true;
    bool m_clipDirty = true;
    bool m_fontDirty = true;
    QFont m_font;
    /// The pixels the painter draws on, taken at Begin: lines go straight into them only while
    /// the image still holds them.
    const uchar* m_bits = nullptr;
    /// Set by PrepareShape for copy mode: the pen is solid, thin and one pixel wide (m_penPixel
    /// its pixel) or null, and the brush solid (m_brushPixel) or hollow; in other modes all
    /// false, so that nothing is set straight.
    bool m_plainPen = false;
    bool m_nullPen = false;
    bool m_plainBrush = false;
    bool m_nullBrush = false;
    std::uint32_t m_penPixel = 0;
    std::uint32_t m_brushPixel = 0;
    /// Set by ApplyClip: the clip within the image.
    QRect m_plainClip;
    /// The logical end of the last line and its device pixel, while the mapping is unchanged.
    plat::Point m_lastEnd;
    plat::Point m_lastEndDevice;
    bool m_lastEndKept = false;
};

/// Maps the system's face names ("Arial", "Arial Narrow", "Times New Roman", "Courier New")
/// to the metric-compatible faces installed here; safe to call more than once.
void InstallFontSubstitutions();

/// The family that draws a face: the substitute of a system face, the face itself when it is
/// installed, else a sans, serif or monospaced face after the record's pitch-and-family byte.
QString ResolveFontFamily(const std::string& faceName, std::uint8_t pitchAndFamily);

/// The bytes of a PNG file of the image; empty when it cannot be encoded.
std::string PngFileBytes(const QImage& image);

/// The bytes of a PNG file of a white width x height image that draw paints; `printing` draws
/// it as a printed page at dpi (IsPrinting() set). Empty when no image could be made.
std::string PngFileBytes(
    int width, int height, const std::function<void(plat::DrawContext&)>& draw, int dpi = 96, bool printing = false);

/// Writes the bytes of a picture file at path as plat::WriteFileAtomic does: the file is whole or
/// not there (an existing one kept as it was). False for no bytes too; LastPictureError() says why.
[[nodiscard]] bool WritePictureFile(const std::string& path, const std::string& bytes);

/// Why the last picture write of this thread failed: the system's reason ("No space left on
/// device") or "the picture could not be drawn".
const std::string& LastPictureError();

/// PngFileBytes written at path by WritePictureFile.
[[nodiscard]] bool WritePng(const std::string& path,
                            int width,
                            int height,
                            const std::function<void(plat::DrawContext&)>& draw,
                            int dpi = 96,
                            bool printing = false);

/// Draws a page image over the whole width x height of the device the painter paints on,
/// pixel for pixel where the sizes agree, smoothly scaled where they do not.
void DrawPageImage(QPainter& painter, const QImage& page, int width, int height);

/// Draws one page for a paged device (a printer, a PDF writer): into an image of the page's
/// paintable area at dpi, with IsPrinting() set, then onto the page. A portrait layout gives
/// a portrait page (which the view refuses). False when the device cannot be painted on.
[[nodiscard]] bool
PrintPage(QPagedPaintDevice& device, const std::function<void(plat::DrawContext&)>& draw, int dpi = 300);

/// The bytes of a PDF file of one A4 landscape page drawn through PrintPage; empty when the page
/// could not be drawn.
std::string PdfPageFileBytes(const std::function<void(plat::DrawContext&)>& draw, int dpi = 300);

/// PdfPageFileBytes written at path by WritePictureFile.
[[nodiscard]] bool
WritePdfPage(const std::string& path, const std::function<void(plat::DrawContext&)>& draw, int dpi = 300);

} // namespace gui
