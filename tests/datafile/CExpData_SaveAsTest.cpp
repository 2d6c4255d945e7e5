// Save As with its extension and overwrite rules, and reading and writing files by path.
#include "DataFileBuilder.h"
#include "datafile/CExpData.h"
#include "platform/ui.h"
#include "support/SmallTmpfs.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace dftest;

namespace {

// Exercises saving a container through a scripted Save As dialog, and then writing and reading
// files by path. A test queues the chosen path and file type, plus Yes or No for the questions it
// expects, before it calls SaveAs; afterwards it checks the returned path, the files on disk and
// the message boxes. Answers are taken in the order they were queued, so the whole script has to
// stand before the call. The scripted UI is registered globally while a test runs, and each test
// gets its own temporary folder.
class ExpDataSaveAs : public ::testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&m_ui); }
    // Clears the global pointer while m_ui still exists: the fixture's members are destroyed only
    // after TearDown.
    void TearDown() override { plat::SetUi(nullptr); }

    // Queues one dialog answer per call, so two calls before SaveAs serve a dialog that opens
    // twice. In the cases below, filters 1 and 4 give bin, 2 gives txt and 3 gives csv.
    void Choose(const std::string& path, int filterIndex)
    {
        plat::FileDialogResult result;
        result.ok = true;
        result.paths = { path };
        result.filterIndex = filterIndex;
        m_ui.AnswerFile(result);
    }

    // The bytes a fresh container of 10 points writes.
    std::vector<std::uint8_t> Expected()
    {
        CExpData d(1024);
        Fill(d);
        return WriteOut(d);
    }

    // Sets only the count and ten Y values and leaves the rest as constructed, so two filled
    // containers write the same bytes. Comparing a saved file with Expected() depends on this.
    static void Fill(CExpData& d)
    {
        d.m_iPointCount = 10;
        for (int k = 0; k < 10; ++k)
            d.m_pY[k] = static_cast<float>(k);
    }

    plat::ScriptedUi m_ui;
    std::string m_dir = ectest::MakeTempDir("saveas");
};

TEST_F(ExpDataSaveAs, ExtensionOfTheChosenType)
{
    struct Case
    {
        const char* typed;
        int filter;
        const char* source;
        const char* chosen;
        const char* binary;
        const char* ext;
    };
    // A foreign extension is kept and the new one added, so run.txt becomes run.txt.bin. If the
    // typed name is the source file itself, its extension is replaced instead, and same.txt
    // becomes same.bin.
    const Case cases[] = {
        { "run", 1, "", "run.bin", "run.bin", "bin" },
        { "run.BIN", 4, "", "run.BIN", "run.BIN", "bin" }, // the type's extension stays as typed
        { "BG.BIN", 1, "", "BG.BIN", "BG.BIN", "bin" },
        { "run.txt", 1, "", "run.txt.bin", "run.txt.bin", "bin" },
        { "same.txt", 1, "same.txt", "same.bin", "same.bin", "bin" },
        { "again.txt", 1, "./again.txt", "again.bin", "again.bin", "bin" }, // the source by another path
        // A text type writes no data file: the caller writes the text there.
        { "same.bin", 2, "same.bin", "same.txt", nullptr, "txt" },
        { "cv_0.05Vs", 2, "cv_0.05Vs", "cv_0.05Vs.txt", nullptr, "txt" }, // decimals, no extension
        { "list.CSV", 3, "", "list.CSV", nullptr, "csv" },
        { "list.dat", 2, "", "list.dat.txt", nullptr, "txt" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A fresh folder per case: a file left by an earlier case, such as same.bin, would raise
        // an overwrite question, and the test expects no boxes at all.
        const std::string dir = ectest::MakeTempDir("ext");
        Choose(dir + "/" + c.typed, c.filter);
        CExpData d(1024);
        Fill(d);
        std::string path, ext;
        // For again.txt this gives dir/./again.txt, which differs from the typed path as text but
        // names the same file, so comparing the strings would not be enough.
        const std::string source = *c.source ? dir + "/" + c.source : "";
        if (!source.empty())
            std::ofstream(source) << "the file opened";
        ASSERT_EQ(d.SaveAs(path, ext, source), 1);
        EXPECT_EQ(path, dir + "/" + c.chosen);
        EXPECT_EQ(ext, c.ext);
        if (c.binary)
            EXPECT_EQ(ReadBytes(dir + "/" + c.binary), Expected());
        else
            EXPECT_FALSE(std::filesystem::exists(dir + "/" + c.chosen));
        // The folder is recorded for the text types too, although SaveAs writes no file for them.
        EXPECT_EQ(d.m_strFolder, dir);
    }
    EXPECT_TRUE(m_ui.Boxes().empty());
}

TEST_F(ExpDataSaveAs, ReplacesAnExistingFileWhole)
{
    // A longer file at the name: nothing of its old tail may remain.
    const std::string target = m_dir + "/old.bin";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before SaveAs looks at it.
    std::ofstream(target, std::ios::binary) << std::string(100000, '\xff');
    Choose(target, 1);
    // Two answers, because a binary save over an existing name asks twice: once about the chosen
    // name and once about the data file, here the same path.
    m_ui.QueueAnswer(plat::Answer::Yes);
    m_ui.QueueAnswer(plat::Answer::Yes);
    CExpData d(1024);
    Fill(d);
    std::string path, ext;
    ASSERT_EQ(d.SaveAs(path, ext, ""), 1);
    EXPECT_EQ(ReadBytes(target), Expected());
    EXPECT_EQ(d.m_strFileTitle, "old.bin");
    ASSERT_EQ(m_ui.Boxes().size(), 2u);
    EXPECT_EQ(m_ui.Boxes()[0].caption, "Confirm Save As");
    EXPECT_EQ(m_ui.Boxes()[0].text, target + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(m_ui.Boxes()[1].caption, "Confirm Binary Data Overwrite");
    EXPECT_EQ(m_ui.Boxes()[1].text, "Corresponding binary data file\n" + target + "\nalready exists. Overwrite?");
}

TEST_F(ExpDataSaveAs, ATextFileInPlaceIsAskedAboutOnceAndLeftToTheCaller)
{
    // No data file is written under a text name, so no question speaks of one.
    const std::string target = m_dir + "/old.txt";
    std::ofstream(target) << "the earlier text";
    Choose(target, 2);
    m_ui.QueueAnswer(plat::Answer::Yes);
    CExpData d(1024);
    Fill(d);
    std::string path, ext;
    // A result of 1 means that a name was settled, not that a file was written; the old text is
    // still in place below.
    ASSERT_EQ(d.SaveAs(path, ext, ""), 1);
    EXPECT_EQ(path, target);
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_EQ(m_ui.Boxes()[0].caption, "Confirm Save As");
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the earlier text");
}

TEST_F(ExpDataSaveAs, NoAsksAgainAndCancelWritesNothing)
{
    const std::string taken = m_dir + "/taken.bin";
    std::ofstream(taken) << "keep";
    Choose(taken, 1);
    // No leads back to the dialog, which then takes the second queued choice. The name other.bin
    // is free, so no further answer is needed.
    m_ui.QueueAnswer(plat::Answer::No);
    Choose(m_dir + "/other", 1);
    CExpData d(1024);
    Fill(d);
    std::string path, ext;
    ASSERT_EQ(d.SaveAs(path, ext, ""), 1);
    EXPECT_EQ(path, m_dir + "/other.bin");
    EXPECT_EQ(ReadBytes(taken), (std::vector<std::uint8_t>{ 'k', 'e', 'e', 'p' }));

    EXPECT_EQ(d.SaveAs(path, ext, ""), 0); // no answer queued: the dialog is cancelled
    // A cancelled dialog leaves the caller's path as the previous save set it.
    EXPECT_EQ(path, m_dir + "/other.bin");
}

TEST_F(ExpDataSaveAs, DataOpenedFromABinaryFileIsWrittenToo)
{
    // Only a name: no opened.bin is put on disk, so the copy has to come from the container's data
    // and not from the source file.
    const std::string source = m_dir + "/opened.bin";
    Choose(m_dir + "/copy.bin", 1);
    CExpData d(1024);
    Fill(d);
    std::string path, ext;
    ASSERT_EQ(d.SaveAs(path, ext, source), 1);
    EXPECT_EQ(ReadBytes(m_dir + "/copy.bin"), Expected());
}

TEST_F(ExpDataSaveAs, FilesThatCannotBeOpenedOrWrittenSayWhy)
{
    // Save As into a folder that is not there, onto a full disk, and over a link to a device
    // (which is no file to write: it is refused before a byte goes out): the box's second line
    // says why.
    const ectest::SmallTmpfs disk;
    // A file system that could not be set up would make the disk-full case below meaningless, so
    // the test stops here.
    ASSERT_EQ(disk.Error(), "");
    ASSERT_TRUE(disk.Fill());
    // Writing to /dev/full fails with "No space left on device". The expected "is a device"
    // therefore shows that the kind of file was checked before any write.
    std::filesystem::create_symlink("/dev/full", m_dir + "/device.bin");
    const std::pair<std::string, const char*> saves[] = {
        { m_dir + "/missing/run.bin", "No such file or directory" },
        { disk.Path() + "/run.bin", "No space left on device" },
        { m_dir + "/device.bin", "is a device" },
    };
    CExpData d(1024);
    for (const auto& [file, why] : saves) {
        SCOPED_TRACE(file);
        m_ui.Reset();
        Choose(file, 1);
        // Answers for the overwrite questions that a name already in place, such as device.bin,
        // can raise. Such questions come before the error, so the error is looked up as the last
        // box.
        m_ui.QueueAnswer(plat::Answer::Yes);
        m_ui.QueueAnswer(plat::Answer::Yes);
        std::string path, ext;
        EXPECT_EQ(d.SaveAs(path, ext, ""), 0);
        ASSERT_FALSE(m_ui.Boxes().empty());
        EXPECT_EQ(m_ui.Boxes().back().text, "Can not open bin file for write.\n" + file + ": " + why);
    }
    // Called directly, WriteFile reports one line without path or reason, unlike the two-line text
    // from SaveAs.
    m_ui.Reset();
    EXPECT_EQ(d.WriteFile(m_dir + "/missing/run.bin"), 0);
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_EQ(m_ui.Boxes()[0].text, "Can not open file for write.");

    // What stands where a data file is read: the box's second line says why it did not open.
    std::filesystem::create_directory(m_dir + "/folder.bin");
    // The links point at each other, so following either never reaches a file. The first may be
    // created while its target does not exist yet.
    std::filesystem::create_symlink(m_dir + "/loop-b.bin", m_dir + "/loop-a.bin");
    std::filesystem::create_symlink(m_dir + "/loop-a.bin", m_dir + "/loop-b.bin");
    const std::pair<const char*, const char*> reads[] = {
        { "/none.bin", "No such file or directory" },
        { "/folder.bin", "is a folder" },
        { "/loop-a.bin", "Too many levels of symbolic links" },
    };
    for (const auto& [name, why] : reads) {
        SCOPED_TRACE(name);
        m_ui.Reset();
        // ReadFile takes its path from this member. It also sets m_strFolder when the open fails,
        // as checked below.
        d.m_strPathName = m_dir + name;
        EXPECT_EQ(d.ReadFile(), 0);
        EXPECT_EQ(d.m_strFolder, m_dir);
        ASSERT_EQ(m_ui.Boxes().size(), 1u);
        EXPECT_EQ(m_ui.Boxes()[0].text, "Can not open file for read.\n" + m_dir + name + ": " + why);
        EXPECT_EQ(m_ui.Boxes()[0].caption, "Error");
    }
}

TEST_F(ExpDataSaveAs, WrittenFileReadsBack)
{
    CExpData d(1024);
    Fill(d);
    // The Greek letter has no place in the Western code page, so the note is stored as UTF-16 and
    // the round trip covers that form as well.
    d.m_strNote = "\u03b1 note";
    ASSERT_EQ(d.WriteFile(m_dir + "/w.bin"), 1);
    CExpData r(1024);
    r.m_strPathName = m_dir + "/w.bin";
    ASSERT_EQ(r.ReadFile(), 1);
    EXPECT_EQ(r.m_iPointCount, 10);
    EXPECT_FLOAT_EQ(r.m_pY[9], 9.0f);
    EXPECT_EQ(r.m_strNote, "\u03b1 note");

    CExpData other(1024);
    // Code 10 yields an empty text, while code 9 has a message that ShowFileError puts in a box.
    EXPECT_EQ(CExpData::FileErrorText(10), std::string());
    other.ShowFileError(9);
    EXPECT_EQ(m_ui.Boxes().back().text, "Not a proper text file.");
}

} // namespace
