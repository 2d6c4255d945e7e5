// Cyclic voltammetry throughput: the document's run of a CV at the fastest scan rate of each read
// mode, at 115200 and at 250000 baud, against the virtual instrument on a pseudo-terminal, with
// the live plot drawn by QPainter into a 1200 x 800 image. For each run: the points received per
// second against the rate the sampling timer and the line allow, the largest lateness of a point
// in reply periods, and the host's CPU time per 10,000 points. bench/run_cv.sh prints the table.
//
// A pseudo-terminal carries bytes at memory speed whatever baud the host sets; the line rate is
// the one a real line would allow (baud / 10 bytes a second) and is reported beside the rate the
// host achieved.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/runglobals.h"
#include "gui/OffscreenApp.h"
#include "gui/QPainterDC.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "platform/clock.h"
#include "platform/ui.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// The live plot into an image; the status line of each point stamps its arrival.
class StampingDC : public gui::QPainterDC
{
public:
    using gui::QPainterDC::QPainterDC;
    std::vector<double> m_arrivals;
    double m_firstCpu = 0;
    double m_lastCpu = 0;

protected:
    void DoTextOut(plat::Point p, std::string_view text) override
    {
        if (text.rfind("Seg = ", 0) == 0) {
            if (m_arrivals.empty())
                m_firstCpu = CpuSeconds();
            m_arrivals.push_back(Seconds());
            m_lastCpu = CpuSeconds();
        }
        gui::QPainterDC::DoTextOut(p, text);
    }
};

// ecinstrument (beside the benchmark's folder, or EC_INSTRUMENT) on a link in a folder of its own.
class Instrument
{
public:
    explicit Instrument(const std::string& folder)
    {
        const char* env = std::getenv("EC_INSTRUMENT");
        std::string program = env
            ? env
            : (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "ecinstrument")
                  .string();
        m_link = folder + "/vi";
        std::vector<std::string> args = { program, "--cell", "resistor", "--r", "1000000", "--link", m_link };
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // Its standard output names the terminal; the benchmark's own output stays clean.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        for (int i = 0; i < 200 && m_pid > 0 && !std::filesystem::exists(m_link); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~Instrument()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    bool Up() const { return m_pid > 0 && std::filesystem::exists(m_link); }
    const std::string& Link() const { return m_link; }

private:
    pid_t m_pid = -1;
    std::string m_link;
};

struct Case
{
    const char* name;
    float rate;     // V/s
    float interval; // V per point
    int autoSens;
    float window; // +- V
    int segments;
    int bytesPerPoint;
    bool afterSweep; // the instrument sends the points once the sweep is over
};

// The fastest scan rate of each read mode; mode 3's is the transfer limit of the line speed.
const Case kCases[] = {
    { "mode4_0.2Vps", 0.2f, 0.001f, 0, 0.5f, 2, 4, false },
    { "mode14_0.2Vps", 0.2f, 0.001f, 1, 0.5f, 2, 3, false },
    { "mode6_0.2Vps_0.5mV", 0.2f, 0.0005f, 0, 0.5f, 2, 25, false },
    { "mode3_at_transfer_limit", 0, 0.001f, 0, 0.5f, 6, 2, false },
    { "mode1_250Vps", 250.0f, 0.001f, 0, 1.0f, 10, 2, true },
    { "mode0_20000Vps", 20000.0f, 0.008f, 0, 1.0f, 40, 2, true },
};

void BM_Cv(benchmark::State& state)
{
    const Case& c = kCases[state.range(0)];
    const int fast = static_cast<int>(state.range(1));
    static int runs = 0;
    const auto home = std::filesystem::temp_directory_path()
        / ("ecstudio_cv_bench_" + std::to_string(getpid()) + "_" + std::to_string(++runs));
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    std::filesystem::create_directories(home, ec);
    setenv("ECSTUDIO_HOME", home.c_str(), 1);
    gui::EnsureGuiApp();
    plat::ScriptedUi ui;
    plat::SetUi(&ui);

    Instrument vi(home.string());
    if (!vi.Up()) {
        state.SkipWithError("ecinstrument did not start");
        return;
    }
    // The shared port opens anew on this instrument's terminal.
    g_hComPort.Close();
    setenv("ECSTUDIO_COM1", vi.Link().c_str(), 1);
    g_iComPort = 1;
    g_iBaud = fast;
    CComLink opener;
    if (!opener.OpenPort()) {
        state.SkipWithError("COM1 did not open");
        return;
    }
    g_iSaveRetrieve = 0;
    g_iAutoSave = 0;
    g_iOverrideWarning = 0;
    g_iCheckConnection = 0;
    g_iDataLength = 1; // 262144 points

    const float transferFactor = fast ? 5.765f * 2.17f : 5.765f;
    const float rate = c.rate > 0 ? c.rate : transferFactor * 0.999f;
    const double baud = fast ? 250000.0 : 115200.0;
    for (auto _ : state) {
        auto doc = std::make_unique<CEcDoc>();
        CParamBlock& s = doc->m_setup;
        s.m_iTechnique = 0;
        doc->SetDefaultParameters();
        s.m_fInitE = 0;
        s.m_fHighE = c.window;
        s.m_fLowE = -c.window;
        s.m_fScanRate = rate;
        s.m_fSampleInterval2 = c.interval;
        s.m_fSegments = s.m_fSegments2 = static_cast<float>(c.segments);
        s.m_fQuietTime = 0;
        s.m_iAutoSens = c.autoSens;
        s.m_fSensitivity = 1e-6f;
        StampingDC dc(1200, 800);
        const double start = Seconds();
        doc->RunExperiment(dc);
        state.SetIterationTime(Seconds() - start);

        if (!ui.Boxes().empty())
            state.SkipWithError(ui.Boxes().front().text.c_str());
        const auto& t = dc.m_arrivals;
        const double n = static_cast<double>(t.size());
        const double span = n > 1 ? t.back() - t.front() : 0;
        const double timerRate = rate / doc->m_data.m_fSampleInterval;
        const double lineRate = baud / 10.0 / c.bytesPerPoint;
        // Streamed points come at the timer's pace; lateness against that pace, in periods.
        // The largest, and the 99th percentile of, the delays behind that pace (ms).
        double late = 0;
        double late99 = 0;
        if (!c.afterSweep && n > 1) {
            const double period = 1.0 / timerRate;
            std::vector<double> delays;
            for (std::size_t k = 0; k < t.size(); ++k)
                delays.push_back(((t[k] - t.front()) - period * static_cast<double>(k)) * 1e3);
            std::sort(delays.begin(), delays.end());
            late = delays.back();
            late99 = delays[static_cast<std::size_t>(0.99 * static_cast<double>(delays.size() - 1))];
        }
        state.counters["points"] = n;
        state.counters["expected"] = doc->m_data.m_iPointCount;
        state.counters["received_per_s"] = span > 0 ? (n - 1) / span : 0;
        state.counters["timer_per_s"] = c.afterSweep ? 0 : timerRate;
        state.counters["line_per_s"] = lineRate;
        state.counters["late_ms"] = late;
        state.counters["late_p99_ms"] = late99;
        state.counters["period_ms"] = c.afterSweep ? 0 : 1e3 / timerRate;
        state.counters["cpu_ms_per_10k"] = n > 0 ? (dc.m_lastCpu - dc.m_firstCpu) / n * 1e4 * 1e3 : 0;
    }
    g_hComPort.Close();
    g_iLinkOk = 0;
    plat::SetUi(nullptr);
    std::filesystem::remove_all(home, ec);
}

} // namespace

BENCHMARK(BM_Cv)
    ->ArgsProduct({ { 0, 1, 2, 3, 4, 5 }, { 0, 1 } })
    ->ArgNames({ "case", "fast" })
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
