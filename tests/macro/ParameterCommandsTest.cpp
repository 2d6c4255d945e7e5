// The macro language's parameter commands: the fields short macros leave in the setup block and
// the document, their limits, ladders and technique rules, the current channel's copies, and the
// commands that must change nothing.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "macro/macroparams.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs short macros on a bare document and reads the results back by field name. The document
// lives for one test, so several Run calls in a test build on each other's fields unless the test
// resets them.
class ParameterCommands : public ectest::UiTest
{
protected:
    // Channel and origin are globals that outlive the document: one test selects channel 3 and the
    // originon row sets g_iOrigin, and either would carry over into later tests.
    void TearDown() override
    {
        g_iChannel = 1;
        g_iOrigin = 0;
        UiTest::TearDown();
    }

    // The technique goes in before the macro runs because one word can act differently by
    // technique: stepper gives positioner 0 under PAC and 1 under SECM. The rest of the setup
    // block is kept.
    void Run(int technique, const std::string& text)
    {
        doc.m_setup.m_iTechnique = technique;
        g_strMacroText = text;
        doc.RunMacro();
    }

    // A field by name: a setup block member ("m_fStepE[1]"), a document word ("doc.m_iOcpInitE")
    // or the current channel's copy ("ch.m_fInitE", "ch.m_fStepE[1]").
    double Value(const std::string& name)
    {
        std::string base = name;
        int index = 0;
        if (const auto open = name.find('['); open != std::string::npos) {
            base = name.substr(0, open);
            index = std::stoi(name.substr(open + 1));
        }
        // The "doc." prefix is cut off before the lookup, while "g_" is part of the table's own
        // name and stays.
        if (base.starts_with("doc.") || base.starts_with("g_")) {
            const std::string member = base.starts_with("doc.") ? base.substr(4) : base;
            for (const macro::DocumentWord& w : macro::DocumentWords()) {
                if (member == w.name) {
                    void* at = w.address(doc);
                    return w.kind == ParamKind::Int ? static_cast<int*>(at)[index] : static_cast<float*>(at)[index];
                }
            }
        }
        if (base.starts_with("ch.")) {
            for (const ParamField& f : ChannelCopyFields()) {
                if (base.substr(3) == f.name) {
                    // A copy field holds the entries of eight channels one after another, so count
                    // / 8 is the stride. For channel 3 and m_fStepE[1], with six entries a
                    // channel, that is 2 * 6 + 1 = 13.
                    const int at = (g_iChannel - 1) * (f.count / 8) + index;
                    return f.kind == ParamKind::Int ? f.Ints(doc.m_setup)[at] : f.Floats(doc.m_setup)[at];
                }
            }
        }
        const ParamField* f = FindParamField(base);
        if (!f) {
            // The failure is recorded without ending the test, so a misspelt name in a row that
            // expects 0 is still reported although 0 is returned.
            ADD_FAILURE() << "no field " << name;
            return 0;
        }
        return f->kind == ParamKind::Int ? f->Ints(doc.m_setup)[index] : f->Floats(doc.m_setup)[index];
    }

    // The fields of the stored block (channel copies aside) in which two blocks differ.
    static std::vector<std::string> Differences(const CParamBlock& a, const CParamBlock& b)
    {
        std::vector<std::string> names;
        for (const ParamField& f : ParamBlockFields()) {
            for (int i = 0; i < f.count; ++i) {
                const bool same = f.kind == ParamKind::Int ? f.Ints(a)[i] == f.Ints(b)[i]
                    : f.kind == ParamKind::Float           ? f.Floats(a)[i] == f.Floats(b)[i]
                                                           : f.Strings(a)[i] == f.Strings(b)[i];
                if (!same)
                    names.push_back(std::string(f.name) + "[" + std::to_string(i) + "]");
            }
        }
        return names;
    }

    CEcDoc doc;
};

TEST_F(ParameterCommands, EveryFieldOfTheTableExists)
{
    EXPECT_EQ(macro::UnresolvedParameterFields(doc), std::vector<std::string>());
}

struct Case
{
    const char* text;
    int technique;
    const char* field;
    double expected;
};

// Worked rows: rpmsqrt takes the square root of the rate, so 50 gives 2500, 200 would give 40000
// but stops at 10000, and rpmsqrtincr:2 on a rate of 100 gives (10 + 2) squared = 144. sens takes
// 3e-6 up to 1e-5, while ccsens takes 2e-9 down to 1e-9. sinepoint:5 climbs to 8, the next power
// of two, but 300 stays as typed. The order of the lines matters too: ei after eio leaves
// m_iOcpInitE at 0.
const Case kCases[] = {
    // Increments with their limits; a negative scan rate is undone.
    { "v:0.1\nvincr:-0.2", tech::CV, "m_fScanRate", 0.1 },
    { "v:0.1\nvincr:20000", tech::CV, "m_fScanRate", 10000 },
    { "v:0.1\nvincr:0.05", tech::CV, "m_fScanRate", 0.15 },
    { "rpmsqrt:50", tech::CV, "m_fRdeRate", 2500 },
    { "rpmsqrt:200", tech::CV, "m_fRdeRate", 10000 },
    { "rpm:100\nrpmsqrtincr:2", tech::CV, "m_fRdeRate", 144 },
    { "rpm:9990\nrpmincr:50", tech::CV, "m_fRdeRate", 10000 },
    { "amp:0.01\nincramp:0.02", tech::CV, "m_fAmplitude", 0.03 },
    { "dept:5\ndeptincr:20000", tech::CV, "m_fDepositionTime", 20005 },
    // The snapped sensitivity and its index; automatic sensitivity off.
    { "autosens\nsens:3e-6", tech::CV, "m_fSensitivity", 1e-5 },
    { "sens:3e-6", tech::CV, "m_iSensitivity", 4 },
    { "v:0.01\nautosens\nsens:3e-6", tech::CV, "m_iAutoSens", 0 },
    { "sens:1e-6", tech::IMPT, "doc.m_iImpSensitivity[2]", 6 },
    { "sens2:0.1", tech::CV, "m_iSensitivity2", 5 },
    { "sens2:0.1", tech::CV, "m_fSensitivity2", 1e-6 },
    { "ccsens:5e-7", tech::CC, "m_iSensitivity", 13 },
    { "ccsens:2e-9", tech::CC, "m_fSensitivity", 1e-9 },
    // A value typed at a threshold is not above it: 9.99e-7 takes the next range down.
    { "ccsens:9.99e-7", tech::CC, "m_iSensitivity", 13 },
    { "ccsens:9.99e-8", tech::CC, "m_iSensitivity", 14 },
    { "v:0.01\nautosens", tech::CV, "m_iAutoSens", 1 },
    { "v:0.1\nautosens", tech::CV, "m_iAutoSens", 0 },
    { "v:0.1\nautosens", tech::ACV, "m_iAutoSens", 1 },
    // Words compare without regard to letter case; other words change nothing.
    { "pn:P", tech::CV, "m_fInitPN", 1 },
    { "pn:p\npn:q", tech::CV, "m_fInitPN", 1 },
    { "secmmode:e", tech::SECM, "m_iSecmMode", 1 },
    { "secmmode:IMP\nsecmmode:x", tech::SECM, "m_iSecmMode", 3 },
    { "dir:Z", tech::SECM, "m_iScanDirection", 2 },
    // Impedance: frequency limits of the modes, points and cycles of the ranges.
    { "fh:1e6\nfl:2e5\nimpft", tech::IMP, "m_fHighFreq", 100000 },
    { "fh:1e6\nfl:2e5\nimpft", tech::IMP, "m_fLowFreq", 10000 },
    { "fh:1e6\nfl:2e5\nimpft", tech::IMP, "m_iOption31", 1 },
    { "fh:5000\nfl:1\nimpgs", tech::IMP, "m_fHighFreq", 5000 },
    { "fh:5000\nfl:1\nimpgs", tech::IMP, "m_fLowFreq", 1 },
    { "fh:5000\nfl:1\nimpgs", tech::IMP, "m_iImpMode", 2 },
    { "fh:1e6\nfl:2e5\nimpsf", tech::IMP, "m_fHighFreq", 1e6 },
    { "1e-1pnt:7.9", tech::IMP, "m_iImpPoints[7]", 7 },
    { "ip00001:3", tech::IMP, "m_iImpPoints[10]", 3 },
    { "cl6:4", tech::IMP, "m_fImpCycles[11]", 4 },
    { "ibias:2.9999", tech::IMP, "m_iBias", 3 },
    { "impsens2:1e-6", tech::IMP, "doc.m_iImpSensitivity[3]", 7 },
    { "impsens2:1e-6\nimpsens2:0", tech::IMP, "doc.m_iImpSensitivity[3]", 0 },
    { "impsensA:1e-3", tech::IMP, "doc.m_iImpSensitivity[0]", 4 },
    { "impsens10:1e-3\nimpautosens", tech::IMP, "doc.m_iImpSensitivity[11]", 0 },
    // Noise: the ladders.
    { "sinepoint:5", tech::ECN, "m_fRunTime", 8 },
    { "sinepoint:4", tech::ECN, "m_fRunTime", 4 },
    { "sinepoint:300", tech::ECN, "m_fRunTime", 300 },
    { "totalpoint:10000", tech::ECN, "m_fTotalPoints", 16384 },
    { "ecngain100", tech::ECN, "m_iSensitivity2", 2 },
    // Positioners: a probe approach curve's words are one lower.
    { "stepper", tech::PAC, "m_iPositioner", 0 },
    { "stepper", tech::SECM, "m_iPositioner", 1 },
    { "piezo\nautomotor", tech::PAC, "m_iPositioner", 1 },
    // Surface interrogation.
    { "sief2:0.1\nsief2incr:0.01", tech::SISECM, "m_fSegFinalE[1]", 0.11 },
    { "siocp:0.3", tech::SISECM, "m_iPositioner", 2 },
    { "simanual\nsidelay:5", tech::SISECM, "m_iPositioner", 0 },
    { "siseg2:3", tech::SISECM, "m_fImpCycles[7]", 3 },
    // Options and electrodes.
    { "ei:0.2\nfullcycleon", tech::CV, "m_fFinalE", 0.2 },
    { "ei:0.2\nfullcycleon", tech::CV, "m_iFinalEOn", 1 },
    { "e2on\nv:0.1\nauxon", tech::CV, "m_iAux", 0 },
    { "v:1\nauxon", tech::CV, "m_iAux", 0 },
    { "v:0.1\nauxon", tech::CV, "m_iAux", 1 },
    { "si:0.01\nauxon", tech::CA, "m_iAux", 1 },
    { "si:0.0004\nauxon", tech::CP, "m_iAux", 0 },
    { "eio\nei:0.1", tech::CV, "doc.m_iOcpInitE", 0 },
    { "eioei:0.05\nei:0.1", tech::CV, "doc.m_iOcpInitEPlusOffset", 0 },
    { "eiocenter\nei:0.1", tech::CV, "m_iInitEMode", 0 },
    { "eiocenter\nei:0.1", tech::LSV, "m_iInitEMode", 1 },
    { "eioef:-0.1\nef:0.1", tech::CV, "doc.m_iOcpFinalEPlusOffset", 0 },
    { "eioef:-0.1", tech::CV, "doc.m_fOcpFinalEOffset", -0.1 },
    { "e5scan\ne5dc", tech::CV, "m_iE5Scan", 0 },
    { "e7ac", tech::CV, "m_iE7Scan", 1 },
    { "e8gain10", tech::CV, "m_iSensitivity8", 1 },
    { "i2on\ne2scan\ni2off", tech::CV, "m_iE2Scan", 0 },
    { "onecell\nindcell", tech::CV, "doc.m_iSwitch108", 0 },
    { "indcell\nonecell", tech::CV, "doc.m_iSwitch108", 1 },
    { "depeon", tech::PSA, "m_iDepositionEOff", 1 },
    { "pcon2", tech::CV, "m_iPrecondition2", 1 },
    { "e4incr:0.01", tech::CV, "doc.m_fRunIncrElectrode[2]", 0.01 },
    { "originon", tech::SECM, "g_iOrigin", 1 },
    // Electrodes 2 .. 8 and the shared floats of the step tables.
    { "e2:0.3", tech::CV, "m_fSubstrateE", 0.3 },
    { "e8:0.4", tech::CV, "m_fStepE[7]", 0.4 },
    { "is3:1e-3", tech::ISTEP, "m_fStepE[2]", 1e-3 },
    { "st9:5", tech::STEP, "m_fSegFinalE[2]", 5 },
    { "ef3:-0.2", tech::STEP, "m_fSegFinalE[2]", -0.2 },
    { "heht:4", tech::CP, "m_fStepTime[2]", 4 },
    { "heht:4", tech::CP, "m_fHighEHoldTime", 4 },
};

TEST_F(ParameterCommands, ShortMacrosLeaveTheirFields)
{
    for (const Case& c : kCases) {
        // A new document supplies the default setup block, so no row sees the setup fields an
        // earlier row set.
        CEcDoc fresh;
        doc.m_setup = fresh.m_setup;
        // These words belong to the document, not to the setup block, so the assignment above
        // leaves them alone. Rows that expect 0 here would otherwise depend on the rows before
        // them; a new row that needs another document word to start at 0 must have it cleared here
        // too.
        std::fill(std::begin(doc.m_iImpSensitivity), std::end(doc.m_iImpSensitivity), 0);
        doc.m_iOcpInitE = doc.m_iOcpInitEPlusOffset = doc.m_iOcpFinalEPlusOffset = doc.m_iSwitch108 = 0;
        Run(c.technique, c.text);
        // The tolerance is 1e-6 for values up to 1 and grows with larger ones, to about 0.02 for
        // 20005, because float fields are compared with double constants.
        EXPECT_NEAR(Value(c.field), c.expected, 1e-6 * std::max(1.0, std::abs(c.expected))) << c.text;
    }
}

TEST_F(ParameterCommands, CommandsThatChangeNothing)
{
    struct Quiet
    {
        const char* text;
        int technique;
    };
    // 5e-10 and 9.991e-10 lie below 1e-9, the range that ccsens:2e-9 takes in kCases, and are
    // ignored rather than raised to it. pn:x and secmmode:q carry words the commands do not know,
    // and the last row is an unknown command.
    const Quiet kQuiet[] = {
        { "ccsens:5e-10", tech::CC }, { "ccsens:9.991e-10", tech::CC },
        { "cl:3", tech::LSV },        { "sens3:1e-6\nsens8:1e-6", tech::CV },
        { "pn:x", tech::CV },         { "secmmode:q", tech::SECM },
        { "automotor", tech::PAC },   { "tcprevt\ntaprevt", tech::CP },
        { "nosuchword:3", tech::CV },
    };
    for (const Quiet& q : kQuiet) {
        // Set before the snapshot, so that Run's own write of the technique cannot count as a
        // change made by the macro.
        doc.m_setup.m_iTechnique = q.technique;
        const CParamBlock before = doc.m_setup;
        Run(q.technique, q.text);
        EXPECT_EQ(Differences(before, doc.m_setup), std::vector<std::string>()) << q.text;
    }
}

TEST_F(ParameterCommands, SharedFloatsAreOneFloat)
{
    // es8 and ei2 (and is8) name the same entry of the initial-potential table; st7 and ef1 the
    // same entry of the final-potential table.
    doc.m_setup.m_iTechnique = tech::STEP;
    // One snapshot serves all three commands. They write the same entry, so the difference stays
    // at a single name however many have run; a command that wrote elsewhere would add a second
    // name.
    const CParamBlock before = doc.m_setup;
    for (const char* text : { "es8:0.2", "ei2:0.25", "is8:0.3" }) {
        Run(tech::STEP, text);
        EXPECT_EQ(Differences(before, doc.m_setup), std::vector<std::string>({ "m_fSegInitE[1]" })) << text;
    }
    EXPECT_FLOAT_EQ(doc.m_setup.m_fSegInitE[1], 0.3f);
    // The numbers of the two names lie six apart: st7 is entry 0 like ef1, as st9 and ef3 are both
    // entry 2 in kCases. The later line wins.
    Run(tech::STEP, "st7:9\nef1:-0.5");
    EXPECT_FLOAT_EQ(doc.m_setup.m_fSegFinalE[0], -0.5f);
}

TEST_F(ParameterCommands, TheCurrentChannelKeepsItsCopy)
{
    // Must precede Run, since the commands write the copy of the channel that is current; Value
    // uses the same global to find it again.
    g_iChannel = 3;
    Run(tech::CV, "ei:0.3\nes2:0.1\nv:0.05\nsens:1e-6\npriot\ncl:4\ne2:0.7");
    EXPECT_FLOAT_EQ(Value("ch.m_fInitE"), 0.3);
    // e2 writes the float of es2 but not its copy.
    EXPECT_FLOAT_EQ(doc.m_setup.m_fStepE[1], 0.7f);
    EXPECT_FLOAT_EQ(Value("ch.m_fStepE[1]"), 0.1);
    EXPECT_FLOAT_EQ(doc.m_setup.m_channels.m_fStepE[2 * 6 + 1], 0.1f);
    EXPECT_FLOAT_EQ(Value("ch.m_fScanRate"), 0.05);
    EXPECT_EQ(Value("ch.m_iSensitivity"), 5);
    EXPECT_EQ(Value("ch.m_iPriority"), 1);
    EXPECT_EQ(Value("ch.m_fSegments"), 4);
    // Channel 1's copies stay.
    EXPECT_EQ(doc.m_setup.m_channels.m_fInitE[0], 0.0f);
}

TEST_F(ParameterCommands, PreviousRunTimeNeedsAPointOnDisplay)
{
    // No data: the end index is 0 and there is no last point to read.
    doc.m_setup.m_iWindowLast = 0;
    doc.m_setup.m_fStepTime[0] = 7.0f;
    Run(tech::CP, "tcprevt");
    EXPECT_EQ(doc.m_setup.m_fStepTime[0], 7.0f);
    // One more than the data length: the last point is read at m_iWindowLast - 1, which here would
    // be the first index past the end. The command must leave the 7 in place.
    doc.m_setup.m_iWindowLast = doc.GetDataLength() + 1;
    Run(tech::CP, "tcprevt");
    EXPECT_EQ(doc.m_setup.m_fStepTime[0], 7.0f);

    ASSERT_TRUE(doc.HasDataArrays());
    doc.m_pDispX[2] = 12.5f;
    // The end index is one past the last point, so 3 selects m_pDispX[2]. taprevt puts that time
    // in entry 1 of the step times.
    doc.m_setup.m_iWindowLast = 3;
    Run(tech::CP, "taprevt");
    EXPECT_EQ(doc.m_setup.m_fStepTime[1], 12.5f);
}

TEST_F(ParameterCommands, SensitivityIndexOfTheImpedanceRanges)
{
    // Set directly, as no macro runs here. The index depends on the technique: 1e-6 is 7 for IMP,
    // while sens:1e-6 under CV stores 5.
    doc.m_setup.m_iTechnique = tech::IMP;
    EXPECT_EQ(doc.GetMacroSensitivityIndex(1e-6f), 7);
    // Taken up to the range of 1e-5, one index below that of 1e-6. The index falls by one for each
    // decade up, so 0.1, five decades above 1e-6, gets 7 - 5 = 2.
    EXPECT_EQ(doc.GetMacroSensitivityIndex(3e-6f), 6);
    EXPECT_EQ(doc.GetMacroSensitivityIndex(0.1f), 2);
}

} // namespace
