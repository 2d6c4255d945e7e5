// Every option that the settings file or the profile keeps acts where the system uses it: each
// case stores one option with a value other than its default on the road the system stores it
// (a document writes the settings file as it goes; the profile's key), starts as the system
// starts (a new document reads the settings file; the application sets its profile up) and
// looks at the place the option acts: what the view draws on the screen or the page, the text
// file of a data file, the window's toolbars, the dialogs and boxes that open. The same place
// with the default value must look otherwise.
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "engine/CRunEngine.h"
#include "engine/headlessrun.h"
#include "link/comport.h"
#include "macro/CMacro.h"
#include "platform/ChildFrame.h"
#include "platform/DialogDriver.h"
#include "platform/HeadlessShell.h"
#include "platform/RecordingDC.h"
#include "platform/basepath.h"
#include "platform/cmdids.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "support/DataFiles.h"
#include "support/KeepValues.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"
#include "support/Wait.h"
#include "technique/CM1960.h"
#include "view/CEcView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::KeepValues;

// The microbalance has no acquisition method: its run is the set-up and the end of a run.
constexpr int kNoMethod = 30;
// Amperometric i-t.
constexpr int kIt = 11;
// The frame sent after a run, whose logging says that every frame before it is logged.
constexpr int kMarker = 39;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The value wanted when the setting holds another, else the other one: a case changes the value
// in force, whatever an earlier test left in the process.
template <class T, class U, class V>
T Another(const T& now, const U& wanted, const V& otherwise)
{
    return now == T(wanted) ? T(otherwise) : T(wanted);
}

// The places an option acts, each seen as one text.
enum class Place {
    Screen,  ///< the view of a cyclic voltammogram with its peaks, on the screen
    Page,    ///< the same view printed on a landscape page
    CvText,  ///< Convert to Text of the voltammogram's data file
    ImpText, ///< Convert to Text of an impedance spectrum's data file
    Dialogs, ///< the dialogs and boxes that commands open, with their first values
    Window,  ///< the application's window: its toolbars' options and layout, its help
    Run,     ///< a run on the virtual instrument: the frames it sends, the files it writes
    Measure, ///< a short amperometric i-t run on the virtual instrument: its frames and points
};

class StoredOptionsSlow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::SetUi(&m_ui);
        m_cv = ectest::WritePeakCv(m_home.Path(), "cv.bin");
        m_imp = ectest::WriteRcSpectrum(m_home.Path());
        // A voltammogram with a header and the name of its reference electrode.
        m_named = ectest::WriteDataFile(m_home.Path(), "named.bin", [](CExpData& d) {
            ectest::FillCv(d, 400, 1e-6f, "Header of the run");
            d.m_strText10 = "Ag/AgCl";
        });
        ASSERT_FALSE(m_cv.empty());
        ASSERT_FALSE(m_imp.empty());
        ASSERT_FALSE(m_named.empty());
        // The settings the start reads from the profile, as before the first reading.
        m_keep(CM1960::s_bViewAsTree) = 0;
        m_keep(CM1960::s_bShowOnStartup) = 0;
        m_keep(CM1960::s_bShowOnNewDocument) = 0;
        m_keep(CMacro::RunOnOK) = 0;
        // The old help format takes effect where its file is there.
        std::ofstream(plat::BasePath() + ".hlp") << "help";
        // The defaults as a settings file and a profile of their own (after a start and an
        // exit), put back after each case.
        {
            CEcDoc first;
        }
        m_defaults = ReadAll(Cfg());
        ASSERT_FALSE(m_defaults.empty());
        ASSERT_NE(Window(), "(not started)");
        m_defaultProfile = ReadAll(Ini());
        ASSERT_FALSE(m_defaultProfile.empty());
    }

    void TearDown() override
    {
        PutDefaultsBack();
        plat::SetUi(nullptr);
    }

    static std::string Cfg() { return plat::BasePath() + ".cfg"; }
    static std::string Ini() { return plat::BasePath() + ".ini"; }

    // The settings file of the defaults, read back into the process-wide values.
    void PutDefaultsBack()
    {
        std::ofstream(Cfg(), std::ios::binary) << m_defaults;
        {
            CEcDoc reader;
        }
        if (!m_defaultProfile.empty())
            std::ofstream(Ini(), std::ios::binary) << m_defaultProfile;
    }

    // A document that opened the file, drawn by its view on a recording context.
    std::string Draw(const std::string& file, bool printing)
    {
        CEcDoc doc;
        CEcView view;
        view.AttachDocument(&doc);
        if (!doc.OnOpenDocument(file))
            return "(not opened)";
        view.SetClientSize(600, 400);
        g_iClientWidth = 600;
        g_iClientHeight = 400;
        // The screen, or a landscape page printed as File > Print prints it.
        plat::RecordingDC dc(printing ? 3508 : 600, printing ? 2480 : 400, printing ? 300 : 96, printing);
        if (printing)
            (void)view.PrintOnePage(dc);
        else
            view.Draw(dc);
        std::string log;
        for (const std::string& line : dc.Log())
            log += line + "\n";
        return log;
    }

    std::string Text(const std::string& file)
    {
        CEcDoc doc;
        const std::string text = m_home.Path() + "/converted.txt";
        std::error_code ec;
        std::filesystem::remove(text, ec);
        return doc.ConvertFileToText(file, text) ? ReadAll(text) : "(not converted)";
    }

    // Setup > Technique, Control > Macro Command, File > Update Instrument Program, Setup > System,
    // Graphics > Font, the simulation's parameters and File > List Data File opened on a new
    // document: their controls as they open, the folder the file dialog starts in and the boxes
    // shown; Run Experiment over unsaved data; the data length and the technique defaults.
    std::string Dialogs()
    {
        // The profile's settings as the start takes them.
        CEcApp app;
        app.SetUpProfile();
        CEcDoc doc;
        std::string seen;
        m_ui.Reset();
        m_ui.OnDialog([&seen](plat::Dialog& dialog) {
            plat::DialogDriver driver(dialog);
            driver.Open();
            seen += dialog.Caption() + ":";
            for (const auto& c : dialog.Controls()) {
                seen += " [" + c.label + "=" + c.text + "/" + std::to_string(c.check) + "/" + std::to_string(c.curSel)
                    + (c.visible ? "" : "/hidden") + "]";
            }
            seen += "\n";
            return driver.Cancel();
        });
        doc.OnTechnique();
        doc.OnMacroCommand();
        doc.OnUpdateInstrumentProgram();
        doc.OnSystem();
        doc.OnGraphicsFont();
        plat::RecordingDC simulation(640, 480);
        doc.EditSimulationParameters(simulation);
        m_ui.AnswerFile(plat::FileDialogResult{});
        doc.OnListDataFile();
        m_ui.OnDialog({});
        for (const auto& request : m_ui.FileRequests())
            seen += "file dialog in " + request.initialFolder + "\n";
        // Run Experiment over present data that are not saved.
        doc.m_setup.m_iPointCount = doc.m_data.m_iPointCount = 10;
        doc.m_iDataSaved = 0;
        m_ui.QueueAnswer(plat::Answer::Cancel);
        doc.OnRunExperiment();
        seen += "run pending " + std::to_string(doc.m_iRunning) + "\n";
        doc.m_iRunning = 0;
        g_iRunning = 0;
        doc.m_setup.m_iPointCount = doc.m_data.m_iPointCount = 0;
        seen += "data length " + std::to_string(doc.m_iDataLength) + "\n";
        // The technique defaults of differential pulse voltammetry (its timings follow the line).
        engine::SetDocumentTechnique(doc, 6, 0, 0);
        seen += "DPV " + std::to_string(doc.m_setup.m_fSampleWidth) + " " + std::to_string(doc.m_setup.m_fPulseWidth)
            + " " + std::to_string(doc.m_setup.m_fPulsePeriod) + "\n";
        for (const auto& box : m_ui.Boxes())
            seen += "box " + box.caption + ": " + box.text + "\n";
        return seen;
    }

    // The application started with its window (headless): the toolbar options and layout in
    // force, and where Help > Help Topics goes.
    std::string Window()
    {
        CEcApp app;
        plat::HeadlessShell shell;
        std::string seen;
        m_ui.Reset();
        m_ui.OnDialog([&seen](plat::Dialog& dialog) {
            seen += "dialog " + dialog.Caption() + "\n";
            return plat::kIdCancel;
        });
        const bool started = shell.Start(app);
        m_ui.OnDialog({});
        if (!started)
            return "(not started)";
        for (const auto& box : m_ui.Boxes())
            seen += "box at the start " + box.text + "\n";
        if (auto* frame = CMainFrame::Get()) {
            const plat::ToolbarOptions& o = frame->GetToolbarOptions();
            seen += "tooltips " + std::to_string(o.tooltips) + " keys " + std::to_string(o.shortcutKeys) + " large "
                + std::to_string(o.largeIcons) + "\n";
            m_ui.OnDialog([&seen](plat::Dialog& dialog) {
                seen += "dialog after File > New " + dialog.Caption() + "\n";
                return plat::kIdCancel;
            });
            frame->SendCommand(plat::kCmdFileNew);
            m_ui.OnDialog({});
            m_ui.Reset();
            frame->SendCommand(plat::kCmdHelpFinder);
            for (const auto& box : m_ui.Boxes())
                seen += "box " + box.text + "\n";
            for (const auto& [file, context] : m_ui.HelpRequests())
                seen += "help " + file + "\n";
            if (!frame->IsDestroyed())
                frame->OnClose();
        }
        shell.Exit();
        return seen;
    }

    // A run of a technique without an acquisition method (its set-up and its end only) on a new
    // document and File > Save of its data: the port's speed, the frames and handshakes the
    // instrument logged, the files beside the system's own and the boxes shown.
    std::string Run() { return RunOn(kNoMethod); }
    std::string Measure() { return RunOn(kIt); }

    std::string RunOn(int technique)
    {
        if (!m_vi) {
            m_vi = std::make_unique<ectest::VirtualInstrument>(std::vector<std::string>{ "--cell", "redox" });
            if (!m_vi->Started())
                return "(no instrument)";
        }
        const std::size_t framesBefore = m_vi->Events("frame").size();
        const std::size_t handshakesBefore = m_vi->Events("handshake").size();
        m_ui.Reset();
        std::string seen;
        {
            CEcDoc doc;
            engine::SetDocumentTechnique(doc, technique, 0, 0);
            doc.m_setup.m_fFinalE = 0.5f;
            doc.m_setup.m_fRdeRate = 400.0f;
            doc.m_setup.m_fQuietTime = 0.0f;
            doc.m_setup.m_fRunTime = 0.2f;
            doc.m_setup.m_fSampleInterval = 0.01f;
            if (technique == kIt)
                doc.m_setup.m_fInitE = 0.5f; // on the couple's wave: a current that falls
            g_hComPort.Close();
            g_iLinkOk = 0;
            g_iComPort = 1;
            EXPECT_EQ(doc.OpenComPortNow(), 1);
            plat::RecordingDC dc(640, 480);
            doc.RunExperiment(dc);
            seen += "speed " + std::to_string(g_hComPort.Baud()) + "\n";
            // Whether the points were smoothed (their count and values follow the clock).
            seen += "points " + std::to_string(doc.m_data.m_iPointCount > 0) + " smoothed "
                + std::to_string(doc.m_data.m_iProcSmooth) + "\n";
            // File > Save of the run's data.
            m_ui.AnswerFile({ true, { m_home.Path() + "/saved.bin" }, 1 });
            doc.OnFileSave();
            // Every frame sent is logged once a marker sent after them is.
            const std::size_t markers = ectest::FrameWords(*m_vi, kMarker).size();
            CRunEngine marker;
            marker.SendCommand(kMarker);
            EXPECT_TRUE(ectest::PollUntil([&] { return ectest::FrameWords(*m_vi, kMarker).size() > markers; }));
        }
        const auto frames = m_vi->Events("frame");
        for (std::size_t i = framesBefore; i + 1 < frames.size(); ++i)
            seen += "frame " + frames[i]["code"].dump() + " " + frames[i]["words"].dump() + "\n";
        seen += "handshakes " + std::to_string(m_vi->Events("handshake").size() - handshakesBefore) + "\n";
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(m_home.Path(), ec)) {
            const std::string ext = entry.path().extension().string();
            const std::string name = entry.path().filename().string();
            if (name.rfind("20", 0) == 0 || name.rfind("saved", 0) == 0 || ext == ".tmp") {
                seen += "file " + ext + "\n";
                std::filesystem::remove(entry.path(), ec);
            }
        }
        for (const auto& box : m_ui.Boxes())
            seen += "box " + box.text + "\n";
        g_hComPort.Close();
        g_iLinkOk = 0;
        return seen;
    }

    std::string Look(Place place)
    {
        switch (place) {
        case Place::Screen:
            return Draw(m_cv, false) + Draw(m_named, false);
        case Place::Page:
            return Draw(m_cv, true) + Draw(m_named, true);
        case Place::CvText:
            return Text(m_cv);
        case Place::ImpText:
            return Text(m_imp);
        case Place::Dialogs:
            return Dialogs();
        case Place::Window:
            return Window();
        case Place::Run:
            return Run();
        case Place::Measure:
            return Measure();
        }
        return {};
    }

    ectest::TempHome m_home;
    plat::ScriptedUi m_ui;
    std::string m_cv;
    std::string m_imp;
    std::string m_named;
    std::string m_defaults;
    std::string m_defaultProfile;
    std::unique_ptr<ectest::VirtualInstrument> m_vi;
    KeepValues m_keep;
};

// One option of the settings file: set sets the process-wide value (or the document's) before a
// document that goes writes the file.
struct FileOption
{
    const char* what;
    Place place;
    std::function<void(KeepValues&, CEcDoc&)> set;
};

// One profile key.
struct ProfileOption
{
    const char* what;
    Place place;
    const char* section;
    const char* key;
    int value;
};

TEST_F(StoredOptionsSlow, EveryStoredOptionActsWhereItIsUsed)
{
    const FileOption fileOptions[] = {
        // Graphics > Graph Options and Peak Definition, Color and Legend, Font, Axis Options.
        { "screen axis",
          Place::Screen,
          [](KeepValues& k, CEcDoc&) { k(g_iGraphShow[5]) = Another(g_iGraphShow[5], 0, 1); } },
        { "screen header",
          Place::Screen,
          [](KeepValues& k, CEcDoc&) { k(g_iGraphShow[7]) = Another(g_iGraphShow[7], 0, 1); } },
        { "screen parameters",
          Place::Screen,
          [](KeepValues& k, CEcDoc&) { k(g_iGraphShow[8]) = Another(g_iGraphShow[8], 0, 1); } },
        { "screen results",
          Place::Screen,
          [](KeepValues& k, CEcDoc&) { k(g_iGraphShow[9]) = Another(g_iGraphShow[9], 0, 1); } },
        { "printer axis",
          Place::Page,
          [](KeepValues& k, CEcDoc&) { k(g_iGraphShow[2]) = Another(g_iGraphShow[2], 0, 1); } },
        { "printer header",
          Place::Page,
          [](KeepValues& k, CEcDoc&) { k(g_iGraphShow[1]) = Another(g_iGraphShow[1], 0, 1); } },
        { "printer parameters",
          Place::Page,
          [](KeepValues& k, CEcDoc&) { k(g_iGraphShow[3]) = Another(g_iGraphShow[3], 0, 1); } },
        { "printer results",
          Place::Page,
          [](KeepValues& k, CEcDoc&) { k(g_iGraphShow[4]) = Another(g_iGraphShow[4], 0, 1); } },
        { "X grid", Place::Screen, [](KeepValues& k, CEcDoc&) { k(g_iXGrid) = Another(g_iXGrid, 0, 1); } },
        { "Y grid", Place::Screen, [](KeepValues& k, CEcDoc&) { k(g_iYGrid) = Another(g_iYGrid, 0, 1); } },
        { "X scale", Place::Screen, [](KeepValues& k, CEcDoc&) { k(g_fXScale) = Another(g_fXScale, 0.5f, 1.0f); } },
        { "Y scale", Place::Screen, [](KeepValues& k, CEcDoc&) { k(g_fYScale) = Another(g_fYScale, 0.5f, 1.0f); } },
        { "E vs reference electrode",
          Place::Screen,
          [](KeepValues& k, CEcDoc&) { k(g_iEvsReference) = Another(g_iEvsReference, 1, 0); } },
        { "peak area reported",
          Place::Screen,
          [](KeepValues& k, CEcDoc&) { k(g_iReportPeakArea) = Another(g_iReportPeakArea, 0, 1); } },
        { "peak potential reported",
          Place::Screen,
          [](KeepValues& k, CEcDoc&) { k(g_iReportPeakPotential) = Another(g_iReportPeakPotential, 0, 1); } },
        { "half peak potential reported",
          Place::Screen,
          [](KeepValues& k, CEcDoc&) { k(g_iReportHalfPeak) = Another(g_iReportHalfPeak, 1, 0); } },
        { "peak current reported",
          Place::Screen,
          [](KeepValues& k, CEcDoc&) { k(g_iReportPeakCurrent) = Another(g_iReportPeakCurrent, 0, 1); } },
        { "x axis label engineering",
          Place::Screen,
          [](KeepValues& k, CEcDoc&) { k(g_iAxisLabelExpr[0]) = Another(g_iAxisLabelExpr[0], 1, 0); } },
        { "y axis label engineering",
          Place::Screen,
          [](KeepValues& k, CEcDoc&) { k(g_iAxisLabelExpr[1]) = Another(g_iAxisLabelExpr[1], 1, 0); } },
        { "curve style",
          Place::Screen,
          [](KeepValues& k, CEcDoc&) { k(g_iCurveStyle[0]) = Another(g_iCurveStyle[0], 3, 0); } },
        { "curve size",
          Place::Screen,
          [](KeepValues& k, CEcDoc&) { k(g_iCurveSize[0]) = Another(g_iCurveSize[0], 4, 1); } },
        { "grid style", Place::Screen, [](KeepValues& k, CEcDoc&) { k(g_iGridStyle) = Another(g_iGridStyle, 5, 0); } },
        { "axis thickness",
          Place::Screen,
          [](KeepValues& k, CEcDoc&) { k(g_iAxisThickness) = Another(g_iAxisThickness, 3, 1); } },
        { "curve colour",
          Place::Screen,
          [](KeepValues& k, CEcDoc&) { k(g_crCurve[0]) = Another(g_crCurve[0], 0x123456, 0x654321); } },
        { "grid colour",
          Place::Screen,
          [](KeepValues& k, CEcDoc&) { k(g_crElement[0]) = Another(g_crElement[0], 0x00FF00, 0x0000FF); } },
        { "background colour",
          Place::Screen,
          [](KeepValues& k, CEcDoc&) { k(g_crBackground) = Another(g_crBackground, 0x654321, 0x123456); } },
        { "font of the axis numbers",
          Place::Screen,
          [](KeepValues& k, CEcDoc&) { k(g_fontItem[0]).m_iHeight = Another(g_fontItem[0].m_iHeight, -40, -15); } },
        { "font sizes",
          Place::Dialogs,
          [](KeepValues& k, CEcDoc&) { k(g_iFontSize[0]) = Another(g_iFontSize[0], 20, 11); } },
        { "y title rotation on the page",
          Place::Page,
          [](KeepValues& k, CEcDoc&) { k(g_iYTitleRotation) = Another(g_iYTitleRotation, 0, 1); } },
        { "potential axis direction", Place::Screen, [](KeepValues& k, CEcDoc&) { k(g_iPositiveLeft) ^= 1; } },
        { "current axis direction", Place::Screen, [](KeepValues& k, CEcDoc&) { k(g_iPositiveUp) ^= 1; } },
        { "current polarity", Place::Screen, [](KeepValues& k, CEcDoc&) { k(g_iCathodicPositive) ^= 1; } },
        // File > Text File Format.
        { "text: memo", Place::CvText, [](KeepValues& k, CEcDoc&) { k(g_iTextMemo) ^= 1; } },
        { "text: parameters", Place::CvText, [](KeepValues& k, CEcDoc&) { k(g_iTextParameters) ^= 1; } },
        { "text: results", Place::CvText, [](KeepValues& k, CEcDoc&) { k(g_iTextResults) ^= 1; } },
        { "text: numeric data", Place::CvText, [](KeepValues& k, CEcDoc&) { k(g_iTextNumericData) ^= 1; } },
        { "text: DigiSim format", Place::CvText, [](KeepValues& k, CEcDoc&) { k(g_iTextDigiSim) ^= 1; } },
        { "text: 3 column impedance", Place::ImpText, [](KeepValues& k, CEcDoc&) { k(g_iText3ColumnImp) ^= 1; } },
        { "text: time", Place::CvText, [](KeepValues& k, CEcDoc&) { k(g_iTextTime) ^= 1; } },
        { "text: charge", Place::CvText, [](KeepValues& k, CEcDoc&) { k(g_iTextCharge) ^= 1; } },
        { "text: segment separator", Place::CvText, [](KeepValues& k, CEcDoc&) { k(g_iTextSegmentSeparator) ^= 1; } },
        { "text: CV selected segments",
          Place::CvText,
          [](KeepValues& k, CEcDoc&) {
              k(g_iTextCvSegments) ^= 1;
              k(g_iTextSegFrom) = 2;
              k(g_iTextSegTo) = 2;
          } },
        { "text: separator",
          Place::CvText,
          [](KeepValues& k, CEcDoc&) { k(g_iTextSeparator) = Another(g_iTextSeparator, 1, 0); } },
        { "text: significant figures",
          Place::CvText,
          [](KeepValues& k, CEcDoc&) { k(g_iTextSigFigures) = Another(g_iTextSigFigures, 8, 4); } },
        { "text: data point interval",
          Place::CvText,
          [](KeepValues& k, CEcDoc&) { k(g_iDataPointInterval) = Another(g_iDataPointInterval, 5, 1); } },
        // Setup > System, Control > Cell, Control > Other, Control > Run Status, Control >
        // Rotating Disk Electrode: what a run sends and writes.
        { "fast link", Place::Run, [](KeepValues& k, CEcDoc&) { k(g_iBaud) = Another(g_iBaud, 1, 0); } },
        { "cell on between runs", Place::Run, [](KeepValues& k, CEcDoc&) { k(g_iCellOnBetweenRuns) ^= 1; } },
        { "return to Init E after run", Place::Run, [](KeepValues& k, CEcDoc&) { k(g_iReturnToInitE) ^= 1; } },
        { "fan on during run", Place::Run, [](KeepValues& k, CEcDoc&) { k(g_iFanOnDuringRun) ^= 1; } },
        { "fan on between runs", Place::Run, [](KeepValues& k, CEcDoc&) { k(g_iFanOnBetweenRuns) ^= 1; } },
        { "check connection before run", Place::Run, [](KeepValues& k, CEcDoc&) { k(g_iCheckConnection) ^= 1; } },
        { "rotate between runs", Place::Run, [](KeepValues& k, CEcDoc&) { k(g_iRotateBetweenRun) ^= 1; } },
        { "purge between runs", Place::Run, [](KeepValues& k, CEcDoc&) { k(g_iPurgeBetweenRun) ^= 1; } },
        { "stir between runs", Place::Run, [](KeepValues& k, CEcDoc&) { k(g_iStirBetweenRun) ^= 1; } },
        { "rotate during run", Place::Measure, [](KeepValues& k, CEcDoc&) { k(g_iOption18) ^= 1; } },
        { "smooth after run", Place::Measure, [](KeepValues& k, CEcDoc&) { k(g_iSmoothAfterRun) ^= 1; } },
        { "retrieve record",
          Place::Run,
          [](KeepValues& k, CEcDoc&) { k(g_iSaveRetrieve) = Another(g_iSaveRetrieve, 1, 0); } },
        // A run that measures: one without a point writes no data file.
        { "auto data save",
          Place::Measure,
          [](KeepValues& k, CEcDoc&) { k(g_iAutoSave) = Another(g_iAutoSave, 1, 0); } },
        { "text file as well",
          Place::Measure,
          [](KeepValues& k, CEcDoc&) { k(g_iSaveTextToo) = Another(g_iSaveTextToo, 1, 0); } },
        // The settings the dialogs and boxes open with.
        { "data folder",
          Place::Dialogs,
          [](KeepValues& k, CEcDoc&) {
              k(g_strDataFolder) = Another(g_strDataFolder, "/tmp/elsewhere", "/tmp/other");
          } },
        { "macro text",
          Place::Dialogs,
          [](KeepValues& k, CEcDoc&) {
              k(g_strMacroText) = Another(g_strMacroText, "disp:stored\n", "disp:other\n");
          } },
        { "firmware file",
          Place::Dialogs,
          [](KeepValues& k, CEcDoc&) {
              k(g_strFirmwareFile) = Another(g_strFirmwareFile, "/tmp/fw.hex", "/tmp/other.hex");
          } },
        { "simulation preset",
          Place::Dialogs,
          [](KeepValues&, CEcDoc& d) { d.m_simSetup.m_presetIndex = Another(d.m_simSetup.m_presetIndex, 3, 1); } },
        { "simulation concentration profile",
          Place::Dialogs,
          [](KeepValues&, CEcDoc& d) { d.m_simSetup.m_showProfile ^= 1; } },
        { "present data override warning", Place::Dialogs, [](KeepValues& k, CEcDoc&) { k(g_iOverrideWarning) ^= 1; } },
        { "line frequency",
          Place::Dialogs,
          [](KeepValues& k, CEcDoc&) { k(g_iLineFrequency) = Another(g_iLineFrequency, 50, 60); } },
        { "data length",
          Place::Dialogs,
          [](KeepValues& k, CEcDoc&) { k(g_iDataLength) = Another(g_iDataLength, 1, 0); } },
    };
    const ProfileOption profileOptions[] = {
        { "toolbar tooltips", Place::Window, "MFCToolBar_MFCToolBarParameters", "Tooltips", 0 },
        { "shortcut keys in tooltips", Place::Window, "MFCToolBar_MFCToolBarParameters", "ShortcutKeys", 0 },
        { "large icons", Place::Window, "MFCToolBar_MFCToolBarParameters", "LargeIcons", 1 },
        { "old help", Place::Window, "CEcApp", "UseOldHelp", 1 },
        { "technique selector as a tree", Place::Dialogs, "CM1960", "ViewAsTree", 1 },
        { "technique selector at the start", Place::Window, "CM1960", "ShowOnStartup", 1 },
        { "technique selector on a new document", Place::Window, "CM1960", "ShowOnNewDocument", 1 },
        { "macro runs on OK", Place::Dialogs, "CMacro", "RunOnOK", 1 },
    };

    for (const auto& c : fileOptions) {
        SCOPED_TRACE(c.what);
        const std::string before = Look(c.place);
        {
            // A document that goes writes the settings file with the option set on it; the
            // value is put back afterwards, so that only the file carries it to the next one.
            KeepValues keep;
            auto writer = std::make_unique<CEcDoc>();
            c.set(keep, *writer);
            writer.reset();
        }
        const std::string after = Look(c.place);
        EXPECT_NE(before, after);
        PutDefaultsBack();
    }
    for (const auto& c : profileOptions) {
        SCOPED_TRACE(c.what);
        KeepValues keep; // the settings that the start reads from the profile
        keep(CM1960::s_bViewAsTree);
        keep(CM1960::s_bShowOnStartup);
        keep(CM1960::s_bShowOnNewDocument);
        keep(CMacro::RunOnOK);
        const std::string before = Look(c.place);
        ASSERT_TRUE(plat::WriteProfileInt(Ini(), c.section, c.key, c.value));
        const std::string after = Look(c.place);
        EXPECT_NE(before, after);
        PutDefaultsBack();
    }
}

} // namespace
