// The motorised-stage probe control, its motor test and the stage test panel against the
// virtual instrument's stages: the instruction bytes on the wire, the replies and their
// time-outs, the coarse and piezo moves, the calibration memory and the piezo files.
#include "control/inactive/probe/CMptest22B.h"
#include "control/inactive/probe/CProbe22B.h"
#include "control/inactive/probe/CZaber.h"
#include "control/inactive/probe/CZaberLayer.h"
#include "engine/RunFixture.h"
#include "platform/DialogDriver.h"
#include "platform/clock.h"
#include "secm/positionerstate.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

// Checks the encoding without an instrument: a command number and a value become four data bytes,
// these become frame words, and a reply becomes a position.
TEST(ZaberLayer, EncodesValuesAndDecodesPositions)
{
    struct Case
    {
        const char* what;
        int command;
        double value;
        int microsteps;
        std::vector<int> data;
    };
    // One microstep is 0.09921875 um and fractions are dropped: 300 um is 3023.6, sent as 3023.
    // Negated, that is 0xFFFFF431, which goes low byte first as 31 F4 FF FF. Settings such as the
    // mode are not scaled, so 768 stays 0x0300.
    const Case cases[] = {
        { "1.0 um is 10 microsteps", 21, 1.0, 0, { 10, 0, 0, 0 } },
        { "0.1 um is 1 microstep", 21, 0.1, 0, { 1, 0, 0, 0 } },
        { "-300 um in two's complement", 21, -300.0, 0, { 0x31, 0xF4, 0xFF, 0xFF } },
        { "-1 um", 21, -1.0, 0, { 246, 255, 255, 255 } },
        { "-1 microstep", 21, -1.0, 1, { 255, 255, 255, 255 } },
        { "absolute -5 um goes as +5 um", 20, -5.0, 0, { 50, 0, 0, 0 } },
        { "set mode 768", 40, 768.0, 0, { 0x00, 0x03, 0x00, 0x00 } },
        { "max step time held at 255", 41, 300.0, 0, { 255, 0, 0, 0 } },
        { "acceleration at least 1", 43, -7.0, 0, { 1, 0, 0, 0 } },
        { "alias held at 254", 48, 300.0, 0, { 254, 0, 0, 0 } },
        { "setting held at 40", 53, 10.0, 0, { 40, 0, 0, 0 } },
        { "a huge distance saturates", 21, 1e12, 0, { 255, 255, 255, 127 } },
        { "return position carries 0", 60, 123.0, 0, { 0, 0, 0, 0 } },
    };
    CPositionerCmd cmd;
    CZaberLayer layer(cmd, {});
    // The same layer serves every case, so each one sets command, value and unit again; a value
    // left from the case before would change the bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layer.m_nCommand = c.command;
        layer.m_dValue = c.value;
        layer.m_bMicrosteps = c.microsteps;
        layer.EncodeZaberData();
        EXPECT_EQ(std::vector<int>(std::begin(layer.m_nData), std::end(layer.m_nData)), c.data);
    }
    layer.m_nCommand = 21;
    layer.m_nDevice = 1;
    layer.m_dValue = -1.0;
    layer.m_bMicrosteps = 0;
    layer.EncodeZaberData();
    // The first word counts those that follow. 5377 is 21 * 256 + 1, command and device; -10
    // microsteps then splits into the low word 65526 and the high word 65535.
    EXPECT_EQ(layer.FrameWords(73), (std::vector<int>{ 3, 5377, 65526, 65535 }));
    layer.m_nRepeat = 5000;
    // Frame 79 puts the repeat count ahead of the same instruction, which raises the word count to
    // 4.
    EXPECT_EQ(layer.FrameWords(79), (std::vector<int>{ 4, 5000, 5377, 65526, 65535 }));

    // A reply is device, command and four data bytes, low byte first. Four times 255 is -1, one
    // microstep below zero.
    const int minusOne[6] = { 1, 60, 255, 255, 255, 255 };
    std::copy(std::begin(minusOne), std::end(minusOne), layer.m_nReply);
    layer.DecodeZaberPosition();
    EXPECT_FLOAT_EQ(layer.m_fZaberPos, -0.09921875f);
    // The index is the command's place in the list, not its number.
    EXPECT_EQ(CZaberLayer::CommandIndex(21), 4);
    EXPECT_EQ(CZaberLayer::CommandIndex(60), 19);
    EXPECT_FALSE(CZaberLayer::IsKnown(44));
}

// Fixture for the stage dialogs. The positions, zeros and reset flag are globals, so they are
// reset before and after each test; otherwise a test would start from the stage position another
// one left.
class Probe22B : public runtest::RunTest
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

    /// Opens the dialog, runs act on it and cancels it.
    template <class D>
    void Run(D& dialog, const std::function<void(plat::DialogDriver&)>& act)
    {
        // The dialog ends with Cancel whatever act did. The tests therefore see what the buttons
        // did at once, and nothing depends on an OK.
        m_ui.OnDialog([&](plat::Dialog& d) {
            plat::DialogDriver driver(d);
            driver.Open();
            act(driver);
            driver.Cancel();
            return plat::kIdCancel;
        });
        (void)dialog.DoModal();
    }

    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& b : m_ui.Boxes())
            texts.push_back(b.text);
        return texts;
    }

    /// The relayed instructions (73) as command, device and data.
    static std::vector<std::vector<int>> Instructions(const VirtualInstrument& vi)
    {
        std::vector<std::vector<int>> out;
        // The first word holds the command in its high byte and the device in its low byte. The
        // data is joined from low and high word and read as signed: 65526 and 65535 give -10.
        for (const auto& w : ectest::FrameWords(vi, 73))
            out.push_back({ w[0] >> 8, w[0] & 0xFF, static_cast<int>(static_cast<std::int32_t>(w[1] | (w[2] << 16))) });
        return out;
    }

    // Shared by the tests in which the stage or the controller stays silent.
    static const inline std::string kNoResponse =
        "Stepper motor does not respond.\nPlease check if the stepper motor is powered and connected properly.\nIf "
        "so, you may need to reset the motor. ";
};

TEST_F(Probe22B, PanelShowsTheBytesSentAndReceived)
{
    VirtualInstrument vi({ "--stage", "zaber", "--stage-at", "1000,1000,1000", "--speed", "10" });
    ectest::Connect(vi);
    CZaber panel;
    Run(panel, [&](plat::DialogDriver& d) {
        // The default command is "21: Move Relative" to Motor 1.
        EXPECT_TRUE(d.Set(CZaber::kIdData, "-1"));
        EXPECT_TRUE(d.Click(CZaber::kIdSend));
        std::vector<std::string> sent;
        for (int id : CZaber::kIdSent)
            sent.push_back(d.Text(id));
        EXPECT_EQ(sent, (std::vector<std::string>{ "1", "21", "246", "255", "255", "255" }));
        EXPECT_EQ(d.Text(CZaber::kIdReceived[0]), "1");
        EXPECT_EQ(d.Text(CZaber::kIdReceived[1]), "21");
        EXPECT_EQ(d.Text(CZaber::kIdReplySteps), "10069"); // 10079 microsteps less 10

        // In microsteps -1 is one microstep back.
        EXPECT_TRUE(d.Click(CZaber::kIdUnitUm + 1));
        EXPECT_TRUE(d.Click(CZaber::kIdSend));
        // The first and last data bytes are joined to check both at once; -1 microstep has 255 in
        // each.
        EXPECT_EQ(d.Text(CZaber::kIdSent[2]) + d.Text(CZaber::kIdSent[5]), "255255");

        // "45: Set Position" 1000 microsteps: the reply reads 1000, 99.22 um.
        EXPECT_TRUE(d.Select(CZaber::kIdCommand, "45: Set Position"));
        EXPECT_TRUE(d.Set(CZaber::kIdData, "1000"));
        EXPECT_TRUE(d.Click(CZaber::kIdSend));
        EXPECT_EQ(d.Text(CZaber::kIdReplySteps), "1000");
        // 1000 * 0.09921875 is 99.21875, shown with two decimals.
        EXPECT_EQ(d.Text(CZaber::kIdReplyUm), "99.22");

        // Renumber goes to every stage whatever motor is chosen; one reply byte is shown.
        EXPECT_TRUE(d.Click(CZaber::kIdMotorAll + 2));
        // Motor 2 is selected on purpose: the device byte must still be 0, the address of all
        // stages.
        EXPECT_TRUE(d.Select(CZaber::kIdCommand, "2:   Renumber"));
        EXPECT_TRUE(d.Click(CZaber::kIdSend));
        EXPECT_EQ(d.Text(CZaber::kIdSent[0]), "0");
        EXPECT_EQ(d.Text(CZaber::kIdSent[2]), "");
        EXPECT_EQ(d.Text(CZaber::kIdReceived[1]), "");
        EXPECT_EQ(d.Text(CZaber::kIdReplySteps), "");

        EXPECT_TRUE(m_ui.Boxes().empty());
        EXPECT_TRUE(d.Select(CZaber::kIdCommand, "44: Set Max Extension Lim"));
        EXPECT_TRUE(d.Click(CZaber::kIdSend));
        // This command is refused before anything is sent, so it adds no frame to the list checked
        // below.
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Change maximum extention limit is not allowed." });
    });
    ectest::Settle();
    // Five clicks on Send give four frames. 11521 is 45 * 256 + 1 and 512 is 2 * 256 + 0. The
    // instrument's list leaves out the word count that the layer's own FrameWords puts first.
    EXPECT_EQ(ectest::FrameWords(vi, 73),
              (std::vector<std::vector<int>>{
                  { 5377, 65526, 65535 }, { 5377, 65535, 65535 }, { 11521, 1000, 0 }, { 512, 0, 0 } }));
}

TEST_F(Probe22B, MotorTestMovesChecksTheTravelAndSetsTheHighVoltage)
{
    VirtualInstrument vi({ "--stage", "zaber", "--stage-at", "1500,1000,1000", "--speed", "10" });
    ectest::Connect(vi);
    CMptest22B test;
    Run(test, [&](plat::DialogDriver& d) {
        EXPECT_EQ(d.Text(CMptest22B::kIdPosition), "1500.0");
        // From 1500 um this would end at -500. The limit is checked against the position read from
        // the stage, so the refused move still costs one read.
        EXPECT_TRUE(d.Set(CMptest22B::kIdRelTravel, "-2000"));
        EXPECT_TRUE(d.Click(CMptest22B::kIdRelMove));
        EXPECT_EQ(BoxTexts(),
                  std::vector<std::string>{ "Stepper motor would exceed its position limit.\nPlease enter a "
                                            "new value." });
        m_ui.Reset();
        // This value fails the field's own range and is refused before the stage is asked, so it
        // adds no instruction.
        EXPECT_TRUE(d.Set(CMptest22B::kIdAbsTarget, "30000"));
        EXPECT_TRUE(d.Click(CMptest22B::kIdAbsMove));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Enter a number between 0 and 28000." });
        m_ui.Reset();
        EXPECT_TRUE(d.Set(CMptest22B::kIdAbsTarget, "2000"));
        EXPECT_TRUE(d.Click(CMptest22B::kIdAbsMove));
        EXPECT_EQ(d.Text(CMptest22B::kIdPosition), "2000.0");
        EXPECT_TRUE(d.Set(CMptest22B::kIdHighVolt[0], "75"));
        EXPECT_TRUE(d.Click(CMptest22B::kIdSetHighVolt));
        EXPECT_TRUE(m_ui.Boxes().empty());
    });
    ectest::Settle();
    // The opening's read, the refused move's read, then read and move to 2000 um.
    const auto ins = Instructions(vi);
    ASSERT_EQ(ins.size(), 4u);
    // 2000 / 0.09921875 is 20157.5, cut to 20157. Command 20 carries the absolute target, not the
    // distance of 500 um.
    EXPECT_EQ(ins[3], (std::vector<int>{ 20, 1, 20157 }));
    // 32767 is half of 65535 with the fraction dropped. The other output, frame 64, gets 0.
    EXPECT_EQ(ectest::FrameWords(vi, 63), (std::vector<std::vector<int>>{ { 32767 } }));
    EXPECT_EQ(ectest::FrameWords(vi, 64), (std::vector<std::vector<int>>{ { 0 } }));
}

TEST_F(Probe22B, OpeningAndCoarseMovesInStageCoordinates)
{
    VirtualInstrument vi({ "--stage", "zaber", "--stage-at", "10000,10000,10000", "--speed", "10" });
    ectest::Connect(vi);
    CProbe22B dialog;
    Run(dialog, [&](plat::DialogDriver& d) {
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
        // Every full range outside 50..150 became 85.
        EXPECT_EQ(d.Text(CProbe22B::kIdPiezoRange[1]), "85.0");
        EXPECT_FALSE(d.Visible(CProbe22B::kIdClosedLoop));
        // The shown coordinates have their own origin, so the test compares the change and not the
        // absolute number.
        const double absBefore = std::atof(d.Text(CProbe22B::kIdStepperAbs[2]).c_str());
        const double relBefore = std::atof(d.Text(CProbe22B::kIdStepperRel[2]).c_str());
        EXPECT_TRUE(d.Set(CProbe22B::kIdStepperTravel[2], "100"));
        EXPECT_TRUE(d.Click(CProbe22B::kIdStepperMove[2]));
        // The tolerance covers one microstep of about 0.1 um and the rounding of the displayed
        // text.
        EXPECT_NEAR(std::atof(d.Text(CProbe22B::kIdStepperAbs[2]).c_str()) - absBefore, 100.0, 0.15);
        EXPECT_NEAR(std::atof(d.Text(CProbe22B::kIdStepperRel[2]).c_str()) - relBefore, 100.0, 0.15);
        // A target beyond the 25 mm stage's travel is refused.
        EXPECT_TRUE(d.Set(CProbe22B::kIdStepperTravel[0], "20000"));
        EXPECT_TRUE(d.Click(CProbe22B::kIdStepperMove[0]));
        EXPECT_EQ(BoxTexts(),
                  std::vector<std::string>{ "Stepper motor would exceed its position limit.\nPlease enter "
                                            "a new value." });
        m_ui.Reset();
        // 50 mm refused on the confirmation keeps 25 mm.
        m_ui.QueueAnswer(plat::Answer::Cancel);
        EXPECT_TRUE(d.Click(CProbe22B::kIdLength50));
        EXPECT_EQ(d.CheckState(CProbe22B::kIdLength25), 1);
        EXPECT_FLOAT_EQ(dialog.m_fTravel, 28000.0f);
    });
    ectest::Settle();
    // The display rose by 100 while the stage went from 10000 to 9900: Z is shown with its sign
    // reversed.
    EXPECT_NEAR(g_dStepperPos[2], 9900.0, 0.1);
    EXPECT_EQ(g_bStageResetDone, 1);
    const auto ins = Instructions(vi);
    ASSERT_GE(ins.size(), 9u);
    // Renumber, the three positions, "40: Set Mode" 0 to all, then the Z move.
    EXPECT_EQ(ins[0], (std::vector<int>{ 2, 0, 0 }));
    EXPECT_EQ(ins[4], (std::vector<int>{ 40, 0, 0 }));
    // 9900 um is 99779.5 microsteps, cut to 99779, and goes out as an absolute target for device
    // 3.
    EXPECT_EQ(ins[6], (std::vector<int>{ 20, 3, 99779 }));
    // The opening sent the piezo positions 0 open-loop: 0.5 V.
    EXPECT_EQ(ectest::FrameWords(vi, 63).front(), std::vector<int>{ 3276 });
}

// An arrow of a bar moves it by a hundredth of its range and the stage once, at the end of the
// click; a drag of the thumb moves the stage once, when the thumb is let go.
TEST_F(Probe22B, BarsMoveTheStageOnceAnActionIsDone)
{
    VirtualInstrument vi({ "--stage", "zaber", "--stage-at", "10000,10000,10000", "--speed", "10" });
    ectest::Connect(vi);
    CProbe22B dialog;
    std::size_t opening = 0;
    Run(dialog, [&](plat::DialogDriver& d) {
        EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
        ectest::Settle();
        // Counted after the opening has settled, so that what follows can be put down to the two
        // bar actions.
        opening = Instructions(vi).size();
        const int bar = d.GetDialog().GetPos(CProbe22B::kIdStepperScroll[0]);
        EXPECT_TRUE(d.ScrollLine(CProbe22B::kIdStepperScroll[0], 1));
        // The bar has 25000 divisions for 28000 um. One arrow click adds 250 divisions, which
        // moves the stage by 280 um.
        EXPECT_NEAR(g_dStepperPos[0], (bar + 250) / 25000.0 * 28000.0, 0.2);
        // Division 5000 is a fifth of the bar, and a fifth of 28000 um is 5600.
        EXPECT_TRUE(d.Scroll(CProbe22B::kIdStepperScroll[1], 5000));
        EXPECT_NEAR(g_dStepperPos[1], 5600.0, 0.2);
    });
    ectest::Settle();
    const auto ins = Instructions(vi);
    // Exactly two more instructions: each action sends one absolute move, without a position read
    // of its own and without moves on the way.
    ASSERT_EQ(ins.size(), opening + 2);
    EXPECT_EQ(ins[opening][0], 20);
    EXPECT_EQ(ins[opening][1], 1);
    EXPECT_EQ(ins[opening + 1][0], 20);
    EXPECT_EQ(ins[opening + 1][1], 2);
}

// X starts at 30000 um, beyond the 28000 um travel, which makes the opening offer a reset.
TEST_F(Probe22B, StagesBeyondTheTravelAreResetOnOpening)
{
    VirtualInstrument vi({ "--stage", "zaber", "--stage-at", "30000,20000,10000", "--speed", "20" });
    ectest::Connect(vi);
    CProbe22B dialog;
    // Both questions come up while the dialog opens, so the answers have to be queued before Run.
    m_ui.QueueAnswer(plat::Answer::Ok); // "Stepper motor needs reset. ..."
    m_ui.QueueAnswer(plat::Answer::Ok); // "Stepper motor will reset. ..."
    Run(dialog, [&](plat::DialogDriver&) {});
    ectest::Settle();
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{ "Stepper motor needs reset. Do you want to proceed?",
                                         "Stepper motor will reset. Please make sure there are no electrodes and tip "
                                         "on the cell/sample holder." }));
    EXPECT_EQ(g_bStageResetDone, 1);
    for (int a = 0; a < 3; ++a) {
        // The target is cut to 171338 microsteps, about 16999.94 um, which is why the check allows
        // 0.1.
        EXPECT_NEAR(g_dStepperPos[a], 17000.0, 0.1);
        // The reset also makes the new position the zero of the relative coordinates.
        EXPECT_DOUBLE_EQ(g_dStepperZero[a], g_dStepperPos[a]);
    }
    // After the opening's five: renumber, Z up 10000 um, Y, X, Z to 0, then Z, X, Y to 17000 um.
    const auto ins = Instructions(vi);
    ASSERT_EQ(ins.size(), 13u);
    const std::vector<std::vector<int>> reset(ins.begin() + 5, ins.end());
    // The order matters: Z is raised by a relative move before Y and X travel, and on the way back
    // Z moves first again. 10000 um is 100787 microsteps and 17000 um is 171338.
    const std::vector<std::vector<int>> want = {
        { 2, 0, 0 },  { 21, 3, 100787 }, { 20, 2, 0 },      { 20, 1, 0 },
        { 20, 3, 0 }, { 20, 3, 171338 }, { 20, 1, 171338 }, { 20, 2, 171338 }
    };
    EXPECT_EQ(reset, want);
}

TEST_F(Probe22B, PiezoMoveStopsAtTheRangeInTwentySteps)
{
    VirtualInstrument vi({ "--stage", "zaber", "--stage-at", "10000,10000,10000", "--speed", "10" });
    ectest::Connect(vi);
    // Set before the dialog is opened, so the opening takes 80 um as the present piezo position.
    g_fPiezoPos[0] = 80.0f;
    CProbe22B dialog;
    Run(dialog, [&](plat::DialogDriver& d) {
        EXPECT_TRUE(d.Set(CProbe22B::kIdPiezoTravel[0], "30"));
        EXPECT_TRUE(d.Click(CProbe22B::kIdPiezoMove[0]));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Piezo stage reaches its position limit." });
        // 80 + 30 would be 110; the move is cut at the full range of 85 and still carried out up
        // to there.
        EXPECT_EQ(d.Text(CProbe22B::kIdPiezoAbs[0]), "85.000");
    });
    ectest::Settle();
    const auto words = ectest::FrameWords(vi, 63);
    ASSERT_EQ(words.size(), 21u); // the opening's, then twenty steps of 0.25 um
    // Positions map to 0.5 V at zero and 9.5 V at full range. The first step, 80.25 um, is about
    // 8.997 V, and the word is that voltage times 6553.5 without its fraction.
    EXPECT_EQ(words[1][0], static_cast<int>((80.25f / 85.0f * 9.0f + 0.5f) * 65535.0 / 10.0));
    // Full range is 9.5 V: 62258.25, cut to 62258.
    EXPECT_EQ(words[20][0], 62258);
    EXPECT_FLOAT_EQ(g_fPiezoPos[0], 85.0f);
}

class Probe22BFiles : public Probe22B
{
protected:
    // Writes a piezo file: two 4-byte header words, then one 8-byte record per value. The range
    // sits in a record's last two bytes in hundredths, low byte first, so 8600 (86.00 um) ends in
    // 0x98 0x21. Values must fit in 16 bits.
    std::string WriteFile(const char* name, int version, const std::vector<int>& hundredths)
    {
        const std::string path = m_home.Path() + "/" + name;
        std::ofstream out(path, std::ios::binary);
        auto word = [&](int v) {
            for (int k = 0; k < 4; ++k)
                out.put(static_cast<char>((v >> (8 * k)) & 0xFF));
        };
        word(112);
        word(version);
        for (int h : hundredths) {
            const unsigned char record[8] = { 0xA0,
                                              0x86,
                                              0x01,
                                              0xA0,
                                              0x8F,
                                              0x3E,
                                              static_cast<unsigned char>(h % 256),
                                              static_cast<unsigned char>(h / 256) };
            out.write(reinterpret_cast<const char*>(record), 8);
        }
        // The stream is closed when the function returns, so the caller finds the complete file at
        // this path.
        return path;
    }

    ectest::TempHome m_home;
};

TEST_F(Probe22BFiles, LoadWritesEachAxisAtItsAddressAndSaveKeepsTheShownRange)
{
    VirtualInstrument vi({ "--stage", "zaber", "--stage-at", "10000,10000,10000", "--speed", "10" });
    ectest::Connect(vi);
    // The second range, 40.00, lies below 50 and tests the replacement by 85; the other two are
    // accepted as they are.
    const std::string good = WriteFile("good.pz", 122, { 8600, 4000, 15000 });
    // Differs from a good file in its version word, 121 where 122 is expected.
    const std::string wrong = WriteFile("wrong.pz", 121, { 8600, 8600, 8600 });
    const std::string saved = m_home.Path() + "/saved";
    CProbe22B dialog;
    Run(dialog, [&](plat::DialogDriver& d) {
        m_ui.AnswerFile({ true, { good } });
        EXPECT_TRUE(d.Click(CProbe22B::kIdLoadFromDisk));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Load from disk and save to FLASH successful." });
        // The panel shows 85.0 although the file says 40.00, and the check further down shows that
        // the memory still received 40.00.
        EXPECT_EQ(d.Text(CProbe22B::kIdPiezoRange[1]), "85.0");
        m_ui.Reset();
        m_ui.AnswerFile({ true, { wrong } });
        EXPECT_TRUE(d.Click(CProbe22B::kIdLoadFromDisk));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Not a piezo file." });
        m_ui.Reset();
        m_ui.AnswerFile({ true, { m_home.Path() + "/a.txt" } });
        EXPECT_TRUE(d.Click(CProbe22B::kIdSaveToDisk));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "File must have a .pz extension." });
        m_ui.Reset();
        // A typed range must reach the saved file without a load or a move in between.
        EXPECT_TRUE(d.Set(CProbe22B::kIdPiezoRange[0], "85.37"));
        // Chosen without an extension; the file is read back below under the name with ".pz"
        // added.
        m_ui.AnswerFile({ true, { saved } });
        EXPECT_TRUE(d.Click(CProbe22B::kIdSaveToDisk));
        EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
        // An existing file is written over from its start, not cut: its first 32 bytes are the
        // records, what lies beyond them stays.
        const std::string longer = WriteFile("longer.pz", 122, { 100, 100, 100, 100, 100 });
        m_ui.AnswerFile({ true, { longer } });
        EXPECT_TRUE(d.Click(CProbe22B::kIdSaveToDisk));
        EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
        std::ifstream over(longer, std::ios::binary);
        const std::vector<unsigned char> kept((std::istreambuf_iterator<char>(over)), std::istreambuf_iterator<char>());
        // Five records and the header make 48 bytes. A failed ASSERT leaves only this lambda, and
        // the checks after Run still take place.
        ASSERT_EQ(kept.size(), 48u);
        // The first record starts after the 8-byte header, and its range is at offset 6: 85.37 um
        // is stored as 8537.
        EXPECT_EQ(kept[8 + 6] | kept[8 + 7] << 8, 8537);
        // The fifth record starts at byte 40, past the 32 bytes written, and keeps its 100.
        EXPECT_EQ(kept[40 + 6] | kept[40 + 7] << 8, 100);
    });
    ectest::Settle();
    // Each axis has its own address, 244, 246 and 248, and eight bytes are announced for each.
    // Three writes in total also show that the refused file stored nothing.
    EXPECT_EQ(ectest::FrameWords(vi, 111), (std::vector<std::vector<int>>{ { 244, 8 }, { 246, 8 }, { 248, 8 } }));
    std::vector<std::vector<int>> raw;
    for (const auto& e : vi.Events("raw"))
        raw.push_back(e["bytes"].get<std::vector<int>>());
    ASSERT_EQ(raw.size(), 15u);
    // The second axis's record ends in 0xA0 0x0F, which is 4000: the range goes into the memory as
    // the file has it.
    EXPECT_EQ(raw[9], (std::vector<int>{ 0xA0, 0x86, 0x01, 0xA0, 0x8F, 0x3E, 0xA0, 0x0F }));
    // The save read the three axes back from 244, 246 and 248 and wrote the ranges shown.
    std::ifstream in(saved + ".pz", std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Header and three records: 8 + 3 * 8.
    ASSERT_EQ(bytes.size(), 32u);
    // 8537 is 0x2159, so its low byte 0x59 comes first.
    EXPECT_EQ(bytes[8 + 6], 0x59);
    EXPECT_EQ(bytes[8 + 7], 0x21);
    // The second axis is saved as the 85.0 shown, not as the 40.00 held in the memory.
    EXPECT_EQ(bytes[16 + 6] | bytes[16 + 7] << 8, 8500);
    // The other six bytes of the record come back unchanged; the save replaces the range alone.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 8, bytes.begin() + 14),
              (std::vector<unsigned char>{ 0xA0, 0x86, 0x01, 0xA0, 0x8F, 0x3E }));
}

TEST_F(Probe22B, ContactCalibrationMeasuresThePiezoTravelAndStoresIt)
{
    VirtualInstrument vi({ "--stage", "zaber", "--stage-at", "10000,10000,10000", "--speed", "10" });
    ectest::Connect(vi);
    CProbe22B dialog;
    // Model and loop mode are read by the opening, so they are set before Run.
    dialog.m_nModel = 2210;
    dialog.m_bClosedLoop = 1;
    Run(dialog, [&](plat::DialogDriver& d) {
        EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
        EXPECT_EQ(dialog.m_bCalibrated[2], 1);
        EXPECT_TRUE(d.Click(CProbe22B::kIdCalibrate[2]));
        EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
        // The range shown is the result of the measurement; the tolerance allows for approaches
        // made in finite steps.
        EXPECT_NEAR(std::atof(d.Text(CProbe22B::kIdPiezoRange[2]).c_str()), 86.0, 0.2);
    });
    ectest::Settle();
    // Z goes up 300 um first, approaches down in 1.0 and 0.1 um steps, 5000 at most.
    const auto approaches = ectest::FrameWords(vi, 79);
    ASSERT_EQ(approaches.size(), 3u);
    // The words are the repeat limit, command 21 for device 3, and the step as two words: 65526
    // and 65535 are -10 microsteps, about 1 um. The next approach has -1, about 0.1 um.
    EXPECT_EQ(approaches[0], (std::vector<int>{ 5000, 21 * 256 + 3, 65526, 65535 }));
    EXPECT_EQ(approaches[1], (std::vector<int>{ 5000, 21 * 256 + 3, 65535, 65535 }));
    const auto ins = Instructions(vi);
    // 300 um is 3023.6 microsteps, cut to 3023.
    const std::vector<int> up300 = { 21, 3, 3023 };
    EXPECT_NE(std::find(ins.begin(), ins.end(), up300), ins.end());
    // The calibration ends by setting mode 0 on the stage it used, and no instruction may follow.
    EXPECT_EQ(ins.back(), (std::vector<int>{ 40, 3, 0 }));
    // Z alone was calibrated, so a single record is written, at the third axis's address.
    EXPECT_EQ(ectest::FrameWords(vi, 111), (std::vector<std::vector<int>>{ { 248, 8 } }));
}

TEST_F(Probe22B, ASilentControllerEndsTheCalibrationWithItsClosingSteps)
{
    VirtualInstrument vi(
        { "--stage", "zaber", "--stage-at", "10000,10000,10000", "--speed", "10", "--fault", "no-controller" });
    ectest::Connect(vi);
    CProbe22B dialog;
    dialog.m_nModel = 2210;
    Run(dialog, [&](plat::DialogDriver& d) {
        // Drops whatever the opening put up, so that the single box expected below belongs to the
        // calibration.
        m_ui.Reset();
        EXPECT_TRUE(d.Click(CProbe22B::kIdCalibrate[0]));
        // The high end's sensor reading never comes.
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{ kNoResponse });
    });
    ectest::Settle();
    const auto ins = Instructions(vi);
    ASSERT_GE(ins.size(), 2u);
    // The closing steps run despite the failure: the stage is moved 200 um back, 2015.7 microsteps
    // cut to 2015, and then set to mode 0.
    EXPECT_EQ(ins[ins.size() - 2], (std::vector<int>{ 21, 1, -2015 }));
    EXPECT_EQ(ins.back(), (std::vector<int>{ 40, 1, 0 }));
    // Without a complete measurement nothing may be written to the calibration memory.
    EXPECT_TRUE(ectest::FrameWords(vi, 111).empty());
}

// These tests wait in real time for 16 seconds and more; the separate suite name lets a test
// filter choose or leave them.
class Probe22BSlow : public Probe22B
{ };

TEST_F(Probe22BSlow, ASilentStageTimesOutAfterTheShortStagesMoveTime)
{
    VirtualInstrument vi({ "--stage", "zaber", "--fault", "silent-stage" });
    ectest::Connect(vi);
    CProbe22B dialog;
    // A monotonic clock, so a change of the system time during the wait cannot falsify the
    // duration.
    const std::int64_t t0 = plat::MonotonicMs();
    Run(dialog, [&](plat::DialogDriver&) {});
    const std::int64_t took = plat::MonotonicMs() - t0;
    // The renumbering's reply was awaited 16 s; nothing more was sent.
    EXPECT_GE(took, 16000);
    // The upper bound shows that there was one wait: a second one of 16 s would bring the total to
    // 32.
    EXPECT_LT(took, 19000);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{ kNoResponse });
    EXPECT_EQ(dialog.m_bPosValid, 0);
    // A single frame, the renumbering, shows that the opening gives up after the first time-out
    // and does not go on to the positions.
    EXPECT_EQ(ectest::FrameCodes(vi), std::vector<int>{ 73 });
}

TEST_F(Probe22BSlow, TheLongStageWaitsForAMoveOfTwentySeconds)
{
    // No speed factor is given here, unlike in the other moves, because the duration itself is
    // under test.
    VirtualInstrument vi({ "--stage", "zaber" });
    ectest::Connect(vi);
    CProbe22B dialog;
    // Selects the long stage before the opening. 42000 um would be refused on the 28000 um travel
    // of the short one.
    dialog.m_nLength = 1;
    Run(dialog, [&](plat::DialogDriver& d) {
        EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
        // 42000 um at the stage's 2 mm/s: 21 s.
        EXPECT_TRUE(d.Set(CProbe22B::kIdStepperTravel[0], "42000"));
        const std::int64_t t0 = plat::MonotonicMs();
        EXPECT_TRUE(d.Click(CProbe22B::kIdStepperMove[0]));
        // The move outlasts the 16 s allowed for the short stage, so it can succeed only if the
        // time-out grows with the stage length.
        EXPECT_GE(plat::MonotonicMs() - t0, 20000);
        EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
    });
    EXPECT_NEAR(g_dStepperPos[0], 42000.0, 0.1);
}

} // namespace
