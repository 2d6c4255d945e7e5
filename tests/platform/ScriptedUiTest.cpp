// ScriptedUi answers boxes from its queue, else with the box's default button, and records them;
// its pick answers stand for the user's choices in the colour and font choosers; a tool's standing
// answers match captions in any letter case and name those no box took. The record of what the
// system shows keeps the first and the last status texts of a long run.
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ScriptedUi, AnswersFromQueueThenDefaultButton)
{
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    ui.QueueAnswer(plat::Answer::No);
    EXPECT_EQ(plat::ShowMessage("Save?", "Warning", plat::MsgButtons::YesNo), plat::Answer::No);
    EXPECT_EQ(plat::ShowMessage("Save?", "Warning", plat::MsgButtons::YesNo), plat::Answer::Yes);
    EXPECT_EQ(plat::ShowMessage("Go?", "Q", plat::MsgButtons::YesNoCancel, plat::MsgIcon::Question, 3),
              plat::Answer::Cancel);
    plat::SetUi(nullptr);

    ASSERT_EQ(ui.Boxes().size(), 3u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Warning");
    EXPECT_EQ(ui.Boxes()[0].text, "Save?");
    EXPECT_EQ(ui.Boxes()[2].answer, plat::Answer::Cancel);
}

TEST(ScriptedUi, PicksAnswerTheChoosersInTurn)
{
    plat::ScriptedUi ui;
    std::string error;
    ASSERT_TRUE(ui.QueuePick("#102030 custom15=#FFFFFF", error)) << error;
    ASSERT_TRUE(ui.QueuePick("cancel", error));
    ASSERT_TRUE(ui.QueuePick("face=\"Times New Roman\" weight=600 italic=1 size=10.5 strike=1", error)) << error;

    plat::ColorChoice color;
    color.color = plat::RGB(1, 1, 1);
    ASSERT_TRUE(ui.ChooseColor(color));
    EXPECT_EQ(color.color, plat::RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(color.custom[15], plat::RGB(255, 255, 255));
    EXPECT_EQ(ui.ColorRequests()[0].color, plat::RGB(1, 1, 1));

    plat::FontChoice font;
    font.font.faceName = "Arial";
    font.font.height = -16;
    font.color = plat::RGB(9, 9, 9);
    EXPECT_FALSE(ui.ChooseFont(font)) << "the cancel answer";
    EXPECT_EQ(font.font.faceName, "Arial");
    ASSERT_TRUE(ui.ChooseFont(font));
    EXPECT_EQ(font.font.faceName, "Times New Roman");
    EXPECT_EQ(font.font.weight, 600);
    EXPECT_EQ(font.font.italic, 1);
    EXPECT_EQ(font.font.strikeOut, 1);
    EXPECT_EQ(font.pointSizeTenths, 105);
    EXPECT_EQ(font.font.height, -14);
    EXPECT_EQ(font.color, plat::RGB(9, 9, 9)) << "what is not picked stays";
    EXPECT_FALSE(ui.ChooseColor(color)) << "nothing queued cancels";

    struct Bad
    {
        const char* answer;
        const char* error;
    };
    for (const Bad& b : { Bad{ "#12345", "color needs a colour #RRGGBB" },
                          Bad{ "custom16=#000000", "unknown setting 'custom16'" },
                          Bad{ "weight=50", "weight needs 100..1000" },
                          Bad{ "size=big", "size needs a point size 1..1638" },
                          Bad{ "face=\"Arial", "unmatched '\"' in 'face=\"Arial'" },
                          Bad{ "", "pick needs an answer" } }) {
        SCOPED_TRACE(b.answer);
        EXPECT_FALSE(ui.QueuePick(b.answer, error));
        EXPECT_EQ(error, b.error);
    }
    EXPECT_EQ(ui.PicksQueued(), 0u);
}

// The standing answers of a tool's --answer: a box's caption matches without letter case, as the
// button words do, and what no box or file chooser took is listed as it was given.
TEST(ScriptedUi, StandingAnswersMatchCaptionsInAnyCaseAndListThoseNotTaken)
{
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    std::string error;
    ASSERT_TRUE(plat::SetStandingAnswers({ "warning=CANCEL", "No", "run.bin", "Link Lost=retry" }, error)) << error;
    EXPECT_EQ(plat::ShowMessage("Present data will be overridden!", "Warning", plat::MsgButtons::OkCancel),
              plat::Answer::Cancel);
    EXPECT_EQ(plat::ShowMessage("Save?", "Question", plat::MsgButtons::YesNo), plat::Answer::No);
    EXPECT_EQ(plat::ShowMessage("Again?", "Warning", plat::MsgButtons::OkCancel), plat::Answer::Ok)
        << "a caption's answer is taken once";
    EXPECT_EQ(plat::UntakenStandingAnswers(), (std::vector<std::string>{ "run.bin", "Link Lost=retry" }));
    ASSERT_TRUE(plat::SetStandingAnswers({}, error));
    EXPECT_TRUE(plat::UntakenStandingAnswers().empty());
    plat::SetUi(nullptr);
}

// A long run puts a text on its status line for nearly every point: the record keeps the first
// and the last texts and counts those between, and a text that repeats the one before is kept once.
TEST(ShownRecord, KeepsTheFirstAndLastStatusTextsOfALongRun)
{
    plat::ShownRecord shown;
    constexpr std::size_t kKept = plat::ShownRecord::kStatusKept;
    const std::size_t texts = 4 * kKept + 7;
    for (std::size_t i = 0; i < texts; ++i) {
        shown.AddStatus("t = " + std::to_string(i));
        shown.AddStatus("t = " + std::to_string(i));
    }
    const std::vector<std::string> status = shown.Status();
    ASSERT_EQ(status.size(), 2 * kKept);
    EXPECT_EQ(status.front(), "t = 0");
    EXPECT_EQ(status[kKept - 1], "t = " + std::to_string(kKept - 1));
    EXPECT_EQ(status[kKept], "t = " + std::to_string(texts - kKept));
    EXPECT_EQ(status.back(), "t = " + std::to_string(texts - 1));
    EXPECT_EQ(shown.StatusLeftOut(), texts - 2 * kKept);

    plat::ShownRecord few;
    for (const char* text : { "a", "a", "b", "a" })
        few.AddStatus(text);
    EXPECT_EQ(few.Status(), (std::vector<std::string>{ "a", "b", "a" }));
    EXPECT_EQ(few.StatusLeftOut(), 0u);
}
