// A small application on the document/view/frame bases for the tests of the bases and of the
// front ends: a counter document, a view that draws it and records its input, a frame that
// can refuse to close, a main frame with a toolbar (one drop-down button) and two status panes,
// and the menus, toolbar and accelerators they are built from.
#pragma once

#include "platform/App.h"
#include "platform/ChildFrame.h"
#include "platform/CommandLineInfo.h"
#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/MainFrame.h"
#include "platform/View.h"
#include "platform/cmdids.h"
#include "platform/cmdtables.h"
#include "platform/keys.h"

#include <functional>
#include <string>
#include <vector>

namespace ectest {

constexpr int kToyFrameRes = 128;   ///< frame menu, accelerators and title
constexpr int kToyDocRes = 738;     ///< the template's menu and accelerators
constexpr int kToyToolbarRes = 358; ///< main toolbar
constexpr int kToyPopupRes = 415;   ///< drop-down menu of the toolbar's Count button
constexpr int kToyContextRes = 861; ///< the view's context menu

constexpr int kCmdCount = 32790; ///< document: count + 1
constexpr int kCmdLock = 32791;  ///< document: toggles the lock that disables Count
// The three mode ids must stay consecutive: the document maps them as one range, and the menus
// write the middle one, 32965, as kCmdMode1 + 1.
constexpr int kCmdMode1 = 32964; ///< document: radio range 32964..32966
constexpr int kCmdMode3 = 32966;
constexpr int kCmdViewHit = 33120; ///< view
constexpr int kCmdAppHit = 32999;  ///< application
constexpr int kCmdNobody = 32800;  ///< on the toolbar, handled by nobody
constexpr int kCmdPane = 40001;    ///< the second status pane's update

// Fills the resource tables that the classes below look up by id. ToyApp::InitInstance calls it
// before it makes the template and the main frame; a test that uses the tables without ToyApp has
// to call it itself.
inline void RegisterToyResources()
{
    using plat::Item;
    using plat::Popup;
    using plat::Separator;
    // Has to stay ahead of the registrations, which would otherwise be cleared again.
    plat::ClearResources();
    plat::RegisterString(kToyFrameRes, "Toy Studio");
    plat::RegisterString(kCmdCount, "Add one to the count\nCount");
    plat::RegisterString(kCmdLock, "Lock the count\nLock");
    plat::RegisterMenu({ kToyFrameRes,
                         {
                             Popup("&File",
                                   {
                                       Item(plat::kCmdFileNew, "&New\tCtrl+N"),
                                       Item(plat::kCmdFileOpen, "&Open...\tCtrl+O"),
                                       Separator(),
                                       Item(plat::kCmdFileMruFirst, "Recent File"),
                                       Separator(),
                                       Item(plat::kCmdAppExit, "E&xit"),
                                   }),
                             Popup("&Help", { Item(kCmdAppHit, "&Old Help") }),
                         } });
    plat::RegisterMenu({ kToyDocRes,
                         {
                             Popup("&File",
                                   {
                                       Item(plat::kCmdFileNew, "&New\tCtrl+N"),
                                       Item(plat::kCmdFileClose, "&Close"),
                                       Item(plat::kCmdFileSaveAs, "Save &As..."),
                                   }),
                             Popup("&Count",
                                   {
                                       Item(kCmdCount, "&Count\tF5"),
                                       Item(kCmdLock, "&Lock"),
                                       Popup("&Mode",
                                             {
                                                 Item(kCmdMode1, "Mode &1"),
                                                 Item(kCmdMode1 + 1, "Mode &2"),
                                                 Item(kCmdMode3, "Mode &3"),
                                             }),
                                   }),
                         } });
    // Shorter than the document menu's Mode list: the third mode is left out here.
    plat::RegisterMenu({ kToyPopupRes,
                         { Popup("Modes",
                                 {
                                     Item(kCmdMode1, "&1 first"),
                                     Item(kCmdMode1 + 1, "&2 second"),
                                 }) } });
    // Mixes a command of the document with one of the view, so the one menu exercises both command
    // maps.
    plat::RegisterMenu({ kToyContextRes,
                         { Popup("view",
                                 {
                                     Item(kCmdCount, "&Count"),
                                     Item(kCmdViewHit, "&Help\tF1"),
                                 }) } });
    // kCmdNobody has no handler in the toy classes, which gives the tests a button whose command
    // goes unanswered. kCmdMode1 has to stay in the list, because ToyMainFrame::OnCreate looks its
    // button up to turn it into the drop-down.
    plat::RegisterToolbar({ kToyToolbarRes, { plat::kCmdFileNew, 0, kCmdCount, kCmdLock, 0, kCmdNobody, kCmdMode1 } });
    plat::RegisterAccelerators({ kToyFrameRes,
                                 {
                                     { 'N', plat::kModCtrl, plat::kCmdFileNew },
                                     { 'O', plat::kModCtrl, plat::kCmdFileOpen },
                                 } });
    // VK_F1 + 4 is F5, the key that the Count item's text names. Text and table are written
    // separately, so a changed shortcut needs both. Ctrl+N stands in the frame's table as well,
    // Ctrl+O only there.
    plat::RegisterAccelerators({ kToyDocRes,
                                 {
                                     { 'N', plat::kModCtrl, plat::kCmdFileNew },
                                     { plat::VK_F1 + 4, plat::kModNone, kCmdCount },
                                     { 'W', plat::kModCtrl, plat::kCmdFileClose },
                                 } });
}

// A document whose whole state is a counter, a lock and a mode. The command handlers change these
// fields and the update handlers derive the look of menu items, buttons and the status pane from
// them, so a test can either send a command or set a field and then check what the interface
// shows.
class ToyDoc : public plat::Document
{
public:
    int m_count = 0;
    bool m_locked = false;
    // Holds a command id, not an index from 0, so that OnUpdateMode can compare it directly with
    // the id of the item being updated.
    int m_mode = kCmdMode1;
    bool m_refuseClose = false; ///< CanCloseFrame says no
    std::vector<std::string> m_opened;

    bool OnOpenDocument(const std::string& path) override
    {
        if (!Document::OnOpenDocument(path))
            return false;
        // Reached only when the base class has accepted the file, so a failed open leaves no
        // entry; opening the same path twice leaves two.
        m_opened.push_back(path);
        return true;
    }
    // With m_refuseClose set the base class is not asked at all, so whatever it would do on
    // closing does not happen either.
    bool CanCloseFrame(plat::ChildFrame* frame) override { return !m_refuseClose && Document::CanCloseFrame(frame); }

protected:
    const plat::CommandMap& GetCommandMap() const override
    {
        // Built once at the first call and shared by all ToyDoc objects; it holds member function
        // pointers, not an object. The base class's map is passed in so that its commands remain
        // reachable from here.
        static const plat::CommandMap map(Document::GetCommandMap(),
                                          {
                                              plat::OnCommand(kCmdCount, &ToyDoc::OnCount),
                                              plat::OnUpdateUI(kCmdCount, &ToyDoc::OnUpdateCount),
                                              plat::OnCommand(kCmdLock, &ToyDoc::OnLock),
                                              plat::OnUpdateUI(kCmdLock, &ToyDoc::OnUpdateLock),
                                              plat::OnCommandRange(kCmdMode1, kCmdMode3, &ToyDoc::OnMode),
                                              plat::OnUpdateUIRange(kCmdMode1, kCmdMode3, &ToyDoc::OnUpdateMode),
                                              plat::OnUpdateUI(kCmdPane, &ToyDoc::OnUpdatePane),
                                          });
        return map;
    }
    void OnCount()
    {
        // The count changes before the views are told, so a view that redraws in response already
        // shows the new number.
        ++m_count;
        SetModifiedFlag();
        UpdateAllViews(nullptr);
    }
    // The lock works through this handler alone: OnCount does not look at m_locked, so a direct
    // call counts even while the command is disabled.
    void OnUpdateCount(plat::CmdUI* pCmdUI) { pCmdUI->Enable(!m_locked); }
    // Unlike OnCount this neither marks the document modified nor updates the views; the check
    // mark follows at the next OnUpdateLock.
    void OnLock() { m_locked = !m_locked; }
    void OnUpdateLock(plat::CmdUI* pCmdUI) { pCmdUI->SetCheck(m_locked ? 1 : 0); }
    // One handler serves the whole range and receives the id that was chosen. Choosing 32965
    // stores 32965, after which OnUpdateMode sets the radio mark for that item and clears it for
    // 32964 and 32966.
    void OnMode(int id) { m_mode = id; }
    void OnUpdateMode(plat::CmdUI* pCmdUI) { pCmdUI->SetRadio(pCmdUI->Id() == m_mode); }
    // Gives the second status pane its text: after three counts it reads "count 3".
    void OnUpdatePane(plat::CmdUI* pCmdUI) { pCmdUI->SetText("count " + std::to_string(m_count)); }
};

// A view that writes down what reaches it: keys, mouse events, draws, context menu points and its
// own command. The records only grow, in order of arrival, so a test compares them with what it
// sent or clears them between steps.
class ToyView : public plat::View
{
public:
    struct Key
    {
        unsigned key;
        unsigned flags;
    };
    std::vector<Key> m_keys;
    std::vector<std::string> m_mouse;
    int m_draws = 0;
    int m_viewHits = 0;
    std::vector<plat::Point> m_contextPoints;
    /// Runs inside OnDraw, after the drawing (a long operation started from the draw).
    std::function<void(ToyView&)> m_duringDraw;

    // The cast is unchecked and holds because ToyApp's template pairs this view with ToyDoc; a
    // view without a document gets null.
    ToyDoc* Doc() const { return static_cast<ToyDoc*>(GetDocument()); }

    void OnDraw(plat::DrawContext& dc) override
    {
        // Counted before anything is drawn, so code run from m_duringDraw already finds the
        // current draw in the number.
        ++m_draws;
        const plat::Size size = GetClientSize();
        // The fill covers the client area and therefore has to come before the text.
        dc.FillRect({ 0, 0, size.cx, size.cy }, plat::SolidBrush(plat::RGB(255, 0, 0)));
        // Shows "count -1" when the view has no document, a value that counting up from 0 does not
        // reach.
        dc.TextOut(10, 10, "count " + std::to_string(Doc() ? Doc()->m_count : -1));
        if (m_duringDraw)
            m_duringDraw(*this);
    }
    // The second argument is dropped; only the key and its flags are kept.
    void OnKeyDown(unsigned key, unsigned, unsigned flags) override { m_keys.push_back({ key, flags }); }
    void OnLButtonDown(unsigned flags, plat::Point p) override { Note("ldown", flags, p); }
    void OnLButtonDblClk(unsigned flags, plat::Point p) override { Note("ldbl", flags, p); }
    void OnMouseMove(unsigned flags, plat::Point p) override { Note("move", flags, p); }
    bool OnMouseWheel(unsigned flags, short delta, plat::Point p) override
    {
        Note("wheel" + std::to_string(delta), flags, p);
        return true;
    }
    void OnContextMenu(plat::Point screen) override
    {
        // Noted before the menu is tracked, so the point is on record while the menu is up, and
        // also when no menu is registered.
        m_contextPoints.push_back(screen);
        // Takes the first popup, so the registered context menu must not be empty.
        if (const plat::Menu* menu = plat::FindMenu(kToyContextRes))
            TrackPopupMenu(menu->popups.front(), screen);
    }

protected:
    const plat::CommandMap& GetCommandMap() const override
    {
        static const plat::CommandMap map(View::GetCommandMap(),
                                          {
                                              plat::OnCommand(kCmdViewHit, &ToyView::OnViewHit),
                                          });
        return map;
    }
    void OnViewHit() { ++m_viewHits; }

private:
    void Note(const std::string& what, unsigned flags, plat::Point p)
    {
        // Joins name, flags and position: a wheel step of -120 without flags at (10, 20) becomes
        // "wheel-120 0 10,20". Tests compare these strings exactly, so a change of format breaks
        // them.
        m_mouse.push_back(what + " " + std::to_string(flags) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
};

class ToyFrame : public plat::ChildFrame
{
public:
    bool m_refuse = false; ///< OnClose says no, as a frame does during a run
    int m_closeRequests = 0;

    void OnClose() override
    {
        // Counts refused requests as well, so a test can tell a refusal from a request that never
        // arrived.
        ++m_closeRequests;
        // Without the call of the base class the frame's own closing does not take place.
        if (m_refuse)
            return;
        ChildFrame::OnClose();
    }
};

class ToyMainFrame : public plat::MainFrame
{
public:
    // Builds the toolbar from the registered resources and then the status bar; without a toolbar
    // it reports failure with -1 and makes no status bar.
    int OnCreate() override
    {
        plat::ToolBar* bar = CreateToolBar(plat::kIdMainToolbar, kToyToolbarRes, "Main Toolbar");
        if (!bar)
            return -1;
        // The index is used unchecked: it is valid because RegisterToyResources lists kCmdMode1 on
        // this toolbar.
        const int at = bar->CommandToIndex(kCmdMode1);
        bar->buttons[static_cast<std::size_t>(at)].dropDown = true;
        bar->buttons[static_cast<std::size_t>(at)].menuId = kToyPopupRes;
        bar->buttons[static_cast<std::size_t>(at)].text = "Modes";
        // The second pane carries kCmdPane as its id, the command whose text ToyDoc::OnUpdatePane
        // supplies; it starts empty.
        CreateStatusBar({ { 0, -1, "Ready" }, { kCmdPane, 120, "" } });
        return 0;
    }
};

class ToyApp : public plat::App
{
public:
    int m_idlePasses = 0;
    int m_appHits = 0;

    ToyDoc* ActiveDoc() const { return static_cast<ToyDoc*>(GetActiveDocument()); }
    // Null when there is no main frame, no active child or no view in it. The cast relies on the
    // template, which makes no view but ToyView.
    ToyView* ActiveView() const
    {
        plat::ChildFrame* child = GetMainFrame() ? GetMainFrame()->MDIGetActive() : nullptr;
        return child ? static_cast<ToyView*>(child->GetActiveView()) : nullptr;
    }

    bool InitInstance() override
    {
        // First, because the template and the frame created below refer to these resources by id.
        RegisterToyResources();
        LoadStdProfileSettings(8);
        // The string is split by line breaks into five fields: two empty ones, "Toy", the file
        // filter and the extension.
        AddDocTemplate(
            plat::DocTemplate::Make<ToyDoc, ToyFrame, ToyView>(kToyDocRes, "\n\nToy\nToy Files (*.toy)\n.toy"));
        auto frame = std::make_unique<ToyMainFrame>();
        // Loaded while still owned here: on failure the frame is destroyed with the pointer and
        // the application never receives it.
        if (!frame->LoadFrame(kToyFrameRes))
            return false;
        SetMainFrame(std::move(frame));
        plat::CommandLineInfo info;
        ParseCommandLine(info);
        // Runs with the main frame already set; a failure ends the start before the window is
        // shown.
        if (!ProcessShellCommand(info))
            return false;
        GetMainFrame()->ShowWindow();
        return true;
    }
    bool OnIdle(long count) override
    {
        // The count goes up only on the first call of an idle spell: calls with 0, 1, 2 and then 0
        // again add two passes, not four.
        if (count == 0)
            ++m_idlePasses;
        return App::OnIdle(count);
    }

protected:
    const plat::CommandMap& GetCommandMap() const override
    {
        static const plat::CommandMap map(App::GetCommandMap(),
                                          {
                                              plat::OnCommand(kCmdAppHit, &ToyApp::OnAppHit),
                                          });
        return map;
    }
    void OnAppHit() { ++m_appHits; }
};

} // namespace ectest
