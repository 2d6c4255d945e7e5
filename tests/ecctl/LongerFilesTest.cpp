// Files longer than what their readers take, read as the program reads them: every reader given a
// file with bytes after its layout (a line's extra values, lines after a text's end, a half point
// after a record's last, an unknown profile section) takes what it reads and leaves the rest; a
// circuit file with a cleared element reads and computes.
#include "datafile/CExpData.h"
#include "dataproc/CCalib.h"
#include "dataproc/CTimeDep.h"
#include "doc/CParamBlock.h"
#include "doc/CSimSettings.h"
#include "doc/SettingsFile.h"
#include "platform/basepath.h"
#include "platform/files.h"
#include "support/DataFiles.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

void Append(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

std::string Words(const std::vector<std::int32_t>& words)
{
    return { reinterpret_cast<const char*>(words.data()), words.size() * 4 };
}

std::int32_t Bits(float v)
{
    std::int32_t w = 0;
    std::memcpy(&w, &v, 4);
    return w;
}

std::string Ecctl(const std::string& args, int& status, std::string& err)
{
    const ectest::CommandResult run = ectest::RunEcctlApart("", args, err);
    status = run.status;
    return run.out;
}

// A CR LF text of the system's own format: two data lines with values beyond their two (a column
// appended to every line), and lines after the data's end.
const char* const kText =
    "Sept. 15, 2021   10:20:30\r\nLinear Sweep Voltammetry\r\n\r\nInit E (V) = -0.2\r\n"
    "Final E (V) = 0.6\r\nPotential/V, Current/A\r\n\r\n-0.2, 1e-6, 7, 8, 9\r\n0.6, 3e-6, 7, 8, 9\r\n"
    "Summary\r\n1, 2\r\n";

// The same in the older text format, whose data lines run to the end of the file.
const char* const kOlderText =
    "Date: 05 MAR 95\r\nTime: 10:20:30\r\nLabel: older\r\nCyclic Voltammetry\r\n\r\n\r\n"
    "Init E (mV) = 100\r\nColumns\r\nsomething\r\n## data\r\n100, 1e-6, 7, 8\r\n200, 2e-6, 7, 8\r\n";

// Element 3 as the editor clears it: no name, type 0, one parameter, value[1] 0.5, the bounds
// inverted, no connections.
void ClearElement3(const std::string& path)
{
    std::string b = Slurp(path);
    std::int32_t links = 0;
    std::memcpy(&links, b.data() + 11, 4);
    std::string record(276, '\0');
    const auto put = [&record](std::size_t at, const void* v) { std::memcpy(record.data() + at, v, 4); };
    const std::int32_t one = 1;
    const float half = 0.5f, lower = 1e20f, upper = 1e-20f;
    put(24, &one);
    put(32, &half);
    put(48, &one);
    for (std::size_t j = 0; j < 5; ++j) {
        put(60 + 4 * j, &lower);
        put(80 + 4 * j, &upper);
    }
    b.replace(19 + 180 * static_cast<std::size_t>(links) + 2 * 276, 276, record);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << b;
}

TEST(EcctlLongerFiles, EveryReaderTakesWhatItReadsAndLeavesTheRest)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("longer");
    const std::string tail = "tail: bytes after the layout\r\nx:bogus\r\n";
    int status = 0;
    std::string err;

    // The settings file of the home as the writer writes it, without the whole face names that
    // this system's writer adds after the layout.
    CSimSettings sim;
    CParamBlock setup;
    std::string mechanism;
    plat::BinaryWriter settingsWriter;
    settingsfile::Write(settingsWriter, { &sim, &setup, &mechanism });
    const std::string settings(reinterpret_cast<const char*>(settingsWriter.Data()), settingsWriter.Size());
    const std::size_t faceNames = settings.rfind("FACE");
    ASSERT_NE(faceNames, std::string::npos);
    const std::string cfg = plat::BasePath() + ".cfg";
    std::ofstream(cfg, std::ios::binary | std::ios::trunc) << settings.substr(0, faceNames) << tail;
    const std::string cv = ectest::WriteDataFile(dir, "cv.bin", [](CExpData& d) { ectest::FillCv(d, 20, 1.0f, "cv"); });
    Append(cv, tail);
    std::ofstream(dir + "/lsv.txt", std::ios::binary) << kText;
    std::ofstream(dir + "/older.txt", std::ios::binary) << kOlderText;
    std::ofstream(dir + "/t.txt") << "1, 2\n2, 3\n3, 5\n";
    Ecctl("xy write " + dir + "/t.xy < " + dir + "/t.txt", status, err);
    ASSERT_EQ(status, 0) << err;
    // Of a later version than the writer's 100, which reads as every version from 13 on.
    std::string xy = Slurp(dir + "/t.xy");
    xy[2] = static_cast<char>(200);
    std::ofstream(dir + "/t.xy", std::ios::binary | std::ios::trunc) << xy << tail;
    std::ofstream(dir + "/m.json") << R"({"m_conc": [0, 0.001]})";
    Ecctl("sim file write " + dir + "/m.json " + dir + "/m.sim", status, err);
    ASSERT_EQ(status, 0) << err;
    Append(dir + "/m.sim", tail);
    CCalib cal;
    cal.m_strHeader = "Lead";
    const std::vector<std::uint8_t> calBytes = cal.DefinitionBytes();
    // Of version 7: the version a file holds is the dialog's.
    std::string calFile(calBytes.begin(), calBytes.end());
    calFile[4] = 7;
    std::ofstream(dir + "/c.cal", std::ios::binary) << calFile << tail;
    CTimeDep td;
    td.m_strHeader = "Drift";
    const std::vector<std::uint8_t> tdBytes = td.DefinitionBytes();
    std::ofstream(dir + "/d.td", std::ios::binary) << std::string(tdBytes.begin(), tdBytes.end()) << tail;
    std::ofstream(dir + "/r.net") << "R 10\nR 20\nwire 1 -4\nwire +4 -2\n";
    Ecctl("circuit convert " + dir + "/r.net --out " + dir + "/r.imp", status, err);
    ASSERT_EQ(status, 0) << err;
    ClearElement3(dir + "/r.imp");
    Append(dir + "/r.imp", tail);
    // Macros whose bytes after the counted text make them longer than the longest text: a
    // tail of 300 kB, and one that makes a file of 3 GiB (sparse), which is not read.
    std::ofstream(dir + "/m.mcr", std::ios::binary) << Words({ 9 }) << "tech=cv\r\n" << tail;
    std::filesystem::resize_file(dir + "/m.mcr", std::uintmax_t(3) << 30);
    std::ofstream(dir + "/s.mcr", std::ios::binary)
        << Words({ 13 }) << "speed=100\r\nx:1" << tail << std::string(300000, 'z');
    // A retrieve record: its mark, date and technique 0, the rest of the header empty, two
    // points and half a third.
    std::vector<std::int32_t> record(169, 0);
    const std::int32_t head[8] = { 105, 2021, 9, 15, 10, 20, 30, 0 };
    std::memcpy(record.data(), head, sizeof head);
    for (const float v : { 0.1f, 1e-6f, 0.2f, 2e-6f, 0.3f })
        record.push_back(Bits(v));
    std::ofstream(dir + "/run.tmp", std::ios::binary) << Words(record);
    std::ofstream(dir + "/p.ini", std::ios::binary) << "[CEcApp]\r\nProgramVersion=2406\r\n[Another]\r\nkey=kept\r\n";
    Ecctl("secm probe-settings write --create --state 'g_dStepperPos[0]=123'", status, err);
    ASSERT_EQ(status, 0) << err;
    const std::string secm = home.Path() + "/secm.cfg";
    Append(secm, tail);

    struct Case
    {
        const char* what;
        std::string command;
        std::string shows;
    } cases[] = {
        { "the settings file, read by every document", "doc new --dump setup", "\"m_setup\"" },
        { "the settings file, dumped", "cfg dump " + cfg, "\"identifier\": 62080" },
        { "a data file", "open " + cv, "\"m_iWindowLast\": 20" },
        { "a text file of data", "open " + dir + "/lsv.txt", "\"m_iWindowLast\": 2" },
        { "a text file of data in the older format", "open " + dir + "/older.txt", "\"m_iWindowLast\": 2" },
        { "an X-Y file of a later version", "xy dump " + dir + "/t.xy", "\"count\": 3" },
        { "a data file overlaid", "overlay " + cv + " " + cv, "\"m_iPointCount\": 20" },
        { "a simulation file", "sim file dump " + dir + "/m.sim", "\"m_mechanism\"" },
        { "a calibration file of a later version", "cal dump " + dir + "/c.cal", "\"m_strHeader\": \"Lead\"" },
        { "a time-dependence file", "td dump " + dir + "/d.td", "\"m_strHeader\": \"Drift\"" },
        { "a circuit file with a cleared element",
          "circuit impedance " + dir + "/r.imp --freq 100",
          "\"m_zRe\": 20.0" },
        { "a length-prefixed macro", "macro-check " + dir + "/m.mcr", "\"passed\": true" },
        { "a length-prefixed stage macro", "secm motor-macro check " + dir + "/s.mcr", "\"passed\": 1" },
        { "a retrieve record", "retrieve " + dir + "/run.tmp", "\"m_iPointCount\": 2" },
        { "a profile", "ini get " + dir + "/p.ini Another key", "kept" },
        { "the probe settings file", "secm probe-settings read", "\"g_dStepperPos[0]\": 123.0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = Ecctl(c.command, status, err);
        EXPECT_EQ(status, 0) << err;
        EXPECT_EQ(err, "");
        EXPECT_NE(out.find(c.shows), std::string::npos) << out;
    }

    // Written over, the profile and the probe settings keep what their writers do not own.
    Ecctl("ini set " + dir + "/p.ini CEcApp UseOldHelp 1", status, err);
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(Ecctl("ini get " + dir + "/p.ini Another key", status, err), "kept\n");
    Ecctl("secm probe-settings write --state 'g_dStepperPos[1]=4.5'", status, err);
    EXPECT_EQ(status, 0) << err;
    const std::string written = Slurp(secm);
    ASSERT_EQ(written.size(), 252 + tail.size());
    EXPECT_EQ(written.substr(252), tail);
    const nlohmann::json read = nlohmann::json::parse(Ecctl("secm probe-settings read", status, err), nullptr, false);
    EXPECT_EQ(read["g_dStepperPos[0]"], 123.0);
    EXPECT_EQ(read["g_dStepperPos[1]"], 4.5);

    // The cleared element has no impedance of its own: the spectrum is the 20 ohm resistor's.
    const nlohmann::json spectrum = nlohmann::json::parse(
        Ecctl("circuit simulate " + dir + "/r.imp --low 1 --high 10 --ppd 1", status, err), nullptr, false);
    ASSERT_EQ(status, 0) << err;
    EXPECT_EQ(spectrum["first"]["zRe"], 20.0);
    EXPECT_EQ(spectrum["first"]["zIm"], 0.0);
}

} // namespace
