// ecctl repetitive and ecctl multiplexer, run as the program against the virtual instrument:
// three averaged and reported runs each started by the instrument's trigger, "&End Run" before a
// run, the channels of the multiplexer, an instrument without one, and bad options.
#include "ecctl/EcctlJson.h"
#include "platform/files.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using ectest::Parse;
using ectest::VirtualInstrument;

const std::string kCvSequence =
    "--tech cv --set InitE=0,HighE=0.4,LowE=0,InitPolarity=1,ScanRate=1,SampleInterval=0.001,"
    "Segments=2,QuietTime=0";

TEST(EcctlSequence, RepetitiveRunsWaitForTheTriggerAverageAndReport)
{
    ectest::TempHome home;
    VirtualInstrument vi({ "--cell", "redox", "--speed", "10", "--trigger-after", "200" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string base = home.Path() + "/B";
    const auto run = ectest::RunEcctl("repetitive --port 1 " + kCvSequence + " --runs 3 --base '" + base
                                      + "' --average --report --prompt trigger");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto out = Parse(run);
    ASSERT_TRUE(out.is_object()) << run.out;
    EXPECT_EQ(out["runs"], 3);
    EXPECT_EQ(out["files"],
              nlohmann::json({ base + "1.bin", base + "2.bin", base + "3.bin", base + "0.bin", base + "Rep.txt" }));
    EXPECT_FALSE(out.contains("redirected"));
    ASSERT_EQ(out["prompts"].size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(out["prompts"][k]["next"], k + 1);
        EXPECT_EQ(out["prompts"][k]["answer"], "trigger");
    }
    EXPECT_TRUE(out["messages"].empty()) << run.out;
    EXPECT_EQ(out["m_strTitle"], base + "0.bin");
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
    EXPECT_EQ(ectest::FrameWords(vi, 101).size(), 3u);

    // "&End Run" in the prompt before the second run: one run, one file, status 0.
    const auto ended = ectest::RunEcctl("repetitive --port 1 " + kCvSequence + " --runs 3 --base '" + home.Path()
                                        + "/E' --prompt manual --end-at 2");
    ASSERT_EQ(ended.status, 0) << ended.out;
    const auto endedOut = Parse(ended);
    EXPECT_EQ(endedOut["runs"], 1);
    EXPECT_EQ(endedOut["files"], nlohmann::json({ home.Path() + "/E1.bin" }));
    EXPECT_EQ(endedOut["prompts"][0]["answer"], "&End Run");
}

// Without a prompt, the interval between runs is counted down as its prompt counts it on the
// screen: the second run starts no sooner than the interval after the first has ended.
TEST(EcctlSequence, TheIntervalIsWaitedBetweenRuns)
{
    ectest::TempHome home;
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const auto run = ectest::RunEcctl("repetitive --port 1 --tech i-t --set InitE=0.2,SampleInterval=0.01,RunTime=0.5,"
                                      "QuietTime=0 --runs 2 --interval 3 --prompt none --base '"
                                      + home.Path() + "/I'");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto out = Parse(run);
    EXPECT_EQ(out["runs"], 2);
    ASSERT_EQ(out["prompts"].size(), 1u) << run.out;
    EXPECT_EQ(out["prompts"][0]["caption"], "Repetitive Run Prompt");
    EXPECT_EQ(out["prompts"][0]["answer"], "interval");
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
    std::vector<std::int64_t> starts;
    for (const auto& e : vi.Events("frame"))
        if (e["code"] == 26)
            starts.push_back(e["t_ms"].get<std::int64_t>());
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_GE(starts[1] - starts[0], 500 + 3000);
}

TEST(EcctlSequence, MultiplexerChannelsAndNoMultiplexer)
{
    ectest::TempHome home;
    {
        VirtualInstrument vi({ "--speed", "10" });
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        const std::string base = home.Path() + "/M";
        const auto run = ectest::RunEcctl("multiplexer --port 1 " + kCvSequence + " --channels 17,3 --base '" + base
                                          + "' --prompt manual");
        ASSERT_EQ(run.status, 0) << run.out;
        const auto out = Parse(run);
        EXPECT_EQ(out["runs"], 2);
        EXPECT_EQ(out["files"], nlohmann::json({ base + "3.bin", base + "17.bin" }));
        EXPECT_EQ(out["m_nRepetitiveRuns"], 17);
        ASSERT_EQ(out["prompts"].size(), 1u);
        EXPECT_EQ(out["prompts"][0]["next"], 17);
        EXPECT_EQ(out["prompts"][0]["answer"], "&Ready");
        ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
        EXPECT_EQ(ectest::FrameWords(vi, 109), (std::vector<std::vector<int>>{ { 0x0350 }, { 0x1172 } }));
    }
    {
        VirtualInstrument vi({ "--no-mux" });
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        std::string err;
        const auto run = ectest::RunEcctlApart(
            "", "multiplexer --port 1 " + kCvSequence + " --channels 3 --base '" + home.Path() + "/N'", err);
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_EQ(err, "ecctl: the run failed: No multiplexer found.\n");
        const auto out = Parse(run);
        // "Run Multiplexer" sets the counter/reference first and says so; the run then finds none.
        ASSERT_EQ(out["messages"].size(), 2u) << run.out;
        EXPECT_EQ(out["messages"][0]["text"], "No multiplexer found.");
        EXPECT_EQ(out["messages"][1]["text"], "No multiplexer found.");
        EXPECT_EQ(out["runs"], 0);
        EXPECT_FALSE(plat::FileExists(home.Path() + "/N3.bin"));
    }
}

// The lines of a text file.
std::vector<std::string> FileLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Run files that cannot be written where asked (their folder is a plain file) go into the runs
// folder under their own names, never over a file there, and are named on stderr, in the end box
// and under "redirected"; the report names the files that hold the runs. When nothing can be
// written (plain files also in place of the runs folder and of $TMPDIR) each run's points are in
// the output.
TEST(EcctlSequence, FilesThatCannotBeWrittenGoToTheRunsFolderElseIntoTheOutput)
{
    ectest::TempHome home;
    VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string plain = home.Path() + "/plain";
    std::ofstream(plain) << "not a folder";
    const std::string runs = home.Path() + "/runs/";
    const std::string base = plain + "/rep";
    std::string err;

    auto run = ectest::RunEcctlApart(
        "", "repetitive --port 1 " + kCvSequence + " --runs 2 --base '" + base + "' --average --report", err);
    EXPECT_EQ(run.status, 1) << run.out << err;
    auto out = Parse(run);
    ASSERT_TRUE(out.is_object()) << run.out;
    EXPECT_EQ(out["runs"], 2);
    const std::vector<std::string> names = { "rep1.bin", "rep2.bin", "rep0.bin", "repRep.txt" };
    std::string said;
    std::string box;
    ASSERT_EQ(out["redirected"].size(), names.size()) << run.out;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const auto& r = out["redirected"][k];
        EXPECT_EQ(r["asked"], plain + "/" + names[k]);
        EXPECT_EQ(r["file"], runs + names[k]);
        EXPECT_EQ(r["reason"], "create " + plain + "/" + names[k] + ": Not a directory");
        EXPECT_FALSE(r.contains("points"));
        EXPECT_EQ(out["files"][k], runs + names[k]);
        said += "ecctl: cannot create " + plain + "/" + names[k] + ": Not a directory\necctl: the data were saved to "
            + runs + names[k] + "\n";
        box += std::string(box.empty() ? "" : "\n\n") + "The data could not be written to " + plain + "/" + names[k]
            + ".\nThey were saved to " + runs + names[k] + ".";
    }
    EXPECT_EQ(err, said);
    // One "Can not open file for write." per file, with where it went, then the end box.
    ASSERT_EQ(out["messages"].size(), 5u) << run.out;
    EXPECT_EQ(out["messages"][0]["text"],
              "Can not open file for write.\n\nThe data could not be written to " + plain
                  + "/rep1.bin.\nThey were saved to " + runs + "rep1.bin.");
    EXPECT_EQ(out["messages"][3]["text"].get<std::string>().rfind("Can not open file for write.\n\n", 0), 0u);
    EXPECT_EQ(out["messages"][4]["caption"], "Warning");
    EXPECT_EQ(out["messages"][4]["text"], box);
    EXPECT_EQ(out["m_strTitle"], runs + "rep0.bin");
    for (const char* name : { "rep1.bin", "rep2.bin", "rep0.bin" }) {
        const auto opened = Parse(ectest::RunEcctl("open '" + runs + name + "'"));
        EXPECT_GT(opened["m_iPointCount"].get<int>(), 100) << name;
    }
    const auto report = FileLines(runs + "repRep.txt");
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0].rfind(runs + "rep1.bin\t", 0), 0u) << report[0];
    EXPECT_EQ(report[1].rfind(runs + "rep2.bin\t", 0), 0u) << report[1];

    // The multiplexer's runs alike; a name taken in the runs folder gets a number.
    std::vector<std::uint8_t> before;
    ASSERT_TRUE(plat::ReadFileBytes(runs + "rep1.bin", before));
    run = ectest::RunEcctlApart("", "multiplexer --port 1 " + kCvSequence + " --channels 1 --base '" + base + "'", err);
    EXPECT_EQ(run.status, 1) << run.out << err;
    out = Parse(run);
    ASSERT_TRUE(out.is_object()) << run.out;
    EXPECT_EQ(out["files"], nlohmann::json({ runs + "rep1-2.bin" }));
    EXPECT_EQ(err,
              "ecctl: cannot create " + plain + "/rep1.bin: Not a directory\necctl: the data were saved to " + runs
                  + "rep1-2.bin\n");
    std::vector<std::uint8_t> after;
    ASSERT_TRUE(plat::ReadFileBytes(runs + "rep1.bin", after));
    EXPECT_EQ(after, before);

    // Nothing writable: each run's points in the output, an "Error" end box.
    std::filesystem::remove_all(home.Path() + "/runs");
    std::ofstream(home.Path() + "/runs") << "not a folder";
    const std::string temp = home.Path() + "/temp";
    std::ofstream(temp) << "not a folder";
    run = ectest::RunEcctlApart(
        "TMPDIR='" + temp + "'", "repetitive --port 1 " + kCvSequence + " --runs 2 --base '" + base + "'", err);
    EXPECT_EQ(run.status, 1) << run.out << err;
    out = Parse(run);
    ASSERT_TRUE(out.is_object()) << run.out;
    EXPECT_TRUE(out["files"].empty()) << run.out;
    ASSERT_EQ(out["redirected"].size(), 2u) << run.out;
    for (int k = 0; k < 2; ++k) {
        const auto& r = out["redirected"][k];
        const std::string name = "rep" + std::to_string(k + 1) + ".bin";
        EXPECT_EQ(r["asked"], plain + "/" + name);
        EXPECT_TRUE(r["file"].is_null());
        EXPECT_EQ(r["reason"],
                  "create " + plain + "/" + name + ": Not a directory; create " + home.Path() + "/runs/" + name
                      + ": Not a directory; create " + temp + "/" + name + ": Not a directory");
        ASSERT_TRUE(r["points"]["x"].is_array()) << run.out;
        EXPECT_GT(r["points"]["x"].size(), 100u);
        EXPECT_EQ(r["points"]["x"].size(), r["points"]["y"].size());
    }
    // Three failed writes of each run, then once that the points are in the output.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 7) << err;
    EXPECT_NE(err.find("ecctl: no file could be written; the points measured are in the output\n"), std::string::npos)
        << err;
    const auto& last = out["messages"].back();
    EXPECT_EQ(last["caption"], "Error");
    EXPECT_NE(last["text"].get<std::string>().find("rep2.bin.\nThe measured points were not saved."), std::string::npos)
        << last;
    EXPECT_EQ(out["m_strTitle"], "Run Unsaved");
}

// A run that fails half-way (the instrument falls silent after 15 points) ends either sequence
// with its points saved under its name; stderr names the run and the file, as the JSON and the
// box at the sequence's end do; the report holds it.
TEST(EcctlSequence, AFailedRunEndsTheSequenceSavedUnderItsName)
{
    ectest::TempHome home;
    const std::string cv = "--tech cv --set InitE=0,HighE=0.5,LowE=-0.5,InitPolarity=1,ScanRate=1,"
                           "SampleInterval=0.01,Segments=2,QuietTime=0";
    struct Case
    {
        const char* command;
        const char* runFile;
        std::vector<std::string> otherFiles;
        const char* which;
        int number;
        const char* said; ///< as the end box starts a sentence with it
    };
    const Case cases[] = {
        { "repetitive --runs 2 --report", "rep1.bin", { "repRep.txt" }, "run 1 of 2", 1, "Run 1 of 2" },
        { "multiplexer --channels 3,4", "mux3.bin", {}, "the run of channel 3", 3, "The run of channel 3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        VirtualInstrument vi({ "--cell", "redox", "--speed", "10", "--stall-data-after", "300" });
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        const std::string base = home.Path() + "/" + std::string(c.runFile).substr(0, 3);
        std::string err;
        const auto run =
            ectest::RunEcctlApart("", std::string(c.command) + " --port 1 " + cv + " --base '" + base + "'", err);
        EXPECT_EQ(run.status, 1) << run.out << err;
        const auto out = Parse(run);
        ASSERT_TRUE(out.is_object()) << run.out;
        const std::string file = home.Path() + "/" + c.runFile;
        nlohmann::json files = { file };
        for (const auto& other : c.otherFiles)
            files.push_back(home.Path() + "/" + other);
        EXPECT_EQ(out["files"], files);
        EXPECT_EQ(out["runs"], 1);
        EXPECT_EQ(out["m_iRunFailed"], 1);
        EXPECT_EQ(out["m_iFailedRunNumber"], c.number);
        EXPECT_EQ(out["m_strTitle"], file);
        ASSERT_EQ(out["messages"].size(), 2u) << run.out;
        EXPECT_EQ(out["messages"][0]["text"], "Link failed.");
        EXPECT_EQ(out["messages"][1]["text"],
                  std::string(c.said) + " failed. It measured 15 points: " + file + " holds them.");
        EXPECT_EQ(err,
                  "ecctl: " + std::string(c.which)
                      + " failed: Link failed.\necctl: the run that failed measured 15 points; they were saved to "
                      + file + "\n");
        EXPECT_EQ(Parse(ectest::RunEcctl("open '" + file + "'"))["m_iPointCount"], 15);
        if (!c.otherFiles.empty()) {
            const auto report = FileLines(home.Path() + "/" + c.otherFiles[0]);
            ASSERT_EQ(report.size(), 1u);
            EXPECT_EQ(report[0].rfind(file + "\t", 0), 0u) << report[0];
        }
    }
}

TEST(EcctlSequence, BadOptions)
{
    ectest::TempHome home;
    for (const char* args : { "repetitive --port 1 --tech cv --base x",
                              "repetitive --port 1 --tech cv --runs 0 --base x",
                              "repetitive --port 1 --tech cv --runs 2 --base x --end-at 2",
                              "repetitive --port 1 --tech cv --runs 2 --base x --prompt sometimes",
                              "multiplexer --port 1 --tech cv --channels 65 --base x",
                              "multiplexer --port 1 --tech cv --channels 3 --average --base x",
                              "multiplexer --port 1 --tech nothing --channels 3 --base x" }) {
        const auto run = ectest::RunEcctl(args);
        EXPECT_EQ(run.status, 2) << args << "\n" << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << args << "\n" << run.out;
    }
}

} // namespace
