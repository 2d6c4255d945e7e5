// ecctl open, save and retrieve, run as the program: a text file opened and saved as a data file
// that opens again, a cut text file, a retrieve record, names that are not UTF-8, saves that
// fail, and file commands that leave the instrument alone.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/SettingsFile.h"
#include "support/DataFiles.h"
#include "support/InstrumentProgram.h"
#include "support/RunCommand.h"
#include "support/SmallTmpfs.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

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

bool Has(const std::string& out, const std::string& text)
{
    return out.find(text) != std::string::npos;
}

// The potentials of its points are those its parameters give (the sample interval 0.001 V), so
// that a data file of it, which rebuilds them, reopens with them.
const char* const kText = "Sept. 15, 2021   10:20:30\r\nLinear Sweep Voltammetry\r\nHeader: from text\r\n\r\n"
                          "Init E (V) = -0.2\r\nFinal E (V) = 0.6\r\nScan Rate (V/s) = 0.05\r\n"
                          "Potential/V, Current/A\r\n\r\n-0.200, 1e-6\r\n-0.199, 2e-6\r\n-0.198, 3e-6\r\n";

} // namespace

TEST(EcctlOpenSave, TextFileSavedAsDataFileOpensAgain)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("ecctl-open");
    std::ofstream(dir + "/lsv.txt", std::ios::binary) << kText;

    const auto opened = ectest::RunEcctl("open '" + dir + "/lsv.txt'");
    ASSERT_EQ(opened.status, 0) << opened.out;
    EXPECT_TRUE(Has(opened.out, "\"m_strTitle\": \"lsv.txt\"")) << opened.out;
    EXPECT_TRUE(Has(opened.out, "\"m_iDataSaved\": 0"));
    EXPECT_TRUE(Has(opened.out, "\"m_iTechnique\": 1"));
    EXPECT_TRUE(Has(opened.out, "\"m_strHeader\": \"from text\""));
    EXPECT_TRUE(Has(opened.out, "\"m_iWindowLast\": 3"));
    EXPECT_TRUE(Has(opened.out, "\"boxes\": []"));

    const auto saved = ectest::RunEcctl("save '" + dir + "/lsv.txt' '" + dir + "/lsv.bin'");
    ASSERT_EQ(saved.status, 0) << saved.out;
    EXPECT_TRUE(Has(saved.out, "\"saved\": 1"));
    const auto again = ectest::RunEcctl("open '" + dir + "/lsv.bin'");
    ASSERT_EQ(again.status, 0) << again.out;
    EXPECT_TRUE(Has(again.out, "\"m_strTitle\": \"lsv.bin\""));
    EXPECT_TRUE(Has(again.out, "\"m_iDataSaved\": 1"));
    EXPECT_TRUE(Has(again.out, "\"m_fFinalE\": 0.600000024"));
    EXPECT_TRUE(Has(again.out, "\"m_iPointCount\": 3"));

    // The companion text file is written without the dialog too, and never over the input.
    const auto both = ectest::RunEcctl("save '" + dir + "/lsv.bin' '" + dir + "/two.bin' --text-too");
    ASSERT_EQ(both.status, 0) << both.out;
    EXPECT_TRUE(Has(both.out, "\"m_strTextFilePath\": \"" + dir + "/two.txt\""));
    EXPECT_TRUE(Has(ectest::ReadWholeFile(dir + "/two.txt"), "Linear Sweep Voltammetry\r\n"));
    EXPECT_TRUE(Has(ectest::ReadWholeFile(dir + "/two.txt"), "\r\nFile: two.bin\r\n"));
    // A name whose decimals hold its only '.' keeps them in its text file's name: the second
    // save writes a text file of its own.
    for (const char* name : { "/cv_0.05Vs", "/cv_0.1Vs" }) {
        const auto dotted = ectest::RunEcctl("save '" + dir + "/lsv.bin' '" + dir + name + "' --text-too");
        ASSERT_EQ(dotted.status, 0) << dotted.out;
        EXPECT_TRUE(Has(ectest::ReadWholeFile(dir + name + ".txt"), "Linear Sweep Voltammetry\r\n")) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/cv_0.txt"));
    const auto over = ectest::RunEcctl("save '" + dir + "/lsv.txt' '" + dir + "/lsv.bin' --text-too");
    EXPECT_EQ(over.status, 2) << over.out;
    EXPECT_TRUE(Has(over.out, "is the command's input")) << over.out;
    EXPECT_EQ(ectest::ReadWholeFile(dir + "/lsv.txt"), kText);

    const auto csv = ectest::RunEcctl("save '" + dir + "/lsv.bin' '" + dir + "/lsv.csv' --dialog");
    ASSERT_EQ(csv.status, 0) << csv.out;
    std::ifstream in(dir + "/lsv.csv", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(Has(text, "Linear Sweep Voltammetry\r\n")) << text;

    // Save As of the text file with its own name as a data file writes the data file beside it,
    // and the boxes name that file; a typed BG.BIN is written as typed.
    const auto beside = ectest::RunEcctl("save '" + dir + "/lsv.txt' '" + dir + "/lsv.txt' --dialog --type bin");
    ASSERT_EQ(beside.status, 0) << beside.out;
    EXPECT_TRUE(Has(beside.out, "\"m_strFilePath\": \"" + dir + "/lsv.bin\"")) << beside.out;
    EXPECT_TRUE(Has(beside.out, "\"text\": \"" + dir + "/lsv.bin already exists.")) << beside.out;
    EXPECT_EQ(ectest::ReadWholeFile(dir + "/lsv.txt"), kText);
    const auto capitals = ectest::RunEcctl("save '" + dir + "/lsv.bin' '" + dir + "/BG.BIN' --dialog");
    ASSERT_EQ(capitals.status, 0) << capitals.out;
    EXPECT_TRUE(Has(capitals.out, "\"m_strFilePath\": \"" + dir + "/BG.BIN\"")) << capitals.out;
    EXPECT_TRUE(std::ifstream(dir + "/BG.BIN").good());
}

// A text whose potentials its parameters do not give (every 0.4 V, where they step 1 mV): every
// road that would write a data file of it refuses before it writes, naming the first point the
// data file would put elsewhere, unless told to take that; a text file keeps the potentials.
TEST(EcctlOpenSave, DataFileThatWouldRebuildOtherXValuesIsRefused)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("ecctl-rebuilt");
    std::string text = kText;
    text.replace(text.find("-0.199"), 6, "0.2");
    text.replace(text.find("-0.198"), 6, "0.6");
    std::ofstream(dir + "/x.txt", std::ios::binary) << text;
    std::ofstream(dir + "/m.txt", std::ios::binary) << "save: " + dir + "/macro\r\n";
    const std::string lost = "a data file of Linear Sweep Voltammetry keeps no x values but rebuilds them from the "
                             "parameters, which put point 2 at x = -0.199 where the data from x.txt have x = 0.2";
    struct Case
    {
        const char* what;
        std::string args;
        std::string file; ///< the data file asked for
        int status;
        std::string error; ///< the line on stderr after "ecctl: "
    };
    const std::string refused = "'a.bin' was not written: " + lost;
    const std::string hint = " (a text file keeps them; --take-rebuilt-x writes the data file all the same)";
    const Case cases[] = {
        { "save", "save x.txt a.bin", "a.bin", 2, refused + hint },
        { "Save As", "save x.txt a.bin --dialog", "a.bin", 2, refused + hint },
        { "Save As, all files",
          "save x.txt a.dat --dialog --type all",
          "a.dat",
          2,
          "'a.dat' was not written: " + lost + hint },
        { "a macro's save",
          "macro m.txt --doc x.txt",
          "macro.bin",
          2,
          "the save of line 1: '" + dir + "/macro.bin' was not written: " + lost },
        { "a processing's save", "dataproc x.txt smooth a.bin", "a.bin", 2, refused },
        { "a Graphics dialog's save",
          "dialog --graphics options --file x.txt --script ok --save a.bin",
          "a.bin",
          2,
          refused },
        { "save, taken", "save x.txt a.bin --take-rebuilt-x", "a.bin", 0, "" },
        { "Save As, taken", "save x.txt b.bin --dialog --take-rebuilt-x", "b.bin", 0, "" },
        { "a macro's save, taken", "macro m.txt --doc x.txt --answer 'Confirm Data File=yes'", "macro.bin", 0, "" },
        { "as text", "save x.txt a.txt", "a.txt", 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        const auto run = ectest::RunEcctlApart("cd '" + dir + "'; ", c.args, err);
        EXPECT_EQ(run.status, c.status) << run.out << err;
        EXPECT_EQ(std::filesystem::exists(dir + "/" + c.file), c.status == 0);
        if (c.status != 0) {
            EXPECT_EQ(err, "ecctl: " + c.error + "\n");
        }
    }
    // Taken, the data file holds the potentials rebuilt; the text file those of the text.
    ASSERT_EQ(ectest::RunEcctl("save '" + dir + "/a.bin' '" + dir + "/back.txt'").status, 0);
    EXPECT_TRUE(Has(ectest::ReadWholeFile(dir + "/back.txt"), "\r\n-0.199, "))
        << ectest::ReadWholeFile(dir + "/back.txt");
    EXPECT_TRUE(Has(ectest::ReadWholeFile(dir + "/a.txt"), "\r\n0.200, ")) << ectest::ReadWholeFile(dir + "/a.txt");
}

TEST(EcctlOpenSave, CutTextFileAndMissingFile)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("ecctl-cut");
    const std::string text = kText;
    std::ofstream(dir + "/cut.txt", std::ios::binary) << text.substr(0, text.find("Scan Rate"));
    // A file that could not be read makes no document: one line with the reader's box.
    const auto cut = ectest::RunEcctl("open '" + dir + "/cut.txt'");
    EXPECT_EQ(cut.status, 2);
    EXPECT_EQ(cut.out,
              "ecctl: '" + dir
                  + "/cut.txt' was not opened: Not a proper text file. Line 6: the file ends before its data.\n");

    const auto missing = ectest::RunEcctl("open '" + dir + "/none.bin'");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out.find('\n'), missing.out.size() - 1) << missing.out;
}

TEST(EcctlOpenSave, RetrieveRecord)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("ecctl-retrieve");
    // Mark, date, technique 0, then the rest of the header empty and two pairs.
    std::vector<std::int32_t> words(169, 0);
    const std::int32_t head[8] = { 105, 2021, 9, 15, 10, 20, 30, 0 };
    std::memcpy(words.data(), head, sizeof head);
    const auto write = [&](const std::string& name, std::size_t count) {
        std::ofstream(dir + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(count * 4));
    };
    write("header.tmp", words.size());
    for (const float v : { 0.1f, 1e-6f, 0.2f, 2e-6f }) {
        std::int32_t w = 0;
        std::memcpy(&w, &v, 4);
        words.push_back(w);
    }
    write("run.tmp", words.size());
    const auto run = ectest::RunEcctl("retrieve '" + dir + "/run.tmp'");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(Has(run.out, "\"m_strTitle\": \"Retrieved Data Unsaved\"")) << run.out;
    EXPECT_TRUE(Has(run.out, "\"m_iPointCount\": 2"));
    EXPECT_TRUE(Has(run.out, "\"m_iRunYear\": 2021"));

    // A record of a run that ended before its first point: File > Retrieve reports that nothing
    // was retrieved, and so does the tool, as bad input.
    const auto empty = ectest::RunEcctl("retrieve '" + dir + "/header.tmp'");
    EXPECT_EQ(empty.status, 2) << empty.out;
    EXPECT_TRUE(Has(empty.out, "was not retrieved: No experimental data retrieved.")) << empty.out;
}

// The commands that work on files alone send nothing to the instrument on COM1: its port is not
// even opened, also by those that make a document (which the application's construction opens).
// The handshake after them shows the instrument was listening; a macro's stir lines, which are
// the instrument's, reach it without --port.
TEST(EcctlOpenSave, FileCommandsLeaveTheInstrumentAlone)
{
    ectest::TempHome home;
    ectest::VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string dir = ectest::MakeTempDir("ecctl-noport");
    const std::string file =
        ectest::WriteDataFile(dir, "cv.bin", [](CExpData& d) { ectest::FillCv(d, 20, 1.0f, "cv"); });
    const std::string quoted = "'" + file + "'";
    const std::string mech = dir + "/m.json";
    std::ofstream(mech) << R"({"m_mechanism": "A + e = B", "m_k": [0, 10], "m_conc": [0, 0.001], "m_initE": 0.5,
        "m_highE": 0.5, "m_lowE": -0.5, "m_scanRate": 1})";
    const std::string grid = dir + "/g.csv";
    std::ofstream(grid) << "X/um \\ Y/um,0,1\n0,1,2\n1,3,4\n";
    for (const std::string& args : { "list " + quoted + " --out '" + dir + "/cv.txt'",
                                     "open " + quoted,
                                     "datainfo " + quoted,
                                     "save " + quoted + " '" + dir + "/copy.bin'",
                                     std::string("doc new --tech 0"),
                                     "sim cv " + mech,
                                     "sim doc --tech cv --mech " + mech + " --out '" + dir + "/s.bin'",
                                     "pac --out '" + dir + "/p.bin'",
                                     std::string("circuit edit --script ''"),
                                     "secm plot " + grid + " --x-dist 2 --y-dist 2 --incr 1 --plot 8",
                                     std::string("secm probe-settings write --create"),
                                     std::string("secm probe-settings read") }) {
        SCOPED_TRACE(args);
        const auto run = ectest::RunEcctl(args);
        EXPECT_EQ(run.status, 0) << run.out;
    }
    (void)ectest::RunEcctl("link --port 1 handshake");
    ASSERT_TRUE(vi.WaitForEvent([](const nlohmann::json& e) { return e["event"] == "handshake"; }));
    int opened = 0;
    for (const nlohmann::json& e : vi.Events("link"))
        opened += e["state"] == "open" ? 1 : 0;
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(vi.Events("handshake").size(), 1u);

    const std::string stir = dir + "/stir.txt";
    std::ofstream(stir) << "stiron\nstiroff\n";
    const auto run = ectest::RunEcctl("macro '" + stir + "'");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_GT(vi.Events("handshake").size(), 1u);
}

// A data file named in another encoding than UTF-8 opens, dumps, shows its information and is
// saved under such a name: the output is JSON with the name's bytes escaped.
TEST(EcctlOpenSave, NamesThatAreNotUtf8)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("ecctl-names");
    const std::string file =
        ectest::WriteDataFile(dir, "caf\xE9.bin", [](CExpData& d) { ectest::FillCv(d, 20, 1.0f, "cv"); });
    ASSERT_FALSE(file.empty());
    const std::string quoted = "'" + file + "'";
    for (const std::string& args :
         { "bin dump " + quoted, "open " + quoted, "datainfo " + quoted, "save " + quoted + " '" + dir + "/\xFF.bin'" }) {
        SCOPED_TRACE(args);
        const auto run = ectest::RunEcctl(args);
        EXPECT_EQ(run.status, 0) << run.out;
        const auto json = nlohmann::json::parse(run.out, nullptr, false);
        EXPECT_FALSE(json.is_discarded()) << run.out;
        EXPECT_TRUE(Has(run.out, "\\\\xE9") || Has(run.out, "\\\\xFF")) << run.out;
    }
    EXPECT_TRUE(std::filesystem::exists(dir + "/\xFF.bin"));
}

// Save writes nothing from a file it could not read, and says why a write failed: status 2 for
// the input, 1 for the output, the reason beside the system's box.
TEST(EcctlOpenSave, SaveFailuresKeepTheFilesAndSayWhy)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("ecctl-save");
    const std::string good =
        ectest::WriteDataFile(dir, "cv.bin", [](CExpData& d) { ectest::FillCv(d, 2000, 1.0f, "cv"); });
    ASSERT_FALSE(good.empty());
    const std::string out = dir + "/out.bin";
    std::ofstream(out, std::ios::binary) << "an earlier file";
    std::ofstream(dir + "/notdata.bin", std::ios::binary) << "hello";
    const auto content = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };

    const auto unread = ectest::RunEcctl("save '" + dir + "/notdata.bin' '" + out + "'");
    EXPECT_EQ(unread.status, 2);
    EXPECT_EQ(unread.out, "ecctl: '" + dir + "/notdata.bin' was not opened: Not a proper data file.\n");
    EXPECT_EQ(content(out), "an earlier file");

    struct Case
    {
        const char* what;
        std::string args;
        const char* reason;
    };
    const ectest::SmallTmpfs disk;
    ASSERT_EQ(disk.Error(), "");
    ASSERT_TRUE(disk.Fill());
    const std::string full = disk.Path() + "/out.bin";
    const Case cases[] = {
        { "no such folder", "save '" + good + "' '" + dir + "/none/out.bin'", "No such file or directory" },
        { "no such folder, Save As", "save '" + good + "' '" + dir + "/none/out.bin' --dialog", "No such file" },
        // Beyond the process's file-size limit: the write fails as any other, nothing is killed.
        { "file-size limit", "save '" + good + "' '" + out + "'", "File too large" },
        { "full disk", "save '" + good + "' '" + full + "'", "No space left on device" },
        { "a device", "save '" + good + "' /dev/full", "write /dev/full: is a device" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string limit = std::string(c.what) == "file-size limit" ? "ulimit -f 1; " : "";
        std::string err;
        const auto run = ectest::RunEcctlApart(limit, c.args, err);
        EXPECT_EQ(run.status, 1) << run.out;
        const auto json = nlohmann::json::parse(run.out, nullptr, false);
        ASSERT_TRUE(json.is_object()) << run.out;
        EXPECT_EQ(json["saved"], 0);
        EXPECT_NE(json.value("error", "").find(c.reason), std::string::npos) << run.out;
        // Stderr names the system's reason too, beside the box's fixed text.
        EXPECT_EQ(err.rfind("ecctl: cannot ", 0), 0u) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
    EXPECT_EQ(content(out), "an earlier file");
    // No temporary is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_NE(entry.path().filename().string().rfind(".", 0), 0u) << entry.path();
}

// A file with more points than the data length is read cut, and what was read of it never
// replaces it: each save over it (also through a link, by Save As, or by a Graphics dialog's
// save) is one line and exit 2 with the file as it was. A save elsewhere writes the points read,
// and stderr says the cut read with its counts.
TEST(EcctlOpenSave, FileReadCutIsNeverSavedOverItself)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("ecctl-cut-read");
    constexpr int kPoints = 300000; // against the data length of 128 K points
    const std::string file = ectest::WriteDataFile(
        dir, "long.bin", [](CExpData& d) { ectest::FillCv(d, kPoints, 1.0f, "long"); }, kPoints);
    ASSERT_FALSE(file.empty());
    const std::string link = dir + "/link.bin";
    std::filesystem::create_symlink(file, link);
    const auto content = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string before = content(file);
    const auto cut = [](const std::string& path) {
        return "ecctl: '" + path
            + "' was read cut to the data length of 128K: 131071 of its 300000 points were read (512K reads them all)";
    };

    const std::pair<std::string, std::string> overItself[] = {
        { file, "save '" + file + "' '" + file + "'" },
        { file, "save '" + file + "' '" + link + "'" },
        { link, "save '" + link + "' '" + file + "'" },
        { file, "save '" + file + "' '" + file + "' --dialog" },
        { file, "dialog --graphics options --file '" + file + "' --script ok --save '" + file + "'" },
    };
    for (const auto& [read, args] : overItself) {
        SCOPED_TRACE(args);
        std::string err;
        const auto run = ectest::RunEcctlApart("", args, err);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(err,
                  cut(read)
                      + "; saved over it, the data would lose the points that were not read: the output must go to "
                        "another file\n");
        EXPECT_TRUE(content(file) == before);
    }

    std::string err;
    const auto elsewhere = ectest::RunEcctlApart("", "save '" + file + "' '" + dir + "/other.bin'", err);
    EXPECT_EQ(elsewhere.status, 0) << elsewhere.out;
    EXPECT_EQ(err, cut(file) + "\n");
    const auto other = ectest::RunEcctl("open '" + dir + "/other.bin'");
    EXPECT_TRUE(Has(other.out, "\"m_iPointCount\": 131071")) << other.out;
    EXPECT_TRUE(Has(other.out, "\"boxes\": []")) << other.out;
}

// The home's channel records into the channel sets, channel 8 stored as the present data and,
// with auto-save on in the home's settings, saved under its channel name.
TEST(EcctlOpenSave, ChannelRecordsAndTheStoredChannel)
{
    ectest::TempHome home;
    // The settings file with auto-save on, written once the document that writes its own at
    // its end is gone.
    plat::BinaryWriter settings;
    std::string cfg;
    {
        CEcDoc d;
        const int autoSave = g_iAutoSave;
        g_iAutoSave = 1;
        settingsfile::Write(settings, { &d.m_simSetup, &d.m_setup, &d.m_strMechanism });
        g_iAutoSave = autoSave;
        cfg = d.m_strCfgPath;
    }
    ASSERT_TRUE(settings.WriteToFile(cfg));
    std::vector<std::int32_t> words = { 4, 0x31323334, 0, 2024, 3, 4, 5, 6, 7, 0, 0 };
    words.resize(words.size() + 11, 0);
    words.insert(words.end(), { 0, 5, 0 }); // CV, sensitivity index 5, priority
    words.resize(words.size() + 11 + 41 + 10, 0);
    for (const float v : { 0.1f, 1e-6f, 0.2f, 2e-6f, 0.3f }) {
        std::int32_t w = 0;
        std::memcpy(&w, &v, 4);
        words.push_back(w);
    }
    std::ofstream(home.Path() + "/ecstudio_8.tmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(words.size() * 4));

    const auto run = ectest::RunEcctl("retrieve --channels --store 7");
    ASSERT_EQ(run.status, 0) << run.out;
    const nlohmann::json out = nlohmann::json::parse(run.out);
    const nlohmann::json& eighth = out["channels"][7];
    EXPECT_EQ(eighth["m_iTechnique"], 0);
    EXPECT_EQ(eighth["m_iCount1"], 2); // the half pair at the end is no point
    EXPECT_FLOAT_EQ(eighth["last"][1].get<float>(), 2e-6f);
    EXPECT_EQ(out["channels"][0]["m_iCount1"], 0);
    const std::string path = out["store"]["path"];
    EXPECT_TRUE(Has(path, "/20240304_050607_CH8_CV.bin")) << path;
    EXPECT_EQ(out["store"]["written"], true);
    EXPECT_EQ(out["store"]["g_iChannel before"], out["store"]["g_iChannel after"]);
    EXPECT_TRUE(std::filesystem::exists(path));
}
