// File > Delete, Convert to Text and List Data File on chosen files: the question, the files
// deleted and those reported, the text files written beside the data files, the refusals.
#include "datafile/CExpData.h"
#include "datafile/filelists.h"
#include "datafile/probeimage.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/DocFileFixture.h"
#include "doc/Globals.h"
#include "listing/CListData.h"
#include "platform/DialogDriver.h"
#include "platform/ui.h"
#include "support/DataFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

class FileCommands : public ectest::DocFileFixture
{
protected:
    // A small cyclic voltammogram file dir/name with header as its header text.
    std::string DataFile(const std::string& folder, const std::string& name, const std::string& header = "run")
    {
        const std::string path =
            ectest::WriteDataFile(folder, name, [&](CExpData& d) { ectest::FillCv(d, 50, 1.0f, header); });
        EXPECT_FALSE(path.empty()) << name;
        return path;
    }

    void ChooseAll(const std::vector<std::string>& paths)
    {
        plat::FileDialogResult result;
        result.ok = true;
        result.paths = paths;
        ui.AnswerFile(result);
    }
};

// Sets or clears the immutable flag of a file; false where the file system or the process's
// rights do not allow it.
bool SetImmutable(const std::string& path, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

TEST_F(FileCommands, DeleteAsksWithTheCountAndTheListAndNoDeletesNothing)
{
    const std::vector<std::string> paths = { DataFile(dir, "a.bin"), DataFile(dir, "b.bin"), DataFile(dir, "c.bin") };
    ChooseAll(paths);
    ui.QueueAnswer(plat::Answer::No);
    doc->OnFileDelete();

    ASSERT_EQ(ui.FileRequests().size(), 1u);
    EXPECT_EQ(ui.FileRequests()[0].title, "File Deletion");
    EXPECT_EQ(ui.FileRequests()[0].fileName, "*.bin");
    EXPECT_TRUE(ui.FileRequests()[0].multiSelect);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Warning");
    EXPECT_EQ(ui.Boxes()[0].text, "3 files: \n" + dir + "/a.bin|b.bin|c.bin\nwill be deleted. Are you sure?");
    EXPECT_EQ(ui.Boxes()[0].buttons, plat::MsgButtons::YesNo);
    EXPECT_EQ(ui.Beeps().size(), 1u);
    for (const std::string& path : paths)
        EXPECT_TRUE(Exists(path)) << path;

    // Yes deletes all three without a further box.
    ui.Reset();
    ChooseAll(paths);
    ui.QueueAnswer(plat::Answer::Yes);
    doc->OnFileDelete();
    EXPECT_EQ(ui.Boxes().size(), 1u);
    for (const std::string& path : paths)
        EXPECT_FALSE(Exists(path)) << path;
}

TEST_F(FileCommands, DeleteStopsAtAFileThatCannotBeDeleted)
{
    const std::vector<std::string> paths = {
        DataFile(dir, "a.bin"), DataFile(dir, "locked.bin"), DataFile(dir, "c.bin"), DataFile(dir, "d.bin")
    };
    const std::string locked = paths[1];
    // The file is locked by its immutable flag where the process may set it; else a folder of
    // its name stands in its place, which no one can delete as a file either.
    const bool immutable = SetImmutable(locked, true);
    if (!immutable) {
        std::filesystem::remove(locked);
        std::filesystem::create_directory(locked);
    }

    ChooseAll(paths);
    ui.QueueAnswer(plat::Answer::Yes);
    doc->OnFileDelete();
    if (immutable) {
        EXPECT_TRUE(SetImmutable(locked, false));
    }

    // The files before it are deleted; it and the ones after it stay, named in one box.
    EXPECT_FALSE(Exists(paths[0]));
    EXPECT_TRUE(Exists(locked));
    EXPECT_TRUE(Exists(paths[2]));
    EXPECT_TRUE(Exists(paths[3]));
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[1].caption, "Error");
    const std::string reason = immutable ? "Operation not permitted" : "Is a directory";
    EXPECT_EQ(ui.Boxes()[1].text,
              locked + " could not be deleted: " + reason + ".\nThe 2 files after it were not deleted.");
    EXPECT_EQ(ui.Beeps().size(), 2u);
}

TEST_F(FileCommands, ConvertToTextWritesATextFileBesideEachDataFile)
{
    // A '.' in the folder's name is no extension: a name without one gets ".txt" added, and so
    // does a name whose decimals hold its only '.'.
    const std::string folder = dir + "/Set.2";
    std::filesystem::create_directory(folder);
    const std::string run = DataFile(folder, "Run.bin", "first");
    const std::string bare = DataFile(folder, "bare", "second");
    const std::string dotted = DataFile(folder, "cv_0.05Vs", "third");
    const std::string missing = folder + "/gone.bin";
    const std::string turkish = DataFile(folder, "tr.bin", "\xC4\xB0stanbul");
    ChooseAll({ run, missing, dotted, turkish, bare });
    doc->OnConvertToText();

    EXPECT_EQ(ui.FileRequests().at(0).title, "File Conversion");
    EXPECT_EQ(ui.FileRequests().at(0).filter, "Data Files (*.bin) |*.bin||");
    EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;
    EXPECT_FALSE(Exists(folder + "/gone.txt"));
    EXPECT_FALSE(Exists(dir + "/Set.txt"));
    const std::string first = ReadText(folder + "/Run.txt");
    const std::string second = ReadText(folder + "/bare.txt");
    EXPECT_NE(first.find("\r\nCyclic Voltammetry\r\n"), std::string::npos) << first;
    EXPECT_NE(first.find("Header: first\r\n"), std::string::npos) << first;
    // The file line names the text file written, in its case: the file system tells cases apart.
    EXPECT_NE(first.find("\r\nFile: " + folder + "/Run.txt\r\n"), std::string::npos) << first;
    EXPECT_NE(second.find("Header: second\r\n"), std::string::npos) << second;
    EXPECT_NE(ReadText(folder + "/cv_0.05Vs.txt").find("Header: third\r\n"), std::string::npos);
    EXPECT_FALSE(Exists(folder + "/cv_0.txt"));
    EXPECT_EQ(g_strDataFolder, folder);

    // A header the code page cannot hold is left out of the text file, as its format gives, and
    // said once nothing runs.
    EXPECT_NE(ReadText(folder + "/tr.txt").find("\r\nHeader: \r\n"), std::string::npos);
    doc->ShowPendingRecordNotices();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Warning");
    EXPECT_EQ(ui.Boxes()[0].text,
              "The text file " + folder
                  + "/tr.txt holds Windows-1252 characters alone, which have no \"\xC4\xB0\": the header was left "
                    "out of it; the data file keeps it.");
}

// The results section of a listing: from "Results:" to the line before the data section.
std::string ResultsOf(const std::string& listing)
{
    const std::size_t from = listing.find("Results:");
    const std::size_t to = listing.find("Potential/V", from);
    return from == std::string::npos ? std::string() : listing.substr(from, to - from);
}

TEST_F(FileCommands, ConvertToTextAndListDataFileGiveTheResultsOfTheFileItself)
{
    // A voltammogram with one peak each way, 1e-5 A high at 0.07 V (forward) and 0.13 V
    // (reverse), saved with its own peak shape and definition. The text file and the dialog give
    // the results the file gives opened as the present data, whatever the document that converts
    // it shows: an impedance document with another peak shape and width among them.
    const auto convert = [&](const std::string& file) {
        Choose(file);
        doc->OnConvertToText();
        return ResultsOf(ReadText(filelists::TextFilePathOf(file)));
    };
    const auto listInDialog = [&](const std::string& file) {
        std::string shown;
        ui.OnDialog([&](plat::Dialog& dialog) {
            plat::DialogDriver(dialog).Open();
            shown = dialog.GetText(CListData::kIdText);
            return plat::kIdCancel;
        });
        Choose(file);
        doc->OnListDataFile();
        ui.OnDialog(nullptr);
        return ResultsOf(shown);
    };
    const auto listOpened = [&](const std::string& file) {
        CEcDoc opened;
        EXPECT_TRUE(opened.OnOpenDocument(file));
        opened.m_strTextFilePath = dir + "/opened.txt";
        EXPECT_EQ(opened.ListData(1), 1);
        return ResultsOf(ReadText(dir + "/opened.txt"));
    };

    struct Case
    {
        const char* what;
        int shape;      ///< the file's
        float width;    ///< the file's
        int docShape;   ///< the converting document's
        float docWidth; ///< the converting document's
        int docTechnique;
        const char* holds;
        const char* lacks;
    };
    const Case cases[] = {
        { "wide Gaussian, diffusive document", 0, 0.5f, 1, 0.04f, 14, "Ep = 0.070V\r\nip = 1.000e-5A\r\n", "" },
        { "narrow Gaussian, wide document", 0, 0.01f, 0, 0.5f, 0, "Ep = 0.070V\r\n", "ip = 1.000e-5A" },
        { "diffusive: no such peak, Gaussian document", 1, 0.04f, 0, 0.5f, 14, "Segment 2:", "Ep = " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = ectest::WriteDataFile(dir, "cv.bin", [&](CExpData& d) {
            ectest::FillPeakCv(d, 1600);
            d.m_iPeakShape = c.shape;
            d.m_fPeakWidth = c.width;
        });
        doc->m_setup.m_iTechnique = c.docTechnique;
        doc->m_setup.m_iPeakShape = c.docShape;
        doc->m_setup.m_fPeakWidth = c.docWidth;
        const std::string converted = convert(file);
        EXPECT_NE(converted.find(c.holds), std::string::npos) << converted;
        if (*c.lacks) {
            EXPECT_EQ(converted.find(c.lacks), std::string::npos) << converted;
        }
        EXPECT_EQ(listInDialog(file), converted);
        EXPECT_EQ(listOpened(file), converted);
    }
    EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;

    // An A.C. voltammogram saved as its total current gets the column of the quantity an A.C.
    // document shows; a document of another technique, whose plot choices mean other plots,
    // leaves the file's own.
    const std::string acv = ectest::WriteDataFile(dir, "acv.bin", [](CExpData& d) {
        d.m_iTechnique = 9;
        d.m_strTechAbbr = "ACV";
        d.m_iPointCount = d.m_iWindowLast = 20;
        d.m_iPlotData = 0;
        for (int i = 0; i < 20; ++i)
            d.m_pX[i] = 0.01f * static_cast<float>(i);
    });
    for (const auto& [technique, column] : { std::pair{ 9, true }, std::pair{ 14, false } }) {
        SCOPED_TRACE(technique);
        doc->m_setup.m_iTechnique = technique;
        doc->m_setup.m_iPlotData = 2;
        Choose(acv);
        doc->OnConvertToText();
        const std::string listed = ReadText(dir + "/acv.txt");
        EXPECT_EQ(listed.find("Out-of-phase(i/A), Phase(deg)\r\n") != std::string::npos, column) << listed;
    }
}

TEST_F(FileCommands, ScanningProbeImageIsListedWithBothChannels)
{
    // An impedance image of 2 x 2 positions 10 um apart: Z' in the first channel, Z'' in the
    // second.
    const auto image = [](CParamBlock& d, std::vector<float>& zr, std::vector<float>& zi) {
        d.m_iSecmMode = 3;
        d.m_iLongMove = 0;
        d.m_fXDist = 20.0f;
        d.m_fIncrDist = 10.0f;
        d.m_iImageRows = d.m_iImageCols = 2;
        zr.assign(probeimage::kValues, 100.0f);
        zi.assign(probeimage::kValues, 0.0f);
        zi[1] = -25.0f;
        zi[probeimage::kSide] = -75.0f;
    };
    // The point lines of X 10, Y 0 and X 0, Y 10 carry Z'' of the second channel.
    const auto listsZ2 = [](const std::string& text) {
        return text.find("10.0000, 0.0000, 1.000e+2, -2.500e+1, ") != std::string::npos
            && text.find("0.0000, 10.0000, 1.000e+2, -7.500e+1, ") != std::string::npos;
    };

    // The data listing of an image as a run leaves it.
    Run(*doc, tech::SECM, 0);
    image(doc->m_data, doc->m_secmImage, doc->m_secmImage2);
    doc->m_strTextFilePath = dir + "/listed.txt";
    ASSERT_EQ(doc->ListData(1), 1);
    const std::string listed = ReadText(dir + "/listed.txt");
    EXPECT_TRUE(listsZ2(listed)) << listed;

    // File > Convert to Text of a data file that holds one.
    const std::string file = ectest::WriteDataFile(dir, "secm.bin", [&](CExpData& d) {
        d.m_iTechnique = tech::SECM;
        d.m_strTechAbbr = "SECM";
        CParamBlock block;
        image(block, d.m_image1, d.m_image2);
        d.m_iSecmMode = block.m_iSecmMode;
        d.m_iLongMove = block.m_iLongMove;
        d.m_fXDist = block.m_fXDist;
        d.m_fIncrDist = block.m_fIncrDist;
        d.m_iImageRows = block.m_iImageRows;
        d.m_iImageCols = block.m_iImageCols;
    });
    ASSERT_FALSE(file.empty());
    Choose(file);
    doc->OnConvertToText();
    const std::string converted = ReadText(dir + "/secm.txt");
    EXPECT_TRUE(listsZ2(converted)) << converted;
    EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;
}

TEST_F(FileCommands, ListDataFileReadsBinaryFilesOnly)
{
    const std::string upper = DataFile(dir, "x.BIN");
    const std::string text = dir + "/x.txt";
    WriteText(text, "not data\r\n");
    struct Case
    {
        const char* what;
        std::string path;
        const char* caption; ///< the box shown, none when empty
        std::string box;
        std::size_t beeps;
    };
    const Case cases[] = {
        { "an extension in capitals", upper, "", "", 0 },
        { "a text file", text, "Error", "Not a binary file.", 1 },
        { "a file without an extension", dir + "/x", "Error", "Not a binary file.", 1 },
        { "a file that is gone",
          dir + "/gone.bin",
          "Error",
          "Can not open file for read.\n" + dir + "/gone.bin: No such file or directory",
          0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Reset();
        Choose(c.path);
        doc->OnListDataFile();
        ASSERT_EQ(ui.FileRequests().size(), 1u);
        EXPECT_EQ(ui.FileRequests()[0].title, "List Data File");
        EXPECT_FALSE(ui.FileRequests()[0].multiSelect);
        if (c.box.empty()) {
            EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;
            continue;
        }
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].caption, c.caption);
        EXPECT_EQ(ui.Boxes()[0].text, c.box);
        EXPECT_EQ(ui.Beeps().size(), c.beeps);
    }
}

TEST_F(FileCommands, MenuCommandsReachTheirHandlers)
{
    const std::pair<int, const char*> commands[] = {
        { 32847, "File Deletion" },
        { 32842, "File Conversion" },
        { 32841, "List Data File" },
    };
    for (const auto& [id, title] : commands) {
        SCOPED_TRACE(id);
        ui.Reset();
        EXPECT_TRUE(doc->OnCmdMsg(id));
        ASSERT_EQ(ui.FileRequests().size(), 1u);
        EXPECT_EQ(ui.FileRequests()[0].title, title);
    }
    // Update Instrument Program keeps the firmware file the flash dialog was given.
    g_strFirmwareFile = "/fw/m1960.hex";
    EXPECT_TRUE(doc->OnCmdMsg(32970));
    EXPECT_EQ(g_strFirmwareFile, "/fw/m1960.hex");
    g_strFirmwareFile.clear();
}

TEST_F(FileCommands, NothingIsChosenWhileARunOrAnEditorIsOn)
{
    const std::string path = DataFile(dir, "a.bin");
    void (CEcDoc::*const commands[])() = { &CEcDoc::OnFileDelete, &CEcDoc::OnConvertToText, &CEcDoc::OnListDataFile };
    for (int editor = 0; editor <= 1; ++editor) {
        doc->m_iRunning = !editor;
        g_iEditorMode = editor;
        for (const auto command : commands) {
            Choose(path);
            ui.QueueAnswer(plat::Answer::Yes);
            (doc.get()->*command)();
        }
        EXPECT_TRUE(ui.FileRequests().empty());
        ui.Reset();
    }
    doc->m_iRunning = 0;
    EXPECT_TRUE(Exists(path));
}

} // namespace
