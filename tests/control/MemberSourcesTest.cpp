// Where the Control dialogs' members take their values from: each case gives one source (the
// setup block, a document setting, a process-wide setting, the stored calibration, the opener)
// a value other than the one the member starts with (and than the source's default, where a
// flag allows), opens the dialog on the road the system takes (the document's command, the
// constructor, the opening, the opener's button) and reads the member it fills.
#include "control/CCell.h"
#include "control/CFilter19.h"
#include "control/CIRComp2.h"
#include "control/inactive/dialogs/CIrComp.h"
#include "control/inactive/dialogs/CSystem.h"
#include "control/inactive/hwtest/CTest26C.h"
#include "control/inactive/probe/CMptest22B.h"
#include "control/inactive/probe/CProbe22B.h"
#include "control/inactive/probe/CStepper.h"
#include "doc/CEcDoc.h"
#include "engine/CCleanPrm.h"
#include "engine/RunFixture.h"
#include "link/framecodes.h"
#include "link/instrumentcalibration.h"
#include "platform/DialogDriver.h"
#include "secm/positionerstate.h"
#include "support/KeepValues.h"
#include "support/MemberSources.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using ectest::KeepValues;
using ectest::SourceCase;
using ectest::VirtualInstrument;

// Fixture that checks, source by source, which setting a dialog member is filled from. The table
// tests pair a setter that changes one source with a reader that returns one member and the value
// expected there, and hand the table to a shared driver along with the document command that opens
// the dialog. Dialogs without such a command are built or opened directly after their setting is
// written. The last two tests follow values one dialog further, through a handler that runs again
// for the dialog opened by a button click, and one of them also checks the frame sent to the
// virtual instrument.
class MemberSources : public runtest::DocumentRunTest
{
protected:
    // D is deduced from the case table, so a table of CCell readers can only be read against a
    // CCell. The command is a CEcDoc member pointer taking no arguments, which lets each test name
    // the menu command it goes through.
    template <class D>
    void ThroughCommand(const std::vector<SourceCase<D>>& cases, void (CEcDoc::*command)())
    {
        // m_ui is the fixture's own UI hook; passing it on lets the helper reach the dialog while
        // the command is still inside its modal call.
        ectest::OpenThroughCommand(m_ui, cases, command);
    }
};

TEST_F(MemberSources, FilterSettingTakesTheSetupBlock)
{
    // Technique 2 takes the sample interval as entered for its interval.
    const auto setup = [](auto set) {
        // The setter is captured by copy because the lambda passed in is a temporary that is gone
        // by the time the table runs. Technique 2 is written before the setter, so a case may
        // override it: the "technique" case writes 2, then 4, and expects 4.
        return [set](CEcDoc& doc, KeepValues&) {
            doc.m_setup.m_iTechnique = 2;
            set(doc.m_setup);
        };
    };
    using F = CFilter19;
    // Source and member names do not always match. Points per sine come from m_fRunTime, the
    // dialog's m_fSampleInterval from the setup's m_fSampleInterval2, and its m_fInterval from the
    // setup's m_fSampleInterval. Sensitivity, points per sine and a pulse time are also read from
    // m_gainFilter, because the dialog keeps a second copy there that could go stale separately.
    const std::vector<SourceCase<F>> cases = {
        { "technique", setup([](CParamBlock& s) { s.m_iTechnique = 4; }), [](F& d) { return d.m_iTechnique; }, 4 },
        { "sensitivity index", setup([](CParamBlock& s) { s.m_iSensitivity = 7; }), [](F& d) { return d.m_iSensitivity; }, 7 },
        { "sensitivity index in the rule object", setup([](CParamBlock& s) { s.m_iSensitivity = 7; }),
          [](F& d) { return d.m_gainFilter.m_iSens1; }, 7 },
        { "scan rate", setup([](CParamBlock& s) { s.m_fScanRate = 0.37f; }), [](F& d) { return d.m_fScanRate; }, 0.37 },
        { "pulse width", setup([](CParamBlock& s) { s.m_fPulseWidth = 0.07f; }), [](F& d) { return d.m_fPulseWidth; }, 0.07 },
        { "sample width", setup([](CParamBlock& s) { s.m_fSampleWidth = 0.03f; }), [](F& d) { return d.m_fSampleWidth; }, 0.03 },
        { "period", setup([](CParamBlock& s) { s.m_fPulsePeriod = 0.4f; }), [](F& d) { return d.m_fPeriod; }, 0.4 },
        { "frequency", setup([](CParamBlock& s) { s.m_fFrequency = 25.0f; }), [](F& d) { return d.m_fFrequency; }, 25 },
        { "data points per sine", setup([](CParamBlock& s) { s.m_fRunTime = 64.0f; }),
          [](F& d) { return d.m_fPointsPerSine; }, 64 },
        { "data points per sine in the rule object", setup([](CParamBlock& s) { s.m_fRunTime = 64.0f; }),
          [](F& d) { return d.m_gainFilter.m_fPointsPerSine; }, 64 },
        { "sample interval in seconds", setup([](CParamBlock& s) { s.m_fSampleInterval2 = 0.02f; }),
          [](F& d) { return d.m_fSampleInterval; }, 0.02 },
        { "interval as entered", setup([](CParamBlock& s) { s.m_fSampleInterval = 0.005f; }),
          [](F& d) { return d.m_fInterval; }, 0.005 },
        { "pulse time 4", setup([](CParamBlock& s) { s.m_fStepTime[4] = 0.3f; }), [](F& d) { return d.m_fPulseTimes[4]; }, 0.3 },
        { "pulse time 2 in the rule object", setup([](CParamBlock& s) { s.m_fStepTime[2] = 0.3f; }),
          [](F& d) { return d.m_gainFilter.m_fPulseTimes[2]; }, 0.3 },
    };
    // One command serves the whole table, so every case must be valid for a dialog opened by
    // OnFilterSetting.
    ThroughCommand(cases, &CEcDoc::OnFilterSetting);
}

TEST_F(MemberSources, CellControlTakesTheDocumentAndTheProcessSettings)
{
    using C = CCell;
    // Document fields are written directly, while globals go through k, since they outlive the
    // document of a single case. A new row on a global should do the same, or its value could
    // reach later cases. Rows expecting 0 use flags that do not start at 0, as a matching start
    // value would prove nothing.
    const std::vector<SourceCase<C>> cases = {
        { "stir line active high", [](CEcDoc&, KeepValues& k) { k(g_iStirActiveHigh) = 0; },
          [](C& d) { return d.m_bStirActiveHigh; }, 0 },
        { "stir time", [](CEcDoc& doc, KeepValues&) { doc.m_iStirTime = 17; }, [](C& d) { return d.m_iStirTime; }, 17 },
        { "purge time", [](CEcDoc& doc, KeepValues&) { doc.m_iPurgeTime = 23; }, [](C& d) { return d.m_iPurgeTime; }, 23 },
        { "cell-on potential", [](CEcDoc& doc, KeepValues&) { doc.m_fCellOnE = -0.4f; }, [](C& d) { return d.m_fCellOnE; }, -0.4 },
        { "cell-on time", [](CEcDoc& doc, KeepValues&) { doc.m_iCellOnTime = 9; }, [](C& d) { return d.m_iCellOnTime; }, 9 },
        { "2 A amplifier power reduction", [](CEcDoc&, KeepValues& k) { k(g_iAmpPowerReduction) = 0; },
          [](C& d) { return d.m_bAmpPowerReduction; }, 0 },
        { "mercury drops before a run", [](CEcDoc& doc, KeepValues&) { doc.m_iDropCount = 5; },
          [](C& d) { return d.m_iDropsBeforeRun; }, 5 },
        // The dialog starts with the capacitor set by hand: automatic, as the document starts.
        { "stabilizing capacitor automatic", [](CEcDoc& doc, KeepValues&) { doc.m_iStabAuto = 1; },
          [](C& d) { return d.m_bCapAutomatic; }, 1 },
        { "stabilizing capacitor on", [](CEcDoc& doc, KeepValues&) { doc.m_iStabilizingCapacitor = 1; },
          [](C& d) { return d.m_bCapOn; }, 1 },
        { "drops to collect", [](CEcDoc& doc, KeepValues&) { doc.m_iDropsToCollect = 12; },
          [](C& d) { return d.m_iDropsToCollect; }, 12 },
        { "drop time interval", [](CEcDoc& doc, KeepValues&) { doc.m_fDropInterval = 2.5f; },
          [](C& d) { return d.m_fDropInterval; }, 2.5 },
        { "4 electrodes", [](CEcDoc&, KeepValues& k) { k(g_iFourElectrode) = 1; }, [](C& d) { return d.m_bFourElectrodes; }, 1 },
        { "stir between runs", [](CEcDoc&, KeepValues& k) { k(g_iStirBetweenRun) = 1; }, [](C& d) { return d.m_bStirBetween; }, 1 },
        { "purge between runs", [](CEcDoc&, KeepValues& k) { k(g_iPurgeBetweenRun) = 1; },
          [](C& d) { return d.m_bPurgeBetween; }, 1 },
        { "stir and purge simultaneously", [](CEcDoc&, KeepValues& k) { k(g_iStirPurgeTogether) = 1; },
          [](C& d) { return d.m_bStirPurgeTogether; }, 1 },
        { "test with internal dummy cell", [](CEcDoc& doc, KeepValues&) { doc.m_iDummyCell = 1; },
          [](C& d) { return d.m_bDummyCell; }, 1 },
        { "cell on between runs", [](CEcDoc&, KeepValues& k) { k(g_iCellOnBetweenRuns) = 1; },
          [](C& d) { return d.m_bCellOnBetween; }, 1 },
        { "return to Init E after run", [](CEcDoc&, KeepValues& k) { k(g_iReturnToInitE) = 0; },
          [](C& d) { return d.m_bReturnToInitE; }, 0 },
    };
    ThroughCommand(cases, &CEcDoc::OnCell);
}

TEST_F(MemberSources, IrCompensationTakesTheDocumentTheSetupAndTheCalibration)
{
    using I = CIRComp2;
    // Builds setters that first make sure a link is open and then lay down a common base. The base
    // comes before the case's own setter, so a case can replace it: "technique" ends at 11 and
    // "scan rate" at 0.02, while "range at test" relies on the 0.1 left in place.
    const auto open = [](auto set) {
        return [set](CEcDoc& doc, KeepValues& k) {
            CComLink opener;
            // The port is a global, so it may still be open from the preceding case; only a closed
            // one is opened here. EXPECT is used, so a failed opening is recorded and the setter
            // still runs.
            if (!g_hComPort.IsOpen()) {
                EXPECT_TRUE(opener.OpenPort());
            }
            doc.m_setup.m_iTechnique = 0;
            doc.m_setup.m_fScanRate = 0.1f;
            set(doc, k);
        };
    };
    {
        // The block ends this instrument's life before the second one, with different arguments,
        // is started.
        VirtualInstrument vi;
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        // Some members are derived and not copied. A drop count of 3 becomes the flag 1, m_iE2On =
        // 1 turns m_iSingleChannel to 0, and the DAC scale is the stored factor times 1.02564, so
        // 1.01 gives about 1.0359.
        const std::vector<SourceCase<I>> cases = {
            { "normal cursor", open([](CEcDoc& doc, KeepValues&) { doc.m_hCursorArrow = 71; }),
              [](I& d) { return d.m_hArrowCursor; }, 71 },
            { "wait cursor", open([](CEcDoc& doc, KeepValues&) { doc.m_hCursorWait = 72; }),
              [](I& d) { return d.m_hWaitCursor; }, 72 },
            // Sensitivity index 2 at 0.1 V/s: range 3.
            { "range at test", open([](CEcDoc& doc, KeepValues&) { doc.m_setup.m_iSensitivity = 2; }),
              [](I& d) { return d.m_iTestRange; }, 3 },
            { "knock drop before test", open([](CEcDoc& doc, KeepValues&) { doc.m_iDropCount = 3; }),
              [](I& d) { return d.m_iKnockDrop; }, 1 },
            { "DAC scale", open([](CEcDoc&, KeepValues& k) { k(g_calibration.m_fDacOffsetFactor) = 1.01f; }),
              [](I& d) { return d.m_fDacScale; }, 1.01 * 1.02564 },
            { "single channel", open([](CEcDoc& doc, KeepValues&) { doc.m_setup.m_iE2On = 1; }),
              [](I& d) { return d.m_iSingleChannel; }, 0 },
            { "technique", open([](CEcDoc& doc, KeepValues&) { doc.m_setup.m_iTechnique = 11; }),
              [](I& d) { return d.m_iTechnique; }, 11 },
            { "scan rate", open([](CEcDoc& doc, KeepValues&) { doc.m_setup.m_fScanRate = 0.02f; }),
              [](I& d) { return d.m_fScanRate; }, 0.02 },
            { "sample interval", open([](CEcDoc& doc, KeepValues&) { doc.m_setup.m_fSampleInterval2 = 0.05f; }),
              [](I& d) { return d.m_fSampleInterval; }, 0.05 },
        };
        ThroughCommand(cases, &CEcDoc::OnIrCompensation);
    }

    // The accessory query sets the document's accessory mode: the byte 2 (result 4) is mode 2.
    g_hComPort.Close();
    // With the port closed beforehand, the check in open finds it shut and opens it again, this
    // time to this instrument. Left open, the case would go on using the link to the instrument
    // that has already ended.
    VirtualInstrument lowCurrent({ "--accessory", "2" });
    ASSERT_TRUE(lowCurrent.Started()) << lowCurrent.Stderr();
    // The setter is empty because the value comes from the instrument's answer; open is still
    // needed for the link.
    const std::vector<SourceCase<I>> accessory = {
        { "accessory mode", open([](CEcDoc&, KeepValues&) {}), [](I& d) { return d.m_iAccessoryMode; }, 2 },
    };
    ThroughCommand(accessory, &CEcDoc::OnIrCompensation);
}

// The dialogs no command of the running system opens take theirs when they are built or opened.
TEST_F(MemberSources, InactiveDialogsTakeTheProcessSettingsWhenBuiltOrOpened)
{
    // These rows have no document and no command, so each one makes its own dialog.
    struct Case
    {
        const char* what;
        // Must run before member, since several dialogs read the setting in their constructor.
        std::function<void(KeepValues&)> give;
        // Builds the dialog, opens it if needed and returns the member. Returning double lets
        // flags, indexes and scales share one table.
        std::function<double()> member;
        double expected;
    };
    // The two port rows differ on purpose: the hardware test holds a list position starting at
    // zero, so port 4 gives 3, while System Setup keeps the number itself, so 6 stays 6. For the
    // scale, 0.99 x 1.02564 is about 1.0154.
    const Case cases[] = {
        { "older iR dialog: DAC scale from the calibration", [](KeepValues& k) { k(g_calibration.m_fDacOffsetFactor) = 0.99f; },
          [] { return CIrComp().m_fDacScale; }, 0.99 * 1.02564 },
        { "older iR dialog: four electrodes", [](KeepValues& k) { k(g_iFourElectrode) = 1; },
          [] { return CIrComp().m_bFourElectrodes; }, 1 },
        { "older iR dialog: the model into its link when it opens", [](KeepValues&) {},
          [] {
              // The model is set between building and opening, because the link receives it during
              // the opening.
              CIrComp d;
              d.m_nModel = 1910;
              plat::DialogDriver(d).Open();
              return d.m_link.m_iModel;
          },
          1910 },
        { "2600 hardware test: the port list from the port number", [](KeepValues& k) { k(g_iComPort) = 4; },
          [] { return CTest26C().m_nComPort; }, 3 },
        { "older System Setup: the port number when built", [](KeepValues& k) { k(g_iComPort) = 6; },
          [] { return CSystem().m_iOldComPort; }, 6 },
        { "8.5 V stepper controller: the motor type", [](KeepValues& k) { k(g_iMotorType) = 2; },
          [] {
              // Building is not enough here: the motor type is read after Open, unlike the rows
              // that read a freshly built temporary.
              CStepper d;
              plat::DialogDriver(d).Open();
              return d.m_iMotorType;
          },
          2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop so that each case has its own, and it lives until after the
        // member has been read.
        KeepValues keep;
        c.give(keep);
        // Both sides are narrowed to float because a float member widened to double would not
        // equal a double product such as 0.99 * 1.02564.
        EXPECT_FLOAT_EQ(static_cast<float>(c.member()), static_cast<float>(c.expected));
    }
}

// The Zaber-stage panel hands its model and cursors to the motor test it opens, and its link
// takes the model before its commands.
TEST_F(MemberSources, ProbePanelPassesItsModelAndCursorsOn)
{
    VirtualInstrument vi({ "--stage", "zaber", "--stage-at", "10000,10000,10000", "--speed", "10" });
    ectest::Connect(vi);
    // The positioner state is shared by the process, so it is reset before the panel is built and
    // again after it closes, keeping this test and its neighbours apart.
    positioner::ResetPositionerState();
    CProbe22B panel;
    panel.m_nModel = 2210;
    panel.m_nCursorArrow = 81;
    panel.m_nCursorWait = 82;
    // The results start at 0, a value none of the checks expects, so a dialog that never opens
    // makes the test fail.
    int arrow = 0;
    int wait = 0;
    int model = 0;
    int linkModel = 0;
    // Called for the panel and, from within the click below, again for the motor test. The inner
    // call fills the three values and cancels before the outer one goes on to cancel the panel.
    // Capturing by reference works because DoModal returns before the locals go out of scope.
    m_ui.OnDialog([&](plat::Dialog& d) {
        plat::DialogDriver driver(d);
        driver.Open();
        if (auto* test = dynamic_cast<CMptest22B*>(&d)) {
            arrow = test->m_nCursorArrow;
            wait = test->m_nCursorWait;
            model = test->m_nModel;
        } else {
            // Read after Open and before the click, so it shows that the link had the model before
            // the motor test was asked for.
            linkModel = panel.m_cmd.m_link.m_iModel;
            driver.Click(CProbe22B::kIdMotorTest);
        }
        return driver.Cancel();
    });
    (void)panel.DoModal();
    positioner::ResetPositionerState();
    EXPECT_EQ(linkModel, 2210);
    EXPECT_EQ(arrow, 81);
    EXPECT_EQ(wait, 82);
    EXPECT_EQ(model, 2210);
}

} // namespace

namespace {

// Cell Control's Cell On: the countdown prompt takes the cell-on time and the immediate command
// the cell-on potential and the model.
TEST_F(MemberSources, CellOnHandsTheDocumentsTimeAndPotentialOn)
{
    VirtualInstrument vi;
    ectest::Connect(vi);
    CEcDoc doc;
    // Both values are set before OnCell, which is where the dialog takes them from the document.
    doc.m_iCellOnTime = 7;
    doc.m_fCellOnE = 0.3f;
    int total = 0;
    int remaining = 0;
    // The first call gets Cell Control and clicks Cell On; the prompt that opens brings a nested
    // call into the other branch. Both dialogs are then cancelled so that OnCell can return.
    m_ui.OnDialog([&](plat::Dialog& d) {
        plat::DialogDriver driver(d);
        driver.Open();
        if (auto* prompt = dynamic_cast<CCleanPrm*>(&d)) {
            total = prompt->m_iTotal;
            // Taken straight after opening, before the countdown has moved on, so it must still
            // equal the total of 7.
            remaining = prompt->m_iRemaining;
        } else {
            driver.Click(CCell::kIdCellOn);
        }
        return driver.Cancel();
    });
    doc.OnCell();
    EXPECT_EQ(total, 7);
    EXPECT_EQ(remaining, 7);
    // 0.3 V on the offset DAC: trunc(0.3 x 32767 / 10 / 1.02564 + 32768).
    ectest::Settle();
    // Exactly one frame is expected, so a repeated command fails as well as a missing one. The two
    // ASSERTs also guard the indexing that follows.
    const auto frames = ectest::FrameWords(vi, frame::ImmediateCellOn);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_FALSE(frames[0].empty());
    // Traced: 0.3 x 32767 / 10 is 983.01, divided by 1.02564 is about 958.4, plus 32768 is
    // 33726.4, which truncates to 33726.
    EXPECT_EQ(frames[0][0], 33726);
}

} // namespace
