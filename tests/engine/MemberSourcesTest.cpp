// Where the run engine's and Run Status' members take their values from: each case gives one
// source (a setup value, a document setting, a process-wide setting, the calibration stored in
// the instrument) a value other than the one the member starts with (and than the source's own
// default, where a flag allows), sets up a run on the road the system takes (Control > Run
// Experiment's driver: the setup copy, the iR preparation, the dispatcher's addressing) or opens
// Control > Run Status, and reads the member.
#include "RunFixture.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/CRunSta22C.h"
#include "engine/headlessrun.h"
#include "engine/runobserver.h"
#include "link/framecodes.h"
#include "secm/positionerstate.h"
#include "platform/ChildFrame.h"
#include "platform/RecordingDC.h"
#include "support/KeepValues.h"
#include "support/MemberSources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using ectest::KeepValues;
using ectest::SourceCase;
using ectest::VirtualInstrument;

// Runs a table of sources through real set-ups and compares one member per row. ThroughRun builds
// a fresh document for each row, lets the row change one source, starts the run against the
// virtual instrument and reads the member through the run observer. The observer, the identity and
// the settings are process-wide, so the fixture clears the first two around each test and the rows
// change the settings through a KeepValues of their own. The Run Status test uses the same kind of
// table but opens the dialog instead of running.
class MemberSources : public runtest::DocumentRunTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, then the identity is cleared: it is process-wide, and one
        // read in an earlier test would otherwise still stand when this test's instrument is
        // addressed.
        DocumentRunTest::SetUp();
        g_bIdentityRead = 0;
        g_sInstrumentId.clear();
    }
    void TearDown() override
    {
        // ThroughRun's observer refers to locals of its loop. It is cleared there after each run,
        // and again here in case an exception left the loop before that.
        engine::SetRunObserver(nullptr);
        DocumentRunTest::TearDown();
    }

    /// For each case a document of the technique with Init E 0 and Final E 5 mV, which the run's
    /// checks refuse once the instrument is addressed, or of the technique without an acquisition
    /// method, which goes through the whole set-up to the end of the run; the member is read when
    /// the run ends.
    void ThroughRun(const std::vector<SourceCase<CRunEngine>>& cases, bool wholeSetUp)
    {
        ThroughRun(cases, wholeSetUp ? tech::QCM : tech::LSV, [wholeSetUp](CEcDoc& doc) {
            doc.m_setup.m_fInitE = 0.0f;
            // With 0.005 V the run's checks refuse the sweep; 0.5 V is the value
            // RunResultsGoToTheSetupBlock also uses with QCM, where it asserts that the run did
            // not fail.
            doc.m_setup.m_fFinalE = wholeSetUp ? 0.5f : 0.005f;
        });
    }

    // Does the work for both overloads. The technique is set first, then prepare, then the row's
    // own source, so a row can overwrite anything the preparation has set.
    void ThroughRun(const std::vector<SourceCase<CRunEngine>>& cases,
                    int technique,
                    const std::function<void(CEcDoc&)>& prepare)
    {
        // Compares the expected values with those of a newly made engine. Without this a row whose
        // value equals the member's starting value would pass even if the run never copied its
        // source.
        ectest::ExpectUnlikeNew(cases);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // Made anew for each row and declared before the document, so it outlives the document
            // and ends with the row.
            KeepValues keep;
            auto doc = std::make_unique<CEcDoc>();
            engine::SetDocumentTechnique(*doc, technique, 0, 0);
            prepare(*doc);
            c.give(*doc, keep);
            // NaN equals nothing, itself included, so a run that never reaches the observer fails
            // the comparison below instead of passing on a leftover value.
            double seen = NAN;
            // The observer hands out a const engine while the rows' readers take a plain
            // reference, hence the cast; the readers only read. If the observer is called more
            // than once in a run, the last value counts.
            engine::SetRunObserver([&](const CRunEngine& e) { seen = c.member(const_cast<CRunEngine&>(e)); });
            doc->RunExperiment(m_dc);
            // Must happen before the iteration ends, because the lambda holds references to seen
            // and to the row.
            engine::SetRunObserver(nullptr);
            // Both sides are narrowed to float because the members are mostly floats and the table
            // holds doubles: 0.3 as a double differs from 0.3f. The integers in the tables stay
            // exact, as the largest, 0x654321, is below 2^24.
            EXPECT_FLOAT_EQ(static_cast<float>(seen), static_cast<float>(c.expected));
        }
    }

    plat::RecordingDC m_dc{ 640, 480 };
};

using E = CRunEngine;
using Doc = CEcDoc;
using K = KeepValues;

TEST_F(MemberSources, RunSetUpTakesTheDocumentAndTheProcessSettings)
{
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    // Each row is a label, the source to change, the member to read and the value expected there.
    // One member stands for its whole group of the copy, so a member added to a group is not
    // covered until it gets a row. Rows that expect 0, such as the purge during deposition, work
    // only because a new engine starts with those flags set.
    const std::vector<SourceCase<E>> cases = {
        // The setup copy, group by group.
        { "cursors", [](Doc& d, K&) { d.m_hCursorArrow = 91; }, [](E& e) { return e.m_hArrowCursor; }, 91 },
        { "identity: line frequency", [](Doc&, K& k) { k(g_iLineFrequency) = 50; }, [](E& e) { return e.m_iLineFrequency; }, 50 },
        { "identity: instrument model", [](Doc& d, K&) { d.m_setup.m_iInstrumentModel = 1910; },
          [](E& e) { return e.m_iModel; }, 1910 },
        { "potentials", [](Doc& d, K&) { d.m_setup.m_fParam1 = 0.3f; }, [](E& e) { return e.m_fE2; }, 0.3 },
        { "sweep and sampling", [](Doc& d, K&) { d.m_setup.m_fScanRate = 0.2f; }, [](E& e) { return e.m_fScanRate; }, 0.2 },
        { "current ranges", [](Doc& d, K&) { d.m_setup.m_iSensitivity = 5; }, [](E& e) { return e.m_iSensIndex; }, 5 },
        { "pulse and timing", [](Doc& d, K&) { d.m_setup.m_fPulseWidth = 0.07f; }, [](E& e) { return e.m_fPulseWidth; }, 0.07 },
        { "galvanostatic", [](Doc& d, K&) { d.m_setup.m_fCathodicCurrent = 1e-4f; },
          [](E& e) { return e.m_fCathodicCurrent; }, 1e-4 },
        { "impedance", [](Doc& d, K&) { d.m_setup.m_fLowFreq = 5.0f; }, [](E& e) { return e.m_fLowFreq; }, 5 },
        { "stripping: deposition E", [](Doc& d, K&) { d.m_setup.m_fDepositionE = -0.3f; },
          [](E& e) { return e.m_fDepositionE; }, -0.3 },
        { "stripping: no purge during deposition", [](Doc& d, K&) { d.m_iPurgeOnDeposition = 0; },
          [](E& e) { return e.m_bPurgeDuringDeposition; }, 0 },
        { "rotating disk: rate", [](Doc& d, K&) { d.m_setup.m_fRdeRate = 400.0f; },
          [](E& e) { return e.m_fRotationRate; }, 400 },
        { "rotating disk: during the quiet time", [](Doc&, K& k) { k(g_iRotateQuiet) = 1; },
          [](E& e) { return e.m_bRotateDuringQuiet; }, 1 },
        { "rotating disk: during deposition", [](Doc&, K& k) { k(g_iRotateDeposition) = 0; },
          [](E& e) { return e.m_bRotateDuringDeposition; }, 0 },
        { "rotating disk: during the run", [](Doc&, K& k) { k(g_iOption18) = 1; },
          [](E& e) { return e.m_bRotateDuringRun; }, 1 },
        { "rotating disk: between runs", [](Doc&, K& k) { k(g_iRotateBetweenRun) = 1; },
          [](E& e) { return e.m_bRotateBetweenRuns; }, 1 },
        { "second electrode: Run Status E2 (V)", [](Doc& d, K&) { d.m_fSecondCellE = 0.3f; },
          [](E& e) { return e.m_fSecondCellE; }, 0.3 },
        { "filters", [](Doc& d, K&) { d.m_setup.m_iFilter1 = 3; }, [](E& e) { return e.m_iFilter1; }, 3 },
        { "step tables", [](Doc& d, K&) { d.m_setup.m_fStepE[2] = 0.25f; }, [](E& e) { return e.m_fStepE[2]; }, 0.25 },
        { "scanning probe", [](Doc& d, K&) { d.m_setup.m_fProbeE = 0.15f; }, [](E& e) { return e.m_fProbeE; }, 0.15 },
        { "noise and pulse options", [](Doc& d, K&) { d.m_setup.m_iEcnMode = 1; }, [](E& e) { return e.m_iEcnMode; }, 1 },
        { "Run Status: abort options", [](Doc& d, K&) { d.m_iAbortMode = 2; }, [](E& e) { return e.m_iAbortOptions; }, 2 },
        { "Run Status: drops knocked", [](Doc& d, K&) { d.m_iDropCount = 4; }, [](E& e) { return e.m_bDropKnock; }, 4 },
        // The engine's options from the process-wide settings.
        // Flags the engine starts without: set, as the settings hold them by default.
        { "current polarity", [](Doc&, K& k) { k(g_iCathodicPositive) = 1; }, [](E& e) { return e.m_bCathodicPositive; }, 1 },
        { "potential-axis convention", [](Doc&, K& k) { k(g_iPositiveLeft) = 1; },
          [](E& e) { return e.m_iXAxisConvention; }, 1 },
        { "current-axis convention", [](Doc&, K& k) { k(g_iPositiveUp) = 1; }, [](E& e) { return e.m_iYAxisConvention; }, 1 },
        { "stir line active high", [](Doc&, K& k) { k(g_iStirActiveHigh) = 1; }, [](E& e) { return e.m_bStirActiveHigh; }, 1 },
        { "plot option 1", [](Doc&, K& k) { k(g_iXGrid) = 1; }, [](E& e) { return e.m_iPlotOption1; }, 1 },
        { "plot option 2", [](Doc&, K& k) { k(g_iYGrid) = 1; }, [](E& e) { return e.m_iPlotOption2; }, 1 },
        { "cell on between runs", [](Doc&, K& k) { k(g_iCellOnBetweenRuns) = 1; }, [](E& e) { return e.m_bKeepCellOn; }, 1 },
        { "return to Init E", [](Doc&, K& k) { k(g_iReturnToInitE) = 0; }, [](E& e) { return e.m_bReturnToInitE; }, 0 },
        { "no connection check", [](Doc&, K& k) { k(g_iCheckConnection) = 0; }, [](E& e) { return e.m_bCheckConnection; }, 0 },
        { "4 electrodes", [](Doc&, K& k) { k(g_iFourElectrode) = 1; }, [](E& e) { return e.m_bFourElectrodes; }, 1 },
        { "external trigger", [](Doc&, K& k) { k(g_iTrigger) = 1; }, [](E& e) { return e.m_bExternalTrigger; }, 1 },
        { "quiet-time current display", [](Doc&, K& k) { k(g_iQuietCurrentDisplay) = 2; },
          [](E& e) { return e.m_iQuietCurrentDisplay; }, 2 },
        { "plot-style word", [](Doc&, K& k) { k(g_iColorBar) = 3; }, [](E& e) { return e.m_iPlotStyle; }, 3 },
        { "plot-option words: grid style", [](Doc&, K& k) { k(g_iGridStyle) = 4; }, [](E& e) { return e.m_iPlotWords[2]; }, 4 },
        { "second curve colour", [](Doc&, K& k) { k(g_crCurve[1]) = 0x123456; }, [](E& e) { return e.m_crCurve2; }, 0x123456 },
        { "plot colours: background", [](Doc&, K& k) { k(g_crBackground) = 0x654321; },
          [](E& e) { return e.m_crPlot[1]; }, 0x654321 },
        { "plot fonts", [](Doc&, K& k) { k(g_fontItem[0]).m_iHeight = -33; },
          [](E& e) { return e.m_logFont[0].height; }, -33 },
        // iR compensation, prepared by the driver: the manual resistance of a compensated run.
        { "iR compensation", [](Doc& d, K&) {
              // Word 1 is the switch that Run Status shows as iR comp for the next run, and word 3
              // at 0 makes the compensation manual. The driver prepares this before the engine is
              // read, so the 12.5 typed by hand arrives unchanged in m_fIrCompOhm.
              d.m_iIrCompWords[1] = 1;
              d.m_iIrCompWords[3] = 0;
              d.m_iIrCompMode[0] = 1;
              d.m_fIrCompManual = 12.5f;
          },
          [](E& e) { return e.m_fIrCompOhm; }, 12.5 },
    };
    // The short road is enough: these members are already filled when the checks refuse the 5 mV
    // sweep.
    ThroughRun(cases, false);
}

TEST_F(MemberSources, AddressingTakesTheCalibrationStoredInTheInstrument)
{
    // The instrument is started with an offset of 0.01, a gain of 1.02 and a DAC factor of 1.01,
    // so that none of them is a neutral 0 or 1 that a new engine might hold anyway.
    VirtualInstrument vi({ "--cal", "0.01,1.02", "--dac-factor", "1.01" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    // The first four rows change nothing in the document, since their source is the instrument.
    // The expected values repeat the truncation to whole steps: 0.01 * 32768 = 327.68 becomes 327,
    // which reads back as about 0.00998, and 1.02 * 32768 = 33423.36 becomes 33423. The offset's
    // loss of 0.2 % is far beyond the tolerance of the float comparison, so a plain 0.01 would
    // fail.
    const std::vector<SourceCase<E>> cases = {
        { "A/D offset of channel 1", [](Doc&, K&) {}, [](E& e) { return e.m_fAdcOffset1; },
          std::trunc(0.01 * 32768) / 32768 },
        // After the input ranges channel 1's gain is the calibration's, negated.
        { "A/D gain of channel 1", [](Doc&, K&) {}, [](E& e) { return e.m_fAdcGain1; }, -std::trunc(1.02 * 32768) / 32768 },
        { "A/D gain of channel 2", [](Doc&, K&) {}, [](E& e) { return e.m_fAdcGain2; }, std::trunc(1.02 * 32768) / 32768 },
        { "DAC scale", [](Doc&, K&) {}, [](E& e) { return e.m_fDacScale; }, std::trunc(1.01 * 2147483648.0) / 2147483648.0 * 1.02564 },
        { "the link's model", [](Doc& d, K&) { d.m_setup.m_iInstrumentModel = 1910; }, [](E& e) { return e.m_link.m_iModel; }, 1910 },
    };
    for (const auto& c : cases) {
        // The calibration outlives a run, so it is reset before each row. Given the whole table at
        // once, the later rows could pass on values that the first run had read.
        runtest::ResetCalibration();
        ThroughRun({ c }, false);
    }
}

TEST_F(MemberSources, WholeSetUpTakesTheGainFilterDecisionAndTheDataLength)
{
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    // These members depend on decisions made during set-up and not just on the copy. The client
    // size row gives both width and height but reads only the width.
    const std::vector<SourceCase<E>> cases = {
        { "auto-sensitivity into the gain-stage decision", [](Doc& d, K&) { d.m_setup.m_iAutoSens = 1; },
          [](E& e) { return e.m_gainFilter.m_bAutoSens; }, 1 },
        { "channel-2 sensitivity kept at set-up", [](Doc& d, K&) { d.m_setup.m_iSensitivity2 = 6; },
          [](E& e) { return e.m_iSensIndex2Saved; }, 6 },
        // The system data length is the data-length setting as the program started with it.
        { "data length", [](Doc&, K& k) { k(g_nSystemDataLength) = 262144; }, [](E& e) { return e.m_iDataLength; }, 262144 },
        { "the view's client size", [](Doc&, K& k) { k(g_iClientWidth) = 800, k(g_iClientHeight) = 600; },
          [](E& e) { return e.m_iClientWidth; }, 800 },
        // Range 6 and the converter picked narrower than it allows: the second stage 6 of the
        // widened choice.
        { "converter stage from the gain-stage decision", [](Doc& d, K&) {
              // The setup asks for 8 and the row expects 6, so it passes only if the result of the
              // decision, and not the typed value, ends up in m_iFilterSel.
              d.m_setup.m_iSensitivity = 5;
              d.m_setup.m_iFilter2 = 8;
          },
          [](E& e) { return e.m_iFilterSel; }, 6 },
    };
    // Takes the long road, with the technique that has no acquisition method, so the members are
    // read after a set-up that was not cut short by the checks.
    ThroughRun(cases, true);
}

// What the run hands back to the setup block: the resistance it compensated and the firmware
// word of the identity the instrument gave.
TEST_F(MemberSources, RunResultsGoToTheSetupBlock)
{
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    auto doc = std::make_unique<CEcDoc>();
    engine::SetDocumentTechnique(*doc, tech::QCM, 0, 0);
    doc->m_setup.m_fFinalE = 0.5f;
    // The same manual compensation as in the iR row of the set-up test, with another resistance.
    // No observer is needed, because the results are read from the document after the run.
    doc->m_iIrCompWords[1] = 1;
    doc->m_iIrCompWords[3] = 0;
    doc->m_iIrCompMode[0] = 1;
    doc->m_fIrCompManual = 7.5f;
    doc->RunExperiment(m_dc);
    // The hand-back is checked only for a run that went through; after a failed one the
    // comparisons below would say nothing about it.
    ASSERT_EQ(doc->m_iRunFailed, 0);
    EXPECT_FLOAT_EQ(doc->m_setup.m_fParam57, 7.5f);
    // Guards the next comparison, which would also hold if no identity had been read and both
    // words were 0.
    EXPECT_NE(g_iFirmwareWord, 0);
    EXPECT_EQ(doc->m_setup.m_iHeader82, g_iFirmwareWord);
}

// An impedance run takes the document's reference of the last impedance run while the
// Amplitude stays.
TEST_F(MemberSources, ImpedanceRunTakesTheDocumentsReference)
{
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    // The High Frequency of 10 Hz lies below the Low Frequency of 1000 Hz, so the run is refused
    // before it measures. The amplitude is the same 0.005f that the rows give as the reference's
    // amplitude; with another one the stored reference would not be taken over.
    const auto refused = [](CEcDoc& d) {
        d.m_setup.m_fAmplitude = 0.005f;
        d.m_setup.m_fHighFreq = 10.0f;
        d.m_setup.m_fLowFreq = 1000.0f;
    };
    const std::vector<SourceCase<E>> cases = {
        { "tables loaded", [](Doc& d, K&) { d.m_iImpCarryOver = 1, d.m_fImpRefAmplitude = 0.005f; },
          [](E& e) { return e.m_bImpReference; }, 1 },
        { "reference level", [](Doc& d, K&) {
              // The level counts only together with the carry-over flag and the matching
              // amplitude, so the row sets all three and reads the level alone.
              d.m_iImpCarryOver = 1, d.m_fImpRefAmplitude = 0.005f, d.m_fImpRefLevel = 0.75f;
          },
          [](E& e) { return e.m_fImpRefAmp; }, 0.75 },
    };
    ThroughRun(cases, tech::IMP, refused);
}

// The frames that name the positioner's controller carry the process-wide closed-loop setting.
TEST(MemberSourcesFrames, ApproachCurveFrameCarriesTheClosedLoopSetting)
{
    KeepValues keep;
    // Made before the setting gets either value and used for both frames, so the test also shows
    // that the setting is read when the words are built and not when the engine is made.
    CRunEngine e;
    keep(g_bClosedLoopPositioner) = 0;
    const auto open = e.FrameWords(frame::StartApproachCurve);
    // Written directly, because the setting has already been handed to keep above.
    g_bClosedLoopPositioner = 1;
    const auto closed = e.FrameWords(frame::StartApproachCurve);
    // The loop indexes both frames by the length of the first, so unequal lengths have to stop the
    // test here.
    ASSERT_EQ(open.size(), closed.size());
    int changed = 0;
    for (std::size_t i = 0; i < open.size(); ++i) {
        if (open[i] != closed[i]) {
            ++changed;
            EXPECT_EQ(closed[i], 1);
        }
    }
    // Exactly one word may follow the setting: 0 would mean that the frame ignores it, 2 or more
    // that it disturbs other words.
    EXPECT_EQ(changed, 1);
}

TEST_F(MemberSources, RunStatusTakesTheDocumentAndTheProcessSettings)
{
    using R = CRunSta22C;
    // No instrument is started here, as the dialog takes its values from the document and the
    // settings alone. Some sources feed the engine too, under other members: the drop count goes
    // to m_iDrops here and to m_bDropKnock in a run, so a change to such a source has to keep both
    // tables true.
    const std::vector<SourceCase<R>> cases = {
        { "check connection", [](Doc&, K& k) { k(g_iCheckConnection) = 1; }, [](R& d) { return d.m_bCheckConnection; }, 1 },
        { "open circuit E as Init E", [](Doc& d, K&) { d.m_iOcpInitE = 1; }, [](R& d) { return d.m_bOcpInitE; }, 1 },
        // Manual compensation: an automatic one whose test was made at another range is dropped.
        { "iR comp for next run", [](Doc& d, K&) { d.m_iIrCompWords[1] = 1, d.m_iIrCompWords[3] = 0; },
          [](R& d) { return d.m_bIrCompNextRun; }, 1 },
        { "smooth after run", [](Doc&, K& k) { k(g_iSmoothAfterRun) = 1; }, [](R& d) { return d.m_bSmoothAfterRun; }, 1 },
        { "purge between runs", [](Doc&, K& k) { k(g_iPurgeBetweenRun) = 1; }, [](R& d) { return d.m_bPurgeBetweenRuns; }, 1 },
        { "stir between runs", [](Doc&, K& k) { k(g_iStirBetweenRun) = 1; }, [](R& d) { return d.m_bStirBetweenRuns; }, 1 },
        { "external trigger", [](Doc&, K& k) { k(g_iTrigger) = 1; }, [](R& d) { return d.m_bExternalTrigger; }, 1 },
        { "trigger before the quiet time", [](Doc&, K& k) { k(g_iTriggerMode) = 0; }, [](R& d) { return d.m_iTriggerTiming; }, 0 },
        { "abort condition", [](Doc& d, K&) { d.m_iAbortMode = 3; }, [](R& d) { return d.m_iAbortMode; }, 3 },
        { "upper current level", [](Doc& d, K&) { d.m_fAbortCurrentAbove = 0.002f; }, [](R& d) { return d.m_fCurrentAbove; }, 0.002 },
        { "lower current level", [](Doc& d, K&) { d.m_fAbortCurrentBelow = 0.003f; }, [](R& d) { return d.m_fCurrentBelow; }, 0.003 },
        { "charge level", [](Doc& d, K&) { d.m_fAbortCharge = 12.0f; }, [](R& d) { return d.m_fCharge; }, 12 },
        { "relative change", [](Doc& d, K&) { d.m_fAbortChange = 0.4f; }, [](R& d) { return d.m_fChange; }, 0.4 },
        { "mercury drops", [](Doc& d, K&) { d.m_iDropCount = 6; }, [](R& d) { return d.m_iDrops; }, 6 },
        { "quiet-time abort", [](Doc& d, K&) { d.m_iQuietAbortMode = 2; }, [](R& d) { return d.m_iQuietAbortMode; }, 2 },
        { "quiet-time abort level", [](Doc& d, K&) { d.m_fQuietAbortLevel = 0.01f; }, [](R& d) { return d.m_fQuietAbortLevel; }, 0.01 },
        { "quiet-time current display", [](Doc&, K& k) { k(g_iQuietCurrentDisplay) = 1; }, [](R& d) { return d.m_iQuietDisplay; }, 1 },
        { "current bias mode", [](Doc& d, K&) { d.m_iCurrentBiasMode = 3; }, [](R& d) { return d.m_iBiasMode; }, 3 },
        { "manual bias current", [](Doc& d, K&) { d.m_fManualBias = -0.2f; }, [](R& d) { return d.m_fManualBias; }, -0.2 },
        { "E2 on", [](Doc& d, K&) { d.m_bSecondCellOn = 1; }, [](R& d) { return d.m_bE2On; }, 1 },
        { "E2 potential", [](Doc& d, K&) { d.m_fSecondCellE = 0.45f; }, [](R& d) { return d.m_fE2Potential; }, 0.45 },
    };
    // Opens the dialog by the document's own command instead of building it directly, so the rows
    // cover the copying that the command does on the way.
    ectest::OpenThroughCommand(m_ui, cases, &CEcDoc::OnRunStatus);
}

} // namespace
