// The DataProc menu in the running application: Derivatives and Baseline Fitting & Subtraction
// with their dialogs drawn by the Qt front end, and the view drawing what they leave; a result
// shown without overriding the present data is drawn once, and the window's next draw (after a
// resize) shows the present data as when the file is opened alone. Pictures of the dialogs and
// the window go to $EC_SCREENSHOT_DIR when set.
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/commandids.h"
#include "gui/DialogRenderer.h"
#include "gui/GuiControls.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/ViewWidget.h"
#include "platform/ChildFrame.h"
#include "platform/cmdids.h"
#include "platform/ui.h"
#include "support/DataFiles.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"
#include "support/UiTest.h"
#include "view/CEcView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using ectest::Control;
using ectest::Keep;

// The menu entry of a command, as the user picks it.
QAction* MenuAction(QWidget* menuOwner, int id)
{
    for (QAction* a : menuOwner->actions()) {
        if (a->menu()) {
            if (QAction* found = MenuAction(a->menu(), id))
                return found;
        } else if (a->data().toInt() == id) {
            return a;
        }
    }
    return nullptr;
}

// The application in its windows with one data file opened through File > Open.
struct OpenedFile
{
    std::unique_ptr<gui::QtFrontEnd> frontEnd;
    std::unique_ptr<CEcApp> app;
    gui::MainWindow* window = nullptr;
    plat::ChildFrame* child = nullptr;
    CEcView* view = nullptr;
    gui::ViewWidget* widget = nullptr;
    CEcDoc* doc = nullptr;
};

void OpenInWindows(plat::ScriptedUi& ui, const std::string& file, OpenedFile& o)
{
    o.frontEnd = std::make_unique<gui::QtFrontEnd>();
    o.app = std::make_unique<CEcApp>();
    ASSERT_TRUE(o.app->InitInstance());
    gui::MainWindow* window = o.window = o.frontEnd->Window();
    ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }));
    ectest::AnswerFiles(ui, { file });
    o.app->GetMainFrame()->RouteCommand(plat::kCmdFileOpen);
    ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar()->count() == 2; }));
    o.child = o.app->GetMainFrame()->MDIGetActive();
    ASSERT_NE(o.child, nullptr);
    o.view = dynamic_cast<CEcView*>(o.child->GetActiveView());
    o.widget = window->ViewWidgetOf(*o.child);
    ASSERT_NE(o.view, nullptr);
    ASSERT_NE(o.widget, nullptr);
    o.doc = o.view->GetDocument();
}

} // namespace

TEST(QtDataProc, DerivativeAndBaselineThroughTheMenu)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    // One sweep of 800 points whose current is a sine of the potential.
    const std::string file = ectest::WriteDataFile(home.Path(), "cv.bin", [](CExpData& d) {
        ectest::FillCv(d, 800, 1.0f, "dataproc");
        d.m_fScanRate = 0.1f;
        for (int i = 0; i < 800; ++i)
            d.m_pY[i] = 1e-6f * std::sin(static_cast<float>(i) / 80.0f);
    });
    ASSERT_FALSE(file.empty());
    {
        OpenedFile opened;
        ASSERT_NO_FATAL_FAILURE(OpenInWindows(ui, file, opened));
        const auto& app = opened.app;
        gui::MainWindow* window = opened.window;
        CEcView* view = opened.view;
        gui::ViewWidget* widget = opened.widget;
        CEcDoc* doc = opened.doc;
        const auto drawn = [&] { return view->m_iGraphDrawn && !widget->RenderScheduled(); };
        ASSERT_TRUE(ectest::WaitFor(drawn));
        // The dialogs go to the Qt renderer, as the application's own host runs them.
        ui.OnDialog([](plat::Dialog& dialog) {
            gui::DialogRenderer renderer(dialog, QApplication::activeWindow());
            return renderer.Exec();
        });

        // Derivatives: the second order picked from the list, Override checked, OK.
        ectest::OnNextModal([](QWidget* w) { return w->windowTitle() == "Derivative"; },
                            [&](QWidget* w) {
                                auto* order = Control<QComboBox>(w, 375);
                                auto* keep = Control<QCheckBox>(w, 172);
                                ASSERT_NE(order, nullptr);
                                ASSERT_NE(keep, nullptr);
                                EXPECT_EQ(order->count(), 5);
                                order->setCurrentIndex(1);
                                keep->click();
                                Keep(w, "dataproc_derivative_dialog");
                                Control<QPushButton>(w, plat::kIdOk)->click();
                            });
        app->GetMainFrame()->RouteCommand(cmd::kDerivatives);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(doc->m_strTitle, "Derivative Unsaved");
        EXPECT_EQ(doc->m_setup.m_iProcDeriv2, 1);
        // d2i/dt2 of 1e-6 sin(t / 0.8 s) at t = 4 s (point 400): -1e-6 sin(5) / 0.64.
        EXPECT_NEAR(doc->m_pRawY[400], -1e-6 * std::sin(5.0) / 0.64, 2e-8);
        ASSERT_TRUE(ectest::WaitFor(drawn));
        Keep(window, "dataproc_derivative");

        // Baseline Fitting & Subtraction: no peak ranges, View Baseline ends the dialog; the
        // view then draws the data followed by the baseline over the same potentials.
        const int points = doc->m_data.m_iWindowLast - doc->m_data.m_iWindowFirst;
        ectest::OnNextModal([](QWidget* w) { return w->windowTitle() == "Baseline Fitting & Subtraction"; },
                            [&](QWidget* w) {
                                for (int id : { 349, 350, 353, 354, 355, 356, 357, 358, 359, 360 })
                                    Control<QLineEdit>(w, id)->setText("0");
                                Keep(w, "dataproc_baseline_dialog");
                                Control<QPushButton>(w, 1312)->click();
                            });
        app->GetMainFrame()->RouteCommand(cmd::kBaselineFitting);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(doc->m_data.m_iWindowLast - doc->m_data.m_iWindowFirst, 2 * points);
        ASSERT_TRUE(ectest::WaitFor(drawn));
        Keep(window, "dataproc_baseline");

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    plat::SetUi(nullptr);
}

TEST(QtDataProc, ResultsShownWithoutOverrideGiveThePresentDataBack)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    // Two steps of 1 s at 1 ms a point: Cottrell decays of opposite sign.
    const std::string file = ectest::WriteDataFile(home.Path(), "ca.bin", [](CExpData& d) {
        const int n = 2000;
        d.m_iTechnique = tech::CA;
        d.m_strTechAbbr = "CA";
        d.m_strTechName = "Chronoamperometry";
        d.m_iPointCount = n;
        d.m_fInitE = 0.0f;
        d.m_fHighE = 0.5f;
        d.m_fLowE = -0.2f;
        d.m_fInitPN = 1.0f;
        d.m_fSegments = 2.0f;
        d.m_fPulseWidth = 1.0f;
        d.m_fSampleInterval = 0.001f;
        d.m_fQuietTime = 2.0f;
        d.m_fSensitivity = 1e-5f;
        d.m_iSegmentPoints = n / 2;
        d.m_iSegmentFrom = 1;
        d.m_iSegmentTo = 2;
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i % (n / 2) + 1) * 0.001f;
            d.m_pY[i] = (i < n / 2 ? 1.0f : -0.6f) * 2e-6f / std::sqrt(t);
        }
    });
    ASSERT_FALSE(file.empty());
    {
        OpenedFile opened;
        ASSERT_NO_FATAL_FAILURE(OpenInWindows(ui, file, opened));
        const auto& frontEnd = opened.frontEnd;
        const auto& app = opened.app;
        gui::MainWindow* window = opened.window;
        CEcView* view = opened.view;
        gui::ViewWidget* widget = opened.widget;
        CEcDoc* doc = opened.doc;
        QMdiSubWindow* sub = window->SubWindowOf(*opened.child);
        ASSERT_NE(sub, nullptr);
        const auto drawn = [&] {
            frontEnd->RequestIdle();
            return view->m_iGraphDrawn && !widget->RenderScheduled() && !QApplication::activeModalWidget();
        };
        ASSERT_TRUE(ectest::WaitFor(drawn));
        const QImage alone = widget->BackingImage().copy();
        Keep(alone, "dataproc_ca_alone");
        ui.OnDialog([](plat::Dialog& dialog) {
            gui::DialogRenderer renderer(dialog, QApplication::activeWindow());
            return renderer.Exec();
        });
        // Every command below leaves the present data as they are: its dialog's Override is off.
        doc->m_iMathOperation = 2;
        doc->m_fMathOperand = 3.0f;
        doc->m_iInterpFactor = 2;
        struct Case
        {
            const char* name;
            int command;
            const char* caption;
        };
        const Case cases[] = {
            { "spectrum", cmd::kFourierSpectrum, "Fourier Spectrum" },
            { "smooth", cmd::kSmooth, "Smoothing" },
            { "derivative", cmd::kDerivatives, "Derivative" },
            { "integral", cmd::kIntegration, "Integration" },
            { "semi", cmd::kSemiinteg, "Semi-derivative and Semi-integral" },
            { "interpolation", cmd::kInterpolation, "Interpolation" },
            { "math", cmd::kMathOperation, "Math Operation" },
        };
        const QSize size = sub->size();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ectest::OnNextModal([&](QWidget* w) { return w->windowTitle() == c.caption; },
                                [&](QWidget* w) {
                                    auto* keep = Control<QCheckBox>(w, 172);
                                    ASSERT_NE(keep, nullptr);
                                    if (keep->isChecked())
                                        keep->click();
                                    Control<QPushButton>(w, plat::kIdOk)->click();
                                });
            QAction* entry = MenuAction(window->menuBar(), c.command);
            ASSERT_NE(entry, nullptr);
            entry->trigger();
            ASSERT_TRUE(ectest::WaitFor(drawn));
            const QImage shown = widget->BackingImage().copy();
            Keep(shown, std::string("dataproc_ca_") + c.name);
            EXPECT_NE(shown, alone);

            // The window's next draws show the present data as when the file is opened alone.
            sub->resize(size + QSize(40, 30));
            ASSERT_TRUE(ectest::WaitFor([&] { return widget->BackingImage().size() != alone.size() && drawn(); }));
            sub->resize(size);
            ASSERT_TRUE(ectest::WaitFor([&] { return widget->BackingImage().size() == alone.size() && drawn(); }));
            const QImage after = widget->BackingImage().copy();
            Keep(after, std::string("dataproc_ca_") + c.name + "_after");
            EXPECT_EQ(after, alone);
            EXPECT_EQ(doc->m_setup.m_iPointCount, 2000);
        }

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    plat::SetUi(nullptr);
}
