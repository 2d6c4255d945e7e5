// Sim > CV Fitting in the running application: the fit runs inside the view's paint with the
// Digital Simulation and CV Fitting Parameter dialogs drawn by the Qt front end; Esc on the view
// stops the search and a click answers the return prompt. Under Graph Options' "CV Time Display"
// the fit keeps its potential axis. Pictures of the running fit and of the prompt go to
// $EC_SCREENSHOT_DIR when set.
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
#include "platform/RecordingDC.h"
#include "platform/cmdids.h"
#include "platform/ui.h"
#include "sim/cv/CCvFitter.h"
#include "sim/cv/CSimCvFit_K.h"
#include "support/GuiTestSupport.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/UiTest.h"
#include "view/CEcView.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// A text of one paint: "text X,Y 'TEXT' ..." of a recording context.
struct DrawnText
{
    int x;
    std::string text;
};

std::vector<DrawnText> TextsOf(const plat::RecordingDC& dc)
{
    std::vector<DrawnText> texts;
    for (const std::string& line : dc.LogicalLog()) {
        const std::size_t a = line.find('\'');
        const std::size_t b = line.rfind('\'');
        if (line.rfind("text ", 0) == 0 && a != std::string::npos && b > a)
            texts.push_back({ std::atoi(line.c_str() + 5), line.substr(a + 1, b - a - 1) });
    }
    return texts;
}

bool HasText(const std::vector<DrawnText>& texts, const std::string& start)
{
    return std::any_of(texts.begin(), texts.end(), [&](const DrawnText& t) { return t.text.rfind(start, 0) == 0; });
}

// The application with the simulated voltammogram open in its view; the fitted document is
// closed without the question.
class QtCvFitting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ectest::EnsureApp();
        plat::SetUi(&ui);
        m_warning = g_iOverrideWarning;
        m_timeDisplay = g_iCvTimeDisplay;
        g_iOverrideWarning = 0;
        const std::string file = SimulatedCv(home.Path());
        ASSERT_FALSE(file.empty());
        frontEnd = std::make_unique<gui::QtFrontEnd>();
        app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        window = frontEnd->Window();
        window->resize(1600, 1000);
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }));
        ectest::AnswerFiles(ui, { file });
        app->GetMainFrame()->RouteCommand(plat::kCmdFileOpen);
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar()->count() == 2; }));
        plat::ChildFrame* child = app->GetMainFrame()->MDIGetActive();
        ASSERT_NE(child, nullptr);
        view = dynamic_cast<CEcView*>(child->GetActiveView());
        widget = window->ViewWidgetOf(*child);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(widget, nullptr);
        doc = view->GetDocument();
        ASSERT_TRUE(ectest::WaitFor([&] { return Drawn(); }));
        ASSERT_EQ(doc->m_setup.m_iPointCount, 700);
        ASSERT_GE(doc->GetDataLength(), 2 * 700);
        // The dialogs are drawn by the front end.
        ui.OnDialog([](plat::Dialog& dialog) {
            gui::DialogRenderer renderer(dialog, QApplication::activeWindow());
            return renderer.Exec();
        });
    }
    void TearDown() override
    {
        ui.OnDialog({});
        if (app) {
            if (!app->GetMainFrame()->IsDestroyed())
                app->GetMainFrame()->OnClose();
            app->ExitInstance();
        }
        app.reset();
        frontEnd.reset();
        g_iCvTimeDisplay = m_timeDisplay;
        g_iOverrideWarning = m_warning;
        plat::SetUi(nullptr);
    }

    bool Drawn() const { return view->m_iGraphDrawn && !widget->RenderScheduled(); }

    /// The view drawn again, waited for.
    void Redraw()
    {
        view->m_iGraphDrawn = 0;
        widget->Invalidate();
        ASSERT_TRUE(ectest::WaitFor([&] { return Drawn(); }));
    }

    /// Sim > CV Fitting with the mechanism's constants as they stand and the CV Fitting
    /// Parameter dialog answered by `parameters`. While the search runs, `escNow` is asked at
    /// every tick; once it holds, Esc on the view stops the search, and a click answers the
    /// return prompt (`atPrompt` sees it first).
    void FitUntilEsc(const std::function<void(QWidget*)>& parameters, const std::function<bool()>& escNow,
                     const std::function<void()>& atPrompt = {})
    {
        ectest::OnNextModal([](QWidget* w) { return w->windowTitle() == "Digital Simulation"; },
                            [&](QWidget* w) {
                                ectest::OnNextModal(
                                    [](QWidget* k) { return k->windowTitle() == "CV Fitting Parameter"; },
                                    [&](QWidget* k) {
                                        parameters(k);
                                        Control<QPushButton>(k, plat::kIdOk)->click();
                                    });
                                Control<QPushButton>(w, plat::kIdOk)->click();
                            });
        enum class Step { Searching, Stopped, Answered };
        Step step = Step::Searching;
        CCvFitter& fitter = *doc->m_pCvFitter;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!doc->m_iCvFitRunning)
                return;
            if (step == Step::Searching && escNow()) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(widget, &press);
                QApplication::sendEvent(widget, &release);
                step = Step::Stopped;
            } else if (step == Step::Stopped && fitter.m_lastIteration > 0) {
                // The search loop has been left: the timer runs in the prompt's pump.
                if (atPrompt)
                    atPrompt();
                ectest::ClickMiddle(widget);
                step = Step::Answered;
            }
        });
        watch.start(20);
        app->GetMainFrame()->RouteCommand(cmd::kCvFitting);
        ASSERT_TRUE(ectest::WaitFor(
            [&] { return step == Step::Answered && !doc->m_iCvFitRunning && g_iCvFitBusy == 0; }, 40000));
        watch.stop();
    }

    ectest::TempHome home;
    plat::ScriptedUi ui;
    std::unique_ptr<gui::QtFrontEnd> frontEnd;
    std::unique_ptr<CEcApp> app;
    gui::MainWindow* window = nullptr;
    CEcView* view = nullptr;
    gui::ViewWidget* widget = nullptr;
    CEcDoc* doc = nullptr;

private:
    int m_warning = 1;
    int m_timeDisplay = 0;
};

} // namespace

TEST_F(QtCvFitting, EscDuringAFitKeepsTheBestConstants)
{
    const int n = doc->m_setup.m_iPointCount;
    CCvFitter& fitter = *doc->m_pCvFitter;

    // The mechanism stays, its constants are not those of the data (else the fit takes them as
    // they stand); the fit starts far from the data's constants with an error bound it cannot
    // reach, so only Esc ends it.
    const float startK = 1.0f;
    const float startE0 = 0.15f;
    doc->m_simSetup.m_k[1] = startK;
    doc->m_simSetup.m_e0OrKb[1] = startE0;
    bool parametersSeen = false;
    // Esc once the best error has improved three times after the start values were drawn.
    double startError = 0.0;
    double shownError = 0.0;
    double errorAtEsc = 0.0;
    int improvements = -1;
    FitUntilEsc(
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
        },
        [&] {
            if (improvements < 0) {
                // The panel shows the error of the start values once the dialog is answered.
                if (fitter.m_shownError < 1e19) {
                    startError = shownError = fitter.m_shownError;
                    improvements = 0;
                }
                return false;
            }
            if (fitter.m_shownError < shownError) {
                shownError = fitter.m_shownError;
                ++improvements;
            }
            if (improvements < 3)
                return false;
            errorAtEsc = fitter.m_shownError;
            Keep(widget, "cv_fitting_running");
            return true;
        },
        [&] { Keep(widget, "cv_fitting_prompt"); });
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
    ASSERT_TRUE(ectest::WaitFor([&] { return Drawn(); }));
    Keep(widget, "cv_fitting_result");
}

// With Graph Options' "CV Time Display" on, a voltammogram is drawn against time, but a CV fit
// draws its measured and fitted curves and its window at potentials: the fit's paint keeps the
// potential axis, on which those curves lie where their potentials are.
TEST_F(QtCvFitting, UnderTheTimeDisplayTheFitDrawsAtItsPotentials)
{
    const int n = doc->m_setup.m_iPointCount;
    CCvFitter& fitter = *doc->m_pCvFitter;
    // The texts of the view's paint, made once more on a recording context.
    const auto paintTexts = [&] {
        plat::RecordingDC dc(widget->width(), widget->height());
        view->Draw(dc);
        return TextsOf(dc);
    };

    // Graphics > Graph Options, "CV Time Display" checked: the voltammogram is drawn over its
    // 14 s.
    ectest::OnNextModal([](QWidget* w) { return w->windowTitle().startsWith("Graph Options"); },
                        [](QWidget* w) {
                            Control<QCheckBox>(w, 1528)->click();
                            Control<QPushButton>(w, plat::kIdOk)->click();
                        });
    app->GetMainFrame()->RouteCommand(cmd::kGraphOptions);
    ASSERT_TRUE(ectest::WaitFor([&] { return g_iCvTimeDisplay == 1 && !QApplication::activeModalWidget(); }));
    ASSERT_NO_FATAL_FAILURE(Redraw());
    EXPECT_TRUE(HasText(paintTexts(), "Time / sec"));
    EXPECT_GT(view->m_fXMax, 10.0f);
    Keep(widget, "cv_time_display");

    // Sim > CV Fitting, started away from the data's constants. Once the fit has drawn a better
    // curve than the start values': what the view and the fit drew.
    doc->m_simSetup.m_k[1] = 1.0f;
    doc->m_simSetup.m_e0OrKb[1] = 0.15f;
    double startError = 1e19;
    std::vector<DrawnText> runningTexts;
    int redLeft = INT_MAX;
    int redRight = -1;
    FitUntilEsc([](QWidget* k) { Control<QLineEdit>(k, CSimCvFit_K::kTolerance)->setText("1e-10"); },
                [&] {
                    if (startError >= 1e19) {
                        startError = fitter.m_shownError;
                        return false;
                    }
                    if (!(fitter.m_shownError < startError))
                        return false;
                    // The measured curve as the fit drew it (red), across the plot box.
                    const QImage image = widget->BackingImage().copy();
                    Keep(image, "cv_fit_time_display_running");
                    for (int y = 0; y < image.height(); ++y)
                        for (int x = 0; x < image.width(); ++x)
                            if (image.pixel(x, y) == qRgb(255, 0, 0)) {
                                redLeft = std::min(redLeft, x);
                                redRight = std::max(redRight, x);
                            }
                    // Each point of the fit's curves lies in the box where the view's axis puts
                    // its potential.
                    runningTexts = paintTexts();
                    for (int i = 0; i < n; ++i) {
                        const int x = fitter.m_plotX[i];
                        const int y = fitter.m_plotYMeasured[i];
                        const int axisX = view->DataToDeviceX(doc->m_pRawX[i]);
                        const bool inBox = x >= view->m_iPlotX1 && x <= view->m_iPlotX2 && y >= view->m_iPlotY1
                            && y <= view->m_iPlotY2;
                        if (!inBox || std::abs(axisX - x) > 2) {
                            ADD_FAILURE() << i << ": E " << doc->m_pRawX[i] << " drawn at " << x << "," << y
                                          << ", the axis puts it at " << axisX;
                            break;
                        }
                    }
                    return true;
                });
    EXPECT_TRUE(ui.Boxes().empty());

    // While the fit ran: the potential axis, the recorded range in volts around the scan (0.4 V
    // to -0.3 V), the measured curve across most of the box.
    EXPECT_TRUE(HasText(runningTexts, "Potential / V"));
    EXPECT_FALSE(HasText(runningTexts, "Time / sec"));
    EXPECT_GE(doc->m_fCvFitRangeX[0], 0.4f);
    EXPECT_LE(doc->m_fCvFitRangeX[1], -0.3f);
    EXPECT_LT(doc->m_fCvFitRangeX[0] - doc->m_fCvFitRangeX[1], 2.0f);
    const int boxPixels = view->m_iPlotExtX * (view->m_iPlotX2 - view->m_iPlotX1) / 10000;
    EXPECT_GT(redRight - redLeft, boxPixels / 2) << "red from " << redLeft << " to " << redRight;

    // The result stays on its potentials, with its window labels in the box; the time display
    // itself stays on.
    ASSERT_EQ(doc->m_iCvFitResult, 1);
    ASSERT_NO_FATAL_FAILURE(Redraw());
    Keep(widget, "cv_fit_time_display_result");
    const std::vector<DrawnText> result = paintTexts();
    EXPECT_TRUE(HasText(result, "Potential / V"));
    EXPECT_FALSE(HasText(result, "Time / sec"));
    EXPECT_EQ(g_iCvTimeDisplay, 1);
    EXPECT_TRUE(std::equal(doc->m_pRawX, doc->m_pRawX + n, doc->m_pDispX));
    EXPECT_LT(view->m_fXMax - view->m_fXMin, 2.0f);
    int labels = 0;
    for (const DrawnText& t : result) {
        char* end = nullptr;
        const float e = std::strtof(t.text.c_str(), &end);
        if (t.text.size() < 2 || t.text.back() != 'V' || end != t.text.c_str() + t.text.size() - 1)
            continue;
        ++labels;
        EXPECT_TRUE(e >= -0.3f && e <= 0.4f) << t.text;
        EXPECT_TRUE(t.x >= view->m_iPlotX1 - 300 && t.x <= view->m_iPlotX2) << t.text << " at " << t.x;
    }
    EXPECT_EQ(labels, 2);
}

namespace {

// The close questions shown so far.
int CloseQuestions(const plat::ScriptedUi& ui)
{
    return static_cast<int>(std::count_if(ui.Boxes().begin(), ui.Boxes().end(), [](const auto& box) {
        return box.text == "Present data has not been saved! Close without saving?!";
    }));
}

} // namespace

// With the present data unsaved (a fit's result) and the override warning on, File > Close on
// the window of a fit that runs asks once; Yes stops the fit, answers its return prompt and
// closes the document once the fit has ended. File > Exit after a fit asks once for it.
TEST_F(QtCvFitting, ClosingDuringAndAfterAFitAsksOncePerDocument)
{
    // A first fit, started away from the data's constants and stopped at once: its result leaves
    // the data unsaved.
    doc->m_simSetup.m_k[1] = 1.0f;
    doc->m_simSetup.m_e0OrKb[1] = 0.15f;
    FitUntilEsc([](QWidget* k) { Control<QLineEdit>(k, CSimCvFit_K::kTolerance)->setText("1e-10"); },
                [&] { return doc->m_pCvFitter->m_shownError < 1e19; });
    ASSERT_EQ(doc->m_iCvFitResult, 1);
    ASSERT_EQ(doc->m_iDataSaved, 0);
    g_iOverrideWarning = 1;

    // A second fit; while it searches, File > Close answered Yes.
    doc->m_simSetup.m_k[1] = 1.0f;
    doc->m_simSetup.m_e0OrKb[1] = 0.15f;
    ectest::OnNextModal([](QWidget* w) { return w->windowTitle() == "Digital Simulation"; },
                        [&](QWidget* w) {
                            ectest::OnNextModal([](QWidget* k) { return k->windowTitle() == "CV Fitting Parameter"; },
                                                [&](QWidget* k) {
                                                    Control<QLineEdit>(k, CSimCvFit_K::kTolerance)->setText("1e-10");
                                                    Control<QLineEdit>(k, CSimCvFit_K::KEdit(1))->setText("1");
                                                    Control<QPushButton>(k, plat::kIdOk)->click();
                                                });
                            Control<QPushButton>(w, plat::kIdOk)->click();
                        });
    // Once the search has begun (it notes its start time).
    const auto firstStart = doc->m_pCvFitter->m_startTick;
    bool closed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (closed || !doc->m_iCvFitRunning || doc->m_pCvFitter->m_startTick == firstStart)
            return;
        closed = true;
        Keep(widget, "cv_fit_before_close");
        ui.QueueAnswer(plat::Answer::Yes);
        app->GetMainFrame()->RouteCommand(plat::kCmdFileClose);
    });
    watch.start(20);
    ui.Reset();
    app->GetMainFrame()->RouteCommand(cmd::kCvFitting);
    ASSERT_TRUE(ectest::WaitFor([&] { return closed && window->TabBar()->count() == 1; }, 40000)) << CloseQuestions(ui);
    watch.stop();
    EXPECT_EQ(CloseQuestions(ui), 1);
    EXPECT_EQ(g_iCvFitBusy, 0);
    Keep(window, "cv_fit_closed");

    // File > Exit then asks nothing more: the fitted document is gone, the other one saved.
    app->GetMainFrame()->RouteCommand(plat::kCmdAppExit);
    ASSERT_TRUE(ectest::WaitFor([&] { return app->GetMainFrame()->IsDestroyed(); }));
    EXPECT_EQ(CloseQuestions(ui), 1);
}
