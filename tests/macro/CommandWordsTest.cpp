// The words each setting command of the macro language stores, by the members the document and
// its parameter block name them, and the iR compensation word end to end: the run that uses it,
// the data files of the macro's saves and the document that opens them again.
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/CParamBlock.h"
#include "doc/Globals.h"
#include "engine/RunFixture.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "support/KeepValues.h"
#include "support/TempHome.h"
#include "support/UiTest.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Word
{
    /// A setup-block field ("m_fStepE[1]") read by its name, or the name of what read reads.
    const char* name;
    double expected;
    std::function<double(const CEcDoc&)> read = nullptr;
};

struct CommandCase
{
    const char* text;
    int technique;
    std::vector<Word> words;
};

double SetupField(const CEcDoc& doc, const std::string& name)
{
    const auto open = name.find('[');
    const ParamField* f = FindParamField(name.substr(0, open));
    if (!f) {
        ADD_FAILURE() << "no field " << name;
        return 0;
    }
    const int index = open == std::string::npos ? 0 : std::stoi(name.substr(open + 1));
    auto& block = const_cast<CParamBlock&>(doc.m_setup);
    return f->kind == ParamKind::Int ? f->Ints(block)[index] : f->Floats(block)[index];
}

class CommandWords : public ectest::UiTest
{
protected:
    void Run(int technique, const std::string& text)
    {
        doc.m_setup.m_iTechnique = technique;
        g_strMacroText = text;
        doc.RunMacro();
    }

    CEcDoc doc;
};

TEST_F(CommandWords, EachCommandSetsTheWordsTheDocumentNames)
{
    ectest::KeepValues keep;
    keep(g_iFourElectrode);
    keep(g_iCellOnBetweenRuns);
    keep(g_iReturnToInitE);
    keep(g_iTrigger);
    keep(g_iTriggerMode);
    keep(g_bSpectrometerControl);
    const auto in = [](auto member) { return [member](const CEcDoc& d) { return static_cast<double>(d.*member); }; };
    const auto global = [](const int& value) { return [&value](const CEcDoc&) { return static_cast<double>(value); }; };
    const CommandCase cases[] = {
        // The iR compensation words: "ircompon" clears the automatic word a data file carries,
        // "ircompoff" sets it.
        { "ircompon",
          tech::CV,
          { { "m_iIrCompOff", 0, [](const CEcDoc& d) { return d.m_iIrCompOff; } },
            { "compensate next run", 1, [](const CEcDoc& d) { return d.m_iIrCompWords[1]; } },
            { "Always", 1, [](const CEcDoc& d) { return d.m_iIrCompWords[2]; } } } },
        { "ircompon\nircompoff",
          tech::CV,
          { { "m_iIrCompOff", 1, [](const CEcDoc& d) { return d.m_iIrCompOff; } },
            { "compensate next run", 0, [](const CEcDoc& d) { return d.m_iIrCompWords[1]; } },
            { "Always", 0, [](const CEcDoc& d) { return d.m_iIrCompWords[2]; } } } },
        { "mir:120", tech::CV, { { "manual resistance", 120, in(&CEcDoc::m_fIrCompManual) } } },
        // The technique command's defaults: no compensation carried into the new technique's runs,
        // and the automatic word back with the automatic mode.
        { "ircompon\ntech:lsv",
          tech::CV,
          { { "compensate next run", 0, [](const CEcDoc& d) { return d.m_iIrCompWords[1]; } },
            { "test done", 0, [](const CEcDoc& d) { return d.m_iIrCompWords[0]; } },
            { "m_iIrCompOff", 1, [](const CEcDoc& d) { return d.m_iIrCompOff; } } } },
        // Control > Cell, Filter Setting and Run Status words and the process-wide settings.
        { "stabcon",
          tech::CV,
          { { "m_iStabAuto", 0, in(&CEcDoc::m_iStabAuto) },
            { "m_iStabilizingCapacitor", 1, in(&CEcDoc::m_iStabilizingCapacitor) } } },
        { "purgeoffdep\nstiroffdep",
          tech::CV,
          { { "m_iPurgeOnDeposition", 0, in(&CEcDoc::m_iPurgeOnDeposition) },
            { "m_iStirOnDeposition", 0, in(&CEcDoc::m_iStirOnDeposition) } } },
        { "purgeoffdep\npurgeondep\nstiroffdep\nstirondep",
          tech::CV,
          { { "m_iPurgeOnDeposition", 1, in(&CEcDoc::m_iPurgeOnDeposition) },
            { "m_iStirOnDeposition", 1, in(&CEcDoc::m_iStirOnDeposition) } } },
        { "flt1:2\nflt5:4", tech::CV, { { "m_iFilter1", 2 }, { "m_iFilter5", 4 } } },
        { "flt1:2\nflt5:4\naflt", tech::CV, { { "m_iFilter1", 0 }, { "m_iFilter5", 0 } } },
        { "abortq:50",
          tech::CV,
          { { "m_iAbortMode", 4, in(&CEcDoc::m_iAbortMode) }, { "m_fAbortCharge", 50, in(&CEcDoc::m_fAbortCharge) } } },
        { "bcorder:4", tech::CV, { { "m_iBaselineOrder", 4, in(&CEcDoc::m_iBaselineOrder) } } },
        { "dummyon\nknockon",
          tech::CV,
          { { "m_iDummyCell", 1, in(&CEcDoc::m_iDummyCell) }, { "m_iDropCount", 1, in(&CEcDoc::m_iDropCount) } } },
        { "cellon\niniteon\ntrigon\ntrigmode:1\nspecon",
          tech::CV,
          { { "g_iCellOnBetweenRuns", 1, global(g_iCellOnBetweenRuns) },
            { "g_iReturnToInitE", 1, global(g_iReturnToInitE) },
            { "g_iTrigger", 1, global(g_iTrigger) },
            { "g_iTriggerMode", 1, global(g_iTriggerMode) },
            { "g_bSpectrometerControl", 1, global(g_bSpectrometerControl) } } },
        { "4-e", tech::CV, { { "m_iFourElectrode", 1 }, { "g_iFourElectrode", 1, global(g_iFourElectrode) } } },
        { "4-e\n3-e", tech::CV, { { "m_iFourElectrode", 0 }, { "g_iFourElectrode", 0, global(g_iFourElectrode) } } },
        // The setup block's words, as the block's table names their commands.
        { "header:abc\nnote:xyz",
          tech::CV,
          { { "m_strHeader is abc", 1, [](const CEcDoc& d) { return d.m_setup.m_strHeader == "abc" ? 1.0 : 0.0; } },
            { "m_strNote is xyz", 1, [](const CEcDoc& d) { return d.m_setup.m_strNote == "xyz" ? 1.0 : 0.0; } } } },
        { "smodeon", tech::LSV, { { "m_iStripping", 1 } } },
        { "smodeon\nsmodeoff", tech::LSV, { { "m_iStripping", 0 } } },
        { "depeon", tech::LSV, { { "m_iDepositionEOff", 1 } } },
        { "depeon\ndepeoff", tech::LSV, { { "m_iDepositionEOff", 0 } } },
        { "pcon\npcon2", tech::CV, { { "m_iPrecondition", 1 }, { "m_iPrecondition2", 1 } } },
        { "pcon\npcon2\npcoff\npcoff2", tech::CV, { { "m_iPrecondition", 0 }, { "m_iPrecondition2", 0 } } },
        { "impft", tech::IMP, { { "m_iImpMode", 0 }, { "m_iOption31", 1 } } },
        { "impgs", tech::IMP, { { "m_iImpMode", 2 }, { "m_iOption31", 0 } } },
        { "e2on", tech::CV, { { "m_iE2On", 1 }, { "m_iE2OnAux", 1 } } },
        { "i2on", tech::CV, { { "m_iI2On", 1 } } },
        { "e1off\ne8on", tech::CV, { { "m_iE1On", 0 }, { "m_iE8On", 1 } } },
        { "e2scan\ne3scan\ne8scan\ne5ac",
          tech::CV,
          { { "m_iE2Scan", 1 }, { "m_iE3Scan", 1 }, { "m_iE8Scan", 1 }, { "m_iE5Scan", 1 } } },
        { "e5ac\ne5dc", tech::CV, { { "m_iE5Scan", 0 } } },
        { "e2dscan", tech::CV, { { "m_iE2DScan", 1 } } },
        { "swapon", tech::CV, { { "m_iSwap", 1 } } },
        { "swapon\nswapoff", tech::CV, { { "m_iSwap", 0 } } },
        { "v:0.1\nauxon", tech::CV, { { "m_iAux", 1 } } },
        { "v:0.01\nautosens", tech::CV, { { "m_iAutoSens", 1 } } },
        { "indcell", tech::CV, { { "m_iIndividualCells", 1 } } },
        { "indcell\nonecell", tech::CV, { { "m_iIndividualCells", 0 } } },
        { "fullcycleon", tech::CV, { { "m_iFullCycle", 1 }, { "m_iFinalEOn", 1 } } },
        { "efon\nefoff", tech::CV, { { "m_iFinalEOn", 0 } } },
        { "eiocenter", tech::LSV, { { "m_iInitEMode", 1 } } },
        { "epon", tech::SECM, { { "m_iProbeEOn", 1 } } },
        { "sens:1e-5\ne5gain10\ne8gain10",
          tech::CV,
          { { "m_iSensitivity", 4 }, { "m_iSensitivity5", 1 }, { "m_iSensitivity8", 1 } } },
        // The sampling scheme's list starts at 1 A/V: 1e-6 A/V is its seventh entry, the range
        // whose code its run sends.
        { "sens:1e-6", tech::SMPL, { { "m_iSensitivity", 6 }, { "m_fSensitivity", 1e-6f } } },
        { "ecne", tech::ECN, { { "m_iEcnMode", 1 } } },
        { "ibias:2", tech::IMP, { { "m_iBias", 2 } } },
        { "ilimiton", tech::CV, { { "m_iEndCurrentMode", 1 } } },
        { "ilimiton\niratioon", tech::CV, { { "m_iEndCurrentMode", 0 } } },
        { "peakshape:2\npeakwidth:0.25",
          tech::CV,
          { { "m_iPeakShape", 1 },
            { "m_fPeakWidth", 0.25f },
            { "m_data.m_fPeakWidth", 0.25f, [](const CEcDoc& d) { return d.m_data.m_fPeakWidth; } } } },
        { "priot", tech::CP, { { "m_iPriority", 1 } } },
        { "priot\nprioe", tech::CP, { { "m_iPriority", 0 } } },
        // Entries 1 .. 11 of the points per decade, counted from 1, highest decade first.
        { "ip1m:5\nip00001:3", tech::IMP, { { "m_iImpPoints[0]", 5 }, { "m_iImpPoints[10]", 3 } } },
        { "es1:0.1\nst1:2\ne3:0.3",
          tech::STEP,
          { { "m_fStepE[0]", 0.1f }, { "m_fStepTime[0]", 2 }, { "m_fStepE[2]", 0.3f } } },
        { "ei2:0.1\nef2:0.2\nv2:0.5",
          tech::SSF,
          { { "m_fSegInitE[1]", 0.1f }, { "m_fSegFinalE[1]", 0.2f }, { "m_fSegScanRate[1]", 0.5f } } },
    };
    // Each macro starts from the setup block of a new document.
    const CEcDoc fresh;
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.text);
        doc.m_setup = fresh.m_setup;
        Run(c.technique, c.text);
        for (const Word& w : c.words) {
            SCOPED_TRACE(w.name);
            EXPECT_EQ(w.read ? w.read(doc) : SetupField(doc, w.name), w.expected);
        }
    }
    EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes()[0].text;
}

class IrCompensationWord : public runtest::DocumentRunTest
{
protected:
    void Run(const std::string& text)
    {
        g_strMacroText = text;
        doc.RunMacro();
    }

    std::string dir = ectest::MakeTempDir("ircompword");
    CEcDoc doc;
};

// The macro's word is the one the run compensates by, the file carries and an opened file gives
// back: after "ircompon" the run compensates the manual resistance and its file says 0; after
// "ircompoff" the run compensates nothing and its file says 1, as after "ircompon" undone by a
// technique's defaults.
TEST_F(IrCompensationWord, TheRunTheFileAndTheOpenTakeTheMacrosWord)
{
    ectest::VirtualInstrument vi({ "--cell", "redox" });
    ectest::Connect(vi);
    Run("tech:cv\nei:0\neh:0.3\nel:0\npn:p\nv:1\nsi:0.002\ncl:2\nqt:0\nircompon\nmir:120\nrun\nsave:" + dir
        + "/a\nircompoff\nrun\nsave:" + dir
        + "/b\nmir:100\nircompon\ntech:lsv\nei:0\nef:0.3\nv:1\nqt:0\nrun\nsave:" + dir + "/c\n");
    EXPECT_EQ(doc.m_iRunFailed, 0);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes()[0].text;
    // Only the first run sets an iR level.
    EXPECT_EQ(ectest::FrameWords(vi, frame::SetIrLevel).size(), 1u);

    for (const auto& [name, word] : { std::pair{ "/a.bin", 0 }, std::pair{ "/b.bin", 1 }, std::pair{ "/c.bin", 1 } }) {
        SCOPED_TRACE(name);
        CExpData file;
        file.m_strPathName = dir + name;
        ASSERT_EQ(file.ReadFile(), 1);
        EXPECT_EQ(file.m_iIrCompOff, word);

        CEcDoc opened;
        opened.m_iIrCompOff = 1 - word;
        ASSERT_TRUE(opened.OnOpenDocument(dir + name));
        EXPECT_EQ(opened.m_data.m_iIrCompOff, word);
        EXPECT_EQ(opened.m_iIrCompWords[3], word) << "the automatic word the run and the dialog read";
    }
}

} // namespace
