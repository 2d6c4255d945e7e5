// Analysis > Calibration Curve and Standard Addition: the definition files (counted texts, refused
// files), the fits, the errors of the dialogs and the plot they leave on the document.
#include "dataproc/CCalib.h"
#include "dataproc/CStdadd.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "support/DialogScript.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCalib = 378;
constexpr int kStdadd = 380;

class Calibration : public ectest::DialogScript
{
protected:
    void SetUp() override
    {
        DialogScript::SetUp();
        doc = std::make_unique<CEcDoc>();
        ui.Reset();
    }
    void TearDown() override
    {
        doc.reset();
        DialogScript::TearDown();
    }

    void AnswerFile(const std::string& path)
    {
        plat::FileDialogResult r;
        r.ok = true;
        r.paths = { path };
        ui.AnswerFile(r);
    }

    std::vector<std::uint8_t> Bytes(const std::string& path)
    {
        std::vector<std::uint8_t> b;
        EXPECT_TRUE(plat::ReadFileBytes(path, b));
        return b;
    }

    static std::int32_t WordAt(const std::vector<std::uint8_t>& b, std::size_t at)
    {
        std::int32_t v = 0;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    }

    static void PutWord(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v)
    {
        std::memcpy(b.data() + at, &v, 4);
    }

    std::string Write(const std::string& name, const std::vector<std::uint8_t>& b)
    {
        const std::string path = home.Path() + "/" + name;
        EXPECT_TRUE(plat::WriteFileAtomic(path, b.data(), b.size()));
        return path;
    }

    ectest::TempHome home;
    std::unique_ptr<CEcDoc> doc;
};

// Offset of the first counted text of a calibration or standard-addition file: identifier,
// version, two reserved blocks, ten points, a reserved block.
constexpr std::size_t kTextsAt = 8 + 40 + 80 + 20;
constexpr const char* kFiveStandards = "set #1165=1; set #1172=2.04; set #1166=2; set #1173=4.03; set #1167=3; "
                                       "set #1174=6.01; set #1168=4; set #1175=8.02; set #1169=5; set #1176=9.98";

TEST_F(Calibration, LongHeaderIsStoredWholeAndReadBack)
{
    const std::string header(255, 'h');
    const std::string path = home.Path() + "/long.cal";
    AnswerFile(home.Path() + "/long"); // no extension: ".cal" is appended
    scripts[kCalib] = std::string(kFiveStandards) + "; set Header=" + header + "; set Note=n; click Save; cancel";
    doc->OnCalibrationCurve();
    ASSERT_TRUE(plat::FileExists(path)) << (ui.Boxes().empty() ? "" : ui.Boxes().back().text);

    const std::vector<std::uint8_t> b = Bytes(path);
    EXPECT_EQ(WordAt(b, 0), 100);
    EXPECT_EQ(WordAt(b, 4), 1);
    const std::size_t headerAt = kTextsAt + 4 * 4; // four empty axis texts before it
    ASSERT_GE(b.size(), headerAt + 4 + 510);
    EXPECT_EQ(WordAt(b, headerAt), 510);
    EXPECT_EQ(b[headerAt + 4], 'h');
    EXPECT_EQ(b[headerAt + 5], 0);
    EXPECT_EQ(WordAt(b, headerAt + 4 + 510), 2); // the note "n"
    EXPECT_EQ(b.size(), headerAt + 4 + 510 + 4 + 2 + 5 * 4);

    // Read in a fresh dialog: the header comes back whole, the standards with it; the line's
    // results keep what they showed (a file holds no line).
    AnswerFile(path);
    std::string shown;
    std::string slope;
    float conc5 = 0.0f;
    scripts[kCalib] = "set Slope=9; click Read";
    after[kCalib] = [&](plat::DialogDriver& d) {
        shown = d.Text("Header");
        slope = d.Text("Slope");
        conc5 = static_cast<float>(plat::ParseDouble(d.Text(1169)));
    };
    doc->OnCalibrationCurve();
    EXPECT_EQ(shown, header);
    EXPECT_EQ(slope, "9");
    EXPECT_EQ(conc5, 5.0f);
}

TEST_F(Calibration, RefusedFilesLeaveTheDialogAsItWas)
{
    CCalib writer;
    for (int k = 0; k < 6; ++k)
        writer.m_fX[k] = static_cast<float>(k + 1);
    writer.m_strHeader = "abc";
    const std::vector<std::uint8_t> good = writer.DefinitionBytes();
    const std::size_t headerAt = kTextsAt + 16;

    struct Case
    {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        const char* text = "Not a calib data file.";
    };
    const Case cases[] = {
        { "another identifier (a standard-addition file)", [](auto& b) { PutWord(b, 0, 101); } },
        { "a text count above 510", [&](auto& b) { PutWord(b, headerAt, 512); } },
        { "a text running past the end", [&](auto& b) { PutWord(b, b.size() - 4, 400); } },
        { "a file cut inside the points", [](auto& b) { b.resize(60); } },
        { "a file cut before its reserved texts", [](auto& b) { b.resize(b.size() - 8); } },
        // An entry takes any number, but nothing else; the points start after 48 bytes.
        { "a concentration that is no number",
          [](auto& b) { PutWord(b, 48, 0x7FC00000); },
          "Concentration of Standard 1 in bad.cal is nan.\nEnter a number." },
        { "an infinite peak height of the unknown",
          [](auto& b) { PutWord(b, 48 + 9 * 8 + 4, 0x7F800000); },
          "Peak Height of Unknown in bad.cal is inf.\nEnter a number." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> b = good;
        c.spoil(b);
        const std::string path = Write("bad.cal", b);
        ui.Reset();
        AnswerFile(path);
        std::string conc1;
        std::string headerShown;
        scripts[kCalib] = "set #1165=7; set Header=kept; click Read";
        after[kCalib] = [&](plat::DialogDriver& d) {
            conc1 = d.Text(1165);
            headerShown = d.Text("Header");
        };
        doc->OnCalibrationCurve();
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].caption, "Calibration Curve Error");
        EXPECT_EQ(ui.Boxes()[0].text, c.text);
        EXPECT_EQ(conc1, "7");
        EXPECT_EQ(headerShown, "kept");
    }

    // A count of 0 or less is an empty text that reads no bytes: the next text follows at once.
    CCalib blank;
    blank.m_strNote = "n";
    std::vector<std::uint8_t> negative = blank.DefinitionBytes();
    PutWord(negative, headerAt, -2);
    CCalib negativeReader;
    negativeReader.m_strHeader = "old";
    ASSERT_EQ(negativeReader.ReadDefinitionFile(Write("negative.cal", negative)), 1);
    EXPECT_EQ(negativeReader.m_strHeader, "");
    EXPECT_EQ(negativeReader.m_strNote, "n");

    // The sound file reads, and an odd count drops its last byte.
    std::vector<std::uint8_t> odd = good;
    PutWord(odd, headerAt, 5);
    odd.insert(odd.begin() + static_cast<long>(headerAt + 4 + 6), 0); // six bytes now follow the count
    CCalib reader;
    ASSERT_EQ(reader.ReadDefinitionFile(Write("odd.cal", odd)), 1);
    EXPECT_EQ(reader.m_strHeader, "ab");
    EXPECT_EQ(reader.m_fX[5], 6.0f);
}

TEST_F(Calibration, FiveStandardsGiveTheLineAndTheUnknown)
{
    float slope = 0, intercept = 0, correlation = 0, unknown = 0;
    scripts[kCalib] = std::string(kFiveStandards) + "; set #368=5; click Calculate";
    after[kCalib] = [&](plat::DialogDriver& d) {
        slope = static_cast<float>(plat::ParseDouble(d.Text("Slope")));
        intercept = static_cast<float>(plat::ParseDouble(d.Text("Intercept")));
        correlation = static_cast<float>(plat::ParseDouble(d.Text("Correlation")));
        unknown = static_cast<float>(plat::ParseDouble(d.Text(1171)));
    };
    doc->OnCalibrationCurve();
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(plat::Format("%.3f", static_cast<double>(slope)), "1.987");
    EXPECT_EQ(plat::Format("%.3f", static_cast<double>(intercept)), "0.055");
    EXPECT_EQ(plat::Format("%.5f", static_cast<double>(correlation)), "0.99999");
    EXPECT_NEAR(unknown, (5.0f - intercept) / slope, 1e-5f);
}

// Heights of peaks that the data show as negative currents make a falling line, which gives the
// unknown's concentration as a rising one does; a flat line cannot, and says so at Calculate
// (which shows its fit) and at Plot, which plots the points and the line with no concentration.
// Without an unknown's height a flat line is no fault.
TEST_F(Calibration, FallingLineGivesTheUnknownAndAFlatOneIsSaid)
{
    // Every entry is set, as the dialog opens with what the last OK or Plot left.
    const std::string falling =
        "set #1165=1; set #1172=-2.697e-7; set #1166=2; set #1173=-5.394e-7; set #1167=3; "
        "set #1174=-8.091e-7; set #1168=4; set #1175=-1.0788e-6; set #1169=5; set #1176=-1.3485e-6; "
        "set #1170=0; set #367=0; set #1171=0";
    const std::string flat = "set #1165=1; set #1172=1e-7; set #1166=2; set #1173=2e-7; set #1167=3; set #1174=1e-7; "
                             "set #1168=0; set #1175=0; set #1169=0; set #1176=0; set #1170=0; set #367=0; set #1171=0";
    struct Case
    {
        const char* what;
        std::string script;
        const char* button;
        const char* error; // nullptr: no box
        double unknown;    // what the unknown's box shows, or once plotted the plot's concentration
        int plotted;       // the points plotted; 0: the dialog stays open
        const char* fit = nullptr; // slope, intercept and correlation shown, where checked
    };
    const Case cases[] = {
        { "a falling line", falling + "; set #368=-1.348e-7", "Calculate", nullptr, 0.4998, 0 },
        { "a falling line plots", falling + "; set #368=-1.348e-7", "Plot", nullptr, 0.4998, 5 },
        { "a flat line with an unknown",
          flat + "; set #368=1.5e-7; set #1171=7",
          "Calculate",
          "Slope can not be zero: the unknown has no concentration.",
          0.0,
          0,
          "0 1.33333e-007 0" },
        { "a flat line with an unknown at Plot",
          flat + "; set #368=1.5e-7; set #1171=7",
          "Plot",
          "Slope can not be zero: the unknown has no concentration.",
          0.0,
          3,
          "9 0 0" },
        { "a flat line without an unknown",
          flat + "; set #368=0; set #1171=7",
          "Calculate",
          nullptr,
          0.0,
          0,
          "0 1.33333e-007 0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Reset();
        g_fSampleConc = -1.0f;
        doc->m_iCalibPlot = 0;
        bool open = false;
        double unknown = -1.0;
        std::string fit;
        scripts[kCalib] = c.script + "; set Slope=9; set Intercept=0; set Correlation=0; click " + c.button;
        after[kCalib] = [&](plat::DialogDriver& d) {
            open = d.IsOpen();
            unknown = plat::ParseDouble(d.Text(1171));
            fit = d.Text("Slope") + " " + d.Text("Intercept") + " " + d.Text("Correlation");
        };
        doc->OnCalibrationCurve();
        if (c.error) {
            ASSERT_EQ(ui.Boxes().size(), 1u);
            EXPECT_EQ(ui.Boxes()[0].caption, "Calibration Curve Error");
            EXPECT_EQ(ui.Boxes()[0].text, c.error);
        } else {
            EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;
        }
        if (c.fit) {
            EXPECT_EQ(fit, c.fit);
        }
        EXPECT_EQ(open, c.plotted == 0);
        if (open) {
            EXPECT_NEAR(unknown, c.unknown, 1e-4);
        } else {
            EXPECT_NEAR(g_fSampleConc, c.unknown, 1e-4f); // the plot's result line, none for 0
            EXPECT_EQ(doc->m_iCalibPlot, 1);
            EXPECT_EQ(doc->m_data.m_iPointCount, c.plotted);
        }
    }
    // The entries that Plot left are cleared for the next use.
    scripts[kCalib] = flat
        + "; set #1165=0; set #1172=0; set #1166=0; set #1173=0; set #1167=0; set #1174=0; "
          "set #368=0; set Slope=0; ok";
    after.clear();
    doc->OnCalibrationCurve();
}

TEST_F(Calibration, StandardsAfterABlankOneAreIgnored)
{
    for (const char* button : { "Calculate", "Plot" }) {
        SCOPED_TRACE(button);
        ui.Reset();
        bool open = false;
        scripts[kCalib] = std::string("set #1165=1; set #1172=2; set #1166=2; set #1173=4; ")
            + "set #1168=4; set #1175=8; set #1169=5; set #1176=10; set #1170=6; set #367=12; click " + button;
        after[kCalib] = [&](plat::DialogDriver& d) { open = d.IsOpen(); };
        doc->OnCalibrationCurve();
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].text, "At least 3 data points for calibration curve.");
        EXPECT_TRUE(open);
        EXPECT_EQ(doc->m_iXYPlotMode, 0);
    }
}

TEST_F(Calibration, PlotShowsThePointsAndIsRemembered)
{
    g_fSampleConc = 0.0f;
    scripts[kCalib] = std::string(kFiveStandards) + "; set #368=6.016; set Header=Cal; set X Axis Title=c; click Plot";
    doc->OnCalibrationCurve();
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(doc->m_iXYPlotMode, 1);
    EXPECT_EQ(doc->m_iCalibPlot, 1);
    EXPECT_EQ(doc->m_iCalibResults, 1);
    EXPECT_EQ(doc->m_data.m_iPointCount, 5);
    EXPECT_EQ(doc->m_data.m_iWindowFirst, 0);
    EXPECT_EQ(doc->m_data.m_iWindowLast, 5);
    EXPECT_EQ(doc->m_pDispX[4], 5.0f);
    EXPECT_EQ(doc->m_pDispY[2], 6.01f);
    EXPECT_EQ(doc->m_data.m_strHeader, "Cal");
    EXPECT_EQ(doc->m_data.m_strText5, "c");
    EXPECT_NEAR(g_fSampleConc, 3.0f, 1e-4f);

    // The next use opens with the values of this one; Cancel keeps them.
    std::string conc3;
    scripts[kCalib] = "set #1167=99; cancel";
    inspect[kCalib] = [&](plat::DialogDriver& d) { conc3 = d.Text(1167); };
    doc->OnCalibrationCurve();
    EXPECT_EQ(conc3, "3");
    doc->OnCalibrationCurve();
    EXPECT_EQ(conc3, "3");
    inspect.clear();

    // All concentrations equal: document error 14 and no plot.
    doc->ResetPlotMode();
    ui.Reset();
    scripts[kCalib] = "set #1165=1; set #1166=1; set #1167=1; set #1168=1; set #1169=1; click Plot";
    doc->OnCalibrationCurve();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Plot will not work if all the X points are equal.");
    EXPECT_EQ(doc->m_iXYPlotMode, 0);
}

TEST_F(Calibration, StandardAdditionLineAndErrors)
{
    struct Case
    {
        const char* what;
        const char* script;
        const char* error; // nullptr: no box
        const char* slope;
        const char* correlation;
    };
    const Case cases[] = {
        { "one addition: the line through both points", "set #368=2; set #1165=1; set #1172=4", nullptr, "2", "1" },
        { "three additions pinned to the unknown",
          "set #368=1; set #1165=1; set #1172=2.2; set #1166=2; set #1173=2.8; set #1167=3; set #1174=4.1",
          nullptr,
          nullptr,
          nullptr },
        { "falling heights", "set #368=2; set #1165=1; set #1172=1", "Slope should be greater than zero.", "0", "0" },
        { "one addition of concentration 0",
          "set #368=2; set #1172=3",
          "Slope should be greater than zero.",
          "0",
          "0" },
        { "unknown height 0", "set #1165=1; set #1172=3", "Unknown peak height can not be zero.", "0", "0" },
        { "the unknown alone", "set #368=2", "At least 2 data points for standard addition.", "0", "0" },
        { "a blank addition ends the count",
          "set #368=2; set #1165=1; set #1172=4; set #1167=3; set #1174=1",
          nullptr,
          "2",
          "1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Reset();
        CStdadd dlg;
        plat::DialogDriver d(dlg);
        d.Open();
        ASSERT_TRUE(d.Run(std::string(c.script) + "; click Calculate")) << d.Error();
        if (c.error) {
            ASSERT_EQ(ui.Boxes().size(), 1u);
            EXPECT_EQ(ui.Boxes()[0].caption, "Standard Addition Error");
            EXPECT_EQ(ui.Boxes()[0].text, c.error);
        } else {
            EXPECT_TRUE(ui.Boxes().empty());
        }
        if (c.slope) {
            EXPECT_EQ(d.Text("Slope"), c.slope);
            EXPECT_EQ(d.Text("Correlation"), c.correlation);
        } else {
            // The thousand copies of the unknown's point pull the line through it: least squares
            // over the four points and 1000 copies of (0, 1), in double precision, give the slope
            // 1.0071184 and the correlation 0.996863 (the four points alone: 0.99 and 0.9912).
            const double slope = plat::ParseDouble(d.Text("Slope"));
            EXPECT_NEAR(slope, 1.0071184, 1e-5);
            EXPECT_NEAR(plat::ParseDouble(d.Text("Correlation")), 0.996863, 1e-6);
            EXPECT_NEAR(plat::ParseDouble(d.Text(1171)), 1.0 / slope, 1e-4);
            EXPECT_NEAR(dlg.m_fCorrelation, 1.0f, 1e-2f);
        }
    }
}

TEST_F(Calibration, StandardAdditionPlotReachesBackToTheUnknown)
{
    scripts[kStdadd] = "set #368=2; set #1165=1; set #1172=4; set Header=SA; click Plot";
    doc->OnStandardAddition();
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(doc->m_iXYPlotMode, 1);
    EXPECT_EQ(doc->m_iStdAddPlot, 1);
    EXPECT_EQ(doc->m_iCalibResults, 1);
    EXPECT_EQ(doc->m_data.m_iPointCount, 2);
    EXPECT_EQ(doc->m_pDispX[0], 0.0f);
    EXPECT_EQ(doc->m_pDispY[1], 4.0f);
    EXPECT_EQ(g_fStdAddSlope, 2.0f);
    EXPECT_EQ(g_fStdAddIntercept, 2.0f);
    EXPECT_EQ(g_fStdAddCorrelation, 1.0f);
    EXPECT_EQ(g_fSampleConc, 1.0f);
    EXPECT_EQ(g_fStdAddExtent, 1.0f);

    // A falling line keeps the dialog open at Plot.
    ui.Reset();
    bool open = false;
    scripts[kStdadd] = "set #1172=1; click Plot";
    after[kStdadd] = [&](plat::DialogDriver& d) { open = d.IsOpen(); };
    doc->OnStandardAddition();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Slope should be greater than zero.");
    EXPECT_TRUE(open);
}

} // namespace
