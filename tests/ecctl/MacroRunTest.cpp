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
#include <set>
#include <string>
#include <vector>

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
// are in the messages as ecctl run lists them. A run that fails leaves the macro to go on as far
// as its next check, and the macro exits 1.
TEST(EcctlMacroRun, RunsAreListedWithTheirFailuresAndNotices)
{
    ectest::TempHome home;
    {
        // The redox couple's square-wave peak overflows the default sensitivity.
        VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        const std::string macro =
            WriteMacro(home.Path(), "tech:swv\nei:0\nef:0.4\namp:0.025\nfreq:200\nqt:0\nrun\n" + kCv + "run\n");
        const auto run = ectest::RunEcctl("macro '" + macro + "' --port 1");
        ASSERT_EQ(run.status, 0) << run.out;
        const auto json = Parse(run);
        EXPECT_EQ(json["runs"], nlohmann::json::parse(R"([{"m_strTechAbbr": "SWV", "failed": false},
                                                           {"m_strTechAbbr": "CV", "failed": false}])"));
        ASSERT_EQ(json["messages"].size(), 1u) << run.out;
        EXPECT_EQ(json["messages"][0]["caption"], "Status");
        EXPECT_EQ(json["messages"][0]["text"], "Overflow!");
        EXPECT_GT(json["messages"][0]["points"].get<int>(), 0);
    }
    VirtualInstrument silent({ "--silent" });
    ASSERT_TRUE(silent.Started()) << silent.Stderr();
    const std::string macro = WriteMacro(home.Path(), kCv + "run\ndisp:goes-on\n");
    std::string err;
    const auto run = ectest::RunEcctlApart("", "macro '" + macro + "' --port 1", err);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(err, "ecctl: a run of the macro failed: Link failed.\n");
    const auto json = Parse(run);
    ASSERT_TRUE(json.is_object()) << run.out;
    EXPECT_EQ(json["runs"], nlohmann::json::parse(R"([{"m_strTechAbbr": "CV", "failed": true}])"));
    EXPECT_EQ(json["end"]["reason"], "text");
    EXPECT_NE(json["trace"].dump().find("goes-on"), std::string::npos) << run.out;
    ASSERT_FALSE(json["boxes"].empty()) << run.out;
    EXPECT_EQ(json["boxes"].back()["text"], "Link failed.");
    EXPECT_TRUE(json["messages"].empty());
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
        const auto run = ectest::RunEcctl(std::string("--answer ") + answer + " macro '" + macro + "' --port 1");
        // The second run is refused; the lines after it still run and save the data on display.
        ASSERT_EQ(run.status, 0) << run.out;
        const auto json = Parse(run);
        ASSERT_TRUE(json.is_object()) << run.out;
        EXPECT_EQ(json["files"], nlohmann::json({ home.Path() + "/cv_1.txt", home.Path() + "/cv_2.txt" }));
        EXPECT_EQ(json["end"]["reason"], "text");
        ASSERT_EQ(json["boxes"].size(), 1u) << run.out;
        EXPECT_EQ(json["boxes"][0]["text"], "Present data will be overridden!") << run.out;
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
