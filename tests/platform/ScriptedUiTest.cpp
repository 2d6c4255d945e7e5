// ScriptedUi answers boxes from its queue, else with the box's default button, and records them.
#include "platform/ui.h"

#include <gtest/gtest.h>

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
