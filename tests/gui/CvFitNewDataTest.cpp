// A CV fit result belongs to the data it was fitted to: once a run on the virtual instrument or
// File > Retrieve puts other data in the same document, the view draws neither the fit's window
// labels nor its constants, "CV Time Display" gives the time axis back, and a file saved from
// the document claims no fit. Retrieved points after a simulation are saved as measured, without
// the simulation's settings.
#include "app/CMainFrame.h"
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "gui/AppOnInstrument.h"
#include "gui/GuiControls.h"
#include "platform/DialogDriver.h"
#include "platform/RecordingDC.h"
#include "platform/cmdids.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "sim/cv/CCvFitter.h"
#include "sim/cv/CSimDlg.h"
#include "support/GuiTestSupport.h"
#include "support/KeepValues.h"
#include "support/UiTest.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The Technique dialog, whose list selects the technique.
constexpr int kTechniqueSelector = 263;

// What the view shows of a CV fit, read from the texts of one paint.
struct FitTraces
{
    int windowLabels = 0;   ///< texts "<potential>V", the fit window's ends
    bool constants = false; ///< "Ko1 = ..." in the side column
    bool timeAxis = false;
    bool potentialAxis = false;
};

FitTraces FitTracesOf(CEcView& view, int width, int height)
{
    plat::RecordingDC dc(width, height);
    view.Draw(dc);
    FitTraces shown;
    for (const std::string& line : dc.LogicalLog()) {
        const std::size_t a = line.find('\'');
        const std::size_t b = line.rfind('\'');
        if (line.rfind("text ", 0) != 0 || a == std::string::npos || b <= a)
            continue;
        const std::string text = line.substr(a + 1, b - a - 1);
        char* end = nullptr;
        std::strtof(text.c_str(), &end);
        if (text.size() >= 2 && text.back() == 'V' && end == text.c_str() + text.size() - 1)
            ++shown.windowLabels;
        shown.constants = shown.constants || text.rfind("Ko1 = ", 0) == 0;
        shown.timeAxis = shown.timeAxis || text.rfind("Time / sec", 0) == 0;
        shown.potentialAxis = shown.potentialAxis || text.rfind("Potential / V", 0) == 0;
    }
    return shown;
}

// The redox cell swept from 0 V to +0.5 V and back to -0.1 V at 0.1 V/s, 2 mV a point; the
// fit's mechanism "A + e = B" in the Digital Simulation dialog, its start values taken.
class QtCvFitNewData : public ectest::AppOnInstrument
{
protected:
    QtCvFitNewData()
        : AppOnInstrument({ "--cell", "redox", "--speed", "10" })
    {
        m_ui.OnDialog([](plat::Dialog& d) {
            if (auto* sim = dynamic_cast<CSimDlg*>(&d))
                sim->m_mechanism = "A + e = B\r\n";
            plat::DialogDriver driver(d);
            driver.Open();
            std::string script = "ok";
            if (d.ResourceId() == kTechniqueSelector)
                script = "select #1120=#0; ok";
            else if (driver.Resolve("Scan Rate (V/s)") >= 0)
                script = "set Init E (V)=0; set High E (V)=0.5; set Low E (V)=-0.1; set Final E (V)=0; "
                         "select Initial Scan Polarity=Positive; set Scan Rate (V/s)=0.1; set Sweep Segments=2; "
                         "set Sample Interval (V)=0.002; set Quiet Time (sec)=0; ok";
            EXPECT_TRUE(driver.Run(script)) << d.ResourceId() << ": " << driver.Error();
            return driver.Ended() ? driver.Result() : plat::kIdCancel;
        });
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppOnInstrument::SetUp());
        m_keep(g_iCvTimeDisplay) = 1;
        m_keep(g_iSaveRetrieve) = 1;
        m_keep(g_iAutoSave) = 0;
        m_widget = m_window->ViewWidgetOf(*m_child);
        ASSERT_NE(m_widget, nullptr);
        m_window->resize(1600, 1000);
    }

    FitTraces Paint() { return FitTracesOf(*m_view, m_widget->width(), m_widget->height()); }

    /// The view drawn again, its picture kept under name.
    void KeepView(const std::string& name)
    {
        m_view->m_iGraphDrawn = 0;
        m_widget->Invalidate();
        ASSERT_TRUE(ectest::WaitFor([&] { return m_view->m_iGraphDrawn && !m_widget->RenderScheduled(); }));
        ectest::Keep(m_widget->BackingImage(), name);
    }

    /// Sim > CV Fitting on the present data: Esc once the search has drawn its start, a click on
    /// the return prompt.
    void Fit()
    {
        CCvFitter& fitter = *m_doc->m_pCvFitter;
        fitter.m_lastIteration = 0;
        bool escaped = false;
        bool clicked = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!m_doc->m_iCvFitRunning)
                return;
            if (!escaped && fitter.m_shownError < 1e19) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(m_widget, &press);
                QApplication::sendEvent(m_widget, &release);
                escaped = true;
            } else if (escaped && !clicked && fitter.m_lastIteration > 0) {
                ectest::ClickMiddle(m_widget);
                clicked = true;
            }
        });
        watch.start(20);
        m_app->GetMainFrame()->RouteCommand(cmd::kCvFitting);
        ASSERT_TRUE(ectest::WaitFor([&] { return clicked && !m_doc->m_iCvFitRunning && g_iCvFitBusy == 0; }, 60000));
        watch.stop();
        ASSERT_EQ(m_doc->m_iCvFitResult, 1);
    }

    /// What a data file says of its source.
    struct SavedSource
    {
        int experiment = -1;
        int dummy = -1;
        int simulation = -1;
        int fit = -1;
        bool mechanism = false; ///< the simulation settings' mechanism text is in the file
    };

    /// File > Save As to name.bin in the home; what the file written says of its source.
    SavedSource Save(const std::string& name)
    {
        const std::string path = m_home.Path() + "/" + name + ".bin";
        ectest::AnswerFiles(m_ui, { path });
        m_app->GetMainFrame()->RouteCommand(plat::kCmdFileSaveAs);
        CExpData back(m_doc->GetDataLength());
        back.m_strPathName = path;
        EXPECT_EQ(back.ReadFile(), 1) << path;
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(plat::ReadFileBytes(path, bytes));
        const std::string mechanism = m_doc->m_strMechanism;
        return { back.m_iSourceExperiment,
                 back.m_iSourceDummy,
                 back.m_iSourceSimulation,
                 back.m_iSourceFit,
                 std::search(bytes.begin(), bytes.end(), mechanism.begin(), mechanism.end()) != bytes.end() };
    }

    int SavedFitFlag(const std::string& name) { return Save(name).fit; }

    gui::ViewWidget* m_widget = nullptr;
    ectest::KeepValues m_keep;
};

} // namespace

TEST_F(QtCvFitNewData, ARunOrARetrieveTakesTheFitAway)
{
    m_app->GetMainFrame()->RouteCommand(cmd::kTechnique);
    m_app->GetMainFrame()->RouteCommand(cmd::kParameters);
    ASSERT_TRUE(OpenPort());
    ASSERT_TRUE(RunExperiment());
    ASSERT_GT(m_doc->m_setup.m_iPointCount, 500);
    EXPECT_TRUE(Paint().timeAxis);

    // Fitted: the fit draws against potential with its labels and constants, and its file says so.
    const auto fitted = [&](const char* file) {
        ASSERT_NO_FATAL_FAILURE(Fit());
        const FitTraces shown = Paint();
        EXPECT_EQ(shown.windowLabels, 2);
        EXPECT_TRUE(shown.constants);
        EXPECT_TRUE(shown.potentialAxis && !shown.timeAxis);
        EXPECT_EQ(SavedFitFlag(file), 1);
        KeepView(std::string("cv_fit_") + file);
    };
    // The new data: no trace of the fit on the view or in the file.
    const auto noFit = [&](const char* file) {
        EXPECT_EQ(m_doc->m_iCvFitResult, 0);
        EXPECT_EQ(m_doc->m_setup.m_iSourceFit, 0);
        EXPECT_EQ(m_doc->m_data.m_iSourceFit, 0);
        const FitTraces shown = Paint();
        EXPECT_EQ(shown.windowLabels, 0);
        EXPECT_FALSE(shown.constants);
        EXPECT_TRUE(shown.timeAxis && !shown.potentialAxis);
        EXPECT_EQ(SavedFitFlag(file), 0);
        KeepView(std::string("cv_fit_gone_") + file);
    };

    {
        SCOPED_TRACE("retrieve");
        fitted("fitted1");
        m_app->GetMainFrame()->RouteCommand(cmd::kRetrieve);
        ASSERT_EQ(m_doc->m_strTitle, "Retrieved Data Unsaved");
        noFit("retrieved");
    }
    {
        SCOPED_TRACE("run");
        fitted("fitted2");
        ASSERT_TRUE(RunExperiment());
        noFit("run");
    }
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
}

TEST_F(QtCvFitNewData, RetrievedDataAfterASimulationSayTheyAreMeasured)
{
    m_app->GetMainFrame()->RouteCommand(cmd::kTechnique);
    m_app->GetMainFrame()->RouteCommand(cmd::kParameters);
    ASSERT_TRUE(OpenPort());
    ASSERT_TRUE(RunExperiment());
    const SavedSource run = Save("run");
    EXPECT_EQ(run.experiment, 1);
    EXPECT_EQ(run.simulation, 0);

    // Sim > CV Simulate of A + e = B over the same sweep: simulated data with their settings.
    m_doc->m_strMechanism = CSimDlg::PresetText(1);
    m_doc->m_simSetup.m_presetIndex = 1;
    m_doc->m_simSetup.m_k[1] = 1.0f;
    m_doc->m_simSetup.m_conc[1] = 0.001f;
    m_app->GetMainFrame()->RouteCommand(cmd::kCvSimulate);
    ASSERT_TRUE(ectest::WaitFor([&] { return m_doc->m_strTitle == "Sim Unsaved" && !m_doc->m_iCvSimPending; }, 60000));
    const SavedSource simulated = Save("simulated");
    EXPECT_EQ(simulated.experiment, 0);
    EXPECT_EQ(simulated.simulation, 1);
    EXPECT_TRUE(simulated.mechanism);

    // The run's record read back: measured points, without the simulation's flag or settings.
    m_app->GetMainFrame()->RouteCommand(cmd::kRetrieve);
    ASSERT_EQ(m_doc->m_strTitle, "Retrieved Data Unsaved");
    EXPECT_EQ(m_doc->m_data.m_iSourceSimulation, 0);
    const SavedSource retrieved = Save("retrieved");
    EXPECT_EQ(retrieved.experiment, 1);
    EXPECT_EQ(retrieved.dummy, 0);
    EXPECT_EQ(retrieved.simulation, 0);
    EXPECT_EQ(retrieved.fit, 0);
    EXPECT_FALSE(retrieved.mechanism);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
}
