// Command routing and the update pass: who runs a command, what state an update gives, the
// frame's idle pass and accelerators, and the menu resource helpers.
#include "platform/CmdTarget.h"
#include "platform/HeadlessShell.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "support/ToyApp.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Shared by all the handlers below and by the tests that use them. It is global, so a test clears
// it before it routes anything; otherwise names left by an earlier test would count as runs.
std::vector<std::string> g_ran;

// Takes commands 100 and 105 and answers the update of 104. None of the four maps has a command
// entry for 104, so an enabled 104 can come from EnableAnyway alone.
class FrameT : public plat::CmdTarget
{
protected:
    const plat::CommandMap& GetCommandMap() const override
    {
        // Built on the first call and then shared by all instances. The first argument is the base
        // class's map, where the lookup goes on when an id has no entry here.
        static const plat::CommandMap map(CmdTarget::GetCommandMap(),
                                          {
                                              plat::OnCommand(100, &FrameT::Run),
                                              plat::OnCommand(105, &FrameT::Run),
                                              plat::OnUpdateUI(104, &FrameT::EnableAnyway),
                                          });
        return map;
    }
    void Run() { g_ran.push_back("frame"); }
    void EnableAnyway(plat::CmdUI* ui) { ui->Enable(); }
};

class ViewT : public plat::CmdTarget
{
protected:
    const plat::CommandMap& GetCommandMap() const override
    {
        static const plat::CommandMap map(CmdTarget::GetCommandMap(),
                                          {
                                              plat::OnCommand(100, &ViewT::Run),
                                              plat::OnCommand(101, &ViewT::Run),
                                          });
        return map;
    }
    void Run() { g_ran.push_back("view"); }
};

// Has update entries for 103, 105, 106 and 108 but no command entry for them. That lets the route
// cases tell what an update decides from what the mere presence of a handler decides.
class DocT : public plat::CmdTarget
{
protected:
    const plat::CommandMap& GetCommandMap() const override
    {
        static const plat::CommandMap map(CmdTarget::GetCommandMap(),
                                          {
                                              plat::OnCommand(101, &DocT::Run),
                                              plat::OnCommand(102, &DocT::Run),
                                              plat::OnUpdateUI(103, &DocT::Disable),
                                              plat::OnUpdateUI(105, &DocT::CheckOnly),
                                              plat::OnUpdateUI(106, &DocT::TextAndPassOn),
                                              plat::OnUpdateUI(108, &DocT::TextAndPassOn),
                                          });
        return map;
    }
    void Run() { g_ran.push_back("doc"); }
    void Disable(plat::CmdUI* ui) { ui->Enable(false); }
    // Does not call Enable, so whether the command is enabled still depends on a handler being on
    // the route. For 105 the frame has one, which gives enabled with check 1.
    void CheckOnly(plat::CmdUI* ui) { ui->SetCheck(); }
    // The text set here stays in the state while the search for an update goes on. For 106 no
    // later target has an update entry, so the application's command handler enables it; for 108
    // the application's Disable has the last word. Both end with the text "from doc".
    void TextAndPassOn(plat::CmdUI* ui)
    {
        ui->SetText("from doc");
        ui->ContinueRouting();
    }
};

// Comes last on the route. Its handler for 103 and its update for 108 show what happens when a
// target further on disagrees with the document or adds to what it said.
class AppT : public plat::CmdTarget
{
protected:
    const plat::CommandMap& GetCommandMap() const override
    {
        static const plat::CommandMap map(CmdTarget::GetCommandMap(),
                                          {
                                              plat::OnCommand(103, &AppT::Run),
                                              plat::OnCommand(106, &AppT::Run),
                                              plat::OnUpdateUI(108, &AppT::Disable),
                                          });
        return map;
    }
    void Run() { g_ran.push_back("app"); }
    void Disable(plat::CmdUI* ui) { ui->Enable(false); }
};

// A derived class's table hides its base's entry and adds a range.
class DerivedDocT : public DocT
{
public:
    // The ids that Range was called with, in call order.
    std::vector<int> m_range;

protected:
    const plat::CommandMap& GetCommandMap() const override
    {
        // Chains to DocT's map and not to CmdTarget's. Id 102 is found here first and runs Mine,
        // while 101 has no entry here and falls through to DocT::Run. With CmdTarget's map as the
        // base, 101 would find no handler.
        static const plat::CommandMap map(DocT::GetCommandMap(),
                                          {
                                              plat::OnCommand(102, &DerivedDocT::Mine),
                                              plat::OnCommandRange(110, 112, &DerivedDocT::Range),
                                          });
        return map;
    }
    void Mine() { g_ran.push_back("derived"); }
    // One entry serves several ids, so the handler is given the id that came in. Both ends belong
    // to the range: 110 and 112 arrive here, 113 does not.
    void Range(int id) { m_range.push_back(id); }
};

struct RouteCase
{
    const char* what;
    int id;
    const char* runner; ///< "" when nobody runs it
    bool enabled;
    // Empty when no update set a check, which is different from a check of 0.
    std::optional<int> check;
    std::optional<std::string> text;
};

// The runner and the enabled state are checked separately. Id 103 shows why: RouteCommand still
// runs the application's handler, although RouteUpdate reports the command as disabled by the
// document. Routing itself does not ask for the state first.
const RouteCase kRouteCases[] = {
    { "frame comes before the view", 100, "frame", true, {}, {} },
    { "view comes before the document", 101, "view", true, {}, {} },
    { "document alone", 102, "doc", true, {}, {} },
    { "an update that disables beats a handler further on", 103, "app", false, {}, {} },
    { "an update that enables needs no handler", 104, "", true, {}, {} },
    { "an update that only checks leaves enabling to the handler", 105, "frame", true, 1, {} },
    { "ContinueRouting passes on; the handler enables", 106, "app", true, {}, "from doc" },
    { "nobody handles it: disabled", 107, "", false, {}, {} },
    { "ContinueRouting to a later update that disables", 108, "", false, {}, "from doc" },
};

TEST(Routing, FirstHandlerRunsAndUpdatesFollowTheRules)
{
    FrameT frame;
    ViewT view;
    DocT doc;
    AppT app;
    // The order is the priority. The null entry checks that both routing functions skip a missing
    // target: ids 101 to 103 are handled by targets behind it.
    const std::vector<plat::CmdTarget*> route{ &frame, nullptr, &view, &doc, &app };
    for (const auto& c : kRouteCases) {
        SCOPED_TRACE(c.what);
        g_ran.clear();
        const bool ran = plat::RouteCommand(route, c.id);
        EXPECT_EQ(ran, std::string(c.runner) != "");
        // When nobody runs the command the list must be empty too, so a handler that ran while the
        // routing returned false would be noticed.
        EXPECT_EQ(g_ran, ran ? std::vector<std::string>{ c.runner } : std::vector<std::string>{});
        const plat::CommandState state = plat::RouteUpdate(route, c.id);
        EXPECT_EQ(state.enabled, c.enabled);
        EXPECT_EQ(state.check, c.check);
        EXPECT_EQ(state.text, c.text);
    }
}

TEST(Routing, DerivedTableHidesBaseAndPassesRangeIds)
{
    DerivedDocT doc;
    g_ran.clear();
    EXPECT_TRUE(doc.OnCmdMsg(102));
    EXPECT_TRUE(doc.OnCmdMsg(101));
    EXPECT_EQ(g_ran, (std::vector<std::string>{ "derived", "doc" }));
    EXPECT_TRUE(doc.OnCmdMsg(110));
    EXPECT_TRUE(doc.OnCmdMsg(112));
    EXPECT_FALSE(doc.OnCmdMsg(113));
    EXPECT_EQ(doc.m_range, (std::vector<int>{ 110, 112 }));
}

class FrameCommands : public testing::Test
{
protected:
    void SetUp() override
    {
        // The scripted UI outlives a single test. Without the reset, file and help requests
        // recorded by an earlier test would spoil the exact counts and lists compared below.
        plat::DefaultScriptedUi().Reset();
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // the frame, view and document without checking the start again.
        ASSERT_TRUE(shell.Start(app));
    }

    // Members are destroyed in reverse order, so the application goes before the shell it was
    // started in.
    plat::HeadlessShell shell;
    ectest::ToyApp app;
};

TEST_F(FrameCommands, RouteRunsFrameChildViewDocumentApplication)
{
    const auto route = shell.Frame().GetCommandRoute();
    // Must stop the test on failure, because the lines below index up to route[4].
    ASSERT_EQ(route.size(), 5u);
    EXPECT_EQ(route[0], &shell.Frame());
    EXPECT_EQ(route[1], shell.Frame().MDIGetActive());
    EXPECT_EQ(route[2], app.ActiveView());
    EXPECT_EQ(route[3], app.ActiveDoc());
    EXPECT_EQ(route[4], &app);

    EXPECT_TRUE(shell.Command(ectest::kCmdViewHit));
    EXPECT_TRUE(shell.Command(ectest::kCmdCount));
    EXPECT_TRUE(shell.Command(ectest::kCmdAppHit));
    EXPECT_EQ(app.ActiveView()->m_viewHits, 1);
    EXPECT_EQ(app.ActiveDoc()->m_count, 1);
    EXPECT_EQ(app.m_appHits, 1);
}

TEST_F(FrameCommands, DisabledCommandIsIgnoredAndIdlePassSetsButtonsAndPanes)
{
    shell.Command(ectest::kCmdLock);
    // Unlike plat::RouteCommand, the shell refuses a command whose update says disabled: it
    // returns false and the document's count stays 0.
    EXPECT_FALSE(shell.Command(ectest::kCmdCount));
    EXPECT_EQ(app.ActiveDoc()->m_count, 0);

    // Needed before the states are read: the lock command came before it, and the pass brings the
    // resulting states into AppliedStates.
    shell.Idle();
    const auto& states = shell.AppliedStates();
    EXPECT_FALSE(states.at(ectest::kCmdCount).enabled);
    EXPECT_EQ(states.at(ectest::kCmdLock).check, 1);
    EXPECT_FALSE(states.at(ectest::kCmdNobody).enabled);
    EXPECT_TRUE(states.at(plat::kCmdFileNew).enabled);
    EXPECT_EQ(states.at(ectest::kCmdMode1).radio, true);
    EXPECT_EQ(shell.PaneText(1), "count 0");
    EXPECT_EQ(app.m_idlePasses, 1);

    // A hidden toolbar's buttons are not asked for.
    shell.Frame().ShowControlBar(plat::kIdMainToolbar, false);
    // The check depends on this second lock command releasing the first. The count command would
    // then be enabled again, so the false read after the pass is the answer left from the earlier
    // one, which shows that the hidden button was not asked.
    shell.Command(ectest::kCmdLock);
    shell.Idle();
    EXPECT_FALSE(shell.AppliedStates().at(ectest::kCmdCount).enabled);
}

TEST_F(FrameCommands, NoIdlePassWhilePumping)
{
    plat::SetPumpHook([this] { shell.Idle(); });
    plat::PumpMessages();
    // The hook captures this, so it has to be removed before the fixture is destroyed. Left in
    // place, a later pump would call into a dead object.
    plat::SetPumpHook({});
    EXPECT_EQ(app.m_idlePasses, 0);
    // The same call outside the pump does count, so it was the pumping that held back the earlier
    // pass.
    shell.Idle();
    EXPECT_EQ(app.m_idlePasses, 1);
}

TEST_F(FrameCommands, AcceleratorsFollowTheActiveTable)
{
    // With a document open the template's table is in force: F5 counts, Ctrl+O is no key.
    shell.Key(plat::VK_F1 + 4);
    EXPECT_EQ(app.ActiveDoc()->m_count, 1);
    shell.Key('O', plat::kModCtrl);
    // A key that the table in force does not know goes on to the active view. The assertion also
    // guards the index on the next line.
    ASSERT_EQ(app.ActiveView()->m_keys.size(), 1u);
    EXPECT_EQ(app.ActiveView()->m_keys[0].key, static_cast<unsigned>('O'));

    // A disabled command's key is taken but does nothing.
    shell.Command(ectest::kCmdLock);
    shell.Key(plat::VK_F1 + 4);
    EXPECT_EQ(app.ActiveDoc()->m_count, 1);
    EXPECT_EQ(app.ActiveView()->m_keys.size(), 1u);

    // Without documents the frame's table: Ctrl+O opens the file chooser.
    app.ActiveDoc()->SetModifiedFlag(false);
    // Closes the last document, which leaves no tabs and brings the frame's table into force.
    shell.Key('W', plat::kModCtrl);
    ASSERT_EQ(shell.Tabs().size(), 0u);
    shell.Key('O', plat::kModCtrl);
    // Exactly one request: the earlier Ctrl+O, pressed with a document open, must not have opened
    // the chooser.
    ASSERT_EQ(plat::DefaultScriptedUi().FileRequests().size(), 1u);
    EXPECT_EQ(plat::DefaultScriptedUi().FileRequests()[0].filter, "Toy Files (*.toy)|*.toy|All Files (*.*)|*.*||");
}

TEST_F(FrameCommands, HelpGoesToTheActiveResourceOrTheChosenCommand)
{
    auto& ui = plat::DefaultScriptedUi();
    app.SetHelpFilePath("/opt/toy/toy.chm");
    shell.Command(plat::kCmdHelp);
    shell.Command(plat::kCmdContextHelp);
    EXPECT_TRUE(shell.Frame().InContextHelpMode());
    // In context help mode the command is not run; its id is used to ask for help, so the count
    // stays 0. The mode ends with it: the finder command that follows acts normally and gives
    // context 0.
    shell.Command(ectest::kCmdCount);
    EXPECT_EQ(app.ActiveDoc()->m_count, 0);
    shell.Command(plat::kCmdHelpFinder);
    const std::vector<std::pair<std::string, int>> expected{
        { "/opt/toy/toy.chm", 0x20000 + ectest::kToyDocRes },
        { "/opt/toy/toy.chm", 0x10000 + ectest::kCmdCount },
        { "/opt/toy/toy.chm", 0 },
    };
    EXPECT_EQ(ui.HelpRequests(), expected);
}

TEST(MenuTables, CaptionsAndEditing)
{
    EXPECT_EQ(plat::MenuLabel("&Open...\tCtrl+O"), "&Open...");
    EXPECT_EQ(plat::ShortcutText("&Open...\tCtrl+O"), "Ctrl+O");
    EXPECT_EQ(plat::ShortcutText("E&xit"), "");
    EXPECT_EQ(plat::StripMnemonic("Save &As..."), "Save As...");
    // A doubled ampersand stands for a literal one and is kept as one, while a single one marks
    // the mnemonic and is dropped.
    EXPECT_EQ(plat::StripMnemonic("R&&D &Notes"), "R&D Notes");

    plat::MenuItem popup = plat::Popup("x",
                                       {
                                           plat::Item(1, "one"),
                                           plat::Popup("sub", { plat::Item(2, "two"), plat::Item(33120, "&Help") }),
                                       });
    // The id is looked for in nested popups too: 33120 sits in "sub", so the new item lands there,
    // between 2 and 33120.
    popup.InsertBefore(33120, plat::Item(3, "three"));
    EXPECT_EQ(popup.items[1].CommandIds(), (std::vector<int>{ 2, 3, 33120 }));
    EXPECT_TRUE(popup.Remove(2));
    EXPECT_FALSE(popup.Remove(2));
    EXPECT_TRUE(popup.SetCaption(3, "&Three"));
    ASSERT_NE(popup.Find(3), nullptr);
    EXPECT_EQ(popup.Find(3)->caption, "&Three");
    // With no item 99 to stand before, the new item goes to the end of the popup it was called on.
    // CommandIds lists that popup's own items and not those of "sub", hence 1 and 4.
    popup.InsertBefore(99, plat::Item(4, "four"));
    EXPECT_EQ(popup.CommandIds(), (std::vector<int>{ 1, 4 }));
}

} // namespace
