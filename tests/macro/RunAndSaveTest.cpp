// The macro commands for techniques, runs, files and prompts: the names the save commands build,
// tech with its defaults and refusals, test mode, the prompts, and runs against the virtual
// instrument (a refused run starts nothing and the macro goes on).
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/CDelayPrm.h"
#include "engine/RunFixture.h"
#include "engine/headlessrun.h"
#include "engine/runobserver.h"
#include "link/framecodes.h"
#include "macro/CMacro.h"
#include "platform/files.h"
#include "support/InstrumentProgram.h"
#include "support/TempHome.h"
#include "support/UiTest.h"
#include "technique/CParam19F.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class MacroCommands : public ectest::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        g_iOverrideWarning = 0;
    }
    void TearDown() override
    {
        g_iOverrideWarning = 1;
        UiTest::TearDown();
    }

    void Run(const std::string& text)
    {
        g_strMacroText = text;
        doc.RunMacro();
    }

    // Gives the setup side a few points of a CV, as a run leaves them.
    void FakeData()
    {
        engine::SetDocumentTechnique(doc, tech::CV, 0, 0);
        doc.m_setup.m_iPointCount = 3;
        for (int i = 0; i < 3; ++i) {
            doc.m_pRawX[i] = 0.1f * static_cast<float>(i);
            doc.m_pRawY[i] = 1e-6f * static_cast<float>(i);
        }
    }

    std::string dir = ectest::MakeTempDir("macrofiles");
    CEcDoc doc;
};

struct NameCase
{
    const char* what;
    std::string text;
    std::string name;
};

TEST_F(MacroCommands, SaveNamesTakeFolderLoopsAndExtension)
{
    const std::string d = dir;
    const NameCase cases[] = {
        { "an extension of the system's files is replaced", "save:test.txt\n", "test.bin" },
        { "so is any other, from the first '.' before a letter", "save:cv_0.05Vs.v2.dat\n", "cv_0.05Vs.bin" },
        { "in the folder, pass 2 of a loop", "folder:" + d + "\nfor:2\nsave:test.dat\nnext\n", d + "/test_2.bin" },
        { "a trailing blank and slash of the folder go", "folder:" + d + "/ \ntsave:a\n", d + "/a.txt" },
        { "a '.' in a folder's name stays", "folder:\ncsvsave:" + d + "/a.v2/cv\n", d + "/a.v2/cv.csv" },
        { "fileno offsets, loops J .. A then the plain loop",
          "folder:\nfileno:10\nfora:2\nfor:3\nsave:x\nnext\nnexta\n",
          "x_A2_13.bin" },
        { "file takes the filtered parameter", "file:/a b:c\n", "abc" },
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        Run(c.text);
        EXPECT_EQ(doc.m_strMacroFileName, c.name);
    }
    // Without points nothing is written, and nothing is said.
    EXPECT_TRUE(doc.m_arrMacroFilesWritten.empty());
    EXPECT_FALSE(plat::PathTaken(d + "/a.txt"));
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(MacroCommands, SaveWritesTheDataAndLeavesFileSaveAsking)
{
    FakeData();
    std::filesystem::create_directory(dir + "/a.v2");
    doc.m_iDataSaved = 0;
    Run("save:" + dir + "/a.v2/cv\ntsave:" + dir + "/a.v2/cv\nwbox:done\n");
    EXPECT_EQ(doc.m_arrMacroFilesWritten, (std::vector<std::string>{ dir + "/a.v2/cv.bin", dir + "/a.v2/cv.txt" }));
    CExpData data;
    data.m_strPathName = dir + "/a.v2/cv.bin";
    ASSERT_EQ(data.ReadFile(), 1);
    EXPECT_EQ(data.m_iTechnique, tech::CV);
    EXPECT_EQ(doc.m_iDataSaved, 1);
    EXPECT_EQ(doc.m_strTextBuffer, "done\n");
    // The data file names the document, and the text saved after it names the data file.
    EXPECT_EQ(doc.m_strTitle, "cv.bin");
    const std::string text = ectest::ReadWholeFile(dir + "/a.v2/cv.txt");
    EXPECT_NE(text.find("\r\nFile: cv.bin\r\n"), std::string::npos) << text;

    // The macro's save mode stays, and File > Save still asks for a name.
    EXPECT_EQ(doc.m_iSaveMode, 2);
    doc.OnFileSave();
    EXPECT_EQ(ui.FileRequests().size(), 1u);
}

// A macro that saves one name twice keeps both files; the notice names its own earlier save as
// what took the name, and a file that stood there before as another file.
TEST_F(MacroCommands, ANameSavedTwiceKeepsBothAndSaysWhatTookIt)
{
    FakeData();
    const std::string a = dir + "/a";
    std::ofstream(dir + "/b.txt", std::ios::binary) << "another program's";
    Run("tsave:" + a + "\ntsave:" + a + "\ntsave:" + dir + "/b\n");
    EXPECT_EQ(doc.m_arrMacroFilesWritten, (std::vector<std::string>{ a + ".txt", a + "-2.txt", dir + "/b-2.txt" }));
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text,
              a + ".txt was taken by an earlier save of this macro when the data were saved.\nThey were saved to " + a
                  + "-2.txt.\n\n" + dir + "/b.txt was taken by another file when the data were saved.\nThey were "
                  + "saved to " + dir + "/b-2.txt.");
}

// A text file that leaves out a header the code page lacks says so; no data file holds the
// header the macro set, so the notice claims none.
TEST_F(MacroCommands, ATextFileWithoutItsDataFileSaysWhatItLeftOut)
{
    FakeData();
    Run("header:\xC4\xB0stanbul\ntsave:" + dir + "/t\n");
    doc.ShowPendingRecordNotices();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text,
              "The text file " + dir
                  + "/t.txt holds Windows-1252 characters alone, which have no \"\xC4\xB0\": the header was left "
                    "out of it.");
}

// A header or a note longer than a data file holds is cut in the data files, said once for each
// when the macro ends; the text file keeps it whole.
TEST_F(MacroCommands, AHeaderOrNoteCutForTheDataFileIsSaid)
{
    FakeData();
    const std::string header(5000, 'h');
    const std::string note = std::string(4095, 'n') + "!";
    Run("header:" + header + "\nnote:" + note + "\nfor:2\nsave:" + dir + "/long\nnext\ntsave:" + dir + "/long\n");
    ASSERT_EQ(doc.m_arrMacroFilesWritten.size(), 3u);
    CExpData data;
    data.m_strPathName = dir + "/long_2.bin";
    ASSERT_EQ(data.ReadFile(), 1);
    EXPECT_EQ(data.m_strHeader, header.substr(0, 4095));
    EXPECT_EQ(data.m_strNote, note.substr(0, 4095));
    std::vector<std::uint8_t> text;
    ASSERT_TRUE(plat::ReadFileBytes(dir + "/long.txt", text));
    EXPECT_NE(std::string(text.begin(), text.end()).find(header + "\r\n"), std::string::npos);
    ASSERT_EQ(Texts(),
              std::vector<std::string>{ "The header is longer than a data file holds: " + dir
                                        + "/long_1.bin keeps its first 4095 bytes of it, as do the data files saved "
                                          "after it with the same header; a text file keeps it whole.\n\n"
                                          "The note is longer than a data file holds: "
                                        + dir
                                        + "/long_1.bin keeps its first 4095 bytes of it, as do the data files saved "
                                          "after it with the same note; a text file keeps it whole." });
    EXPECT_EQ(ui.Boxes()[0].caption, "Warning");

    // A header that fits is not said.
    ui.Reset();
    Run("header:short\nnote:short\nsave:" + dir + "/fits\n");
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(MacroCommands, CheckerKeepsTheFolderOfADottedPath)
{
    std::filesystem::create_directory(dir + "/a.v2");
    CMacro macro;
    macro.m_strText = "save:" + dir + "/a.v2/cv";
    EXPECT_EQ(macro.CheckLines(), 1);
    EXPECT_EQ(macro.m_strFileName, dir + "/a.v2/cv.bin");
}

TEST_F(MacroCommands, TechniqueSelectsResetsAndRefuses)
{
    Run("tech:dpp\n");
    EXPECT_EQ(doc.m_setup.m_iTechnique, tech::DPV);
    EXPECT_EQ(doc.m_setup.m_iPolarographic, 1);

    // tech sets the defaults of the technique: parameter lines come after it.
    Run("tech:cv\n");
    const float defaultInitE = doc.m_setup.m_fInitE;
    Run("tech:cv\nei:0.3\ntech:cv\n");
    EXPECT_EQ(doc.m_setup.m_fInitE, defaultInitE);

    Run("tech:secm\ndisp:after\nei:0.3\n");
    EXPECT_EQ(doc.m_setup.m_iTechnique, 0);
    EXPECT_EQ(doc.m_setup.m_fInitE, defaultInitE);
    ASSERT_EQ(Texts(), std::vector<std::string>{ "Invalid technique for this model." });
    EXPECT_EQ(ui.Boxes()[0].caption, "Error");
}

TEST_F(MacroCommands, TestModeSkipsRunsFilesAndWaits)
{
    FakeData();
    Run("macrotest\nrun\nsave:" + dir + "/t\ndelay:5\nwait:10000\ntech:lsv\n");
    EXPECT_EQ(doc.m_iMacroEnd, 0);
    EXPECT_EQ(doc.m_iRunning, 0);
    EXPECT_TRUE(doc.m_arrMacroFilesWritten.empty());
    // tech still takes effect.
    EXPECT_EQ(doc.m_setup.m_iTechnique, tech::LSV);
}

TEST_F(MacroCommands, PromptsAndZeroWaits)
{
    int prompts = 0;
    ui.OnDialog([&](plat::Dialog& d) {
        EXPECT_EQ(d.ResourceId(), CDelayPrm::kResource);
        EXPECT_EQ(static_cast<CDelayPrm&>(d).m_iTotal, 2);
        ++prompts;
        return plat::kIdCancel;
    });
    Run("mbox:Insert the next electrode\ndelay:0\nwait:0\ndelay:2.9\nbeep\n");
    ASSERT_EQ(Texts(), std::vector<std::string>{ "Insertthenextelectrode" });
    EXPECT_EQ(ui.Boxes()[0].caption, "Inform");
    EXPECT_EQ(ui.Boxes()[0].icon, plat::MsgIcon::None);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(ui.Beeps().size(), 1u);
    EXPECT_EQ(doc.m_iMacroEnd, 0);
}

// A run command whose run the override question refuses: the command has normalised the setup
// block and starts nothing.
class RefusedRuns : public MacroCommands
{
protected:
    class RefusingUi : public plat::ScriptedUi
    {
    public:
        plat::Answer MessageBox(const plat::MessageBoxRequest& request) override
        {
            if (request.text == kOverride)
                QueueAnswer(plat::Answer::Cancel);
            return ScriptedUi::MessageBox(request);
        }
    };
    static constexpr const char* kOverride = "Present data will be overridden!";

    void SetUp() override
    {
        MacroCommands::SetUp();
        plat::SetUi(&refusing);
        g_iOverrideWarning = 1;
        // The data-length rule of the multi-step row counts against the default length.
        g_nSystemDataLength = 256000;
    }
    void TearDown() override
    {
        g_nSystemDataLength = m_dataLength;
        MacroCommands::TearDown();
    }

    // The boxes of the run command before its override question.
    std::vector<std::string> Corrections() const
    {
        std::vector<std::string> texts;
        for (const auto& box : refusing.Boxes())
            if (box.text != kOverride)
                texts.push_back(box.text);
        return texts;
    }

    double Setup(const char* name)
    {
        const ParamField* f = FindParamField(name);
        return f->kind == ParamKind::Int ? f->Ints(doc.m_setup)[0] : f->Floats(doc.m_setup)[0];
    }

    RefusingUi refusing;
    const int m_dataLength = g_nSystemDataLength;
};

struct Taken
{
    const char* field;
    double value; ///< the field after the run command
};

struct CorrectionCase
{
    const char* what;
    const char* lines;
    const char* box; ///< the correction said, "" for none
    std::vector<Taken> taken;
};

const CorrectionCase kCorrections[] = {
    { "the macro's slow scan rate: no box, the next step of the ladder",
      "tech:cv\nei:0\neh:0.1\nel:-0.1\nv:0.0005\nsi:0.0003\n",
      "",
      { { "m_fSampleInterval2", 0.0005 } } },
    { "a window wider than 6.5535 V",
      "tech:cv\neh:4\nel:-3\nv:0.001\nsi:0.0005\n",
      "When scan potential range exceeds 6.5535V, sample interval 0.0005V is not valid. It is adjusted to 0.001V",
      { { "m_fSampleInterval2", 0.001 } } },
    { "automatic sensitivity",
      "tech:cv\nv:0.001\nautosens\nsi:0.0005\n",
      "Minimum sample interval 0.001V, if automatic sensitivity or two electrodes swapped.",
      { { "m_fSampleInterval2", 0.001 } } },
    { "an electrode swap above 6.25 V/s",
      "tech:cv\nv:10\nswapon\n",
      "Electrode swap works if scan rate is less than 6.25V/s for single channel measurements.",
      { { "m_iSwap", 0 } } },
    // Auxiliary recording clears the swap without a word before its scan-rate rule sees it; the
    // swap that the run command keeps is then switched off with that rule's box.
    { "an electrode swap above 6.25 V/s beside auxiliary recording",
      "tech:cv\nauxon\nswapon\nv:10\n",
      "Electrode swap works if scan rate is less than 6.25V/s for single channel measurements.",
      { { "m_iSwap", 0 }, { "m_iAux", 1 } } },
    { "a swap beside auxiliary recording at 6.25 V/s stays on",
      "tech:cv\nauxon\nswapon\nv:6.25\n",
      "",
      { { "m_iSwap", 1 }, { "m_iAux", 1 } } },
    { "too many points over the macro's cycles",
      "tech:step\nsi:0.001\nst1:50\ncl:6\n",
      "Too many data points. Automatically increase the sample interval.",
      { { "m_fSampleInterval2", 0.002 } } },
    { "the titration's segments, not the block's second count, are the cycles counted",
      "tech:pitt\n",
      "",
      { { "m_fSampleInterval", 1 } } },
    { "limits taken from the open-circuit potential stay as set",
      "tech:cv\neiocenter\neh:-0.1\nel:0.1\n",
      "",
      { { "m_fHighE", -0.1 } } },
    // What the dialog's OK changes without a word and the run command does not take back.
    { "a quiet time off the dialog's 0.1 s grid stays as set", "tech:cv\nqt:2.37\n", "", { { "m_fQuietTime", 2.37 } } },
    { "cycles whose last segment cannot reach Final E keep their count and the Final E option",
      "tech:cv\nei:0\neh:0.1\nel:-0.1\nv:1\npn:n\ncl:3\nefon\nef:0.1\n",
      "",
      { { "m_fSegments", 3 }, { "m_fSegments2", 3 }, { "m_iFinalEOn", 1 }, { "m_fFinalE", 0.1 } } },
    { "a preelectrolysis time in parts of a second stays as set",
      "tech:be\nbept:2.6\n",
      "",
      { { "m_fHoldTime", 2.6 } } },
    { "electrode 2 beside auxiliary recording stays on",
      "tech:cv\nv:0.1\nauxon\ne2on\n",
      "",
      { { "m_iAux", 1 }, { "m_iE2On", 1 } } },
};

// The run command's check sees the values the macro set; its corrections that the run takes back or
// a box tells reach the fields the run reads, and the others leave the macro's values.
TEST_F(RefusedRuns, TheCheckSeesTheMacrosValuesAndTheRunTakesItsCorrections)
{
    for (const CorrectionCase& c : kCorrections) {
        SCOPED_TRACE(c.what);
        refusing.Reset();
        doc.m_iDataSaved = 0;
        Run(std::string(c.lines) + "run\n");
        EXPECT_EQ(Corrections(), *c.box ? std::vector<std::string>{ c.box } : std::vector<std::string>{});
        EXPECT_EQ(refusing.Boxes().empty() ? "" : refusing.Boxes().back().text, kOverride);
        for (const Taken& t : c.taken) {
            SCOPED_TRACE(t.field);
            EXPECT_NEAR(Setup(t.field), t.value, 1e-6);
        }
    }

    // Sweep-step functions with the auxiliary signal that Setup > Parameters took at slow rates:
    // a macro's faster sweep leaves the link no time to stream it, and the signal is turned off.
    Run("tech:ssf\n");
    doc.m_setup.m_iAux = 1;
    doc.m_iDataSaved = 0;
    refusing.Reset();
    Run("v1:5\nrun\n");
    EXPECT_EQ(Corrections(), std::vector<std::string>{ CParam19F::kAuxBeyondTheStreamText });
    EXPECT_EQ(doc.m_setup.m_iAux, 0);

    // A second run starts from the interval entered, not from the one the first run worked at.
    Run("tech:cv\nv:0.1\nsi:0.001\n");
    doc.m_setup.m_fSampleInterval = 0.004f;
    Run("run\n");
    EXPECT_FLOAT_EQ(doc.m_setup.m_fSampleInterval2, 0.001f);
}

// Runs of a short CV against the virtual instrument.
class MacroRuns : public runtest::DocumentRunTest
{
protected:
    void Run(const std::string& text)
    {
        g_strMacroText = text;
        doc.RunMacro();
    }

    std::string dir = ectest::MakeTempDir("macroruns");
    CEcDoc doc;
    const std::string cv = "tech:cv\nei:0\neh:0.3\nel:0\npn:p\nv:1\nsi:0.002\ncl:2\nqt:0\n";
};

// A run that Run Experiment refuses starts nothing and the macro goes on, but the saves after it
// write nothing: the data on display are the run's before. The box at the macro's end names the
// refused run and the files not written; a later run is saved again.
TEST_F(MacroRuns, ARefusedRunStartsNothingAndItsSavesWriteNothing)
{
    struct RefusalCase
    {
        const char* what;
        std::string lines;
        bool cancel; ///< the override warning is answered Cancel
        int starts;  ///< the runs the instrument heard start
        std::vector<std::string> written;
        std::string end; ///< the box at the macro's end
    };
    const std::string cp = "tech:cp\nic:1e-6\nia:1e-6\ntc:0.2\nta:0.2\neh:1\nel:-1\ncl:2\nqt:0\n";
    const RefusalCase cases[] = {
        // The text file leaves the data unsaved: the second pass's run asks and is refused.
        { "Cancel at the override warning",
          cv + "folder:" + dir + "\nfor:2\nrun\ntsave:cv\nnext\n",
          true,
          1,
          { dir + "/cv_1.txt" },
          "The run of line 12 (pass 2 of the for loop) was refused (Present data will be overridden!): " + dir
              + "/cv_2.txt was not written." },
        { "chronopotentiometry on the internal dummy cell",
          cp + "folder:" + dir + "\nrun\nsave:a\ndummyon\nrun\nsave:b\ntsave:b\ndummyoff\nrun\nsave:c\n",
          false,
          2,
          { dir + "/a.bin", dir + "/c.bin" },
          "The run of line 14 was refused (Can not run CP with internal dummy cell. Please use external dummy "
          "cell.): "
              + dir + "/b.bin and " + dir + "/b.txt were not written." },
    };
    ectest::VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
    ectest::Connect(vi);
    const auto starts = [&vi] {
        return ectest::FrameWords(vi, frame::StartSweep).size()
            + ectest::FrameWords(vi, frame::StartChronopotentiometry).size();
    };
    g_iOverrideWarning = 1;
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        if (c.cancel)
            m_ui.QueueAnswer(plat::Answer::Cancel);
        doc.m_iDataSaved = 1;
        const std::size_t startsBefore = starts();
        Run(c.lines);
        EXPECT_EQ(doc.m_iMacroEnd, 0);
        EXPECT_EQ(doc.m_arrMacroFilesWritten, c.written);
        std::vector<std::string> present;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            present.push_back(entry.path().string());
        std::sort(present.begin(), present.end());
        EXPECT_EQ(present, c.written);
        ASSERT_EQ(m_ui.Boxes().size(), 2u);
        EXPECT_EQ(m_ui.Boxes()[1].text, c.end);
        EXPECT_EQ(starts() - startsBefore, static_cast<std::size_t>(c.starts));
        for (const std::string& file : present)
            std::filesystem::remove(file);
    }
}

TEST_F(MacroRuns, ASecondRunOfALoopedSaveKeepsTheFirstRunsFiles)
{
    ectest::VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
    ectest::Connect(vi);
    const std::string path = dir + "/loop.txt";
    std::ofstream(path, std::ios::binary) << cv + "folder:" + dir + "\nfor:2\nrun\nsave:rs\nnext\n";
    ASSERT_EQ(doc.RunMacroFile(path), 1);
    const std::vector<std::string> files = { dir + "/rs_1.bin", dir + "/rs_2.bin" };
    ASSERT_EQ(doc.m_arrMacroFilesWritten, files);
    std::vector<std::vector<std::uint8_t>> first(2);
    for (std::size_t k = 0; k < 2; ++k)
        ASSERT_TRUE(plat::ReadFileBytes(files[k], first[k]));

    // The same macro again is refused before it runs, by the name of the first file it would write.
    m_ui.Reset();
    EXPECT_EQ(doc.RunMacroFile(path), 0);
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_EQ(m_ui.Boxes()[0].text, "Error in line 13: save:rs\nFile " + dir + "/rs_1.bin already exists.");
    for (std::size_t k = 0; k < 2; ++k) {
        std::vector<std::uint8_t> now;
        ASSERT_TRUE(plat::ReadFileBytes(files[k], now));
        EXPECT_EQ(now, first[k]) << files[k];
    }
    EXPECT_EQ(ectest::FrameWords(vi, 13).size(), 2u);
}

// The check passes a save whose file is not there yet; a file that another program writes at the
// name while the run goes on stays, and the data take the next free name, said at the end. With
// "fileoverride" the save replaces it.
TEST_F(MacroRuns, AFileWrittenAtTheSaveNameDuringTheRunIsKept)
{
    ectest::VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
    ectest::Connect(vi);
    const std::string theirs = "written while the run went on";
    engine::SetRunObserver([&](const CRunEngine&) {
        for (const char* name : { "/cv.bin", "/cv.txt" })
            ASSERT_TRUE(plat::WriteFileAtomic(dir + name, theirs.data(), theirs.size()));
    });
    const std::string macro = dir + "/m.txt";
    std::ofstream(macro, std::ios::binary) << cv + "folder:" + dir + "\nrun\nsave:cv\ntsave:cv\n";
    ASSERT_EQ(doc.RunMacroFile(macro), 1);

    const std::vector<std::string> files = { dir + "/cv-2.bin", dir + "/cv-2.txt" };
    EXPECT_EQ(doc.m_arrMacroFilesWritten, files);
    for (const char* name : { "/cv.bin", "/cv.txt" }) {
        std::vector<std::uint8_t> kept;
        ASSERT_TRUE(plat::ReadFileBytes(dir + name, kept));
        EXPECT_EQ(std::string(kept.begin(), kept.end()), theirs) << name;
    }
    CExpData data;
    data.m_strPathName = files[0];
    ASSERT_EQ(data.ReadFile(), 1);
    EXPECT_GT(data.m_iPointCount, 0);
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_EQ(m_ui.Boxes()[0].caption, "Warning");
    EXPECT_EQ(m_ui.Boxes()[0].text,
              dir + "/cv.bin was taken by another file when the data were saved.\nThey were saved to " + files[0]
                  + ".\n\n" + dir + "/cv.txt was taken by another file when the data were saved.\nThey were saved to "
                  + files[1] + ".");

    // Told to override, the saves replace what stands there.
    m_ui.Reset();
    std::ofstream(macro, std::ios::binary) << cv + "folder:" + dir + "\nfileoverride\nrun\nsave:cv\ntsave:cv\n";
    ASSERT_EQ(doc.RunMacroFile(macro), 1);
    engine::SetRunObserver(nullptr);
    EXPECT_EQ(doc.m_arrMacroFilesWritten, (std::vector<std::string>{ dir + "/cv.bin", dir + "/cv.txt" }));
    data.m_strPathName = dir + "/cv.bin";
    EXPECT_EQ(data.ReadFile(), 1);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
}

// The instrument goes away during a macro's run: the run's points are saved by the automatic
// save and are the present data before "Link failed." stands.
TEST_F(MacroRuns, ALostLinkSavesThePointsBeforeItsBox)
{
    ectest::VirtualInstrument vi({ "--speed", "1" });
    ectest::Connect(vi);
    g_iAutoSave = 1;
    bool savedWhenSaid = false;
    int shownWhenSaid = -1;
    ectest::WatchedUi watched(m_ui, [&](const std::string& text) {
        if (text == "Link failed.") {
            savedWhenSaid = doc.m_iDataSaved && plat::IsRegularFile(doc.m_strAutoSavePath);
            shownWhenSaid = doc.m_data.m_iPointCount;
        }
    });
    plat::SetUi(&watched);
    const auto killInRun = std::make_shared<std::function<void()>>();
    *killInRun = [&, killInRun] {
        if (!ectest::FrameWords(vi, frame::StartSweep).empty())
            plat::ScheduleAction(400, [&] { vi.Stop(SIGKILL); });
        else
            plat::ScheduleAction(5, *killInRun);
    };
    plat::ScheduleAction(0, *killInRun);
    Run("tech:cv\nei:0\neh:0.3\nel:0\npn:p\nv:0.1\nsi:0.002\ncl:2\nqt:0\nrun\n");
    plat::SetUi(&m_ui);
    g_iAutoSave = 0;
    ASSERT_EQ(m_ui.Boxes().size(), 2u);
    EXPECT_EQ(m_ui.Boxes()[0].text, "Link failed.");
    EXPECT_TRUE(savedWhenSaid);
    EXPECT_GT(shownWhenSaid, 0);
    // The macro's end names the run and the file of its points.
    EXPECT_EQ(m_ui.Boxes()[1].text,
              "The run of line 10 failed. It measured " + std::to_string(shownWhenSaid)
                  + " points: " + doc.m_strAutoSavePath + " holds them.");
}

// Values that the dialog's OK would change without a word run as the macro set them, and the data
// file keeps what ran: a quiet time off the 0.1 s grid; cycles whose last segment ends where it
// starts, at Final E; a Sweep Segments count of FT A.C. voltammetry beyond the two it makes.
TEST_F(MacroRuns, TheFileKeepsTheValuesTheRunMadeWith)
{
    struct FileCase
    {
        const char* what;
        const char* lines;
        int points;
        std::vector<Taken> kept;
        const char* box = ""; ///< the box the run command shows, "" none
    };
    const FileCase cases[] = {
        { "quiet time and cycles with the Final E option",
          "tech:cv\nei:0\neh:0.1\nel:-0.1\nv:1\nqt:0.37\npn:n\ncl:3\nefon\nef:0.1\n",
          300,
          { { "m_fQuietTime", 0.37 }, { "m_fSegments", 3 }, { "m_fSegments2", 3 }, { "m_iFinalEOn", 1 } } },
        { "FT A.C. voltammetry of three segments",
          "tech:ftacv\nei:0\nef:0.2\nqt:0\ncl:3\ntotalpoint:8192\n",
          8192,
          { { "m_fSegments", 2 }, { "m_fSegments2", 2 } } },
        { "one segment stopped at Final E",
          "tech:cv\nei:0\neh:0.1\nel:-0.1\nv:1\nqt:0\npn:n\ncl:1\nefon\nef:-0.05\n",
          50,
          { { "m_fSegments", 1 }, { "m_iFinalEOn", 1 } } },
        { "an electrode swap above 6.25 V/s beside auxiliary recording runs without the swap",
          "tech:cv\nei:0\neh:0.1\nel:-0.1\nqt:0\nauxon\nswapon\nv:10\n",
          300,
          { { "m_iSwap", 0 }, { "m_iAux", 1 }, { "m_fScanRate", 10 } },
          "Electrode swap works if scan rate is less than 6.25V/s for single channel measurements." },
    };
    ectest::VirtualInstrument vi({ "--cell", "redox", "--speed", "20" });
    ectest::Connect(vi);
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        Run(std::string(c.lines) + "run\nfileoverride\nsave:" + dir + "/kept\n");
        EXPECT_EQ(doc.m_iMacroEnd, 0);
        if (*c.box) {
            ASSERT_EQ(m_ui.Boxes().size(), 1u);
            EXPECT_EQ(m_ui.Boxes()[0].text, c.box);
        } else {
            EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
        }
        CExpData data;
        data.m_strPathName = dir + "/kept.bin";
        ASSERT_EQ(data.ReadFile(), 1);
        EXPECT_EQ(data.m_iPointCount, c.points);
        for (const Taken& t : c.kept) {
            SCOPED_TRACE(t.field);
            const ExpDataField* f = CExpData::FindField(t.field);
            ASSERT_NE(f, nullptr);
            EXPECT_NEAR(f->kind == ExpDataField::Int ? f->Ints(data)[0] : f->Floats(data)[0], t.value, 1e-6);
        }
    }
}

// A run command whose check corrects the interval: the instrument, the data file and the listing
// take the corrected interval, and the run ends as it should.
TEST_F(MacroRuns, TheCorrectedIntervalIsTheOneTheInstrumentTheFileAndTheListingTake)
{
    ectest::VirtualInstrument vi({ "--cell", "redox" });
    ectest::Connect(vi);
    Run("tech:cv\nei:0\neh:0.1\nel:-0.1\nv:1\nsi:0.0003\nqt:0\ncl:1\nrun\nfolder:" + dir + "\nsave:cv\ntsave:cv\n");
    EXPECT_EQ(doc.m_iMacroEnd, 0);
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_EQ(m_ui.Boxes()[0].text, "Minimum sample interval 0.001V when scan rate is greater than 0.001V/s.");
    const auto starts = ectest::FrameWords(vi, 13);
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_GT(starts[0].size(), 15u);
    EXPECT_EQ(starts[0][15], 100);

    CExpData data;
    data.m_strPathName = dir + "/cv.bin";
    ASSERT_EQ(data.ReadFile(), 1);
    EXPECT_FLOAT_EQ(data.m_fSampleInterval, 0.001f);
    EXPECT_FLOAT_EQ(data.m_fSampleInterval2, 0.001f);
    EXPECT_GT(data.m_iPointCount, 0);
    std::vector<std::uint8_t> text;
    ASSERT_TRUE(plat::ReadFileBytes(dir + "/cv.txt", text));
    EXPECT_NE(std::string(text.begin(), text.end()).find("Sample Interval (V) = 0.001\r\n"), std::string::npos);
}

} // namespace
