// The multi-file dialog and its '|'-separated list: the list the dialog's choice makes, the
// paths taken from it entry by entry, the remembered folder and the name buffer's limit; the
// base names that sequences, macros and Time Dependence take from a name typed or chosen, and the
// extension of a path.
#include "control/CMplexer.h"
#include "datafile/filelists.h"
#include "dataproc/CTimeDep.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/CMrun.h"
#include "macro/CMacro.h"
#include "platform/DialogDriver.h"
#include "platform/ui.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

TEST(FileList, BaseNamesAndTextNamesLoseOnlyAnExtensionOfTheSystemsFiles)
{
    struct Case
    {
        const char* path;
        const char* base;
    };
    const Case cases[] = {
        { "/data/run.bin", "/data/run" },
        { "/data/cv_0.05Vs", "/data/cv_0.05Vs" }, // decimals are part of the name
        { "/data/cv_0.1Vs.txt", "/data/cv_0.1Vs" },
        { "/data/RUN.Bin", "/data/RUN" },
        { "/data/c_1.5mM.csv", "/data/c_1.5mM" },
        { "/data/run.dat", "/data/run.dat" }, // no file of the system's
        { "/data.2024/run", "/data.2024/run" },
        { "/data.2024/run.v2.bin", "/data.2024/run.v2" },
        { "/data/run.bin.bin", "/data/run.bin" }, // one extension only
        { "/data/.bin", "/data/.bin" },           // a name is more than its extension
        { "/data/run.", "/data/run." },
        { "../runs/B.bin", "../runs/B" },
        { "run", "run" },
        { "", "" },
    };
    // The text file beside a data file takes its name by the same rule.
    for (const Case& c : cases) {
        EXPECT_EQ(filelists::StripExtension(c.path), c.base) << c.path;
        EXPECT_EQ(filelists::TextFilePathOf(c.path), std::string(c.base) + ".txt") << c.path;
    }
}

// The extension that the file choosers' checks test: what follows the last dot of the file name,
// in any letter case, never a dot of a folder.
TEST(FileList, AnExtensionIsWhatFollowsTheNamesLastDot)
{
    struct Case
    {
        const char* path;
        const char* extension;
    };
    const Case cases[] = {
        { "/data/RUN.Bin", "Bin" },
        { "/data/run.v2.sim", "sim" },
        { "/data.2024/run", "" },
        { "/data.hex/run.", "" },
        { "/data/.pz", "pz" },
        { "run.tar.gz", "gz" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(filelists::ExtensionOf(c.path), c.extension);
        EXPECT_EQ(filelists::HasExtension(c.path, "bin"), std::string(c.extension) == "Bin");
    }
    EXPECT_FALSE(filelists::HasExtension("/data.bin/run", "bin"));
}

// A base name typed or chosen for a series of files loses its extension as typed, whatever kind
// of file that names, while the decimals of the name and the dots of its folders stay.
TEST(FileList, TypedBaseNamesLoseTheExtensionAsTyped)
{
    struct Case
    {
        const char* typed;
        const char* base;
    };
    const Case cases[] = {
        { "test.dat", "test" },
        { "run.v2.bin", "run" },
        { "RUN.BIN", "RUN" },
        { "cv_0.05Vs", "cv_0.05Vs" }, // a '.' before a digit is a decimal
        { "cv_0.05Vs.bin", "cv_0.05Vs" },
        { "run.1.bin", "run.1" },
        { "/data.2024/run", "/data.2024/run" },
        { "/data.2024/run.dat", "/data.2024/run" },
        { "/data/.bin", "/data/.bin" }, // a name is more than its extension
        { "/data/.x.bin", "/data/.x" },
        { "run.", "run." },
        { "run.-1", "run.-1" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(filelists::TypedBaseName(c.typed), c.base) << c.typed;
}

// Every road that takes a base name from a name typed or chosen cuts it by that rule: the
// macro's saves and their check, the Browse buttons of Repetitive Runs, Multiplexer and Time
// Dependence, and Time Dependence's Combine. The sequences' runs write under the name they are
// given (tests/engine/RunSequencesTest); the grouped multiplexer's Browse: tests/control.
TEST(BaseNames, EveryRoadTakesTheTypedBaseName)
{
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    g_iOverrideWarning = 0;
    const std::string dir = home.Path();
    CEcDoc doc;

    const auto macro = [&doc](const char* command) {
        return [&doc, command](const std::string& typed) {
            g_strMacroText = std::string(command) + ":" + typed + "\n";
            doc.RunMacro();
            return doc.m_strMacroFileName;
        };
    };
    const auto browse = [&ui](plat::Dialog& dialog, int button, const std::string& chosen) {
        ectest::AnswerFiles(ui, { chosen });
        plat::DialogDriver driver(dialog);
        driver.Open();
        EXPECT_TRUE(driver.Click(button)) << driver.Error();
    };
    struct Road
    {
        const char* what;
        const char* extension; ///< what the road puts after the base name
        std::function<std::string(const std::string&)> base;
    };
    const Road roads[] = {
        { "macro save", ".bin", macro("save") },
        { "macro tsave", ".txt", macro("tsave") },
        { "macro csvsave", ".csv", macro("csvsave") },
        { "macro check",
          ".bin",
          [](const std::string& typed) {
              CMacro check;
              check.m_strText = "save:" + typed;
              EXPECT_EQ(check.CheckLines(), 1);
              return check.m_strFileName;
          } },
        { "Repetitive Runs Browse",
          "",
          [&](const std::string& chosen) {
              CMrun dialog;
              browse(dialog, CMrun::kIdBrowse, chosen);
              return dialog.m_strBaseName;
          } },
        { "Multiplexer Browse",
          "",
          [&](const std::string& chosen) {
              CMplexer dialog;
              browse(dialog, CMplexer::kIdBrowse, chosen);
              return dialog.m_strBaseName;
          } },
        { "Time Dependence Browse",
          "",
          [&](const std::string& chosen) {
              CTimeDep dialog;
              browse(dialog, CTimeDep::kIdFolderBrowse, chosen);
              return dialog.m_strBaseName;
          } },
        { "Time Dependence Combine",
          "",
          [](const std::string& typed) {
              CTimeDep dialog;
              plat::DialogDriver driver(dialog);
              driver.Open();
              EXPECT_TRUE(driver.Set(304, typed));
              (void)dialog.Combine(); // no numbered files: "No proper data files are found."
              return dialog.m_strBaseName;
          } },
    };
    struct Name
    {
        std::string typed;
        std::string base;
    };
    std::filesystem::create_directory(dir + "/data.2024");
    const Name names[] = {
        { dir + "/cv_0.05Vs", dir + "/cv_0.05Vs" },
        { dir + "/cv_0.1Vs.bin", dir + "/cv_0.1Vs" },
        { dir + "/data.2024/run", dir + "/data.2024/run" },
        { dir + "/data.2024/c_1.5mM.BIN", dir + "/data.2024/c_1.5mM" },
        { dir + "/test.dat", dir + "/test" },
        { dir + "/data.2024/run.v2.bin", dir + "/data.2024/run" },
    };
    for (const Road& road : roads) {
        for (const Name& name : names) {
            SCOPED_TRACE(std::string(road.what) + " " + name.typed);
            EXPECT_EQ(road.base(name.typed), name.base + road.extension);
        }
    }
    g_iOverrideWarning = 1;
    plat::SetUi(nullptr);
}

TEST(FileList, EntriesAreTakenAsFullPaths)
{
    struct Case
    {
        const char* what;
        const char* list;
        const char* folder; ///< the folder kept from an earlier list
        std::vector<std::string> paths;
        const char* folderAfter;
    };
    const Case cases[] = {
        { "one file", "/data/a.bin", "", { "/data/a.bin" }, "/data" },
        { "names after a full path",
          "/data/a.bin|b.bin|c.bin",
          "",
          { "/data/a.bin", "/data/b.bin", "/data/c.bin" },
          "/data" },
        { "bare names use the kept folder", "b.bin|c.bin", "/kept", { "/kept/b.bin", "/kept/c.bin" }, "/kept" },
        { "a '|' before the first '.' ends no entry", "/x|y/a.bin|b.bin", "", { "/x|y/a.bin", "/x|y/b.bin" }, "/x|y" },
        { "a '.' in the folder",
          "/home/a.b/r1.bin|r2.bin",
          "",
          { "/home/a.b/r1.bin", "/home/a.b/r2.bin" },
          "/home/a.b" },
        { "files in the root folder", "/a.bin|b.bin", "/kept", { "/a.bin", "/b.bin" }, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string list = c.list;
        std::string folder = c.folder;
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < c.paths.size(); ++i)
            paths.push_back(filelists::TakeNextFileEntry(list, folder));
        EXPECT_EQ(paths, c.paths);
        EXPECT_EQ(list, "");
        EXPECT_EQ(folder, c.folderAfter);
    }
}

class FileListDoc : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::SetUi(&ui);
        g_strDataFolder = "/before";
        doc.m_strFileFilter = "Data Files (*.bin) |*.bin||";
        doc.m_strFileDlgTitle = "File Conversion";
        doc.m_strFileDefExt = "*.bin";
    }
    void TearDown() override
    {
        plat::SetUi(nullptr);
        g_strDataFolder.clear();
    }

    void Answer(const std::vector<std::string>& paths)
    {
        plat::FileDialogResult result;
        result.ok = true;
        result.paths = paths;
        ui.AnswerFile(result);
    }

    ectest::TempHome home;
    plat::ScriptedUi ui;
    CEcDoc doc;
};

TEST_F(FileListDoc, ChosenFilesBecomeTheListAndAreTakenInOrder)
{
    Answer({ "/data/run/a.bin", "/data/run/b.bin", "/data/run/c.bin" });
    ASSERT_EQ(doc.ChooseDataFiles(), 1);

    ASSERT_EQ(ui.FileRequests().size(), 1u);
    const plat::FileDialogRequest& asked = ui.FileRequests().front();
    EXPECT_EQ(asked.title, "File Conversion");
    EXPECT_EQ(asked.filter, "Data Files (*.bin) |*.bin||");
    EXPECT_EQ(asked.fileName, "*.bin");
    EXPECT_EQ(asked.initialFolder, "/before");
    EXPECT_TRUE(asked.multiSelect);
    EXPECT_FALSE(asked.save);

    EXPECT_EQ(doc.m_iFileCount, 3);
    EXPECT_EQ(doc.m_strFileListShown, "/data/run/a.bin|b.bin|c.bin");
    EXPECT_EQ(g_strDataFolder, "/data/run");
    std::vector<std::string> taken;
    for (int i = 0; i < doc.m_iFileCount; ++i) {
        doc.TakeNextFileName();
        taken.push_back(doc.m_strCurrentFile);
    }
    EXPECT_EQ(taken, (std::vector<std::string>{ "/data/run/a.bin", "/data/run/b.bin", "/data/run/c.bin" }));
    EXPECT_EQ(doc.m_strFileList, "");
    EXPECT_EQ(doc.m_strFileListShown, "/data/run/a.bin|b.bin|c.bin");
}

TEST_F(FileListDoc, OneFileIsAListOfOneFullPath)
{
    Answer({ "/data/x.bin" });
    ASSERT_EQ(doc.ChooseDataFiles(), 1);
    EXPECT_EQ(doc.m_iFileCount, 1);
    EXPECT_EQ(doc.m_strFileList, "/data/x.bin");
    doc.TakeNextFileName();
    EXPECT_EQ(doc.m_strCurrentFile, "/data/x.bin");
    EXPECT_EQ(doc.m_strFileList, "");
}

TEST_F(FileListDoc, CancelChangesNothing)
{
    doc.m_strFileList = "/old/a.bin|b.bin";
    doc.m_iFileCount = 2;
    EXPECT_EQ(doc.ChooseDataFiles(), 0);
    EXPECT_EQ(doc.m_strFileList, "/old/a.bin|b.bin");
    EXPECT_EQ(doc.m_iFileCount, 2);
    EXPECT_EQ(g_strDataFolder, "/before");
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(FileListDoc, NamesBeyondTheBufferAskAgain)
{
    // One path takes its characters and two zeros of the 20480: 20478 characters fit, 20479
    // do not; several paths take the folder and each name with a zero, and a last zero.
    const std::string folder = "/d";
    const std::string fits = folder + "/" + std::string(20478 - 3, 'f');
    const std::string tooLong = fits + "g";
    std::vector<std::string> many;
    for (int i = 0; i < 2048; ++i)
        many.push_back(folder + "/run" + std::to_string(10000 + i) + ".bin"); // 13 characters each

    Answer({ tooLong });
    Answer(many);
    Answer({ fits });
    ASSERT_EQ(doc.ChooseDataFiles(), 1);
    EXPECT_EQ(ui.FileRequests().size(), 3u);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    for (const auto& box : ui.Boxes())
        EXPECT_EQ(box.text, "Buffer overflow - directory/file name(s) too long or too many files selected.");
    EXPECT_EQ(doc.m_strFileList, fits);
    EXPECT_EQ(doc.m_iFileCount, 1);

    // 2048 names of 14 with the folder's 3 and the last zero: 28676 > 20480; 1462 of them fit.
    ui.Reset();
    Answer(std::vector<std::string>(many.begin(), many.begin() + 1462));
    ASSERT_EQ(doc.ChooseDataFiles(), 1);
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(doc.m_iFileCount, 1462);
}

TEST_F(FileListDoc, AListWithoutAFolderKeepsTheDataFolder)
{
    doc.m_strFileListShown = "a.bin|b.bin";
    doc.RememberDataFolder();
    EXPECT_EQ(g_strDataFolder, "/before");
}

} // namespace
