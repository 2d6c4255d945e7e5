// Sim > CV Fitting in the running application: the fit runs inside the view's paint with the
// Digital Simulation and CV Fitting Parameter dialogs drawn by the Qt front end; Esc on the view
// stops the search and a click answers the return prompt. Pictures of the running fit and of the
// prompt go to $EC_SCREENSHOT_DIR when set.
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "gui/DialogRenderer.h"
#include "gui/GuiControls.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/ViewWidget.h"
#include "platform/ChildFrame.h"
#include "platform/cmdids.h"
#include "platform/ui.h"
#include "sim/cv/CCvFitter.h"
#include "sim/cv/CSimCvFit_K.h"
#include "support/GuiTestSupport.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/UiTest.h"
#include "view/CEcView.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

using ectest::Keep;
using ectest::Control;

// A + e = B (k0 0.01 cm/s, Eo 0.05 V) simulated from 0.4 V to -0.3 V and back: 700 points.
std::string SimulatedCv(const std::string& dir)
{
    const std::string mech = dir + "/mech.json";
    std::ofstream(mech) << R"({"m_mechanism": "A + e = B\r\n", "m_conc": [0, 0.001], "m_diffusion": [0, 1e-5, 1e-5],
        "m_k": [0, 0.01], "m_e0OrKb": [0, 0.05], "m_alpha": [0, 0.5], "m_capacitance": 1, "m_sampleInterval": 0.002,
        "m_initE": 0.4, "m_highE": 0.4, "m_lowE": -0.3, "m_scanRate": 0.1, "m_scanPolarity": 0})";
    const std::string file = dir + "/sim.bin";
    const ectest::CommandResult made = ectest::RunEcctl("sim doc --tech cv --mech " + mech + " --out " + file);
    EXPECT_EQ(made.status, 0) << made.out;
    return made.status == 0 ? file : std::string();
}

} // namespace

TEST(QtCvFitting, EscDuringAFitKeepsTheBestConstants)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    // The fitted document is closed without the question.
    const int warning = g_iOverrideWarning;
    g_iOverrideWarning = 0;
    const std::string file = SimulatedCv(home.Path());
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
        const int n = doc->m_setup.m_iPointCount;
        ASSERT_EQ(n, 700);
        ASSERT_GE(doc->GetDataLength(), 2 * n);
        CCvFitter& fitter = *doc->m_pCvFitter;

        // Both dialogs are drawn by the front end. The mechanism stays, its constants are not
        // those of the data (else the fit takes them as they stand); the fit starts far from the
        // data's constants with an error bound it cannot reach, so only Esc ends it.
        const float startK = 1.0f;
        const float startE0 = 0.15f;
        doc->m_simSetup.m_k[1] = startK;
        doc->m_simSetup.m_e0OrKb[1] = startE0;
        ui.OnDialog([](plat::Dialog& dialog) {
            gui::DialogRenderer renderer(dialog, QApplication::activeWindow());
            return renderer.Exec();
        });
        bool parametersSeen = false;
        ectest::OnNextModal([](QWidget* w) { return w->windowTitle() == "Digital Simulation"; },
                            [&](QWidget* w) {
                                ectest::OnNextModal(
                                    [](QWidget* k) { return k->windowTitle() == "CV Fitting Parameter"; },
                                    [&](QWidget* k) {
                                        parametersSeen = true;
                                        // The skip list stands clear of the capacitance row.
                                        auto* skip = Control<QWidget>(k, CSimCvFit_K::kSkipList);
                                        auto* capacitance = Control<QWidget>(k, 1689);
                                        EXPECT_TRUE(skip && capacitance);
                                        if (skip && capacitance) {
                                            EXPECT_FALSE(skip->geometry().intersects(capacitance->geometry()));
                                        }
                                        Control<QLineEdit>(k, CSimCvFit_K::kTolerance)->setText("1e-10");
                                        Control<QLineEdit>(k, CSimCvFit_K::KEdit(1))->setText("1");
                                        Control<QLineEdit>(k, CSimCvFit_K::SecondEdit(1))->setText("0.15");
                                        Keep(k, "cv_fitting_parameters");
                                        Control<QPushButton>(k, plat::kIdOk)->click();
                                    });
                                Control<QPushButton>(w, plat::kIdOk)->click();
                            });

        // Watches the fit from inside its own message pumps: Esc on the view once the best error
        // has improved three times, a click once the search has ended and the prompt flashes.
        enum class Step { Dialogs, Searching, Stopped, Answered };
        Step step = Step::Dialogs;
        double startError = 0.0;
        double shownError = 0.0;
        double errorAtEsc = 0.0;
        int improvements = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!doc->m_iCvFitRunning)
                return;
            switch (step) {
            case Step::Dialogs:
                // The panel shows the error of the start values once the dialog is answered.
                if (fitter.m_shownError < 1e19) {
                    startError = shownError = fitter.m_shownError;
                    step = Step::Searching;
                }
                break;
            case Step::Searching:
                if (fitter.m_shownError < shownError) {
                    shownError = fitter.m_shownError;
                    ++improvements;
                }
                if (improvements >= 3) {
                    errorAtEsc = fitter.m_shownError;
                    Keep(widget, "cv_fitting_running");
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(widget, &press);
                    QApplication::sendEvent(widget, &release);
                    step = Step::Stopped;
                }
                break;
            case Step::Stopped:
                // The search loop has been left: the timer runs in the prompt's pump.
                if (fitter.m_lastIteration > 0) {
                    Keep(widget, "cv_fitting_prompt");
                    const QPoint at(widget->width() / 2, widget->height() / 2);
                    QMouseEvent down(QEvent::MouseButtonPress,
                                     QPointF(at),
                                     widget->mapToGlobal(QPointF(at)),
                                     Qt::LeftButton,
                                     Qt::LeftButton,
                                     Qt::NoModifier);
                    QMouseEvent up(QEvent::MouseButtonRelease,
                                   QPointF(at),
                                   widget->mapToGlobal(QPointF(at)),
                                   Qt::LeftButton,
                                   Qt::NoButton,
                                   Qt::NoModifier);
                    QApplication::sendEvent(widget, &down);
                    QApplication::sendEvent(widget, &up);
                    step = Step::Answered;
                }
                break;
            case Step::Answered:
                break;
            }
        });
        watch.start(20);
        app->GetMainFrame()->RouteCommand(cmd::kCvFitting);
        ASSERT_TRUE(ectest::WaitFor(
            [&] { return step == Step::Answered && !doc->m_iCvFitRunning && g_iCvFitBusy == 0; }, 40000));
        watch.stop();
        ui.OnDialog({});
        EXPECT_TRUE(parametersSeen);
        EXPECT_TRUE(ui.Boxes().empty());

        // The search ended at Esc: neither the error bound nor the restart or pass limit.
        EXPECT_GT(fitter.m_bestError, 1e-10);
        EXPECT_LE(fitter.m_restartCount, 35);
        EXPECT_LT(fitter.m_lastIteration, fitter.m_maxIterations);

        // The document holds the best constants reached, not the start values.
        EXPECT_EQ(doc->m_iCvFitResult, 1);
        EXPECT_EQ(doc->m_data.m_iSourceFit, 1);
        EXPECT_EQ(doc->m_setup.m_iSourceFit, 1);
        EXPECT_EQ(doc->m_fCvFitError, static_cast<float>(fitter.m_bestError));
        EXPECT_LE(doc->m_fCvFitError, static_cast<float>(errorAtEsc));
        EXPECT_LT(doc->m_fCvFitError, static_cast<float>(startError));
        EXPECT_EQ(doc->m_fCvFitK[1], static_cast<float>(fitter.m_fitK[1]));
        EXPECT_EQ(doc->m_fCvFitE0[1], static_cast<float>(fitter.m_fitE0OrKb[1]));
        EXPECT_EQ(doc->m_simSetup.m_k[1], doc->m_fCvFitK[1]);
        EXPECT_EQ(doc->m_simSetup.m_e0OrKb[1], doc->m_fCvFitE0[1]);
        EXPECT_NE(doc->m_fCvFitK[1], startK);
        EXPECT_LT(std::fabs(doc->m_fCvFitE0[1] - 0.05f), std::fabs(startE0 - 0.05f) / 2.0f) << "nearer the data's Eo";

        // The fitted curve of those constants is the second data block, on the data's potentials.
        int nonZero = 0;
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(doc->m_pDispY[n + i], fitter.m_simulated[i]) << i;
            ASSERT_EQ(doc->m_pRawY[n + i], fitter.m_simulated[i]) << i;
            ASSERT_EQ(doc->m_pDispX[n + i], doc->m_pRawX[i]) << i;
            nonZero += fitter.m_simulated[i] != 0.0f ? 1 : 0;
        }
        EXPECT_GT(nonZero, n / 2);
        ASSERT_TRUE(ectest::WaitFor([&] { return view->m_iGraphDrawn && !widget->RenderScheduled(); }));
        Keep(widget, "cv_fitting_result");

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    g_iOverrideWarning = warning;
    plat::SetUi(nullptr);
}
