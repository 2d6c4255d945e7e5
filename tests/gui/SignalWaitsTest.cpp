// The application given SIGTERM in each of its waits outside the main loop, run whole as main()
// runs it (gui::RunApplication, on the display when one is set) and driven through its menus and
// dialogs: a CV fit's search and its return prompt, a CV simulation, the zoom and manual-results
// modes. Each wait ends at the signal, the program ends with 128 + SIGTERM within
// seconds, and data that were in no file are in one, which the log names.
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "gui/GuiApplication.h"
#include "gui/GuiControls.h"
#include "platform/cmdids.h"
#include "sim/cv/CCvFitter.h"
#include "sim/cv/CSimCvFit_K.h"
#include "sim/cv/CSimDlg.h"
#include "support/DataFiles.h"
#include "support/InstrumentProgram.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

using Clock = std::chrono::steady_clock;
using ectest::Control;

// One step of a drive: once ready() holds, polled from the event loop (the nested loops of
// dialogs and waits included), act() runs and the next step waits.
struct Step
{
    std::function<bool()> ready;
    std::function<void()> act;
};

// The application as main() runs it, driven by steps from its start; the last step sends the
// signal.
class DrivenApp final : public CEcApp
{
public:
    bool InitInstance() override
    {
        // Made before the start-up, which may run a macro and pump in its waits.
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [this] { Poll(); });
        poll->start(20);
        m_started = Clock::now();
        return CEcApp::InitInstance();
    }

    CEcDoc* Doc() const { return GetActiveEcDoc(); }

    /// Runs a menu command from the event loop, as a click on the menu does: the steps go on
    /// in the waits it pumps.
    void Command(int id)
    {
        QTimer::singleShot(0, qApp, [this, id] {
            if (GetMainFrame() && !GetMainFrame()->IsDestroyed())
                GetMainFrame()->RouteCommand(id);
        });
    }

    /// SIGTERM to this process, noting when.
    void Signal()
    {
        m_signalled = Clock::now();
        ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    }

    std::vector<Step> m_steps;
    Clock::time_point m_signalled{};

private:
    void Poll()
    {
        while (m_next < m_steps.size() && m_steps[m_next].ready())
            m_steps[m_next++].act();
        // A step that never comes fails the case, and the signal ends the program all the same.
        if (m_signalled == Clock::time_point{} && Clock::now() - m_started > std::chrono::seconds(120)) {
            ADD_FAILURE() << "step " << m_next << " of " << m_steps.size() << " never came";
            m_next = m_steps.size();
            Signal();
        }
    }

    std::size_t m_next = 0;
    Clock::time_point m_started{};
};

bool ModalIs(const char* title)
{
    QWidget* w = QApplication::activeModalWidget();
    return w && ectest::IsDialog(w, title);
}

void SetEdit(int id, const char* text)
{
    Control<QLineEdit>(QApplication::activeModalWidget(), id)->setText(text);
}

// OK in the dialog that stands, from the event loop: a box it opens then waits in a loop of its
// own, not in the step's.
void ClickOk()
{
    QPushButton* ok = Control<QPushButton>(QApplication::activeModalWidget(), plat::kIdOk);
    QTimer::singleShot(0, ok, [ok] { ok->click(); });
}

// After ms from the first time it is asked.
std::function<bool()> After(int ms)
{
    auto since = std::make_shared<Clock::time_point>();
    return [since, ms] {
        if (*since == Clock::time_point{})
            *since = Clock::now();
        return Clock::now() - *since >= std::chrono::milliseconds(ms);
    };
}

// What a case starts the program with, and its steps.
struct Drive
{
    std::vector<std::string> args;
    std::vector<Step> steps;
};

// Sim > Mechanism (OK) and Sim > CV Simulate on the empty first window: A + e = B at 1 mM (k0
// 0.01 cm/s, E0 0.05 V), 0.5 V to -0.5 V and back, 2000 points, each step delayed by delayUs.
std::vector<Step> Simulate(DrivenApp& app, float delayUs)
{
    return {
        { [&app] { return app.Doc() != nullptr && !QApplication::activeModalWidget(); },
          [&app, delayUs] {
              CEcDoc& doc = *app.Doc();
              doc.m_strMechanism = CSimDlg::PresetText(1);
              doc.m_simSetup.m_presetIndex = 1;
              doc.m_simSetup.m_k[1] = 0.01f;
              doc.m_simSetup.m_e0OrKb[1] = 0.05f;
              doc.m_simSetup.m_conc[1] = 0.001f;
              doc.m_simSetup.m_capacitance = 0.0f;
              doc.m_setup.m_fInitE = 0.5f;
              doc.m_setup.m_fHighE = 0.5f;
              doc.m_setup.m_fLowE = -0.5f;
              doc.m_setup.m_fInitPN = 0.0f;
              doc.m_setup.m_fSegments = doc.m_setup.m_fSegments2 = 2.0f;
              doc.m_setup.m_fScanRate = 0.1f;
              doc.m_setup.m_fSampleInterval = 0.001f;
              doc.m_fSimDelay = delayUs;
              app.Command(cmd::kMechanism);
          } },
        { [] { return ModalIs("Digital Simulation"); }, [] { ClickOk(); } },
        { [] { return !QApplication::activeModalWidget(); }, [&app] { app.Command(cmd::kCvSimulate); } },
    };
}

// The simulation, then Sim > CV Fitting with OK in its two dialogs, starting from k0 and E0 with
// the error bound tolerance.
std::vector<Step> Fit(DrivenApp& app, const char* tolerance, const char* k0, const char* e0)
{
    std::vector<Step> steps = Simulate(app, 0.0f);
    steps.push_back({ [&app] {
                         const CEcDoc* doc = app.Doc();
                         return doc->m_strTitle == "Sim Unsaved" && !doc->m_iCvSimPending && !doc->m_iRunning;
                     },
                      [&app] {
                          // Constants that are not the data's, else the fit takes them as they stand.
                          app.Doc()->m_simSetup.m_k[1] = 1.0f;
                          app.Doc()->m_simSetup.m_e0OrKb[1] = 0.15f;
                          app.Command(cmd::kCvFitting);
                      } });
    steps.push_back({ [] { return ModalIs("Digital Simulation"); }, [] { ClickOk(); } });
    steps.push_back({ [] { return ModalIs("CV Fitting Parameter"); },
                      [tolerance, k0, e0] {
                          SetEdit(CSimCvFit_K::kTolerance, tolerance);
                          SetEdit(CSimCvFit_K::KEdit(1), k0);
                          SetEdit(CSimCvFit_K::SecondEdit(1), e0);
                          ClickOk();
                      } });
    return steps;
}

Drive FitSearch(DrivenApp& app, const std::string&)
{
    // Far from the data's constants with an error bound the search cannot reach: it runs until
    // it is stopped.
    Drive d{ {}, Fit(app, "1e-10", "1", "0.15") };
    d.steps.push_back({ [&app, after = After(6000)] {
                           const CEcDoc* doc = app.Doc();
                           return doc->m_iCvFitRunning && after();
                       },
                        [&app] {
                            EXPECT_EQ(app.Doc()->m_pCvFitter->m_lastIteration, 0) << "the search had ended";
                            app.Signal();
                        } });
    return d;
}

Drive FitReturnPrompt(DrivenApp& app, const std::string&)
{
    // The data's own constants meet the error bound: the search ends at once and the prompt
    // flashes.
    Drive d{ {}, Fit(app, "0.1", "0.01", "0.05") };
    d.steps.push_back({ [&app] {
                           const CEcDoc* doc = app.Doc();
                           return doc->m_iCvFitRunning && doc->m_pCvFitter->m_lastIteration > 0;
                       },
                        [] {} });
    d.steps.push_back({ After(1000), [&app] { app.Signal(); } });
    return d;
}

Drive Simulation(DrivenApp& app, const std::string&)
{
    // 20 ms a step: 40 s in all.
    Drive d{ {}, Simulate(app, 20000.0f) };
    d.steps.push_back({ [&app] { return app.Doc()->m_iCvSimPending && app.Doc()->m_iRunning; }, [] {} });
    d.steps.push_back({ After(2000), [&app] { app.Signal(); } });
    return d;
}

// A saved voltammogram shown in a plot mode that waits for the mouse.
Drive PlotMode(DrivenApp& app, const std::string& home, int command, int CEcDoc::*mode)
{
    const std::string file =
        ectest::WriteDataFile(home + "/data", "cv.bin", [](CExpData& d) { ectest::FillCv(d, 400, 1.0f, "cv"); });
    Drive d{ { file }, {} };
    d.steps.push_back({ [&app] { return app.Doc() != nullptr && app.Doc()->m_setup.m_iPointCount > 0; },
                        [&app, command] { app.Command(command); } });
    d.steps.push_back({ [&app, mode] { return app.Doc()->*mode != 0; }, [] {} });
    d.steps.push_back({ After(1000), [&app] { app.Signal(); } });
    return d;
}

Drive ZoomMode(DrivenApp& app, const std::string& home)
{
    return PlotMode(app, home, cmd::kZoomIn, &CEcDoc::m_iZoomMode);
}

Drive ManualResults(DrivenApp& app, const std::string& home)
{
    return PlotMode(app, home, cmd::kManualResults, &CEcDoc::m_iManualResultsMode);
}

struct WaitCase
{
    const char* name;
    Drive (*drive)(DrivenApp& app, const std::string& home);
    /// The points of the file beside the settings that holds what the window held in no file:
    /// 0 when it held nothing so (no such file), -1 when a stop leaves some of them.
    int points;
};

// The simulations take 2000 points; a fit's window holds them and the fitted curve, not saved.
const WaitCase kWaits[] = {
    { "CvFitSearch", FitSearch, 2000 },        { "CvFitReturnPrompt", FitReturnPrompt, 2000 },
    { "CvSimulation", Simulation, -1 },        { "ZoomMode", ZoomMode, 0 },
    { "ManualResultsMode", ManualResults, 0 },
};

void PrintTo(const WaitCase& c, std::ostream* os)
{
    *os << c.name;
}

class AppSignalWaitsSlow : public ::testing::TestWithParam<WaitCase>
{ };

TEST_P(AppSignalWaitsSlow, TheWaitEndsAtTheSignalAndTheProgramWithIt)
{
    const WaitCase& c = GetParam();
    const char* display = std::getenv("DISPLAY");
    setenv("QT_QPA_PLATFORM", display && *display ? "xcb" : "offscreen", 1);
    ectest::TempHome home;
    std::filesystem::create_directory(home.Path() + "/data");
    DrivenApp app;
    Drive drive = c.drive(app, home.Path());
    app.m_steps = std::move(drive.steps);
    std::vector<std::string> args = { "ecstudio" };
    args.insert(args.end(), drive.args.begin(), drive.args.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());

    const int code = gui::RunApplication(argc, argv.data(), app);
    const auto ended = Clock::now();
    ASSERT_NE(app.m_signalled, Clock::time_point{});
    const double seconds = std::chrono::duration<double>(ended - app.m_signalled).count();
    std::printf("%s: status %d, %.2f s after SIGTERM\n", c.name, code, seconds);
    EXPECT_EQ(code, 128 + SIGTERM);
    EXPECT_LT(seconds, 10.0);

    const std::string log = ectest::ReadWholeFile(home.Path() + "/ecstudio.log");
    EXPECT_NE(log.find("ended by SIGTERM"), std::string::npos) << log;
    const std::vector<std::string> files = ectest::DataFilesIn(home.Path());
    if (c.points == 0) {
        EXPECT_TRUE(files.empty()) << log;
        return;
    }
    ASSERT_EQ(files.size(), 1u) << log;
    EXPECT_NE(log.find("they were saved to " + files[0]), std::string::npos) << log;
    std::string err;
    const auto opened =
        nlohmann::json::parse(ectest::RunEcctlApart("", "open '" + files[0] + "'", err).out, nullptr, false);
    ASSERT_TRUE(opened.is_object()) << err;
    const int points = opened["m_data"]["m_iPointCount"].get<int>();
    std::printf("%s: %d points in %s\n", c.name, points, files[0].c_str());
    if (c.points > 0) {
        EXPECT_EQ(points, c.points);
    } else {
        EXPECT_GT(points, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Waits,
                         AppSignalWaitsSlow,
                         ::testing::ValuesIn(kWaits),
                         [](const ::testing::TestParamInfo<WaitCase>& info) { return info.param.name; });

} // namespace
