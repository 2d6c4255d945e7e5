// The stepper and piezo probe-control dialog against the virtual stage: the positioner words, the
// opening, stepper moves with their time-outs and Stop, the reset's Stop, and the piezo files
// with the controller's calibration memory.
#include "control/inactive/probe/CPositionerCmd.h"
#include "control/StageFixture.h"
#include "control/inactive/probe/CProbe57C.h"
#include "engine/RunFixture.h"
#include "platform/DialogDriver.h"
#include "platform/pump.h"
#include "secm/positionerstate.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

// Pins the conversions from um, um/s and volts to the controller's words, then the word lists that
// commands 133 and 90 are sent with. No instrument is needed, because everything here is computed
// in CPositionerCmd.
TEST(PositionerCmd, CountsAndWords)
{
    struct Case
    {
        const char* what;
        std::uint32_t got;
        std::uint32_t want;
    };
    // The wanted values are exact and take in the conversion's own loss: 1000 um gives 999999, not
    // 1000000, and the single-precision path gives 54999996 for 55000 um. Rounding either path
    // would change what is sent. A distance of -1000 also gives 999999, so the count carries no
    // sign. The last case interpolates: 100000 + (4100000 - 100000) * 43 / 86 = 2100000.
    const Case cases[] = {
        { "0.5 um", CPositionerCmd::DistanceCount(0.5, 0), 500 },
        { "1 um/s (0.5 um in half a second)", CPositionerCmd::SpeedCount(1.0, 0), 1000 },
        { "1000 um", CPositionerCmd::DistanceCount(-1000.0, 0), 999999 },
        { "800 um/s", CPositionerCmd::SpeedCount(800.0, 0), 799999 },
        { "motor type 2 doubles", CPositionerCmd::DistanceCount(1000.0, 2), 1999999 },
        { "homing 55000 um", CPositionerCmd::DistanceCountSingle(55000.0f, 0), 54999996 },
        { "approach 5000 um", CPositionerCmd::DistanceCountSingle(5000.0f, 0), 5000000 },
        { "approach 100 um/s", CPositionerCmd::SpeedCountSingle(100.0f, 0), 99999 },
        { "prescale of 800 um/s", static_cast<std::uint32_t>(CPositionerCmd::PrescaleFactor(799999)), 32 },
        { "piezo DAC 0.5 V", static_cast<std::uint32_t>(CPositionerCmd::PiezoDacWord(0.5f)), 3276 },
        { "offset DAC 3 V", static_cast<std::uint32_t>(CPositionerCmd::OffsetDacWord(3.0f)), 42598 },
        { "target half way", CPositionerCmd::PiezoTargetCount(100000.0f, 4100000.0f, 86.0f, 43.0f), 2100000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.want);
    }
    CPositionerCmd cmd;
    cmd.SetCounts(999999, 799999);
    cmd.m_nAxis = 1;
    cmd.m_wMode = CPositionerCmd::ModeWord(true, false);
    // The first word is the number of words that follow. Each count is split into a low and a high
    // word: 999999 = 15 * 65536 + 16959 and 799999 = 12 * 65536 + 13567. The mode word 15 ends the
    // list.
    EXPECT_EQ(cmd.Words(133), (std::vector<int>{ 6, 1, 16959, 15, 13567, 12, 15 }));
    EXPECT_EQ(CPositionerCmd::ModeWord(false, true), 12);
    // Sub-command 4 keeps the words 2 and 3 the previous command 90 left.
    cmd.SetLoop(1, 3, 11, 22, 33);
    // Only three values are given, so 22 and 33 can come only from the call before; the order of
    // these two calls is what the check rests on.
    cmd.SetLoop(4, 1, 3276);
    EXPECT_EQ(cmd.Words(90), (std::vector<int>{ 5, 4, 1, 3276, 22, 33 }));
}

// Drives CProbe57C against a VirtualInstrument. Positions, zeros and the reset flag are globals
// that outlive a dialog, so they are put back both before and after each test; otherwise one
// test's stage position would be the next one's start.
class Probe57C : public runtest::RunTest
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        positioner::ResetPositionerState();
    }
    void TearDown() override
    {
        positioner::ResetPositionerState();
        RunTest::TearDown();
    }

    /// Opens the dialog on the instrument, runs act on it and cancels it.
    void Run(const std::function<void(plat::DialogDriver&, CProbe57C&)>& act)
    {
        // The handler must be registered before DoModal, which runs it. It holds references to the
        // dialog and to act, which stay valid because both outlive the DoModal call.
        CProbe57C dialog;
        m_ui.OnDialog([&](plat::Dialog& d) {
            plat::DialogDriver driver(d);
            // Opening already talks to the controller: it reads the positions and the calibration.
            // An instrument has to be connected before Run, and its faults can show before act
            // begins.
            driver.Open();
            act(driver, dialog);
            // An ASSERT that fails inside act leaves only act, so the dialog is still cancelled
            // and DoModal still returns.
            driver.Cancel();
            return plat::kIdCancel;
        });
        (void)dialog.DoModal();
    }

    // The texts in the order shown since the last m_ui.Reset(), so one comparison checks their
    // number, order and wording.
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& b : m_ui.Boxes())
            texts.push_back(b.text);
        return texts;
    }

    // The dialog refuses even a stepper move while a full range lies outside 50 to 200, and a
    // fresh dialog starts at 0, so the tests that move call this first.
    static void SetRanges(plat::DialogDriver& d, const char* value)
    {
        for (int id : CProbe57C::kIdPiezoRange)
            EXPECT_TRUE(d.Set(id, value));
    }
};

TEST_F(Probe57C, MoveChecksTheRangesThenSendsItsWordsAndReadsTheNewPosition)
{
    VirtualInstrument vi({ "--stage", "stepper+piezo", "--stage-at", "25000,25000,25000", "--speed", "4" });
    ectest::Connect(vi);
    Run([&](plat::DialogDriver& d, CProbe57C& dialog) {
        // A fresh dialog's full ranges are 0: the exchange refuses before anything moves.
        EXPECT_TRUE(d.Set(CProbe57C::kIdStepperTravel[0], "1000"));
        // Click reports that the button was pressed, not that a move was made; the refusal shows
        // only in the box and in the missing frame.
        EXPECT_TRUE(d.Click(CProbe57C::kIdStepperMove[0]));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Enter a number between 50 and 200." });
        // Gives a frame sent by mistake time to reach the instrument's log, without which the
        // check for no frame could pass too early.
        ectest::Settle();
        EXPECT_TRUE(ectest::FrameWords(vi, 133).empty());
        // The controller held the calibration of every axis.
        EXPECT_EQ(dialog.m_bCalibrated[0] + dialog.m_bCalibrated[1] + dialog.m_bCalibrated[2], 3);
        m_ui.Reset();
        SetRanges(d, "100");
        EXPECT_TRUE(d.Click(CProbe57C::kIdStepperMove[0]));
        EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
        // The position follows the counts sent, not the distance typed: 999999 counts are 999.999
        // um, added to 25000.
        EXPECT_EQ(d.Text(CProbe57C::kIdStepperAbs[0]), "25999.999");
        EXPECT_EQ(d.Text(CProbe57C::kIdTimeLeft), "0");
    });
    // One frame in the whole run shows that the refused click sent nothing. FrameWords leaves out
    // the leading word count that CPositionerCmd::Words puts first.
    EXPECT_EQ(ectest::FrameWords(vi, 133), (std::vector<std::vector<int>>{ { 1, 16959, 15, 13567, 12, 15 } }));
    EXPECT_DOUBLE_EQ(g_dStepperPos[0], 25999.999);
    EXPECT_EQ(g_bStageResetDone, 1);
}

// A move of 100 um at 200 um/s takes half a second: every tenth of a second Time Left shows the
// time left as that tenth began, from 0.5 down, and "0" when the move has ended.
TEST_F(Probe57C, TimeLeftShowsTheTimeAsEachTenthBegan)
{
    VirtualInstrument vi({ "--stage", "stepper+piezo", "--stage-at", "25000,25000,25000" });
    ectest::Connect(vi);
    Run([&](plat::DialogDriver& d, CProbe57C& dialog) {
        SetRanges(d, "100");
        EXPECT_TRUE(d.Set(CProbe57C::kIdStepperTravel[0], "100"));
        // The click returns only when the move has ended, so the texts have to be collected while
        // it runs. The first one is the "0" that stood there before the move.
        const std::vector<std::string> shown = stagetest::TextsShownWhile(
            dialog, CProbe57C::kIdTimeLeft, [&] { EXPECT_TRUE(d.Click(CProbe57C::kIdStepperMove[0])); });
        EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
        // Stops here when there are too few texts, as the lines below index into the list. The
        // shortest good list is 0, 0.5, 0.4, 0.
        ASSERT_GE(shown.size(), 4u);
        EXPECT_EQ(shown[0], "0");
        EXPECT_EQ(shown[1], "0.5");
        EXPECT_EQ(shown[2], "0.4");
        EXPECT_EQ(shown.back(), "0");
        // Starts at the second time shown, as the leading "0" is smaller than 0.5, and leaves out
        // the final "0", which is checked above.
        for (std::size_t k = 2; k + 1 < shown.size(); ++k)
            EXPECT_LT(std::stod(shown[k]), std::stod(shown[k - 1])) << shown[k];
    });
}

// A closed-loop piezo Move past the range end is cut to the end and made in twenty steps: nineteen
// with the short settling (rate 4, 16 ms), the last with the full one (rate 6, 64 ms), then the
// hold; the last target is the sensor count of the range end.
TEST_F(Probe57C, PiezoMovePastTheRangeEndsThereInTwentySteps)
{
    VirtualInstrument vi({ "--stage", "stepper+piezo", "--stage-at", "25000,25000,25000" });
    ectest::Connect(vi);
    Run([&](plat::DialogDriver& d, CProbe57C& dialog) {
        SetRanges(d, "100");
        EXPECT_TRUE(d.Check(CProbe57C::kIdClosedLoop));
        // Sets the start directly instead of moving there: 80 + 30 = 110 um lies past the 100 um
        // range, so the move has to be cut.
        g_fPiezoPos[0] = 80.0f;
        EXPECT_TRUE(d.Set(CProbe57C::kIdPiezoTravel[0], "30"));
        EXPECT_TRUE(d.Click(CProbe57C::kIdPiezoMove[0]));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Piezo stage reaches its position limit." });
        EXPECT_EQ(d.Text(CProbe57C::kIdPiezoAbs[0]), "100.000");
        EXPECT_EQ(dialog.m_nSettleMs[0], 64);
    });
    ectest::Settle();
    std::vector<std::vector<int>> moves;
    // Command 90 carries several sub-commands. Only those with first word 1 are the steps of the
    // move; the hold that follows has 10.
    for (const auto& w : ectest::FrameWords(vi, 90))
        if (w.size() == 5 && w[0] == 1)
            moves.push_back(w);
    ASSERT_EQ(moves.size(), 20u);
    // The last word packs the rate into the high byte and the settling time in ms into the low
    // byte: 4 * 256 + 16 = 1040, and 6 * 256 + 64 = 1600 for the final step.
    for (std::size_t k = 0; k < 19; ++k)
        EXPECT_EQ(moves[k][4], 4 * 256 + 16) << k;
    // Counts 100000 .. 4100000 over 100 um: the end is 4100000, as low and high words.
    EXPECT_EQ(moves[19], (std::vector<int>{ 1, 3, 4100000 % 65536, 4100000 / 65536, 6 * 256 + 64 }));
    // The hold has to be the last command 90, after the step that reaches the target.
    EXPECT_EQ(ectest::FrameWords(vi, 90).back()[0], 10);
    // Compared exactly, because a cut move ends on the range end itself and not on a sum of steps.
    EXPECT_EQ(g_fPiezoPos[0], 100.0f);
}

// The opening alone asks for the position, so act only looks at the outcome. Three queries and one
// box in all mean that the other axes are not asked once the first has failed.
TEST_F(Probe57C, BusyPositionsAreAskedThreeTimesThenReported)
{
    VirtualInstrument vi({ "--stage", "stepper+piezo", "--fault", "pos65534" });
    ectest::Connect(vi);
    Run([](plat::DialogDriver&, CProbe57C& dialog) { EXPECT_EQ(dialog.m_bPosValid, 0); });
    const std::vector<std::string> want = {
        "Improper communication with the motor controller, please check if the motor controller is on."
    };
    EXPECT_EQ(BoxTexts(), want);
    // The times at which the instrument got each position query; the gaps between them are the
    // waits before a retry.
    std::vector<std::int64_t> at;
    for (const auto& e : vi.Events("frame"))
        if (e["code"] == 134)
            at.push_back(e["t_ms"].get<std::int64_t>());
    ASSERT_EQ(at.size(), 3u);
    // Lower bounds only, as a busy machine may stretch the waits but must not shorten them.
    EXPECT_GE(at[1] - at[0], 200);
    EXPECT_GE(at[2] - at[1], 500);
}

TEST_F(Probe57C, SilentMoveEndsWithErrorAndStopSendsEscapeThenReads)
{
    const std::string error14 =
        "Improper communication with the motor controller, please check if the motor controller is on.";
    {
        // This instrument lives in its own block so that it is gone before the second one is
        // started and connected.
        VirtualInstrument vi({ "--stage", "stepper+piezo", "--stage-at", "1000,1000,1000", "--fault", "silent" });
        ectest::Connect(vi);
        Run([&](plat::DialogDriver& d, CProbe57C& dialog) {
            SetRanges(d, "100");
            EXPECT_TRUE(d.Set(CProbe57C::kIdStepperTravel[1], "10"));
            EXPECT_TRUE(d.Click(CProbe57C::kIdStepperMove[1]));
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{ error14 });
            EXPECT_EQ(dialog.m_bPosValid, 0);
            EXPECT_EQ(dialog.m_bBusy, 0);
        });
        // A move that gets no answer is not sent again: unlike a position query, a repeated move
        // could travel twice.
        EXPECT_EQ(ectest::FrameWords(vi, 133).size(), 1u);
    }
    // Drops the error box of the first half, since the second half expects none.
    m_ui.Reset();
    VirtualInstrument vi({ "--stage", "stepper+piezo", "--stage-at", "1000,1000,1000" });
    ectest::Connect(vi);
    Run([&](plat::DialogDriver& d, CProbe57C& dialog) {
        SetRanges(d, "100");
        EXPECT_TRUE(d.Set(CProbe57C::kIdStepperTravel[2], "5000"));
        // Has to be scheduled before the click on Move, which does not return until the move is
        // over. The action runs while the move waits, so Stop works only if that wait keeps
        // handling events.
        plat::ScheduleAction(300, [&d] { EXPECT_TRUE(d.Click(CProbe57C::kIdStop)); });
        EXPECT_TRUE(d.Click(CProbe57C::kIdStepperMove[2]));
        EXPECT_TRUE(m_ui.Boxes().empty());
        EXPECT_EQ(dialog.m_bBusy, 0);
        // The request is cleared once served; left set, it could end the next move as well.
        EXPECT_EQ(dialog.m_bStopRequest, 0);
    });
    // The byte 27, then the position where the stage stopped.
    std::vector<std::string> order;
    // Keeps only the byte 27 and the move and position frames, in the order in which they reached
    // the instrument.
    for (const auto& e : vi.Events()) {
        if (e["event"] == "control")
            order.push_back("27");
        else if (e["event"] == "frame" && (e["code"] == 133 || e["code"] == 134))
            order.push_back(std::to_string(e["code"].get<int>()));
    }
    ASSERT_GE(order.size(), 5u);
    // Compares the last three entries only, as the opening puts its own position queries in front.
    // The size check above keeps end() - 3 inside the list.
    EXPECT_EQ(std::vector<std::string>(order.end() - 3, order.end()), (std::vector<std::string>{ "133", "27", "134" }));
    // Strictly between the start and the full travel to 6000, so the stage did move and was
    // stopped on the way.
    EXPECT_GT(g_dStepperPos[2], 1000.0);
    EXPECT_LT(g_dStepperPos[2], 6000.0);
}

TEST_F(Probe57C, StopDuringHomingEndsTheResetWithoutAPosition)
{
    VirtualInstrument vi({ "--stage", "stepper+piezo", "--stage-at", "20000,20000,20000" });
    ectest::Connect(vi);
    Run([&](plat::DialogDriver& d, CProbe57C&) {
        SetRanges(d, "100");
        EXPECT_TRUE(d.Click(CProbe57C::kIdResetX));
        // Cleared by hand after the opening, so that a 1 at the end could come only from a reset
        // that counted itself complete.
        g_bStageResetDone = 0;
        plat::ScheduleAction(300, [&d] { EXPECT_TRUE(d.Click(CProbe57C::kIdStop)); });
        // The reset asks before it starts, so the answer has to wait in the queue before the
        // click.
        m_ui.QueueAnswer(plat::Answer::Ok);
        EXPECT_TRUE(d.Click(CProbe57C::kIdReset));
    });
    ectest::Settle();
    EXPECT_EQ(ectest::FrameWords(vi, 131).size(), 1u);
    // After a full homing the stage is moved off the end by a command 133. None may follow a Stop,
    // or the stage would start again after the user halted it.
    EXPECT_TRUE(ectest::FrameWords(vi, 133).empty());
    EXPECT_EQ(ectest::FrameWords(vi, 137), (std::vector<std::vector<int>>{ {} }));
    EXPECT_EQ(g_bStageResetDone, 0);
    // No zero is recorded from the place where the homing was broken off.
    EXPECT_DOUBLE_EQ(g_dStepperZero[0], 0.0);
}

class Probe57CFiles : public Probe57C
{
protected:
    /// A piezo file with the given two leading words and ranges (um) of X, Y, Z.
    std::string WriteFile(const char* name, int id, int version, const std::vector<int>& hundredths)
    {
        const std::string path = m_home.Path() + "/" + name;
        std::ofstream out(path, std::ios::binary);
        // Writes four bytes, low byte first, whatever the byte order of the machine: 122 becomes
        // 7A 00 00 00.
        auto word = [&](int v) {
            for (int k = 0; k < 4; ++k)
                out.put(static_cast<char>((v >> (8 * k)) & 0xFF));
        };
        word(id);
        word(version);
        // One record of eight bytes per range. The first six are the same for each axis; the last
        // two are the range in hundredths of a um, low byte first, so 8600 (86 um) becomes 152,
        // 33.
        for (int h : hundredths) {
            const unsigned char record[8] = { 0xA0, 0x86, 0x01, 0xA0, 0x8F, 0x3E, static_cast<unsigned char>(h % 256),
                                              static_cast<unsigned char>(h / 256) };
            out.write(reinterpret_cast<const char*>(record), 8);
        }
        return path;
    }

    ectest::TempHome m_home;
};

TEST_F(Probe57CFiles, LoadStoresEachAxisAndSaveWritesTheShownRanges)
{
    VirtualInstrument vi({ "--stage", "stepper+piezo" });
    ectest::Connect(vi);
    // The good file has bytes after its 32, which are not read.
    const std::string good = WriteFile("good.pz", 112, 122, { 8600, 4000, 15000, 100, 100 });
    // Only the second leading word differs from a good file, so the refusal must come from that
    // word and not from the size or the ranges.
    const std::string wrong = WriteFile("wrong.pz", 112, 121, { 8600, 8600, 8600 });
    const std::string saved = m_home.Path() + "/saved";
    Run([&](plat::DialogDriver& d, CProbe57C&) {
        // The answer to the file dialog is set before the click that opens it.
        m_ui.AnswerFile({ true, { good } });
        EXPECT_TRUE(d.Click(CProbe57C::kIdLoadFromDisk));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Load from disk and save to FLASH successful." });
        EXPECT_EQ(d.Text(CProbe57C::kIdPiezoRange[0]), "86.0");
        // The file gives Y 4000 hundredths, that is 40 um, which is below the 50 the box accepts;
        // 85.0 is shown in its place.
        EXPECT_EQ(d.Text(CProbe57C::kIdPiezoRange[1]), "85.0");
        EXPECT_EQ(d.Text(CProbe57C::kIdPiezoRange[2]), "150.0");
        m_ui.Reset();
        m_ui.AnswerFile({ true, { wrong } });
        EXPECT_TRUE(d.Click(CProbe57C::kIdLoadFromDisk));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Not a piezo file." });
        m_ui.Reset();
        m_ui.AnswerFile({ true, { saved } });
        EXPECT_TRUE(d.Click(CProbe57C::kIdSaveToDisk));
        EXPECT_TRUE(m_ui.Boxes().empty());
    });
    // One frame 111 per axis, all from the good file: the refused file must not reach the
    // controller's memory.
    EXPECT_EQ(ectest::FrameWords(vi, 111), (std::vector<std::vector<int>>(3, { 0, 8 })));
    // Per axis the four sync bytes and the eight calibration bytes, the file's own.
    std::vector<std::vector<int>> raw;
    for (const auto& e : vi.Events("raw"))
        raw.push_back(e["bytes"].get<std::vector<int>>());
    // Five raw writes per axis, four single sync bytes and one block of calibration, make 15 for
    // three axes. Index 4 is therefore the block of X.
    ASSERT_EQ(raw.size(), 15u);
    EXPECT_EQ(raw[1], std::vector<int>{ 170 });
    EXPECT_EQ(raw[4], (std::vector<int>{ 0xA0, 0x86, 0x01, 0xA0, 0x8F, 0x3E, 152, 33 }));
    std::ifstream in(saved + ".pz", std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Two leading words of 4 bytes and three records of 8. The name was given without an ending,
    // and the dialog added ".pz".
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8),
              (std::vector<unsigned char>{ 0x70, 0, 0, 0, 0x7A, 0, 0, 0 }));
    // The ranges shown (85.0 for Y), not those the controller holds.
    EXPECT_EQ(bytes[8 + 8 + 6] | bytes[8 + 8 + 7] << 8, 8500);
    // X's range lies in the last two bytes of its record, at 14 and 15: 152 | 33 << 8 = 8600.
    EXPECT_EQ(bytes[8 + 6] | bytes[8 + 7] << 8, 8600);
}

TEST_F(Probe57CFiles, SaveWritesTheRangesTypedIntoTheBoxes)
{
    VirtualInstrument vi({ "--stage", "stepper+piezo" });
    ectest::Connect(vi);
    const std::string typed = m_home.Path() + "/typed";
    const std::string refused = m_home.Path() + "/refused";
    Run([&](plat::DialogDriver& d, CProbe57C&) {
        // The controller's calibration is read as the dialog opens; the ranges are typed.
        EXPECT_TRUE(d.Type(CProbe57C::kIdPiezoRange[0], "100"));
        EXPECT_TRUE(d.Type(CProbe57C::kIdPiezoRange[1], "90"));
        EXPECT_TRUE(d.Type(CProbe57C::kIdPiezoRange[2], "120"));
        m_ui.AnswerFile({ true, { typed } });
        EXPECT_TRUE(d.Click(CProbe57C::kIdSaveToDisk));
        // No box means that all three typed ranges were accepted and the file was written.
        EXPECT_TRUE(m_ui.Boxes().empty());
        // A range the box refuses writes no file.
        EXPECT_TRUE(d.Type(CProbe57C::kIdPiezoRange[1], "40"));
        m_ui.AnswerFile({ true, { refused } });
        EXPECT_TRUE(d.Click(CProbe57C::kIdSaveToDisk));
        // The one box is the refusal of 40 for Y; the missing file is checked after the dialog has
        // closed.
        EXPECT_EQ(m_ui.Boxes().size(), 1u);
        m_ui.Reset();
        // Loaded again, the file shows what was typed.
        m_ui.AnswerFile({ true, { typed + ".pz" } });
        EXPECT_TRUE(d.Click(CProbe57C::kIdLoadFromDisk));
        EXPECT_EQ(d.Text(CProbe57C::kIdPiezoRange[0]), "100.0");
        EXPECT_EQ(d.Text(CProbe57C::kIdPiezoRange[1]), "90.0");
        EXPECT_EQ(d.Text(CProbe57C::kIdPiezoRange[2]), "120.0");
    });
    std::ifstream in(typed + ".pz", std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 32u);
    // The ranges sit at bytes 14, 22 and 30 with the low byte first; 90 um is 9000 = 35 * 256 +
    // 40.
    for (int a = 0; a < 3; ++a)
        EXPECT_EQ(bytes[8 + 8 * a + 6] | bytes[8 + 8 * a + 7] << 8, (std::vector<int>{ 10000, 9000, 12000 })[a]);
    EXPECT_FALSE(std::filesystem::exists(refused + ".pz"));
}

TEST_F(Probe57CFiles, AMissingEchoIsReportedAndTheDacsStillGoBack)
{
    VirtualInstrument vi({ "--stage", "stepper+piezo", "--fault", "no-echo" });
    ectest::Connect(vi);
    const std::string good = WriteFile("good.pz", 112, 122, { 8600, 8600, 8600 });
    Run([&](plat::DialogDriver& d, CProbe57C& dialog) {
        m_ui.AnswerFile({ true, { good } });
        EXPECT_TRUE(d.Click(CProbe57C::kIdLoadFromDisk));
        // An ASSERT, because the next lines read the first box.
        ASSERT_EQ(m_ui.Boxes().size(), 1u);
        EXPECT_EQ(m_ui.Boxes()[0].text, "Error 2.");
        EXPECT_EQ(m_ui.Boxes()[0].caption, "Information");
        EXPECT_EQ(dialog.m_bCalibrated[0], 1); // read from the controller when the dialog opened
    });
    ectest::Settle();
    std::vector<std::vector<int>> dacs;
    // First words 4 to 6 are the DAC commands, one for each axis. Only three words are kept, since
    // the last two may be left over from an earlier command 90.
    for (const auto& w : ectest::FrameWords(vi, 90))
        if (w[0] >= 4 && w[0] <= 6)
            dacs.push_back({ w[0], w[1], w[2] });
    // Each DAC is set once, to 3276, the word for 0.5 V, although the load failed. An early return
    // on the error that skipped this would leave the outputs where the load had put them.
    EXPECT_EQ(dacs, (std::vector<std::vector<int>>{ { 4, 1, 3276 }, { 5, 1, 3276 }, { 6, 1, 3276 } }));
}

} // namespace
