// Graphics > X-Y Plot, Overlay Plots with Manage Overlay, and Peak Parameter Plot in the running
// application: the dialogs drawn by the Qt front end and the plots the view draws after them.
// Pictures go to $EC_SCREENSHOT_DIR when set.
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "engine/headlessrun.h"
#include "gui/DialogRenderer.h"
#include "gui/GuiControls.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/ViewWidget.h"
#include "platform/ChildFrame.h"
#include "platform/ui.h"
#include "support/DataFiles.h"
#include "support/GuiTestSupport.h"
#include "support/SimulatedCouple.h"
#include "support/TempHome.h"
#include "view/CEcView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::Keep;
using ectest::Control;

} // namespace

// Takes one document through a chain of plots, each step starting from the state the step before
// left, so the order of the blocks matters. Boxes and file choices are answered by the scripted
// UI, while dialogs are handed to the Qt renderer and operated through their widgets. A modal
// handler is set up before each command that opens a dialog, because the command returns only
// after the dialog has closed.
TEST(QtGraphPlots, XYOverlayAndPeakParameterPlots)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    // The files' peaks are positive currents on an anodic sweep.
    g_iCathodicPositive = 0;
    std::vector<std::string> files;
    const float rates[3] = { 0.05f, 0.1f, 0.2f };
    // Each file has 1001 points from -0.5 to 0.5 with a Gaussian peak centred at 0.1 (index 600)
    // and a standard deviation of 0.02, the square root of 4e-4. The height is 1e-5 times the
    // square root of the scan rate: about 2.24e-6, 3.16e-6 and 4.47e-6 for the three rates.
    for (int k = 0; k < 3; ++k)
        files.push_back(ectest::WriteDataFile(home.Path(), "cv" + std::to_string(k) + ".bin", [&](CExpData& d) {
            ectest::FillCv(d, 1001, 1.0f, "cv");
            d.m_fScanRate = rates[k];
            for (int i = 0; i < 1001; ++i) {
                // The inner assignment stores the potential; u is its distance from the peak at
                // 0.1.
                const float u = (d.m_pX[i] = -0.5f + 0.001f * static_cast<float>(i)) - 0.1f;
                d.m_pY[i] = 1e-5f * std::sqrt(rates[k]) * std::exp(-0.5f * u * u / 4e-4f);
            }
        }));
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }));
        plat::ChildFrame* child = app->GetMainFrame()->MDIGetActive();
        ASSERT_NE(child, nullptr);
        auto* view = dynamic_cast<CEcView*>(child->GetActiveView());
        gui::ViewWidget* widget = window->ViewWidgetOf(*child);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(widget, nullptr);
        CEcDoc* doc = view->GetDocument();
        // The scripted UI passes each dialog to this function, which shows it with real widgets
        // and returns the result of its modal loop to the command that asked.
        ui.OnDialog([](plat::Dialog& dialog) {
            gui::DialogRenderer renderer(dialog, QApplication::activeWindow());
            return renderer.Exec();
        });
        // The flag is cleared first, since one left from an earlier plot would end the wait at
        // once. Call it after the command whose plot is wanted; it returns false if the drawing
        // does not come in time.
        const auto drawn = [&] {
            view->m_iGraphDrawn = 0;
            return ectest::WaitFor([&] { return view->m_iGraphDrawn && !widget->RenderScheduled(); });
        };

        // X-Y Plot: a typed table plotted with its line.
        ectest::OnNextModal([](QWidget* w) { return w->windowTitle() == "X-Y Plot"; },
                            [&](QWidget* w) {
                                Control<QPlainTextEdit>(w, 349)->setPlainText("1, 2.1\n2, 3.9\n3, 6.2\n4, 7.8\n");
                                Control<QAbstractButton>(w, 450)->click();
                                Keep(w, "graphplots_xy_dialog");
                                Control<QPushButton>(w, 530)->click();
                            });
        app->GetMainFrame()->RouteCommand(cmd::kXYPlot);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(doc->m_iXYPlotMode, 1);
        // One point for each of the four typed lines.
        EXPECT_EQ(doc->m_data.m_iPointCount, 4);
        ASSERT_TRUE(drawn());
        Keep(window, "graphplots_xy_plot");

        // A table pasted beyond the editor's 4095 characters is cut there, and a box says where.
        std::string table;
        for (int k = 1; k <= 200; ++k) {
            char line[40];
            std::snprintf(line, sizeof line, "%.4f  %.6e\n", 0.002 * k, 1e-6 * k);
            table += line;
        }
        // Starts the record of boxes afresh, so that the single box expected below is the one
        // about the cut.
        ui.Reset();
        ectest::OnNextModal([](QWidget* w) { return w->windowTitle() == "X-Y Plot"; },
                            [&](QWidget* w) {
                                auto* editor = Control<QPlainTextEdit>(w, 349);
                                editor->clear();
                                editor->insertPlainText(QString::fromStdString(table));
                                // 4095 characters, a line end counted as two as the editor keeps it.
                                const QString kept = editor->toPlainText();
                                EXPECT_EQ(kept.size() + kept.count('\n'), 4095);
                                Keep(w, "graphplots_xy_cut");
                                // The dialog is cancelled, yet the box about the cut is still
                                // expected.
                                Control<QPushButton>(w, plat::kIdCancel)->click();
                            });
        app->GetMainFrame()->RouteCommand(cmd::kXYPlot);
        ASSERT_EQ(ui.Boxes().size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves open the quoted text at the cut.
        EXPECT_EQ(ui.Boxes()[0].text.rfind("The field \"X, Y Data Array Editor\" holds at most 4095 characters: the "
                                           "text was cut after \"",
                                           0),
                  0u)
            << ui.Boxes()[0].text;

        // Overlay Plots on the empty document: the first file becomes the present data.
        ui.AnswerFile({ true, files, 1 });
        app->GetMainFrame()->RouteCommand(cmd::kOverlayPlots);
        EXPECT_EQ(doc->m_iPlotLayout, 1);
        ASSERT_TRUE(drawn());
        // Of the three files chosen, one is the present data and two are overlays; the Manage
        // Overlay list below counts all three.
        EXPECT_EQ(doc->m_arrOverlayFiles.size(), 2u);
        Keep(window, "graphplots_overlay");

        ectest::OnNextModal([](QWidget* w) { return w->windowTitle() == "Manage Overlay Files"; },
                            [&](QWidget* w) {
                                EXPECT_EQ(Control<QListWidget>(w, 275)->count(), 3);
                                Keep(w, "graphplots_manage_dialog");
                                Control<QPushButton>(w, plat::kIdOk)->click();
                            });
        app->GetMainFrame()->RouteCommand(cmd::kManageOverlay);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        // Peak Parameter Plot over the three files.
        ectest::OnNextModal([](QWidget* w) { return w->windowTitle() == "Peak Parameters Plot"; },
                            [&](QWidget* w) {
                                Control<QLineEdit>(w, 350)->setText("0.3");
                                Keep(w, "graphplots_peak_dialog");
                                Control<QPushButton>(w, 501)->click();
                            });
        // The file choice is queued before the command, like the dialog handler above, because
        // both are used up while the command runs.
        ui.AnswerFile({ true, files, 1 });
        app->GetMainFrame()->RouteCommand(cmd::kPeakParameterPlot);
        EXPECT_EQ(doc->m_iPeakParamPlot, 1);
        // The plot has one point per file, not the 1001 points of a voltammogram.
        EXPECT_EQ(doc->m_data.m_iPointCount, 3);
        ASSERT_TRUE(drawn());
        Keep(window, "graphplots_peak_plot");

        // CV Simulate after it draws the simulated voltammogram as present data, with its titles.
        engine::SetDocumentTechnique(*doc, 0, 0, 0);
        ectest::SetSimulatedCouple(*doc);
        ui.Reset();
        app->GetMainFrame()->RouteCommand(cmd::kCvSimulate);
        // The wait covers both the title and the pending flag, as the simulation may still be
        // running when the command returns. On failure the first box, if there is one, is printed
        // as the likely reason.
        ASSERT_TRUE(ectest::WaitFor([&] { return doc->m_strTitle == "Sim Unsaved" && !doc->m_iCvSimPending; }))
            << (ui.Boxes().empty() ? std::string() : ui.Boxes().front().text);
        // The simulated data must have taken the place of the peak parameter plot, which is
        // derived from other files.
        EXPECT_FALSE(doc->ShowsDerivedPlot());
        ASSERT_TRUE(drawn());
        Keep(window, "graphplots_sim_after_peak");

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    // The setting is global and outlives this test, so it is put back to 1 for tests that follow
    // in the same process.
    g_iCathodicPositive = 1;
    plat::SetUi(nullptr);
}
