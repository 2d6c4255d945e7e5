// ecctl dialog --graphics, run as the program: the Graphics commands' dialogs on data files of
// several techniques, the pickers answered by the script, the fields that changed and the
// settings file; a plot type chosen in Graph Options and saved comes back with the file.
#include "datafile/CExpData.h"
#include "support/DataFiles.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

namespace {

// Parsing runs with exceptions off, so output that is not JSON comes back as a discarded value,
// and the first lookup by key on it throws and fails the test there. The status check does not
// stop the test and prints the output when it fails. Commands that should be refused therefore go
// through ectest::RunEcctl instead.
nlohmann::json RunJson(const std::string& args)
{
    const ectest::CommandResult run = ectest::RunEcctl(args);
    EXPECT_EQ(run.status, 0) << run.out;
    return nlohmann::json::parse(run.out, nullptr, false);
}

// gtest builds a new fixture for each test, so the three data files are written afresh every time.
// The runs inside one test share the home, so what one run leaves in the settings file is there
// for the next.
class EcctlGraphicsDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        dir = home.Path();
        // The segment count is set after FillCv, so it is the value that lands in the file.
        // RefusedScaleAndOrderedChoices relies on the 3.
        cv = ectest::WriteDataFile(dir, "cv.bin", [](CExpData& d) {
            ectest::FillCv(d, 300, 1.0f, "cv");
            d.m_fSegments = 3.0f;
        });
        // m_pY holds two curves end to end: values 0 to 39 run from 100 to 139, values 40 to 79
        // from -10 to -400. The offset of the second curve is the point count, so the 40s here
        // must change together. X falls from 100000 to 2500.
        impedance = ectest::WriteDataFile(dir, "imp.bin", [](CExpData& d) {
            d.m_iTechnique = 14;
            d.m_iPointCount = d.m_iWindowLast = 40;
            for (int i = 0; i < 40; ++i) {
                d.m_pX[i] = 1e5f / static_cast<float>(i + 1);
                d.m_pY[i] = 100.0f + static_cast<float>(i);
                d.m_pY[40 + i] = -10.0f * static_cast<float>(i + 1);
            }
        });
        // With a second channel, the loop fills twice the point count. X starts again at 0 for the
        // second hundred through i % 100, while Y climbs on from 0.1 to 0.299. The X step equals
        // the sample interval of 0.01.
        cp = ectest::WriteDataFile(dir, "cp.bin", [](CExpData& d) {
            d.m_iTechnique = 15;
            d.m_iSecondChannel = 1;
            d.m_iPointCount = d.m_iWindowLast = 100;
            d.m_fSampleInterval = 0.01f;
            for (int i = 0; i < 200; ++i) {
                d.m_pX[i] = 0.01f * static_cast<float>(i % 100);
                d.m_pY[i] = 0.1f + 0.001f * static_cast<float>(i);
            }
        });
        // An empty path stands for a file that could not be written. A fatal failure in SetUp
        // keeps gtest from running the test body, so no dialog is started on a missing file.
        ASSERT_FALSE(cv.empty() || impedance.empty() || cp.empty());
    }

    // The single quotes carry the spaces, semicolons and # of a script through the shell as one
    // argument, so neither the path nor the script may contain a single quote itself.
    nlohmann::json Graphics(const std::string& kind, const std::string& file, const std::string& script)
    {
        return RunJson("dialog --graphics " + kind + " --file '" + file + "' --script '" + script + "'");
    }

    ectest::TempHome home;
    std::string dir;
    std::string cv;
    std::string impedance;
    std::string cp;
};

TEST_F(EcctlGraphicsDialog, GraphOptionsDialogsAndTheirDataLists)
{
    // The technique in the file decides which dialog opens: 176 without a Data list for the cv
    // file, 175 with one for the impedance file.
    const nlohmann::json ofCv = Graphics("options", cv, "cancel");
    EXPECT_EQ(ofCv["dialog"]["id"], 176);
    EXPECT_EQ(ofCv["result"], "cancel");
    EXPECT_FALSE(ofCv["lists"].contains("#266 (Data)")) << "no Data list";
    EXPECT_EQ(ofCv["settingsFileWritten"], false);
    EXPECT_TRUE(ofCv["changed"].empty());

    const nlohmann::json ofImpedance = Graphics("options", impedance, "cancel");
    EXPECT_EQ(ofImpedance["dialog"]["id"], 175);
    const nlohmann::json& entries = ofImpedance["lists"]["#266 (Data)"];
    // The size is asserted before indexing because reading past the end of a const JSON array is
    // undefined.
    ASSERT_EQ(entries.size(), 15u);
    EXPECT_EQ(entries[0], "Nyquist:   Z\"  -  Z'");
    EXPECT_EQ(entries[14], "Interactive 3D Graphics");

    const nlohmann::json current = Graphics("options", cp, "select Data=Current - time; ok");
    EXPECT_EQ(current["changed"]["m_iPlotType"]["to"], 10);
    const nlohmann::json both = Graphics("options", cp, "select Data=Potential & Currnt - time; ok");
    EXPECT_EQ(both["changed"]["m_iPlotType"]["to"], 11);
    EXPECT_EQ(both["settingsFileWritten"], true);
}

TEST_F(EcctlGraphicsDialog, RefusedScaleAndOrderedChoices)
{
    // 0.05 lies under the lower limit of 0.1, so OK is refused: the dialog is still open when the
    // script ends, and nothing reaches the settings file.
    const nlohmann::json scale = Graphics("options", cv, "set X Scale=0.05; ok");
    EXPECT_EQ(scale["open"], true);
    EXPECT_EQ(scale["failed"]["message"], "Enter a number between 0.1 and 1.");
    EXPECT_EQ(scale["failed"]["field"], "#263 (X Scale)");
    EXPECT_EQ(scale["settingsFileWritten"], false);

    // The ends are given in the wrong order, 5 and 2. They come back as 2 to 3: the smaller one
    // becomes the start, and the end is 3, the segment count SetUp gave the file.
    const nlohmann::json ordered = Graphics("options", cv, "set Segments=5; set #274=2; set Electrode Area=0; ok");
    EXPECT_EQ(ordered["changed"]["m_setup.m_iSegmentFrom"]["to"], 2);
    EXPECT_EQ(ordered["changed"]["m_setup.m_iSegmentTo"]["to"], 3);
    EXPECT_FALSE(ordered["changed"].contains("m_setup.m_fElectrodeArea")) << "an area of 0 comes back as 1.0";
}

TEST_F(EcctlGraphicsDialog, FontAndColorThroughThePickers)
{
    // The pick step comes before the click because the picker opened by Change takes its answer
    // from it. The size of 10.5 comes back as 10, and weight 600 is shown as Demibold.
    const nlohmann::json font =
        Graphics("font", cv, "pick face=Arial weight=600 italic=1 size=10.5; click Header::Change; ok");
    EXPECT_EQ(font["controls"]["#218 (Header::Style)"], "Demibold Italic");
    EXPECT_EQ(font["controls"]["#219 (Header::Size)"], "10");
    EXPECT_EQ(font["changed"]["g_iFontSize[2]"]["to"], 10);
    EXPECT_EQ(font["changed"]["g_fontItem[2]"]["to"]["m_iWeight"], 600);
    EXPECT_EQ(font["settingsFileWritten"], true);

    // The next document reads the face and weight from the settings file; italics are not kept.
    const nlohmann::json again = Graphics("font", cv, "cancel");
    EXPECT_EQ(again["controls"]["#217 (Header::Font)"], "Arial");
    EXPECT_EQ(again["controls"]["#218 (Header::Style)"], "Demibold");
    EXPECT_EQ(again["settingsFileWritten"], false);

    const nlohmann::json color = Graphics("color", cv, "pick #00FF00; click Curve 3::Change; ok");
    // Pure green is the same number whether red or blue comes first, so the expected value does
    // not depend on the byte order of the colour.
    EXPECT_EQ(color["changed"]["g_crCurve[3]"]["to"], 0x00FF00);
    EXPECT_EQ(color["controls"]["#205 (Curve 3::Color)"], "#00FF00");
}

TEST_F(EcctlGraphicsDialog, AxisAndTextOnTheGraph)
{
    const nlohmann::json axis = Graphics("axis-y", cv, "select Long Divisions=5; check Title; set #260=Current; ok");
    EXPECT_EQ(axis["dialog"]["id"], 1035);
    EXPECT_EQ(axis["changed"]["m_setup.m_iHeader45"]["to"], 5);
    EXPECT_EQ(axis["changed"]["m_data.m_strText7"]["to"], "Current");

    // The text dialog needs a point on the graph, which the Graphics helper has no parameter for,
    // so the command is written out here.
    const nlohmann::json text =
        RunJson("dialog --graphics text --file '" + cv + "' --at 5000,5000 --script 'set Text=Peak A; ok'");
    EXPECT_EQ(text["dialog"]["id"], 501);
    ASSERT_EQ(text["changed"]["insertedTexts"]["to"].size(), 1u);
    EXPECT_EQ(text["changed"]["insertedTexts"]["to"][0]["text"], "Peak A");

    // Without --at the command ends with status 2 and a plain line instead of JSON, so RunJson
    // cannot be used.
    const ectest::CommandResult noPoint = ectest::RunEcctl("dialog --graphics text --file '" + cv + "'");
    EXPECT_EQ(noPoint.status, 2);
    EXPECT_EQ(noPoint.out, "ecctl: --graphics text needs --at X,Y\n");
}

TEST_F(EcctlGraphicsDialog, PlotTypeChosenAndSavedOpensWithTheFile)
{
    const std::string saved = dir + "/bode.bin";
    const nlohmann::json options =
        RunJson("dialog --graphics options --file '" + impedance
                + "' --script 'select Data=Bode: log Z & Phase  -  log freq; ok' --save '" + saved + "'");
    EXPECT_EQ(options["saved"], saved);
    const ectest::CommandResult opened = ectest::RunEcctl("open '" + saved + "'");
    // The output is searched as text, so the match depends on the single space printed after the
    // colon.
    EXPECT_NE(opened.out.find("\"m_iPlotData\": 1"), std::string::npos) << opened.out;
}

} // namespace
