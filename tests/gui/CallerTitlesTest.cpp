// The axis titles each caller of the graph engine draws while Graph Options' global choices are
// on ("CV Time Display", "E vs Reference Electrode" with a name, "Current Density"): the view and
// its printed page, the three multi-graph layouts, the simulator's live drawing and its result,
// a CV fit, the probe approach theory, a run's live plot on the virtual instrument, and ecrender.
// Each caller is driven as the user drives it and the titles are read from what it drew.
#include "datafile/CExpData.h"
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "engine/runglobals.h"
#include "link/comport.h"
#include "platform/DialogDriver.h"
#include "platform/RecordingDC.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "sim/cv/CCvFitter.h"
#include "sim/cv/CSimDlg.h"
#include "support/DataFiles.h"
#include "support/KeepValues.h"
#include "support/RunCommand.h"
#include "support/ShortCv.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"
#include "view/CEcView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 800;

// The texts a recorded paint drew, in order.
std::vector<std::string> TextsOf(const plat::RecordingDC& dc)
{
    std::vector<std::string> texts;
    for (const std::string& line : dc.LogicalLog()) {
        const std::size_t a = line.find('\'');
        const std::size_t b = line.rfind('\'');
        if (line.rfind("text ", 0) == 0 && a != std::string::npos && b > a)
            texts.push_back(line.substr(a + 1, b - a - 1));
    }
    return texts;
}

// A title as drawn: "Time / sec" is matched whole; one ending in " / " stands for that title
// with whatever factor and unit the scale gave it.
bool Drawn(const std::vector<std::string>& texts, const std::string& title)
{
    const bool prefix = title.size() > 3 && title.ends_with(" / ");
    return std::any_of(
        texts.begin(), texts.end(), [&](const std::string& t) { return prefix ? t.rfind(title, 0) == 0 : t == title; });
}

// Members public: the table's rows drive the fixture.
class CallerTitles : public ::testing::Test
{
public:
    void SetUp() override
    {
        plat::SetUi(&m_ui);
        m_keep(g_iCvTimeDisplay) = 0;
        m_keep(g_iEvsReference) = 0;
        m_keep(g_strText10);
        m_keep(g_iOverrideWarning) = 0;
        m_keep(g_iSaveRetrieve) = 0;
        m_keep(g_iAutoSave) = 0;
        m_keep(g_iCheckConnection) = 0;
        m_keep(g_iClientWidth) = kWidth;
        m_keep(g_iClientHeight) = kHeight;
        m_keep(g_iLastPaintTechnique);
        m_keep(g_iLastPaintEditor);
        m_keep(g_iComPort) = 1;
        m_keep(g_iBaud) = 0;
    }
    void TearDown() override
    {
        plat::ClearScheduledActions();
        m_docs.clear();
        g_hComPort.Close();
        g_iLinkOk = 0;
        plat::SetUi(nullptr);
    }

    CEcDoc& NewDoc()
    {
        m_docs.emplace_back(CEcDoc::CreateWithoutPort());
        return *m_docs.back();
    }
    CEcDoc& Open(const std::string& path)
    {
        CEcDoc& doc = NewDoc();
        EXPECT_TRUE(doc.OnOpenDocument(path)) << path;
        return doc;
    }

    /// Graphics > Graph Options with the global choices on for this document's data: the time
    /// display (its box stands in the dialogs of voltammograms), the reference electrode and
    /// current density.
    void OptionsOn(CEcDoc& doc)
    {
        const bool sweep = tech::IsCvOrLsv(doc.m_setup.m_iTechnique) || doc.m_setup.m_iTechnique == tech::SCV;
        const std::string script = std::string(sweep ? "check CV Time Display; " : "")
            + "check E &vs Reference Electrode; set Ref. Ele&ctrode:=Ag/AgCl; check C&urrent Density; ok";
        m_ui.OnDialog([script](plat::Dialog& d) {
            plat::DialogDriver driver(d);
            driver.Open();
            EXPECT_TRUE(driver.Run(script)) << d.Caption() << ": " << driver.Error();
            return driver.Ended() ? driver.Result() : driver.Cancel();
        });
        doc.OnGraphOptions();
        m_ui.OnDialog({});
    }

    /// One paint of a 1200 x 800 view of doc (the printed page when printing); its texts.
    std::vector<std::string> PaintOnce(CEcDoc& doc, bool printing = false)
    {
        if (!m_view || m_view->GetDocument() != &doc) {
            m_view = std::make_unique<CEcView>();
            m_view->AttachDocument(&doc);
            m_view->SetClientSize(kWidth, kHeight);
        }
        m_view->m_iGraphDrawn = 0;
        if (printing) {
            plat::RecordingDC dc(3508, 2480, 300, true);
            m_view->PrintOnePage(dc);
            return TextsOf(dc);
        }
        plat::RecordingDC dc(kWidth, kHeight);
        m_view->Draw(dc);
        return TextsOf(dc);
    }
    /// Paints until the graph is drawn (a first paint may only take note of new data).
    std::vector<std::string> Paint(CEcDoc& doc, bool printing = false)
    {
        std::vector<std::string> texts;
        for (int pass = 0; pass < 3; ++pass) {
            texts = PaintOnce(doc, printing);
            if (m_view->m_iGraphDrawn)
                break;
        }
        EXPECT_TRUE(m_view->m_iGraphDrawn);
        return texts;
    }

    /// A voltammogram of 1600 points with the options on.
    CEcDoc& Voltammogram(const char* name = "cv.bin")
    {
        CEcDoc& doc = Open(ectest::WritePeakCv(m_home.Path(), name));
        OptionsOn(doc);
        return doc;
    }

    /// A voltammogram drawn, then Sim > CV Simulate: the simulation waits for the next paint.
    CEcDoc& SimulationPending()
    {
        CEcDoc& doc = Voltammogram();
        Paint(doc);
        Mechanism(doc);
        doc.OnCvSimulate();
        EXPECT_EQ(doc.m_iCvSimPending, 1);
        return doc;
    }

    /// Every dialog answered with OK as it opens.
    void AnswerOk()
    {
        m_ui.OnDialog([](plat::Dialog& d) {
            plat::DialogDriver driver(d);
            driver.Open();
            return driver.Ok();
        });
    }

    /// A + e = B at 1 mM over the voltammogram's window, in amperes.
    static void Mechanism(CEcDoc& doc)
    {
        doc.m_strMechanism = CSimDlg::PresetText(1);
        doc.m_simSetup.m_presetIndex = 1;
        doc.m_simSetup.m_k[1] = 1.0f;
        doc.m_simSetup.m_conc[1] = 0.001f;
        doc.m_simSetup.m_capacitance = 0.0f;
        doc.m_simSetup.m_dimensionlessCurrent = 0;
        doc.m_simSetup.m_showProfile = 1;
        doc.m_fSimDelay = 0.0f;
    }

    ectest::TempHome m_home;
    plat::ScriptedUi m_ui;
    ectest::KeepValues m_keep;
    std::vector<std::unique_ptr<CEcDoc>> m_docs;
    std::unique_ptr<CEcView> m_view;
};

struct CallerCase
{
    const char* caller;
    std::function<std::vector<std::string>(CallerTitles&)> draw;
    std::vector<std::string> drawn;  // titles that must stand
    std::vector<std::string> absent; // titles that must not
};

} // namespace

TEST_F(CallerTitles, EveryCallerTitlesWithTheGlobalOptionsOn)
{
    using T = CallerTitles;
    const CallerCase cases[] = {
        // The view draws CV data against time and takes the data's current density; a technique
        // swept in potential keeps its potential axis, named against the reference.
        { "view, a voltammogram",
          [](T& t) { return t.Paint(t.Voltammogram()); },
          { "Time / sec", "Current Density / " },
          { "Potential / V vs Ag/AgCl" } },
        { "printed page",
          [](T& t) { return t.Paint(t.Voltammogram(), true); },
          { "Time / sec", "Current Density / " },
          {} },
        { "view, square-wave data",
          [](T& t) {
              const std::string path = ectest::WriteDataFile(t.m_home.Path(), "swv.bin", [](CExpData& d) {
                  ectest::FillCv(d, 400, 1.0f, "swv");
                  d.m_iTechnique = tech::SWV;
              });
              CEcDoc& doc = t.Open(path);
              t.OptionsOn(doc);
              return t.Paint(doc);
          },
          { "Potential / V vs Ag/AgCl", "Current Density / " },
          { "Time / sec" } },
        // The multi-graph layouts: the overlay keeps the present data's titles; a parallel panel
        // takes its file's technique and current density; the two-panel layout titles each
        // quantity of the spectrum by the extra panel's rules.
        { "overlay layout",
          [](T& t) {
              CEcDoc& doc = t.Voltammogram();
              ectest::WritePeakCv(t.m_home.Path(), "other.bin", 800);
              doc.m_strFileList = doc.m_strFileListShown = t.m_home.Path() + "/other.bin";
              doc.m_iFileCount = 1;
              doc.m_iPlotLayout = 1;
              return t.Paint(doc);
          },
          { "Time / sec", "Current Density / " },
          {} },
        { "parallel layout",
          [](T& t) {
              CEcDoc& doc = t.Voltammogram();
              const std::string ca = ectest::WriteDataFile(t.m_home.Path(), "ca.bin", [](CExpData& d) {
                  ectest::FillCv(d, 400, 1.0f, "ca");
                  d.m_iTechnique = tech::CA;
              });
              doc.m_strFileList = doc.m_strFileListShown = ca;
              doc.m_iFileCount = 1;
              doc.m_iPlotLayout = 2;
              return t.Paint(doc);
          },
          { "Time / sec", "Current Density / ", "Current / " },
          {} },
        // A voltammogram's panel is titled by the time display and drawn against its own time,
        // 0 to 8 s, not at its potentials of -0.3 to 0.5 V; on the screen and on the page.
        { "parallel layout, a voltammogram file",
          [](T& t) {
              CEcDoc& doc = t.Voltammogram();
              doc.m_strFileList = doc.m_strFileListShown = ectest::WritePeakCv(t.m_home.Path(), "other.bin", 800);
              doc.m_iFileCount = 1;
              doc.m_iPlotLayout = 2;
              std::vector<std::string> texts = t.Paint(doc);
              const std::vector<std::string> page = t.Paint(doc, true);
              EXPECT_EQ(std::count(page.begin(), page.end(), "Time / sec"), 2);
              texts.insert(texts.end(), page.begin(), page.end());
              return texts;
          },
          { "Time / sec", "8.0" },
          { "-0.30", "0.50", "Potential / V vs Ag/AgCl" } },
        { "two-panel layout",
          [](T& t) {
              CEcDoc& doc = t.Open(ectest::WriteRcSpectrum(t.m_home.Path()));
              t.OptionsOn(doc);
              // The Bode plot is drawn as the two panels.
              doc.m_setup.m_iPlotData = doc.m_iPlotType = 1;
              doc.PrepareDisplayData();
              EXPECT_EQ(doc.m_iPlotLayout, 3);
              return t.Paint(doc);
          },
          { "log (Freq/Hz)", "log (Z/ohm cm^2)", "-Phase / deg" },
          { "log (Z/ohm)" } },
        // The simulator draws the current against the potential it sweeps, in amperes, with
        // the concentration panel beside it; its result in the view is CV data like any other.
        { "simulator, live drawing",
          [](T& t) { return t.PaintOnce(t.SimulationPending()); },
          { "Potential / V", "Current / ", "Relative Distance", "Relative Concentration" },
          { "Time / sec", "Current Density / " } },
        { "simulator, the result in the view",
          [](T& t) {
              CEcDoc& doc = t.SimulationPending();
              t.PaintOnce(doc);
              EXPECT_EQ(doc.m_strTitle, "Sim Unsaved");
              return t.Paint(doc);
          },
          { "Time / sec", "Current Density / " },
          {} },
        // A CV fit runs inside the view's paint, under the axes that paint drew: it draws at
        // potentials, so the axis stays Potential under the time display.
        { "CV fit",
          [](T& t) {
              CEcDoc& doc = t.Voltammogram();
              t.Paint(doc);
              Mechanism(doc);
              CCvFitDisplay quick; // parameters as they stand, no return prompt
              doc.m_pCvFitter->m_display = &quick;
              t.AnswerOk();
              std::vector<std::string> texts;
              // The command's drain brings the repaint that runs the fit; Stop Run ends its search.
              plat::ScheduleAction(0, [&] { texts = t.PaintOnce(doc); });
              plat::ScheduleAction(300, [&] { doc.OnStopRun(); });
              doc.OnCvFitting();
              t.m_ui.OnDialog({});
              doc.m_pCvFitter->m_display = nullptr;
              EXPECT_TRUE(doc.m_iCvFitResult);
              return texts;
          },
          { "Potential / V vs Ag/AgCl", "Current Density / " },
          { "Time / sec" } },
        // A fit cancelled at its parameters leaves no result: the view is drawn against time
        // again.
        { "CV fit cancelled",
          [](T& t) {
              CEcDoc& doc = t.Voltammogram();
              t.Paint(doc);
              Mechanism(doc);
              t.m_ui.OnDialog([](plat::Dialog& d) {
                  plat::DialogDriver driver(d);
                  driver.Open();
                  return d.Caption() == "CV Fitting Parameter" ? driver.Cancel() : driver.Ok();
              });
              plat::ScheduleAction(0, [&] { t.PaintOnce(doc); });
              doc.OnCvFitting();
              t.m_ui.OnDialog({});
              EXPECT_FALSE(doc.m_iCvFitResult);
              EXPECT_FALSE(doc.CvFitShown());
              EXPECT_NE(doc.m_pDispX[0], doc.m_pRawX[0]) << "the display holds time again";
              return t.Paint(doc);
          },
          { "Time / sec", "Current Density / " },
          { "Potential / V vs Ag/AgCl" } },
        // Sim > CV Simulate on approach data: the dimensionless theory as the present data.
        { "approach curve theory",
          [](T& t) {
              CEcDoc& doc = t.NewDoc();
              engine::SetDocumentTechnique(doc, tech::PAC, 0, 0);
              t.OptionsOn(doc);
              doc.m_simSetup.m_dimensionlessCurrent = 1;
              t.AnswerOk();
              doc.OnCvSimulate();
              t.m_ui.OnDialog({});
              EXPECT_EQ(doc.m_data.m_iSourceSimulation, 1);
              return t.Paint(doc);
          },
          { "Dimensionless Distance", "Dimensionless Current" },
          { "Time / sec" } },
        // ecrender draws a file's view with the settings file of its home: the reference
        // electrode's choice is kept there, the name and current density in the file; the time
        // display is a choice of the session, which no file keeps.
        { "ecrender",
          [](T& t) {
              const std::string dir = t.m_home.Path();
              const std::string cv = ectest::WritePeakCv(dir, "plain.bin");
              const std::string bin = std::string(EC_BIN_DIR);
              const ectest::CommandResult options =
                  ectest::RunCommand(bin + "/ecctl dialog --graphics options --file " + cv
                                     + " --script 'check E &vs Reference Electrode; set Ref. Ele&ctrode:=Ag/AgCl; "
                                       "check C&urrent Density; ok' --save "
                                     + dir + "/named.bin 2>&1");
              EXPECT_EQ(options.status, 0) << options.out;
              const ectest::CommandResult run = ectest::RunCommand(
                  bin + "/ecrender render " + dir + "/named.bin --texts " + dir + "/named.png 2>/dev/null");
              EXPECT_EQ(run.status, 0) << run.out;
              const auto out = nlohmann::json::parse(run.out, nullptr, false);
              return out.is_object() && out.contains("drawn") ? out["drawn"].get<std::vector<std::string>>()
                                                              : std::vector<std::string>{};
          },
          { "Potential / V vs Ag/AgCl", "Current Density / " },
          { "Time / sec" } },
        // A run's live plot draws the potential it applies.
        { "live plot of a run",
          [](T& t) {
              ectest::VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
              ectest::Connect(vi);
              CEcDoc& doc = t.Voltammogram();
              t.Paint(doc);
              ectest::SetShortCv(doc, 0.4f);
              doc.OnRunExperiment();
              EXPECT_EQ(doc.m_iRunning, 1);
              std::vector<std::string> texts = t.PaintOnce(doc);
              EXPECT_EQ(doc.m_strTitle, "Run Unsaved");
              return texts;
          },
          { "Potential / V", "Current / " },
          { "Time / sec" } },
    };
    for (const CallerCase& c : cases) {
        SCOPED_TRACE(c.caller);
        const std::vector<std::string> texts = c.draw(*this);
        std::string all;
        for (const std::string& text : texts)
            all += "'" + text + "' ";
        for (const std::string& title : c.drawn)
            EXPECT_TRUE(Drawn(texts, title)) << "missing " << title << " among " << all;
        for (const std::string& title : c.absent)
            EXPECT_FALSE(Drawn(texts, title)) << "unexpected " << title << " among " << all;
    }
}
