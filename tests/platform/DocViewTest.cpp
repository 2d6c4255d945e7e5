// The document/view/frame/application bases on a toy application in the headless shell:
// titles, the modified flag, recent files, the command line, close refusals, sizing, input
// and drawing of views.
#include "platform/HeadlessShell.h"
#include "platform/RecentFileList.h"
#include "platform/ui.h"
#include "support/ToyApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using ectest::ToyApp;
using ectest::ToyDoc;
using ectest::ToyFrame;

// Leaves a small file in a temp folder that these tests share and returns its full path. A
// repeated name truncates the earlier file, so a second call with that name starts from the same
// content.
std::string MakeFile(const std::string& name)
{
    const auto dir = std::filesystem::temp_directory_path() / "ecstudio-docview";
    std::filesystem::create_directories(dir);
    const auto path = dir / name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is handed out.
    std::ofstream(path) << "toy";
    return path.string();
}

// Gives each test its own shell and application, while the scripted user interface is one object
// for the whole process. The application is declared after the shell, so it is destroyed first.
class DocView : public testing::Test
{
protected:
    // Without the reset, answers queued and boxes recorded by an earlier test would remain, and
    // the exact counts of boxes and file requests below would fail.
    void SetUp() override { plat::DefaultScriptedUi().Reset(); }

    plat::ScriptedUi& ui = plat::DefaultScriptedUi();
    plat::HeadlessShell shell;
    ToyApp app;
};

TEST_F(DocView, NewDocumentTitlesAndSwitchesTheMenu)
{
    ASSERT_TRUE(shell.Start(app));
    EXPECT_TRUE(shell.Shown());
    ASSERT_EQ(shell.Tabs().size(), 1u);
    EXPECT_EQ(shell.Tabs()[0]->GetWindowText(), "Untitled");
    EXPECT_EQ(shell.ActiveTab(), shell.Tabs()[0]);
    EXPECT_EQ(shell.Title(), "Toy Studio - Untitled");
    // The frame shows the document menu while a document is open and falls back to its own menu
    // once the last one closes, as checked after the close command.
    EXPECT_EQ(shell.Frame().GetCurrentMenu()->id, ectest::kToyDocRes);

    app.ActiveDoc()->SetTitle("run 1");
    EXPECT_EQ(shell.Tabs()[0]->GetWindowText(), "run 1");
    EXPECT_EQ(shell.Title(), "Toy Studio - run 1");

    shell.Command(plat::kCmdFileClose);
    EXPECT_TRUE(shell.Tabs().empty());
    EXPECT_EQ(app.GetDocuments().size(), 0u);
    EXPECT_EQ(shell.Frame().GetCurrentMenu()->id, ectest::kToyFrameRes);
    EXPECT_EQ(shell.Title(), "Toy Studio");
}

TEST_F(DocView, ModifiedDocumentAsksBeforeClosing)
{
    ASSERT_TRUE(shell.Start(app));
    shell.Command(ectest::kCmdCount);
    ASSERT_TRUE(app.ActiveDoc()->IsModified());

    // Answers are queued ahead of the command because the box is raised and answered while the
    // command runs.
    ui.QueueAnswer(plat::Answer::Cancel);
    shell.Command(plat::kCmdFileClose);
    ASSERT_EQ(shell.Tabs().size(), 1u);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Save changes to Untitled?");
    EXPECT_EQ(ui.Boxes()[0].buttons, plat::MsgButtons::YesNoCancel);

    // Yes with a cancelled Save As keeps the document too.
    ui.QueueAnswer(plat::Answer::Yes);
    // No file answer is queued here, so the file request raised by the Yes comes back cancelled
    // and the close is given up.
    shell.Command(plat::kCmdFileClose);
    EXPECT_EQ(shell.Tabs().size(), 1u);
    EXPECT_EQ(ui.FileRequests().size(), 1u);

    ui.QueueAnswer(plat::Answer::No);
    shell.Command(plat::kCmdFileClose);
    EXPECT_TRUE(shell.Tabs().empty());
}

TEST_F(DocView, SaveAsNamesTheDocumentAndListsIt)
{
    ASSERT_TRUE(shell.Start(app));
    shell.Command(ectest::kCmdCount);
    const std::string path = MakeFile("saved.toy");
    ui.AnswerFile({ true, { path }, 1 });
    shell.Command(plat::kCmdFileSaveAs);
    EXPECT_FALSE(app.ActiveDoc()->IsModified());
    EXPECT_EQ(app.ActiveDoc()->GetPathName(), path);
    // The tab shows just the file name, while the document and the recent list keep the full path.
    EXPECT_EQ(shell.Tabs()[0]->GetWindowText(), "saved.toy");
    EXPECT_EQ((*app.GetRecentFileList())[0], path);
}

// Ten additions to a list of eight leave run10 down to run3. Adding run5 again moves it to the
// front instead of repeating it, giving 5, 10, 9, 8, 7, 6, 4, 3.
TEST(RecentFiles, NewestFirstEachOnceAtMostEight)
{
    plat::RecentFileList list(8);
    for (int i = 1; i <= 10; ++i)
        list.Add("/data/run" + std::to_string(i) + ".bin");
    // The path is spelled with "./" so that it matches the existing entry only if paths are
    // normalized before they are compared.
    list.Add("/data/./run5.bin");
    ASSERT_EQ(list.GetCount(), 8);
    EXPECT_EQ(list[0], "/data/run5.bin");
    EXPECT_EQ(list[1], "/data/run10.bin");
    EXPECT_EQ(list[7], "/data/run3.bin");
    list.Remove(0);
    // An index outside the list is ignored, so only the removal of entry 0 counts and seven
    // entries remain. Reading past them at index 7 gives an empty string.
    list.Remove(42);
    EXPECT_EQ(list.GetCount(), 7);
    EXPECT_EQ(list[0], "/data/run10.bin");
    EXPECT_EQ(list[7], "");
    list.Add("/data/R&D.bin");
    // The first "&" marks the digit as the menu mnemonic. The one in the file name is doubled so
    // that the menu shows it literally.
    EXPECT_EQ(list.MenuCaption(0), "&1 /data/R&&D.bin");
}

// Files open in argument order, so b is the newest and is stored as File1. The second application
// can know these entries only through the stored profile, as it shares no list with the first.
TEST_F(DocView, RecentFilesSurviveARestartAndOpenFromTheMenu)
{
    const std::string a = MakeFile("a.toy");
    const std::string b = MakeFile("b.toy");
    ASSERT_TRUE(shell.Start(app, { a, b }));
    ASSERT_EQ(app.GetDocuments().size(), 2u);
    shell.Frame().OnClose();
    EXPECT_TRUE(shell.Destroyed());
    EXPECT_TRUE(shell.QuitPosted());
    EXPECT_EQ(shell.Exit(), 0);
    EXPECT_EQ(app.GetProfileString("Recent File List", "File1", ""), b);
    EXPECT_EQ(app.GetProfileString("Recent File List", "File2", ""), a);

    plat::HeadlessShell second;
    ToyApp again;
    ASSERT_TRUE(second.Start(again));
    ASSERT_EQ(again.GetRecentFileList()->Entries(), (std::vector<std::string>{ b, a }));
    EXPECT_TRUE(second.State(plat::kCmdFileMruFirst + 1).enabled);
    // The list is b, a at this point, so the second menu entry opens a. That moves a to the front,
    // which is why the same command further down refers to b.
    second.Command(plat::kCmdFileMruFirst + 1);
    ASSERT_NE(again.ActiveDoc(), nullptr);
    EXPECT_EQ(again.ActiveDoc()->m_opened, (std::vector<std::string>{ a }));

    // An entry whose file has gone leaves the list, with a box.
    std::filesystem::remove(b);
    second.Command(plat::kCmdFileMruFirst + 1);
    EXPECT_EQ(again.GetRecentFileList()->Entries(), (std::vector<std::string>{ a }));
    ASSERT_FALSE(ui.Boxes().empty());
    EXPECT_EQ(ui.Boxes().back().text, "Cannot open the file \"" + b + "\": No such file or directory.");
}

// One row of the parser table: the arguments given, then the flags expected without their leading
// character, and the files expected in order.
struct CommandLineCase
{
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> flags;
    std::vector<std::string> files;
};

// A leading slash can begin a flag or an absolute path. "/runmacro:/tmp/a b.mcr" stays one flag
// although its value holds slashes, while "/home/user/data/a.bin" is a file.
TEST(CommandLine, FlagsAndFiles)
{
    const CommandLineCase cases[] = {
        { "no arguments", {}, {}, {} },
        { "dash and slash flags lose their character", { "-p", "/runmacro:m.mcr" }, { "p", "runmacro:m.mcr" }, {} },
        { "a flag's value may be an absolute path", { "/runmacro:/tmp/a b.mcr" }, { "runmacro:/tmp/a b.mcr" }, {} },
        { "an absolute path is a file",
          { "/home/user/data/a.bin", "b.bin" },
          {},
          { "/home/user/data/a.bin", "b.bin" } },
        { "letter case is kept", { "-RunMacro:x" }, { "RunMacro:x" }, {} },
        { "the bare flag", { "/runmacro:" }, { "runmacro:" }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ToyApp app;
        app.SetCommandLine(c.args);
        plat::CommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_flags, c.flags);
        EXPECT_EQ(info.m_files, c.files);
        // One file is enough to select opening; flags alone still select a new document. With
        // several files, the first becomes the file name.
        EXPECT_EQ(info.m_shellCommand,
                  c.files.empty() ? plat::CommandLineInfo::FileNew : plat::CommandLineInfo::FileOpen);
        EXPECT_EQ(info.m_fileName, c.files.empty() ? "" : c.files.front());
    }
    // A file in the root folder that exists is a file, not a flag.
    EXPECT_FALSE(plat::CommandLineInfo::IsFlag("/"));
}

TEST_F(DocView, StartWithAMissingFileFails)
{
    // The helper creates gone.toy, but the path with the added suffix is not created, so the open
    // fails inside an existing folder.
    EXPECT_FALSE(shell.Start(app, { MakeFile("gone.toy") + ".missing" }));
    EXPECT_TRUE(shell.Tabs().empty());
    ASSERT_EQ(ui.Boxes().size(), 1u);
}

TEST_F(DocView, OpeningAnOpenFileActivatesIt)
{
    const std::string a = MakeFile("same.toy");
    ASSERT_TRUE(shell.Start(app, { a }));
    // The new document takes the activation away from the first tab, so the reopen below has a
    // visible effect: it returns the existing document, activates its tab and adds none.
    shell.Command(plat::kCmdFileNew);
    ASSERT_EQ(shell.Tabs().size(), 2u);
    EXPECT_EQ(shell.ActiveTab(), shell.Tabs()[1]);
    EXPECT_EQ(app.OpenDocumentFile(a), app.GetDocuments()[0]);
    EXPECT_EQ(shell.ActiveTab(), shell.Tabs()[0]);
    EXPECT_EQ(shell.Tabs().size(), 2u);

    // With two tabs, stepping wraps at both ends: next goes from 0 to 1 and back to 0, then
    // previous goes from 0 to 1.
    shell.Frame().MDINext();
    EXPECT_EQ(shell.ActiveTab(), shell.Tabs()[1]);
    shell.Frame().MDINext();
    EXPECT_EQ(shell.ActiveTab(), shell.Tabs()[0]);
    shell.Frame().MDIPrev();
    EXPECT_EQ(shell.ActiveTab(), shell.Tabs()[1]);
}

TEST_F(DocView, CloseRefusals)
{
    ASSERT_TRUE(shell.Start(app));
    auto* frame = static_cast<ToyFrame*>(shell.Tabs()[0]);

    frame->m_refuse = true;
    frame->OnClose();
    EXPECT_EQ(shell.Tabs().size(), 1u);
    // Each refusal is lifted before the next is tried, so that a tab that stays open has a single
    // cause.
    frame->m_refuse = false;

    app.ActiveDoc()->m_refuseClose = true;
    frame->OnClose();
    EXPECT_EQ(shell.Tabs().size(), 1u);
    app.ActiveDoc()->m_refuseClose = false;

    // A window stays while its view is inside a draw.
    app.ActiveView()->m_duringDraw = [this, frame](ectest::ToyView&) {
        frame->OnClose();
        frame->DestroyWindow();
        shell.Frame().DestroyWindow();
    };
    shell.Paint(*app.ActiveView());
    EXPECT_EQ(shell.Tabs().size(), 1u);
    EXPECT_FALSE(shell.Destroyed());
    // The hook captures a raw pointer to the frame, so it is dropped before the commands below
    // close that frame.
    app.ActiveView()->m_duringDraw = nullptr;

    // The main window: a cancelled save keeps everything; otherwise it goes and the loop ends.
    shell.Command(ectest::kCmdCount);
    ui.QueueAnswer(plat::Answer::Cancel);
    shell.Command(plat::kCmdAppExit);
    EXPECT_FALSE(shell.Destroyed());
    EXPECT_EQ(shell.Tabs().size(), 1u);
    ui.QueueAnswer(plat::Answer::No);
    shell.Command(plat::kCmdAppExit);
    EXPECT_TRUE(shell.Destroyed());
    EXPECT_TRUE(app.IsQuitPosted());
    EXPECT_TRUE(app.GetDocuments().empty());
}

TEST_F(DocView, SizingPublishesTheClientSizeAndDrawsTheView)
{
    ASSERT_TRUE(shell.Start(app));
    // Painting uses up the pending request, so a second pass straight after finds nothing to draw.
    ASSERT_EQ(shell.PaintPending(), 1);
    EXPECT_EQ(shell.PaintPending(), 0);

    shell.Resize(*shell.Tabs()[0], 300, 200);
    EXPECT_EQ(g_iClientWidth, 300);
    EXPECT_EQ(g_iClientHeight, 200);
    EXPECT_EQ(app.ActiveView()->GetClientSize(), (plat::Size{ 300, 200 }));
    EXPECT_TRUE(app.ActiveView()->IsInvalid());

    shell.Command(ectest::kCmdCount);
    const auto log = shell.Paint(*app.ActiveView());
    // In a log line the logical coordinates stand before the "@" and the device pixels after it.
    // They are equal here, so the view fills its client area in pixel units.
    EXPECT_NE(std::find(log.begin(), log.end(), "fillrect 0,0 300,200 #ff0000 @ 0,0 300,200"), log.end());
    EXPECT_TRUE(
        std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.find("'count 1'") != l.npos; }));
    EXPECT_FALSE(app.ActiveView()->IsInvalid());

    const plat::View& v = *app.ActiveView();
    // The canvas runs from 0 to 10000 on both axes with y pointing up, while client y points down.
    // For (150, 50) in 300 x 200, x is 150/300 * 10000 = 5000 and y is (200 - 50)/200 * 10000 =
    // 7500.
    EXPECT_EQ(v.ClientToCanvas({ 0, 200 }), (plat::Point{ 0, 0 }));
    EXPECT_EQ(v.ClientToCanvas({ 300, 0 }), (plat::Point{ 10000, 10000 }));
    EXPECT_EQ(v.ClientToCanvas({ 150, 50 }), (plat::Point{ 5000, 7500 }));
}

struct ScanCase
{
    int vk;
    // The low byte is the scan code and 0x100 marks an extended key. Up and numpad 8 share scan
    // code 72, so that bit alone tells them apart.
    unsigned flags;
};

TEST_F(DocView, KeysReachTheViewWithScanCodes)
{
    ASSERT_TRUE(shell.Start(app));
    const ScanCase cases[] = {
        { plat::VK_ESCAPE, 1 },
        { 'R', 19 },
        { 'T', 20 },
        { 'A', 30 },
        { 'F', 33 },
        { 'L', 38 },
        { plat::VK_OEM_5, 43 },
        { 'C', 46 },
        { 'B', 48 },
        { plat::VK_OEM_2, 53 },
        { plat::VK_UP, 72 | 0x100 },
        { plat::VK_LEFT, 75 | 0x100 },
        { plat::VK_RIGHT, 77 | 0x100 },
        { plat::VK_DOWN, 80 | 0x100 },
        { plat::VK_INSERT, 82 | 0x100 },
        { plat::VK_DELETE, 83 | 0x100 },
        { plat::VK_NUMPAD0 + 8, 72 },
    };
    for (const auto& c : cases)
        shell.Key(c.vk);
    const auto& keys = app.ActiveView()->m_keys;
    // A fatal check, because the loop uses the same index for both the received keys and the
    // table.
    ASSERT_EQ(keys.size(), std::size(cases));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keys[i].key, static_cast<unsigned>(cases[i].vk));
        EXPECT_EQ(keys[i].flags, cases[i].flags);
    }
    // The two true arguments add bits 13 and 14 to the scan code: 19 + 8192 + 16384 = 24595.
    EXPECT_EQ(plat::KeyFlags('R', true, true), 19u | (1u << 13) | (1u << 14));
}

TEST_F(DocView, MouseAndContextMenu)
{
    shell.SetClientOrigin({ 100, 50 });
    ASSERT_TRUE(shell.Start(app));
    ectest::ToyView& view = *app.ActiveView();
    shell.Mouse(view, plat::MouseMsg::LButtonDown, { 30, 40 }, plat::MK_LBUTTON | plat::MK_SHIFT);
    shell.Mouse(view, plat::MouseMsg::LButtonDblClk, { 31, 41 }, plat::MK_LBUTTON);
    shell.Mouse(view, plat::MouseMsg::MouseMove, { 5, 6 }, 0);
    shell.Mouse(view, plat::MouseMsg::MouseWheel, { 5, 6 }, plat::MK_CONTROL, -plat::WHEEL_DELTA);
    // Buttons and moves report client coordinates, but the wheel reports screen ones: (5, 6) plus
    // the origin (100, 50) gives 105,56. The number before the point is the key mask, such as 1 +
    // 4 = 5 for left button with Shift.
    EXPECT_EQ(view.m_mouse,
              (std::vector<std::string>{ "ldown 5 30,40", "ldbl 1 31,41", "move 0 5,6", "wheel-120 8 105,56" }));

    // Right button up opens the context menu there; its choice runs as a menu command.
    shell.QueuePopupAnswer(ectest::kCmdCount);
    shell.Mouse(view, plat::MouseMsg::RButtonUp, { 10, 20 }, 0);
    ASSERT_EQ(shell.Popups().size(), 1u);
    // The popup is placed in screen coordinates, the client point (10, 20) plus the origin (100,
    // 50).
    EXPECT_EQ(shell.Popups()[0].screen, (plat::Point{ 110, 70 }));
    EXPECT_TRUE(shell.Popups()[0].states.at(ectest::kCmdCount).enabled);
    EXPECT_EQ(app.ActiveDoc()->m_count, 1);

    // The context-menu key asks at (-1, -1).
    shell.Key(plat::VK_APPS);
    // The point (-1, -1) tells the view that the request came from the keyboard and has no mouse
    // position, so the client origin is not added to it.
    EXPECT_EQ(view.m_contextPoints.back(), (plat::Point{ -1, -1 }));
}

} // namespace
