// ecctl macro --port against the virtual instrument: a loop of cyclic voltammograms saved as data
// and text files under loop-numbered names, each run starting at its own Init E; the runs listed
// with their failures and status notices; a run refused at the override warning by --answer;
// --answer's bad input.
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "ecctl/EcctlJson.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

using ectest::Parse;
using ectest::VirtualInstrument;

const std::string kCv = "tech:cv\nei:0\neh:0.3\nel:0\npn:p\nv:1\nsi:0.002\ncl:2\nqt:0\n";

std::string WriteMacro(const std::string& dir, const std::string& text)
{
    const std::string path = dir + "/m.txt";
    std::ofstream(path) << text;
    return path;
}

TEST(EcctlMacroRun, LoopOfRunsSavedUnderPassNames)
{
    ectest::TempHome home;
    VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string out = home.Path() + "/OUT";
    std::filesystem::create_directory(out);
    const std::string macro =
        WriteMacro(home.Path(), kCv + "eiincr:0.01\nfolder:" + out + "\nfor:3\nrun\nsave:cv\ntsave:cv\nnext\n");
    const auto run = ectest::RunEcctl("macro '" + macro + "' --port 1");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto json = Parse(run);
    std::vector<std::string> expected;
    for (int n = 1; n <= 3; ++n) {
        expected.push_back(out + "/cv_" + std::to_string(n) + ".bin");
        expected.push_back(out + "/cv_" + std::to_string(n) + ".txt");
    }
    EXPECT_EQ(json["files"], nlohmann::json(expected)) << run.out;
    EXPECT_EQ(json["end"]["reason"], "text");

    // Nothing else in the folder; each data file is its CV.
    std::set<std::string> present;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        present.insert(entry.path().string());
    EXPECT_EQ(present, std::set<std::string>(expected.begin(), expected.end()));
    for (int n = 1; n <= 3; ++n) {
        CExpData data;
        data.m_strPathName = out + "/cv_" + std::to_string(n) + ".bin";
        ASSERT_EQ(data.ReadFile(), 1) << n;
        EXPECT_EQ(data.m_iTechnique, tech::CV);
        EXPECT_GT(data.m_iPointCount, 100);
        EXPECT_NEAR(data.m_fInitE, 0.01 * n, 1e-4);
    }

    // The sweeps start at 0.01, 0.02 and 0.03 V.
    std::vector<double> starts;
    for (const auto& e : vi.Events("frame")) {
        if (e.contains("replies"))
            starts.push_back(e["fine_v"].get<double>() + e["offset_v"].get<double>());
    }
    ASSERT_EQ(starts.size(), 3u) << run.out;
    for (int n = 0; n < 3; ++n)
        EXPECT_NEAR(starts[static_cast<std::size_t>(n)], 0.01 * (n + 1), 1e-3);
}

// What ecctl says besides the files: a save whose name another file has taken keeps that file and
// takes the next free name, and a header longer than a data file holds is cut in the data file;
// each is said on stderr and in the box at the end, and the macro succeeded.
TEST(EcctlMacroRun, ATakenNameAndACutHeaderAreSaid)
{
    ectest::TempHome home;
    VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string dir = home.Path();
    std::ofstream(dir + "/cv.bin") << "earlier";
    const std::string header(4096, 'h');
    const std::string macro = WriteMacro(dir, kCv + "folder:" + dir + "\nheader:" + header + "\nrun\nsave:cv\n");
    std::string err;
    const auto run = ectest::RunEcctlApart("", "macro '" + macro + "' --port 1 --unchecked", err);
    EXPECT_EQ(run.status, 0) << run.out << err;
    const auto json = Parse(run);
    ASSERT_TRUE(json.is_object()) << run.out;
    EXPECT_EQ(json["files"], nlohmann::json({ dir + "/cv-2.bin" }));
    EXPECT_EQ(ectest::ReadWholeFile(dir + "/cv.bin"), "earlier");
    const std::string cut = "The header is longer than a data file holds: " + dir
        + "/cv-2.bin keeps its first 4095 bytes of it, as do the data files saved after it with the same header; a "
          "text file keeps it whole.";
    EXPECT_EQ(err,
              "ecctl: " + dir + "/cv.bin was taken by another file: the data were saved to " + dir
                  + "/cv-2.bin\necctl: warning: " + cut + "\n");
    ASSERT_EQ(json["boxes"].size(), 2u) << run.out;
    EXPECT_EQ(json["boxes"][0]["text"],
              dir + "/cv.bin was taken by another file when the data were saved.\nThey were saved to " + dir
                  + "/cv-2.bin.");
    EXPECT_EQ(json["boxes"][1]["text"], cut);
}

// A save command whose file cannot be written where asked (the macro folder is a plain file,
// which the check would refuse) writes into the runs folder, named in "files", on stderr and in
// one box at the end; status 1. When nothing can be written the points of each save are in the
// output.
TEST(EcctlMacroRun, SavesThatCannotBeWrittenGoToTheRunsFolderElseIntoTheOutput)
{
    ectest::TempHome home;
    VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string plain = home.Path() + "/plain";
    std::ofstream(plain) << "not a folder";
    const std::string runs = home.Path() + "/runs/";
    const std::string macro = WriteMacro(home.Path(), kCv + "folder:" + plain + "\nrun\nsave:cv\ntsave:cv\n");
    std::string err;
    auto run = ectest::RunEcctlApart("", "macro '" + macro + "' --port 1 --unchecked", err);
    EXPECT_EQ(run.status, 1) << run.out << err;
    auto json = Parse(run);
    ASSERT_TRUE(json.is_object()) << run.out;
    EXPECT_EQ(json["end"]["reason"], "text");
    EXPECT_EQ(json["files"], nlohmann::json({ runs + "cv.bin", runs + "cv.txt" }));
    ASSERT_EQ(json["redirected"].size(), 2u) << run.out;
    EXPECT_EQ(json["redirected"][1]["asked"], plain + "/cv.txt");
    EXPECT_EQ(json["redirected"][1]["file"], runs + "cv.txt");
    EXPECT_EQ(err,
              "ecctl: cannot create " + plain + "/cv.bin: Not a directory\necctl: the data were saved to " + runs
                  + "cv.bin\necctl: cannot create " + plain + "/cv.txt: Not a directory\necctl: the data were saved to "
                  + runs + "cv.txt\n");
    ASSERT_EQ(json["boxes"].size(), 3u) << run.out;
    EXPECT_EQ(json["boxes"][0]["text"],
              "Can not open file for write.\n\nThe data could not be written to " + plain
                  + "/cv.bin.\nThey were saved to " + runs + "cv.bin.");
    EXPECT_EQ(json["boxes"][1]["text"],
              "Can not open file for write\n\nThe data could not be written to " + plain
                  + "/cv.txt.\nThey were saved to " + runs + "cv.txt.");
    EXPECT_EQ(json["boxes"][2]["text"],
              "The data could not be written to " + plain + "/cv.bin.\nThey were saved to " + runs
                  + "cv.bin.\n\nThe data could not be written to " + plain + "/cv.txt.\nThey were saved to " + runs
                  + "cv.txt.");
    CExpData data;
    data.m_strPathName = runs + "cv.bin";
    ASSERT_EQ(data.ReadFile(), 1);
    EXPECT_GT(data.m_iPointCount, 100);

    std::filesystem::remove_all(home.Path() + "/runs");
    std::ofstream(home.Path() + "/runs") << "not a folder";
    run = ectest::RunEcctlApart("TMPDIR='" + plain + "'", "macro '" + macro + "' --port 1 --unchecked", err);
    EXPECT_EQ(run.status, 1) << run.out << err;
    json = Parse(run);
    ASSERT_TRUE(json.is_object()) << run.out;
    EXPECT_TRUE(json["files"].empty());
    ASSERT_EQ(json["redirected"].size(), 2u) << run.out;
    for (const auto& r : json["redirected"]) {
        EXPECT_TRUE(r["file"].is_null());
        EXPECT_EQ(r["points"]["x"].size(), static_cast<std::size_t>(data.m_iPointCount)) << r["asked"];
    }
    EXPECT_EQ(json["boxes"].back()["caption"], "Error");
}

// Each run of a macro is listed with whether it failed, and the notices of the runs' status lines
// are in the messages as ecctl run lists them, after each value typed that a run took otherwise
// (the CV's interval on its 1 mV steps). A run that fails leaves the macro to go on as far as its
// next check, and the macro exits 1, naming the run's line.
TEST(EcctlMacroRun, RunsAreListedWithTheirFailuresAndNotices)
{
    ectest::TempHome home;
    {
        // The redox couple's square-wave peak overflows the default sensitivity.
        VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        const std::string macro = WriteMacro(
            home.Path(), "tech:swv\nei:0\nef:0.4\namp:0.025\nfreq:200\nqt:0\nrun\n" + kCv + "si:0.0012345\nrun\n");
        const auto run = ectest::RunEcctl("macro '" + macro + "' --port 1");
        ASSERT_EQ(run.status, 0) << run.out;
        const auto json = Parse(run);
        EXPECT_EQ(json["runs"], nlohmann::json::parse(R"([{"m_strTechAbbr": "SWV", "failed": false},
                                                           {"m_strTechAbbr": "CV", "failed": false}])"));
        ASSERT_EQ(json["messages"].size(), 2u) << run.out;
        const auto& adjusted = json["messages"][0];
        EXPECT_EQ(adjusted["caption"], "Adjusted");
        EXPECT_EQ(adjusted["line"], 18);
        EXPECT_EQ(adjusted["keyword"], "si");
        EXPECT_EQ(adjusted["name"], "m_fSampleInterval");
        EXPECT_FLOAT_EQ(adjusted["set"].get<float>(), 0.0012345f);
        EXPECT_FLOAT_EQ(adjusted["used"].get<float>(), 0.001f);
        EXPECT_EQ(adjusted["text"].get<std::string>().rfind("the run of line 18: m_fSampleInterval = 0.0012", 0), 0u);
        EXPECT_EQ(json["messages"][1]["caption"], "Status");
        EXPECT_EQ(json["messages"][1]["text"], "Overflow!");
        EXPECT_GT(json["messages"][1]["points"].get<int>(), 0);
    }
    VirtualInstrument silent({ "--silent" });
    ASSERT_TRUE(silent.Started()) << silent.Stderr();
    const std::string macro = WriteMacro(home.Path(), kCv + "run\ndisp:goes-on\n");
    std::string err;
    const auto run = ectest::RunEcctlApart("", "macro '" + macro + "' --port 1", err);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(err, "ecctl: the run of line 10 failed: Link failed.\necctl: it measured no point\n");
    const auto json = Parse(run);
    ASSERT_TRUE(json.is_object()) << run.out;
    EXPECT_EQ(json["runs"], nlohmann::json::parse(R"([{"m_strTechAbbr": "CV", "failed": true}])"));
    EXPECT_EQ(json["end"]["reason"], "text");
    EXPECT_NE(json["trace"].dump().find("goes-on"), std::string::npos) << run.out;
    ASSERT_GE(json["boxes"].size(), 2u) << run.out;
    EXPECT_EQ(json["boxes"][json["boxes"].size() - 2]["text"], "Link failed.");
    EXPECT_EQ(json["boxes"].back()["text"], "The run of line 10 failed. It measured no point.");
    EXPECT_TRUE(json["messages"].empty());
}

// A run that fails is never saved as another run and is named where it failed. The instrument
// hangs up between the second and the third run (its 800th byte received), during the first
// run's set-up, or falls silent in the third run's data (after 1000 bytes of readings, 200 points
// of these 100-point sweeps): the run that cannot start leaves no file under its save's name, the
// one cut mid-way leaves its own points, in the save after it or, with none, in a file of the
// automatic name. Stderr and the JSON name the run's line and pass, its points and their file;
// the box at the macro's end says the same. A run that Run Experiment refuses (chronopotentiometry
// on the internal dummy cell) leaves no file under its saves' names either, and the macro goes on;
// so does a run that ends as set without a point (the square-wave generator measures none), whose
// saves are named as not written.
enum class RunEnd {
    Failed,  ///< in failedRun
    Refused, ///< Run Experiment refused the run: in refusedRuns
    Empty,   ///< it ended as set without a point: in emptyRuns
};

struct FailedRunCase
{
    const char* what;
    std::string fault;
    std::string body; ///< the lines after the folder and the CV's parameters (lines 1 .. 10)
    RunEnd ended;
    int runLine;
    int pass;                            ///< the pass of the for loop it ran in, 0 outside a loop
    std::vector<std::string> files;      ///< what the folder holds afterwards
    std::string pointsFile;              ///< the file of its points: "" none, "auto" the automatic name
    std::vector<std::string> notWritten; ///< the saves after it that wrote nothing
    std::string end;                     ///< where the macro ended, "" at the end of its text
};

TEST(EcctlMacroRun, AFailedRunIsNamedAndNoFileHoldsPointsNotItsOwn)
{
    const std::string disconnect = "--disconnect-after 800";
    const std::string stall = "--stall-data-after 1000";
    const std::string fourRuns = "run\nsave:a\nrun\nsave:b\nrun\nsave:c\nrun\nsave:d\n";
    const std::string loop = "for:5\nrun\nsave:b\ntsave:b\nnext\n";
    const std::string cpOnTheDummyCell = "tech:cp\nic:1e-6\nia:1e-6\ntc:0.2\nta:0.2\neh:1\nel:-1\ncl:2\nqt:0\n"
                                         "run\nsave:a\ndummyon\nrun\nsave:b\ntsave:b\n";
    const std::vector<std::string> none;
    using enum RunEnd;
    // clang-format off
    const FailedRunCase cases[] = {
        { "a run that cannot start", disconnect, fourRuns, Failed, 15, 0, { "a.bin", "b.bin" }, "", { "c.bin" },
          "line 17" },
        { "a loop's third pass that cannot start", disconnect, loop, Failed, 12, 3,
          { "b_1.bin", "b_1.txt", "b_2.bin", "b_2.txt" }, "", { "b_3.bin", "b_3.txt" },
          "line 12 (pass 4 of the for loop)" },
        { "a loop's first pass that loses the instrument in its set-up", "--disconnect-after 100",
          "for:2\nrun\nsave:b\ntsave:b\ncsvsave:b\nnext\n", Failed, 12, 1, {}, "", { "b_1.bin", "b_1.txt", "b_1.csv" },
          "line 12 (pass 2 of the for loop)" },
        { "a run cut mid-way", stall, fourRuns, Failed, 15, 0, { "a.bin", "b.bin", "c.bin" }, "c.bin", none,
          "line 17" },
        { "the last run cut mid-way", stall, "run\nsave:a\nrun\nsave:b\nrun\n", Failed, 15, 0, { "a.bin", "b.bin" },
          "auto", none, "" },
        { "a run refused on the internal dummy cell", "", cpOnTheDummyCell, Refused, 23, 0, { "a.bin" }, "",
          { "b.bin", "b.txt" }, "" },
        { "a run without a point, its saves after it", "", "run\nsave:a\ntech:swg\nei:0.1\nef:0\nfreq:100\ncl:10\nrun\n"
          "save:g\ntsave:g\ncsvsave:g\n", Empty, 18, 0, { "a.bin" }, "", { "g.bin", "g.txt", "g.csv" }, "" },
    };
    // clang-format on
    for (const FailedRunCase& c : cases) {
        SCOPED_TRACE(c.what);
        ectest::TempHome home;
        const std::string out = home.Path() + "/OUT";
        std::filesystem::create_directory(out);
        std::vector<std::string> options = { "--cell", "redox", "--speed", "10" };
        std::istringstream fault(c.fault);
        for (std::string word; fault >> word;)
            options.push_back(word);
        VirtualInstrument vi(options);
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        const std::string macro = WriteMacro(
            home.Path(), "folder:" + out + "\ntech:cv\nei:0\neh:0.1\nel:0\npn:p\nv:1\nsi:0.002\ncl:2\nqt:0\n" + c.body);
        std::string err;
        const auto run = ectest::RunEcctlApart("", "macro '" + macro + "' --port 1", err);
        EXPECT_EQ(run.status, 1) << run.out << err;
        const auto json = Parse(run);
        ASSERT_TRUE(json.is_object()) << run.out << err;
        ASSERT_EQ(json["refusedRuns"].size(), c.ended == Refused ? 1u : 0u) << run.out;
        ASSERT_EQ(json["emptyRuns"].size(), c.ended == Empty ? 1u : 0u) << run.out;
        EXPECT_EQ(json.contains("failedRun"), c.ended == Failed) << run.out;
        const auto& failed = c.ended == Refused ? json["refusedRuns"][0]
            : c.ended == Empty                  ? json["emptyRuns"][0]
                                                : json["failedRun"];
        ASSERT_TRUE(failed.is_object()) << run.out;
        EXPECT_EQ(failed["line"], c.runLine);
        EXPECT_EQ(failed["passes"], c.pass ? nlohmann::json({ { "for", c.pass } }) : nlohmann::json::object());

        // What the folder holds: the runs before it, each its own, and the failed run's points only.
        std::set<std::string> present;
        std::set<std::string> contents;
        for (const auto& entry : std::filesystem::directory_iterator(out)) {
            present.insert(entry.path().filename().string());
            EXPECT_TRUE(contents.insert(ectest::ReadWholeFile(entry.path().string())).second) << entry.path();
        }
        EXPECT_EQ(present, std::set<std::string>(c.files.begin(), c.files.end()));
        std::string pointsFile = c.pointsFile.empty() ? std::string() : out + "/" + c.pointsFile;
        if (c.pointsFile == "auto" && failed["files"].size() == 1)
            pointsFile = failed["files"][0];
        int points = 0;
        if (c.ended == Refused) {
            EXPECT_EQ(failed["refusal"], "Can not run CP with internal dummy cell. Please use external dummy cell.");
        } else if (c.ended == Empty) {
            EXPECT_EQ(json["runs"].back(), nlohmann::json::parse(R"({"m_strTechAbbr": "SWG", "failed": false})"));
        } else if (!pointsFile.empty()) {
            EXPECT_EQ(failed["files"], nlohmann::json({ pointsFile })) << run.out;
            CExpData data;
            data.m_strPathName = pointsFile;
            ASSERT_EQ(data.ReadFile(), 1) << pointsFile;
            points = data.m_iPointCount;
            EXPECT_GT(points, 0);
            EXPECT_LT(points, 100);
        } else {
            EXPECT_TRUE(failed["files"].empty()) << run.out;
        }
        if (c.ended == Failed) {
            EXPECT_EQ(failed["points"], points);
        }
        nlohmann::json notWritten = nlohmann::json::array();
        std::string unwritten;
        for (std::size_t k = 0; k < c.notWritten.size(); ++k) {
            notWritten.push_back(out + "/" + c.notWritten[k]);
            unwritten += (k == 0 ? ": " : k + 1 == c.notWritten.size() ? " and " : ", ") + out + "/" + c.notWritten[k];
        }
        if (!unwritten.empty())
            unwritten += c.notWritten.size() == 1 ? " was not written" : " were not written";
        EXPECT_EQ(failed["notWritten"], notWritten);

        // Stderr names the run and the file of its points; the box at the end says it too.
        const std::string where = "line " + std::to_string(c.runLine)
            + (c.pass ? " (pass " + std::to_string(c.pass) + " of the for loop)" : "");
        const std::string measured = pointsFile.empty()
            ? "it measured no point" + unwritten
            : "it measured " + std::to_string(points) + " points: " + pointsFile + " holds them";
        const std::string refusal =
            c.ended == Refused ? " was refused (" + failed["refusal"].get<std::string>() + ")" : "";
        if (c.ended == Refused) {
            EXPECT_EQ(err, "ecctl: the run of " + where + refusal + unwritten + "\n");
        } else if (c.ended == Empty) {
            EXPECT_EQ(err, "ecctl: the run of " + where + " measured no point" + unwritten + "\n");
        } else {
            EXPECT_EQ(err,
                      "ecctl: the run of " + where + " failed: Link failed.\necctl: " + measured
                          + (c.end.empty() ? "" : "; the macro ended at " + c.end) + "\n");
        }
        ASSERT_FALSE(json["boxes"].empty()) << run.out;
        const auto& box = json["boxes"].back();
        EXPECT_EQ(box["caption"], "Warning");
        const std::string said = c.ended == Refused ? "The run of " + where + refusal + unwritten + "."
            : c.ended == Empty                      ? "The run of " + where + " measured no point" + unwritten + "."
                                                    : "The run of " + where + " failed. " + measured + ".";
        std::string told = box["text"];
        if (c.ended == Failed) {
            told[told.find(". I") + 2] = 'i';
            told = told.substr(0, told.find('\n'));
        }
        EXPECT_EQ(told, said) << box["text"];
    }
}

// Macros saving one name into one folder at once: where a run's data file took a numbered name
// beside another macro's, its text takes the same number, so that every text's File line names
// the data file of its own number. The first macro waits between its two saves, the second
// before them (as long), so that the second one's data file often takes the numbered name and its
// text comes first.
TEST(EcctlMacroRun, MacrosSavingIntoOneFolderKeepARunsFilesUnderOneNumber)
{
    ectest::TempHome home;
    constexpr int kMacros = 2;
    constexpr int kPasses = 4;
    std::vector<std::unique_ptr<VirtualInstrument>> instruments;
    for (int k = 1; k <= kMacros; ++k) {
        instruments.push_back(
            std::make_unique<VirtualInstrument>(std::vector<std::string>{ "--cell", "redox", "--speed", "10" }, k));
        ASSERT_TRUE(instruments.back()->Started()) << instruments.back()->Stderr();
    }
    const std::string out = home.Path() + "/OUT";
    std::filesystem::create_directory(out);
    std::vector<pid_t> pids;
    for (int k = 1; k <= kMacros; ++k) {
        const std::string log = home.Path() + "/ecctl" + std::to_string(k);
        const std::string macro = log + ".txt";
        std::ofstream(macro) << kCv + "folder:" + out + "\nfor:" + std::to_string(kPasses) + "\nrun\n"
                + (k == 1 ? "save:s\nwait:200\ntsave:s\n" : "wait:100\nsave:s\ntsave:s\nwait:100\n") + "next\n";
        pids.push_back(ectest::SpawnProgram(EC_BIN_DIR "/ecctl",
                                            { "macro", macro, "--port", std::to_string(k), "--unchecked" },
                                            log + ".out",
                                            log + ".err"));
        ASSERT_GT(pids.back(), 0);
    }
    for (int k = 1; k <= kMacros; ++k) {
        const int status = ectest::WaitForExit(pids[static_cast<std::size_t>(k - 1)], 120000);
        const std::string log = home.Path() + "/ecctl" + std::to_string(k);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ectest::ReadWholeFile(log + ".err");
    }

    std::set<std::string> data;
    std::set<std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        const std::string name = entry.path().filename().string();
        (entry.path().extension() == ".bin" ? data : texts).insert(name.substr(0, name.size() - 4));
    }
    EXPECT_EQ(data.size(), static_cast<std::size_t>(kMacros * kPasses));
    EXPECT_EQ(texts, data);
    for (const std::string& stem : texts) {
        SCOPED_TRACE(stem);
        const std::string text = ectest::ReadWholeFile(out + "/" + stem + ".txt");
        const std::size_t line = text.find("\nFile: ");
        ASSERT_NE(line, std::string::npos) << text.substr(0, 300);
        EXPECT_EQ(text.substr(line + 7, text.find_first_of("\r\n", line + 1) - line - 7), stem + ".bin");
    }
}

TEST(EcctlMacroRun, AnsweredCancelStartsNothingAndTheMacroGoesOn)
{
    VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    // The caption in any letter case, as the button.
    for (const char* answer : { "Warning=cancel", "warning=CANCEL" }) {
        SCOPED_TRACE(answer);
        ectest::TempHome home;
        const std::string macro =
            WriteMacro(home.Path(), kCv + "folder:" + home.Path() + "\nfor:2\nrun\ntsave:cv\nnext\n");
        std::string err;
        const auto run =
            ectest::RunEcctlApart("", std::string("--answer ") + answer + " macro '" + macro + "' --port 1", err);
        // The second run is refused; the lines after it still run, but its save writes nothing:
        // the data on display are the first run's.
        EXPECT_EQ(run.status, 1) << run.out;
        const auto json = Parse(run);
        ASSERT_TRUE(json.is_object()) << run.out;
        EXPECT_EQ(json["files"], nlohmann::json({ home.Path() + "/cv_1.txt" }));
        EXPECT_FALSE(std::filesystem::exists(home.Path() + "/cv_2.txt"));
        EXPECT_EQ(json["end"]["reason"], "text");
        ASSERT_EQ(json["refusedRuns"].size(), 1u) << run.out;
        EXPECT_EQ(json["refusedRuns"][0]["passes"], nlohmann::json({ { "for", 2 } }));
        ASSERT_EQ(json["boxes"].size(), 2u) << run.out;
        EXPECT_EQ(json["boxes"][0]["text"], "Present data will be overridden!") << run.out;
        const std::string said = "he run of line 12 (pass 2 of the for loop) was refused (Present data will be "
                                 "overridden!): "
            + home.Path() + "/cv_2.txt was not written";
        EXPECT_EQ(json["boxes"][1]["text"], "T" + said + ".") << run.out;
        EXPECT_EQ(err, "ecctl: t" + said + "\n");
    }

    const std::string macro = WriteMacro(ectest::MakeTempDir("answers"), kCv + "run\n");
    for (const char* bad : { "--answer", "--answer ok,,no", "--answer 'Warning=later'", "--answer Nope" }) {
        SCOPED_TRACE(bad);
        const auto refused = ectest::RunEcctl("macro '" + macro + "' " + bad);
        EXPECT_EQ(refused.status, 2) << refused.out;
        EXPECT_NE(refused.out.find("--answer"), std::string::npos) << refused.out;
    }
}

} // namespace
