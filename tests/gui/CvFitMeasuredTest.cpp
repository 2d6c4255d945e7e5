// Sim > CV Fitting in the running application on a measured voltammogram: the redox cell of the
// virtual instrument (E0 = 0.2 V) swept as README's first CV, saved, opened, the mechanism
// "A + e = B" typed into the Digital Simulation dialog. The CV Fitting Parameter dialog offers the
// window and the start values that `ecctl fit cv-prepare` computes from the same file, the fit
// converges to E0 = 0.2 V, and the canvas keeps no pixel of a trial curve once a better one is
// drawn. Pictures go to $EC_SCREENSHOT_DIR when set.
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
#include "support/VirtualInstrument.h"
#include "view/CEcView.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::Control;
using ectest::Keep;

float Number(QWidget* window, int id)
{
    auto* edit = Control<QLineEdit>(window, id);
    return edit ? edit->text().toFloat() : NAN;
}

// What the canvas shows at one moment of the search: its picture and the fitted curve the fitter
// drew last, in device pixels.
struct Frame
{
    QImage image;
    std::vector<QPoint> curve;
};

// The fit's mapping of the canvas (window 10000 x 10000, y up) onto the view's width x height:
// the plot beside the report panel, as the fit's message pump sets it.
QPoint FitDevicePoint(int x, int y, int width, int height)
{
    return QPoint(x * static_cast<int>(0.8 * width) / 10000, height - y * height / 10000);
}

Frame Capture(const QImage& image, const CCvFitter& f)
{
    Frame frame{ image.copy(), {} };
    const int skip = std::max(f.m_skip, 1);
    for (int i = 0; i < f.m_pointCount; i += skip)
        frame.curve.push_back(FitDevicePoint(f.m_plotX[i], f.m_plotYSimulated[i], image.width(), image.height()));
    return frame;
}

// Pixels of the trial curves' colour inside the plot box farther than 3 pixels from the curve
// drawn last: what an earlier trial curve left behind.
int StrayTrialPixels(const Frame& frame)
{
    const QRgb trial = qRgb(0, 63, 63);
    const int w = frame.image.width();
    const int h = frame.image.height();
    const QRect box(FitDevicePoint(2000, 9500, w, h), FitDevicePoint(9500, 2000, w, h));
    const auto near = [&](QPoint p) {
        for (std::size_t k = 1; k < frame.curve.size(); ++k) {
            const QPointF a = frame.curve[k - 1];
            const QPointF b = frame.curve[k];
            const QPointF d = b - a;
            const double len2 = QPointF::dotProduct(d, d);
            const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(QPointF(p) - a, d) / len2, 0.0, 1.0) : 0.0;
            const QPointF q = a + t * d - QPointF(p);
            if (QPointF::dotProduct(q, q) <= 9.0)
                return true;
        }
        return false;
    };
    int stray = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            stray += frame.image.pixel(x, y) == trial && !near(QPoint(x, y)) ? 1 : 0;
    return stray;
}

// README's first CV on the redox cell, saved as dir/cv1.bin.
std::string MeasuredCv(const std::string& dir)
{
    ectest::VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
    EXPECT_TRUE(vi.Started()) << vi.Stderr();
    const std::string file = dir + "/cv1.bin";
    const ectest::CommandResult run =
        ectest::RunEcctl("run --port 1 --tech cv --set "
                         "InitE=0,HighE=0.5,LowE=-0.5,InitPolarity=1,ScanRate=0.1,SampleInterval=0.001,"
                         "Segments=2,QuietTime=2 --out "
                         + file);
    EXPECT_EQ(run.status, 0) << run.out;
    return run.status == 0 ? file : std::string();
}

} // namespace

TEST(QtCvFittingSlow, AMeasuredVoltammogramFitsAsTheHeadlessFit)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    const std::string file = MeasuredCv(home.Path());
    ASSERT_FALSE(file.empty());
    const std::string mech = home.Path() + "/mech.json";
    std::ofstream(mech) << R"({"m_mechanism": "A + e = B\r\n"})";
    const ectest::CommandResult prepared = ectest::RunEcctl("fit cv-prepare " + file + " --mech " + mech);
    ASSERT_EQ(prepared.status, 0) << prepared.out;
    const nlohmann::json headless = nlohmann::json::parse(prepared.out);

    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    const int warning = g_iOverrideWarning;
    g_iOverrideWarning = 0;
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        window->resize(1600, 1000);
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }));
        ectest::AnswerFiles(ui, { file });
        app->GetMainFrame()->RouteCommand(plat::kCmdFileOpen);
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar()->count() == 2; }));
        plat::ChildFrame* child = app->GetMainFrame()->MDIGetActive();
        ASSERT_NE(child, nullptr);
        auto* view = dynamic_cast<CEcView*>(child->GetActiveView());
        gui::ViewWidget* widget = window->ViewWidgetOf(*child);
        ASSERT_TRUE(view && widget);
        CEcDoc* doc = view->GetDocument();
        ASSERT_TRUE(ectest::WaitFor([&] { return view->m_iGraphDrawn && !widget->RenderScheduled(); }));
        CCvFitter& fitter = *doc->m_pCvFitter;

        // The dialogs as the user answers them: the mechanism typed, the offered start taken.
        ui.OnDialog([](plat::Dialog& dialog) {
            gui::DialogRenderer renderer(dialog, QApplication::activeWindow());
            return renderer.Exec();
        });
        float offeredLow = NAN;
        float offeredHigh = NAN;
        float offeredK = NAN;
        float offeredE0 = NAN;
        ectest::OnNextModal([](QWidget* w) { return w->windowTitle() == "Digital Simulation"; },
                            [&](QWidget* w) {
                                if (auto* text = Control<QPlainTextEdit>(w, 349))
                                    text->setPlainText("A + e = B");
                                ectest::OnNextModal(
                                    [](QWidget* k) { return k->windowTitle() == "CV Fitting Parameter"; },
                                    [&](QWidget* k) {
                                        offeredLow = Number(k, CSimCvFit_K::kFitLow);
                                        offeredHigh = Number(k, CSimCvFit_K::kFitHigh);
                                        offeredK = Number(k, CSimCvFit_K::KEdit(1));
                                        offeredE0 = Number(k, CSimCvFit_K::SecondEdit(1));
                                        Keep(k->grab().toImage(), "cv_fit_measured_parameters");
                                        Control<QPushButton>(k, plat::kIdOk)->click();
                                    });
                                Control<QPushButton>(w, plat::kIdOk)->click();
                            });

        // Pictures of the canvas at the improvements; a click answers the prompt.
        std::vector<Frame> frames;
        double shown = 1e30;
        bool clicked = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!doc->m_iCvFitRunning)
                return;
            if (fitter.m_shownError < shown && fitter.m_shownError < 1e19) {
                shown = fitter.m_shownError;
                frames.push_back(Capture(widget->BackingImage(), fitter));
            }
            if (fitter.m_lastIteration > 0 && !clicked) {
                clicked = true;
                frames.push_back(Capture(widget->BackingImage(), fitter));
                const QPoint at(widget->width() / 2, widget->height() / 2);
                QMouseEvent down(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)),
                                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), widget->mapToGlobal(QPointF(at)),
                               Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(widget, &down);
                QApplication::sendEvent(widget, &up);
            }
        });
        fitter.m_lastIteration = 0;
        watch.start(5);
        app->GetMainFrame()->RouteCommand(cmd::kCvFitting);
        ASSERT_TRUE(ectest::WaitFor([&] { return clicked && !doc->m_iCvFitRunning && g_iCvFitBusy == 0; }, 120000));
        watch.stop();
        ui.OnDialog({});
        if (!frames.empty()) {
            Keep(frames[frames.size() / 2].image, "cv_fit_measured_running");
            Keep(frames.back().image, "cv_fit_measured_prompt");
        }

        // The start of the headless fit.
        const float tol = 1e-6f;
        EXPECT_NEAR(offeredLow, headless["m_windowLow"].get<float>(), 1e-3f);
        EXPECT_NEAR(offeredHigh, headless["m_windowHigh"].get<float>(), 1e-3f);
        EXPECT_NEAR(offeredK, headless["m_best"][0].get<float>(), tol);
        EXPECT_NEAR(offeredE0, headless["m_best"][1].get<float>(), 1e-3f);
        // Both peaks lie inside the window.
        EXPECT_LT(offeredLow, 0.171f);
        EXPECT_GT(offeredHigh, 0.228f);

        // The fit ends at the cell's E0.
        EXPECT_EQ(doc->m_iCvFitResult, 1);
        EXPECT_NEAR(doc->m_fCvFitE0[1], 0.2f, 0.005f);

        // After several better curves, none of the earlier ones is left on the canvas.
        ASSERT_GE(frames.size(), 4u);
        for (std::size_t i = 2; i < frames.size(); ++i)
            EXPECT_EQ(StrayTrialPixels(frames[i]), 0) << "picture " << i;

        // The fit is a result not saved: leaving asks, and Cancel keeps the window.
        EXPECT_EQ(doc->m_iDataSaved, 0);
        ui.Reset();
        g_iOverrideWarning = 1;
        ui.QueueAnswer(plat::Answer::Cancel);
        app->GetMainFrame()->OnClose();
        EXPECT_FALSE(app->GetMainFrame()->IsDestroyed());
        ASSERT_FALSE(ui.Boxes().empty());
        EXPECT_EQ(ui.Boxes().front().text, "Present data has not been saved! Close without saving?!");
        ui.QueueAnswer(plat::Answer::Yes);
        ui.QueueAnswer(plat::Answer::Yes);

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    g_iOverrideWarning = warning;
    plat::SetUi(nullptr);
}
