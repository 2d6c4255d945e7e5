// The main frame and the document windows in the headless shell: the bars as the resource tables
// give them, the close refusals during a run, the circuit editor's toolbar swap, the window shape
// rule, help routing with its boxes, and the Windows dialog.
#include "app/CChildFrame.h"
#include "app/CEcApp.h"
#include "app/CMFCWindowsManagerDialogQEL.h"
#include "app/CMainFrame.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "platform/DialogDriver.h"
#include "platform/Document.h"
#include "platform/HeadlessShell.h"
#include "platform/cmdids.h"
#include "platform/cmdtables.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "sim/circuit/CCircuitEditor.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the whole application in a headless shell over a temporary home folder, with a scripted
// user interface that records each box and help request instead of showing it. The tests drive the
// main frame by commands, keys and direct calls, then read the result back from the bars, the
// tabs, the recorded boxes and the profile. Much of the state lies in globals that outlive a test,
// so SetUp() gives them known values before the start and TearDown() clears those that would make
// the frame refuse to close. A dialog runs inside the command that opens it, so its steps are
// handed to OnDialog() beforehand.
class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the start, so that a box shown during start-up is recorded as well.
        plat::SetUi(&ui);
        g_iRunning = 0;
        g_iEditorMode = 0;
        g_iCircuitToolbar = 0;
        g_fitRunning = 0;
        g_fitIdle = 1;
        g_iCvFitBusy = 0;
        g_iLastTechnique = 0;
        ASSERT_TRUE(shell.Start(app));
        frame = CMainFrame::Get();
        ASSERT_NE(frame, nullptr);
    }

    void TearDown() override
    {
        // The frame refuses to close while a run or a CV fit is marked as going on. Tests may end
        // with these flags set, as the CV fit test does, so they are cleared before OnClose()
        // below.
        g_iRunning = 0;
        g_iCvFitBusy = 0;
        g_iCircuitToolbar = 0;
        g_iEditorMode = 0;
        // Some tests close the frame themselves; it is not closed a second time.
        if (!frame->IsDestroyed())
            frame->OnClose();
        // The exit comes before the scripted interface is taken away, so that what it reports
        // still has somewhere to go.
        shell.Exit();
        plat::SetUi(nullptr);
    }

    // The profile lies in the temporary home, so the toolbar sections found there come from this
    // test alone.
    std::string Ini() const { return home.Path() + "/ecstudio.ini"; }

    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& b : ui.Boxes())
            texts.push_back(b.caption + ": " + b.text);
        return texts;
    }

    /// Runs each dialog through the driver with the given steps.
    void OnDialog(std::function<void(plat::DialogDriver&)> steps)
    {
        // The steps are captured by copy because the handler runs later, when the argument of
        // OnDialog() is gone.
        ui.OnDialog([steps](plat::Dialog& d) {
            plat::DialogDriver driver(d);
            driver.Open();
            steps(driver);
            // Steps that end the dialog, for example with Ok(), give its own result. A dialog they
            // leave open is cancelled, so that the command waiting for it returns.
            return driver.Ended() ? driver.Result() : driver.Cancel();
        });
    }

    // Members are built in this order and destroyed in reverse: the home folder exists before the
    // application is built and outlives it, and the shell goes before the application it ran.
    ectest::TempHome home;
    plat::ScriptedUi ui;
    CEcApp app;
    plat::HeadlessShell shell;
    CMainFrame* frame = nullptr;
};

// Keeps the entries with id 0 that stand between the groups, so a comparison covers the grouping
// and order as well as the commands.
std::vector<int> ButtonIds(const plat::ToolBar& bar)
{
    std::vector<int> ids;
    for (const auto& b : bar.buttons)
        ids.push_back(b.id);
    return ids;
}

} // namespace

TEST_F(MainFrameTest, BarsFollowTheResourceTables)
{
    const plat::ToolBar* main = frame->GetToolBar(plat::kIdMainToolbar);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->title, "Main Toolbar");
    // The resource's buttons, then the bar's own customise button.
    const std::vector<int> mainIds = {
        57600, 57601, 57604, 57607, 0, 32791, 32789, 32790, 0,     32793, 32794, 32795, 32796, 32981,
        32799, 32801, 32846, 32803, 0, 32807, 32813, 32814, 32815, 32819, 32820, 32821, 32822, 0,
        32823, 32824, 32826, 32974, 0, 32838, 0,     57669, 57664, 0,     33000, 33000,
    };
    EXPECT_EQ(ButtonIds(*main), mainIds);
    // The list ends with 33000 twice; back() is the second one, which the bar adds itself and
    // which opens menu 785.
    EXPECT_TRUE(main->buttons.back().dropDown);
    EXPECT_EQ(main->buttons.back().text, "Customize...");
    EXPECT_EQ(main->buttons.back().menuId, 785);
    EXPECT_TRUE(main->visible);

    const plat::ToolBar* circuit = frame->GetToolBar(412);
    // The circuit toolbar exists from the start but is hidden; entering the circuit editor only
    // swaps which bar is visible.
    ASSERT_NE(circuit, nullptr);
    EXPECT_EQ(circuit->title, "Simulation Toolbar");
    EXPECT_FALSE(circuit->visible);
    const std::vector<int> circuitIds = {
        32942, 32943, 0,     33128, 0,     32945, 0,     32946, 32947, 0, 32944, 0,     32948,
        32949, 32950, 32951, 32952, 32993, 32994, 33041, 33040, 33042, 0, 32953, 32954, 0,
        32955, 0,     32956, 0,     32957, 32958, 0,     32959, 32992, 0, 57669,
    };
    EXPECT_EQ(ButtonIds(*circuit), circuitIds);
    struct DropDown
    {
        int id;
        int menu;
        const char* text;
        std::size_t entries;
    };
    for (const DropDown& d : { DropDown{ 32944, 415, "CircuitsModel", 10 },
                               DropDown{ 32945, 414, "Move", 4 },
                               DropDown{ 33128, 33005, "ReArrangement", 0 } }) {
        SCOPED_TRACE(d.text);
        const auto& b = circuit->buttons[static_cast<std::size_t>(circuit->CommandToIndex(d.id))];
        EXPECT_TRUE(b.dropDown);
        EXPECT_EQ(b.menuId, d.menu);
        EXPECT_EQ(b.text, d.text);
        const plat::Menu* menu = plat::FindMenu(d.menu);
        // A menu id found in no table counts as 0 entries, so the expected 0 for 33005 holds
        // whether the menu is absent or its first popup is empty.
        EXPECT_EQ(menu ? menu->popups.front().items.size() : 0u, d.entries);
    }
    EXPECT_EQ(plat::FindMenu(415)->popups.front().items[9].caption, "&A C|(R(L|R))");

    ASSERT_EQ(frame->GetStatusPanes().size(), 2u);
    EXPECT_EQ(frame->GetStatusPanes()[0].id, 0);
    EXPECT_EQ(frame->GetStatusPanes()[1].id, 0);
    EXPECT_EQ(g_iCircuitToolbar, 0);
}

TEST_F(MainFrameTest, MenusAndAcceleratorsFollowTheResourceTables)
{
    // The document window is open: the shared menu 738; without documents the frame's 128.
    std::vector<std::string> captions;
    for (const auto& p : frame->GetCurrentMenu()->popups)
        captions.push_back(plat::StripMnemonic(p.caption));
    EXPECT_EQ(captions,
              (std::vector<std::string>{
                  "File", "Setup", "Control", "Graphics", "DataProc", "Analysis", "Sim", "View", "Window", "Help" }));

    // Read from the table by id, because with a document window open it is not the frame's current
    // menu.
    const plat::Menu* none = plat::FindMenu(128);
    ASSERT_NE(none, nullptr);
    ASSERT_EQ(none->popups.size(), 3u);
    EXPECT_EQ(none->popups[0].CommandIds(), (std::vector<int>{ 57600, 57601, 57606, 57616, 57665 }));
    EXPECT_EQ(none->popups[1].CommandIds(), (std::vector<int>{ 59392, 59393 }));
    // CommandIds() does not list 33000 for this popup although Find() reaches it, so the entry
    // needs a check of its own.
    ASSERT_NE(none->popups[1].Find(33000), nullptr);
    EXPECT_EQ(none->popups[1].Find(33000)->caption, "&Add or Remove Buttons...");
    EXPECT_EQ(none->popups[2].CommandIds(), (std::vector<int>{ 57667, 32999, 57664 }));

    struct Key
    {
        int vk;
        unsigned mods;
        int command;
    };
    // Several commands have two keys, such as Ctrl+C and Ctrl+Insert for 57634, and the modifier
    // tells F1 (57670) from Shift+F1 (57669). VK_F1 + 5 is F6.
    const Key keys[] = {
        { plat::VK_F1, plat::kModShift, 57669 },
        { 'C', plat::kModCtrl, 57634 },
        { plat::VK_INSERT, plat::kModCtrl, 57634 },
        { plat::VK_DELETE, plat::kModShift, 57635 },
        { 'X', plat::kModCtrl, 57635 },
        { 'V', plat::kModCtrl, 57637 },
        { plat::VK_INSERT, plat::kModShift, 57637 },
        { plat::VK_BACK, plat::kModAlt, 57643 },
        { 'Z', plat::kModCtrl, 57643 },
        { 'N', plat::kModCtrl, 57600 },
        { 'O', plat::kModCtrl, 57601 },
        { 'W', plat::kModCtrl, 57602 },
        { 'P', plat::kModCtrl, 57607 },
        { 'S', plat::kModCtrl, 57603 },
        { plat::VK_F1, plat::kModNone, 57670 },
        { plat::VK_F1 + 5, plat::kModNone, 57680 },
        { plat::VK_F1 + 5, plat::kModShift, 57681 },
        { plat::VK_NEXT, plat::kModCtrl, 33038 },
        { plat::VK_PRIOR, plat::kModCtrl, 33039 },
    };
    for (const Key& k : keys)
        EXPECT_EQ(frame->TranslateAccelerator(k.vk, k.mods), k.command) << k.vk << "+" << k.mods;
    // The loop shows that each listed key works; the equal count shows that the table holds no key
    // beyond these.
    EXPECT_EQ(plat::FindAccelerators(128)->keys.size(), std::size(keys));

    // Ctrl+Page Down and Up step through the document windows.
    ASSERT_TRUE(shell.Command(plat::kCmdFileNew));
    ASSERT_EQ(shell.Tabs().size(), 2u);
    // The new window is the last tab and active, so the first step goes from index 1 to 0 and the
    // second from 0 back to 1.
    EXPECT_EQ(shell.ActiveTab(), shell.Tabs()[1]);
    shell.Key(plat::VK_NEXT, plat::kModCtrl);
    EXPECT_EQ(shell.ActiveTab(), shell.Tabs()[0]);
    shell.Key(plat::VK_PRIOR, plat::kModCtrl);
    EXPECT_EQ(shell.ActiveTab(), shell.Tabs()[1]);
}

TEST_F(MainFrameTest, BarTogglesAreCheckedAndDisabled)
{
    for (int id : { plat::kIdMainToolbar, plat::kIdStatusBar }) {
        const plat::CommandState s = shell.State(id);
        EXPECT_FALSE(s.enabled);
        // The check is optional: -1 stands for a command that sets none, which keeps it apart from
        // an unchecked 0.
        EXPECT_EQ(s.check.value_or(-1), 1);
    }
    // A disabled command is refused by the shell, so the toolbar cannot be hidden this way.
    EXPECT_FALSE(shell.Command(plat::kIdMainToolbar));
    EXPECT_TRUE(frame->IsControlBarVisible(plat::kIdMainToolbar));
}

TEST_F(MainFrameTest, ClosingDuringARunIsRefusedButTheLayoutsAreSaved)
{
    g_iRunning = 1;
    frame->OnClose();
    EXPECT_FALSE(frame->IsDestroyed());
    EXPECT_EQ(app.GetDocuments().size(), 1u);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Warning");
    EXPECT_EQ(ui.Boxes()[0].text,
              "Please terminate the present experiment or simulation before closing the application.");
    EXPECT_EQ(ui.Boxes()[0].icon, plat::MsgIcon::None);
    // The layouts are written before the close is refused, so the section has keys although the
    // frame still stands.
    EXPECT_FALSE(plat::ProfileKeys(Ini(), "MFCToolBar_MFCToolBar-59392").empty());

    // The document window refuses too, whichever way it is asked (close box, Ctrl+W, the
    // Windows dialog).
    ui.Reset();
    shell.ActiveTab()->OnClose();
    OnDialog([](plat::DialogDriver& d) {
        EXPECT_TRUE(d.SelectIndex("Select window", 0));
        EXPECT_TRUE(d.Click("Close Window(s)"));
        d.Ok();
    });
    EXPECT_TRUE(shell.Command(cmd::kWindowManager));
    EXPECT_EQ(shell.Tabs().size(), 1u);
    // One box comes from the direct OnClose(), the other from Close Window(s) in the dialog.
    ASSERT_EQ(ui.Boxes().size(), 2u);
    for (const auto& b : ui.Boxes()) {
        EXPECT_EQ(b.caption, "Warning");
        EXPECT_EQ(b.text, "Please terminate experiment or simulation before close this window.");
    }

    // The same call succeeds once the flag is cleared, so the run alone was the reason for the
    // refusal.
    g_iRunning = 0;
    frame->OnClose();
    EXPECT_TRUE(frame->IsDestroyed());
}

TEST_F(MainFrameTest, CircuitEditorSwapsTheToolbarsAndKeepsTheLayoutsUnsaved)
{
    // Cyclic voltammetry: the mechanism dialog is asked for instead.
    g_iMechanismRequest = 0;
    EXPECT_TRUE(frame->RouteCommand(cmd::kEnterEditor));
    EXPECT_EQ(g_iMechanismRequest, 1);
    EXPECT_EQ(g_iCircuitToolbar, 0);
    g_iMechanismRequest = 0;

    // SetUp() left the technique at 0, for which the command asked for the mechanism; with 14 the
    // same command opens the editor.
    g_iLastTechnique = 14;
    // 1000 by 500 is wider than 8:5, so entering the editor has something to correct: the height
    // stays and the width becomes 500 * 8 / 5 = 800.
    shell.SetWindowRect({ 0, 0, 1000, 500 });
    EXPECT_TRUE(frame->RouteCommand(cmd::kEnterEditor));
    EXPECT_EQ(g_iEditorMode, 1);
    EXPECT_EQ(g_iCircuitToolbar, 1);
    EXPECT_FALSE(frame->IsControlBarVisible(plat::kIdMainToolbar));
    EXPECT_TRUE(frame->IsControlBarVisible(412));
    // No button moves with Alt and the mouse meanwhile.
    const auto before = frame->MainToolBar().GetButtons();
    // A move from index 0 to 3 would put another button in front, so comparing the first id is
    // enough to show that nothing moved.
    EXPECT_FALSE(frame->QuickMoveButton(plat::kIdMainToolbar, 0, 3));
    EXPECT_EQ(frame->MainToolBar().GetButtons().size(), before.size());
    EXPECT_EQ(frame->MainToolBar().GetButtons().front().id, before.front().id);
    EXPECT_FALSE(shell.State(cmd::kCustomizeToolbars).enabled);
    EXPECT_EQ(shell.WindowRect(), (plat::Rect{ 0, 0, 800, 500 })); // 8:5

    // During a circuit fit it only stops the fit.
    g_fitRunning = 1;
    g_fitIdle = 0;
    // The command counts as handled though the editor stays open; the close below relies on the
    // circuit toolbar still being shown.
    EXPECT_TRUE(frame->RouteCommand(cmd::kLeaveCircuitEditor));
    EXPECT_EQ(g_fitRunning, 0);
    EXPECT_EQ(g_fitIdle, 1);
    EXPECT_EQ(g_iCircuitToolbar, 1);

    // Closing with the circuit toolbar shown leaves the editor and saves no layout.
    g_iReturnToPresentPlot = 0;
    frame->OnClose();
    EXPECT_TRUE(frame->IsDestroyed());
    EXPECT_EQ(g_iCircuitToolbar, 0);
    EXPECT_EQ(g_iEditorMode, 0);
    EXPECT_EQ(g_iReturnToPresentPlot, 1);
    EXPECT_TRUE(frame->IsControlBarVisible(plat::kIdMainToolbar));
    // rfind() with position 0 can match only at the start, so this is a prefix test. Without the
    // rule, the swapped state with the main toolbar hidden would go into the profile.
    for (const std::string& section : plat::ProfileSections(Ini()))
        EXPECT_NE(section.rfind("MFCToolBar_", 0), 0u) << section;
    // SetUp() does not reset this global, so the test puts it back itself.
    g_iReturnToPresentPlot = 0;
}

TEST_F(MainFrameTest, WindowShapeRule)
{
    struct Case
    {
        const char* what;
        plat::Rect before;
        int flag;
        plat::Rect after;
    };
    // Left and top stay, and results are cut to whole pixels. A window of 800 by 1000 gets the
    // height 800 * 5 / 8 = 500, so its bottom is 20 + 500 = 520. With flag 1, the height 401 gives
    // the width 641.6, cut to 641, and the width 803 gives the height 501.875, cut to 501.
    const Case cases[] = {
        { "taller than wide", { 10, 20, 810, 1020 }, 0, { 10, 20, 810, 520 } },
        { "wide stays with flag 0", { 0, 0, 1000, 400 }, 0, { 0, 0, 1000, 400 } },
        { "wide becomes 8:5 with flag 1", { 0, 0, 1000, 401 }, 1, { 0, 0, 641, 401 } },
        { "taller than wide with flag 1", { 0, 0, 803, 900 }, 1, { 0, 0, 803, 501 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell.SetWindowRect(c.before);
        frame->AdjustAspect(c.flag);
        EXPECT_EQ(shell.WindowRect(), c.after);
    }
}

TEST_F(MainFrameTest, HelpGoesToTheFormatInUseWithItsBoxes)
{
    // No help file beside the program.
    frame->ShowHelpTopic(98375);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Help");
    EXPECT_EQ(ui.Boxes()[0].text,
              "Cannot find the " + app.GetHelpFilePath()
                  + " Help file. Check to see that the file exists on your disk. If it doesn't, you need to "
                    "reinstall it.");

    // With the compiled help present, a request in the older format is redirected.
    const std::string chm = app.GetBasePath() + ".chm";
    // One byte will do, as only the presence of the file matters here: the interface records the
    // request and opens nothing.
    ASSERT_TRUE(plat::WriteFileAtomic(chm, "x", 1));
    ui.Reset();
    ui.SetHelpAvailable(true);
    frame->WinHelp(98375, plat::HELP_CONTEXT);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Error - CMainFrame::WinHelp redirected to htmlhelp\n");
    // The same arguments go on: a context command of the older format is the contents there.
    ASSERT_EQ(ui.HelpRequests().size(), 1u);
    // The topic is lost on the way: HELP_CONTEXT is 1 in the Windows headers, and HTML Help reads
    // command 1 as "show the contents", so 0 is recorded instead of 98375.
    EXPECT_EQ(ui.HelpRequests()[0], (std::pair<std::string, int>{ chm, 0 }));
    ui.Reset();
    ui.SetHelpAvailable(true);
    // ShowHelpTopic() picks the format itself, so there is no redirection box and the topic
    // arrives unchanged.
    frame->ShowHelpTopic(98375);
    EXPECT_TRUE(ui.Boxes().empty());
    ASSERT_EQ(ui.HelpRequests().size(), 1u);
    EXPECT_EQ(ui.HelpRequests()[0], (std::pair<std::string, int>{ chm, 98375 }));

    // In the older format a menu's context opens the contents.
    const std::string hlp = app.GetBasePath() + ".hlp";
    // The older help file has to be there before the switch, since the older format takes effect
    // only where its file exists.
    ASSERT_TRUE(plat::WriteFileAtomic(hlp, "x", 1));
    ASSERT_TRUE(shell.Command(cmd::kOldHelp));
    ASSERT_EQ(app.GetUseOldHelp(), 1);
    ui.Reset();
    ui.SetHelpAvailable(true);
    // 0x20000 is MFC's base for the help ids of resources, so the topic is 131072 + 738 = 131810,
    // the context of the document windows' menu.
    frame->HtmlHelp(0x20000 + 738, plat::HH_HELP_CONTEXT);
    frame->ShowHelpTopic(0x20000 + 738);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Error - CMainFrame::HtmlHelp redirected to WinHelp");
    // Both calls reach the help, but only HtmlHelp() had to be redirected, hence two requests and
    // one box. The check below looks at the request of ShowHelpTopic().
    ASSERT_EQ(ui.HelpRequests().size(), 2u);
    EXPECT_EQ(ui.HelpRequests()[1], (std::pair<std::string, int>{ hlp, 0 }));
}

TEST_F(MainFrameTest, WindowsDialogActivatesAndNeverSaves)
{
    ASSERT_TRUE(shell.Command(plat::kCmdFileNew));
    ASSERT_EQ(shell.Tabs().size(), 2u);
    // Counted after the second document is made, so that only what the dialog does could change
    // the number of entries in the home folder.
    const auto before = std::filesystem::directory_iterator(home.Path());
    const std::size_t files = static_cast<std::size_t>(std::distance(before, std::filesystem::directory_iterator()));

    OnDialog([](plat::DialogDriver& d) {
        EXPECT_FALSE(d.Visible("#57670"));
        EXPECT_TRUE(d.Enabled("Activate")); // the active window is selected
        EXPECT_FALSE(d.Enabled("Cascade"));
        // With both windows selected, Activate goes off, as it needs a single window, and the
        // tiling that one window did not allow comes on.
        EXPECT_TRUE(d.SetSelection("Select window", { 0, 1 }));
        EXPECT_FALSE(d.Enabled("Activate"));
        EXPECT_TRUE(d.Enabled("Tile Horizontally"));
        // Pressed with two windows selected, yet a single error box is expected below.
        EXPECT_TRUE(d.Click("Save"));
        EXPECT_TRUE(d.SetSelection("Select window", { 0 }));
        EXPECT_TRUE(d.Click("Activate"));
    });
    EXPECT_TRUE(shell.Command(cmd::kWindowManager));
    // The new window was active before, so tab 0 being active now is the work of the dialog.
    EXPECT_EQ(shell.ActiveTab(), shell.Tabs()[0]);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Error");
    EXPECT_EQ(ui.Boxes()[0].text, "Data not saved. Please use the Save As command.");
    EXPECT_EQ(ui.Boxes()[0].icon, plat::MsgIcon::Error);
    const auto after = std::filesystem::directory_iterator(home.Path());
    EXPECT_EQ(static_cast<std::size_t>(std::distance(after, std::filesystem::directory_iterator())), files);
}

TEST_F(MainFrameTest, ClosingWhileACvFitRunsKeepsTheFittedWindow)
{
    ASSERT_TRUE(shell.Command(plat::kCmdFileNew));
    ASSERT_EQ(shell.Tabs().size(), 2u);
    g_iLastTechnique = 0;
    g_iCvFitBusy = 1;
    // The fitted window is recognised by its title, so it gets one that the other window does not
    // share. The text is read back from the window afterwards, because that is what the close
    // compares.
    shell.Tabs()[0]->GetActiveDocument()->SetTitle("Fitted");
    g_strFitWindowTitle = shell.Tabs()[0]->GetWindowText();
    ASSERT_NE(g_strFitWindowTitle, shell.Tabs()[1]->GetWindowText());

    // The frame would take the fitted window with it, so it refuses as a whole and the other
    // window stays open too.
    frame->OnClose();
    EXPECT_FALSE(frame->IsDestroyed());
    EXPECT_EQ(shell.Tabs().size(), 2u);

    shell.Tabs()[0]->OnClose(); // the fitted window: the fit is asked to stop instead
    EXPECT_EQ(shell.Tabs().size(), 2u);
    shell.Tabs()[1]->OnClose(); // another window closes
    EXPECT_EQ(shell.Tabs().size(), 1u);
    // SetUp() does not clear this title, so it would otherwise reach the next test.
    g_strFitWindowTitle.clear();
}
