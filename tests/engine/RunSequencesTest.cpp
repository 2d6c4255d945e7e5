// Control > Repetitive Runs and Control > Multiplexer against the virtual instrument: cyclic
// voltammograms run again and again through Run Experiment, saved under the base name, averaged
// and reported; the overwrite and empty-name questions; the trigger prompt before each run; the
// channels of the multiplexer; a stopped run and a refused run ending a sequence.
#include "RunFixture.h"
#include "control/CMplexer.h"
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/commandids.h"
#include "engine/CMrun.h"
#include "engine/CMrunPrm2.h"
#include "engine/CMrunPrm3.h"
#include "engine/headlessrun.h"
#include "engine/runobserver.h"
#include "link/framecodes.h"
#include "platform/DialogDriver.h"
#include "platform/files.h"
#include "support/ShortCv.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using ectest::VirtualInstrument;

constexpr int kPoints = 800; // 0 -> 0.4 V -> 0 V at 1 mV a point

class Sequences : public runtest::DocumentRunTest
{
protected:
    void SetUp() override
    {
        DocumentRunTest::SetUp();
        g_iSaveTextToo = 0;
        std::fill(g_iMuxChannel, g_iMuxChannel + 64, 0);
    }

    void TearDown() override
    {
        std::fill(g_iMuxChannel, g_iMuxChannel + 64, 0);
        DocumentRunTest::TearDown();
    }

    /// A document set up for a short CV over the redox couple.
    void MakeDoc()
    {
        m_doc = std::make_unique<CEcDoc>();
        ectest::SetShortCv(*m_doc, 0.4f);
        m_doc->m_setup.m_iSensitivity = 5;
        m_doc->m_setup.m_fSensitivity = 1e-6f;
    }

    /// Answers the settings dialog (CMrun or CMplexer) with script; every prompt is recorded
    /// and answered by prompt (OK at once when none is given).
    void Answer(const std::string& script, std::function<int(plat::DialogDriver&)> prompt = {})
    {
        m_ui.OnDialog([this, script, prompt](plat::Dialog& d) {
            plat::DialogDriver driver(d);
            if (d.ResourceId() == CMrun::kResource || d.ResourceId() == CMplexer::kResource) {
                driver.Open();
                EXPECT_TRUE(driver.Run(script)) << driver.Error();
                return driver.Ended() ? driver.Result() : plat::kIdCancel;
            }
            m_prompts.push_back(d.Caption());
            driver.Open();
            m_promptNext.push_back(std::stoi(driver.Text(302)));
            return prompt ? prompt(driver) : driver.Ok();
        });
    }

    static std::unique_ptr<CExpData> Read(const std::string& path)
    {
        auto data = std::make_unique<CExpData>();
        data->m_strPathName = path;
        EXPECT_EQ(data->ReadFile(), 1) << path;
        return data;
    }

    std::string Texts() const
    {
        std::string all;
        for (const auto& b : m_ui.Boxes())
            all += b.text + "\n";
        return all;
    }

    std::string m_dir = ectest::MakeTempDir("sequence");
    std::unique_ptr<CEcDoc> m_doc;
    std::vector<std::string> m_prompts;
    std::vector<int> m_promptNext;
};

TEST_F(Sequences, ThreeRunsAveragedAndReported)
{
    VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
    ectest::Connect(vi);
    MakeDoc();
    // A folder with a "." in its name keeps it, and so does the name: only its extension goes.
    const std::string folder = m_dir + "/data.2024";
    std::filesystem::create_directory(folder);
    const std::string base = folder + "/cv_0.05Vs";
    Answer("set Number of Runs=3; set Time Interval Between Runs (sec)=0; check None; "
           "check Data Averaging When Done; check Enable; set Base Filename="
           + base + ".bin; click Repetitive Run");
    m_doc->OnRepetitiveRuns();
    EXPECT_TRUE(m_ui.Boxes().empty()) << Texts();
    EXPECT_TRUE(m_prompts.empty());
    EXPECT_EQ(ectest::FrameWords(vi, frame::StartSweep).size(), 3u);
    // The sequence's end is heard once.
    EXPECT_EQ(m_ui.Beeps(), std::vector<plat::BeepKind>{ plat::BeepKind::Default });

    // Three runs, and their mean in B0.bin.
    std::vector<std::unique_ptr<CExpData>> runs;
    for (int n = 1; n <= 3; ++n) {
        runs.push_back(Read(base + std::to_string(n) + ".bin"));
        ASSERT_EQ(runs.back()->m_iPointCount, kPoints);
    }
    const auto mean = Read(base + "0.bin");
    ASSERT_EQ(mean->m_iPointCount, kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const float expected = (runs[0]->m_pY[i] + runs[1]->m_pY[i] + runs[2]->m_pY[i]) / 3.0f;
        ASSERT_NEAR(mean->m_pY[i], expected, 1e-6f * std::fabs(expected) + 1e-15f) << i;
    }
    // The oxidation wave is there in every run.
    EXPECT_GT(*std::max_element(runs[2]->m_pY, runs[2]->m_pY + kPoints), 1e-7f);

    // The report: a line per run, each beginning with the file's name and a tab, ending in CR LF.
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(plat::ReadFileBytes(base + "Rep.txt", bytes));
    const std::string report(bytes.begin(), bytes.end());
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = report.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(report.substr(start, end - start));
    ASSERT_EQ(lines.size(), 3u) << report;
    EXPECT_EQ(report.size(), lines[0].size() + lines[1].size() + lines[2].size() + 6);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(lines[n - 1].rfind(base + std::to_string(n) + ".bin\t", 0), 0u) << lines[n - 1];

    // The average on display, named after its file; the sequence is over.
    EXPECT_EQ(m_doc->m_strTitle, base + "0.bin");
    EXPECT_EQ(m_doc->m_data.m_iPointCount, kPoints);
    EXPECT_EQ(m_doc->m_iDataSaved, 1);
    EXPECT_EQ(m_doc->m_iRepetitiveRun, 0);
    EXPECT_EQ(m_doc->m_nRepetitiveRuns, 3);
    EXPECT_EQ(m_doc->m_strRunBaseName, base + ".bin");
}

// A run that cannot be written where asked goes into the runs folder with its text file beside
// it, under names nothing stands at; the end box names where it went.
TEST_F(Sequences, ARunThatCannotBeWrittenGoesToTheRunsFolderWithItsText)
{
    VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
    ectest::Connect(vi);
    MakeDoc();
    g_iSaveTextToo = 1;
    const std::string plain = m_dir + "/plain";
    ASSERT_TRUE(plat::WriteFileAtomic(plain, "x", 1));
    const std::string runs = engine::RunsFolder() + "/";
    std::filesystem::create_directories(runs);
    ASSERT_TRUE(plat::WriteFileAtomic(runs + "B1.txt", "earlier", 7));
    Answer("set Number of Runs=1; set Time Interval Between Runs (sec)=0; check None; "
           "uncheck Data Averaging When Done; uncheck Enable; set Base Filename="
           + plain + "/B; click Repetitive Run");
    m_doc->OnRepetitiveRuns();
    g_iSaveTextToo = 0;

    EXPECT_EQ(m_doc->m_arrSequenceFilesWritten, (std::vector<std::string>{ runs + "B1.bin", runs + "B1-2.txt" }));
    EXPECT_EQ(Read(runs + "B1.bin")->m_iPointCount, kPoints);
    std::vector<std::uint8_t> text;
    ASSERT_TRUE(plat::ReadFileBytes(runs + "B1-2.txt", text));
    EXPECT_GT(text.size(), 1000u);
    // The text names the file it went to.
    EXPECT_NE(std::string(text.begin(), text.end()).find("File: " + runs + "B1-2.txt\r\n"), std::string::npos);
    ASSERT_TRUE(plat::ReadFileBytes(runs + "B1.txt", text));
    EXPECT_EQ(std::string(text.begin(), text.end()), "earlier");
    ASSERT_EQ(m_ui.Boxes().size(), 2u) << Texts();
    EXPECT_EQ(m_ui.Boxes()[0].text,
              "Can not open file for write.\n\nThe data could not be written to " + plain
                  + "/B1.bin.\nThey were saved to " + runs + "B1.bin.");
    EXPECT_EQ(m_ui.Boxes()[1].caption, "Warning");
    EXPECT_EQ(m_ui.Boxes()[1].text,
              "The data could not be written to " + plain + "/B1.bin.\nThey were saved to " + runs + "B1.bin.");
    // The text file was the last one saved: the title names it.
    EXPECT_EQ(m_doc->m_strTitle, runs + "B1-2.txt");
}

// The end box's text: a paragraph per file that did not go where asked, ten at most.
TEST(SavedElsewhere, BoxText)
{
    const SavedFile here{ "/a/x.bin", "/a/x.bin", {}, {}, false, {}, {} };
    const SavedFile moved{ "/a/y.bin", "/r/y.bin", { "/a/y.bin" }, { "why" }, false, {}, {} };
    const SavedFile lost{ "/a/z.bin", "", { "/a/z.bin", "/r/z.bin", "/t/z.bin" }, { "1", "2", "3" }, false, {}, {} };
    const SavedFile taken{ "/a/w.bin", "/a/w-2.bin", {}, {}, false, {}, {} };
    const SavedFile itsNumber{ "/a/w.txt", "/a/w-2.txt", {}, {}, false, {}, "/a/w-2.bin" };
    EXPECT_EQ(engine::SavedElsewhereText({ here }), "");
    EXPECT_EQ(engine::SavedElsewhereText({ here, moved, lost, taken, itsNumber }),
              "The data could not be written to /a/y.bin.\nThey were saved to /r/y.bin.\n\n"
              "The data could not be written to /a/z.bin nor to /r/z.bin nor to /t/z.bin.\n"
              "The measured points were not saved.\n\n"
              "/a/w.bin was taken by another file when the data were saved.\nThey were saved to /a/w-2.bin.\n\n"
              "/a/w.txt takes the number of its run's /a/w-2.bin.\nThey were saved to /a/w-2.txt.");
    const std::vector<SavedFile> many(12, moved);
    const std::string text = engine::SavedElsewhereText(many);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10 + 9 * 2 + 2) << text;
    EXPECT_EQ(text.substr(text.rfind("\n\n") + 2),
              "2 more files could not be written where asked; the log names each.");
}

// The question counts the files that stand at the sequence's names before the runs: those the
// user agreed to replace are replaced, and a file that another program writes at one of the
// names while the runs go on stays, the run taking the next free name, said at the end.
TEST_F(Sequences, AFileWrittenAtARunsNameDuringTheSequenceIsKept)
{
    VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
    ectest::Connect(vi);
    MakeDoc();
    g_iSaveTextToo = 1;
    const std::string base = m_dir + "/B";
    ASSERT_TRUE(plat::WriteFileAtomic(base + "1.bin", "earlier", 7));
    const std::string theirs = "written while the runs went on";
    engine::SetRunObserver([&](const CRunEngine&) {
        for (const char* name : { "2.bin", "2.txt", "Rep.txt" })
            (void)plat::WriteFileAtomic(base + name, theirs.data(), theirs.size());
    });
    Answer("set Number of Runs=2; set Time Interval Between Runs (sec)=0; check None; "
           "uncheck Data Averaging When Done; check Enable; set Base Filename="
           + base + "; click Repetitive Run");
    m_doc->OnRepetitiveRuns();
    engine::SetRunObserver(nullptr);
    g_iSaveTextToo = 0;

    EXPECT_EQ(m_doc->m_arrSequenceFilesWritten,
              (std::vector<std::string>{
                  base + "1.bin", base + "1.txt", base + "2-2.bin", base + "2-2.txt", base + "Rep-2.txt" }));
    EXPECT_EQ(Read(base + "1.bin")->m_iPointCount, kPoints);
    EXPECT_EQ(Read(base + "2-2.bin")->m_iPointCount, kPoints);
    for (const char* name : { "2.bin", "2.txt", "Rep.txt" }) {
        std::vector<std::uint8_t> kept;
        ASSERT_TRUE(plat::ReadFileBytes(base + name, kept));
        EXPECT_EQ(std::string(kept.begin(), kept.end()), theirs) << name;
    }
    ASSERT_EQ(m_ui.Boxes().size(), 2u) << Texts();
    EXPECT_EQ(m_ui.Boxes()[0].text, "1 files will be overridden. Do you still want to continue?");
    EXPECT_EQ(m_ui.Boxes()[1].caption, "Warning");
    EXPECT_EQ(m_ui.Boxes()[1].text,
              base + "2.bin was taken by another file when the data were saved.\nThey were saved to " + base
                  + "2-2.bin.\n\n" + base + "Rep.txt was taken by another file when the data were saved.\n"
                  + "They were saved to " + base + "Rep-2.txt.");
}

TEST_F(Sequences, OverwriteAndEmptyNameQuestions)
{
    VirtualInstrument vi({ "--speed", "10" });
    ectest::Connect(vi);
    MakeDoc();
    // Every file the sequence would replace counts; an average left from an earlier sequence
    // counts though averaging is off. No runs nothing.
    const std::string base = m_dir + "/B";
    for (const char* left : { "0.bin", "1.bin", "1.txt", "Rep.txt" })
        ASSERT_TRUE(plat::WriteFileAtomic(base + left, "x", 1));
    struct Case
    {
        const char* what;
        const char* typed; ///< what follows B in the base name typed
        const char* report;
        int textToo;
        const char* text;
    };
    const Case cases[] = {
        { "the data files", "", "uncheck Enable", 0, "2 files will be overridden. Do you still want to continue?" },
        { "and the report", "", "check Enable", 0, "3 files will be overridden. Do you still want to continue?" },
        { "and the text files", "", "check Enable", 1, "4 files will be overridden. Do you still want to continue?" },
        { "of a base typed with an extension",
          ".dat",
          "uncheck Enable",
          0,
          "2 files will be overridden. Do you still want to continue?" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        g_iSaveTextToo = c.textToo;
        Answer("set Number of Runs=2; " + std::string(c.report) + "; set Base Filename=" + base + c.typed
               + "; click Repetitive Run");
        m_ui.QueueAnswer(plat::Answer::No);
        m_doc->OnRepetitiveRuns();
        ASSERT_EQ(m_ui.Boxes().size(), 1u);
        EXPECT_EQ(m_ui.Boxes()[0].text, c.text);
        EXPECT_EQ(m_ui.Boxes()[0].caption, "Warning");
        EXPECT_EQ(m_ui.Boxes()[0].buttons, plat::MsgButtons::YesNo);
    }
    g_iSaveTextToo = 0;
    EXPECT_TRUE(ectest::FrameWords(vi, frame::StartSweep).empty());

    // No base name and Yes: the runs take place, nothing is written, and the data on display are
    // not taken as saved.
    m_ui.Reset();
    Answer("set Base Filename=; click Repetitive Run");
    m_ui.QueueAnswer(plat::Answer::Yes);
    m_doc->OnRepetitiveRuns();
    ASSERT_EQ(m_ui.Boxes().size(), 1u) << Texts();
    EXPECT_EQ(m_ui.Boxes()[0].text,
              "No file base name is given. Data will not be saved. Do you still want to continue?");
    EXPECT_EQ(ectest::FrameWords(vi, frame::StartSweep).size(), 2u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 4); // the old files
    EXPECT_EQ(m_doc->m_data.m_iPointCount, kPoints);
    EXPECT_EQ(m_doc->m_strTitle, "Run Unsaved");
    EXPECT_EQ(m_doc->m_iDataSaved, 0);
}

// Control > Repetitive Runs as the menu sends it: "Repetitive Run" with a refused number of runs
// keeps the dialog open with the sequence asked for, and the OK that closes it once the number is
// mended starts the runs. An OK alone only stores the settings.
TEST_F(Sequences, RepetitiveRunThenOkAfterAMendedEntryStartsTheRuns)
{
    VirtualInstrument vi({ "--speed", "10" });
    ectest::Connect(vi);
    MakeDoc();
    const std::string base = m_dir + "/K";
    Answer("set Number of Runs=0; check None; set Base Filename=" + base
           + "; click Repetitive Run; set Number of Runs=2; ok");
    EXPECT_TRUE(m_doc->OnCmdMsg(cmd::kRepetitiveRuns));
    ASSERT_EQ(m_ui.Boxes().size(), 1u) << Texts();
    EXPECT_EQ(m_ui.Boxes()[0].text, "Enter an integer between 1 and 999999.");
    EXPECT_EQ(ectest::FrameWords(vi, frame::StartSweep).size(), 2u);
    EXPECT_TRUE(plat::IsRegularFile(base + "2.bin"));
    EXPECT_EQ(m_doc->m_nRepetitiveRuns, 2);
    EXPECT_EQ(m_doc->m_strTitle, base + "2.bin");

    m_ui.Reset();
    Answer("set Number of Runs=4; ok");
    EXPECT_TRUE(m_doc->OnCmdMsg(cmd::kRepetitiveRuns));
    EXPECT_TRUE(m_ui.Boxes().empty()) << Texts();
    EXPECT_EQ(m_doc->m_nRepetitiveRuns, 4);
    EXPECT_EQ(ectest::FrameWords(vi, frame::StartSweep).size(), 2u);
}

TEST_F(Sequences, TriggerPromptBeforeEachRun)
{
    VirtualInstrument vi({ "--speed", "10", "--trigger-after", "500" });
    ectest::Connect(vi);
    MakeDoc();
    const std::string base = m_dir + "/T";
    // Each run starts after the instrument's trigger notice, 500 ms after command 101 armed it.
    Answer("set Number of Runs=2; check External Trigger; check Enable; set Base Filename=" + base
               + "; click Repetitive Run",
           [](plat::DialogDriver& d) { return d.RunTimers(10000); });
    m_doc->OnRepetitiveRuns();
    EXPECT_TRUE(m_ui.Boxes().empty()) << Texts();
    EXPECT_EQ(m_prompts, (std::vector<std::string>{ "Run External Trigger Waiting", "Run External Trigger Waiting" }));
    EXPECT_EQ(m_promptNext, (std::vector<int>{ 1, 2 }));
    std::vector<std::int64_t> armed;
    std::vector<std::int64_t> started;
    for (const auto& e : vi.Events("frame")) {
        if (e["code"] == frame::ArmTrigger)
            armed.push_back(e["t_ms"].get<std::int64_t>());
        if (e["code"] == frame::StartSweep)
            started.push_back(e["t_ms"].get<std::int64_t>());
    }
    ASSERT_EQ(armed.size(), 2u);
    ASSERT_EQ(started.size(), 2u);
    for (int k = 0; k < 2; ++k)
        EXPECT_GE(started[k] - armed[k], 500) << k;
    EXPECT_TRUE(plat::IsRegularFile(base + "2.bin"));

    // "&End Run" before the first run: no run, the trigger disarmed with the escape byte, an
    // empty report.
    m_prompts.clear();
    Answer("set Base Filename=" + m_dir + "/E; click Repetitive Run", [](plat::DialogDriver& d) { return d.Cancel(); });
    const std::size_t controls = ectest::ControlByteValues(vi).size();
    m_doc->OnRepetitiveRuns();
    EXPECT_EQ(m_prompts.size(), 1u);
    EXPECT_EQ(ectest::FrameWords(vi, frame::StartSweep).size(), 2u);
    EXPECT_TRUE(vi.WaitForEvent([&](const auto&) { return ectest::ControlByteValues(vi).size() > controls; }));
    EXPECT_EQ(ectest::ControlByteValues(vi).back(), 27);
    std::vector<std::uint8_t> report{ 1 };
    ASSERT_TRUE(plat::ReadFileBytes(m_dir + "/ERep.txt", report));
    EXPECT_TRUE(report.empty());
    EXPECT_FALSE(plat::IsRegularFile(m_dir + "/E1.bin"));
    EXPECT_EQ(m_doc->m_arrSequenceFilesWritten, std::vector<std::string>{ m_dir + "/ERep.txt" });
}

TEST_F(Sequences, StoppedAndRefusedRunsEndTheSequence)
{
    VirtualInstrument vi({ "--speed", "1" });
    ectest::Connect(vi);
    MakeDoc();
    // Stop during the second run: the first run stays saved, the second is not saved but its
    // points are the present data; the report covers the saved run.
    const std::string base = m_dir + "/S";
    Answer("set Number of Runs=3; check Enable; set Base Filename=" + base + "; click Repetitive Run");
    // Stop Run half-way through the second sweep: once the program shows a point of the second
    // run past the vertex (segment 2), however far the instrument is ahead of it.
    plat::ShownRecord shown;
    const auto stopInSecondRun = std::make_shared<std::function<void()>>();
    *stopInSecondRun = [&, stopInSecondRun] {
        if (ectest::FrameWords(vi, frame::StartSweep).size() == 2) {
            // From the second start on the record holds the second run's texts only.
            plat::SetShownRecord(&shown);
            const std::vector<std::string> texts = shown.Status();
            if (!texts.empty() && texts.back().rfind("Seg = 2 ", 0) == 0) {
                m_doc->OnStopRun();
                return;
            }
        }
        plat::ScheduleAction(5, *stopInSecondRun);
    };
    plat::ScheduleAction(0, *stopInSecondRun);
    m_doc->OnRepetitiveRuns();
    plat::SetShownRecord(nullptr);
    EXPECT_EQ(ectest::FrameWords(vi, frame::StartSweep).size(), 2u);
    EXPECT_TRUE(plat::IsRegularFile(base + "1.bin"));
    EXPECT_FALSE(plat::IsRegularFile(base + "2.bin"));
    EXPECT_EQ(m_doc->m_iRunStopped, 1);
    EXPECT_EQ(m_doc->m_strTitle, "Run Unsaved");
    EXPECT_EQ(m_doc->m_iDataSaved, 0);
    EXPECT_GT(m_doc->m_data.m_iPointCount, kPoints / 2);
    EXPECT_LT(m_doc->m_data.m_iPointCount, kPoints);
    std::vector<std::uint8_t> report;
    ASSERT_TRUE(plat::ReadFileBytes(base + "Rep.txt", report));
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1);

    // Run Experiment refuses chronopotentiometry on the dummy cell: the sequence ends without
    // saving the data on display under the run's name, and its end says so.
    m_ui.Reset();
    m_doc->m_setup.m_iTechnique = tech::CP;
    m_doc->m_iDummyCell = 1;
    Answer("set Base Filename=" + m_dir + "/R; click Repetitive Run");
    m_doc->OnRepetitiveRuns();
    ASSERT_EQ(m_ui.Boxes().size(), 2u) << Texts();
    EXPECT_EQ(m_ui.Boxes()[0].text, "Can not run CP with internal dummy cell. Please use external dummy cell.");
    EXPECT_EQ(m_ui.Boxes()[1].text, "Run 1 of 3 failed. It measured no point: " + m_dir + "/R1.bin was not written.");
    EXPECT_FALSE(plat::IsRegularFile(m_dir + "/R1.bin"));
    EXPECT_EQ(m_doc->m_iRepetitiveRun, 0);
}

TEST_F(Sequences, ALostLinkEndsTheSequenceSavingThePoints)
{
    VirtualInstrument vi({ "--speed", "1" });
    ectest::Connect(vi);
    MakeDoc();
    // The instrument goes away half-way through the second sweep: the first run stays saved, the
    // points of the second are saved under its name and are the present data before "Link
    // failed." stands, then the sequence's end names the run, its points and their file; the
    // report covers both runs.
    const std::string base = m_dir + "/L";
    bool savedWhenSaid = false;
    int shownWhenSaid = -1;
    ectest::WatchedUi watched(m_ui, [&](const std::string& text) {
        if (text == "Link failed.") {
            savedWhenSaid = plat::IsRegularFile(base + "2.bin");
            shownWhenSaid = m_doc->m_data.m_iPointCount;
        }
    });
    plat::SetUi(&watched);
    Answer("set Number of Runs=3; check Enable; set Base Filename=" + base + "; click Repetitive Run");
    const auto killInSecondRun = std::make_shared<std::function<void()>>();
    *killInSecondRun = [&, killInSecondRun] {
        if (ectest::FrameWords(vi, frame::StartSweep).size() == 2)
            plat::ScheduleAction(400, [&] { vi.Stop(SIGKILL); });
        else
            plat::ScheduleAction(5, *killInSecondRun);
    };
    plat::ScheduleAction(0, *killInSecondRun);
    m_doc->OnRepetitiveRuns();
    plat::SetUi(&m_ui);
    ASSERT_EQ(m_ui.Boxes().size(), 2u) << Texts();
    EXPECT_EQ(m_ui.Boxes()[0].text, "Link failed.");
    EXPECT_TRUE(savedWhenSaid);
    EXPECT_EQ(Read(base + "1.bin")->m_iPointCount, kPoints);
    const int measured = Read(base + "2.bin")->m_iPointCount;
    EXPECT_EQ(m_ui.Boxes()[1].caption, "Warning");
    EXPECT_EQ(m_ui.Boxes()[1].text,
              "Run 2 of 3 failed. It measured " + std::to_string(measured) + " points: " + base + "2.bin holds them.");
    EXPECT_GT(measured, 100);
    EXPECT_LT(measured, kPoints);
    // The failed run's points are on display while the box stands.
    EXPECT_EQ(shownWhenSaid, measured);
    EXPECT_FALSE(plat::PathTaken(base + "3.bin"));
    EXPECT_EQ(m_doc->m_arrSequenceFilesWritten,
              (std::vector<std::string>{ base + "1.bin", base + "2.bin", base + "Rep.txt" }));
    EXPECT_EQ(m_doc->m_strFailedRunFile, base + "2.bin");
    std::vector<std::uint8_t> report;
    ASSERT_TRUE(plat::ReadFileBytes(base + "Rep.txt", report));
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 2);
    EXPECT_EQ(m_doc->m_iRunFailed, 1);
    EXPECT_EQ(m_doc->m_data.m_iPointCount, measured);
    EXPECT_EQ(m_doc->m_strTitle, base + "2.bin");
    EXPECT_EQ(m_doc->m_iDataSaved, 1);
    EXPECT_EQ(m_doc->m_iRepetitiveRun, 0);
}

TEST_F(Sequences, MultiplexerChannels)
{
    VirtualInstrument vi({ "--speed", "10" });
    ectest::Connect(vi);
    MakeDoc();
    // Channels 3 and 17 with the manual prompt: no prompt before the first channel, the total
    // shown is the highest channel. The base name loses the extension typed, not its decimals.
    const std::string base = m_dir + "/M_0.5mM";
    Answer("check 3; check 17; check Manual; set Base Filename=" + base + ".dat; click Run Multiplexer");
    m_doc->OnMultiplexer();
    EXPECT_TRUE(m_ui.Boxes().empty()) << Texts();
    EXPECT_EQ(ectest::FrameWords(vi, frame::SelectMuxChannel),
              (std::vector<std::vector<int>>{ { 0x0350 }, { 0x1172 } }));
    EXPECT_EQ(ectest::FrameWords(vi, frame::StartSweep).size(), 2u);
    EXPECT_TRUE(plat::IsRegularFile(base + "3.bin"));
    EXPECT_TRUE(plat::IsRegularFile(base + "17.bin"));
    EXPECT_EQ(m_prompts, std::vector<std::string>{ "Run Prompt" });
    EXPECT_EQ(m_promptNext, std::vector<int>{ 17 });
    EXPECT_EQ(m_doc->m_nRepetitiveRuns, 17);
    EXPECT_EQ(g_iMuxChannel[2], 1);
    EXPECT_EQ(g_iMuxChannel[16], 1);
    EXPECT_EQ(m_doc->m_strTitle, base + "17.bin");
    EXPECT_EQ(m_doc->m_iRepetitiveRun, 0);
}

// Control > Multiplexer as the menu sends it: "Run Multiplexer" with a refused channel number keeps
// the dialog open with the run asked for, and the OK that closes it once the number is mended runs
// the channels. Cancel after the refusal ends the command, an OK alone only stores the settings, and
// with no channel ticked nothing runs.
TEST_F(Sequences, RunMultiplexerThenOkAfterAMendedEntryRunsTheChannels)
{
    VirtualInstrument vi({ "--speed", "10" });
    ectest::Connect(vi);
    MakeDoc();
    const std::string base = m_dir + "/R";
    Answer("check 2; check 4; set Base Filename=" + base
           + "; set Channel:=0; click Run Multiplexer; "
             "set Channel:=9; ok");
    EXPECT_TRUE(m_doc->OnCmdMsg(cmd::kMultiplexer));
    // The counter/reference step and the closing both refuse the number.
    ASSERT_FALSE(m_ui.Boxes().empty());
    for (const auto& box : m_ui.Boxes())
        EXPECT_EQ(box.text, "Enter an integer between 1 and 64.") << Texts();
    EXPECT_EQ(ectest::FrameWords(vi, frame::SelectMuxChannel),
              (std::vector<std::vector<int>>{ { 0x0260 }, { 0x0440 } }));
    EXPECT_EQ(ectest::FrameWords(vi, frame::StartSweep).size(), 2u);
    EXPECT_TRUE(plat::IsRegularFile(base + "2.bin"));
    EXPECT_TRUE(plat::IsRegularFile(base + "4.bin"));
    EXPECT_EQ(m_doc->m_nRepetitiveRuns, 4);
    EXPECT_EQ(m_doc->m_iMuxImmediateChannel, 9);
    EXPECT_EQ(m_doc->m_strTitle, base + "4.bin");
    EXPECT_EQ(m_doc->m_iRepetitiveRun, 0);

    // Cancel after the refusal: nothing runs and nothing is stored.
    m_ui.Reset();
    Answer("check 7; set Channel:=65; click Run Multiplexer; cancel");
    EXPECT_TRUE(m_doc->OnCmdMsg(cmd::kMultiplexer));
    EXPECT_EQ(g_iMuxChannel[6], 0);
    EXPECT_EQ(m_doc->m_iMuxImmediateChannel, 9);

    // OK alone: the settings stored, no run.
    m_ui.Reset();
    Answer("check 7; ok");
    EXPECT_TRUE(m_doc->OnCmdMsg(cmd::kMultiplexer));
    EXPECT_TRUE(m_ui.Boxes().empty()) << Texts();
    EXPECT_EQ(g_iMuxChannel[6], 1);
    EXPECT_EQ(ectest::FrameWords(vi, frame::StartSweep).size(), 2u);
    EXPECT_EQ(ectest::FrameWords(vi, frame::SelectMuxChannel).size(), 2u);

    // "Run Multiplexer" with no channel ticked: no prompt, no run, and the number of runs kept.
    m_ui.Reset();
    Answer("uncheck 2; uncheck 4; uncheck 7; check Manual; click Run Multiplexer");
    EXPECT_TRUE(m_doc->OnCmdMsg(cmd::kMultiplexer));
    EXPECT_TRUE(m_ui.Boxes().empty()) << Texts();
    EXPECT_TRUE(m_prompts.empty());
    EXPECT_EQ(ectest::FrameWords(vi, frame::StartSweep).size(), 2u);
    EXPECT_EQ(m_doc->m_nRepetitiveRuns, 4);
    EXPECT_EQ(m_doc->m_iRunPromptMode, 1);
    EXPECT_EQ(m_doc->m_iRepetitiveRun, 0);
}

// "&End Run" in the multiplexer's trigger prompt ends the command before any channel is
// switched and sends no escape byte after the frame that armed the trigger; the instrument's next
// frame disarms it, so that a pulse of the line then sends no notice.
TEST_F(Sequences, MultiplexerTriggerPromptEndRunSendsNoEscape)
{
    VirtualInstrument vi({ "--speed", "10" });
    ectest::Connect(vi);
    MakeDoc();
    Answer("check 3; check External Trigger; set Base Filename=" + m_dir + "/X; click Run Multiplexer",
           [](plat::DialogDriver& d) { return d.Cancel(); });
    const std::size_t controls = ectest::ControlByteValues(vi).size();
    m_doc->OnMultiplexer();
    EXPECT_EQ(m_prompts, std::vector<std::string>{ "Run External Trigger Waiting" });
    // Once a marker sent afterwards is logged, all that the command sent is.
    CRunEngine marker;
    runtest::SendMarker(marker, vi);
    EXPECT_EQ(ectest::FrameWords(vi, frame::ArmTrigger).size(), 1u);
    EXPECT_EQ(ectest::ControlByteValues(vi).size(), controls);
    EXPECT_TRUE(ectest::FrameWords(vi, frame::SelectMuxChannel).empty());
    EXPECT_TRUE(ectest::FrameWords(vi, frame::StartSweep).empty());
    EXPECT_FALSE(plat::IsRegularFile(m_dir + "/X3.bin"));
    EXPECT_EQ(m_doc->m_iRepetitiveRun, 0);
    ASSERT_TRUE(vi.FireTrigger());
    ASSERT_TRUE(vi.WaitForEvent([](const nlohmann::json& e) { return e["event"] == "trigger"; }));
    EXPECT_EQ(vi.Events("trigger").back()["armed"], false);
}

TEST_F(Sequences, NoMultiplexerFound)
{
    VirtualInstrument vi({ "--no-mux" });
    ectest::Connect(vi);
    MakeDoc();
    Answer("check 5; set Base Filename=" + m_dir + "/N; click Run Multiplexer");
    m_doc->OnMultiplexer();
    // The dialog's counter/reference command says it first; the run's channel command again.
    ASSERT_EQ(m_ui.Boxes().size(), 2u);
    for (const auto& box : m_ui.Boxes()) {
        EXPECT_EQ(box.text, "No multiplexer found.");
        EXPECT_EQ(box.caption, "Error");
    }
    EXPECT_TRUE(ectest::FrameWords(vi, frame::StartSweep).empty());
    EXPECT_FALSE(plat::IsRegularFile(m_dir + "/N5.bin"));
    EXPECT_EQ(m_doc->m_iRepetitiveRun, 0);
}

} // namespace
