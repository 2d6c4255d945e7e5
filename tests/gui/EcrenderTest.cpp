// ecrender: the drawing commands that ecctl leaves to the Qt front end, run as the program.
#include "datafile/CExpData.h"
#include "support/BadInputs.h"
#include "support/DataFiles.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

ectest::CommandResult RunEcrender(const std::string& args)
{
    return ectest::RunCommand(std::string(EC_BIN_DIR) + "/ecrender " + args + " 2>&1");
}

QImage Picture(const std::string& path)
{
    return QImage(QString::fromStdString(path));
}

} // namespace

TEST(Ecrender, DrawsPicturesAndDialogs)
{
    ectest::TempHome home;
    const std::string dir = home.Path();
    const std::string cv =
        ectest::WriteDataFile(dir, "cv.bin", [](CExpData& d) { ectest::FillCv(d, 500, 1.0f, "cv"); });
    ASSERT_FALSE(cv.empty());
    for (const char* name : { "cv2.bin", "cv3.bin" })
        ectest::WriteDataFile(
            dir, name, [&](CExpData& d) { ectest::FillCv(d, 400, name[2] == '2' ? 2.0f : 3.0f, "cv"); });
    const std::string list = "'" + dir + "/cv2.bin|cv3.bin'";

    struct Case
    {
        const char* what;
        std::string args;
        std::string out;
        int width;
    };
    const Case cases[] = {
        { "the test card", "render-test " + dir + "/card.png", dir + "/card.png", 900 },
        { "a demonstration plot", "plot-demo axes " + dir + "/axes.png", dir + "/axes.png", 900 },
        { "a data file's view",
          "render " + cv + " --width 640 --height 400 " + dir + "/view.png",
          dir + "/view.png",
          640 },
        { "an overlay of two more files",
          "render " + cv + " --overlay " + list + " --width 640 --height 400 " + dir + "/overlay.png",
          dir + "/overlay.png",
          640 },
        { "their parallel panels",
          "render " + cv + " --overlay " + list + " --layout 2 --width 640 --height 400 " + dir + "/parallel.png",
          dir + "/parallel.png",
          640 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ectest::CommandResult run = RunEcrender(c.args);
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(Picture(c.out).width(), c.width);
    }

    // ecctl render hands its arguments to ecrender and draws the same picture.
    const ectest::CommandResult viaEcctl = ectest::RunCommand(
        std::string(EC_BIN_DIR) + "/ecctl render " + cv + " --width 640 --height 400 " + dir + "/ecctl.png 2>&1");
    EXPECT_EQ(viaEcctl.status, 0) << viaEcctl.out;
    EXPECT_EQ(Picture(dir + "/ecctl.png"), Picture(dir + "/view.png"));

    // The dialog is drawn, then driven by the script as ecctl dialog drives it.
    const ectest::CommandResult dialog =
        RunEcrender("dialog --tech cv --script 'set High E (V)=0.5; ok' --png " + dir + "/dialog.png");
    EXPECT_EQ(dialog.status, 0) << dialog.out;
    EXPECT_NE(dialog.out.find("\"result\": \"ok\""), std::string::npos) << dialog.out;
    EXPECT_FALSE(Picture(dir + "/dialog.png").isNull());

    // A per-series dialog by its class, the same way.
    const ectest::CommandResult variant =
        RunEcrender("dialog --class CLsv23A --script 'click #531' --png " + dir + "/variant.png");
    EXPECT_EQ(variant.status, 0) << variant.out;
    EXPECT_NE(variant.out.find("\"m_bAllOn\": 1"), std::string::npos) << variant.out;
    EXPECT_FALSE(Picture(dir + "/variant.png").isNull());

    // The technique selector with its tree, the same way.
    const ectest::CommandResult selector =
        RunEcrender("dialog --selector --tech cv --script 'check View as tree; ok' --png " + dir + "/selector.png");
    EXPECT_EQ(selector.status, 0) << selector.out;
    EXPECT_NE(selector.out.find("\"ViewAsTree\": \"1\""), std::string::npos) << selector.out;
    EXPECT_FALSE(Picture(dir + "/selector.png").isNull());
}

// A scanning-probe grid file drawn as the image plot: a coloured surface over the picture, viewed
// from above after the key T.
TEST(Ecrender, SecmPlotDrawsTheImage)
{
    ectest::TempHome home;
    const std::string dir = home.Path();
    // 30 x 30 positions 1 um apart: a disk of high current in the middle.
    std::string text = "X/um \\ Y/um";
    for (int c = 0; c < 30; ++c)
        text += "," + std::to_string(c);
    for (int r = 0; r < 30; ++r) {
        text += "\n" + std::to_string(r);
        for (int c = 0; c < 30; ++c)
            text += (r - 15) * (r - 15) + (c - 15) * (c - 15) < 49 ? ",2e-9" : ",1e-10";
    }
    std::ofstream(dir + "/disk.csv", std::ios::binary) << text << "\n";
    const char* shots = std::getenv("EC_SCREENSHOT_DIR");
    const std::string png = (shots && *shots ? std::string(shots) : dir) + "/secm_plot.png";
    const ectest::CommandResult run = RunEcrender("secm plot " + dir + "/disk.csv --x-dist 30 --y-dist 30 --incr 1 "
                                                  "--plot 8 --keys T " + png);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("\"m_nx\": 30"), std::string::npos) << run.out;
    const QImage picture = Picture(png);
    ASSERT_EQ(picture.size(), QSize(1200, 800));
    // The colour ramp paints the cells: many colours, and a good share of the picture coloured.
    std::set<QRgb> colours;
    int coloured = 0;
    for (int y = 0; y < picture.height(); y += 2) {
        for (int x = 0; x < picture.width(); x += 2) {
            const QRgb p = picture.pixel(x, y);
            colours.insert(p);
            coloured += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
        }
    }
    EXPECT_GT(colours.size(), 20u);
    EXPECT_GT(coloured, 600 * 400 / 10);

    // Without a picture name it prints only; a name that is no picture is refused.
    EXPECT_EQ(RunEcrender("secm plot " + dir + "/disk.csv --x-dist 30 --y-dist 30 --incr 1 --plot 8").status, 0);
    const ectest::CommandResult bad =
        RunEcrender("secm plot " + dir + "/disk.csv --x-dist 30 --y-dist 30 --incr 1 --plot 8 " + dir + "/x.gif");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.out.find("must end in .png or .pdf"), std::string::npos) << bad.out;
}

TEST(Ecrender, RefusesBadInputWithItsOwnName)
{
    const ectest::CommandResult unknown = RunEcrender("link --port 1 handshake");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.out.find("ecrender: unknown command 'link'"), std::string::npos) << unknown.out;

    const ectest::CommandResult usage = RunEcrender("render-test");
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.out.find("ecrender: usage: ecrender render-test OUT.png|OUT.pdf"), std::string::npos) << usage.out;

    // Its output is checked as ecctl's is: here the usage text on a full disk.
    const ectest::CommandResult full = ectest::RunCommand(std::string(EC_BIN_DIR) + "/ecrender help 2>&1 >/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.out, "ecrender: cannot write the output: No space left on device\n");

    // ecctl draws nothing: it names the program that does.
    const ectest::CommandResult png = ectest::RunEcctl("dialog --tech cv --png /tmp/never.png");
    EXPECT_EQ(png.status, 2);
    EXPECT_EQ(png.out, "ecctl: --png draws through the Qt front end: ecrender dialog ... --png /tmp/never.png\n");
}

// A picture that cannot be written whole (here past the file-size limit of the shell, as on a full
// disk) fails with status 1 and one line that says why; no file is left where there was none, and
// one that was there keeps its bytes.
TEST(Ecrender, PicturesThatCannotBeWrittenLeaveNoFile)
{
    ectest::TempHome home;
    const std::string dir = home.Path();
    const std::string cv =
        ectest::WriteDataFile(dir, "cv.bin", [](CExpData& d) { ectest::FillCv(d, 500, 1.0f, "cv"); });
    ASSERT_FALSE(cv.empty());
    const std::string kept = dir + "/kept.pdf";
    std::ofstream(kept, std::ios::binary) << "an earlier page";
    struct Case
    {
        const char* what;
        std::string args;
        std::string out;
    };
    const Case cases[] = {
        { "a view as a PDF page", "render " + cv, dir + "/view.pdf" },
        { "a view as a picture", "render " + cv, dir + "/view.png" },
        { "a printed page over a file", "render " + cv + " --print", kept },
        { "the test card", "render-test", dir + "/card.pdf" },
        { "a demonstration plot", "plot-demo axes", dir + "/axes.png" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ectest::CommandResult run = ectest::RunCommand("ulimit -f 16; '" EC_BIN_DIR "/ecrender' " + c.args + " '"
                                                             + c.out + "' 2>&1 >/dev/null");
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_EQ(run.out, "ecrender: cannot write '" + c.out + "': File too large\n");
        if (c.out == kept) {
            std::ifstream in(kept, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an earlier page");
        } else {
            EXPECT_FALSE(std::filesystem::exists(c.out));
        }
    }
    // No temporary of a picture is left beside.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

// A data file that is missing, empty, a folder, random bytes or named in another encoding than
// UTF-8: render refuses it with one line and draws over no picture that is there.
TEST(Ecrender, BadDataFilesAreRefused)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("ecrender-bad");
    const std::string out = dir + "/view.png";
    std::ofstream(out, std::ios::binary) << "an existing picture";
    const auto inputs = ectest::MakeBadInputs(dir);
    ectest::ExpectBadInputsHarmless(std::string(EC_BIN_DIR) + "/ecrender", "render {IN} {OUT}", inputs, out, { dir });
    const auto missing = RunEcrender("render '" + dir + "/missing.bin' '" + out + "'");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out.find('\n'), missing.out.size() - 1) << missing.out;
}

TEST(Ecrender, ProbeCurvesAreDrawnUnderTheirModel)
{
    // An approach curve is no technique of the application's model 1960: drawn under --model 2220
    // (or 0, no model); the refusal names the model. ecctl pac draws its curves with ecrender.
    ectest::TempHome home;
    const std::string dir = home.Path();
    const std::string ecctl = std::string(EC_BIN_DIR) + "/ecctl ";
    const std::string theory = dir + "/theory.bin";
    const ectest::CommandResult made = ectest::RunCommand(
        ecctl + "pac --rg 10 --radius 5 --io 2e-9 --substrate 1 --out " + theory + " --png " + dir + "/pac.png 2>&1");
    ASSERT_EQ(made.status, 0) << made.out;
    EXPECT_EQ(Picture(dir + "/pac.png").width(), 1200);

    const auto refused = RunEcrender("render " + theory + " " + dir + "/no.png");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.out.find("(Probe Approach Curve under model 1960; --model 2220 reads it)"), std::string::npos)
        << refused.out;
    EXPECT_FALSE(std::filesystem::exists(dir + "/no.png"));
    for (const char* model : { "2220", "0" }) {
        SCOPED_TRACE(model);
        const std::string png = dir + "/curve" + model + ".png";
        const auto drawn = RunEcrender("render " + theory + " " + png + " --model " + model);
        EXPECT_EQ(drawn.status, 0) << drawn.out;
        EXPECT_EQ(Picture(png).width(), 1200);
    }
    const ectest::CommandResult viaEcctl =
        ectest::RunCommand(ecctl + "render " + theory + " --model 2220 " + dir + "/ecctl.png 2>&1");
    EXPECT_EQ(viaEcctl.status, 0) << viaEcctl.out;
    EXPECT_EQ(Picture(dir + "/ecctl.png"), Picture(dir + "/curve2220.png"));

    const ectest::CommandResult fit = ectest::RunCommand(
        ecctl + "pac fit " + theory + " --script 'click Conductor; ok' --png " + dir + "/fit.png 2>&1");
    EXPECT_EQ(fit.status, 0) << fit.out;
    EXPECT_FALSE(Picture(dir + "/fit.png").isNull());
}

TEST(Ecrender, TextsListTheColumnWithItsPeaks)
{
    // A voltammogram of two segments with two Gaussian peaks on a sloping background each way.
    ectest::TempHome home;
    const std::string dir = home.Path();
    const std::string cv = ectest::WriteDataFile(dir, "peaks.bin", [](CExpData& d) {
        const int half = 800;
        ectest::FillCv(d, 2 * half, 1.0f, "two peaks");
        d.m_fInitE = d.m_fHighE = 0.5f;
        d.m_fLowE = -0.3f;
        d.m_fInitPN = 0.0f;
        d.m_fScanRate = 0.1f;
        d.m_fSegments = 2.0f;
        d.m_iSegmentTo = 2;
        d.m_iPeakShape = 0;
        d.m_fPeakWidth = 0.5f;
        d.m_fPeakParam2 = 100.0f;
        d.m_fPeakParam3 = 1e-9f;
        for (int i = 0; i < 2 * half; ++i) {
            const bool forward = i < half;
            const float e = forward ? 0.5f - 0.001f * i : -0.3f + 0.001f * (i - half);
            const auto g = [e](float at) { return std::exp(-((e - at) / 0.03f) * ((e - at) / 0.03f)); };
            d.m_pY[i] = (forward ? 1e-5f : -1e-5f) * (g(0.3f) + 0.7f * g(-0.05f)) + 4e-6f * e;
        }
    });
    ASSERT_FALSE(cv.empty());
    const std::string png = dir + "/peaks.png";
    const ectest::CommandResult run = RunEcrender("render " + cv + " --texts " + png);
    ASSERT_EQ(run.status, 0) << run.out;
    for (const char* line : { "\"Segment 1:\"", "\"Ep = 0.300V\"", "\"Ep = -0.050V\"", "\"ip = ", "\"Ap = " })
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    EXPECT_NE(run.out.find("\"x\": 8000"), std::string::npos);
    EXPECT_EQ(Picture(png).width(), 1200);
}

// Noise at 0.1 s under X Freeze 0.7 .. 2.7 s: the statistics of points 7 to 26, in the column
// and again in the paint that lists what is drawn after it.
TEST(Ecrender, TextsOfNoiseTakeTheFrozenRangeAtEveryPaint)
{
    ectest::TempHome home;
    const std::string noise =
        ectest::WriteDataFile(home.Path(), "noise.bin", [](CExpData& d) { ectest::FillFrozenNoise(d, 0); });
    const ectest::CommandResult run = RunEcrender("render " + noise + " --texts");
    ASSERT_EQ(run.status, 0) << run.out;
    std::size_t found = 0;
    for (std::size_t at = run.out.find("\"i mean (A) =6.600e-006\""); at != std::string::npos;
         at = run.out.find("\"i mean (A) =6.600e-006\"", at + 1))
        ++found;
    EXPECT_EQ(found, 2u) << run.out;
}

// The older surface plot of a grid file: drawn in colour through ecctl (which hands the picture
// to ecrender), and its recorded lines printed by ecctl alone.
namespace {

// A grid file of 25 X by 20 Y positions holding a bowl of values.
void WriteHillGrid(const std::string& path)
{
    std::string text = "X/um \\ Y/um";
    for (int c = 0; c < 20; ++c)
        text += "," + std::to_string(2 * c);
    for (int r = 0; r < 25; ++r) {
        text += "\n" + std::to_string(r);
        for (int c = 0; c < 20; ++c)
            text += "," + std::to_string(1e-9 * ((r - 12) * (r - 12) + (c - 10) * (c - 10)));
    }
    std::ofstream(path, std::ios::binary) << text << "\n";
}

} // namespace

TEST(Ecrender, SurfacePlotDrawsTheGrid)
{
    ectest::TempHome home;
    const std::string dir = home.Path();
    WriteHillGrid(dir + "/hill.csv");
    const char* shots = std::getenv("EC_SCREENSHOT_DIR");
    const std::string png = (shots && *shots ? std::string(shots) : dir) + "/surface_plot.png";
    const ectest::CommandResult run = ectest::RunEcctl("plot-demo surface " + dir + "/hill.csv " + png + " --step 5");
    ASSERT_EQ(run.status, 0) << run.out;
    const QImage picture = Picture(png);
    ASSERT_EQ(picture.size(), QSize(1200, 800));
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 20u);

    const ectest::CommandResult recorded =
        ectest::RunEcctl("plot-demo surface " + dir + "/hill.csv " + dir + "/unused.png --input 'drag 29; key 80' --record");
    ASSERT_EQ(recorded.status, 0) << recorded.out;
    EXPECT_NE(recorded.out.find("\"orientation\": 2"), std::string::npos) << recorded.out;
    EXPECT_NE(recorded.out.find("polygon "), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir + "/unused.png"));
}

// The graph engine's oblique frame with the grid's rows as traces: drawn through ecctl and
// ecrender with the red traces inside the box, and its geometry printed from the recording.
TEST(Ecrender, Frame3DDrawsTheGridAsTraces)
{
    ectest::TempHome home;
    const std::string dir = home.Path();
    WriteHillGrid(dir + "/hill.csv");
    const char* shots = std::getenv("EC_SCREENSHOT_DIR");
    const std::string png = (shots && *shots ? std::string(shots) : dir) + "/frame3d_plot.png";
    const ectest::CommandResult run = ectest::RunEcctl("plot-demo frame3d " + dir + "/hill.csv " + png + " --type 2");
    ASSERT_EQ(run.status, 0) << run.out;
    const QImage picture = Picture(png);
    ASSERT_EQ(picture.size(), QSize(1200, 800));
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            red += picture.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
    EXPECT_GT(red, 1000);

    const ectest::CommandResult recorded =
        ectest::RunEcctl("plot-demo frame3d " + dir + "/hill.csv " + dir + "/unused.png --type 6 --columns --record");
    ASSERT_EQ(recorded.status, 0) << recorded.out;
    const auto flat = [](std::string s) {
        s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\n'; }), s.end());
        return s;
    };
    const std::string out = flat(recorded.out);
    EXPECT_NE(out.find("\"front\":[2000,5333,2000,7000]"), std::string::npos) << recorded.out.substr(0, 600);
    EXPECT_NE(out.find("\"titles\":[\"X/um\",\"Current/A\",\"Y/um\"]"), std::string::npos);
    EXPECT_NE(out.find("\"traces\":25"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir + "/unused.png"));
}

// The eight-channel Graph Options dialog drawn as the front end shows it, channel boxes ticked.
TEST(Ecrender, Option23DialogDraws)
{
    ectest::TempHome home;
    const char* shots = std::getenv("EC_SCREENSHOT_DIR");
    const std::string png = (shots && *shots ? std::string(shots) : home.Path()) + "/option23_dialog.png";
    const ectest::CommandResult run = RunEcrender(
        "dialog --class COption23 --set m_iTechnique=9,m_iDataSel=1,m_fXScale=1,m_fYScale=1,m_iSegFirst=1,"
        "m_iSegLast=1 --script 'cancel' --png " + png);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("\"#1209 (Ch 8)\": {\n      \"check\": 1"), std::string::npos) << run.out.substr(0, 400);
    const QImage picture = Picture(png);
    ASSERT_FALSE(picture.isNull());
    EXPECT_LE(picture.height(), 1000);
}
