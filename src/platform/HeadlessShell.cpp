/*
 * Serves the main frame as both front end and window host, turning calls such as Command, Key and
 * Mouse into the frame's and views' own input paths and storing what the frame sends back for
 * later reading. Construction registers the shell, and this has to happen before the frame loads,
 * because the frame asks the registered front end for its host at that moment. Start stores the
 * application pointer that Frame, Idle and Exit dereference unchecked, so it comes before them.
 * Child windows arrive through ChildAdded, which gives their view a slot as host, and leave
 * through ChildRemoved, which takes it away.
 */
#include "platform/HeadlessShell.h"

#include "platform/App.h"
#include "platform/ChildFrame.h"
#include "platform/MainFrame.h"
#include "platform/RecordingDC.h"

#include <algorithm>

namespace plat {

class HeadlessShell::ViewSlot : public ViewHost
{
public:
    ViewSlot(HeadlessShell& shell, View& view)
        : m_shell(shell)
        , m_view(view)
    { }

    void Invalidate() override { }
    Point ClientOrigin() const override { return m_shell.m_origin; }

    // Records the popup, then answers from the queue in the order the answers were put in, one per
    // popup. With 5 queued, the first popup returns 5 and the next returns 0, as if dismissed.
    int TrackPopupMenu(const MenuItem& popup, Point screen) override
    {
        PopupShown shown{ popup, screen, {} };
        ChildFrame* frame = m_view.GetParentFrame();
        // A view outside a main frame still has its popup recorded, only with no states.
        if (frame && frame->GetMDIFrame())
            shown.states = frame->GetMDIFrame()->UpdateMenuPopup(popup);
        m_shell.m_popups.push_back(std::move(shown));
        if (m_shell.m_popupAnswers.empty())
            return 0;
        const int id = m_shell.m_popupAnswers.front();
        m_shell.m_popupAnswers.pop_front();
        return id;
    }

private:
    HeadlessShell& m_shell;
    View& m_view;
};

HeadlessShell::HeadlessShell()
{
    SetFrontEnd(this);
}

HeadlessShell::~HeadlessShell()
{
    // Destroy clears m_frame, and the frame may have been given another host, so only a frame that
    // still points here is detached.
    if (m_frame && m_frame->GetHost() == this)
        m_frame->SetHost(nullptr);
    // The slots die with m_views, so each view has to let go of its raw host pointer first.
    for (auto& [view, slot] : m_views)
        view->SetHost(nullptr);
    if (GetFrontEnd() == this)
        SetFrontEnd(nullptr);
}

bool HeadlessShell::Start(App& app, std::vector<std::string> args)
{
    m_app = &app;
    app.SetCommandLine(std::move(args));
    if (!app.InitInstance()) {
        app.ExitInstance();
        return false;
    }
    return true;
}

int HeadlessShell::Exit()
{
    return m_app->ExitInstance();
}

MainFrame& HeadlessShell::Frame() const
{
    return *m_app->GetMainFrame();
}

bool HeadlessShell::Command(int id)
{
    return Frame().SendCommand(id);
}

CommandState HeadlessShell::State(int id)
{
    return Frame().GetCommandState(id);
}

void HeadlessShell::Idle()
{
    // The count starts at 0 and rises by one per call; the loop ends only when RunIdle returns
    // false.
    for (long count = 0; m_app->RunIdle(count); ++count) {
    }
}

void HeadlessShell::Key(int vk, unsigned modifiers)
{
    if (Frame().PreTranslateKey(vk, modifiers))
        return;
    ChildFrame* child = Frame().MDIGetActive();
    View* view = child ? child->GetActiveView() : nullptr;
    if (!view)
        return;
    view->DispatchKey(true, vk, modifiers);
    // The key may have closed its window; the release goes to the view only while it is there.
    child = Frame().MDIGetActive();
    // The old view pointer is only compared here, not dereferenced, so it may already be dead. A
    // key that activated another window also gets no release.
    if (child && child->GetActiveView() == view)
        view->DispatchKey(false, vk, modifiers);
}

void HeadlessShell::Mouse(View& view, MouseMsg msg, Point client, unsigned flags, int wheelDelta)
{
    view.DispatchMouse(msg, flags, client, wheelDelta);
}

void HeadlessShell::Resize(ChildFrame& child, int cx, int cy)
{
    child.Resize(cx, cy);
}

std::vector<std::string> HeadlessShell::Paint(View& view)
{
    const Size size = view.GetClientSize();
    RecordingDC dc(size.cx, size.cy);
    view.Draw(dc);
    return dc.Log();
}

int HeadlessShell::PaintPending()
{
    // The views are gathered first because drawing runs view code, and m_views must not change
    // while it is being iterated.
    std::vector<View*> pending;
    for (auto& [view, slot] : m_views) {
        if (view->IsInvalid())
            pending.push_back(view);
    }
    for (View* v : pending)
        Paint(*v);
    return static_cast<int>(pending.size());
}

std::string HeadlessShell::PaneText(int index) const
{
    const auto it = m_panes.find(index);
    return it == m_panes.end() ? std::string() : it->second;
}

std::vector<ChildFrame*> HeadlessShell::Tabs() const
{
    return m_tabs;
}

bool HeadlessShell::BarVisible(int controlId) const
{
    const auto it = m_barVisible.find(controlId);
    return it != m_barVisible.end() && it->second;
}

FrameHost* HeadlessShell::CreateFrameHost(MainFrame& frame)
{
    // The frame sends titles and bars only when they change, so what it set before it had a host
    // is read here once.
    m_frame = &frame;
    m_title = frame.GetWindowText();
    RebuildBars();
    return this;
}

void HeadlessShell::Quit(int)
{
    m_quit = true;
}

void HeadlessShell::RebuildBars()
{
    ++m_rebuilds;
    if (!m_frame)
        return;
    for (const auto& bar : m_frame->GetToolBars())
        m_barVisible[bar->controlId] = bar->visible;
    const auto& panes = m_frame->GetStatusPanes();
    for (std::size_t i = 0; i < panes.size(); ++i)
        m_panes[static_cast<int>(i)] = panes[i].text;
}

void HeadlessShell::ShowBar(int controlId, bool show)
{
    m_barVisible[controlId] = show;
}

void HeadlessShell::SetTitle(const std::string& title)
{
    m_title = title;
}

void HeadlessShell::SetPaneText(int index, const std::string& text)
{
    m_panes[index] = text;
}

void HeadlessShell::ApplyCommandStates(const std::map<int, CommandState>& states)
{
    for (const auto& [id, state] : states)
        m_applied[id] = state;
}

void HeadlessShell::ChildAdded(ChildFrame& child)
{
    m_tabs.push_back(&child);
    if (View* view = child.GetActiveView()) {
        auto slot = std::make_unique<ViewSlot>(*this, *view);
        // The view gets a raw pointer while m_views owns the slot. Moving the unique_ptr into the
        // map leaves the slot's address unchanged.
        view->SetHost(slot.get());
        m_views[view] = std::move(slot);
    }
    child.Resize(m_clientSize.cx, m_clientSize.cy);
}

void HeadlessShell::ChildRemoved(ChildFrame& child)
{
    m_tabs.erase(std::remove(m_tabs.begin(), m_tabs.end(), &child), m_tabs.end());
    if (m_activeTab == &child)
        m_activeTab = nullptr;
    if (View* view = child.GetActiveView()) {
        // The frame calls this before it destroys the child, so the view is still alive. It is
        // detached before the erase, which deletes its host.
        view->SetHost(nullptr);
        m_views.erase(view);
    }
}

void HeadlessShell::ChildActivated(ChildFrame& child)
{
    m_activeTab = &child;
}

void HeadlessShell::ChildTitleChanged(ChildFrame&)
{ }

void HeadlessShell::Show()
{
    m_shown = true;
}

void HeadlessShell::Destroy()
{
    m_destroyed = true;
    // Without the pointer, a later RebuildBars only counts, and the destructor leaves the frame
    // alone.
    m_frame = nullptr;
}

bool HeadlessShell::GetBarPlacement(int controlId, BarPlacement& placement) const
{
    const auto it = m_placements.find(controlId);
    if (it == m_placements.end())
        return false;
    placement = it->second;
    return true;
}

bool HeadlessShell::SetBarPlacement(int controlId, const BarPlacement& placement)
{
    m_placements[controlId] = placement;
    return true;
}

void HeadlessShell::SetWindowSize(int width, int height)
{
    // The top left corner stays put: with left at 100, a width of 800 puts right at 900.
    m_window.right = m_window.left + width;
    m_window.bottom = m_window.top + height;
}

} // namespace plat
