// Sim > CV Simulate in the running application: the simulation runs inside the view's paint,
// drawing as it goes, and the voltammogram becomes the present data "Sim Unsaved"; a simulation
// file whose Init E is no number, read in the Digital Simulation dialog, is refused with its box
// and CV Simulate runs on the settings kept. Pictures of the live drawing, the result and the
// box go to $EC_SCREENSHOT_DIR when set.
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "gui/GuiControls.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/QtUiHost.h"
#include "gui/ViewWidget.h"
#include "platform/ChildFrame.h"
#include "platform/cmdids.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "sim/cv/CSimDlg.h"
#include "support/DataFiles.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"
#include "support/UiTest.h"
#include "view/CEcView.h"

#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::Keep;

// Pixels of the widget that differ from its top-left corner (the background).
int DrawnPixels(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    const QRgb background = image.pixel(1, 1);
    int drawn = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            drawn += image.pixel(x, y) != background ? 1 : 0;
    }
    return drawn;
}

// A + e = B at 1 mM, 0.5 V to -0.5 V and back at 0.1 V/s in 1 mV steps.
void SetReversibleCouple(CEcDoc& doc)
{
    doc.m_strMechanism = CSimDlg::PresetText(1);
    doc.m_simSetup.m_presetIndex = 1;
    doc.m_simSetup.m_k[1] = 1.0f;
    doc.m_simSetup.m_conc[1] = 0.001f;
    doc.m_simSetup.m_capacitance = 0.0f;
    doc.m_simSetup.m_showProfile = 1;
    doc.m_setup.m_fInitE = 0.5f;
    doc.m_setup.m_fHighE = 0.5f;
    doc.m_setup.m_fLowE = -0.5f;
    doc.m_setup.m_fInitPN = 0.0f;
    doc.m_setup.m_fSegments = doc.m_setup.m_fSegments2 = 2.0f;
    doc.m_setup.m_fScanRate = 0.1f;
    doc.m_setup.m_fSampleInterval = 0.001f;
}

// The application with a 400-point voltammogram opened and its view drawn; closed at the end.
struct OpenedVoltammogram
{
    ~OpenedVoltammogram()
    {
        if (!started)
            return;
        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }

    std::unique_ptr<gui::QtFrontEnd> frontEnd;
    std::unique_ptr<CEcApp> app;
    bool started = false;
    gui::MainWindow* window = nullptr;
    CEcView* view = nullptr;
    CEcDoc* doc = nullptr;
};

void Open(OpenedVoltammogram& o, const std::string& folder)
{
    const std::string file =
        ectest::WriteDataFile(folder, "cv.bin", [](CExpData& d) { ectest::FillCv(d, 400, 1.0f, "sim"); });
    ASSERT_FALSE(file.empty());
    o.frontEnd = std::make_unique<gui::QtFrontEnd>();
    o.app = std::make_unique<CEcApp>();
    o.started = o.app->InitInstance();
    ASSERT_TRUE(o.started);
    o.window = o.frontEnd->Window();
    ASSERT_NE(o.app->OpenDocumentFile(file), nullptr);
    ASSERT_TRUE(ectest::WaitFor([&] { return o.window->TabBar() && o.window->TabBar()->count() == 2; }));
    plat::ChildFrame* child = o.app->GetMainFrame()->MDIGetActive();
    ASSERT_NE(child, nullptr);
    o.view = dynamic_cast<CEcView*>(child->GetActiveView());
    gui::ViewWidget* widget = o.window->ViewWidgetOf(*child);
    ASSERT_NE(o.view, nullptr);
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(ectest::WaitFor([&] { return o.view->m_iGraphDrawn && !widget->RenderScheduled(); }));
    o.doc = o.view->GetDocument();
    SetReversibleCouple(*o.doc);
}

} // namespace

TEST(QtCvSimulate, SimulationRunsInThePaintAndBecomesThePresentData)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    // The unsaved simulation is closed without the question.
    const int warning = g_iOverrideWarning;
    g_iOverrideWarning = 0;
    const std::string file =
        ectest::WriteDataFile(home.Path(), "cv.bin", [](CExpData& d) { ectest::FillCv(d, 400, 1.0f, "sim"); });
    ASSERT_FALSE(file.empty());
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }));
        ectest::AnswerFiles(ui, { file });
        app->GetMainFrame()->RouteCommand(plat::kCmdFileOpen);
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar()->count() == 2; }));
        plat::ChildFrame* child = app->GetMainFrame()->MDIGetActive();
        ASSERT_NE(child, nullptr);
        auto* view = dynamic_cast<CEcView*>(child->GetActiveView());
        gui::ViewWidget* widget = window->ViewWidgetOf(*child);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(widget, nullptr);
        CEcDoc* doc = view->GetDocument();
        ASSERT_TRUE(ectest::WaitFor([&] { return view->m_iGraphDrawn && !widget->RenderScheduled(); }));

        // A millisecond per step, so that the live drawing can be seen.
        SetReversibleCouple(*doc);
        doc->m_fSimDelay = 1000.0f;

        // The picture of the live drawing, half a second into the run.
        int runningTicks = 0;
        bool liveSeen = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!(doc->m_iCvSimPending && doc->m_iRunning) || liveSeen || ++runningTicks < 5)
                return;
            liveSeen = true;
            Keep(widget, "cv_simulate_live");
        });
        watch.start(100);
        app->GetMainFrame()->RouteCommand(cmd::kCvSimulate);
        ASSERT_TRUE(ectest::WaitFor([&] { return doc->m_strTitle == "Sim Unsaved" && !doc->m_iCvSimPending; }, 60000));
        watch.stop();
        EXPECT_TRUE(liveSeen);
        EXPECT_TRUE(ui.Boxes().empty());
        EXPECT_EQ(doc->m_data.m_iPointCount, 2000);
        EXPECT_EQ(doc->m_data.m_iSourceSimulation, 1);
        ASSERT_TRUE(ectest::WaitFor([&] { return view->m_iGraphDrawn && !widget->RenderScheduled(); }));
        EXPECT_GT(DrawnPixels(widget), 500);
        Keep(widget, "cv_simulate_result");

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    g_iOverrideWarning = warning;
    plat::SetUi(nullptr);
}

// The road of the damaged file: Sim > Mechanism, Read of a file whose Init E is NaN, OK, then
// CV Simulate. Read says which value it refused and takes nothing; the simulation runs.
TEST(QtCvSimulate, ADamagedSimulationFileIsRefusedByReadAndTheSimulationRuns)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    gui::QtUiHost host;
    plat::SetUi(&host);
    const int warning = g_iOverrideWarning;
    g_iOverrideWarning = 0;
    {
        OpenedVoltammogram opened;
        ASSERT_NO_FATAL_FAILURE(Open(opened, home.Path()));
        CEcApp* app = opened.app.get();
        CEcDoc* doc = opened.doc;

        // The document's settings as a simulation file, its Init E (at byte 30) no number.
        const std::string bad = home.Path() + "/NAN.sim";
        {
            CSimDlg settings;
            doc->FillSimulationDialog(settings);
            settings.TakeMechanismText(settings.m_mechanism);
            ASSERT_EQ(settings.WriteSimFile(bad), 1);
            std::vector<std::uint8_t> bytes;
            ASSERT_TRUE(plat::ReadFileBytes(bad, bytes));
            const float nan = std::nanf("");
            std::memcpy(bytes.data() + 30, &nan, sizeof nan);
            ASSERT_TRUE(plat::WriteFileAtomic(bad, bytes.data(), bytes.size()));
        }

        std::string refused;
        bool read = false;
        ectest::OnNextModal(
            [](QWidget* w) { return ectest::IsDialog(w, "Digital Simulation"); },
            [&](QWidget* w) {
                ectest::OnNextModal([](QWidget* m) { return qobject_cast<QFileDialog*>(m) != nullptr; },
                                    [&](QWidget* m) {
                                        auto* chooser = static_cast<QFileDialog*>(m);
                                        chooser->setDirectory(QString::fromStdString(home.Path()));
                                        auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
                                        ASSERT_NE(name, nullptr);
                                        name->setText("NAN.sim");
                                        ectest::OnNextModal(
                                            [](QWidget* b) { return qobject_cast<QMessageBox*>(b) != nullptr; },
                                            [&](QWidget* b) {
                                                auto* box = static_cast<QMessageBox*>(b);
                                                refused = box->text().toStdString();
                                                Keep(w, "sim_read_refused_dialog");
                                                Keep(box, "sim_read_refused_box");
                                                box->button(QMessageBox::Ok)->click();
                                            });
                                        static_cast<QDialog*>(chooser)->accept();
                                    });
                ectest::Control<QPushButton>(w, 380)->click();
                read = true;
                ectest::Control<QPushButton>(w, plat::kIdOk)->click();
            });
        app->GetMainFrame()->RouteCommand(cmd::kMechanism);
        ASSERT_TRUE(ectest::WaitFor([&] { return read; }));
        EXPECT_EQ(refused, "Init E (V) in NAN.sim is nan.\nEnter a number between -10 and 10.");
        EXPECT_EQ(doc->m_setup.m_fInitE, 0.5f);

        app->GetMainFrame()->RouteCommand(cmd::kCvSimulate);
        ASSERT_TRUE(ectest::WaitFor([&] { return doc->m_strTitle == "Sim Unsaved" && !doc->m_iCvSimPending; }, 60000));
        EXPECT_EQ(doc->m_data.m_iPointCount, 2000);

    }
    g_iOverrideWarning = warning;
    plat::SetUi(nullptr);
}

// A current beyond a float (10 M on 3e38 cm2, in amperes): the run ends with its box, and the
// view shows the document's data again, title and points as they were.
TEST(QtCvSimulate, ACurrentThatIsNoFiniteNumberEndsTheRunWithItsBox)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    gui::QtUiHost host;
    plat::SetUi(&host);
    {
        OpenedVoltammogram opened;
        ASSERT_NO_FATAL_FAILURE(Open(opened, home.Path()));
        CEcApp* app = opened.app.get();
        gui::MainWindow* window = opened.window;
        CEcDoc* doc = opened.doc;
        doc->m_simSetup.m_dimensionlessCurrent = 0;
        doc->m_simSetup.m_conc[1] = 10.0f;
        doc->m_setup.m_fElectrodeArea = 3e38f;
        const std::string title = doc->m_strTitle;
        const int points = doc->m_data.m_iPointCount;

        std::string text;
        ectest::OnNextModal([](QWidget* b) { return qobject_cast<QMessageBox*>(b) != nullptr; },
                            [&](QWidget* b) {
                                auto* box = static_cast<QMessageBox*>(b);
                                text = box->text().toStdString();
                                Keep(window, "cv_simulate_not_finite");
                                Keep(box, "cv_simulate_not_finite_box");
                                box->button(QMessageBox::Ok)->click();
                            });
        app->GetMainFrame()->RouteCommand(cmd::kCvSimulate);
        ASSERT_TRUE(ectest::WaitFor([&] { return !text.empty() && !doc->m_iCvSimPending; }, 60000));
        EXPECT_EQ(text.rfind("The simulated current is not a finite number at E = ", 0), 0u) << text;
        EXPECT_EQ(doc->m_strTitle, title);
        EXPECT_EQ(doc->m_data.m_iPointCount, points);
        EXPECT_EQ(doc->m_data.m_iSourceSimulation, 0);
    }
    plat::SetUi(nullptr);
}
