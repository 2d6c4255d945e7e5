// ecctl run, run as the program against the virtual instrument: a refused run, a run with the
// retrieve record, a silent instrument, and the end of a run whose method is still empty.
#include "datafile/RetrieveRecord.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "ecctl/EcctlJson.h"
#include "platform/SerialPort.h"
#include "platform/basepath.h"
#include "platform/files.h"
#include "support/RunCommand.h"
#include "support/SmallTmpfs.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

using ectest::Parse;
using ectest::VirtualInstrument;

std::string Messages(const nlohmann::json& out)
{
    std::string texts;
    for (const auto& m : out["messages"])
        texts += m["text"].get<std::string>() + "\n";
    return texts;
}

} // namespace

TEST(EcctlRun, RefusedRunPrintsItsMessageAndSendsNoStartFrame)
{
    ectest::TempHome home;
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    std::string err;
    const auto run = ectest::RunEcctlApart("", "run --port 1 --tech LSV --set m_fInitE=0,m_fFinalE=0.005", err);
    EXPECT_EQ(run.status, 1) << run.out;
    const auto out = Parse(run);
    ASSERT_TRUE(out.is_object()) << run.out;
    EXPECT_EQ(Messages(out), "Init E and Final E should be at least 0.010V apart.\n");
    EXPECT_EQ(err, "ecctl: the run failed: Init E and Final E should be at least 0.010V apart.\n");
    EXPECT_EQ(out["m_iRunFailed"], 1);
    EXPECT_EQ(out["m_strTitle"], "Empty");
    EXPECT_TRUE(out["file"].is_null());
    // The accessory query, identity, calibration and input ranges; nothing after the checks.
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
    EXPECT_EQ(FrameCodes(vi), (std::vector<int>{ 63, 62, 112, 112, 112, 9 }));
}

// A steps method that finds every step too short for one sample refuses the run before it sends
// anything: a failed run, the present data as they were and no file written.
TEST(EcctlRun, RunWhoseStepsAreAllEmptyFailsAndWritesNoFile)
{
    ectest::TempHome home;
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    std::string steps = "SampleInterval=1";
    for (int k = 0; k < 6; ++k)
        steps += ",StepTime[" + std::to_string(k) + "]=0.01";
    const std::string file = home.Path() + "/steps.bin";
    for (const std::string& technique : { "istep --set StepE[0]=0.001," + steps, "step --set " + steps }) {
        SCOPED_TRACE(technique);
        std::string err;
        const auto run = ectest::RunEcctlApart("", "run --port 1 --tech " + technique + " --out '" + file + "'", err);
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_EQ(err.rfind("ecctl: the run failed: All steps are empty", 0), 0u) << err;
        const auto out = Parse(run);
        ASSERT_TRUE(out.is_object()) << run.out;
        EXPECT_EQ(Messages(out),
                  "All steps are empty (contain no sampling points). Please reduce the sampling interval or number of "
                  "cycles.\n");
        EXPECT_EQ(out["m_iRunFailed"], 1);
        EXPECT_EQ(out["m_strTitle"], "Empty");
        EXPECT_TRUE(out["file"].is_null());
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

TEST(EcctlRun, RetrieveRecordBeginsWithItsHeader)
{
    ectest::TempHome home;
    // Setup > System "Save retrieve data during run" on, in the settings file ecctl reads.
    {
        CEcDoc settings;
        g_iSaveRetrieve = 1;
    }
    g_iSaveRetrieve = 0;
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const auto run = ectest::RunEcctl("run --port 1 --tech LSV --set m_fInitE=0.4,m_fFinalE=0.38,m_fQuietTime=0");
    ASSERT_EQ(run.status, 0) << run.out;
    std::ifstream in(plat::BasePath() + ".tmp", std::ios::binary);
    const std::vector<char> bytes{ std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    ASSERT_GE(bytes.size(), 169u * 4);
    const auto word = [&](int n) {
        std::int32_t v = 0;
        std::memcpy(&v, bytes.data() + 4 * (n - 1), 4);
        return v;
    };
    const auto real = [&](int n) {
        float v = 0;
        std::memcpy(&v, bytes.data() + 4 * (n - 1), 4);
        return v;
    };
    EXPECT_EQ(word(1), 105);
    EXPECT_GE(word(2), 2024);
    EXPECT_EQ(word(8), 1);
    EXPECT_EQ(word(44), 0);
    EXPECT_EQ(bytes.size(), (169u + 2 * 20) * 4); // the 20 points of the sweep, x and y
    EXPECT_FLOAT_EQ(real(68), 0.4f);
    EXPECT_FLOAT_EQ(real(71), 0.38f);
    EXPECT_EQ(real(139), 0.01f);
}

// Amperometric i-t at 0.5 V on 1 MOhm, 0.1 s for 2 s: 20 points from t = 0.1 to 2.0 s; the
// retrieve record holds each reading's time and current as it came, 0.5 uA.
TEST(EcctlRun, AmperometricItGivesAPointPerInterval)
{
    ectest::TempHome home;
    {
        CEcDoc settings;
        g_iSaveRetrieve = 1;
    }
    g_iSaveRetrieve = 0;
    VirtualInstrument vi({ "--cell", "resistor", "--r", "1e6" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const auto run =
        ectest::RunEcctl("run --port 1 --tech i-t --set InitE=0.5,SampleInterval=0.1,RunTime=2,QuietTime=0");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto out = Parse(run);
    EXPECT_EQ(Messages(out), "");
    EXPECT_EQ(out["m_iPointCount"], 20);
    EXPECT_EQ(out["m_strTechAbbr"], "i-t");
    ASSERT_EQ(out["display"].size(), 2u);
    EXPECT_NEAR(out["display"][0]["x"].get<double>(), 0.1, 1e-5);
    EXPECT_NEAR(out["display"][1]["x"].get<double>(), 2.0, 1e-5);
    EXPECT_NEAR(std::fabs(out["display"][1]["y"].get<double>()), 0.5e-6, 0.005e-6);

    std::ifstream in(plat::BasePath() + ".tmp", std::ios::binary);
    const std::vector<char> bytes{ std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    const std::size_t header = retrieve::HeaderLayout().size() * 4;
    ASSERT_EQ(bytes.size(), header + 20 * 8);
    for (int k = 0; k < 20; ++k) {
        float t = 0;
        float i = 0;
        std::memcpy(&t, bytes.data() + header + 8 * k, 4);
        std::memcpy(&i, bytes.data() + header + 8 * k + 4, 4);
        EXPECT_NEAR(t, 0.1 * (k + 1), 1e-5) << k;
        EXPECT_NEAR(std::fabs(i), 0.5e-6, 0.005e-6) << k;
    }
}

// Chronopotentiometry on 100 kOhm parallel to 1 uF: the cathodic current charges the capacitor to
// Low E, the anodic one back up to High E, where the instrument ends the run.
TEST(EcctlRun, ChronopotentiometrySwitchesAtTheLimits)
{
    ectest::TempHome home;
    VirtualInstrument vi({ "--cell", "rc", "--r", "1e5", "--c", "1e-6", "--rs", "100" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const auto run = ectest::RunEcctl(
        "run --port 1 --tech cp --set Current=1e-5,Current2=1e-5,HighE=0.5,LowE=-0.5,Segments=2,SampleInterval=0.002");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto out = Parse(run);
    EXPECT_EQ(Messages(out), "");
    // 0.069 s down to Low E, 0.11 s up to High E: about 90 readings of 2 ms.
    const int n = out["m_iPointCount"].get<int>();
    EXPECT_GT(n, 80);
    EXPECT_LT(n, 100);
    ASSERT_EQ(out["display"].size(), 2u);
    EXPECT_LT(out["display"][0]["y"].get<double>(), 0.0);
    EXPECT_NEAR(out["display"][1]["y"].get<double>(), 0.5, 0.01);
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
    EXPECT_TRUE(ectest::ControlByteValues(vi).empty());
}

TEST(EcctlRun, SilentInstrumentIsAFailedRun)
{
    ectest::TempHome home;
    VirtualInstrument vi({ "--silent" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    std::string err;
    const auto run = ectest::RunEcctlApart("", "run --port 1 --tech LSV --set m_fFinalE=0.5", err);
    EXPECT_EQ(run.status, 1) << run.out;
    const auto out = Parse(run);
    ASSERT_TRUE(out.is_object()) << run.out;
    EXPECT_EQ(Messages(out), "Link failed.\n");
    EXPECT_EQ(out["m_strTitle"], "Empty");
    EXPECT_EQ(out["m_iPointCount"], 0);
    EXPECT_TRUE(out["file"].is_null());
}

// QCM: a technique without an acquisition method. Its run ends with no point: no data file, and
// a run that did not measure.
TEST(EcctlRun, EndOfRunAfterAnEmptyMethod)
{
    ectest::TempHome home;
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string file = home.Path() + "/qcm.bin";
    std::string err;
    const auto run = ectest::RunEcctlApart("", "run --port 1 --tech QCM --set m_fFinalE=0.5 --out '" + file + "'", err);
    ASSERT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(err, "ecctl: the QCM run measured no point: no data file was written\n");
    const auto out = Parse(run);
    EXPECT_EQ(out["m_strTitle"], "Run Unsaved");
    EXPECT_TRUE(out["file"].is_null());
    EXPECT_FALSE(std::filesystem::exists(file));
    const std::vector<int> endOfRun = { 1, 0, 3, 4, 11, 39, 11, 46, 8, 123, 47, 145 };
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
    const auto codes = FrameCodes(vi);
    ASSERT_GE(codes.size(), endOfRun.size());
    EXPECT_EQ(std::vector<int>(codes.end() - static_cast<long>(endOfRun.size()), codes.end()), endOfRun);
}

TEST(EcctlRun, BadArgumentsAreRefused)
{
    struct Case
    {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        { "run --tech LSV", "--port N is needed" },
        { "run --port 1", "--tech KEYWORD is needed" },
        { "run --port 1 --tech XYZ", "unknown technique keyword 'XYZ'" },
        // An identifier names only a technique that has no keyword.
        { "run --port 1 --tech 13", "unknown technique keyword '13'" },
        { "run --port x --tech LSV", "--port needs a port number 1..99" },
        { "run --port 1 --tech LSV --stop-after -5", "--stop-after needs milliseconds" },
        { "run --port 1 --tech LSV --pause-at 100", "--pause-at and --resume-at go together" },
        { "run --port 1 --tech LSV --pause-at 100 --resume-at 50", "--resume-at must come after --pause-at" },
        { "run --port 1 --tech LSV --set m_fNoSuch=1", "m_fNoSuch" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto run = ectest::RunEcctl(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    }
}

TEST(EcctlRun, StopReachesTheRunningDocument)
{
    ectest::TempHome home;
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    std::string err;
    const auto run = ectest::RunEcctlApart("", "run --port 1 --tech QCM --set m_fFinalE=0.5 --stop-after 0", err);
    ASSERT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(Parse(run)["m_iRunStopped"], 1);
}

// Pause from the start of the run, Resume 3 s into it: the sweep holds the instrument (19) when it
// starts and lets it go on (17) at the resume.
TEST(EcctlRun, PauseAndResumeReachTheMethod)
{
    ectest::TempHome home;
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const auto run =
        ectest::RunEcctl("run --port 1 --tech LSV --set m_fFinalE=0.05,m_fQuietTime=0 --pause-at 0 --resume-at 3000");
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
    const std::vector<int> bytes = ectest::ControlByteValues(vi);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 19);
    EXPECT_EQ(bytes[1], 17);
}

// Two steps of chronoamperometry on 1 MOhm as the command line gives them: the frame's point
// counts, and each point of the run (as the retrieve record has them) at its time with E / R.
TEST(EcctlRun, ChronoamperometryOnAResistor)
{
    ectest::TempHome home;
    {
        CEcDoc settings;
        g_iSaveRetrieve = 1;
    }
    g_iSaveRetrieve = 0;
    VirtualInstrument vi({ "--cell", "resistor", "--r", "1e6" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const auto run = ectest::RunEcctl(
        "run --port 1 --tech ca --set HighE=0.5,LowE=0,PulseWidth=0.25,SampleInterval=0.001,Segments=2");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto out = Parse(run);
    EXPECT_EQ(out["m_iPointCount"], 500);
    const auto starts = ectest::FrameWords(vi, 16);
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][15], 500);
    EXPECT_EQ(starts[0][17], 250);

    // x and y of each point at the record's end, after its header.
    std::ifstream in(plat::BasePath() + ".tmp", std::ios::binary);
    const std::vector<char> bytes{ std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    ASSERT_GT(bytes.size(), 500u * 8);
    const char* points = bytes.data() + bytes.size() - 500 * 8;
    for (int k = 0; k < 500; ++k) {
        float xy[2];
        std::memcpy(xy, points + 8 * k, sizeof xy);
        ASSERT_NEAR(xy[0], 0.001 * (k + 1), 1e-6) << k;
        // Cathodic currents positive: the anodic 0.5 uA is negative.
        ASSERT_NEAR(xy[1], k < 250 ? -0.5e-6 : 0.0, 0.005e-6) << k;
    }
}

// The port named by --port is the port of the run: no start-up scan finds the instrument on
// another port, a port that names no device or that another program holds fails with the link's
// box and why (in the output and on stderr), and neither the settings file nor the profile is
// written.
TEST(EcctlRun, ExplicitPortIsThePortUsed)
{
    ectest::TempHome home;
    {
        CEcDoc settings; // the settings file, as an earlier session on COM1 left it
    }
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string cfg = plat::BasePath() + ".cfg";
    const std::string settings = read(cfg);
    ASSERT_FALSE(settings.empty());
    VirtualInstrument vi; // on COM1, where a scan would find it
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string none = home.Path() + "/no-such-device";
    setenv("ECSTUDIO_COM2", none.c_str(), 1);
    std::string err;
    const auto run = ectest::RunEcctlApart("", "run --port 2 --tech LSV --set m_fFinalE=0.05", err);
    unsetenv("ECSTUDIO_COM2");
    EXPECT_EQ(run.status, 1) << run.out;
    const auto out = Parse(run);
    ASSERT_TRUE(out.is_object()) << run.out;
    EXPECT_EQ(out["device"], none);
    EXPECT_EQ(Messages(out), "Can not open com port.\n");
    EXPECT_NE(out["reason"].get<std::string>().find("No such file or directory"), std::string::npos) << run.out;
    EXPECT_EQ(err, "ecctl: COM2: " + out["reason"].get<std::string>() + "\n");
    EXPECT_TRUE(vi.Events("handshake").empty());
    EXPECT_TRUE(vi.Events("link").empty());
    EXPECT_EQ(read(cfg), settings);
    EXPECT_FALSE(std::filesystem::exists(plat::BasePath() + ".ini"));

    // A port that another program holds (a run there already): why, on stderr as in the output.
    plat::SerialPort holder;
    ASSERT_TRUE(holder.Open(vi.LinkPath(), 115200)) << holder.LastError();
    const auto busy = ectest::RunEcctlApart("", "run --port 1 --tech LSV --set m_fFinalE=0.05", err);
    EXPECT_EQ(busy.status, 1) << busy.out;
    EXPECT_EQ(Parse(busy).value("reason", ""), vi.LinkPath() + " is in use by another program") << busy.out;
    EXPECT_EQ(err, "ecctl: COM1: " + vi.LinkPath() + " is in use by another program\n");
}

// The run takes its values as Setup > Parameters does: what the dialog refuses is refused with
// the dialog's message before anything is sent, and what the normalisation replaces is named.
TEST(EcctlRun, ValuesAreCheckedAsTheDialogChecksThem)
{
    ectest::TempHome home;
    struct Case
    {
        const char* set;
        const char* message;
    };
    const Case cases[] = {
        { "ScanRate=0", "Scan Rate (V/s): Enter a number between 1e-006 and 10000." },
        { "ScanRate=-1", "Scan Rate (V/s): Enter a number between 1e-006 and 10000." },
        { "QuietTime=1e30", "Quiet Time (sec): Enter a number between 0 and 100000." },
        { "Segments=0", "Sweep Segments: Enter an integer between 1 and 65535." },
        { "SampleInterval=1e30", "Sample Interval (V): Enter a number between 0.0001 and 0.064." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        const auto run = ectest::RunEcctl(std::string("run --port 1 --tech CV --set ") + c.set);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, std::string("ecctl: ") + c.message + "\n");
    }

    // Accepted values that the normalisation replaces: Init E on the millivolt grid, the quiet
    // time on 0.1 s. The run itself fails here for want of a port; the replacements are named.
    setenv("ECSTUDIO_COM1", (home.Path() + "/no-such-device").c_str(), 1);
    std::string err;
    const auto run =
        ectest::RunEcctlApart("", "run --port 1 --tech CV --set InitE=0.0004,QuietTime=0.04,HighE=0.5", err);
    unsetenv("ECSTUDIO_COM1");
    EXPECT_EQ(run.status, 1);
    const auto out = Parse(run);
    ASSERT_TRUE(out.is_object()) << run.out;
    std::vector<std::string> replaced;
    for (const auto& m : out["messages"])
        if (m["caption"] == "Adjusted")
            replaced.push_back(m["name"]);
    EXPECT_EQ(replaced, (std::vector<std::string>{ "m_fInitE", "m_fQuietTime" })) << run.out;
}

// A data file named in another encoding than UTF-8: written, and named in the output with its
// bytes escaped.
TEST(EcctlRun, OutputFileWithANameThatIsNotUtf8)
{
    ectest::TempHome home;
    VirtualInstrument vi({ "--speed", "10" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string file = home.Path() + "/lsv-\xE9.bin";
    const auto run = ectest::RunEcctl("run --port 1 --tech LSV --set m_fFinalE=0.05,m_fQuietTime=0 --out '" + file + "'");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto out = Parse(run);
    ASSERT_TRUE(out.is_object()) << run.out;
    EXPECT_EQ(out["file"], home.Path() + "/lsv-\\xE9.bin");
    EXPECT_TRUE(std::filesystem::exists(file));
}

// A run saved without --out replaces no file at its automatic name (the run's date and time): with
// files already at the names of every second the run may end in, it takes the next free name
// and names it in the output and on stderr.
TEST(EcctlRun, TheAutomaticNameReplacesNoFile)
{
    ectest::TempHome home;
    VirtualInstrument vi({ "--cell", "resistor", "--r", "1e5", "--speed", "10" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    std::vector<std::string> taken;
    const std::time_t now = std::time(nullptr);
    for (std::time_t t = now - 1; t <= now + 120; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        char name[64];
        std::strftime(name, sizeof name, "/%Y%m%d_%H%M%S_LSV.bin", &local);
        taken.push_back(home.Path() + name);
        std::ofstream(taken.back()) << "earlier";
    }
    std::string err;
    const auto run = ectest::RunEcctlApart("", "run --port 1 --tech LSV --set m_fFinalE=0.05,m_fQuietTime=0", err);
    EXPECT_EQ(run.status, 0) << run.out << err;
    const auto out = Parse(run);
    ASSERT_TRUE(out.is_object()) << run.out;
    ASSERT_TRUE(out["file"].is_string()) << run.out;
    const std::string file = out["file"];
    const auto at = std::find_if(
        taken.begin(), taken.end(), [&](const std::string& t) { return plat::NumberedPath(t, 2) == file; });
    EXPECT_NE(at, taken.end()) << file;
    EXPECT_EQ(err, "ecctl: the data were saved to " + file + "\n");
    for (const std::string& t : taken) {
        std::ifstream in(t);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier") << t;
    }
    EXPECT_EQ(Parse(ectest::RunEcctl("open '" + file + "'"))["m_iPointCount"], out["m_iPointCount"]);
}

// A run whose file cannot be written keeps its points: under the automatic name in the runs
// folder, else in the temporary folder ($TMPDIR), the box naming the files that failed and the
// one written, stderr the system's reason of each failure and where the data went; the status
// says that the file asked for was not written. When nothing can be written (plain files stand
// where the folders would be), the last box says that the points were not saved, no file is
// named, the status is 1 and the output holds every point measured.
TEST(EcctlRun, UnwritableOutputGoesToTheRunsThenTheTempFolderElseIntoTheOutput)
{
    ectest::TempHome home;
    VirtualInstrument vi({ "--cell", "resistor", "--r", "1e5", "--speed", "10" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string temp = ectest::MakeTempDir("tmpdir");
    const std::string lsv = "run --port 1 --tech LSV --set m_fFinalE=0.05,m_fQuietTime=0 --out ";
    std::string err;

    // A full disk: the file opens, its writes fail.
    const ectest::SmallTmpfs disk;
    ASSERT_EQ(disk.Error(), "");
    ASSERT_TRUE(disk.Fill());
    const std::string full = disk.Path() + "/lsv.bin";
    auto run = ectest::RunEcctlApart("TMPDIR='" + temp + "'", lsv + full, err);
    EXPECT_EQ(run.status, 1) << run.out;
    auto out = Parse(run);
    ASSERT_TRUE(out.is_object()) << run.out;
    EXPECT_EQ(out["m_iRunFailed"], 0);
    ASSERT_TRUE(out["file"].is_string()) << run.out;
    const std::string inRuns = out["file"];
    EXPECT_EQ(inRuns.rfind(home.Path() + "/runs/", 0), 0u) << inRuns;
    EXPECT_NE(inRuns.find("_LSV.bin"), std::string::npos) << inRuns;
    EXPECT_TRUE(std::filesystem::exists(inRuns));
    EXPECT_EQ(Messages(out),
              "Can not open file for write.\n\nThe data could not be written to " + full + ".\nThey were saved to "
                  + inRuns + ".\n");
    EXPECT_EQ(out["reason"], "write " + full + ": No space left on device");
    EXPECT_EQ(err,
              "ecctl: cannot write " + full + ": No space left on device\necctl: the data were saved to " + inRuns
                  + "\n");
    EXPECT_FALSE(out.contains("points"));
    const auto opened = Parse(ectest::RunEcctl("open '" + inRuns + "'"));
    EXPECT_EQ(opened["m_iPointCount"], out["m_iPointCount"]);

    // No runs folder (a plain file in its place): the temporary folder, under a name nothing
    // stands at.
    std::filesystem::remove_all(home.Path() + "/runs");
    std::ofstream(home.Path() + "/runs") << "not a folder";
    const std::string file = home.Path() + "/no-such-folder/lsv.bin";
    run = ectest::RunEcctlApart("TMPDIR='" + temp + "/'", lsv + "'" + file + "'", err);
    EXPECT_EQ(run.status, 1) << run.out;
    out = Parse(run);
    ASSERT_TRUE(out.is_object()) << run.out;
    ASSERT_TRUE(out["file"].is_string()) << run.out;
    const std::string inTemp = out["file"];
    EXPECT_EQ(inTemp.rfind(temp + "/", 0), 0u) << inTemp;
    EXPECT_NE(inTemp.find("_LSV.bin"), std::string::npos) << inTemp;
    const std::string runsFile = home.Path() + "/runs/" + std::filesystem::path(inTemp).filename().string();
    EXPECT_EQ(out["messages"].back()["text"],
              "Can not open file for write.\n\nThe data could not be written to " + file + " nor to " + runsFile
                  + ".\nThey were saved to " + inTemp + ".");
    EXPECT_EQ(err,
              "ecctl: cannot create " + file + ": No such file or directory\necctl: cannot create " + runsFile
                  + ": Not a directory\necctl: the data were saved to " + inTemp + "\n");
    const int points = out["m_iPointCount"];
    ASSERT_GT(points, 10);
    const auto dump = Parse(ectest::RunEcctl("bin dump '" + inTemp + "' --points 0:" + std::to_string(points)));
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["points"]["m_iPointCount"], points);

    // Nothing writable ($TMPDIR a plain file too): every point in the output, as the file held them.
    const std::string plain = temp + "/plain";
    std::ofstream(plain) << "not a folder";
    run = ectest::RunEcctlApart("TMPDIR='" + plain + "'", lsv + "'" + file + "'", err);
    EXPECT_EQ(run.status, 1) << run.out;
    out = Parse(run);
    ASSERT_TRUE(out.is_object()) << run.out;
    EXPECT_EQ(out["m_iRunFailed"], 0);
    EXPECT_TRUE(out["file"].is_null());
    const auto& last = out["messages"].back();
    EXPECT_EQ(last["caption"], "Error");
    const std::string text = last["text"];
    const std::string said = "Can not open file for write.\n\nThe data could not be written to " + file + " nor to ";
    EXPECT_EQ(text.rfind(said + home.Path() + "/runs/", 0), 0u) << text;
    EXPECT_NE(text.find(".bin nor to " + plain + "/"), std::string::npos) << text;
    EXPECT_NE(text.find(".bin.\nThe measured points were not saved."), std::string::npos) << text;
    EXPECT_NE(err.find("ecctl: no file could be written; the points measured are in the output\n"), std::string::npos)
        << err;
    EXPECT_EQ(out["m_iPointCount"], points);
    EXPECT_EQ(out["points"]["x"], dump["points"]["m_pX"][0]);
    EXPECT_EQ(out["points"]["y"], dump["points"]["m_pY"][0]);
    EXPECT_EQ(out["points"].size(), 2u);

    // And the output on a full disk: the points are said to be lost, not to be in the output.
    run = ectest::RunEcctlApart("TMPDIR='" + plain + "'", lsv + "'" + file + "' >/dev/full", err);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(err.find("ecctl: cannot write the output: No space left on device\n"
                       "ecctl: no file could be written; the points measured were not saved\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("in the output"), std::string::npos) << err;

    // A second channel: its column beside the first.
    run = ectest::RunEcctlApart("TMPDIR='" + plain + "'",
                                "run --port 1 --tech DPA --set m_fQuietTime=0,m_bE2On=1,StepE[0]=0.2,StepE[1]=0.3 "
                                "--stop-after 1500 --out '"
                                    + file + "'",
                                err);
    EXPECT_EQ(run.status, 1) << run.out;
    out = Parse(run);
    ASSERT_TRUE(out.is_object()) << run.out;
    EXPECT_TRUE(out["file"].is_null());
    const std::size_t measured = out["m_iPointCount"];
    ASSERT_GT(measured, 0u);
    for (const char* column : { "x", "y", "y1" })
        EXPECT_EQ(out["points"][column].size(), measured) << column;
    EXPECT_FLOAT_EQ(out["points"]["y"][0].get<float>(), -3e-6f);
    EXPECT_FLOAT_EQ(out["points"]["y1"][0].get<float>(), -1.5e-6f);
}

// A reading clipped at the current range is said in the messages, once per kind with the number of
// points it hit, as the status line said "Overflow!" while the run went; a range that fits says
// nothing. The redox cell's peak at 200 Hz and A.C. voltammetry's at its defaults overflow the
// default sensitivity.
TEST(EcctlRun, ClippedReadingsAreNamedInTheMessages)
{
    ectest::TempHome home;
    VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    struct Case
    {
        const char* what;
        std::string settings;
        bool clipped;
    };
    const std::string swv = "swv --set InitE=0,FinalE=0.4,Amplitude=0.025,Frequency=200,QuietTime=0";
    const std::string acv = "acv --set InitE=0.1,FinalE=0.3,IncrE=0.01,Period=0.1,QuietTime=0";
    const Case cases[] = {
        { "square wave", swv, true },
        { "square wave on a range that fits", swv + ",SensIndex=3", false },
        { "a.c.", acv, true },
        { "a.c. on a range that fits", acv + ",SensIndex=3", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = ectest::RunEcctl("run --port 1 --tech " + c.settings + " --out '" + home.Path() + "/run.bin'");
        EXPECT_EQ(run.status, 0) << run.out;
        const auto out = Parse(run);
        ASSERT_TRUE(out.is_object()) << run.out;
        const int points = out["m_iPointCount"];
        nlohmann::json notices = nlohmann::json::array();
        for (const auto& m : out["messages"])
            if (m["caption"] == "Status")
                notices.push_back(m);
        if (!c.clipped) {
            EXPECT_EQ(notices, nlohmann::json::array());
            continue;
        }
        ASSERT_EQ(notices.size(), 1u) << out["messages"];
        EXPECT_EQ(notices[0]["text"], "Overflow!");
        // Some points of the peak, not every point of the run, and each once however many of
        // its readings overflowed.
        EXPECT_GT(notices[0]["points"].get<int>(), 0);
        EXPECT_LT(notices[0]["points"].get<int>(), points);
    }
}

TEST(EcctlRun, SequenceTechniquesTakeTheRecordsStepTables)
{
    ectest::TempHome home;
    VirtualInstrument vi({ "--cell", "resistor", "--r", "1e6", "--speed", "5" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    // Multi-potential steps: steps 1, 2 and 7, two cycles.
    auto run = ectest::RunEcctl("run --port 1 --tech step --set StepE[0]=0.5,StepTime[0]=0.1,StepE[1]=0,StepTime[1]=0.1,"
                                "StepE2[0]=0.2,StepTime2[0]=0.05,Cycles=2,SampleInterval=0.001,QuietTime=0");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(Parse(run)["m_iPointCount"], 500);
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
    const auto steps = ectest::FrameWords(vi, 82);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0][72], 100);
    EXPECT_EQ(steps[0][78], 50);
    // Sweep-step functions: a sweep at 0.1 V/s every 2 mV, then a step sampled every 5 ms.
    run = ectest::RunEcctl("run --port 1 --tech ssf --set StepE2[0]=0,StepTime2[0]=0.1,SweepRate[0]=0.1,StepE[0]=0.2,"
                           "StepTime[0]=0.1,SampleInterval=0.002,RunTime=0.005,QuietTime=0,AuxRecording=0");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(Parse(run)["m_iPointCount"], 70);
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi, 2));
    const auto sequences = ectest::FrameWords(vi, 81);
    ASSERT_EQ(sequences.size(), 1u);
    EXPECT_EQ(sequences[0][48], 4); // the sweep's 32-bit sums
    EXPECT_EQ(sequences[0][73], 20);
}

// A technique without a keyword is named by its identifier: the displacement transducer's 10 s at
// 0.1 s (the instrument's core moving 50 um/s) gives 100 points, the last at 10 s, the first at
// distance 0. Hydrodynamic modulation by its keyword.
TEST(EcctlRun, DisplacementTransducerByItsIdentifierAndModulationByItsKeyword)
{
    ectest::TempHome home;
    {
        VirtualInstrument vi({ "--core-speed", "50", "--speed", "10" });
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        const auto run = ectest::RunEcctl("run --port 1 --tech 40 --set Period=0.1,RunTime=10");
        ASSERT_EQ(run.status, 0) << run.out;
        const auto out = Parse(run);
        EXPECT_EQ(Messages(out), "");
        EXPECT_EQ(out["m_strTechAbbr"], "LVDT");
        EXPECT_EQ(out["m_iPointCount"], 100);
        ASSERT_EQ(out["display"].size(), 2u);
        EXPECT_NEAR(out["display"][0]["x"].get<double>(), 0.1, 1e-5);
        EXPECT_EQ(out["display"][0]["y"].get<double>(), 0.0);
        EXPECT_NEAR(out["display"][1]["x"].get<double>(), 10.0, 1e-5);
        EXPECT_NEAR(out["display"][1]["y"].get<double>(), 495.0, 0.1);
    }
    VirtualInstrument vi({ "--cell", "resistor", "--r", "1e6", "--speed", "10" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const auto run =
        ectest::RunEcctl("run --port 1 --tech hmv --set InitE=0.1,FinalE=0.14,IncrE=0.02,QuietTime=0,Cycles=1");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto out = Parse(run);
    EXPECT_EQ(Messages(out), "");
    EXPECT_EQ(out["m_strTechAbbr"], "HMV");
    EXPECT_EQ(out["m_iPointCount"], 2);
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
    EXPECT_EQ(ectest::FrameWords(vi, 50).size(), 1u);
}

// A run saved and opened again shows the x values the run showed, each point at the end of its
// interval: a time base, a step readout, a step table, the triple pulses stepping E3 by Incr E, a
// galvanostatic run and the noise measurement.
TEST(EcctlRun, ReopenedRunsKeepTheirXValues)
{
    ectest::TempHome home;
    VirtualInstrument vi({ "--cell", "rc", "--r", "1e5", "--c", "1e-6", "--rs", "100", "--speed", "10" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    struct Case
    {
        std::string settings;
        double first, last; // NaN: as the run ended
        std::string firstListed;
    };
    const double asRun = NAN;
    const Case cases[] = {
        { "i-t --set InitE=0.5,SampleInterval=0.1,RunTime=2,QuietTime=0", 0.1, 2.0, "1.000e-1" },
        { "ca --set HighE=0.5,LowE=0,PulseWidth=0.25,SampleInterval=0.0025,Segments=2,QuietTime=0",
          0.0025,
          0.5,
          "2.500e-3" },
        { "step --set StepE[0]=0.5,StepTime[0]=0.1,StepE[1]=0,StepTime[1]=0.1,Cycles=1,SampleInterval=0.01,"
          "QuietTime=0",
          0.01,
          0.2,
          "1.000e-2" },
        { "tpa --set 'InitE=0,QuietTime=0,StepE[0]=0,StepE[1]=0.5,StepE[2]=0,StepTime[0]=0,StepTime[1]=0.01,"
          "StepTime[2]=0.02,IncrE=0.004,FinalE=0.2'",
          0.004,
          0.2,
          "4.000e-3" },
        { "cp --set Current=1e-5,Current2=1e-5,HighE=0.5,LowE=-0.5,Segments=1,SampleInterval=0.002",
          0.002,
          asRun,
          "2.000e-3" },
        { "ecn --set EcnQuantity=0,SampleInterval=0.5,RunTime=10,QuietTime=0", 0.5, 10.0, "5.000e-1" },
    };
    const std::string file = home.Path() + "/run.bin";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        const auto run = ectest::RunEcctl("run --port 1 --tech " + c.settings + " --out '" + file + "'");
        ASSERT_EQ(run.status, 0) << run.out;
        const auto shown = Parse(run)["display"];
        ASSERT_EQ(shown.size(), 2u) << run.out;
        EXPECT_NEAR(shown[0]["x"].get<double>(), c.first, 1e-5);
        if (!std::isnan(c.last)) {
            EXPECT_NEAR(shown[1]["x"].get<double>(), c.last, 1e-5);
        }
        const auto opened = ectest::RunEcctl("open '" + file + "'");
        ASSERT_EQ(opened.status, 0) << opened.out;
        const auto reopened = Parse(opened)["display"];
        ASSERT_EQ(reopened.size(), 2u) << opened.out;
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(reopened[k]["index"], shown[k]["index"]);
            EXPECT_NEAR(reopened[k]["x"].get<double>(), shown[k]["x"].get<double>(), 1e-5);
        }
        // The listing's first data line: the first that starts with a number.
        const auto listed = ectest::RunEcctl("list '" + file + "' --dialog");
        ASSERT_EQ(listed.status, 0) << listed.out;
        std::smatch first;
        ASSERT_TRUE(std::regex_search(listed.out, first, std::regex("\r\n(-?[0-9]\\.[0-9]+e[-+]?[0-9]+),")))
            << listed.out;
        EXPECT_EQ(first[1], c.firstListed) << listed.out;
    }
}
