// The overlay and parallel commands: the file list they build, the first file of an empty
// document, the question before new parallel plots, Add Data, Replot with missing files, and the
// Manage dialog with its fixed first row.
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "graph/CFileList.h"
#include "support/DataFiles.h"
#include "support/DialogScript.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test starts with a new empty document and five data files, cv0.bin to cv4.bin, in a
// temporary folder. Tests queue the answer to a file question first and run the command
// afterwards.
class PlotLists : public ectest::DialogScript
{
protected:
    void SetUp() override
    {
        DialogScript::SetUp();
        doc = std::make_unique<CEcDoc>();
        // The files have 50 points each and differ in the third argument, 1 to 5. files[k] is the
        // full path of cv followed by k, which the expected lists below rely on.
        for (int k = 0; k < 5; ++k)
            files.push_back(ectest::WriteDataFile(home.Path(), "cv" + std::to_string(k) + ".bin", [&](CExpData& d) {
                ectest::FillCv(d, 50, 1.0f + static_cast<float>(k), "cv");
            }));
        // Cleared after the files are written, so that counts such as the single file request in
        // the parallel test begin with the test body.
        ui.Reset();
    }
    void TearDown() override
    {
        // The document goes before the base class takes down what SetUp built first.
        doc.reset();
        DialogScript::TearDown();
    }
    // Queues a confirmed file choice; an empty answer, as used further down, stands for Cancel.
    void Choose(const std::vector<std::string>& paths) { ui.AnswerFile({ true, paths, 1 }); }

    ectest::TempHome home;
    std::unique_ptr<CEcDoc> doc;
    std::vector<std::string> files;
};

TEST_F(PlotLists, OverlayOnAnEmptyDocumentTakesTheFirstFile)
{
    // A leftover parallel list, there to show that a new overlay empties it.
    doc->m_arrParallelFiles = { "/old/p.bin" };
    Choose({ files[0], files[1], files[2] });
    doc->OnOverlayPlots();
    EXPECT_EQ(ui.FileRequests().back().title, "Overlay Data Display");
    EXPECT_EQ(doc->m_strTitle, "cv0.bin");
    EXPECT_EQ(doc->m_setup.m_iPointCount, 50);
    // Three files were chosen, but the first became the document's own data, so 3 - 1 = 2 are
    // counted and listed.
    EXPECT_EQ(doc->m_iFileCount, 2);
    EXPECT_EQ(doc->m_strFileListShown, "cv1.bin|cv2.bin");
    EXPECT_EQ(doc->m_iPlotLayout, 1);
    EXPECT_TRUE(doc->m_arrParallelFiles.empty());

    // One file on an empty document: refused, nothing loaded, the lists emptied all the same.
    auto empty = std::make_unique<CEcDoc>();
    empty->m_arrOverlayFiles = { "/old/o.bin" };
    Choose({ files[3] });
    empty->OnOverlayPlots();
    // With a single file nothing would remain to overlay once it had become the document's data.
    EXPECT_EQ(Texts().back(), "Error: Overlay/Parallel Plot requires 2 or more data files.");
    EXPECT_EQ(empty->m_setup.m_iPointCount, 0);
    EXPECT_EQ(empty->m_iPlotLayout, 0);
    EXPECT_TRUE(empty->m_arrOverlayFiles.empty());
}

TEST_F(PlotLists, ParallelAsksBeforeReplacingAndKeepsTheOverlayList)
{
    Choose({ files[0], files[1], files[2] });
    doc->OnParallelPlots();
    EXPECT_EQ(doc->m_iPlotLayout, 2);
    // The lists are filled by hand so that the next call finds parallel files to ask about, and an
    // overlay file that must survive.
    doc->m_arrOverlayFiles = { files[4] };
    doc->m_arrParallelFiles = { files[1], files[2] };

    for (const plat::Answer answer : { plat::Answer::No, plat::Answer::Cancel }) {
        ui.QueueAnswer(answer);
        doc->OnParallelPlots();
        EXPECT_EQ(doc->m_arrParallelFiles.size(), 2u);
        EXPECT_EQ(doc->m_iPlotLayout, 2);
    }
    // Still the request from the first call: after No or Cancel no file question is asked.
    EXPECT_EQ(ui.FileRequests().size(), 1u);
    ui.QueueAnswer(plat::Answer::Yes);
    Choose({ files[3], files[4] });
    doc->OnParallelPlots();
    EXPECT_TRUE(doc->m_arrParallelFiles.empty());
    EXPECT_EQ(doc->m_arrOverlayFiles, std::vector<std::string>{ files[4] });
    // The document already holds data here, so both chosen files count, unlike the first file of
    // an empty document.
    EXPECT_EQ(doc->m_iFileCount, 2);
    // rfind with position 0 tests that the text begins with the question; what follows it is left
    // open.
    EXPECT_EQ(ui.Boxes().back().text.rfind("Overwrite existing parallel plots?", 0), 0u);
}

TEST_F(PlotLists, AddDataJoinsTheListDrawnLast)
{
    Choose({ files[0], files[1], files[2] });
    doc->OnOverlayPlots();
    // A separator left at the end must not give an empty entry when files are joined on.
    doc->m_strFileListShown += "|";
    Choose({ files[3], files[4] });
    doc->OnAddDataToOverlay();
    EXPECT_EQ(ui.FileRequests().back().title, "Add Data to Overlay");
    // The first added file keeps its full path and the second its name alone.
    EXPECT_EQ(doc->m_strFileListShown, "cv1.bin|cv2.bin|" + files[3] + "|cv4.bin");
    EXPECT_EQ(doc->m_strFileList, doc->m_strFileListShown);
    EXPECT_EQ(doc->m_iFileCount, 4);
    EXPECT_EQ(doc->m_iPlotLayout, 1);

    // Cancelling Add Data to Parallel must leave the overlay layout, 1, in place.
    ui.AnswerFile({});
    doc->OnAddDataToParallel();
    EXPECT_EQ(doc->m_iFileCount, 4);
    EXPECT_EQ(doc->m_iPlotLayout, 1);
}

TEST_F(PlotLists, ReplotDropsMissingFilesAndNamesThem)
{
    Choose({ files[0], files[1] });
    doc->OnOverlayPlots();
    doc->m_arrOverlayFiles = files;
    // Set to 1 so that the 0 expected below can only come from the replot having shortened the
    // list.
    doc->m_iDataSaved = 1;
    std::remove(files[1].c_str());
    std::remove(files[3].c_str());
    doc->OnReplotOverlay();
    EXPECT_EQ(Texts().back(),
              "The following files could not be found:\n\n" + files[1] + "\n" + files[3]
                  + "\n\nPress Ctrl+C to copy this information.");
    EXPECT_EQ(doc->m_arrOverlayFiles, (std::vector<std::string>{ files[0], files[2], files[4] }));
    // Replot counts the files left in the list, 0, 2 and 4, including files[0], which is also the
    // document's present data.
    EXPECT_EQ(doc->m_iFileCount, 3);
    EXPECT_EQ(doc->m_strFileList, files[0] + "|" + files[2] + "|" + files[4]);
    EXPECT_EQ(doc->m_iDataSaved, 0);
    EXPECT_EQ(doc->m_iPlotLayout, 1);

    // With every file gone the present data are shown alone, still in the layout of the kind.
    doc->m_arrParallelFiles = { files[1] };
    // files[1] was deleted above, so this list becomes empty, yet the layout still changes from
    // overlay, 1, to parallel, 2.
    doc->OnReplotParallel();
    EXPECT_TRUE(doc->m_arrParallelFiles.empty());
    EXPECT_EQ(doc->m_iFileCount, 0);
    EXPECT_EQ(doc->m_iPlotLayout, 2);
}

TEST_F(PlotLists, ManageKeepsThePresentDataFirst)
{
    Choose({ files[0], files[1] });
    doc->OnOverlayPlots();
    // Three files and the fixed row of the present data make the four rows counted below.
    doc->m_arrOverlayFiles = { files[1], files[2], files[3] };
    doc->m_iDataSaved = 1;

    // OK without a change keeps the saved state.
    inspect[859] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.GetDialog().Caption(), "Manage Overlay Files");
        EXPECT_EQ(d.Entries(CFileList::kIdList).size(), 4u);
    };
    doc->OnManageOverlay();
    EXPECT_EQ(doc->m_iDataSaved, 1);

    // Replaces the first inspector under the same key, so the second opening of the dialog runs
    // this one.
    inspect[859] = [&](plat::DialogDriver& d) {
        const int list = CFileList::kIdList;
        // Row 0 cannot be selected; row 1 cannot move up, the last row cannot move down.
        d.SetSelection(list, { 0, 2 });
        EXPECT_EQ(d.Selected(list), std::vector<int>{ 2 });
        d.SetSelection(list, { 1 });
        // Row 1 would otherwise trade places with the fixed row 0.
        d.Click(CFileList::kIdMoveUp);
        d.SetSelection(list, { 3 });
        d.Click(CFileList::kIdMoveDown);
        EXPECT_EQ(d.Entries(list), (std::vector<std::string>{ "cv0.bin", files[1], files[2], files[3] }));
        // The last row up, then row 1 removed: the others keep their order.
        d.Click(CFileList::kIdMoveUp);
        // The selection follows the moved file from row 3 to row 2. The rows are now files 1, 3, 2
        // after the fixed one, so removing row 1 leaves 3, 2.
        EXPECT_EQ(d.Selected(list), std::vector<int>{ 2 });
        d.SetSelection(list, { 1 });
        d.Click(CFileList::kIdRemove);
        EXPECT_EQ(d.Entries(list), (std::vector<std::string>{ "cv0.bin", files[3], files[2] }));
    };
    doc->OnManageOverlay();
    // The fixed row is not written back; the document receives the files below it in their new
    // order.
    EXPECT_EQ(doc->m_arrOverlayFiles, (std::vector<std::string>{ files[3], files[2] }));
    EXPECT_EQ(doc->m_iDataSaved, 0);
    EXPECT_EQ(doc->m_iFileCount, 2);
    EXPECT_EQ(doc->m_iPlotLayout, 1);
}

} // namespace
