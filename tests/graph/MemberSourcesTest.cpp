// Where Graphics > Graph Options takes its values from: each case gives one document field,
// setup-block field or global graph setting a value other than its default, runs the command
// and reads the member of the Graph Options dialog it opens (the common part, or the dialog of
// the technique that shows the field).
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "graph/COptCV2.h"
#include "graph/COptionAC.h"
#include "graph/COptionCC.h"
#include "graph/COptionCV.h"
#include "graph/COptionSECM.h"
#include "graph/CGraphOptionsDialog.h"
#include "graph/CXYPlot.h"
#include "engine/runglobals.h"
#include "support/MemberSources.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The common part is read from the dialog the data of a CV open: a new one of that class.
template <>
struct ectest::NewObject<CGraphOptionsDialog>
{
    // The pointer converts from COptionCV to its base, so COptionCV must stay derived from
    // CGraphOptionsDialog. The specialization has to stand before the first use of NewObject with
    // this type, since a template may not be specialized after it has been instantiated.
    static std::unique_ptr<CGraphOptionsDialog> Make() { return std::make_unique<COptionCV>(); }
};

namespace {

using ectest::KeepValues;
using ectest::SourceCase;
using Doc = CEcDoc;
using K = KeepValues;

// Adds to the document and dialog fixture one helper, Open, which the numeric cases below share.
// The text cases and the X-Y plot case do their own set-up, because they compare strings or run
// another command.
class GraphOptionsSources : public ectest::DocumentDialogTest
{
protected:
    /// The given technique's data with one point in the setup block, then the source.
    template <class D>
    void Open(std::vector<SourceCase<D>> cases, int technique)
    {
        // The list was taken by value, so rewriting give here changes this copy and not the
        // caller's list, which may be const as in the first test.
        for (auto& c : cases) {
            // The init-capture copies the old function into the new one before the assignment
            // replaces it. Capturing c by reference instead would make the wrapper find itself in
            // c.give and call itself without end.
            c.give = [give = c.give, technique](Doc& d, K& k) {
                // Technique and point count go in before the case's own source, so a case that
                // sets one of the same fields would have the last word.
                d.m_setup.m_iTechnique = technique;
                d.m_setup.m_iPointCount = 1;
                give(d, k);
            };
        }
        // The command is passed as a member pointer, so the dialog is reached by the path the menu
        // command takes and is not built by the test.
        ectest::OpenThroughCommand(m_ui, cases, &CEcDoc::OnGraphOptions);
    }
};

// The sources are of three kinds: globals, fields of the setup block and fields of the document
// itself, such as the two invert flags. The dialog keeps them side by side, so a member wired to
// the wrong source shows up as a case that fails under its own name.
TEST_F(GraphOptionsSources, CommonFieldsTakeTheGlobalsAndTheSetupBlock)
{
    using D = CGraphOptionsDialog;
    // Builds the setter for one slot of g_iGraphShow. Slot and value are captured by copy, because
    // the setter runs long after this call has returned.
    const auto show = [](int slot, int value) {
        return [slot, value](Doc&, K& k) { k(g_iGraphShow[slot]) = value; };
    };
    // Slots 0 to 4 are the printer's and 5 to 9 the screen's, but in different orders: the printer
    // begins with baseline, header, axes and the screen with axes, baseline, header. The slots
    // therefore cannot be derived from each other by adding 5. The show flags are given 0 and the
    // other flags 1. The two ends of a range get different numbers, for example -0.7 and 0.8, so
    // that swapped ends are noticed.
    const std::vector<SourceCase<D>> cases = {
        { "printer baseline", show(0, 0), [](D& d) { return d.m_bPrnBaseline; }, 0 },
        { "printer header", show(1, 0), [](D& d) { return d.m_bPrnHeader; }, 0 },
        { "printer axes", show(2, 0), [](D& d) { return d.m_bPrnAxis; }, 0 },
        { "printer parameters", show(3, 0), [](D& d) { return d.m_bPrnParam; }, 0 },
        { "printer results", show(4, 0), [](D& d) { return d.m_bPrnResult; }, 0 },
        { "screen axes", show(5, 0), [](D& d) { return d.m_bScrAxis; }, 0 },
        { "screen baseline", show(6, 0), [](D& d) { return d.m_bScrBaseline; }, 0 },
        { "screen header", show(7, 0), [](D& d) { return d.m_bScrHeader; }, 0 },
        { "screen parameters", show(8, 0), [](D& d) { return d.m_bScrParam; }, 0 },
        { "screen results", show(9, 0), [](D& d) { return d.m_bScrResult; }, 0 },
        { "X freeze", [](Doc& d, K&) { d.m_setup.m_iOption64 = 1; }, [](D& d) { return d.m_bXFreeze; }, 1 },
        { "Y freeze", [](Doc& d, K&) { d.m_setup.m_iOption65 = 1; }, [](D& d) { return d.m_bYFreeze; }, 1 },
        { "X freeze from", [](Doc& d, K&) { d.m_setup.m_fXMin = -0.7f; }, [](D& d) { return d.m_fXFreezeFrom; }, -0.7 },
        { "X freeze to", [](Doc& d, K&) { d.m_setup.m_fXMax = 0.8f; }, [](D& d) { return d.m_fXFreezeTo; }, 0.8 },
        { "Y freeze from", [](Doc& d, K&) { d.m_setup.m_fYMin = -3e-6f; }, [](D& d) { return d.m_fYFreezeFrom; }, -3e-6 },
        { "Y freeze to", [](Doc& d, K&) { d.m_setup.m_fYMax = 4e-6f; }, [](D& d) { return d.m_fYFreezeTo; }, 4e-6 },
        { "Y freeze during a run", [](Doc&, K& k) { k(g_iYFreezeRun) = 1; }, [](D& d) { return d.m_bYFreezeRun; }, 1 },
        { "X grid", [](Doc&, K& k) { k(g_iXGrid) = 1; }, [](D& d) { return d.m_bXGrid; }, 1 },
        { "Y grid", [](Doc&, K& k) { k(g_iYGrid) = 1; }, [](D& d) { return d.m_bYGrid; }, 1 },
        { "X invert", [](Doc& d, K&) { d.m_iXInvert = 1; }, [](D& d) { return d.m_bXInvert; }, 1 },
        { "Y invert", [](Doc& d, K&) { d.m_iYInvert = 1; }, [](D& d) { return d.m_bYInvert; }, 1 },
        { "user X title", [](Doc& d, K&) { d.m_setup.m_iOption6 = 1; }, [](D& d) { return d.m_bXTitle; }, 1 },
        { "user Y title", [](Doc& d, K&) { d.m_setup.m_iOption7 = 1; }, [](D& d) { return d.m_bYTitle; }, 1 },
        { "E vs reference", [](Doc&, K& k) { k(g_iEvsReference) = 1; }, [](D& d) { return d.m_bEvsRef; }, 1 },
        { "current density", [](Doc& d, K&) { d.m_setup.m_iCurrentDensity = 1; }, [](D& d) { return d.m_bCurrentDensity; }, 1 },
        { "cursor lock", [](Doc&, K& k) { k(g_iCursorLock) = 1; }, [](D& d) { return d.m_bCursorLock; }, 1 },
        { "electrode area", [](Doc& d, K&) { d.m_setup.m_fElectrodeArea = 0.2f; }, [](D& d) { return d.m_fElectrodeArea; }, 0.2 },
        { "X scale", [](Doc&, K& k) { k(g_fXScale) = 0.6f; }, [](D& d) { return d.m_fXScale; }, 0.6 },
        { "Y scale", [](Doc&, K& k) { k(g_fYScale) = 0.7f; }, [](D& d) { return d.m_fYScale; }, 0.7 },
    };
    // The technique has to agree with the dialog that NewObject makes above, a COptionCV, although
    // the cases read it through its base class.
    Open(cases, tech::CV);
}

// The numeric cases carry a number to expect; these carry none, since each source is given the
// same word and the dialog member must repeat it.
TEST_F(GraphOptionsSources, CommonTextsTakeTheSetupBlockAndTheGlobal)
{
    struct TextCase
    {
        const char* what;
        std::function<void(Doc&, K&)> give;
        // Returns a std::string by value, so the text read outlives the dialog it came from.
        std::function<std::string(CGraphOptionsDialog&)> member;
    };
    // Texts 5 to 8 of the setup block are X title, X unit, Y title and Y unit in that order; the
    // reference electrode is the one text here that comes from a global. The generic lambdas get
    // their parameter type from the std::function they are stored in.
    const TextCase cases[] = {
        { "header", [](Doc& d, K&) { d.m_setup.m_strHeader = "given"; }, [](auto& d) { return d.m_szHeader; } },
        { "note", [](Doc& d, K&) { d.m_setup.m_strNote = "given"; }, [](auto& d) { return d.m_szNote; } },
        { "X title", [](Doc& d, K&) { d.m_setup.m_strText5 = "given"; }, [](auto& d) { return d.m_szXTitle; } },
        { "X unit", [](Doc& d, K&) { d.m_setup.m_strText6 = "given"; }, [](auto& d) { return d.m_szXUnit; } },
        { "Y title", [](Doc& d, K&) { d.m_setup.m_strText7 = "given"; }, [](auto& d) { return d.m_szYTitle; } },
        { "Y unit", [](Doc& d, K&) { d.m_setup.m_strText8 = "given"; }, [](auto& d) { return d.m_szYUnit; } },
        { "reference electrode", [](Doc&, K& k) { k(g_strText10) = "given"; }, [](auto& d) { return d.m_szRefElectrode; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both objects are new in each turn of the loop, so one case's text cannot satisfy the
        // next. The document is declared after keep and is therefore destroyed before it.
        KeepValues keep;
        CEcDoc doc;
        doc.m_setup.m_iTechnique = tech::CV;
        doc.m_setup.m_iPointCount = 1;
        c.give(doc, keep);
        // Starts empty, so a command that opens no dialog fails the comparison below instead of
        // passing unnoticed.
        std::string seen;
        // The reader has to be registered before the command runs, because it is called while the
        // dialog is open. It writes to seen by reference, so seen must live until OnGraphOptions
        // returns.
        ectest::ReadWhenOpened<CGraphOptionsDialog>(m_ui, [&](CGraphOptionsDialog& d) { seen = c.member(d); });
        doc.OnGraphOptions();
        EXPECT_EQ(seen, "given");
    }
}

// Five runs, one for each dialog class. CV appears twice, because the data present and not the
// technique alone decide which dialog opens.
TEST_F(GraphOptionsSources, TechniqueDialogsTakeTheirFields)
{
    using CV = COptionCV;
    // The element type is written out because Open cannot deduce D from a bare braced list.
    Open(std::vector<SourceCase<CV>>{
             { "first segment", [](Doc& d, K&) { d.m_setup.m_iSegmentFrom = 2; }, [](CV& d) { return d.m_iSegFirst; }, 2 },
             { "last segment", [](Doc& d, K&) { d.m_setup.m_iSegmentTo = 3; }, [](CV& d) { return d.m_iSegLast; }, 3 },
             { "apply to overlay", [](Doc&, K& k) { k(g_iApplySegmentsToOverlay) = 1; },
               [](CV& d) { return d.m_bApplyToOverlay; }, 1 },
             { "CV time display", [](Doc&, K& k) { k(g_iCvTimeDisplay) = 1; }, [](CV& d) { return d.m_bCvTimeDisplay; }, 1 },
         },
         tech::CV);

    // The second-channel data of a sweep choose the dialog with a Data choice.
    using CV2 = COptCV2;
    // Wraps a setter so that m_iAux is set first. Together with Open the order is technique and
    // point count, then m_iAux, then the case's own field. Without m_iAux the CV data would open
    // COptionCV, as in the run above, and not COptCV2.
    const auto voltage = [](auto set) {
        return [set](Doc& d, K& k) {
            d.m_setup.m_iAux = 1;
            set(d, k);
        };
    };
    // The first case sets nothing of its own: m_iAux alone must turn the voltage choice on.
    Open(std::vector<SourceCase<CV2>>{
             { "voltage data", voltage([](Doc&, K&) {}), [](CV2& d) { return d.m_bVoltageData; }, 1 },
             { "QCM frequency data", voltage([](Doc& d, K&) { d.m_setup.m_iQcmFreq = 1; }),
               [](CV2& d) { return d.m_bQcmFreqData; }, 1 },
             { "QCM resistance data", voltage([](Doc& d, K&) { d.m_setup.m_iQcmRes = 1; }),
               [](CV2& d) { return d.m_bQcmResData; }, 1 },
             { "data choice", voltage([](Doc& d, K&) { d.m_setup.m_iDataChannel = 1; }), [](CV2& d) { return d.m_iDataSel; }, 1 },
             { "sun intensity", voltage([](Doc& d, K&) { d.m_fSunIntensity = 2.5f; }), [](CV2& d) { return d.m_fSunIntensity; }, 2.5 },
         },
         tech::CV);

    using AC = COptionAC;
    // The technique case has an empty setter too. Its source is the technique Open writes, so the
    // member must read tech::ACV.
    Open(std::vector<SourceCase<AC>>{
             { "technique", [](Doc&, K&) {}, [](AC& d) { return d.m_iTechnique; }, tech::ACV },
             { "phase", [](Doc& d, K&) { d.m_setup.m_fPhase = 45.0f; }, [](AC& d) { return d.m_fPhase; }, 45 },
             { "second channel", [](Doc& d, K&) { d.m_setup.m_iSecondChannel = 1; }, [](AC& d) { return d.m_bSecondChannel; }, 1 },
             { "plot type", [](Doc& d, K&) { d.m_iPlotType = 1; }, [](AC& d) { return d.m_iPlotType; }, 1 },
         },
         tech::ACV);

    using CC = COptionCC;
    // The plot type member takes the type last built, m_iVtkZplotTypeBuilt, and is given 2 here so
    // that a plain on/off flag could not pass for it.
    Open(std::vector<SourceCase<CC>>{
             { "probe mode", [](Doc& d, K&) { d.m_setup.m_iSecmMode = 2; }, [](CC& d) { return d.m_iProbeMode; }, 2 },
             { "noise mode", [](Doc& d, K&) { d.m_setup.m_iEcnMode = 1; }, [](CC& d) { return d.m_iEcnMode; }, 1 },
             { "run count", [](Doc& d, K&) { d.m_iRunCount = 4; }, [](CC& d) { return d.m_iRunCount; }, 4 },
             { "second plot type", [](Doc& d, K&) { d.m_iPlotType2 = 1; }, [](CC& d) { return d.m_iPlotType2; }, 1 },
             { "three-dimensional plot built", [](Doc& d, K&) { d.m_iVtkZplotTypeBuilt = 2; },
               [](CC& d) { return d.m_iVtkZplotType; }, 2 },
             { "projections only", [](Doc& d, K&) { d.m_bVtkProjectionsOnly = 1; },
               [](CC& d) { return d.m_bVtkProjectionsOnly; }, 1 },
         },
         tech::IMP);

    using S = COptionSECM;
    // The Z freeze range comes from the second Y range of the setup block, m_fY2Min and m_fY2Max,
    // while its flag, m_iOption66, follows 64 and 65, the X and Y flags of the first test.
    Open(std::vector<SourceCase<S>>{
             { "Z freeze", [](Doc& d, K&) { d.m_setup.m_iOption66 = 1; }, [](S& d) { return d.m_bZFreeze; }, 1 },
             { "Z freeze from", [](Doc& d, K&) { d.m_setup.m_fY2Min = -5e-9f; }, [](S& d) { return d.m_fZFreezeFrom; }, -5e-9 },
             { "Z freeze to", [](Doc& d, K&) { d.m_setup.m_fY2Max = 6e-9f; }, [](S& d) { return d.m_fZFreezeTo; }, 6e-9 },
             { "Z invert", [](Doc& d, K&) { d.m_bZInvert = 1; }, [](S& d) { return d.m_bZInvert; }, 1 },
             { "image Z data", [](Doc& d, K&) { d.m_setup.m_iHeader47 = 1; }, [](S& d) { return d.m_iSecmZData; }, 1 },
             { "image data choice", [](Doc& d, K&) { d.m_setup.m_iHeader48 = 1; }, [](S& d) { return d.m_iSecmDataSel; }, 1 },
             { "overlay delay", [](Doc& d, K&) { d.m_fOverlayDelay = 1.5f; }, [](S& d) { return d.m_fOverlayDelay; }, 1.5 },
         },
         tech::SECM);
}

} // namespace

namespace {

// The X-Y plot dialog opens in the data folder and expects data files' identifier.
TEST_F(GraphOptionsSources, XyPlotTakesTheDataFolder)
{
    // Neither technique nor points are set: OnXYPlot must open its dialog on a new document as
    // well.
    KeepValues keep;
    CEcDoc doc;
    keep(g_strDataFolder) = "/given/folder";
    std::string folder;
    int fileId = 0;
    // The values are copied out while the dialog is open and compared after the command. If it
    // never opened, the folder would still be empty and the identifier 0, and both checks would
    // fail.
    ectest::ReadWhenOpened<CXYPlot>(m_ui, [&](CXYPlot& d) {
        folder = d.m_strFolder;
        fileId = d.m_iFileId;
    });
    doc.OnXYPlot();
    EXPECT_EQ(folder, "/given/folder");
    EXPECT_EQ(fileId, 62080);
}

} // namespace
