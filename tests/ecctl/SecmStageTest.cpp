// ecctl secm stage, secm move and the positioner panels' dialog rows against the virtual stage:
// what each prints and its exit status, and a Stop by --after during a panel's move.
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// Runs the command-line program against a virtual instrument and checks both sides of the
// exchange: the JSON it prints and what the instrument logged. The helper runs one command with
// stderr kept apart, parses stdout into the pair of exit status and JSON, and checks that stderr
// agrees with the status. The tests then look at members, boxes and words in that JSON. Where the
// instrument's log is read, the test first waits for the link to close. Command lines expected to
// end in status 2 bypass the helper.
struct Output
{
    int status = -1;
    nlohmann::json out;
};

// A failure says why on stderr, with the box that said it; success says nothing there.
Output EcctlSecmStage(const std::string& args)
{
    std::string err;
    const auto run = ectest::RunEcctlApart("", args, err);
    Output r;
    r.status = run.status;
    r.out = nlohmann::json::parse(run.out, nullptr, false);
    // EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a function
    // that returns one. After unparsable output the helper goes on: contains() is false on a
    // discarded value, so the reason falls back to "failed".
    EXPECT_FALSE(r.out.is_discarded()) << run.out;
    // The box that said why, on one line.
    std::string why = r.out.contains("boxes") && !r.out["boxes"].empty()
        ? r.out["boxes"].back()["text"].get<std::string>()
        : std::string("failed");
    std::replace(why.begin(), why.end(), '\n', ' ');
    // The unbraced if/else is sound because gtest's macros guard against a dangling else.
    if (r.status == 0)
        EXPECT_EQ(err, "");
    else
        EXPECT_NE(err.find(why + "\n"), std::string::npos) << err;
    return r;
}

} // namespace

TEST(EcctlSecm, StageCheckAndItsResetWarning)
{
    ectest::TempHome home;
    {
        // Each block ends its instrument before the next one starts. Here the position is read and
        // reported, yet the run ends in status 1 with the stepper not ready.
        ectest::VirtualInstrument vi({ "--stage", "stepper", "--stage-at", "1,2,-1000.5" });
        const Output r = EcctlSecmStage("secm stage --port 1 --model 2200");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out["g_dStepperPos"], (std::vector<double>{ 1, 2, -1000.5 }));
        EXPECT_EQ(r.out["g_bStepperReady"], 0);
        ASSERT_EQ(r.out["boxes"].size(), 1u);
        EXPECT_EQ(r.out["boxes"][0]["caption"], "Warning");
    }
    {
        ectest::VirtualInstrument vi({ "--stage", "stepper+piezo" });
        const Output r = EcctlSecmStage("secm stage --port 1 --closed-loop");
        EXPECT_EQ(r.status, 0) << r.out.dump();
        EXPECT_EQ(r.out["g_bStepperReady"], 1);
        EXPECT_EQ(r.out["gainWords"], (std::vector<int>{ 966, 966, 966 }));
    }
}

TEST(EcctlSecm, MovesPrintTheirWordsAndFrames)
{
    ectest::TempHome home;
    ectest::VirtualInstrument vi({ "--stage", "stepper+piezo", "--speed", "100" });
    const Output step = EcctlSecmStage("secm move --port 1 --axis z --stepper 0.008 --speed 200");
    EXPECT_EQ(step.status, 0) << step.out.dump();
    // Distance and speed go out in thousandths, low 16-bit word first: 0.008 gives 8, 0, and 200
    // gives 200000 = 3 * 65536 + 3392, so 3392, 3.
    EXPECT_EQ(step.out["words"], (std::vector<int>{ 8, 0, 3392, 3, 15 }));
    EXPECT_EQ(step.out["frame"], (std::vector<int>{ 133, 6, 3, 8, 0, 3392, 3, 15 }));
    // From the stage's start, Z 500 um.
    EXPECT_DOUBLE_EQ(step.out["g_dStepperPos"][2].get<double>(), 500.008);

    const Output piezo = EcctlSecmStage("secm move --port 1 --axis x --piezo 5000");
    EXPECT_EQ(piezo.status, 0) << piezo.out.dump();
    EXPECT_EQ(piezo.out["frame"], (std::vector<int>{ 63, 1, 32767 }));
    const Output beyond = EcctlSecmStage("secm move --port 1 --axis y --piezo 10001");
    EXPECT_EQ(beyond.status, 1);
    // The refused move reports no frame, unlike the accepted one above.
    EXPECT_FALSE(beyond.out.contains("frame"));
    EXPECT_EQ(beyond.out["boxes"][0]["text"], "Piezo stage would exceed its position limit.");

    // Status 2 marks a command line that is refused, against 1 for a move that is turned down: an
    // unknown axis, no distance, a speed with a piezo move, an unsuited model.
    for (const char* bad : { "secm move --port 1 --axis w --piezo 1", "secm move --port 1 --axis x",
                             "secm move --port 1 --axis x --piezo 1 --speed 3", "secm stage --model 2230 --port 1" })
        EXPECT_EQ(ectest::RunEcctl(bad).status, 2) << bad;
}

TEST(EcctlSecm, PanelsAsDialogClasses)
{
    ectest::TempHome home;
    ectest::VirtualInstrument vi({ "--stage", "stepper+piezo" });
    const Output track = EcctlSecmStage("dialog --class CCloseLp --port 1 --script \"set XYZ Position Track::X=100; click Track; ok\"");
    EXPECT_EQ(track.status, 0);
    EXPECT_EQ(track.out["members"]["m_bPresent"], 1);
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
    // ASSERT, because the next line indexes the second frame.
    ASSERT_GE(ectest::FrameWords(vi, 90).size(), 2u);
    EXPECT_EQ(ectest::FrameWords(vi, 90)[1], (std::vector<int>{ 1, 1, 50000, 0, 0 }));

    const Output table = EcctlSecmStage("dialog --class CStepper2 --port 1 --state g_iMotorType=1,g_dStepperPeriodNm=10000 "
                               "--script \"click Generate; ok\"");
    EXPECT_EQ(table.status, 0);
    EXPECT_EQ(table.out["boxes"][0]["text"], "Waveform table generated successfully.");
    EXPECT_EQ(table.out["members"]["m_iMotorType"], 1);
    // The count is 2 because this is the second command to use the same instrument; the Stop run
    // below waits for 3.
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi, 2));
    ASSERT_FALSE(ectest::FrameWords(vi, 130).empty());
    EXPECT_EQ(ectest::FrameWords(vi, 130)[0], std::vector<int>{ 20004 });
    EXPECT_EQ(ectest::RunEcctl("dialog --class CStepper2 --port 1 --state g_iMotorType=3").status, 2);

    // --after acts on the open panel: Stop during a 20 s move ends it with ESC.
    const Output stopped = EcctlSecmStage("dialog --class CStepper2 --port 1 --after 300 'click Motor Selection::Stop' "
                                          "--script 'set Travel (um) ...........=2000; set Speed (um/sec) ...=100; "
                                          "click Move; ok'");
    EXPECT_EQ(stopped.status, 0);
    // Without afterError the delayed click was carried out, and a stopped move still counts as
    // success.
    EXPECT_FALSE(stopped.out.contains("afterError")) << stopped.out.dump();
    EXPECT_EQ(stopped.out["members"]["m_bMoving"], 0);
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi, 3));
    bool escaped = false;
    for (const auto& e : vi.Events())
        escaped = escaped || (e["event"] == "control" && e["byte"] == 27);
    EXPECT_TRUE(escaped);

    // Classes that would not act on an option refuse it.
    for (const char* ignored : { "dialog --class CMacro --after 100 ok --script ok",
                                 "dialog --class CSimDlg --port 1 --script cancel",
                                 "dialog --class CTest19F --state g_iMotorType=1 --script cancel" })
        EXPECT_EQ(ectest::RunEcctl(ignored).status, 2) << ignored;
}
