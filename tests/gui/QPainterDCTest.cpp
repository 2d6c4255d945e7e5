// The QPainter device context: pixels where the mapping puts them, invert-mode marks that
// vanish when drawn twice, block copies, the system's faces, and printed PDF pages.
#include "gui/QPainterDC.h"

#include "gui/OffscreenApp.h"
#include "platform/RecordingDC.h"
#include "support/Canvas.h"

#include <QFile>
#include <QFontInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

class QPainterDCTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { gui::EnsureGuiApp(); }
};

QRgb Rgb(int r, int g, int b)
{
    return qRgb(r, g, b);
}

/// Bounding box of the pixels that differ from white.
QRect InkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

using ectest::Font;
using ectest::MapCanvas;

TEST_F(QPainterDCTest, DrawsWhereTheMappingPutsIt)
{
    gui::QPainterDC dc(600, 400, 96, false, plat::RGB(255, 255, 255));
    MapCanvas(dc);
    // The same calls through the recording context give the device points to look at.
    plat::RecordingDC log(600, 400);
    MapCanvas(log);
    for (plat::DrawContext* c : { static_cast<plat::DrawContext*>(&dc), static_cast<plat::DrawContext*>(&log) }) {
        c->SetPixel(5000, 5000, plat::RGB(150, 150, 50));
        c->FillRect({ 2000, 9500, 2500, 9000 }, plat::SolidBrush(plat::RGB(0, 0, 255)));
        c->SetPen({ plat::PS_SOLID, 1, plat::RGB(255, 0, 0) });
        c->MoveTo(2000, 2000);
        c->LineTo(3000, 2000);
    }
    const std::vector<std::string> expected = {
        "pixel 5000,5000 #969632 @ 300,200",
        "fillrect 2000,9500 2500,9000 #0000ff @ 120,20 150,40",
        "pen solid 1 #ff0000 @ 1px",
        "moveto 2000,2000 @ 120,320",
        "line 2000,2000 3000,2000 @ 120,320 180,320",
    };
    EXPECT_EQ(std::vector<std::string>(log.Log().end() - 5, log.Log().end()), expected);

    const QImage& image = dc.Image();
    EXPECT_EQ(image.pixel(300, 200), Rgb(150, 150, 50));
    // FillRect covers left..right-1 and top..bottom-1.
    EXPECT_EQ(image.pixel(120, 20), Rgb(0, 0, 255));
    EXPECT_EQ(image.pixel(149, 39), Rgb(0, 0, 255));
    EXPECT_EQ(image.pixel(150, 39), Rgb(255, 255, 255));
    EXPECT_EQ(image.pixel(149, 40), Rgb(255, 255, 255));
    // A line leaves out its last pixel.
    EXPECT_EQ(image.pixel(120, 320), Rgb(255, 0, 0));
    EXPECT_EQ(image.pixel(179, 320), Rgb(255, 0, 0));
    EXPECT_EQ(image.pixel(180, 320), Rgb(255, 255, 255));
    EXPECT_EQ(image.pixel(150, 319), Rgb(255, 255, 255));

    // A wide pen: the frame pen of the graph (100 units, 6 pixels) centred on its line.
    dc.SetPen({ plat::PS_SOLID, 100, plat::RGB(150, 0, 105) });
    dc.MoveTo(5000, 1000);
    dc.LineTo(9000, 1000);
    EXPECT_EQ(image.pixel(400, 360 - 3), Rgb(150, 0, 105));
    EXPECT_EQ(image.pixel(400, 360 + 2), Rgb(150, 0, 105));
    EXPECT_EQ(image.pixel(400, 360 + 4), Rgb(255, 255, 255));
}

TEST_F(QPainterDCTest, OpaqueTextLeavesNothingOfTheTextBefore)
{
    // Status lines as a run writes them: on the same cells, each wiping the one before with its
    // background, the glyphs shifted by a narrower sign or one digit less. An odd canvas puts
    // the glyphs between pixels; the picture must equal the last text drawn alone.
    struct Overwrite
    {
        const char* what;
        const char* before;
        const char* after;
    };
    const Overwrite cases[] = {
        { "one digit less", "10.0s remaining     ", "9.8s remaining     " },
        { "a narrower sign shifts the line", "i = -8.543e-007A  Q = -3.524e-006C", "i = +1.233e-007A  Q = -2.338e-006C" },
        { "the quiet time's line wiped with its blanks", "Quiet Time = 1.6s  i= -1.234e-007A        ",
          "                                                           " },
        { "the countdown wiped with its blanks", "12.3s remaining     ", "                                                 " },
    };
    for (int height = 600; height <= 700; height += 9) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(height));
            auto draw = [&](gui::QPainterDC& dc, const char* text) {
                MapCanvas(dc);
                dc.SetFont(Font("Arial Narrow", -275));
                dc.SetBkMode(plat::OPAQUE);
                dc.SetBkColor(plat::RGB(255, 255, 255));
                dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
                for (int y : { 9987, 9931, 433, 391 })
                    dc.TextOut(7500 + y % 7, y, text);
            };
            gui::QPainterDC both(997, height, 96, false, plat::RGB(255, 255, 255));
            draw(both, c.before);
            draw(both, c.after);
            gui::QPainterDC alone(997, height, 96, false, plat::RGB(255, 255, 255));
            draw(alone, c.after);
            QRect differ;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < 997; ++x)
                    if (both.Image().pixel(x, y) != alone.Image().pixel(x, y))
                        differ |= QRect(x, y, 1, 1);
            EXPECT_TRUE(differ.isEmpty()) << "left over at " << differ.x() << "," << differ.y() << " "
                                          << differ.width() << " x " << differ.height();
        }
    }
}

TEST_F(QPainterDCTest, TestCardUsesTheSystemFacesAndTurnsTheYTitle)
{
    for (const auto& [face, family] : { std::pair{ "Arial", "Liberation Sans" },
                                        std::pair{ "Arial Narrow", "Liberation Sans Narrow" },
                                        std::pair{ "Times New Roman", "Liberation Serif" },
                                        std::pair{ "Courier New", "Liberation Mono" } }) {
        SCOPED_TRACE(face);
        const QString resolved = gui::ResolveFontFamily(face, 0);
        EXPECT_EQ(resolved, QString::fromLatin1(family));
        EXPECT_EQ(QFontInfo(QFont(resolved)).family(), resolved); // installed
    }
    EXPECT_EQ(gui::ResolveFontFamily("No Such Face", 0x12), "Liberation Serif");
    EXPECT_EQ(gui::ResolveFontFamily("", 0x31), "Liberation Mono");

    gui::QPainterDC card(900, 600, 96, false, plat::RGB(255, 255, 255));
    plat::DrawTestCard(card);
    // Frame of the plot box on its pixels: left edge at x = 180, 100 units = 9 pixels wide.
    EXPECT_EQ(card.Image().pixel(180, 300), Rgb(150, 0, 105));

    // A title at 2700 on the y-up canvas runs upwards: its ink is taller than wide and
    // its first letter sits at the bottom.
    gui::QPainterDC dc(600, 400, 96, false, plat::RGB(255, 255, 255));
    MapCanvas(dc);
    dc.SetFont(Font("Times New Roman", -21 * 25, 2700));
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    dc.SetBkMode(plat::TRANSPARENT);
    dc.TextOut(1000, 3000, "Current");
    const QRect ink = InkBox(dc.Image());
    EXPECT_GT(ink.height(), 2 * ink.width());
    EXPECT_LE(ink.bottom(), 280); // starts at device y 280 and rises from there
    EXPECT_GE(ink.left(), 60);    // the letters' tops face left of the reference point

    // Text extents follow the font: a 15 pixel Arial on the canvas, half as wide with the
    // width set to half its natural average width.
    dc.SetFont(Font("Arial", -15 * 25));
    const plat::TextMetrics tm = dc.GetTextMetrics();
    EXPECT_NEAR(tm.tmHeight, 15 * 1.15 * 25, 30);
    const plat::Size natural = dc.GetTextExtent("Potential / V");
    plat::FontDesc narrow = Font("Arial", -15 * 25);
    narrow.width = tm.tmAveCharWidth / 2;
    dc.SetFont(narrow);
    EXPECT_NEAR(dc.GetTextExtent("Potential / V").cx, natural.cx / 2, natural.cx / 10);
}

TEST_F(QPainterDCTest, InvertMarksVanishWhenDrawnTwice)
{
    gui::QPainterDC dc(600, 400, 96, false, plat::RGB(255, 255, 255));
    plat::DrawTestCard(dc);
    const QImage before = dc.Image().copy();

    const auto marks = [&dc] {
        MapCanvas(dc);
        dc.SetROP2(plat::R2_NOT);
        dc.SetPen({ plat::PS_SOLID, 1, plat::RGB(0, 0, 0) });
        dc.SetBrush(plat::NullBrush());
        // Rubber band segment by segment, a crosshair, a box and a polyline.
        dc.MoveTo(2500, 3000);
        dc.LineTo(7000, 3000);
        dc.LineTo(7000, 8000);
        dc.LineTo(2500, 8000);
        dc.LineTo(2500, 3000);
        dc.MoveTo(2000, 5000);
        dc.LineTo(9500, 5000);
        dc.MoveTo(5000, 2000);
        dc.LineTo(5000, 9500);
        dc.Rectangle(3000, 6000, 6000, 4000);
        const plat::Point fit[] = { { 2000, 2500 }, { 6000, 9000 }, { 9500, 4000 } };
        dc.Polyline(fit);
        dc.SetROP2(plat::R2_XORPEN);
        dc.SetPen({ plat::PS_SOLID, 30, plat::RGB(255, 0, 0) });
        dc.MoveTo(2200, 2200);
        dc.LineTo(9000, 9000);
        dc.SetROP2(plat::R2_COPYPEN);
    };
    marks();
    EXPECT_NE(dc.Image(), before);
    EXPECT_EQ(dc.Image().pixel(560, 200), ~before.pixel(560, 200) | 0xff000000u); // on the crosshair only
    marks();
    ASSERT_EQ(dc.Image().sizeInBytes(), before.sizeInBytes());
    EXPECT_EQ(std::memcmp(dc.Image().constBits(), before.constBits(), static_cast<std::size_t>(before.sizeInBytes())),
              0);
}

// Rows, columns, steps to the next column, pixels and boxes in copy mode skip QPainter: they must
// set the pixels QPainter's own aliased one-pixel line, point and rectangle set, ends outside the
// image and clips included.
TEST_F(QPainterDCTest, PlainLinesPixelsAndBoxesSetQPaintersPixels)
{
    constexpr int kW = 24;
    constexpr int kH = 20;
    const QRect clips[] = { {}, { 3, 4, 12, 9 }, { 6, 6, 1, 1 }, { 6, 6, 0, 5 } };
    QImage expected(kW, kH, QImage::Format_RGB32);
    int cases = 0;
    int failures = 0;
    const auto check = [&](const QRect& clip,
                           const std::function<void(QPainter&)>& qt,
                           const std::function<void(plat::DrawContext&)>& ours,
                           const std::string& what) {
        expected.fill(Qt::white);
        {
            QPainter painter(&expected);
            if (!clip.isNull())
                painter.setClipRect(clip);
            qt(painter);
        }
        gui::QPainterDC dc(kW, kH, 96, false, plat::RGB(255, 255, 255));
        if (!clip.isNull())
            dc.IntersectClipRect(clip.left(), clip.top(), clip.left() + clip.width(), clip.top() + clip.height());
        ours(dc);
        ++cases;
        if (dc.Image() != expected && ++failures <= 5)
            ADD_FAILURE() << what << " clip " << clip.x() << "," << clip.y() << " " << clip.width() << "x"
                          << clip.height();
    };
    QPen pen(QColor(200, 30, 10), 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    const plat::PenDesc ourPen{ plat::PS_SOLID, 0, plat::RGB(200, 30, 10) };
    // Lines along rows and columns, ends inside and outside; steps to the next column, either way
    // round, up and down by every height.
    std::vector<QLine> lines;
    for (int across : { -1, 0, 7, kH - 1, kH }) {
        for (int a = -3; a < kW + 3; a += 2) {
            for (int b = -2; b < kW + 3; ++b) {
                lines.emplace_back(across, a, across, b);
                lines.emplace_back(a, across, b, across);
            }
        }
    }
    for (int x : { 0, 5, kW - 2 }) {
        for (int y : { 0, 7, kH - 1 }) {
            for (int dy = -kH; dy <= kH; ++dy) {
                for (int dx : { -1, 1 }) {
                    if (QRect(0, 0, kW, kH).contains(x, y + dy))
                        lines.emplace_back(x + (dx < 0), y, x + (dx > 0), y + dy);
                }
            }
        }
    }
    for (const QRect& clip : clips) {
        for (const QLine& line : lines) {
            check(
                clip,
                [&](QPainter& p) {
                    p.setPen(pen);
                    p.drawLine(line);
                },
                [&](plat::DrawContext& dc) {
                    dc.SetPen(ourPen);
                    dc.MoveTo(line.x1(), line.y1());
                    dc.LineTo(line.x2(), line.y2());
                },
                "line " + std::to_string(line.x1()) + "," + std::to_string(line.y1()) + " to "
                    + std::to_string(line.x2()) + "," + std::to_string(line.y2()));
        }
        for (int x = -1; x <= kW; x += 3) {
            for (int y = -1; y <= kH; ++y) {
                check(
                    clip,
                    [&](QPainter& p) {
                        p.setPen(QPen(QColor(10, 200, 30), 1));
                        p.drawPoint(x, y);
                    },
                    [&](plat::DrawContext& dc) { dc.SetPixel(x, y, plat::RGB(10, 200, 30)); },
                    "pixel " + std::to_string(x) + "," + std::to_string(y));
            }
        }
        // Boxes: outlined and filled, filled only, outlined only; inside, at and over the edges.
        for (int style = 0; style < 3; ++style) {
            for (int x = -2; x < kW; x += 3) {
                for (int y = -2; y < kH; y += 3) {
                    for (int w = 1; w < 9; w += 2) {
                        for (int h = 1; h < 8; h += 2) {
                            check(
                                clip,
                                [&](QPainter& p) {
                                    p.setPen(style == 1 ? QPen(Qt::NoPen) : pen);
                                    p.setBrush(style == 2 ? QBrush(Qt::NoBrush) : QBrush(QColor(10, 40, 220)));
                                    p.drawRect(QRect(x, y, w - 1, h - 1));
                                },
                                [&](plat::DrawContext& dc) {
                                    dc.SetPen(style == 1 ? plat::PenDesc{ plat::PS_NULL, 0, 0 } : ourPen);
                                    dc.SetBrush(style == 2 ? plat::NullBrush()
                                                           : plat::SolidBrush(plat::RGB(10, 40, 220)));
                                    dc.Rectangle(x, y, x + w, y + h);
                                },
                                "box " + std::to_string(style) + " " + std::to_string(x) + "," + std::to_string(y) + " "
                                    + std::to_string(w) + "x" + std::to_string(h));
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0) << "of " << cases;
}

TEST_F(QPainterDCTest, PrintedPensKeepTheirScreenWeightAndStyle)
{
    // A 300 dpi page: a one-pixel screen pen is 3 pixels wide, a dotted one keeps its dots (three
    // times as long), and a curve drawn again in the background colour leaves nothing.
    gui::QPainterDC dc(1200, 400, 300, true, plat::RGB(255, 255, 255));
    MapCanvas(dc);
    dc.SetPen({ plat::PS_SOLID, 1, plat::RGB(0, 0, 0) });
    dc.MoveTo(1000, 5000);
    dc.LineTo(9000, 5000);
    dc.SetPen({ plat::PS_DOT, 1, plat::RGB(0, 0, 0) });
    dc.MoveTo(1000, 2500);
    dc.LineTo(9000, 2500);
    const QImage& image = dc.Image();
    const auto inkRows = [&](int x) {
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            rows += image.pixel(x, y) != qRgb(255, 255, 255) && y < 250 ? 1 : 0;
        return rows;
    };
    EXPECT_EQ(inkRows(600), 3);
    // Along the dotted line: dots and gaps alike 9 pixels.
    const int y = dc.LPtoDP({ 0, 2500 }).y;
    int runs = 0;
    int longest = 0;
    int run = 0;
    bool inked = false;
    for (int x = 200; x < 1000; ++x) {
        const bool ink = image.pixel(x, y) != qRgb(255, 255, 255);
        if (ink != inked) {
            ++runs;
            longest = std::max(longest, run);
            run = 0;
            inked = ink;
        }
        ++run;
    }
    EXPECT_GT(runs, 40);
    EXPECT_EQ(longest, 9);

    const QImage before = image.copy();
    const plat::Point trial[] = { { 1500, 6000 }, { 4000, 9500 }, { 8000, 7000 } };
    dc.SetPen({ plat::PS_SOLID, 2, plat::RGB(0, 63, 63) });
    dc.Polyline(trial);
    EXPECT_NE(dc.Image(), before);
    dc.SetPen({ plat::PS_SOLID, 2, dc.GetBkColor() });
    dc.Polyline(trial);
    EXPECT_EQ(dc.Image(), before);
}

TEST_F(QPainterDCTest, BlockCopiesAndPixels)
{
    gui::QPainterDC window(300, 200, 96, false, plat::RGB(255, 255, 255));
    plat::DrawTestCard(window);
    window.SetMapMode(plat::MM_TEXT); // block copies in pixels
    window.SetViewportOrg(0, 0);
    auto memory = window.CreateCompatibleDC(300, 200);
    ASSERT_NE(memory, nullptr);
    ASSERT_TRUE(memory->BitBlt(0, 0, 300, 200, window, 0, 0, plat::SRCCOPY));
    std::vector<std::uint32_t> copied;
    std::vector<std::uint32_t> shown;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(memory->GetPixels(copied, w, h));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    ASSERT_TRUE(window.GetPixels(shown, w, h));
    EXPECT_EQ(copied, shown);
    EXPECT_EQ(shown[0], 0xffffffffu);

    // A stretched copy doubles every pixel; a destination inversion twice restores it.
    auto big = window.CreateCompatibleDC(600, 400);
    ASSERT_NE(big, nullptr);
    ASSERT_TRUE(big->StretchBlt(0, 0, 600, 400, window, 0, 0, 300, 200, plat::SRCCOPY));
    const QImage& stretched = dynamic_cast<gui::QPainterDC&>(*big).Image();
    EXPECT_EQ(stretched.pixel(2 * 97, 2 * 61), window.Image().pixel(97, 61));
    EXPECT_EQ(stretched.pixel(2 * 97 + 1, 2 * 61 + 1), window.Image().pixel(97, 61));
    ASSERT_TRUE(window.BitBlt(10, 10, 50, 50, window, 0, 0, plat::DSTINVERT));
    EXPECT_EQ(window.Image().pixel(20, 20), qRgb(0, 0, 0));
    ASSERT_TRUE(window.BitBlt(10, 10, 50, 50, window, 0, 0, plat::DSTINVERT));
    ASSERT_TRUE(window.GetPixels(copied, w, h));
    EXPECT_EQ(copied, shown);

    // No bitmap of no size; no copy from a context of another kind.
    EXPECT_EQ(window.CreateCompatibleDC(0, 10), nullptr);
    plat::RecordingDC other(300, 200);
    EXPECT_FALSE(window.BitBlt(0, 0, 10, 10, other, 0, 0, plat::SRCCOPY));
}

TEST_F(QPainterDCTest, PdfIsOneLandscapePage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("card.pdf").toStdString();
    bool printing = false;
    int horizontalMm = 0;
    int verticalMm = 0;
    ASSERT_TRUE(gui::WritePdfPage(path, [&](plat::DrawContext& dc) {
        printing = dc.IsPrinting();
        horizontalMm = dc.GetDeviceCaps(plat::HORZSIZE);
        verticalMm = dc.GetDeviceCaps(plat::VERTSIZE);
        plat::DrawTestCard(dc);
    }));
    EXPECT_TRUE(printing);
    EXPECT_EQ(horizontalMm, 297);
    EXPECT_EQ(verticalMm, 210);

    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string pdf = file.readAll().toStdString();
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    const std::regex page(R"(/Type\s*/Page[^s])");
    EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), 1);
    std::smatch box;
    const std::regex mediaBox(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])");
    ASSERT_TRUE(std::regex_search(pdf, box, mediaBox));
    EXPECT_GT(std::stod(box[1].str()), std::stod(box[2].str()));
    // The page image is kept without loss.
    EXPECT_EQ(pdf.find("/DCTDecode"), std::string::npos);

    EXPECT_FALSE(gui::WritePdfPage(dir.filePath("missing/card.pdf").toStdString(), plat::DrawTestCard));
}
