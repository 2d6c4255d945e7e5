// The programs started as a user in Germany, France or Turkey starts them (LC_ALL=de_DE.UTF-8,
// fr_FR.UTF-8 or tr_TR.UTF-8 in their environment, decimal comma locales) give every number as
// they give it under C: the view's and the printed page's texts of a CV, a parameter dialog closed
// with OK unchanged, the CV simulation's dialogs and view, a circuit fit's shown numbers, ecctl's
// output, and the application running a macro against the virtual instrument: its text file, that
// file opened again, and the profile and settings file written at its exit and at the next
// start's. Names, answers and macro words in capitals (EI, SI) match as under C (in the Turkish
// locale the C library lowers I to no i).
#include "support/DataFiles.h"
#include "support/InstrumentProgram.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

namespace {

constexpr const char* kLocales[] = { "de_DE.UTF-8", "fr_FR.UTF-8", "tr_TR.UTF-8" };

// The environment assignments that put a program under the locale: LC_ALL, and LOCPATH where
// scripts/setup had to make the locales in the build folder (no root, no sudo).
std::vector<std::string> LocaleEnv(const std::string& name)
{
    std::vector<std::string> env = { "LC_ALL=" + name };
    const std::string local = std::string(EC_BINARY_DIR) + "/locales";
    if (name != "C" && std::filesystem::exists(local + "/" + name))
        env.push_back("LOCPATH=" + local);
    return env;
}

std::string Joined(const std::vector<std::string>& env)
{
    std::string line;
    for (const std::string& e : env)
        line += "'" + e + "' ";
    return line;
}

// The C library's decimal point under the locale: "," for the locales of the sweep, so that a
// number formatted by the process's locale would show.
std::string DecimalPoint(const std::string& name)
{
    return ectest::RunCommand("env " + Joined(LocaleEnv(name)) + "locale decimal_point 2>/dev/null").out;
}

// The circuit editor's status line follows the fit as it goes: which of its errors and times it
// shows depends on the machine's speed. The output is kept whole but for that line; of it the
// last text (the fit's final error) stays, and every text has its numbers with a point.
std::string FitShownSteadily(const std::string& text)
{
    nlohmann::json out = nlohmann::json::parse(text, nullptr, false);
    if (!out.is_object() || !out.contains("status") || out["status"].empty())
        return text;
    static const std::regex comma("[0-9],[0-9]");
    std::vector<std::string> commas;
    for (const auto& shown : out["status"]) {
        if (std::regex_search(shown.get<std::string>(), comma))
            commas.push_back(shown.get<std::string>());
    }
    out["status"] = { out["status"].back(), commas };
    return out.dump(1);
}

// A text whose measured values differ from run to run, with every number reduced to its form:
// a run of digits is "#", signs go, so that "-3.967e-9" and "4.012e-8" read "#.#e#" alike and a
// decimal comma still shows.
std::string NumberForms(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (out.empty() || out.back() != '#')
                out += '#';
        } else if (c != '-' && c != '+') {
            out += c;
        }
    }
    return out;
}

struct ToolRoad
{
    const char* what;
    const char* program;
    /// The arguments; {D} stands for the folder of the files made for the sweep.
    const char* args;
    /// What of the output is the same from run to run.
    std::string (*steady)(const std::string&) = nullptr;
};

constexpr ToolRoad kToolRoads[] = {
    { "the view's texts of a CV", "ecrender", "render {D}/cv.bin --texts" },
    { "the printed page's texts of a CV", "ecrender", "render {D}/cv.bin --print --texts {D}/page.pdf" },
    { "Parameters opened and closed with OK unchanged",
      "ecrender",
      "dialog --tech cv --set HighE=0.5,LowE=-0.2,ScanRate=0.5,SampleInterval=0.002 --script ok --png {D}/p.png" },
    { "the CV simulation's dialogs",
      "ecrender",
      "dialog --class CSimDlg --sim {D}/m.sim --script 'click Kinetics; click Exp Param; ok' --nested 'ok; ok' "
      "--png {D}/s.png" },
    { "the CV simulation's view", "ecrender", "render {D}/sim.bin --texts" },
    { "a circuit fit's shown numbers",
      "ecrender",
      "circuit edit --data {D}/imp.bin --script 'model 1; fit' --png {D}/c.png",
      FitShownSteadily },
    { "ecctl's output of a data file", "ecctl", "open {D}/cv.bin" },
    { "an answer in capitals", "ecrender", "--answer IGNORE render {D}/cv.bin --texts" },
    { "Background Subtraction of a file named in capitals",
      "ecrender",
      "--answer {D}/BG.BIN mouse {D}/cv.bin --script 'command 32831' --png {D}/bg.png" },
};

std::string Replaced(std::string text, const std::string& what, const std::string& with)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// What a tool road prints under the locale, stderr apart.
std::string RunTool(const ToolRoad& road, const std::string& dir, const std::string& locale)
{
    const std::string home = dir + "/home-" + locale;
    std::filesystem::create_directories(home);
    const ectest::CommandResult run =
        ectest::RunCommand("env " + Joined(LocaleEnv(locale)) + "'ECSTUDIO_HOME=" + home + "' " EC_BIN_DIR "/"
                           + road.program + " " + Replaced(road.args, "{D}", dir) + " 2>/dev/null");
    EXPECT_EQ(run.status, 0) << road.what << " under " << locale << "\n" << run.out;
    return road.steady ? road.steady(run.out) : run.out;
}

// What the application leaves under the locale: it runs a CV on the virtual instrument from a
// macro, saves it and its text file, and ends as File > Exit does; a second start reads the
// profile and settings and ends again.
struct AppRoad
{
    std::string text;          ///< the macro's text file
    std::string textReopened;  ///< that file opened again: ecrender's texts of its view
    std::string settings;      ///< the settings file written at the exit, its folder as "@"
    std::string profile;       ///< the profile written at the exit
    std::string settingsAgain; ///< both as the second start wrote them
    std::string profileAgain;
};

// The assignments in this process's environment while the scope lives, for a child it starts.
class EnvScope
{
public:
    explicit EnvScope(const std::vector<std::string>& env)
    {
        for (const std::string& e : env) {
            const std::string name = e.substr(0, e.find('='));
            const char* was = std::getenv(name.c_str());
            m_was.push_back({ name, was ? std::optional<std::string>(was) : std::nullopt });
            setenv(name.c_str(), e.substr(name.size() + 1).c_str(), 1);
        }
    }
    ~EnvScope()
    {
        for (const auto& [name, was] : m_was) {
            if (was)
                setenv(name.c_str(), was->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_was;
};

bool RunApp(const std::string& home, const std::vector<std::string>& env, const std::vector<std::string>& args)
{
    std::vector<std::string> all = env;
    all.push_back("ECSTUDIO_HOME=" + home);
    all.push_back("ECSTUDIO_QUIT_AFTER_MS=300");
    const char* display = std::getenv("DISPLAY");
    all.push_back(std::string("QT_QPA_PLATFORM=") + (display && *display ? "xcb" : "offscreen"));
    const pid_t pid = ectest::SpawnProgram(EC_BIN_DIR "/ecstudio", args, home + "/out.log", home + "/err.log", all);
    const int status = ectest::WaitForExit(pid, 120000);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ectest::ReadWholeFile(home + "/err.log");
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Dump(const std::string& what, const std::string& file, const std::string& home)
{
    const ectest::CommandResult run = ectest::RunEcctl(what + " dump '" + file + "'");
    EXPECT_EQ(run.status, 0) << run.out;
    return Replaced(run.out, home, "@");
}

AppRoad RunAppRoad(const std::string& dir, const std::string& locale)
{
    AppRoad r;
    const std::string home = dir + "/app-" + locale;
    std::filesystem::create_directories(home);
    const std::vector<std::string> env = LocaleEnv(locale);
    std::unique_ptr<ectest::VirtualInstrument> vi;
    {
        // The instrument runs under the locale too: its options and log hold numbers.
        const EnvScope scope(env);
        vi =
            std::make_unique<ectest::VirtualInstrument>(std::vector<std::string>{ "--cell", "redox", "--speed", "10" });
    }
    EXPECT_TRUE(vi->Started()) << vi->Stderr();
    const std::string macro = home + "/m.txt";
    std::ofstream(macro) << "Tech:CV\nEI:0\neh:0.5\nel:-0.2\npn:p\nv:0.5\nSI:0.002\ncl:2\nqt:0\nfolder:" << home
                         << "\nrun\nsave:cv\ntsave:out\n";
    if (!RunApp(home, env, { "-runmacro:" + macro }))
        return r;
    r.text = ectest::ReadWholeFile(home + "/out.txt");
    r.text.erase(0, r.text.find('\n')); // the date and time of the run
    const ToolRoad reopen = { "the text file opened again", "ecrender", "render {D}/out.txt --texts" };
    r.textReopened = RunTool(reopen, home, locale);
    r.settings = Dump("cfg", home + "/ecstudio.cfg", home);
    r.profile = Dump("ini", home + "/ecstudio.ini", home);
    if (!RunApp(home, env, {}))
        return r;
    r.settingsAgain = Dump("cfg", home + "/ecstudio.cfg", home);
    r.profileAgain = Dump("ini", home + "/ecstudio.ini", home);
    return r;
}

} // namespace

TEST(LocaleSweepSlow, EveryRoadGivesUnderADecimalCommaLocaleWhatItGivesUnderC)
{
    for (const char* locale : kLocales)
        ASSERT_EQ(DecimalPoint(locale), ",\n") << locale << " is missing: scripts/setup makes it";

    ectest::TempHome home;
    const std::string dir = home.Path();
    ASSERT_FALSE(ectest::WritePeakCv(dir).empty());
    std::filesystem::copy_file(dir + "/cv.bin", dir + "/BG.BIN");
    ASSERT_FALSE(ectest::WriteRcSpectrum(dir).empty());
    // A + e = B simulated: its settings file and the simulated voltammogram.
    std::ofstream(dir + "/mech.json")
        << R"({"m_mechanism": "A + e = B\r\n", "m_conc": [0, 0.001], "m_diffusion": [0, 1e-5, 1e-5],
        "m_k": [0, 0.01], "m_e0OrKb": [0, 0.05], "m_alpha": [0, 0.5], "m_capacitance": 1, "m_sampleInterval": 0.002,
        "m_initE": 0.4, "m_highE": 0.4, "m_lowE": -0.3, "m_scanRate": 0.1, "m_scanPolarity": 0})";
    ASSERT_EQ(ectest::RunEcctl("sim file write '" + dir + "/mech.json' '" + dir + "/m.sim'").status, 0);
    ASSERT_EQ(ectest::RunEcctl("sim doc --tech cv --mech '" + dir + "/mech.json' --out '" + dir + "/sim.bin'").status,
              0);

    for (const ToolRoad& road : kToolRoads) {
        SCOPED_TRACE(road.what);
        const std::string inC = RunTool(road, dir, "C");
        ASSERT_FALSE(inC.empty());
        for (const char* locale : kLocales)
            EXPECT_EQ(RunTool(road, dir, locale), inC) << locale;
    }

    // The application measures anew under each locale: its measured values differ in their
    // digits, not in their form, and the parameters it was given are the same.
    const AppRoad inC = RunAppRoad(dir, "C");
    for (const char* line : { "High E (V) = 0.5", "Low E (V) = -0.2", "Scan Rate (V/s) = 0.5" }) {
        EXPECT_NE(inC.text.find(line), std::string::npos) << line << "\n" << inC.text;
        EXPECT_NE(inC.textReopened.find(line), std::string::npos) << line << "\n" << inC.textReopened;
    }
    EXPECT_NE(inC.text.find("Sample Interval (V) = 0.002"), std::string::npos);
    EXPECT_NE(inC.textReopened.find("Smpl Interval (V) = 0.002"), std::string::npos);
    for (const char* locale : kLocales) {
        SCOPED_TRACE(locale);
        const AppRoad r = RunAppRoad(dir, locale);
        EXPECT_EQ(NumberForms(r.text), NumberForms(inC.text)) << r.text;
        EXPECT_EQ(r.text.substr(0, r.text.find("Results:")), inC.text.substr(0, inC.text.find("Results:")))
            << "the header and parameter lines";
        EXPECT_EQ(NumberForms(r.textReopened), NumberForms(inC.textReopened)) << r.textReopened;
        EXPECT_EQ(r.settings, inC.settings);
        EXPECT_EQ(r.profile, inC.profile);
        EXPECT_EQ(r.settingsAgain, inC.settingsAgain);
        EXPECT_EQ(r.profileAgain, inC.profileAgain);
    }
}
