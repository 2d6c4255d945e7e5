// Analysis > Calibration Curve in the running application: the dialog drawn by the Qt front end,
// filled and plotted; the view then draws the standards with the line and its results, and Data
// File Report's "Analytical Report" window shows a report. Pictures go to $EC_SCREENSHOT_DIR
// when set.
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "dataproc/CListRep.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "gui/DialogRenderer.h"
#include "gui/GuiControls.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/ViewWidget.h"
#include "platform/ChildFrame.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"
#include "view/CEcView.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using ectest::Keep;
using ectest::Control;

} // namespace

// One application instance serves five dialogs in turn. For each, a handler for the next modal
// window is registered first and then the command is routed. The command returns once its dialog
// has closed, so the checks after it see the finished state.
TEST(QtAnalysis, CalibrationCurvePlotted)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    // Installed before the application starts, and declared outside the inner block so that it
    // outlives the application and the front end.
    plat::SetUi(&ui);
    {
        // Declared before the application, so that it is destroyed after it.
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        // The first document's window arrives through the event loop, and the child, view and
        // widget looked up below depend on it.
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }));
        plat::ChildFrame* child = app->GetMainFrame()->MDIGetActive();
        ASSERT_NE(child, nullptr);
        auto* view = dynamic_cast<CEcView*>(child->GetActiveView());
        gui::ViewWidget* widget = window->ViewWidgetOf(*child);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(widget, nullptr);
        CEcDoc* doc = view->GetDocument();
        // Each dialog opened through the UI is run as a real Qt window, which lets the handlers
        // below find its controls by id and click them. Message boxes still go to the scripted UI,
        // which records them.
        ui.OnDialog([](plat::Dialog& dialog) {
            gui::DialogRenderer renderer(dialog, QApplication::activeWindow());
            return renderer.Exec();
        });

        // Least squares over heights 2.04 to 9.98 at concentrations 1 to 5: the mean height is
        // 6.016, the slope 19.87 / 10 = 1.987 and the intercept 6.016 - 3 * 1.987 = 0.055.
        ectest::OnNextModal([](QWidget* w) { return w->windowTitle() == "Calibration Curve"; },
                            [&](QWidget* w) {
                                const char* conc[5] = { "1", "2", "3", "4", "5" };
                                const char* heights[5] = { "2.04", "4.03", "6.01", "8.02", "9.98" };
                                // The two id lists run parallel: entry k of each belongs to the
                                // same standard.
                                const int concIds[5] = { 1165, 1166, 1167, 1168, 1169 };
                                const int heightIds[5] = { 1172, 1173, 1174, 1175, 1176 };
                                for (int k = 0; k < 5; ++k) {
                                    Control<QLineEdit>(w, concIds[k])->setText(conc[k]);
                                    Control<QLineEdit>(w, heightIds[k])->setText(heights[k]);
                                }
                                // The unknown's peak height, from which its concentration is
                                // worked out after the fit.
                                Control<QLineEdit>(w, 368)->setText("7");
                                Control<QLineEdit>(w, 269)->setText("Lead standards");
                                Control<QLineEdit>(w, 260)->setText("Concentration");
                                Control<QLineEdit>(w, 498)->setText("ppm");
                                Control<QLineEdit>(w, 262)->setText("Peak Height");
                                Control<QLineEdit>(w, 499)->setText("uA");
                                Control<QPushButton>(w, 1147)->click();
                                EXPECT_EQ(Control<QLineEdit>(w, 1159)->text(), "1.987");
                                Keep(w, "analysis_calibration_dialog");
                                // Unlike the Calculate button 1147, this one ends the dialog and
                                // leaves the plot in the document, as the checks after the command
                                // show.
                                Control<QPushButton>(w, 530)->click();
                            });
        app->GetMainFrame()->RouteCommand(cmd::kCalibrationCurve);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(doc->m_iXYPlotMode, 1);
        EXPECT_EQ(doc->m_iCalibResults, 1);
        // The five standards have become the document's data points.
        EXPECT_EQ(doc->m_data.m_iPointCount, 5);
        // The unknown read back from the line: (7 - 0.055) / 1.987, about 3.495.
        EXPECT_NEAR(g_fSampleConc, (7.0f - 0.055f) / 1.987f, 1e-3f);
        // The graph must be drawn and no further rendering be waiting, or the picture could show
        // an unfinished window.
        ASSERT_TRUE(ectest::WaitFor([&] { return view->m_iGraphDrawn && !widget->RenderScheduled(); }));
        Keep(window, "analysis_calibration_plot");

        // Results longer than the template's boxes were made for: each result box shows its
        // number whole, from its sign, in both dialogs (a line of peak heights in amperes with a
        // negative intercept; additions whose line crosses the axis left of the origin).
        const auto shownWhole = [](QWidget* w, int id, const char* start) {
            // Names the control in a failure message, since the same checks serve many boxes.
            SCOPED_TRACE(id);
            QLineEdit* e = Control<QLineEdit>(w, id);
            const int frame = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
            EXPECT_TRUE(e->text().startsWith(start)) << e->text().toStdString();
            // The room for text is the box less its frame on both sides and 4 more pixels;
            // anything wider would be cut off.
            EXPECT_LE(QFontMetrics(e->font()).horizontalAdvance(e->text()), e->width() - 2 * frame - 4);
            // A line edit scrolls to keep its cursor in sight, and setting a text puts the cursor
            // at the end. At position 0 the sign and leading digits are what shows.
            EXPECT_EQ(e->cursorPosition(), 0);
        };
        // Only heights are entered, as the concentrations 1 to 5 are still there from the first
        // dialog. The slope is 5.5834e-05 and the intercept about -3e-09, so the height
        // -1.23456e-05 gives about -0.22106.
        ectest::OnNextModal([](QWidget* w) { return w->windowTitle() == "Calibration Curve"; },
                            [&](QWidget* w) {
                                const char* heights[5] = {
                                    "5.5831e-05", "0.000111665", "0.000167499", "0.000223333", "0.000279167"
                                };
                                const int heightIds[5] = { 1172, 1173, 1174, 1175, 1176 };
                                for (int k = 0; k < 5; ++k)
                                    Control<QLineEdit>(w, heightIds[k])->setText(heights[k]);
                                Control<QLineEdit>(w, 368)->setText("-1.23456e-05");
                                Control<QPushButton>(w, 1147)->click();
                                shownWhole(w, 1159, "5.583");
                                shownWhole(w, 1160, "-");
                                shownWhole(w, 1177, "1");
                                shownWhole(w, 1171, "-0.2210");
                                Keep(w, "analysis_calibration_long_results");
                                Control<QPushButton>(w, plat::kIdCancel)->click();
                            });
        app->GetMainFrame()->RouteCommand(cmd::kCalibrationCurve);

        // A flat line with an unknown's height: Calculate shows the fit and says that the unknown
        // has no concentration.
        ui.Reset();
        ectest::OnNextModal([](QWidget* w) { return w->windowTitle() == "Calibration Curve"; },
                            [&](QWidget* w) {
                                const int concIds[5] = { 1165, 1166, 1167, 1168, 1169 };
                                const int heightIds[5] = { 1172, 1173, 1174, 1175, 1176 };
                                // Heights 1, 2, 1 at concentrations 1, 2, 3 have slope (1 - 1) / 2
                                // = 0 and mean 4 / 3, the intercept 1.33333. The last two rows are
                                // zero in both columns and do not count as standards: as points at
                                // the origin they would tilt the line to about 0.47.
                                const char* heights[5] = { "1", "2", "1", "0", "0" };
                                for (int k = 0; k < 5; ++k) {
                                    Control<QLineEdit>(w, concIds[k])->setText(k < 3 ? QString::number(k + 1) : "0");
                                    Control<QLineEdit>(w, heightIds[k])->setText(heights[k]);
                                }
                                // With a slope of 0, a height of 5 would mean dividing by zero;
                                // the concentration box reads 0 instead.
                                Control<QLineEdit>(w, 368)->setText("5");
                                Control<QPushButton>(w, 1147)->click();
                                EXPECT_EQ(Control<QLineEdit>(w, 1159)->text(), "0");
                                EXPECT_EQ(Control<QLineEdit>(w, 1160)->text(), "1.33333");
                                EXPECT_EQ(Control<QLineEdit>(w, 1177)->text(), "0");
                                EXPECT_EQ(Control<QLineEdit>(w, 1171)->text(), "0");
                                Keep(w, "analysis_calibration_flat_line");
                                Control<QPushButton>(w, plat::kIdCancel)->click();
                            });
        app->GetMainFrame()->RouteCommand(cmd::kCalibrationCurve);
        // The scripted UI took the message while Calculate ran, so no second modal window had to
        // be closed.
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].caption, "Calibration Curve Error");
        EXPECT_EQ(ui.Boxes()[0].text, "Slope can not be zero: the unknown has no concentration.");

        // The ids are those of the calibration dialog, but 368 now holds the height before any
        // addition, the point at zero. Each addition of 1.11111e-05 raises the height by about
        // 3.33333e-07, so the slope is 0.03 and the sample's concentration 3.33333e-07 / 0.03 =
        // 1.1111e-05.
        ectest::OnNextModal([](QWidget* w) { return w->windowTitle() == "Standard Addition"; },
                            [&](QWidget* w) {
                                Control<QLineEdit>(w, 368)->setText("3.33333e-07");
                                const char* conc[2] = { "1.11111e-05", "2.22222e-05" };
                                const char* heights[2] = { "6.66667e-07", "9.99999e-07" };
                                const int concIds[2] = { 1165, 1166 };
                                const int heightIds[2] = { 1172, 1173 };
                                for (int k = 0; k < 2; ++k) {
                                    Control<QLineEdit>(w, concIds[k])->setText(conc[k]);
                                    Control<QLineEdit>(w, heightIds[k])->setText(heights[k]);
                                }
                                Control<QPushButton>(w, 1147)->click();
                                shownWhole(w, 1159, "0.03");
                                shownWhole(w, 1177, "1");
                                shownWhole(w, 1171, "1.1111");
                                Keep(w, "analysis_standard_addition_long_results");
                                Control<QPushButton>(w, plat::kIdCancel)->click();
                            });
        app->GetMainFrame()->RouteCommand(cmd::kStandardAddition);

        // The report window with its CR LF lines.
        ectest::OnNextModal([](QWidget* w) { return w->windowTitle() == "Analytical Report"; },
                            [&](QWidget* w) {
                                Keep(w, "analysis_report_window");
                                Control<QPushButton>(w, plat::kIdOk)->click();
                            });
        // The report text is set directly, so the window can be shown without reading a data file.
        CListRep list;
        list.m_strReport = "Data File Report\n\n" + std::string(32, ' ') + "Pb\n/data/a.bin:  2.0000e+000\n";
        EXPECT_EQ(list.DoModal(), plat::kIdOk);

        // A frame that is already destroyed must not be closed again; ExitInstance follows in
        // either case.
        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    // The UI is a local object, so the global pointer to it is cleared before it goes, and only
    // after the application has ended.
    plat::SetUi(nullptr);
}
