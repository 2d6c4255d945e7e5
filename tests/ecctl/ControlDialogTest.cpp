// ecctl dialog --control: the Control menu's dialogs run as the program against the virtual
// instrument: Cell Control's between-run flags and immediate actions, the multiplexer's channel
// words, the open-circuit reading, the step functions with their potential window, and the
// stripping mode of potentiometric stripping.
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

nlohmann::json Control(const std::string& command, const std::string& script, const std::string& more = "")
{
    const auto run = ectest::RunEcctl("dialog --control " + command + " --port 1 --script '" + script + "' " + more);
    EXPECT_EQ(run.status, 0) << run.out;
    auto out = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_TRUE(out.is_object()) << run.out;
    return out;
}

std::vector<std::string> BoxTexts(const nlohmann::json& out)
{
    std::vector<std::string> texts;
    for (const auto& b : out["boxes"])
        texts.push_back(b.value("text", ""));
    return texts;
}

} // namespace

TEST(EcctlControl, CellOkStoresBothBetweenRunFlagsAndSwitchesBothLines)
{
    ectest::TempHome home;
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const auto out = Control("cell",
                             "check Stir and Purge Simultaneously; check Stir Between Run; "
                             "uncheck Purge Between Run; ok");
    EXPECT_EQ(out["result"], "ok");
    EXPECT_EQ(out["settings"]["g_iStirBetweenRun"], 1);
    EXPECT_EQ(out["settings"]["g_iPurgeBetweenRun"], 1);
    EXPECT_EQ(out["settings"]["g_iStirPurgeTogether"], 1);
    // Stir on with the active-high level word, then purge on.
    EXPECT_EQ(ectest::FrameCodes(vi), (std::vector<int>{ 33, 31 }));
    EXPECT_EQ(ectest::FrameWords(vi, 33), (std::vector<std::vector<int>>{ { 1 } }));
    EXPECT_TRUE(out["boxes"].empty()) << out.dump();
}

TEST(EcctlControl, CellImmediateActions)
{
    ectest::TempHome home;
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    // Times of 0: the buttons send nothing at all; Cancel sends nothing either.
    const auto idle = Control("cell",
                              "set Stir Time (sec)=0; click Stir; set Purge Time (sec)=0; click Purge; "
                              "set Time (sec)=0; click Cell On; cancel");
    EXPECT_EQ(idle["result"], "cancel");
    EXPECT_TRUE(idle["prompts"].empty());
    EXPECT_TRUE(vi.Events("handshake").empty());

    // Stir with purge together and the line active low, ended at once: on, prompt, off.
    const auto stir = Control("cell",
                              "click Active Low; check Stir and Purge Simultaneously; set Stir Time (sec)=5; "
                              "click Stir; cancel");
    ASSERT_EQ(stir["prompts"].size(), 1u) << stir.dump();
    EXPECT_EQ(stir["prompts"][0]["caption"], "Stir Prompt");
    EXPECT_EQ(ectest::FrameCodes(vi), (std::vector<int>{ 33, 31, 34, 32 }));
    EXPECT_EQ(ectest::FrameWords(vi, 33), (std::vector<std::vector<int>>{ { 0 } }));
    EXPECT_EQ(ectest::FrameWords(vi, 34), (std::vector<std::vector<int>>{ { 0 } }));

    // Purge with stir together: the stir commands carry the level as the Stir button's do.
    const auto purge = Control("cell",
                               "click Active Low; check Stir and Purge Simultaneously; set Purge Time (sec)=5; "
                               "click Purge; cancel");
    ASSERT_EQ(purge["prompts"].size(), 1u) << purge.dump();
    EXPECT_EQ(purge["prompts"][0]["caption"], "Purge Prompt");
    const std::vector<int> purgeCodes = ectest::FrameCodes(vi);
    ASSERT_GE(purgeCodes.size(), 4u);
    EXPECT_EQ(std::vector<int>(purgeCodes.end() - 4, purgeCodes.end()), (std::vector<int>{ 31, 33, 32, 34 }));
    EXPECT_EQ(ectest::FrameWords(vi, 33), (std::vector<std::vector<int>>{ { 0 }, { 0 } }));
    EXPECT_EQ(ectest::FrameWords(vi, 34), (std::vector<std::vector<int>>{ { 0 }, { 0 } }));

    // Cell on for a second, left to count down: on at the potential, then off and 0 V.
    const auto cellOn =
        Control("cell", "set Potential (V)=0.5; set Time (sec)=1; click Cell On; cancel", "--prompt wait");
    ASSERT_EQ(cellOn["prompts"].size(), 1u);
    EXPECT_EQ(cellOn["prompts"][0]["end"], "ok");
    const std::vector<int> codes = ectest::FrameCodes(vi);
    EXPECT_EQ(std::vector<int>(codes.end() - 3, codes.end()), (std::vector<int>{ 36, 37, 4 }));

    // Collect with one drop: a knock and no prompt.
    const auto oneDrop = Control("cell", "set Number of Drops=1; click Collect; cancel");
    EXPECT_TRUE(oneDrop["prompts"].empty());
    EXPECT_EQ(ectest::FrameCodes(vi).back(), 35);
}

TEST(EcctlControl, CellSilentInstrumentSaysLinkFailed)
{
    ectest::TempHome home;
    VirtualInstrument vi({ "--silent" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const auto out = Control("cell", "set Stir Time (sec)=5; click Stir; cancel");
    EXPECT_EQ(BoxTexts(out), (std::vector<std::string>{ "Link Failed." }));
    EXPECT_TRUE(out["prompts"].empty());
}

TEST(EcctlControl, MultiplexerChannelWordsAndReplies)
{
    ectest::TempHome home;
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const auto out =
        Control("mux", "set #1311=8; click #1195; set #1311=57; click #1195; click Common; click #1380; cancel");
    EXPECT_TRUE(out["boxes"].empty()) << out.dump();
    EXPECT_EQ(ectest::FrameWords(vi, 109), (std::vector<std::vector<int>>{ { 0x0800 }, { 0x3977 } }));
    EXPECT_EQ(ectest::FrameWords(vi, 108), (std::vector<std::vector<int>>{ { 1 } }));
    // A channel refused elsewhere in the dialog: the range box, and the choice shown still goes.
    const auto refused = Control("mux", "set #1311=65; click Common; click #1380; cancel");
    EXPECT_EQ(BoxTexts(refused), (std::vector<std::string>{ "Enter an integer between 1 and 64." }));
    EXPECT_EQ(ectest::FrameWords(vi, 108), (std::vector<std::vector<int>>{ { 1 }, { 1 } }));

    VirtualInstrument none({ "--no-mux" }, 2);
    ASSERT_TRUE(none.Started()) << none.Stderr();
    const auto run = ectest::RunEcctl("dialog --control mux --port 2 --script 'click #1195; cancel'");
    const auto missing = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_EQ(BoxTexts(missing), (std::vector<std::string>{ "No multiplexer found." })) << run.out;

    // An instrument that never answers the channel command: the reply's wait ends and counts as 0.
    VirtualInstrument mute({ "--stall-at-code", "109" }, 3);
    ASSERT_TRUE(mute.Started()) << mute.Stderr();
    const auto unanswered = ectest::RunEcctl("dialog --control mux --port 3 --script 'click #1195; cancel'");
    const auto silent = nlohmann::json::parse(unanswered.out, nullptr, false);
    EXPECT_EQ(BoxTexts(silent), (std::vector<std::string>{ "No multiplexer found." })) << unanswered.out;
}

TEST(EcctlControl, OpenCircuitPotentialShowsFiveDecimals)
{
    ectest::TempHome home;
    VirtualInstrument vi({ "--cell", "ocp", "--ocp", "-0.123456" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const auto out = Control("ocp", "ok");
    EXPECT_EQ(out["dialog"]["caption"], "Open Circuit Potential Measurement");
    ASSERT_EQ(out["controls"].size(), 1u) << out.dump();
    EXPECT_EQ(out["controls"].begin().value(), "-0.12346");

    VirtualInstrument silent({ "--silent" }, 2);
    ASSERT_TRUE(silent.Started());
    const auto run = ectest::RunEcctl("dialog --control ocp --port 2 --script ok");
    const auto failed = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_EQ(failed["result"], "no dialog") << run.out;
    EXPECT_EQ(BoxTexts(failed), (std::vector<std::string>{ "Link failed." }));
}

TEST(EcctlControl, StepFunctionsRunAndRefuseWhatTheGeneratorCannotMake)
{
    ectest::TempHome home;
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    struct Refusal
    {
        const char* what;
        const char* script;
        const char* message;
    };
    const Refusal kRefused[] = {
        { "a 13.5 V window on Run",
          "set Start E (V)=-6.75; set Step E1 (V) / i1 (A)=6.75; click Run; cancel",
          "Potential window should be less than 13.1 V." },
        { "2.0001 A in galvanostatic mode on OK",
          "set Step E1 (V) / i1 (A)=2.0001; check Galvanostatic Mode; ok; cancel",
          "Current 1 should be less than 2A." },
    };
    for (const auto& r : kRefused) {
        SCOPED_TRACE(r.what);
        const auto out = Control("stepfn", r.script);
        const auto texts = BoxTexts(out);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), r.message);
        EXPECT_TRUE(out["prompts"].empty());
        EXPECT_EQ(out["result"], "cancel") << out.dump();
    }
    EXPECT_TRUE(ectest::FrameWords(vi, 66).empty());
    EXPECT_TRUE(vi.Events("handshake").empty());

    // A first current of exactly 2 A either way is within the bound.
    for (const char* bound : { "2", "-2" }) {
        const auto at =
            Control("stepfn", std::string("check Galvanostatic Mode; set Step E1 (V) / i1 (A)=") + bound + "; ok");
        EXPECT_TRUE(BoxTexts(at).empty()) << at.dump();
        EXPECT_EQ(at["result"], "ok") << bound;
    }

    // The current checks refuse OK only: Run starts the generator with 2.0001 A all the same.
    const auto currents =
        Control("stepfn", "check Galvanostatic Mode; set Step E1 (V) / i1 (A)=2.0001; click Run; cancel");
    EXPECT_TRUE(BoxTexts(currents).empty()) << currents.dump();
    EXPECT_EQ(currents["prompts"].size(), 1u) << currents.dump();
    EXPECT_EQ(ectest::FrameWords(vi, 66).size(), 1u);
    EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 27 }));

    // Two short steps run to their end: the generator starts, the prompt follows it, and the
    // generator is stopped (escape, fine and offset DAC back at 0 V). OK keeps the settings.
    const auto run = Control("stepfn",
                             "set Start E (V)=0.1; set Duration (s)=0; set Step E1 (V) / i1 (A)=0.2; "
                             "set Step Time 1 (s)=0.2; set Step E2 (V) / i2 (A)=-0.2; set Step Time 2 (s)=0.2; "
                             "set Step Segment=2; click Run; ok",
                             "--prompt wait");
    ASSERT_EQ(run["prompts"].size(), 1u) << run.dump();
    EXPECT_EQ(run["prompts"][0]["caption"], "Step Prompt");
    EXPECT_EQ(run["prompts"][0]["end"], "ok");
    EXPECT_EQ(ectest::FrameWords(vi, 66).size(), 2u);
    EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 27, 27 }));
    EXPECT_EQ(run["settings"]["m_fStepCount"], 2);
    EXPECT_NEAR(run["settings"]["m_fStepLevel2"].get<double>(), -0.2, 1e-6);
}

TEST(EcctlControl, StrippingModeOfPotentiometricStripping)
{
    ectest::TempHome home;
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const auto psa = Control("strip", "uncheck Stripping Mode Enabled; click #201; ok", "--tech psa");
    EXPECT_EQ(psa["settings"]["m_iStripping"], 1);
    EXPECT_EQ(psa["settings"]["m_iDepositionEOff"], 1);
    // Switching stripping on for cyclic voltammetry renames the technique.
    const auto cv = Control("strip", "check Stripping Mode Enabled; ok");
    EXPECT_EQ(cv["settings"]["m_iStripping"], 1);
    EXPECT_EQ(cv["settings"]["m_strTechAbbr"], "CSV");
    EXPECT_EQ(cv["settings"]["m_strTitle"], "Empty");
}
