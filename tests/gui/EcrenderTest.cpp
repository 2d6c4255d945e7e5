// ecrender: the drawing commands that ecctl leaves to the Qt front end, run as the program.
#include "support/BadInputs.h"
#include "support/DataFiles.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ectest::CommandResult run = RunEcrender(c.args);
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(Picture(c.out).width(), c.width);
    }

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
}

TEST(Ecrender, RefusesBadInputWithItsOwnName)
{
    const ectest::CommandResult unknown = RunEcrender("link --port 1 handshake");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.out.find("ecrender: unknown command 'link'"), std::string::npos) << unknown.out;

    const ectest::CommandResult usage = RunEcrender("render-test");
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.out.find("ecrender: usage: ecrender render-test OUT.png|OUT.pdf"), std::string::npos) << usage.out;

    // ecctl draws nothing: it names the program that does.
    const ectest::CommandResult png = ectest::RunEcctl("dialog --tech cv --png /tmp/never.png");
    EXPECT_EQ(png.status, 2);
    EXPECT_EQ(png.out, "ecctl: --png draws through the Qt front end: ecrender dialog ... --png /tmp/never.png\n");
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
