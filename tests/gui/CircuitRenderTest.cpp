// ecrender circuit: an R(C|R) circuit drawn offscreen through the Qt context, symbols in black
// and every label in blue.
#include "gui/OffscreenApp.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <QImage>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

int Count(const QImage& image, const QRect& area, bool (*match)(QRgb))
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += match(image.pixel(x, y)) ? 1 : 0;
    return count;
}

bool Blue(QRgb c)
{
    return qBlue(c) > 200 && qRed(c) < 120 && qGreen(c) < 120;
}

bool Black(QRgb c)
{
    return qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80;
}

// Canvas units to pixels of a 1200 x 800 image.
QRect Area(int x0, int y0, int x1, int y1)
{
    return QRect(QPoint(x0 * 1200 / 10000, (10000 - y1) * 800 / 10000),
                 QPoint(x1 * 1200 / 10000, (10000 - y0) * 800 / 10000));
}

TEST(CircuitRender, AnRcCircuitWithItsLabels)
{
    gui::EnsureGuiApp();
    const std::string dir = ectest::MakeTempDir("render");
    const std::string net = dir + "/rc.net";
    std::ofstream(net) << "R 5 at 3500 5000\nR 100 at 5500 3200\nC 1e-4 at 5500 6800\n"
                          "wire 1 -3\nwire +3 -4\nwire +3 -5\nwire +4 -2\nwire +5 -2\n";
    const std::string png = dir + "/rc.png";
    const auto run =
        ectest::RunCommand(std::string(EC_BIN_DIR) + "/ecrender circuit " + net + " --png " + png + " 2>&1");
    ASSERT_EQ(run.status, 0) << run.out;
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(png)));
    ASSERT_EQ(image.size(), QSize(1200, 800));
    // Each element: its symbol on its line, its label (name and value) just above it.
    for (const auto& [x, y] : { std::pair{ 3500, 5000 }, std::pair{ 5500, 3200 }, std::pair{ 5500, 6800 } }) {
        SCOPED_TRACE(x * 10000 + y);
        EXPECT_GT(Count(image, Area(x, y - 100, x + 400, y + 100), Black), 20);
        EXPECT_GT(Count(image, Area(x, y + 150, x + 500, y + 500), Blue), 20);
    }
    // The terminals and the wire between them and R1.
    EXPECT_GT(Count(image, Area(250, 4900, 350, 5100), Black), 20);
    EXPECT_GT(Count(image, Area(1000, 4950, 3000, 5050), Black), 150);
}

} // namespace
