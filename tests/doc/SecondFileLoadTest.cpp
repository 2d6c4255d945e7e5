// Second data files from disk: the overlay load of the next listed file beside untouched present
// data, and File > Print Multiple Files on the recording printer.
#include "app/CEcApp.h"
#include "datafile/CExpData.h"
#include "datafile/techniquefamilies.h"
#include "datafile/xyfile.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/HeadlessShell.h"
#include "platform/cmdids.h"
#include "platform/files.h"
#include "platform/print.h"
#include "platform/ui.h"
#include "support/DataFiles.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"
#include "view/CEcView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A Tafel file of n points, currents 0.1 A down to 10 uA over and over, saved as log i - E.
void FillTafel(CExpData& d, int n)
{
    ectest::FillCv(d, n, 1.0f, "tafel");
    d.m_iTechnique = 3;
    d.m_strTechAbbr = "TAFEL";
    d.m_iPlotData = 0;
    for (int i = 0; i < n; ++i)
        d.m_pY[i] = std::pow(10.0f, -static_cast<float>(i % 5 + 1));
}

class SecondFileLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::SetUi(&ui);
        g_iApplySegmentsToOverlay = 0;
    }
    void TearDown() override
    {
        plat::SetUi(nullptr);
        g_iApplySegmentsToOverlay = 0;
        g_iCvTimeDisplay = 0;
    }

    /// Present data: a 300-point voltammogram of two segments in the setup block and raw arrays.
    void PresentCv(int plotLayout)
    {
        CParamBlock& s = doc.m_setup;
        s.m_iTechnique = 0;
        s.m_iPointCount = 300;
        s.m_iSegmentFrom = 1;
        s.m_iSegmentTo = 1;
        s.m_fSegments = 2.0f;
        for (int i = 0; i < 300; ++i)
            doc.m_pRawY[i] = 1e-6f * static_cast<float>(i);
        doc.CopySetupToData();
        doc.m_iPlotLayout = plotLayout;
    }

    void List(const std::string& entries)
    {
        doc.m_strFileList = entries;
        doc.m_strFileListDir = home.Path();
    }

    ectest::TempHome home;
    plat::ScriptedUi ui;
    CEcDoc doc;
};

} // namespace

TEST_F(SecondFileLoad, OverlayFilesBesideUntouchedPresentData)
{
    PresentCv(1);
    const std::string a = ectest::WriteDataFile(home.Path(), "a.bin", [](CExpData& d) {
        ectest::FillCv(d, 100, 2.0f, "file a");
        d.m_fSegments = 2.0f;
        d.m_iSegmentFrom = 2;
        d.m_iSegmentTo = 2;
        d.m_iCurrentDensity = 0;
    });
    ASSERT_FALSE(a.empty());
    const std::vector<float> raw(doc.m_pRawY, doc.m_pRawY + 300);

    // The file keeps its own segment range, or takes the present one with "Apply to Overlay".
    List(a + "|a.bin|missing.bin");
    ASSERT_EQ(doc.LoadOverlayFile(), 1);
    EXPECT_EQ(doc.m_data.m_iSegmentFrom, 2);
    EXPECT_EQ(doc.m_data.m_iPointCount, 100);
    EXPECT_EQ(doc.m_data.m_strText5, "");
    EXPECT_FLOAT_EQ(doc.m_pDispY[10], 2e-9f * 11.0f);
    g_iApplySegmentsToOverlay = 1;
    ASSERT_EQ(doc.LoadOverlayFile(), 1);
    EXPECT_EQ(doc.m_data.m_iSegmentFrom, 1);

    // A missing file is passed over without a word.
    EXPECT_EQ(doc.LoadOverlayFile(), 0);
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_TRUE(doc.m_strFileList.empty());

    EXPECT_EQ(doc.m_setup.m_iPointCount, 300);
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), doc.m_pRawY));
    doc.CopySetupToData();
    EXPECT_EQ(doc.m_data.m_iPointCount, 300);
}

TEST_F(SecondFileLoad, OverlayCurvesTakeThePresentPlotType)
{
    // Present Tafel data shown as E - log i: the file saved as log i - E is drawn the same way.
    PresentCv(1);
    doc.m_setup.m_iTechnique = 3;
    doc.m_setup.m_iPlotData = 1;
    const std::string t = ectest::WriteDataFile(home.Path(), "t.bin", [](CExpData& d) { FillTafel(d, 20); });
    List(t);
    ASSERT_EQ(doc.LoadOverlayFile(), 1);
    EXPECT_EQ(doc.m_data.m_iPlotData, 1);
    EXPECT_FLOAT_EQ(doc.m_pDispX[2], -3.0f);
    EXPECT_NEAR(doc.m_pDispY[2], -0.498f, 1e-6f); // the potential the reader regenerates
}

TEST_F(SecondFileLoad, TwoPanelFileStaysInTheOverlay)
{
    // A chronoamperogram shown with its charge below: the overlay keeps its layout, and the
    // drawing of that file loses its auxiliary and microbalance columns.
    PresentCv(1);
    doc.m_setup.m_iTechnique = 4;
    doc.m_setup.m_iPlotData = 4;
    const std::string f = ectest::WriteDataFile(home.Path(), "ca.bin", [](CExpData& d) {
        ectest::FillCv(d, 50, 1.0f, "ca");
        d.m_iTechnique = 4;
        d.m_iAux = 1;
        d.m_iQcmFreq = 1;
    });
    List(f);
    ASSERT_EQ(doc.LoadOverlayFile(), 1);
    EXPECT_EQ(doc.m_iPlotLayout, 1);
    EXPECT_EQ(doc.m_data.m_iAux, 0);
    EXPECT_EQ(doc.m_data.m_iQcmFreq, 0);
    EXPECT_EQ(doc.m_data.m_iWindowLast, 50);
}

TEST_F(SecondFileLoad, UnderCvTimeDisplayASweepFileTakesItsOwnTimeWhereItsAxisIsTime)
{
    // A voltammogram of 800 points, 1 mV a point at 0.1 V/s: 10 ms a point against time. In its
    // own parallel panel and in an overlay over a voltammogram drawn against time it is drawn
    // against its own time; over square-wave data, drawn against potential, at its potentials.
    // The present data keep their time-axis step.
    const std::string cv = ectest::WritePeakCv(home.Path(), "cv.bin", 800);
    const struct
    {
        const char* layout;
        int present;
        int plotLayout;
        float x9;
    } cases[] = {
        { "parallel panel", 8, 2, 0.1f },
        { "overlay over a voltammogram", 0, 1, 0.1f },
        { "overlay over square-wave data", 8, 1, 0.491f },
    };
    g_iCvTimeDisplay = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        PresentCv(c.plotLayout);
        doc.m_setup.m_iTechnique = c.present;
        doc.m_fCvTimeStep = 0.5f;
        doc.m_iCvTimeColumn = 300;
        doc.m_iCvTimeShown = c.present == 0 ? 1 : 0;
        List(cv);
        ASSERT_EQ(doc.LoadOverlayFile(), 1);
        EXPECT_FLOAT_EQ(doc.m_pDispX[9], c.x9);
        EXPECT_FLOAT_EQ(doc.m_fCvTimeStep, 0.5f);
        EXPECT_EQ(doc.m_iCvTimeColumn, 300);
        EXPECT_EQ(doc.m_iCvTimeShown, c.present == 0 ? 1 : 0);
    }
}

TEST_F(SecondFileLoad, StepAndRampFilesArePresentedByTheirOwnStepsAndRamp)
{
    // The present data: two steps of 1000 points, a ramp of 1 A/s from 0. The files: two steps of
    // 500 points at 10 ms, whose Cottrell plot turns the second step with the first's end (5 s),
    // and a ramp of 2e-6 A/s from 1e-6 A, whose plot 3 draws the current. The data block keeps
    // the present data's step and ramp.
    const std::string ca = ectest::WriteDataFile(home.Path(), "ca.bin", [](CExpData& d) {
        d.m_iTechnique = tech::CA;
        d.m_strTechAbbr = "CA";
        d.m_iPointCount = 1000;
        d.m_iSegmentPoints = 500;
        d.m_fSegments = 2.0f;
        d.m_fSampleInterval = 0.01f;
        d.m_iPlotData = 1;
        for (int i = 0; i < 1000; ++i)
            d.m_pY[i] = i < 500 ? 1e-6f : -1e-6f;
    });
    const std::string ramp = ectest::WriteDataFile(home.Path(), "ramp.bin", [](CExpData& d) {
        d.m_iTechnique = tech::CPCR;
        d.m_strTechAbbr = "CPCR";
        d.m_iPointCount = 100;
        d.m_fSampleInterval = 0.01f;
        d.m_fScanRate = 2e-6f;
        d.m_fCathodicCurrent = 1e-6f;
        d.m_iPlotData = 3;
        for (int i = 0; i < 100; ++i) {
            d.m_pX[i] = 0.01f * static_cast<float>(i + 1);
            d.m_pY[i] = 0.5f;
        }
    });
    const struct
    {
        const char* what;
        const std::string& file;
        int plotLayout;
        int at;
        double x;
    } cases[] = {
        { "double step in an overlay", ca, 1, 999, 1.0 / std::sqrt(5.0) - 1.0 / std::sqrt(10.0) },
        { "double step in a parallel panel", ca, 2, 999, 1.0 / std::sqrt(5.0) - 1.0 / std::sqrt(10.0) },
        { "current ramp in a parallel panel", ramp, 2, 49, 2e-6 * 0.5 + 1e-6 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CParamBlock& s = doc.m_setup;
        s.m_iTechnique = tech::CA;
        s.m_iPointCount = 2000;
        s.m_iSegmentPoints = 1000;
        s.m_fSegments = 2.0f;
        s.m_fSampleInterval = 0.01f;
        s.m_fScanRate = 1.0f;
        s.m_fCathodicCurrent = 0.0f;
        s.m_iPlotData = 1;
        for (int i = 0; i < 2000; ++i) {
            doc.m_pRawX[i] = 0.01f * static_cast<float>(i + 1);
            doc.m_pRawY[i] = 1e-6f;
        }
        doc.CopySetupToData();
        doc.m_iPlotLayout = c.plotLayout;
        List(c.file);
        ASSERT_EQ(doc.LoadOverlayFile(), 1);
        EXPECT_NEAR(doc.m_pDispX[c.at], c.x, 1e-5 * std::fabs(c.x));
        EXPECT_EQ(doc.m_data.m_iSegmentPoints, 1000);
        EXPECT_EQ(doc.m_data.m_fSegments, 2.0f);
        EXPECT_EQ(doc.m_data.m_fScanRate, 1.0f);
        EXPECT_EQ(doc.m_data.m_fCathodicCurrent, 0.0f);
    }
}

TEST_F(SecondFileLoad, FileFlagsChooseTheFilesWindow)
{
    // Voltammograms of 320 points and segments of 128, the file shown as segment 2 in channel 2
    // of the present channel choice: the file's own whole-window and channel words decide.
    struct Case
    {
        const char* what;
        int presentWhole, fileWhole, presentSecond, fileSecond;
        int first, last;
    };
    const Case cases[] = {
        { "whole file over segmented present data", 0, 1, 0, 0, 0, 320 },
        { "segmented file over whole present data", 1, 0, 0, 0, 128, 256 },
        { "second channel recorded by the file only", 0, 0, 0, 1, 448, 576 },
        { "second channel recorded by the present data only", 0, 0, 1, 0, 128, 256 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PresentCv(1);
        doc.m_setup.m_iOption59 = c.presentWhole;
        doc.m_setup.m_iSecondChannel = c.presentSecond;
        doc.m_setup.m_iDataChannel = 1;
        doc.CopySetupToData();
        const std::string f = ectest::WriteDataFile(home.Path(), "cv.bin", [&](CExpData& d) {
            ectest::FillCv(d, 320, 1.0f, "cv");
            d.m_fHighE = -0.5f + 0.128f;
            d.m_fSegments = 4.0f;
            d.m_iSegmentFrom = 2;
            d.m_iSegmentTo = 2;
            d.m_iOption59 = c.fileWhole;
            d.m_iSecondChannel = c.fileSecond;
        });
        List(f);
        ASSERT_EQ(doc.LoadOverlayFile(), 1);
        EXPECT_EQ(doc.m_data.m_iWindowFirst, c.first);
        EXPECT_EQ(doc.m_data.m_iWindowLast, c.last);
    }
}

TEST_F(SecondFileLoad, XYFilesReadByTheirVersionsWidths)
{
    PresentCv(1);
    doc.m_iXYPlotMode = 1;
    auto pairs = [&](const std::string& name, int count, int version) {
        xyfile::XYFile f;
        for (int i = 0; i < count; ++i) {
            f.x.push_back(static_cast<float>(i));
            f.y.push_back(static_cast<float>(count));
        }
        f.texts[xyfile::kHeader] = name;
        f.texts[xyfile::kNote] = "note";
        const std::vector<std::uint8_t> bytes = xyfile::WriteVersion(f, version);
        const std::string path = home.Path() + "/" + name;
        EXPECT_TRUE(plat::WriteFileAtomic(path, bytes.data(), bytes.size()));
        return path;
    };
    // Version 12 holds 2-byte counts and lengths, version 100 4-byte ones.
    List(pairs("p10.xy", 10, 12) + "|" + "p20.xy");
    pairs("p20.xy", 20, 100);
    const std::string note = doc.m_data.m_strNote;
    ASSERT_EQ(doc.LoadOverlayFile(), 1);
    EXPECT_EQ(doc.m_setup.m_iPointCount, 10);
    EXPECT_EQ(doc.m_data.m_strHeader, "p10.xy");
    // The header and the axis texts are taken (the view puts them back after its loop), the
    // note is not.
    EXPECT_EQ(doc.m_data.m_strNote, note);
    ASSERT_EQ(doc.LoadOverlayFile(), 1);
    EXPECT_EQ(doc.m_setup.m_iPointCount, 20);
    EXPECT_EQ(doc.m_pDispY[19], 20.0f);
    EXPECT_TRUE(ui.Boxes().empty());

    // A file that declares 10^9 points is refused before anything is taken, without a box: the
    // view loads its list at every paint.
    plat::BinaryWriter w;
    w.WriteU16(62080);
    w.WriteU16(100);
    w.WriteI32(1000000000);
    const std::string huge = home.Path() + "/huge.xy";
    ASSERT_TRUE(plat::WriteFileAtomic(huge, w.Bytes().data(), w.Bytes().size()));
    List(huge);
    EXPECT_EQ(doc.LoadOverlayFile(), 0);
    EXPECT_EQ(doc.m_setup.m_iPointCount, 20);
    EXPECT_TRUE(ui.Boxes().empty());
}

namespace {

// The texts a page log draws, each with its place; the file line is left out.
std::vector<std::string> PageTexts(const std::vector<std::string>& page)
{
    std::vector<std::string> texts;
    for (const std::string& line : page)
        if (line.rfind("text ", 0) == 0 && line.find("'File: ") == std::string::npos)
            texts.push_back(line);
    return texts;
}

class PrintMultiple : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::SetUi(&ui);
        plat::SetPrinter(&printer);
        ASSERT_TRUE(shell.Start(app));
        doc = app.GetActiveEcDoc();
        ASSERT_NE(doc, nullptr);
        ASSERT_FALSE(doc->GetViews().empty());
        view = dynamic_cast<CEcView*>(doc->GetViews().front());
        ASSERT_NE(view, nullptr);
        view->m_bShowParam = 1;
        ui.Reset();
    }
    void TearDown() override
    {
        plat::SetPrinter(nullptr);
        plat::SetUi(nullptr);
        g_iToolbarRefresh = 0;
    }

    void Choose(const std::vector<std::string>& names)
    {
        plat::FileDialogResult chosen;
        chosen.ok = true;
        for (const std::string& name : names)
            chosen.paths.push_back(home.Path() + "/" + name);
        ui.AnswerFile(chosen);
    }

    static bool PageHas(const std::vector<std::string>& page, const std::string& text)
    {
        return std::any_of(
            page.begin(), page.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    /// The page of a file opened alone, by the application or by a new document of an
    /// instrument model, and printed by File > Print.
    std::vector<std::string> PrintedAlone(const std::string& path, int model = 0)
    {
        if (model) {
            EXPECT_TRUE(shell.Command(plat::kCmdFileNew));
            CEcDoc* opening = app.GetActiveEcDoc();
            if (!opening)
                return {};
            opening->m_setup.m_iInstrumentModel = model;
            EXPECT_TRUE(opening->OnOpenDocument(path));
        } else {
            EXPECT_NE(app.OpenDocumentFile(path), nullptr);
        }
        printer.Reset();
        EXPECT_TRUE(shell.Command(plat::kCmdFilePrint));
        if (printer.PageCount() != 1)
            return {};
        return printer.Documents()[0].pages[0];
    }

    /// Each page of Print Multiple Files shows the texts of its file printed alone, in their
    /// places, but for the file line, which names the file up to the last dot of its name; no
    /// text reads nan or inf.
    void ExpectPagesAsAlone(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& alone)
    {
        printer.Reset();
        Choose(names);
        ASSERT_TRUE(shell.Command(32848));
        ASSERT_EQ(printer.Documents().size(), 1u);
        const auto& pages = printer.Documents()[0].pages;
        ASSERT_EQ(pages.size(), names.size());
        for (std::size_t k = 0; k < pages.size(); ++k) {
            SCOPED_TRACE(names[k]);
            const std::string title = names[k].substr(0, names[k].rfind('.'));
            EXPECT_TRUE(PageHas(pages[k], "'File: " + title + "'"));
            const std::vector<std::string> shown = PageTexts(pages[k]);
            const std::vector<std::string> expected = PageTexts(alone[k]);
            EXPECT_EQ(shown.size(), expected.size());
            for (std::size_t i = 0; i < std::min(shown.size(), expected.size()); ++i)
                EXPECT_EQ(shown[i], expected[i]);
            for (const std::string& text : shown) {
                EXPECT_EQ(text.find("nan"), std::string::npos) << text;
                EXPECT_EQ(text.find("inf"), std::string::npos) << text;
            }
        }
    }

    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::RecordingPrinter printer;
    CEcApp app;
    plat::HeadlessShell shell;
    CEcDoc* doc = nullptr;
    CEcView* view = nullptr;
};

} // namespace

TEST_F(PrintMultiple, PrintsTheFilesThatOpenThenReportsEmptyPresentData)
{
    ectest::WriteDataFile(home.Path(), "a.bin", [](CExpData& d) { ectest::FillCv(d, 200, 1.0f, "first"); });
    ectest::WriteDataFile(home.Path(), "run.1.bin", [](CExpData& d) { ectest::FillCv(d, 300, 3.0f, "third"); });
    ectest::WriteDataFile(home.Path(), "cv_0.05Vs", [](CExpData& d) { ectest::FillCv(d, 300, 3.0f, "fourth"); });
    ectest::WriteDataFile(home.Path(), "run.v2.bin", [](CExpData& d) { ectest::FillCv(d, 200, 2.0f, "fifth"); });
    Choose({ "a.bin", "missing.bin", "cv_0.05Vs", "run.1.bin", "run.v2.bin" });
    ASSERT_TRUE(shell.Command(32848));

    ASSERT_EQ(ui.FileRequests().size(), 1u);
    EXPECT_EQ(ui.FileRequests()[0].title, "Multiple File Print");
    EXPECT_EQ(ui.FileRequests()[0].filter, "Data Files (*.bin) |*.bin||");
    ASSERT_EQ(printer.Documents().size(), 1u);
    const auto& pages = printer.Documents()[0].pages;
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_TRUE(printer.Documents()[0].ended);
    // A title loses the name's extension as typed: the decimals of a name stay.
    EXPECT_TRUE(PageHas(pages[0], "'File: a'"));
    EXPECT_TRUE(PageHas(pages[1], "'File: cv_0.05Vs'"));
    EXPECT_TRUE(PageHas(pages[2], "'File: run.1'"));
    EXPECT_TRUE(PageHas(pages[3], "'File: run'"));
    EXPECT_TRUE(PageHas(pages[2], "'Tech: Cyclic Voltammetry'"));

    // No word about the missing file; the empty present data are reported afterwards.
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "No data available.");
    EXPECT_EQ(doc->m_iPrintingMultiple, 0);
    EXPECT_EQ(view->m_iPrintingMultiple, 0);
    EXPECT_EQ(doc->m_data.m_iPointCount, 0);
}

TEST_F(PrintMultiple, AnOlderFileLeavesTheNewerFilesAfterItReadable)
{
    // The one container of the command has read a version-20 file when the current ones come.
    ectest::WriteDataFile(home.Path(), "old.bin", [](CExpData& d) {
        ectest::FillCv(d, 200, 1.0f, "older");
        d.m_iFileVersion = 20;
    });
    ectest::WriteDataFile(home.Path(), "new.bin", [](CExpData& d) { ectest::FillCv(d, 200, 2.0f, "current"); });
    Choose({ "old.bin", "new.bin" });
    ASSERT_TRUE(shell.Command(32848));
    ASSERT_EQ(printer.Documents().size(), 1u);
    const auto& pages = printer.Documents()[0].pages;
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(PageHas(pages[1], "'File: new'"));
    for (const auto& box : ui.Boxes())
        EXPECT_EQ(box.text, "No data available.");
}

TEST_F(PrintMultiple, PortraitPageStopsAfterTheFirstFile)
{
    ectest::WriteDataFile(home.Path(), "a.bin", [](CExpData& d) { ectest::FillCv(d, 200, 1.0f, "first"); });
    ectest::WriteDataFile(home.Path(), "b.bin", [](CExpData& d) { ectest::FillCv(d, 200, 2.0f, "second"); });
    printer.SetPage(2480, 3508);
    Choose({ "a.bin", "b.bin" });
    ASSERT_TRUE(shell.Command(32848));
    EXPECT_EQ(printer.PageCount(), 0);
    ASSERT_GE(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text,
              "The print orientation should be landscape.\nPlease use Print Setup command to set it properly.");
    EXPECT_EQ(doc->m_strCurrentFile, home.Path() + "/a.bin");
}

TEST_F(PrintMultiple, PrinterThatCannotStartIsReportedOnce)
{
    ectest::WriteDataFile(home.Path(), "a.bin", [](CExpData& d) { ectest::FillCv(d, 200, 1.0f, "first"); });
    printer.SetOffline(true);
    Choose({ "a.bin", "a.bin" });
    ASSERT_TRUE(shell.Command(32848));
    ASSERT_GE(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "The printout could not be made.");
    EXPECT_EQ(std::count_if(ui.Boxes().begin(),
                            ui.Boxes().end(),
                            [](const auto& b) { return b.text == "The printout could not be made."; }),
              1);
}

namespace {

// An impedance spectrum of 100 ohm in series with 1000 ohm parallel to 1 uF, 31 points from
// 100 kHz down, saved in plot type plot.
void FillSpectrum(CExpData& d, int plot, const std::string& header)
{
    ectest::FillRcSpectrum(d);
    d.m_strHeader = header;
    d.m_strTechName = "A.C. Impedance";
    d.m_iWindowLast = d.m_iPointCount;
    d.m_iPlotData = plot;
}

// The names of the setup fields that differ between two blocks.
std::vector<std::string> ChangedFields(const CParamBlock& before, const CParamBlock& after)
{
    std::vector<std::string> changed;
    for (const ParamField& f : ParamBlockFields()) {
        bool same = true;
        for (int i = 0; i < f.count; ++i) {
            if (f.kind == ParamKind::Int)
                same = same && f.Ints(before)[i] == f.Ints(after)[i];
            else if (f.kind == ParamKind::Float)
                same = same && std::memcmp(&f.Floats(before)[i], &f.Floats(after)[i], sizeof(float)) == 0;
            else
                same = same && f.Strings(before)[i] == f.Strings(after)[i];
        }
        if (!same)
            changed.push_back(f.name);
    }
    return changed;
}

} // namespace

// Pages that read more than the data block and the display arrays, printed over present data
// that differ in each of those readings: a voltammogram with a microbalance column, a potential
// range locked far from every file's and an inserted text of its own. Each page is that of its file
// printed alone, and the present data hold afterwards what they held before.
TEST_F(PrintMultiple, PagesReadThePrintedFileAndLeaveThePresentDataAsTheyWere)
{
    const std::string present = ectest::WriteDataFile(home.Path(), "present.bin", [](CExpData& d) {
        ectest::FillCv(d, 300, 1.0f, "present");
        d.m_iQcmFreq = 1;
        for (int i = 0; i < 300; ++i)
            d.m_pY[300 + i] = 1e3f + static_cast<float>(i);
        d.m_iOption64 = 1;
        d.m_fXMin = -5.0f;
        d.m_fXMax = 5.0f;
        d.m_iInsTextCount = 1;
        d.m_strInsText[0] = "present text";
        d.m_fInsTextX[0] = 0.5f;
        d.m_fInsTextY[0] = 0.5f;
    });
    struct File
    {
        const char* name;
        std::function<void(CExpData&)> fill;
    };
    const File files[] = {
        // Both channels drawn (a legend of two currents), with a text inserted on its plot.
        { "channels.bin",
          [](CExpData& d) {
              ectest::FillCv(d, 200, 2.0f, "channels");
              d.m_iSecondChannel = 1;
              d.m_iDataChannel = 2;
              for (int i = 0; i < 200; ++i)
                  d.m_pY[200 + i] = -1e-9f * static_cast<float>(i);
              d.m_iInsTextCount = 1;
              d.m_strInsText[0] = "file text";
              d.m_fInsTextX[0] = -0.45f;
              d.m_fInsTextY[0] = 1e-7f;
          } },
        // The two-panel Bode plot and the rotatable plot of an impedance spectrum.
        { "bode.bin", [](CExpData& d) { FillSpectrum(d, 1, "bode"); } },
        { "rotatable.bin", [](CExpData& d) { FillSpectrum(d, 14, "rotatable"); } },
        // A sampling-scheme spectrum with its frequency line.
        { "smpl.bin",
          [](CExpData& d) {
              const int n = 500;
              d.m_iTechnique = 38;
              d.m_strTechAbbr = "SMPL";
              d.m_strHeader = "sampling";
              d.m_iProcFourier = 1;
              d.m_iPointCount = n;
              d.m_iWindowLast = n;
              d.m_fSampleInterval = 1e-3f;
              d.m_fFrequency = 50.0f;
              d.m_iSegmentPoints = 1000;
              for (int i = 0; i < 3 * n; ++i) {
                  d.m_pX[i] = static_cast<float>(i % n);
                  d.m_pY[i] = 1e-6f * static_cast<float>(i % n + 1) * (i < n ? 1.0f : i < 2 * n ? 0.5f : -0.5f);
              }
          } },
    };
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> alone;
    for (const File& f : files) {
        const std::string path = ectest::WriteDataFile(home.Path(), f.name, f.fill);
        ASSERT_FALSE(path.empty());
        names.push_back(f.name);
        alone.push_back(PrintedAlone(path));
        ASSERT_FALSE(alone.back().empty()) << f.name;
    }
    EXPECT_TRUE(PageHas(alone[0], "'file text'"));
    EXPECT_TRUE(PageHas(alone[0], "'Current 2'"));
    EXPECT_TRUE(PageHas(alone[3], "'Freq=50.0"));

    ASSERT_NE(app.OpenDocumentFile(present), nullptr);
    doc = app.GetActiveEcDoc();
    ASSERT_NE(doc, nullptr);
    const CParamBlock setup = doc->m_setup;
    const std::vector<float> rawX(doc->m_pRawX, doc->m_pRawX + 600);
    const std::vector<float> rawY(doc->m_pRawY, doc->m_pRawY + 600);
    ExpectPagesAsAlone(names, alone);
    EXPECT_EQ(ChangedFields(setup, doc->m_setup), std::vector<std::string>{});
    EXPECT_TRUE(std::equal(rawX.begin(), rawX.end(), doc->m_pRawX));
    EXPECT_TRUE(std::equal(rawY.begin(), rawY.end(), doc->m_pRawY));
}

// A CV fit belongs to the data it was fitted to: a page of Print Multiple Files shows no fit of
// the present data (its constants, window labels and fitted curve) over the file it prints, and
// the present data keep their fit.
TEST_F(PrintMultiple, APageShowsNoFitOfThePresentData)
{
    const std::string present = ectest::WritePeakCv(home.Path(), "fitted.bin");
    const std::string other =
        ectest::WriteDataFile(home.Path(), "other.bin", [](CExpData& d) { ectest::FillCv(d, 400, 1.0f, "other"); });
    const std::vector<std::string> alone = PrintedAlone(other);
    ASSERT_FALSE(alone.empty());

    ASSERT_NE(app.OpenDocumentFile(present), nullptr);
    doc = app.GetActiveEcDoc();
    ASSERT_NE(doc, nullptr);
    // What a finished fit leaves: its result, its error and the window it was fitted over.
    doc->m_iCvFitResult = 1;
    doc->m_fCvFitError = 0.01f;
    doc->m_fCvFitE0[0] = 0.1f;
    doc->m_fCvFitWindowE[0] = 0.4f;
    doc->m_fCvFitWindowE[1] = -0.2f;
    printer.Reset();
    ASSERT_TRUE(shell.Command(plat::kCmdFilePrint));
    ASSERT_EQ(printer.PageCount(), 1);
    EXPECT_TRUE(PageHas(printer.Documents()[0].pages[0], "'0.4V'"));

    ExpectPagesAsAlone({ "other.bin" }, { alone });
    EXPECT_EQ(doc->m_iCvFitResult, 1);
    EXPECT_FLOAT_EQ(doc->m_fCvFitError, 0.01f);
}

// The present data's rotatable impedance plot goes on as it stood after Print Multiple Files has
// drawn another spectrum in it: the points it shows and the one selected.
TEST_F(PrintMultiple, ThePresentRotatablePlotKeepsItsPointsAndSelection)
{
    const std::string present =
        ectest::WriteDataFile(home.Path(), "present3d.bin", [](CExpData& d) { FillSpectrum(d, 14, "present"); });
    ectest::WriteDataFile(home.Path(), "other3d.bin", [](CExpData& d) { FillSpectrum(d, 14, "other"); });
    ASSERT_NE(app.OpenDocumentFile(present), nullptr);
    doc = app.GetActiveEcDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_FALSE(doc->GetViews().empty());
    CEcView* shown = dynamic_cast<CEcView*>(doc->GetViews().front());
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shell.Command(plat::kCmdFilePrint));
    CImpPlot3D& plot = shown->m_impPlot3D;
    const std::string name = plot.m_szDataName;
    ASSERT_FALSE(name.empty());
    // As the wheel narrows the points shown and a double click selects one.
    plot.m_iFirstPoint = 5;
    plot.m_iSelected = 7;

    printer.Reset();
    Choose({ "other3d.bin" });
    ASSERT_TRUE(shell.Command(32848));
    ASSERT_EQ(printer.PageCount(), 1);
    EXPECT_EQ(plot.m_szDataName, name);
    EXPECT_EQ(plot.m_iFirstPoint, 5);
    EXPECT_EQ(plot.m_iSelected, 7);
}

// Under "CV Time Display" a page of Print Multiple Files draws a sweep file against its own
// time and reports its peaks at its own potentials, as the file printed alone does, over present
// data swept otherwise; the present data are shown against their time again afterwards.
TEST_F(PrintMultiple, APageUnderCvTimeDisplayShowsItsFileAgainstItsOwnTime)
{
    const std::string present = ectest::WriteDataFile(home.Path(), "present.bin", [](CExpData& d) {
        ectest::FillCv(d, 500, 1.0f, "present");
        d.m_fScanRate = 0.05f;
        for (int i = 0; i < 500; ++i)
            d.m_pX[i] = -0.5f + 0.001f * static_cast<float>(i);
    });
    ectest::WritePeakCv(home.Path(), "peaks.bin");
    g_iCvTimeDisplay = 1;
    const std::vector<std::string> alone = PrintedAlone(home.Path() + "/peaks.bin");
    EXPECT_TRUE(PageHas(alone, "'Time / sec'"));
    EXPECT_TRUE(PageHas(alone, "'Ep = 0.070V'"));
    ASSERT_NE(app.OpenDocumentFile(present), nullptr);
    doc = app.GetActiveEcDoc();
    ASSERT_NE(doc, nullptr);
    ExpectPagesAsAlone({ "peaks.bin" }, { alone });
    EXPECT_EQ(doc->m_iCvTimeShown, 1);
    EXPECT_FLOAT_EQ(doc->m_pDispX[9], 10 * 0.001f / 0.05f);
    EXPECT_EQ(doc->DisplayPotentials(0, 500), doc->m_pRawX);
    g_iCvTimeDisplay = 0;
}

// A derivative shown over the present data without overriding them is theirs alone: a page of
// Print Multiple Files titles its file's current and reports its peaks as the file printed alone
// does.
TEST_F(PrintMultiple, APageShowsNoTransformOfThePresentData)
{
    const std::string present = ectest::WritePeakCv(home.Path(), "present.bin");
    ectest::WritePeakCv(home.Path(), "peaks.bin");
    const std::vector<std::string> alone = PrintedAlone(home.Path() + "/peaks.bin");
    EXPECT_TRUE(PageHas(alone, "'Ep = 0.070V'"));
    ASSERT_NE(app.OpenDocumentFile(present), nullptr);
    doc = app.GetActiveEcDoc();
    ASSERT_NE(doc, nullptr);
    // What the first derivative shown without "Override Present Data" leaves.
    doc->m_iShownProc[0] = 1;
    ExpectPagesAsAlone({ "peaks.bin" }, { alone });
}

namespace {

// A file made by one short run on the virtual instrument.
struct PrintedRun
{
    const char* file;
    int cell;                    ///< the COM port of its instrument (PrintMultipleSlow::kCells)
    const char* args;            ///< the ecctl command that makes it, without its port and file
    const char* shows = nullptr; ///< a text its page carries
    const char* graph = nullptr; ///< the Graph Options script the saved file is then shown by
    const char* lacks = nullptr; ///< a text its page does not carry
    int model = 0;               ///< the instrument model that opens it alone, 0 the application's
};

class PrintMultipleSlow : public PrintMultiple
{
protected:
    /// Instruments on COM1 to COM4: a redox couple at 0.2 V, a cell at rest at 0.3 V behind
    /// 1 Mohm (a solar cell's curve between 0 and 0.5 V) and 100 kohm, all ten times as fast as
    /// real time, and the redox couple at its own pace for the A.C. voltammetries, which take
    /// several times as long on the fast one.
    static constexpr const char* kCells[] = {
        "--cell redox --speed 10",
        "--cell ocp --ocp 0.3 --r 1000000 --speed 10",
        "--cell resistor --r 100000 --speed 10",
        "--cell redox",
        "--probe conductor --speed 10",
    };

    /// Each run's file printed alone (opened, then File > Print), then all of them by Print
    /// Multiple Files from a new document and from one whose present data are the first file:
    /// every page shows the texts of its file printed alone, in their places, but for the file
    /// line, which names the file up to the last dot of its name.
    void ExpectPagesAsPrintedAlone(const std::vector<PrintedRun>& runs)
    {
        std::vector<std::unique_ptr<ectest::VirtualInstrument>> cells(std::size(kCells));
        std::vector<std::string> names;
        std::vector<std::vector<std::string>> alone;
        for (const PrintedRun& run : runs) {
            SCOPED_TRACE(run.file);
            auto& vi = cells.at(static_cast<std::size_t>(run.cell - 1));
            if (!vi) {
                std::istringstream words(kCells[run.cell - 1]);
                std::vector<std::string> options;
                for (std::string w; words >> w;)
                    options.push_back(w);
                vi = std::make_unique<ectest::VirtualInstrument>(options, run.cell);
                ASSERT_TRUE(vi->Started()) << vi->Stderr();
            }
            const std::string path = home.Path() + "/" + run.file;
            const auto made =
                ectest::RunEcctl(std::string(run.args) + " --port " + std::to_string(run.cell) + " --out " + path);
            ASSERT_EQ(made.status, 0) << made.out;
            if (run.graph) {
                const auto shown = ectest::RunEcctl("dialog --graphics options --file " + path + " --script '"
                                                    + run.graph + "' --save " + path);
                ASSERT_EQ(shown.status, 0) << shown.out;
            }
            alone.push_back(PrintedAlone(path, run.model));
            ASSERT_FALSE(alone.back().empty());
            names.push_back(run.file);
            if (run.shows) {
                EXPECT_TRUE(PageHas(alone.back(), run.shows)) << run.shows;
            }
            if (run.lacks) {
                EXPECT_FALSE(PageHas(alone.back(), run.lacks)) << run.lacks;
            }
            // The step fits of a potential step run read on its page as in its data listing.
            const std::string args = run.args;
            if (args.rfind("run --tech ca ", 0) == 0 || args.rfind("run --tech cc ", 0) == 0) {
                const auto listed = ectest::RunEcctl("list " + path);
                ASSERT_EQ(listed.status, 0) << listed.out;
                std::vector<std::string> fits;
                std::istringstream lines(listed.out);
                for (std::string line; std::getline(lines, line);) {
                    if (!line.empty() && line.back() == '\r')
                        line.pop_back();
                    if (line.rfind("Slp = ", 0) == 0 || line.rfind("Int = ", 0) == 0 || line.rfind("Cor = ", 0) == 0)
                        fits.push_back(line);
                }
                EXPECT_EQ(fits.size(), 6u);
                for (const std::string& fit : fits)
                    EXPECT_TRUE(PageHas(alone.back(), "'" + fit + "'")) << fit;
            }
        }

        for (const bool fromNew : { true, false }) {
            SCOPED_TRACE(fromNew ? "from a new document" : "from the first file");
            if (fromNew) {
                ASSERT_TRUE(shell.Command(plat::kCmdFileNew));
            } else {
                ASSERT_NE(app.OpenDocumentFile(home.Path() + "/" + names[0]), nullptr);
            }
            ui.Reset();
            ExpectPagesAsAlone(names, alone);
            // Empty present data are reported once the files are printed.
            ASSERT_EQ(ui.Boxes().size(), fromNew ? 1u : 0u);
            if (fromNew) {
                EXPECT_EQ(ui.Boxes()[0].text, "No data available.");
            }
        }
    }
};

} // namespace

// Sweeps and pulse voltammetries over the couple, among them two linear sweeps whose names
// differ after their first dot, and linear sweeps of a solar cell shown as "Solar Plot",
// "Power - E" and "Linear Pol Res", whose results come from the file's own currents.
TEST_F(PrintMultipleSlow, EachPageShowsWhatItsFilePrintedAloneShows)
{
    ExpectPagesAsPrintedAlone({
        { "lsv_v0.05.bin",
          1,
          "run --tech lsv --set InitE=0,FinalE=0.1,ScanRate=0.05,SampleInterval=0.001,QuietTime=0" },
        { "lsv_v0.5.bin", 1, "run --tech lsv --set InitE=0,FinalE=0.1,ScanRate=0.5,SampleInterval=0.001,QuietTime=0" },
        { "cv.bin",
          1,
          "run --tech cv --set InitE=0,HighE=0.4,LowE=0,ScanRate=1,SampleInterval=0.001,QuietTime=0,Segments=2",
          "'Segment 2:'" },
        { "scv.bin", 1, "run --tech scv --set InitE=0,FinalE=0.4,IncrE=0.01,ScanRate=0.5,QuietTime=0", "'Ep = " },
        // Shown as E - log i, whose potential axis is not turned by the convention.
        { "tafel.bin",
          1,
          "run --tech tafel --set InitE=-0.01,FinalE=0.01,ScanRate=0.01,QuietTime=0",
          nullptr,
          "select Data=E - log i; ok" },
        { "dpv.bin", 1, "run --tech dpv --set InitE=0,FinalE=0.4,IncrE=0.02,QuietTime=0", "'Ep = " },
        { "npv.bin", 1, "run --tech npv --set InitE=0,FinalE=0.4,IncrE=0.02,QuietTime=0", "'Ew = " },
        // The file's automatic sensitivity, whatever the present data's.
        { "swv.bin", 1, "run --tech swv --set InitE=0,FinalE=0.4,IncrE=0.01,QuietTime=0,AutoSens=1", "'Auto Sens'" },
        { "dnpv.bin", 1, "run --tech dnpv --set InitE=0,FinalE=0.4,IncrE=0.02,QuietTime=0", "'Ep = " },
        { "hmv.bin", 1, "run --tech hmv --set InitE=0.1,FinalE=0.3,IncrE=0.02,QuietTime=0,Cycles=1" },
        { "ftacv.bin", 1, "run --tech ftacv --set InitE=0,FinalE=0.1,QuietTime=0 --stop-after 3000" },
        { "solar.bin",
          2,
          "run --tech lsv --set InitE=0,FinalE=0.5,ScanRate=1,SampleInterval=0.002,QuietTime=0",
          "'FF = PM/Voc/Isc = ",
          "select Data=Solar Plot; ok" },
        { "power.bin",
          2,
          "run --tech lsv --set InitE=0,FinalE=0.5,ScanRate=1,SampleInterval=0.002,QuietTime=0",
          "'Pwr Max i (A) = ",
          "select Data=Power - E; ok" },
        { "polres.bin",
          2,
          "run --tech lsv --set InitE=0.25,FinalE=0.35,ScanRate=1,SampleInterval=0.002,QuietTime=0",
          "'Polar. R = ",
          "select Data=Linear Pol Res; ok" },
    });
}

// Steps and amperometric runs: double potential steps of 0.25 s (the Cottrell and Anson fits of
// both steps), a bulk electrolysis (its charge and last current), the noise of a cell at rest,
// whose current does not vary (no noise resistance), and the other timed runs.
TEST_F(PrintMultipleSlow, StepAndAmperometricPagesShowWhatTheirFilesPrintedAloneShow)
{
    ExpectPagesAsPrintedAlone({
        { "cc.bin",
          1,
          "run --tech cc --set InitE=0,FinalE=0.5,PulseWidth=0.25,SampleInterval=0.001,Segments=2,QuietTime=0",
          "'Reverse:'" },
        { "ca.bin",
          1,
          "run --tech ca --set HighE=0.5,LowE=0,PulseWidth=0.25,SampleInterval=0.001,Segments=2,QuietTime=0",
          "'Reverse:'" },
        { "it.bin", 1, "run --tech i-t --set InitE=0.5,SampleInterval=0.1,RunTime=1,QuietTime=0" },
        { "be.bin", 1, "run --tech be --set InitE=0.5,QuietTime=0 --stop-after 3000", "'End i = " },
        { "dpa.bin",
          1,
          "run --tech dpa --set "
          "'InitE=0,QuietTime=0,Segments=10,StepE[0]=0,StepE[1]=0.5,StepTime[0]=0,StepTime[1]=0.1'" },
        { "tpa.bin",
          1,
          "run --tech tpa --set 'InitE=0,QuietTime=0,Segments=10,StepE[0]=0,StepE[1]=0.5,StepE[2]=0.2,StepTime[0]=0,"
          "StepTime[1]=0.1,StepTime[2]=0.1'" },
        { "ddpa.bin",
          1,
          "run --tech ddpa --set "
          "'InitE=0,QuietTime=0,Segments=10,StepE[0]=0,StepE[1]=0.5,StepTime[0]=0,StepTime[1]=0.1'" },
        { "step.bin",
          1,
          "run --tech step --set 'StepE[0]=0.5,StepTime[0]=0.1,StepE[1]=0,StepTime[1]=0.1,Cycles=1,SampleInterval=0.01,"
          "QuietTime=0'" },
        { "ipad.bin",
          1,
          "run --tech ipad --set 'Cycles=5,StepE[1]=0.6,StepTime[1]=0.15,StepTime[2]=0.15,QuietTime=0'" },
        { "actb.bin", 1, "run --tech actb --set InitE=1,SampleInterval=0.1,RunTime=1,QuietTime=0" },
        { "pitt.bin", 1, "run --tech pitt --set QuietTime=0 --stop-after 3000" },
        { "ecn.bin",
          1,
          "run --tech ecn --set EcnQuantity=2,SampleInterval=0.01,RunTime=10,QuietTime=0 --stop-after 1500",
          "'E Deviation (V) =",
          nullptr,
          "SD Resistance" },
        { "smpl.bin", 3, "run --tech smpl --set Simulation=0" },
    });
}

// Galvanostatic runs, impedance, sweep-step functions, the A.C. voltammetries and the
// scanning-probe techniques.
TEST_F(PrintMultipleSlow, GalvanostaticAndImpedancePagesShowWhatTheirFilesPrintedAloneShow)
{
    ExpectPagesAsPrintedAlone({
        { "cp.bin",
          3,
          "run --tech cp --set Current=1e-5,Current2=1e-5,HighE=0.5,LowE=-0.5,Segments=2,SampleInterval=0.002 "
          "--stop-after 5000" },
        { "cpcr.bin", 3, "run --tech cpcr --set Current=1e-6,Current2=-1e-6,HighE=0.5,LowE=-0.5,ScanRate=1e-6" },
        { "psa.bin",
          1,
          "run --tech psa --set DepE=-0.5,FinalE=0.5,DepTime=1,Current=1e-6,QuietTime=0 --stop-after 8000" },
        { "istep.bin",
          3,
          "run --tech istep --set 'StepE[0]=1e-6,StepTime[0]=0.1,StepE[1]=-1e-6,StepTime[1]=0.1,Cycles=1,"
          "SampleInterval=0.01'" },
        { "gitt.bin", 1, "run --tech gitt --set QuietTime=0 --stop-after 3000" },
        { "ocpt.bin", 1, "run --tech ocpt --set RunTime=1,SampleInterval=0.1" },
        { "imp.bin", 3, "run --tech imp --set HighFreq=1000,LowFreq=100,Amplitude=0.01,QuietTime=0" },
        // The two-panel Bode plot, which the page draws from the file's own presentation, and
        // the rotatable plot of the file's own spectrum.
        { "bode.bin",
          3,
          "run --tech imp --set HighFreq=1000,LowFreq=100,Amplitude=0.01,QuietTime=0",
          "'-Phase / deg'",
          "select Data=Bode: log Z & Phase  -  log freq; ok" },
        { "imp3d.bin",
          3,
          "run --tech imp --set HighFreq=1000,LowFreq=100,Amplitude=0.01,QuietTime=0",
          nullptr,
          "select Data=Interactive 3D Plot - log freq; ok" },
        { "impt.bin", 3, "run --tech impt --set Frequency=1000,Amplitude=0.01,RunTime=2,QuietTime=0" },
        { "impe.bin",
          3,
          "run --tech impe --set InitE=0,FinalE=0.02,IncrE=0.01,Frequency=1000,Amplitude=0.01,QuietTime=0" },
        // The axis title of the file's own plot choice: "Current" where the new document's
        // second plot choice would read "Voltage".
        { "ssf.bin",
          1,
          "run --tech ssf --set 'StepE2[0]=0,StepTime2[0]=0.1,SweepRate[0]=0.1,StepE[0]=0.2,QuietTime=0'",
          "'Current / " },
        { "acv.bin",
          4,
          "run --tech acv --set InitE=0.3,FinalE=0.1,IncrE=0.04,Amplitude=0.025,Frequency=100,QuietTime=0" },
        { "shacv.bin",
          4,
          "run --tech shacv --set InitE=0.3,FinalE=0.1,IncrE=0.04,Amplitude=0.025,Frequency=100,QuietTime=0" },
        // The scanning-probe techniques, which a document of a probe model opens: the surface
        // interrogation by steps of the substrate and of the probe, a probe scan curve and an
        // approach curve.
        { "sisecm.bin",
          5,
          "run --tech sisecm --set 'StepE2[0]=0,StepTime2[0]=0.1,StepE2[1]=0,StepTime2[1]=0.1,QuietTime=0,"
          "m_iScanAxis=1,m_iSmplChannel=1' --stop-after 5000",
          "'Probe Step:'",
          nullptr,
          nullptr,
          2220 },
        { "psc.bin",
          5,
          "secm scan --set m_fXDist=20,m_fIncrDist=1,m_fIncrTime=0.02,m_fQuietTime=0,m_iSensIndex=8",
          "'Scan Direction = X'",
          nullptr,
          nullptr,
          2220 },
        { "pac.bin",
          5,
          "secm approach --set m_fEndRatio=50,m_fMaxIncr=5,m_fWithdraw=50,m_fIncrTime=0.01,m_fQuietTime=1,"
          "m_iSensIndex=8",
          "'Withdraw Dist (um) = 50'",
          nullptr,
          nullptr,
          2220 },
    });
}
