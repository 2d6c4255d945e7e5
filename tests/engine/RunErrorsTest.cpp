// The run's error and positioner boxes: exact texts, captions, icons and the beep before each.
#include "engine/runerrors.h"

#include "engine/CRunEngine.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds each table row's code to a fresh CRunEngine while a scripted UI records the boxes and
// beeps, then compares the record with the row. A second test reads the run error texts directly,
// without an engine or UI, to pin which codes have none.
struct BoxCase
{
    const char* what;
    int code;
    // Chooses the method that gets the code, and so the set of texts: 3 is looked up as a
    // positioner message here, not as run error 3.
    bool positioner;
    const char* caption;
    const char* text;
    plat::MsgIcon icon;
};

const BoxCase kBoxCases[] = {
    { "link failure", 1, false, "Error", "Link failed.", plat::MsgIcon::Error },
    { "two lines broken after maximum.",
      8,
      false,
      "Error",
      "Rotation rate exceeds maximum.\nPlease check rotation rate and modulation amplitude.",
      plat::MsgIcon::Error },
    { "a code without text", 30, false, "Error", "", plat::MsgIcon::Error },
    { "code 0 is outside the table", 0, false, "Error", "", plat::MsgIcon::Error },
    { "the code after the last is outside the table", engine::kRunErrorCount + 1, false, "Error", "", plat::MsgIcon::Error },
    { "the last code",
      50,
      false,
      "Error",
      "Close loop controller does not exist. Experiment terminates.",
      plat::MsgIcon::Error },
    { "positioner zero", 3, true, "Info", "Zero position reached.", plat::MsgIcon::Warning },
    { "positioner code outside", 4, true, "Info", "", plat::MsgIcon::Warning },
};

} // namespace

TEST(RunErrors, BoxesShowTheTableText)
{
    for (const auto& c : kBoxCases) {
        SCOPED_TRACE(c.what);
        plat::ScriptedUi ui;
        // A new recorder for each row keeps the counts below at one box and one beep.
        plat::SetUi(&ui);
        CRunEngine e;
        if (c.positioner)
            e.ShowPositionerMessage(c.code);
        else
            e.ShowRunError(c.code);
        // Detached before the checks, because a failing ASSERT_EQ returns at once and would leave
        // the global pointer on the destroyed local.
        plat::SetUi(nullptr);
        // Guards the [0] reads below against an empty list.
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].caption, c.caption);
        EXPECT_EQ(ui.Boxes()[0].text, c.text);
        EXPECT_EQ(ui.Boxes()[0].icon, c.icon);
        EXPECT_EQ(ui.Boxes()[0].buttons, plat::MsgButtons::Ok);
        ASSERT_EQ(ui.Beeps().size(), 1u);
        EXPECT_EQ(ui.Beeps()[0], plat::BeepKind::Default);
    }
}

TEST(RunErrors, OnlyCodes26To32AreEmpty)
{
    for (int code = 1; code <= engine::kRunErrorCount; ++code) {
        SCOPED_TRACE(code);
        const bool empty = std::string(engine::RunErrorText(code)).empty();
        // Both ends count as empty: 25 and 33 must have a text, 26 and 32 must not.
        EXPECT_EQ(empty, code >= 26 && code <= 32);
    }
    // Twin texts raised by different checks.
    EXPECT_STREQ(engine::RunErrorText(4), engine::RunErrorText(21));
    EXPECT_STREQ(engine::RunErrorText(49), "High E and Low E should be at least 0.001V apart.");
    EXPECT_STREQ(engine::RunErrorText(2), "High E and Low E should be at least 0.010V apart.");
}
