// Where the Analysis dialogs' members take their values from: each case gives the document's
// cursors, data folder or technique a value other than its default, runs the command that opens
// the dialog and reads the member it fills.
#include "dataproc/CIpV.h"
#include "dataproc/CPeakIt.h"
#include "dataproc/CReport.h"
#include "dataproc/CTimeDep.h"
#include "datafile/techniqueids.h"
#include "doc/Globals.h"
#include "support/MemberSources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ectest::KeepValues;
using ectest::SourceCase;
using Doc = CEcDoc;
using K = KeepValues;

class AnalysisSources : public ectest::DocumentDialogTest
{
protected:
    /// Runs command and returns the data folder its dialog of class D opened with.
    template <class D>
    std::string FolderOf(void (CEcDoc::*command)())
    {
        CEcDoc doc;
        KeepValues keep;
        keep(g_strDataFolder) = "/given/data";
        std::string folder;
        ectest::ReadWhenOpened<D>(m_ui, [&](D& dialog) { folder = dialog.m_strDataFolder; });
        (doc.*command)();
        return folder;
    }
};

TEST_F(AnalysisSources, ReportDialogsTakeTheDocumentsCursors)
{
    ectest::OpenThroughCommand(m_ui,
                               std::vector<SourceCase<CReport>>{
                                   { "report: arrow cursor", [](Doc& d, K&) { d.m_hCursorArrow = 61; },
                                     [](CReport& r) { return r.m_hArrowCursor; }, 61 },
                                   { "report: wait cursor", [](Doc& d, K&) { d.m_hCursorWait = 62; },
                                     [](CReport& r) { return r.m_hWaitCursor; }, 62 },
                               },
                               &CEcDoc::OnDataFileReport);
    ectest::OpenThroughCommand(m_ui,
                               std::vector<SourceCase<CTimeDep>>{
                                   { "time dependence: arrow cursor", [](Doc& d, K&) { d.m_hCursorArrow = 63; },
                                     [](CTimeDep& t) { return t.m_hArrowCursor; }, 63 },
                                   { "time dependence: wait cursor", [](Doc& d, K&) { d.m_hCursorWait = 64; },
                                     [](CTimeDep& t) { return t.m_hWaitCursor; }, 64 },
                               },
                               &CEcDoc::OnTimeDependence);
}

TEST_F(AnalysisSources, DialogsOpenInTheDataFolder)
{
    EXPECT_EQ(FolderOf<CReport>(&CEcDoc::OnDataFileReport), "/given/data");
    EXPECT_EQ(FolderOf<CIpV>(&CEcDoc::OnPeakParameterPlot), "/given/data");
}

// The technique of the setup block chooses the Peak Definition dialog: a time-based one shows
// retention times.
TEST_F(AnalysisSources, PeakDefinitionTakesTheSetupTechnique)
{
    CEcDoc doc;
    doc.m_setup.m_iTechnique = tech::IT;
    bool timeBased = false;
    m_ui.OnDialog([&](plat::Dialog& d) {
        timeBased = dynamic_cast<CPeakIt*>(&d) != nullptr;
        return plat::kIdCancel;
    });
    doc.OnPeakDefinition();
    EXPECT_TRUE(timeBased);
}

} // namespace
