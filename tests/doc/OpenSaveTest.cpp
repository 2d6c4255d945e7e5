// Opening and saving documents: data files through both blocks, the save modes and their
// failures, Save As of a data file, the companion text file, the choice of reader by the
// extension, the impedance fix-up and the circuit conversion of a load.
#include "DocFileFixture.h"
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "platform/files.h"
#include "platform/log.h"
#include "sim/circuit/CCircuitEditor.h"
#include "support/FileSizeLimit.h"
#include "support/ParamBlockUtil.h"
#include "support/SmallTmpfs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

#include <sys/resource.h>

using ectest::DocFileFixture;

namespace {

class OpenSave : public DocFileFixture
{ };

// The fields that shape a file (technique, point counts, blocks that follow the points) or that
// the presentation recomputes (the window); the tests give them their own values.
const std::set<std::string> kShapeFields = {
    "m_iTechnique",    "m_iPointCount", "m_iPointCount2", "m_iImageRows",  "m_iImageCols",
    "m_iInsTextCount", "m_iSourceFit",  "m_iWindowFirst", "m_iWindowLast", "m_iSourceSimulation",
};

// A container whose every stored value differs from its default: the parameters, the points
// and extra points, inserted texts, file lists, the simulation block and the circuit tables
// with full terminal lists.
void FillEveryValue(CExpData& d)
{
    int n = 1;
    for (const ExpDataField& f : CExpData::Fields()) {
        if (f.group == ExpDataField::Carried || f.group == ExpDataField::Reserved || kShapeFields.count(f.name))
            continue;
        for (int i = 0; i < f.count; ++i, ++n) {
            if (f.kind == ExpDataField::Int)
                f.Ints(d)[i] += 1;
            else if (f.kind == ExpDataField::Float)
                f.Floats(d)[i] = f.Floats(d)[i] * 1.5f + 0.125f + 0.001f * static_cast<float>(n);
            else if (f.kind == ExpDataField::String)
                *f.Strings(d) += "v" + std::to_string(n);
            else
                f.Chars(d)[i] = static_cast<char>('A' + i % 26);
        }
    }
    for (int i = 0; i < d.DataLength(); ++i) {
        d.m_pX[i] = 0.5f * static_cast<float>(i + 1);
        d.m_pY[i] = 1e-6f * static_cast<float>(i + 2);
        d.m_pZ[i] = 3.0f * static_cast<float>(i + 3);
        d.m_pW[i] = i % 5 + 1;
    }
    d.m_iInsTextCount = 2;
    for (int k = 0; k < 2; ++k) {
        d.m_iInsTextAttr[k] = k + 3;
        d.m_iInsTextGroup[k] = k + 1;
        d.m_fInsTextX[k] = 0.25f * static_cast<float>(k + 1);
        d.m_fInsTextY[k] = 0.75f;
        d.m_strInsText[k] = "peak " + std::to_string(k);
    }
    d.m_strOverlayFiles = { "a.bin", "b.bin" };
    d.m_strParallelFiles = { "c.bin" };
    d.m_iElementCount = 3;
    d.m_iLinkCount = 2;
    for (int e = 1; e <= 3; ++e) {
        CCircuitElement& el = d.m_elements[e];
        std::strcpy(el.name, ("R" + std::to_string(e)).c_str());
        el.type = e;
        el.paramCount = 2;
        el.freeCount = 2;
        el.value[0] = 10.0f * static_cast<float>(e);
        el.leftCount = 20;
        el.rightCount = 20;
        for (int k = 0; k < 20; ++k) {
            el.left[k] = k + e;
            el.right[k] = 40 - k;
        }
    }
    for (int l = 1; l <= 2; ++l) {
        CCircuitLink& link = d.m_links[l];
        link.from = 100 * l;
        link.to = 100 * l + 1;
        link.pointCount = 100 * l + 2;
        for (int k = 0; k < 21; ++k)
            link.points[k] = { 100 * l + 3 + 2 * k, 100 * l + 4 + 2 * k };
    }
}

// The names of the container fields in which two files differ, for the failure message.
std::string DifferingFields(const std::string& a, const std::string& b)
{
    CExpData x(0);
    CExpData y(0);
    x.m_strPathName = a;
    y.m_strPathName = b;
    x.m_iLoad = y.m_iLoad = 1;
    if (!x.ReadFile() || !y.ReadFile())
        return "(unreadable)";
    std::string names;
    for (const ExpDataField& f : CExpData::Fields()) {
        bool same = true;
        for (int i = 0; i < f.count; ++i) {
            if (f.kind == ExpDataField::Int)
                same = same && f.Ints(x)[i] == f.Ints(y)[i];
            else if (f.kind == ExpDataField::Float)
                same = same && std::memcmp(f.Floats(x) + i, f.Floats(y) + i, 4) == 0;
            else if (f.kind == ExpDataField::String)
                same = same && *f.Strings(x) == *f.Strings(y);
            else
                same = same && f.Chars(x)[i] == f.Chars(y)[i];
        }
        if (!same)
            names += std::string(" ") + f.name;
    }
    for (int e = 1; e <= CExpData::kMaxElements; ++e)
        if (std::memcmp(&x.m_elements[e], &y.m_elements[e], sizeof(CCircuitElement)) != 0)
            names += " element " + std::to_string(e);
    return names;
}

} // namespace

// File > Open then a save writes back every value the file stores, byte for byte as the
// container's own rewrite of it: the simulation block (its float #100 included), the circuit
// tables with every terminal connection, m_fParam78, the points and extra points.
TEST_F(OpenSave, OpenThenSaveWritesBackEveryStoredValue)
{
    struct Case
    {
        const char* what;
        int technique;
        std::function<void(CExpData&)> shape;
    };
    const Case cases[] = {
        { "simulated CV", tech::CV, [](CExpData& d) { d.m_iSourceSimulation = 1; } },
        { "fitted LSV", tech::LSV, [](CExpData& d) { d.m_iSourceFit = 1; } },
        { "fitted impedance",
          tech::IMP,
          [](CExpData& d) {
              // Frequency bounds that hold the data, and no decade index inside them, so
              // that the load's impedance fix-up leaves them.
              d.m_iSourceFit = 1;
              d.m_fLowFreq = 0.1f;
              d.m_fHighFreq = 1e6f;
              d.m_fParam39 = 99.0f;
          } },
        { "charge-discharge with extra points", tech::GCD, [](CExpData& d) { d.m_iPointCount2 = 4; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CExpData file(0);
        FillEveryValue(file);
        // Sample intervals the sweep dialogs take: the open holds no value to their bounds.
        file.m_fSampleInterval = file.m_fSampleInterval2 = 0.002f;
        // Segments that hold the last segment shown.
        file.m_fSegments = 2.0f;
        file.m_iTechnique = c.technique;
        file.m_iPointCount = 6;
        file.m_iWindowLast = 6;
        c.shape(file);
        const std::string original = dir + "/original.bin";
        ASSERT_EQ(file.WriteDataFile(original), 1);

        // The container's rewrite: what ecctl bin roundtrip writes.
        CExpData reread(0);
        reread.m_strPathName = original;
        reread.m_iLoad = 1;
        ASSERT_EQ(reread.ReadFile(), 1);
        const std::string rewritten = dir + "/rewritten.bin";
        ASSERT_EQ(reread.WriteDataFile(rewritten), 1);

        CEcDoc opened;
        opened.m_setup.m_iInstrumentModel = 0; // every technique opens
        ASSERT_TRUE(opened.OnOpenDocument(original));
        EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;
        const std::string saved = dir + "/saved.bin";
        ASSERT_EQ(SaveTo(opened, saved), 1);

        std::vector<std::uint8_t> expected;
        std::vector<std::uint8_t> actual;
        ASSERT_TRUE(plat::ReadFileBytes(rewritten, expected));
        ASSERT_TRUE(plat::ReadFileBytes(saved, actual));
        EXPECT_TRUE(actual == expected) << "differs in" << DifferingFields(rewritten, saved);
    }
}

TEST_F(OpenSave, SavedFileLoadsBackIntoBothBlocks)
{
    Run(*doc, 0, 50);
    doc->m_setup.m_strHeader = "Header text";
    doc->m_setup.m_strNote = "Note text";
    doc->m_setup.m_fInitE = 0.25f;
    doc->m_setup.m_iSequential = 1;
    doc->m_setup.m_fParam78 = 5.0f;
    doc->m_iIrCompOff = 0;
    g_strText10 = "Ag/AgCl";
    g_iOption18 = 1;
    doc->m_iInsTextCount = 1;
    doc->m_strInsText[0] = "peak A";
    doc->m_fInsTextX[0] = 0.5f;
    const std::string path = dir + "/run.bin";
    ASSERT_EQ(SaveTo(*doc, path), 1);
    EXPECT_EQ(doc->m_iDataSaved, 1);

    g_strText10.clear();
    g_iOption18 = 0;
    CEcDoc other;
    ASSERT_TRUE(other.OnOpenDocument(path));
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(other.m_strTitle, "run.bin");
    EXPECT_EQ(other.m_strFilePath, path);
    EXPECT_EQ(other.m_strOpenPath, path);
    EXPECT_EQ(g_strCurrentFile, path);
    EXPECT_EQ(g_strDataFolder, dir);
    EXPECT_EQ(other.m_iDataSaved, 1);

    // Every parameter the file stores arrives in both blocks under its own name; the file keeps
    // the container's own m_fParam78, the reader corrects the impedance tables, and the
    // presentation step sets the window.
    const std::set<std::string> changed = {
        "m_fParam78", "m_iImpPoints", "m_fImpCycles", "m_iWindowFirst", "m_iWindowLast"
    };
    for (const ParamField& f : ParamBlockFields()) {
        if (f.presence != ParamPresence::Both || !CExpData::FindField(f.name) || changed.count(f.name))
            continue;
        SCOPED_TRACE(f.name);
        EXPECT_TRUE(ectest::FieldEqual(f, other.m_setup, doc->m_setup));
        EXPECT_TRUE(ectest::FieldEqual(f, other.m_data, doc->m_setup));
    }
    EXPECT_EQ(other.m_setup.m_fParam78, 0.0f);
    EXPECT_EQ(other.m_data.m_iFileVersion, kDataFileVersion);
    // The setup side of these lives outside the setup block.
    EXPECT_EQ(other.m_data.m_strText10, "Ag/AgCl");
    EXPECT_EQ(g_strText10, "Ag/AgCl");
    EXPECT_EQ(g_iOption18, 1);
    EXPECT_EQ(other.m_iIrCompOff, 0);
    EXPECT_EQ(other.m_setup.m_iSequential, 1);
    EXPECT_EQ(other.m_iInsTextCount, 1);
    EXPECT_EQ(other.m_strInsText[0], "peak A");
    EXPECT_EQ(other.m_fInsTextX[0], 0.5f);
    EXPECT_EQ(other.m_data.m_iWindowFirst, 0);
    EXPECT_EQ(other.m_data.m_iWindowLast, 50);
    EXPECT_FLOAT_EQ(other.m_pRawY[49], 5e-5f);
}

// A surface interrogation file's substrate segment count, which its dialog shows from the field
// its run reads: a count the dialog refuses is held there, in both blocks.
TEST_F(OpenSave, HeldSurfaceInterrogationSegmentsAreThoseItsRunReads)
{
    CEcDoc probe;
    probe.m_setup.m_iInstrumentModel = 2220;
    Run(probe, tech::SISECM, 40);
    probe.m_setup.m_fSegments = 500.0f;
    const std::string path = dir + "/si.bin";
    ASSERT_EQ(SaveTo(probe, path), 1);

    CEcDoc other;
    other.m_setup.m_iInstrumentModel = 2220;
    other.m_setup.m_fSegments = 3.0f;
    ui.Reset();
    ASSERT_TRUE(other.OnOpenDocument(path));
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text,
              "Segments in si.bin is 500.\nEnter an integer between 1 and 100.\nSegments is set to 3.");
    EXPECT_EQ(other.m_setup.m_fSegments, 3.0f);
    EXPECT_EQ(other.m_data.m_fSegments, 3.0f);
}

// A sweep-step text lists the scan rates only of the sweeps it holds: those of the others, 0, are
// held alike, and the box says so once, not once a segment.
TEST_F(OpenSave, ValuesOfOneFieldHeldAlikeAreSaidOnce)
{
    const std::string path = dir + "/ssf.txt";
    std::ofstream(path, std::ios::binary) << "Dec. 18, 2026   13:17:21\r\nSweep-Step Functions\r\nHeader: \r\n\r\n"
                                             "Segment = 2\r\nStep E (V) = 0.5\r\nStep Time (s) = 0.004\r\n\r\n"
                                             "Sweep Smpl Int (V) = 0.1\r\nStep Smpl Int (s) = 0.001\r\n"
                                             "Quiet Time (sec) = 2\r\nSensitivity (A/V) = 1e-6\r\n\r\n"
                                             "Potential/V, i/A__or__Time/sec, i/A\r\n\r\n"
                                             "1.000e-1, 0.000e+0\r\n2.000e-1, 1.000e-6\r\n3.000e-1, 2.000e-6\r\n"
                                             "1.000e-3, 3.000e-6\r\n2.000e-3, 4.000e-6\r\n";
    CEcDoc opened;
    ui.Reset();
    ASSERT_TRUE(opened.OnOpenDocument(path));
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text,
              "Scan Rate (V/s) is 0.\nEnter a number between 0.0001 and 50.\nScan Rate (V/s) is set to 0.1.");
}

// The box is the same whether the file did not open or its writes failed; the log says why.
TEST_F(OpenSave, SaveWithoutDialogThatCannotWriteKeepsTheDataUnsaved)
{
    std::vector<std::string> log;
    plat::SetLogTap([&log](plat::LogLevel level, const std::string& message) {
        if (level == plat::LogLevel::Error)
            log.push_back(message);
    });
    struct Case
    {
        const char* what;
        std::string path;
        std::string logged;
    };
    const ectest::SmallTmpfs disk;
    ASSERT_EQ(disk.Error(), "");
    ASSERT_TRUE(disk.Fill());
    const Case cases[] = {
        { "no such folder", dir + "/missing/run.bin", "create " },
        { "full disk", disk.Path() + "/run.bin", "write " + disk.Path() + "/run.bin: No space left on device" },
        { "a device", "/dev/full", "write /dev/full: is a device" },
        { "file-size limit", dir + "/run.bin", "write " },
    };
    Run(*doc, 0, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Reset();
        log.clear();
        {
            std::optional<ectest::FileSizeLimit> limit;
            if (std::string(c.what) == "file-size limit")
                limit.emplace(512);
            EXPECT_EQ(SaveTo(*doc, c.path), 0);
        }
        EXPECT_EQ(Texts(), std::vector<std::string>{ "Can not open file for write." });
        EXPECT_EQ(ui.Boxes().front().caption, "Error");
        EXPECT_EQ(doc->m_iDataSaved, 0);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].rfind("data file not written: " + c.logged, 0), 0u) << log[0];
    }
    EXPECT_NE(log[0].find(dir + "/run.bin: File too large"), std::string::npos) << log[0];
    plat::SetLogTap({});
}

// Data that the data length cut from a file never replace that file, by any save: without a
// dialog (also through a link) the write fails and says why, Save As shows why in one box before
// any question and writes nothing. Elsewhere they are saved, and a run's new data go anywhere.
TEST_F(OpenSave, DataReadCutAreNeverSavedOverTheirFile)
{
    constexpr int kPoints = 300000; // against the document's 128 K points
    auto written = std::make_unique<CExpData>(kPoints);
    written->m_iPointCount = kPoints;
    for (int i = 0; i < kPoints; ++i)
        written->m_pY[i] = static_cast<float>(i);
    const std::string file = dir + "/long.bin";
    ASSERT_EQ(written->WriteDataFile(file), 1);
    written.reset();
    const std::string before = ReadText(file);
    const std::string link = dir + "/link.bin";
    std::filesystem::create_symlink(file, link);
    const std::string cut = "'" + file
        + "' was read cut to the data length of 128K: 131071 of its 300000 points were read (512K reads them all)";

    ASSERT_TRUE(doc->OnOpenDocument(file));
    ASSERT_EQ(doc->m_iFileTaken, 1);
    EXPECT_EQ(doc->m_readCut.path, file);
    for (const std::string& target : { file, link }) {
        SCOPED_TRACE(target);
        EXPECT_EQ(SaveTo(*doc, target), 0);
        EXPECT_EQ(plat::LastFileError(),
                  "write " + target + ": " + cut + ", and saved over it they would lose the others");
    }
    ui.Reset();
    Choose(file);
    doc->OnCmdMsg(57604);
    EXPECT_EQ(Texts(),
              std::vector<std::string>{ cut
                                        + ".\nSaved over it, the data would lose the points that were not read: "
                                          "nothing was written. Please save them under another name." });
    EXPECT_TRUE(ReadText(file) == before);

    const std::string other = dir + "/other.bin";
    ASSERT_EQ(SaveTo(*doc, other), 1);
    CEcDoc check;
    ASSERT_TRUE(check.OnOpenDocument(other));
    EXPECT_EQ(check.m_data.m_iPointCount, 131071);
    EXPECT_TRUE(check.m_readCut.path.empty());

    // A run's data are no part of the file: they may replace it.
    Run(*doc, 0, 10);
    EXPECT_EQ(SaveTo(*doc, file), 1);
}

// The save writes the document's own arrays: under a limit of the address space that leaves no
// room for a second copy of them, it writes the file all the same.
TEST_F(OpenSave, SaveNeedsNoSecondCopyOfTheData)
{
    {
        CEcDoc writer;
        g_iDataLength = 5; // 4 M points: 16 MB an array
        ASSERT_EQ(writer.WriteSettingsFile(0), 1);
    }
    constexpr int kPoints = 4 << 20;
    // The test runs again in a program of its own, with one heap whose large blocks come from the
    // system and go back to it when freed: the limit then counts every array there is, and no
    // freed one waits in the heap for a copy to take.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("GLIBC_TUNABLES", "glibc.malloc.arena_max=1:glibc.malloc.mmap_threshold=1048576", 1);
    EXPECT_EXIT(
        {
            CEcDoc large;
            engine::SetDocumentTechnique(large, 0, 0, 0);
            large.m_setup.m_iPointCount = kPoints;
            for (int i = 0; i < kPoints; ++i)
                large.m_pRawY[i] = 1e-6f * static_cast<float>(i + 1);
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            const rlimit unlimited = limit;
            std::ifstream statm("/proc/self/statm");
            unsigned long pages = 0;
            statm >> pages;
            // 32 MB more: half of what the four arrays of a copy would take.
            limit.rlim_cur = pages * 4096ul + 32ul * 1024 * 1024;
            setrlimit(RLIMIT_AS, &limit);
            const std::string file = dir + "/large.bin";
            const bool saved = large.GetDataLength() == kPoints && SaveTo(large, file) == 1;
            setrlimit(RLIMIT_AS, &unlimited);
            CEcDoc check;
            const bool read = check.OnOpenDocument(file) && check.m_data.m_iPointCount == kPoints
                && check.m_pDispY[kPoints - 1] == 1e-6f * static_cast<float>(kPoints);
            std::exit(saved && read ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "");
    ::unsetenv("GLIBC_TUNABLES");
    g_iDataLength = 0;
}

TEST_F(OpenSave, CancelledSaveAsLeavesTheDataUnsavedAndWritesNoTextFile)
{
    Run(*doc, 0, 10);
    g_iSaveTextToo = 1;
    g_strDataFolder = dir;
    doc->OnCmdMsg(57604);
    ASSERT_EQ(ui.FileRequests().size(), 1u);
    EXPECT_EQ(doc->m_iDataSaved, 0);
    EXPECT_TRUE(doc->m_strTextFilePath.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    EXPECT_FALSE(Exists(".txt"));
    EXPECT_EQ(g_strDataFolder, dir);
}

// Present data without a point (a new document, a run that stored none) would give a file that
// File > Open refuses: File > Save and Save As write none and say why.
TEST_F(OpenSave, DataWithoutAPointAreNotSaved)
{
    Run(*doc, 35, 0);
    for (const int command : { 57603, 57604 }) {
        SCOPED_TRACE(command);
        ui.Reset();
        Choose(dir + "/empty.bin");
        doc->OnCmdMsg(command);
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].text, "The present data hold no data point: there is nothing to save.");
        EXPECT_TRUE(std::filesystem::is_empty(dir));
    }
}

TEST_F(OpenSave, SaveAsOfADataFileWritesTheFileChosen)
{
    Run(*doc, 0, 10);
    const std::string first = dir + "/a.bin";
    ASSERT_EQ(SaveTo(*doc, first), 1);
    CEcDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(first));

    // Another name, then the file's own name: each is written.
    opened.m_setup.m_fInitE = 0.7f;
    Choose(dir + "/Bb.bin");
    opened.OnCmdMsg(57603);
    EXPECT_EQ(opened.m_iDataSaved, 1);
    // The title keeps the name's case (a case-sensitive file system).
    EXPECT_EQ(opened.m_strTitle, "Bb.bin");
    EXPECT_EQ(opened.GetPathName(), dir + "/Bb.bin");
    EXPECT_EQ(opened.m_strFilePath, dir + "/Bb.bin");

    opened.m_setup.m_fInitE = 0.8f;
    Choose(first);
    ui.QueueAnswer(plat::Answer::Yes);
    ui.QueueAnswer(plat::Answer::Yes);
    opened.OnCmdMsg(57604);
    for (const auto& [path, initE] : { std::pair{ dir + "/Bb.bin", 0.7f }, std::pair{ first, 0.8f } }) {
        SCOPED_TRACE(path);
        CEcDoc check;
        ASSERT_TRUE(check.OnOpenDocument(path));
        EXPECT_EQ(check.m_data.m_fInitE, initE);
    }
}

TEST_F(OpenSave, CompanionTextFileStandsBesideTheSavedFileAndImportsBack)
{
    Run(*doc, 0, 20);
    // The header typed for the data shown, which Graph Options gives to both blocks.
    doc->m_setup.m_strHeader = "companion";
    doc->m_data.m_strHeader = "companion";
    g_iSaveTextToo = 1;
    Choose(dir + "/run.bin");
    doc->OnCmdMsg(57603);
    ASSERT_EQ(doc->m_strTextFilePath, dir + "/run.txt");
    ASSERT_TRUE(Exists(dir + "/run.txt"));

    CEcDoc imported;
    ASSERT_TRUE(imported.OnOpenDocument(dir + "/run.txt"));
    EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;
    EXPECT_EQ(imported.m_strTitle, "run.txt");
    EXPECT_EQ(imported.m_iDataSaved, 0);
    EXPECT_EQ(imported.m_data.m_iTechnique, 0);
    EXPECT_EQ(imported.m_data.m_strHeader, "companion");
    EXPECT_EQ(imported.m_data.m_iRunMonth, 9);
    EXPECT_EQ(imported.m_data.m_iPointCount, 20);
    EXPECT_EQ(imported.m_data.m_fScanRate, doc->m_setup.m_fScanRate);
    for (int i = 0; i < 20; ++i)
        EXPECT_FLOAT_EQ(imported.m_pRawY[i], doc->m_pRawY[i]) << i;
}

TEST_F(OpenSave, CsvSaveAsWritesCommasAndKeepsTheSeparatorSetting)
{
    Run(*doc, 1, 5);
    g_iTextSeparator = 1;
    const std::string path = dir + "/run.csv";
    Choose(path, 3);
    doc->OnCmdMsg(57604);
    EXPECT_EQ(g_iTextSeparator, 1);
    EXPECT_EQ(doc->m_strTitle, path);
    const std::string text = ReadText(path);
    EXPECT_NE(text.find("\r\n0.004, 5.000e-6\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find('\t'), std::string::npos);
}

// A text or CSV file replaces the earlier file only once it is whole, by Save As and by a save
// without dialog (a file named as text is written as text): under a file-size limit that the
// data file would fit, each save fails and the earlier file stays as it was; without it each
// writes a text file that opens with its points.
TEST_F(OpenSave, TextSavesReplaceTheEarlierFileOnlyWhenWhole)
{
    struct Case
    {
        const char* name;
        int filter; // 0: without dialog
    };
    const Case cases[] = { { "o.txt", 2 }, { "o.csv", 3 }, { "t.txt", 0 }, { "t.csv", 0 } };
    Run(*doc, 0, 500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        const std::string earlier = "the earlier file\r\n";
        WriteText(path, earlier);
        const auto save = [&] {
            ui.Reset();
            doc->m_iDataSaved = 0;
            if (c.filter == 0)
                return SaveTo(*doc, path);
            Choose(path, c.filter);
            ui.QueueAnswer(plat::Answer::Yes);
            ui.QueueAnswer(plat::Answer::Yes);
            doc->OnCmdMsg(57604);
            return doc->m_iDataSaved;
        };
        {
            // The data file of 500 points takes about 4 KB, their text more than 8 KB.
            const ectest::FileSizeLimit limit(6000);
            EXPECT_EQ(save(), 0);
        }
        EXPECT_EQ(ReadText(path), earlier);
        ASSERT_FALSE(ui.Boxes().empty());
        EXPECT_EQ(ui.Boxes().back().caption, "Error");

        ASSERT_EQ(save(), 1);
        CEcDoc opened;
        ASSERT_TRUE(opened.OnOpenDocument(path));
        EXPECT_EQ(opened.m_data.m_iPointCount, 500);
        EXPECT_FLOAT_EQ(opened.m_pRawY[499], doc->m_pRawY[499]);
    }
}

// A text file keeps the run's date, and a run without one (no month: a data file that holds no
// date, a month beyond 12) reads back without one, with its points.
TEST_F(OpenSave, TextFilesOfRunsWithoutADateOpen)
{
    struct Case
    {
        int date[6]; // year, month, day, hour, minute, second
        const char* line;
        int read[6];
    };
    const Case cases[] = {
        { { 2024, 12, 31, 23, 59, 58 }, "Dec. 31, 2024   23:59:58", { 2024, 12, 31, 23, 59, 58 } },
        { { 0, 0, 0, 0, 0, 0 }, "Jan. 0, 0   00:00:00", { 0, 0, 0, 0, 0, 0 } },
        { { 2024, 13, 5, 10, 20, 30 }, "Jan. 0, 0   00:00:00", { 0, 0, 0, 0, 0, 0 } },
    };
    Run(*doc, 0, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        int* const fields[6] = { &doc->m_setup.m_iRunYear, &doc->m_setup.m_iRunMonth,  &doc->m_setup.m_iRunDay,
                                 &doc->m_setup.m_iRunHour, &doc->m_setup.m_iRunMinute, &doc->m_setup.m_iRunSecond };
        for (int k = 0; k < 6; ++k)
            *fields[k] = c.date[k];
        const std::string path = dir + "/dated.txt";
        ASSERT_EQ(SaveTo(*doc, path), 1);
        EXPECT_EQ(ReadText(path).rfind(std::string(c.line) + "\r\n", 0), 0u);

        ui.Reset();
        CEcDoc opened;
        ASSERT_TRUE(opened.OnOpenDocument(path));
        EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;
        EXPECT_EQ(opened.m_data.m_iPointCount, 10);
        const int read[6] = { opened.m_data.m_iRunYear, opened.m_data.m_iRunMonth,  opened.m_data.m_iRunDay,
                              opened.m_data.m_iRunHour, opened.m_data.m_iRunMinute, opened.m_data.m_iRunSecond };
        EXPECT_EQ(std::vector<int>(read, read + 6), std::vector<int>(c.read, c.read + 6));
    }
}

TEST_F(OpenSave, LoadAsksBeforeOverridingUnsavedData)
{
    Run(*doc, 0, 10);
    const std::string path = dir + "/cv.bin";
    ASSERT_EQ(SaveTo(*doc, path), 1);
    Run(*doc, 1, 7);
    g_iOverrideWarning = 1;
    g_strCurrentFile = path;

    ui.QueueAnswer(plat::Answer::Cancel);
    doc->LoadDataFile();
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Present data will be overridden!" });
    EXPECT_EQ(ui.Boxes().front().caption, "Warning");
    EXPECT_EQ(doc->m_data.m_iTechnique, 1);
    EXPECT_EQ(doc->m_data.m_iPointCount, 7);

    ui.QueueAnswer(plat::Answer::Ok);
    doc->LoadDataFile();
    EXPECT_EQ(doc->m_data.m_iTechnique, 0);
    EXPECT_EQ(doc->m_data.m_iPointCount, 10);
}

TEST_F(OpenSave, FileWithoutPointsChangesNothing)
{
    Run(*doc, 0, 0);
    const std::string path = dir + "/empty.bin";
    ASSERT_EQ(SaveTo(*doc, path), 1);
    Run(*doc, 1, 7);
    doc->m_strTitle = "Run Unsaved";
    g_strCurrentFile = path;
    EXPECT_EQ(doc->LoadDataFile(), 0);
    // No window opens for it, so the box says why.
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "The file holds no data points.\n" + path);
    EXPECT_EQ(doc->m_strTitle, "Run Unsaved");
    EXPECT_EQ(doc->m_data.m_iTechnique, 1);
    EXPECT_EQ(doc->m_iDataSaved, 0);

    // A file cut before its first point says so in its one box, and not that its missing values
    // keep their defaults.
    CEcDoc full;
    Run(full, 0, 10);
    const std::string cut = dir + "/cut.bin";
    ASSERT_EQ(SaveTo(full, cut), 1);
    std::filesystem::resize_file(cut, 1200);
    ui.Reset();
    g_iOverrideWarning = 0;
    g_strCurrentFile = cut;
    EXPECT_EQ(doc->LoadDataFile(), 0);
    EXPECT_EQ(Texts(),
              std::vector<std::string>{ "The file holds no data points: it ends before its first point.\n" + cut });
    EXPECT_EQ(doc->m_data.m_iTechnique, 1);

    // A file of a technique the model does not read is refused by its one box.
    CEcDoc other;
    Run(other, 24, 7);
    const std::string foreign = dir + "/other.bin";
    ASSERT_EQ(SaveTo(other, foreign), 1);
    ui.Reset();
    g_iOverrideWarning = 0;
    g_strCurrentFile = foreign;
    EXPECT_EQ(doc->LoadDataFile(), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{ "This file belongs to a non-valid technique.\nData can not be read." });
}

TEST_F(OpenSave, ExtensionChoosesTheReader)
{
    const std::string foreign = "Exp. start       2021-09-15   10:20\r\n\r\nFile name:   cell.DY20\r\n"
                                "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nCyclic Voltammetry\r\n"
                                "Init E (V) = 0.1\r\nPotential/V  Current/A\r\n0.1  1e-6\r\n0.2  2e-6\r\n";
    WriteText(dir + "/A.DY20", foreign);
    WriteText(dir + "/a.dy20", foreign);
    WriteText(dir + "/scan_0.5DY20", foreign);
    WriteText(dir + "/bad.txt", "no date here\r\n");
    Run(*doc, 0, 10);
    ASSERT_EQ(SaveTo(*doc, dir + "/plain"), 1);

    struct Case
    {
        const char* file;
        const char* title;
        const char* filePath;
        int points;      ///< m_data.m_iPointCount afterwards
        const char* box; ///< the last box, or ""
    };
    const Case cases[] = {
        { "A.DY20", "A.bin", "A.bin", 2, "" },
        { "scan_0.5DY20", "scan_0.5DY20.bin", "scan_0.5DY20.bin", 2, "" }, // the decimals stay in the name
        { "a.dy20", "Empty", "a.dy20", 0, "Not a proper data file." },
        { "plain", "plain", "plain", 10, "" },
        { "bad.txt", "bad.txt", "bad.txt", 0, "Open Document: error reading " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ui.Reset();
        CEcDoc d;
        d.m_strTitle = "Empty";
        const std::string path = dir + "/" + c.file;
        // A file whose data were not taken is not shown.
        EXPECT_EQ(d.OnOpenDocument(path), c.points > 0);
        EXPECT_EQ(d.m_strTitle, c.title);
        EXPECT_EQ(d.m_strFilePath, dir + "/" + c.filePath);
        EXPECT_EQ(d.m_data.m_iPointCount, c.points);
        const std::string box = *c.box == 'O' ? c.box + path : c.box;
        EXPECT_EQ(ui.Boxes().empty() ? "" : ui.Boxes().back().text, box);
    }
}

TEST_F(OpenSave, OpenIsRefusedWhileAnEditorModeIsOn)
{
    Run(*doc, 0, 10);
    ASSERT_EQ(SaveTo(*doc, dir + "/cv.bin"), 1);
    g_iEditorMode = 1;
    CEcDoc d;
    EXPECT_FALSE(d.OnOpenDocument(dir + "/cv.bin"));
    EXPECT_EQ(d.m_data.m_iPointCount, 0);
}

TEST_F(OpenSave, ImpedanceLoadFindsTheDecadeBelowTheFirstFrequency)
{
    // 41 frequencies from 100 kHz down, ten per decade; the stored decade index is wrong.
    Run(*doc, 14, 41);
    for (int i = 0; i < 41; ++i)
        doc->m_pRawX[i] = 1e5f * std::pow(10.0f, -static_cast<float>(i) / 10.0f);
    doc->m_setup.m_fParam39 = 7.0f;
    doc->m_setup.m_fHighFreq = 1000.0f;
    doc->m_setup.m_fLowFreq = 100.0f;
    ASSERT_EQ(SaveTo(*doc, dir + "/imp.bin"), 1);

    CEcDoc d;
    ASSERT_TRUE(d.OnOpenDocument(dir + "/imp.bin"));
    EXPECT_EQ(d.m_data.m_fParam39, 10.0f);
    EXPECT_EQ(d.m_data.m_fHighFreq, 1e5f);
    EXPECT_FLOAT_EQ(d.m_data.m_fLowFreq, 10.0f);
}

TEST_F(OpenSave, GalvanostaticDataSwitchTheStabilizingCapacitorOn)
{
    for (const auto& [technique, expected] : { std::pair{ 15, 1 }, std::pair{ 0, 0 } }) {
        SCOPED_TRACE(technique);
        Run(*doc, technique, 10);
        ASSERT_EQ(SaveTo(*doc, dir + "/t.bin"), 1);
        CEcDoc d;
        ASSERT_TRUE(d.OnOpenDocument(dir + "/t.bin"));
        EXPECT_EQ(d.m_iStabilizingCapacitor, expected);
    }
}

TEST_F(OpenSave, CircuitOfAnImpedanceFitIsCompletedOnLoad)
{
    Run(*doc, 14, 10);
    doc->m_setup.m_iSourceFit = 1;
    doc->m_iElementCount = 3;
    doc->m_iLinkCount = 2;
    doc->m_links[2].pointCount = 77;
    // Element 1: no parameter count, kind 5, marked "T"; element 3: kind 2; element 2 complete.
    doc->m_elements[1].type = 5;
    doc->m_elements[1].name[10] = 'T';
    doc->m_elements[2].paramCount = 3;
    doc->m_elements[2].freeCount = 3;
    doc->m_elements[2].value[0] = 12.5f;
    doc->m_elements[3].type = 2;
    ASSERT_EQ(SaveTo(*doc, dir + "/fit.bin"), 1);

    CEcDoc d;
    ASSERT_TRUE(d.OnOpenDocument(dir + "/fit.bin"));
    EXPECT_EQ(d.m_iElementCount, 3);
    EXPECT_EQ(d.m_iLinkCount, 2);
    EXPECT_EQ(d.m_links[2].pointCount, 77);
    EXPECT_EQ(d.m_elements[1].paramCount, 2);
    EXPECT_EQ(d.m_elements[1].freeCount, 1);
    EXPECT_EQ(d.m_elements[1].fixed[0], 1);
    EXPECT_EQ(d.m_elements[1].name[10], 0);
    EXPECT_EQ(d.m_elements[2].paramCount, 3);
    EXPECT_EQ(d.m_elements[3].paramCount, 1);
    EXPECT_EQ(d.m_pCircuitEditor->m_elementCount, 3);
    EXPECT_EQ(d.m_pCircuitEditor->m_startValues[2][0], 12.5f);
    // The editor holds the loaded records, and so does its newest undo level, above the empty
    // history.
    const CCircuitEditor& ed = *d.m_pCircuitEditor;
    EXPECT_EQ(ed.m_elements[1].fixed[0], 1);
    EXPECT_EQ(ed.m_elements[2].value[0], 12.5f);
    EXPECT_EQ(ed.m_elements[3].type, 2);
    EXPECT_EQ(ed.m_links[2].pointCount, 77);
    EXPECT_EQ(ed.m_undoElementCount[0], 3);
    EXPECT_EQ(ed.m_undoElementCount[1], 2);
    EXPECT_EQ(ed.m_undoElements[3].type, 2);
    EXPECT_EQ(ed.m_undoLinks[2].pointCount, 77);
}
