// Leaving the application with an unsaved run beside a saved file (offscreen): File > Exit and the
// window's close button ask about the unsaved data before anything closes. Cancel leaves every
// window as it was, tabs and maximised windows included; Yes closes them all and the program.
#include "app/CEcApp.h"
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "platform/ChildFrame.h"
#include "platform/MainFrame.h"
#include "platform/View.h"
#include "platform/cmdids.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kUnsavedQuestion = "Present data has not been saved! Close without saving?!";

std::string WriteSmallCv(const std::string& folder)
{
    CExpData d(131072);
    d.m_iTechnique = 0;
    d.m_strTechAbbr = "CV";
    d.m_fHighE = 0.5f;
    d.m_fLowE = -0.5f;
    d.m_fSampleInterval = 0.001f;
    d.m_fSegments = 1.0f;
    d.m_iSegmentFrom = 1;
    d.m_iSegmentTo = 1;
    d.m_iPointCount = 100;
    for (int i = 0; i < d.m_iPointCount; ++i) {
        d.m_pX[i] = 0.5f - 0.01f * static_cast<float>(i);
        d.m_pY[i] = 1e-6f * static_cast<float>(i % 7);
    }
    const std::string path = folder + "/saved.bin";
    EXPECT_EQ(d.WriteDataFile(path), 1);
    return path;
}

// Every document window, with its tab text and whether it fills the area.
struct WindowState
{
    std::string title;
    bool maximized;
    bool operator==(const WindowState&) const = default;
};

std::vector<WindowState> Windows(gui::MainWindow& window)
{
    std::vector<WindowState> out;
    for (QMdiSubWindow* sub : window.MdiArea()->subWindowList())
        out.push_back({ sub->windowTitle().toStdString(), sub->isMaximized() });
    return out;
}

struct ExitCase
{
    const char* what;
    bool closeButton; ///< the window's close button; else File > Exit
};
constexpr ExitCase kCases[] = {
    { "File > Exit", false },
    { "the window's close button", true },
};

} // namespace

TEST(QtExit, CancelLeavesEveryWindowAndYesClosesAll)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ectest::EnsureApp();
        ectest::TempHome home;
        plat::ScriptedUi ui;
        plat::SetUi(&ui);
        g_iRunning = 0;
        const std::string file = WriteSmallCv(home.Path());
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        g_iOverrideWarning = 1;
        gui::MainWindow* window = frontEnd->Window();
        plat::MainFrame* frame = app->GetMainFrame();
        ASSERT_TRUE(ectest::WaitFor([&] { return frame->MDIGetActive() != nullptr; }));

        // The start-up document holds an unsaved run; the file opened after it is saved.
        auto* run = dynamic_cast<CEcDoc*>(frame->MDIGetActive()->GetActiveView()->GetDocument());
        ASSERT_NE(run, nullptr);
        run->m_iDataSaved = 0;
        run->m_strTitle = "Run Unsaved";
        run->SetTitle(run->m_strTitle);
        ASSERT_NE(app->OpenDocumentFile(file), nullptr);
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 2; }));
        ASSERT_TRUE(ectest::WaitFor([&] { return Windows(*window).size() == 2 && Windows(*window)[1].maximized; }));
        const std::vector<WindowState> before = Windows(*window);

        auto askToLeave = [&] {
            if (c.closeButton)
                window->close();
            else
                frame->SendCommand(plat::kCmdAppExit);
        };

        // Cancel: one question, about the unsaved run; nothing closes, nothing moves.
        ui.QueueAnswer(plat::Answer::Cancel);
        const int passes = frontEnd->IdlePasses();
        askToLeave();
        // The question is asked, and what the answer left queued has run up to an idle pass.
        frontEnd->RequestIdle();
        EXPECT_TRUE(ectest::WaitFor([&] { return !ui.Boxes().empty() && frontEnd->IdlePasses() > passes; }));
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].text, kUnsavedQuestion);
        EXPECT_FALSE(frame->IsDestroyed());
        EXPECT_EQ(app->GetDocuments().size(), 2u);
        EXPECT_EQ(Windows(*window), before);
        EXPECT_TRUE(window->isVisible());

        // Yes: both documents and the program close, without a second question.
        ui.QueueAnswer(plat::Answer::Yes);
        askToLeave();
        EXPECT_TRUE(ectest::WaitFor([&] { return frame->IsDestroyed(); }));
        EXPECT_EQ(ui.Boxes().size(), 2u);
        EXPECT_TRUE(app->GetDocuments().empty());
        app->ExitInstance();
        app.reset();
        frontEnd.reset();
        plat::SetUi(nullptr);
    }
}

TEST(QtExit, TheWindowsLeftStayMaximisedWhenOneCloses)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    g_iRunning = 0;
    const std::string file = WriteSmallCv(home.Path());
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        g_iOverrideWarning = 0;
        gui::MainWindow* window = frontEnd->Window();
        plat::MainFrame* frame = app->GetMainFrame();
        ASSERT_NE(app->OpenDocumentFile(file), nullptr);
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 2; }));
        frame->MDIGetActive()->OnClose();
        ASSERT_TRUE(ectest::WaitFor([&] { return Windows(*window).size() == 1; }));
        EXPECT_TRUE(ectest::WaitFor([&] { return Windows(*window)[0].maximized; }));
        const QMdiSubWindow* left = window->MdiArea()->subWindowList().front();
        EXPECT_EQ(left->size(), window->MdiArea()->viewport()->size());
        frame->OnClose();
        app->ExitInstance();
    }
    plat::SetUi(nullptr);
}
