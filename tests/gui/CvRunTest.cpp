// The main road in the running application: Setup > Technique (Cyclic Voltammetry), Setup >
// Parameters, Control > Run Experiment against the virtual instrument with its redox cell. The
// view draws the live plot while the sweep runs and the document ends as "Run Unsaved" with the
// voltammogram. The view's image is saved mid-run and at the end (also into $EC_SCREENSHOT_DIR
// when set). Control > Pause / Resume holds the sweep while the cell goes on: past the wave the
// current decays as 1 / sqrt(t) through the hold.
#include "app/CMainFrame.h"
#include "doc/CEcDoc.h"
#include "engine/runglobals.h"
#include "gui/AppOnInstrument.h"
#include "gui/GuiControls.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/ViewWidget.h"
#include "platform/DialogDriver.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"

#include <QImage>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

using ectest::kCmdParameters;

constexpr int kCmdTechnique = 32789;
constexpr int kCmdPauseResume = 32794;
constexpr int kTechniqueDialog = 263;

// Colours of an image, sampled on a grid.
std::size_t Colours(const QImage& image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

// The rightmost pixel of the parameter column's colour, -1 when the column is not drawn.
int ColumnRight(const QImage& image)
{
    int right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = right + 1; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(128, 0, 0))
                right = x;
    return right;
}

void Save(const QImage& image, const std::string& folder, const char* name)
{
    image.save(QString::fromStdString(folder + "/" + name));
    if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
        image.save(QString::fromStdString(std::string(dir) + "/" + name));
}

} // namespace

// The application with its first document against the virtual instrument (redox cell at five
// times its pace): the technique selector picks Cyclic Voltammetry, the technique's dialog takes
// 0 -> +0.5 V (-0.5 V) at 0.1 V/s, 1 mV a point, no quiet time; every other box gets OK.
class QtCvRun : public ectest::AppOnInstrument
{
protected:
    QtCvRun()
        : AppOnInstrument({ "--cell", "redox", "--speed", std::to_string(kSpeed) })
    {
        m_ui.OnDialog([this](plat::Dialog& d) {
            m_opened.push_back(d.ResourceId());
            plat::DialogDriver driver(d);
            driver.Open();
            std::string script = "ok";
            if (d.ResourceId() == kTechniqueDialog)
                script = "select #1120=#0; ok";
            else if (driver.Resolve("Scan Rate (V/s)") >= 0)
                script = "set Init E (V)=0; set High E (V)=0.5; set Low E (V)=-0.5; set Final E (V)=0; "
                         "select Initial Scan Polarity=Positive; set Scan Rate (V/s)=0.1; set Sweep Segments="
                    + std::to_string(m_segments) + "; set Sample Interval (V)=0.001; set Quiet Time (sec)=0; ok";
            EXPECT_TRUE(driver.Run(script)) << d.ResourceId() << ": " << driver.Error();
            return driver.Ended() ? driver.Result() : plat::kIdCancel;
        });
    }

    /// Sets the run up through Setup > Technique and Parameters, with segments sweep segments.
    void ChooseCv(int segments)
    {
        m_segments = segments;
        m_opened.clear();
        m_app->GetMainFrame()->RouteCommand(kCmdTechnique);
        m_app->GetMainFrame()->RouteCommand(kCmdParameters);
        ASSERT_GE(m_opened.size(), 2u);
        EXPECT_EQ(m_opened.front(), kTechniqueDialog);
        EXPECT_EQ(m_doc->m_setup.m_iTechnique, 0);
        EXPECT_FLOAT_EQ(m_doc->m_setup.m_fHighE, 0.5f);
        EXPECT_FLOAT_EQ(m_doc->m_setup.m_fScanRate, 0.1f);
    }

    /// Control > Run Experiment; true once the run has ended as "Run Unsaved".
    bool Run() { return OpenPort() && RunExperiment(); }

    /// Calls action once the sweep has run ms (wall clock) from its start.
    static void AfterScanStart(int ms, std::function<void()> action)
    {
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [=] {
            if (g_iScanStarted)
                QTimer::singleShot(ms, action);
            else
                QTimer::singleShot(5, *poll);
        };
        QTimer::singleShot(5, *poll);
    }

    static constexpr int kSpeed = 5;
    int m_segments = 0;
    std::vector<int> m_opened;
};

TEST_F(QtCvRun, TechniqueParametersRunAndTheUnsavedDocument)
{
    ChooseCv(2);
    // Mid-run (1.5 s into the sweep at five times its pace) the view shows the live plot.
    gui::ViewWidget* view = m_window->ViewWidgetOf(*m_child);
    ASSERT_NE(view, nullptr);
    QImage midRun;
    AfterScanStart(1500, [&] { midRun = view->BackingImage().copy(); });
    ASSERT_TRUE(Run());
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    ASSERT_FALSE(midRun.isNull());
    EXPECT_GE(Colours(midRun), 3u);
    Save(midRun, m_home.Path(), "cv_run_live.png");

    // The document holds the voltammogram; its tab is named after it, and its view is drawn
    // whole again at the end of the run, with the parameter column inside the window.
    EXPECT_EQ(m_doc->m_data.m_iPointCount, 1500);
    EXPECT_FLOAT_EQ(m_doc->m_pRawX[500], 0.5f);
    m_frontEnd->RequestIdle();
    QTabBar* tabs = m_window->TabBar();
    EXPECT_TRUE(ectest::WaitFor([&] { return tabs->tabText(tabs->currentIndex()).toStdString() == "Run Unsaved"; }))
        << tabs->tabText(tabs->currentIndex()).toStdString();
    EXPECT_TRUE(ectest::WaitFor([&] { return ColumnRight(view->BackingImage()) >= 0; }))
        << "the view was not drawn again after the run";
    const QImage end = view->BackingImage().copy();
    EXPECT_LT(ColumnRight(end), end.width() - 2);
    EXPECT_EQ(view->BackingImage().size(), view->size());
    Save(end, m_home.Path(), "cv_run_unsaved.png");
    if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
        m_window->grab().save(QString::fromStdString(std::string(dir) + "/cv_run_window.png"));
}

TEST_F(QtCvRun, PauseHoldsThePotentialWhileTheCellGoesOn)
{
    // One segment to +0.5 V, paused 0.4 s (2 s of the cell's time) about 0.4 V, 200 mV past E0:
    // the instrument holds the potential and the cell goes on, its current decaying as
    // 1 / sqrt(t) as the diffusion layer grows, so that it resumes lower. The points follow the
    // reversible couple's response to the same program, the hold included.
    ChooseCv(1);
    AfterScanStart(800, [&] {
        m_app->GetMainFrame()->RouteCommand(kCmdPauseResume);
        QTimer::singleShot(400, [&] { m_app->GetMainFrame()->RouteCommand(kCmdPauseResume); });
    });
    ASSERT_TRUE(Run());
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const int n = m_doc->m_data.m_iPointCount;
    ASSERT_GE(n, 500);
    const std::vector<nlohmann::json> controls = m_vi.Events("control");
    ASSERT_GE(controls.size(), 2u);
    EXPECT_EQ(controls[0]["name"], "pause");
    EXPECT_EQ(controls[1]["name"], "resume");
    const double hold = (controls[1]["t_ms"].get<double>() - controls[0]["t_ms"].get<double>()) / 1000.0 * kSpeed;

    // The pause lies where the current falls most from one point to the next; the potentials
    // go on from there by a millivolt a point.
    const float* x = m_doc->m_pRawX;
    const float* y = m_doc->m_pRawY;
    int paused = 300;
    for (int j = paused; j + 1 < n; ++j) {
        if (std::fabs(y[j + 1] / y[j]) < std::fabs(y[paused + 1] / y[paused]))
            paused = j;
    }
    ASSERT_GT(x[paused], 0.33) << "paused too early for the diffusion limit";
    ASSERT_LT(x[paused], 0.47) << "paused too late";
    EXPECT_NEAR(x[paused + 1] - x[paused], 0.001, 1e-5);

    // The redox cell (0.1 mM, 0.0707 cm2, D 1e-5 cm2/s, E0 0.2 V) under the program: with the
    // surface in Nernst's balance the current is K times the semi-derivative of the share m of
    // the wave, i(t) = K int m'(u) / sqrt(t - u) du = K int 2 m'(t - s^2) ds over 0..sqrt(t);
    // m' is the sweep's dE/du times the logistic's slope, 0 while held.
    const double nf = 96485.33212 / (8.314462618 * 298.15);
    const double k = 96485.33212 * 0.0707 * 0.1e-6 * std::sqrt(1e-5 / std::numbers::pi);
    const double rate = 0.1;
    const double pausedAt = 0.01 * paused + 0.005; // within the point's 10 ms; flat here
    auto slope = [&](double u) {
        if (u >= pausedAt && u < pausedAt + hold)
            return 0.0;
        const double e = rate * (u < pausedAt ? u : u - hold);
        const double l = 1 / (1 + std::exp(-nf * (e - 0.2)));
        return rate * nf * l * (1 - l);
    };
    auto current = [&](double t) {
        const int steps = 4000;
        const double ds = std::sqrt(t) / steps;
        double sum = 0;
        for (int i = 0; i <= steps; ++i)
            sum += (i == 0 || i == steps ? 1.0 : 2.0) * slope(t - (i * ds) * (i * ds));
        return k * sum * ds;
    };
    for (int j = 300; j < std::min(n, paused + 60); ++j) {
        const double t = 0.01 * j + 0.0005 + (j > paused ? hold : 0.0);
        ASSERT_NEAR(std::fabs(y[j]) / current(t), 1.0, 0.005) << "point " << j << " at " << x[j];
    }
}
