// The bar layouts in the INI profile: the store's encodings and missing-value reads, the main
// toolbar's reset, the customisation dialog, and layouts that come back at the next start only
// when the version and the instrument signature are unchanged.
#include "app/barstate.h"

#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "app/CSettingsStore_QEL.h"
#include "app/CToolbarCustomizeDialog.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "platform/DialogDriver.h"
#include "platform/HeadlessShell.h"
#include "platform/cmdids.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the program headless several times over one INI profile and checks which toolbar and menu
// layouts the next start takes back and which it refuses. A test either changes the bars through
// the running frame or writes doctored values straight into the profile between two calls of
// Session. Each Session call is a whole program run, so the profile file is what carries state
// from one to the next. The codec tests start no program and check the store and the button and
// menu encoders directly.
class BarState : public ::testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&ui); }
    // The platform layer holds a pointer to the ui member, so it is taken back before the fixture
    // is destroyed.
    void TearDown() override { plat::SetUi(nullptr); }

    std::string Ini() const { return home.Path() + "/ecstudio.ini"; }

    /// Starts the program, lets steps act on its main frame, and closes it.
    void Session(const std::function<void(CMainFrame&)>& steps)
    {
        // The shell is declared after the application and so is destroyed before it. A failed
        // start leaves only this function, not the calling test, and steps then never runs.
        CEcApp app;
        plat::HeadlessShell shell;
        ASSERT_TRUE(shell.Start(app));
        steps(*CMainFrame::Get());
        CMainFrame::Get()->OnClose();
        shell.Exit();
    }

    // GoogleTest builds a new fixture for every test, so each test has its own home object, while
    // all sessions within one test share it.
    ectest::TempHome home;
    plat::ScriptedUi ui;
};

std::vector<int> Ids(const std::vector<plat::ToolbarButton>& buttons)
{
    std::vector<int> ids;
    for (const auto& b : buttons)
        ids.push_back(b.id);
    return ids;
}

bool Has(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

// Each read is checked both by its return value and by what it leaves in the caller's variable.
TEST_F(BarState, StoreEncodesRectanglesAndTellsMissingValues)
{
    CSettingsStore_QEL store;
    ASSERT_TRUE(store.CreateKey("MFCToolBar_Test"));
    ASSERT_TRUE(store.WriteRect("Rect", { 10, 20, 110, 220 }));
    // Each coordinate is a 4-byte integer, low byte first, and each byte is two letters counted
    // from A, low half first. So 10 (0x0A) gives KA and 110 (0x6E) gives OG, each followed by six
    // A for the three zero bytes; four coordinates make 32 letters.
    EXPECT_EQ(plat::GetProfileString(Ini(), "MFCToolBar_Test", "Rect", ""), "KAAAAAAAEBAAAAAAOGAAAAAAMNAAAAAA");
    BarRect rect;
    EXPECT_TRUE(store.ReadRect("Rect", rect));
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(rect, (BarRect{ 10, 20, 110, 220 }));
    ASSERT_TRUE(store.WriteDword("Align", kBarAlignTop));
    std::uint32_t align = 0;
    EXPECT_TRUE(store.ReadDword("Align", align));
    EXPECT_EQ(align, kBarAlignTop);
    EXPECT_FALSE(store.ReadDword("Rect", align)); // sixteen bytes are no 4-byte value
    EXPECT_FALSE(store.ReadRect("Align", rect));  // four bytes are no rectangle

    ASSERT_TRUE(store.WriteInt("Odd", -30359));
    int value = 7;
    EXPECT_TRUE(store.ReadInt("Odd", value));
    EXPECT_EQ(value, -30359);
    // Set again so that the failed read can be seen to leave the variable alone, which lets
    // callers preload a default.
    value = 7;
    EXPECT_FALSE(store.ReadInt("Missing", value));
    EXPECT_EQ(value, 7);

    // An empty string that was stored must read as present, unlike a missing one: the first read
    // returns true and clears the text, the second returns false and keeps it.
    ASSERT_TRUE(store.WriteString("Empty", ""));
    std::string text = "x";
    EXPECT_TRUE(store.ReadString("Empty", text));
    EXPECT_EQ(text, "");
    text = "x";
    EXPECT_FALSE(store.ReadString("Missing", text));
    EXPECT_EQ(text, "x");

    // A store opened on an empty path uses the section "Default".
    CSettingsStore_QEL other;
    other.Open("");
    EXPECT_EQ(other.Section(), "Default");
}

// Takes one good encoding, proves that it decodes, then spoils copies of it, so that each refusal
// is due to the damage alone.
TEST_F(BarState, DamagedValuesAreRefused)
{
    std::vector<plat::ToolbarButton> buttons(2);
    buttons[0].id = cmd::kSmooth;
    buttons[1].id = cmd::kCircuitModel;
    buttons[1].dropDown = true;
    buttons[1].menuId = 415;
    buttons[1].text = "CircuitsModel";
    std::vector<std::uint8_t> bytes = EncodeButtons(buttons, "area=4");
    std::vector<plat::ToolbarButton> back;
    std::string placement;
    ASSERT_TRUE(DecodeButtons(bytes, back, placement));
    EXPECT_EQ(Ids(back), Ids(buttons));
    EXPECT_EQ(back[1].text, "CircuitsModel");
    EXPECT_TRUE(back[1].dropDown);
    EXPECT_EQ(placement, "area=4");

    // The cuts are no data at all, an end before the button count at byte 8, and a loss of just
    // the last byte.
    for (std::size_t cut : { std::size_t(0), std::size_t(7), bytes.size() - 1 }) {
        const std::vector<std::uint8_t> shortened(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(DecodeButtons(shortened, back, placement)) << cut;
    }
    std::vector<std::uint8_t> huge = bytes;
    // The two low bytes of the count become 0xFFFF, 65535 buttons, far more than the remaining
    // bytes can hold.
    huge[8] = 0xFF; // the button count
    huge[9] = 0xFF;
    EXPECT_FALSE(DecodeButtons(huge, back, placement));
    plat::Menu menu;
    EXPECT_FALSE(DecodeMenu(bytes, menu)); // a button list is no menu
    // The refused decodes must not have touched the output list, which still holds the two buttons
    // of the good one.
    EXPECT_EQ(Ids(back), Ids(buttons));
}

TEST_F(BarState, ResetTakesTheSystemsButtonsOffAndKeepsTheCustomiseButton)
{
    Session([](CMainFrame& frame) {
        CMFCToolBarQEL& bar = frame.MainToolBar();
        auto buttons = bar.GetButtons();
        buttons.erase(buttons.begin()); // New
        bar.SetButtons(buttons);
        // The list is reached through the class, not through this bar, and is emptied so that the
        // check at the end sees what the reset itself puts there.
        CMFCToolBarQEL::BasicCommands().clear();

        bar.RestoreOriginalState();
        const std::vector<int> ids = Ids(bar.GetButtons());
        EXPECT_TRUE(Has(ids, plat::kCmdFileNew));
        for (int gone : { cmd::kMacroCommand, plat::kCmdAppAbout, cmd::kCustomizeToolbars })
            EXPECT_FALSE(Has(ids, gone)) << gone;
        EXPECT_TRUE(Has(ids, cmd::kRunExperiment));
        // The customise button is looked up in the host's bar because GetButtons leaves it out, as
        // the loop above has checked.
        const plat::ToolbarButton& last = bar.GetBar()->buttons.back();
        EXPECT_EQ(last.id, cmd::kCustomizeToolbars);
        EXPECT_EQ(last.text, "Customize...");
        EXPECT_EQ(CMFCToolBarQEL::BasicCommands(), std::vector<int>{ cmd::kPresentDataPlot });
    });
}

TEST_F(BarState, CustomisedToolbarComesBackAtTheNextStart)
{
    // The handler is registered before the session and runs when the command below opens the
    // dialog. From New, Open ... the Add at index 0 gives Run Status, New, Open ..., so New is
    // then at index 1 and its removal leaves Run Status, Open.
    ui.OnDialog([](plat::Dialog& d) {
        plat::DialogDriver driver(d);
        driver.Open();
        // Run Status goes before the first button (a text button: it has no image); New goes.
        EXPECT_TRUE(driver.Select("Commands", "Control > Run Status..."));
        EXPECT_TRUE(driver.SelectIndex("Toolbar buttons", 0));
        EXPECT_TRUE(driver.Click("Add"));
        EXPECT_TRUE(driver.SelectIndex("Toolbar buttons", 1));
        EXPECT_TRUE(driver.Click("Remove"));
        return driver.Ok();
    });
    std::vector<plat::ToolbarButton> customised;
    Session([&](CMainFrame& frame) {
        ASSERT_TRUE(frame.SendCommand(cmd::kCustomizeToolbars));
        // Copied out while the frame exists, to be compared after the session has ended.
        customised = frame.MainToolBar().GetButtons();
        frame.ShowControlBar(plat::kIdMainToolbar, false);
    });
    // A failed assertion inside the lambda leaves only the lambda, so the list is checked here
    // before it is indexed.
    ASSERT_FALSE(customised.empty());
    EXPECT_EQ(customised[0].id, cmd::kRunStatus);
    EXPECT_TRUE(customised[0].showText);
    EXPECT_EQ(customised[0].text, "Run Status");
    EXPECT_EQ(customised[1].id, plat::kCmdFileOpen);
    // The default of -1 tells a missing key from a stored 0, which means hidden.
    EXPECT_EQ(plat::GetProfileInt(Ini(), "MFCToolBar_MFCToolBar-59392", "IsVisible", -1), 0);

    Session([&](CMainFrame& frame) {
        const auto buttons = frame.MainToolBar().GetButtons();
        EXPECT_EQ(Ids(buttons), Ids(customised));
        EXPECT_EQ(buttons[0].text, "Run Status");
        EXPECT_FALSE(frame.IsControlBarVisible(plat::kIdMainToolbar));
        frame.ShowControlBar(plat::kIdMainToolbar, true);
    });

    // Another program version keeps the default layout.
    ASSERT_TRUE(plat::WriteProfileInt(Ini(), "CEcApp", "ProgramVersion", 2405));
    Session([&](CMainFrame& frame) {
        EXPECT_EQ(frame.MainToolBar().GetButtons()[0].id, plat::kCmdFileNew);
        EXPECT_TRUE(frame.IsControlBarVisible(plat::kIdMainToolbar));
    });
}

TEST_F(BarState, UnreadableButtonsRestoreTheOriginalBar)
{
    // An empty session first fills the profile, so that the damaged value below stands among
    // entries the program wrote itself.
    Session([](CMainFrame&) {});
    // Four letters hold two bytes, too few to reach the button count at byte 8.
    ASSERT_TRUE(plat::WriteProfileString(Ini(), "MFCToolBar_MFCToolBar-59392", "Buttons", "ABCD"));
    Session([](CMainFrame& frame) {
        const std::vector<int> ids = Ids(frame.MainToolBar().GetButtons());
        EXPECT_TRUE(Has(ids, plat::kCmdFileNew));
        EXPECT_FALSE(Has(ids, cmd::kMacroCommand)); // restored, then reset
    });
}

TEST_F(BarState, MenuLayoutsAreTakenOnlyWithTheSameCommands)
{
    Session([](CMainFrame&) {});
    const std::string section = "MFCToolBar_MFCToolBar-593982e2";
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(plat::GetProfileBinary(Ini(), section, "Buttons", bytes));
    plat::Menu stored;
    ASSERT_TRUE(DecodeMenu(bytes, stored));
    EXPECT_EQ(stored.id, cmd::kResDocument);
    // Only the presence of this value matters here; its bytes are overwritten below.
    ASSERT_TRUE(plat::GetProfileBinary(Ini(), section, "OriginalItems_MenuBar", bytes));

    // The same commands, another caption: taken over.
    stored.popups[0].caption = "&Data File";
    bytes = EncodeMenu(stored);
    ASSERT_TRUE(plat::WriteProfileBinary(Ini(), section, "Buttons", bytes.data(), bytes.size()));
    Session([](CMainFrame& frame) { EXPECT_EQ(frame.GetCurrentMenu()->popups[0].caption, "&Data File"); });

    // A command the resources no longer hold: the menu comes from the resources.
    plat::Menu changed = stored;
    // The copy keeps the changed caption, so finding the caption &File again shows that the whole
    // stored menu was dropped, not just the unknown item.
    changed.popups[0].items.push_back(plat::Item(40000, "&Gone"));
    bytes = EncodeMenu(changed);
    ASSERT_TRUE(plat::WriteProfileBinary(Ini(), section, "Buttons", bytes.data(), bytes.size()));
    Session([](CMainFrame& frame) {
        EXPECT_EQ(frame.GetCurrentMenu()->popups[0].caption, "&File");
        EXPECT_EQ(frame.GetCurrentMenu()->popups[0].Find(40000), nullptr);
    });
}

TEST_F(BarState, PaneKeysPlaceTheToolbarAtTheNextStart)
{
    Session([](CMainFrame&) {});
    const std::string section = "MFCToolBar_MFCToolBar-59392";
    // The pane is passed by value, so setting its id here does not alter the caller's copy. The
    // legacy text goes into the button data, the pane state into keys of the same section.
    const auto write = [&](std::vector<plat::ToolbarButton> buttons, const std::string& legacy, BarPaneState pane) {
        const auto bytes = EncodeButtons(buttons, legacy);
        ASSERT_TRUE(plat::WriteProfileBinary(Ini(), section, "Buttons", bytes.data(), bytes.size()));
        pane.id = plat::kIdMainToolbar;
        ASSERT_TRUE(SavePaneState(section, pane));
    };
    using Side = plat::BarPlacement::Side;
    struct Case
    {
        const char* what;
        std::uint32_t alignment;
        int floating;
        int row;
        const char* legacy;
        Side side;
    };
    // In the last case the two sources disagree, the pane saying top and the text left, and the
    // text wins.
    const Case cases[] = {
        { "floating, from the right", kBarAlignRight, 1, 0, "", Side::Right },
        { "docked at the bottom, second row", kBarAlignBottom, 0, 1, "", Side::Bottom },
        { "an alignment of no one side keeps the side", kBarAlignLeft | kBarAlignTop, 0, 0, "", Side::Top },
        { "an earlier version's layout keeps its side in its text", kBarAlignTop, 0, 0, "area=1", Side::Left },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BarPaneState pane;
        pane.alignment = c.alignment;
        pane.floating = c.floating;
        pane.rowIndex = c.row;
        pane.recentFloat = { 300, 200, 900, 240 };
        pane.recentDocked = { 0, 640, 1024, 664 };
        // Equal to the width of the docked rectangle, 1024 - 0, and expected back as the docked
        // length.
        pane.mruWidth = 1024;
        std::vector<plat::ToolbarButton> buttons(1);
        buttons[0].id = cmd::kSmooth;
        // The cases share one profile, so each writes its buttons and pane state anew over what
        // the session before it left.
        write(buttons, c.legacy, pane);
        Session([&](CMainFrame& frame) {
            plat::BarPlacement where;
            ASSERT_TRUE(frame.GetHost()->GetBarPlacement(plat::kIdMainToolbar, where));
            EXPECT_EQ(where.side, c.side);
            EXPECT_EQ(where.floating, c.floating != 0);
            EXPECT_EQ(where.row, c.row);
            EXPECT_EQ(where.floatRect, (plat::Rect{ 300, 200, 900, 240 }));
            EXPECT_EQ(where.dockedRect, (plat::Rect{ 0, 640, 1024, 664 }));
            EXPECT_EQ(where.dockedLength, 1024);
        });
    }
}
