/*
 * Owns the toolbars, status panes and document windows, and passes changes on to m_host when there
 * is one, so the frame also works without a window. LoadFrame comes first, since it sets the
 * resource id that menus, accelerators and help fall back on. A key becomes a command id,
 * SendCommand asks the route for the command's state, and an enabled command then travels the same
 * route to its handler. m_active and m_activation hold plain pointers into m_children, so a child
 * must leave both before it is destroyed.
 */
#include "platform/MainFrame.h"

#include "platform/App.h"
#include "platform/ChildFrame.h"
#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/View.h"
#include "platform/cmdids.h"
#include "platform/cmdtables.h"
#include "platform/frontend.h"
#include "platform/ui.h"

#include <algorithm>

namespace plat {

// The first match wins. Separators have id 0, so asking for 0 finds the first separator.
int ToolBar::CommandToIndex(int id) const
{
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

MainFrame::MainFrame() = default;

MainFrame::~MainFrame()
{
    // Views and frames go before anything else of ours; their documents notice.
    m_active = nullptr;
    // Both lists of plain pointers are emptied before any child dies, so code run by a child's
    // destructor finds no dangling entry.
    m_activation.clear();
    while (!m_children.empty()) {
        ChildFrame* child = m_children.back().get();
        // The document is fetched while the child still exists, and told only after the child is
        // gone from m_children.
        Document* doc = child->GetActiveDocument();
        m_children.pop_back();
        if (doc)
            doc->OnFrameDestroyed();
    }
}

bool MainFrame::LoadFrame(int resourceId)
{
    m_resourceId = resourceId;
    const std::string s = LoadString(resourceId);
    // Without a line break, find returns npos and substr keeps the whole string; "Editor\nText"
    // gives "Editor".
    m_appTitle = s.substr(0, s.find('\n'));
    m_title = m_appTitle;
    // OnCreate runs while m_host is still null, so bars made there cause no host calls; the host
    // can read them from the frame when it is created.
    if (OnCreate() == -1)
        return false;
    m_shownMenuId = CurrentMenuId();
    if (FrontEnd* fe = GetFrontEnd())
        m_host = fe->CreateFrameHost(*this);
    return true;
}

int MainFrame::OnCreate()
{
    return 0;
}

void MainFrame::OnClose()
{
    App* app = App::Get();
    if (app) {
        // A refusal to save ends the close before any document has been closed.
        if (!app->SaveAllModified())
            return;
        app->CloseAllDocuments(false);
    }
    // A child that is still there vetoes the close, and OnDocumentsClosed does not run.
    if (!m_children.empty())
        return;
    OnDocumentsClosed();
    DestroyWindow();
}

void MainFrame::ShowWindow()
{
    if (m_host)
        m_host->Show();
}

void MainFrame::DestroyWindow()
{
    if (m_destroyed)
        return;
    // GetChildren returns a copy, so a child that removes itself from m_children does not disturb
    // the loop.
    for (ChildFrame* child : GetChildren())
        child->DestroyWindow();
    if (!m_children.empty())
        return;
    // The flag is set and the host pointer cleared before the host is called, so a nested
    // DestroyWindow returns at once and Destroy reaches the host a single time.
    m_destroyed = true;
    if (m_host) {
        FrameHost* host = m_host;
        m_host = nullptr;
        host->Destroy();
    }
    App* app = App::Get();
    // Only the application's own main frame ends the event loop.
    if (app && app->GetMainFrame() == this)
        app->PostQuit(0);
}

void MainFrame::SetWindowText(const std::string& title)
{
    // The frame's own text; the active document's title follows it, as it does on a frame whose
    // document windows are maximised.
    m_appTitle = title;
    OnUpdateFrameTitle();
}

void MainFrame::OnUpdateFrameTitle()
{
    std::string title = m_appTitle;
    // "Editor" with an active "notes.txt" gives "Editor - notes.txt". An empty frame text drops
    // the separator, and an untitled child leaves the frame text alone.
    if (m_active && !m_active->GetWindowText().empty())
        title += (title.empty() ? "" : " - ") + m_active->GetWindowText();
    if (title == m_title)
        return;
    m_title = title;
    if (m_host)
        m_host->SetTitle(title);
}

ToolBar* MainFrame::CreateToolBar(int controlId, int resourceId, const std::string& title, bool visible)
{
    const ToolbarResource* res = FindToolbar(resourceId);
    // A control id has to be unique, because GetToolBar returns the first bar that carries it.
    if (!res || GetToolBar(controlId))
        return nullptr;
    auto bar = std::make_unique<ToolBar>();
    bar->controlId = controlId;
    bar->resourceId = resourceId;
    bar->title = title;
    bar->visible = visible;
    for (int id : res->commands) {
        ToolbarButton b;
        b.id = id;
        bar->buttons.push_back(b);
    }
    m_toolbars.push_back(std::move(bar));
    BarsChanged();
    // The bar was moved into m_toolbars, so the pointer comes from there. It stays valid as the
    // vector grows, since the bar itself lives on the heap.
    return m_toolbars.back().get();
}

ToolBar* MainFrame::GetToolBar(int controlId)
{
    for (auto& bar : m_toolbars) {
        if (bar->controlId == controlId)
            return bar.get();
    }
    return nullptr;
}

void MainFrame::ShowControlBar(int controlId, bool show)
{
    if (controlId == kIdStatusBar) {
        if (m_host)
            m_host->ShowBar(controlId, show);
        return;
    }
    ToolBar* bar = GetToolBar(controlId);
    if (!bar || bar->visible == show)
        return;
    bar->visible = show;
    if (m_host)
        m_host->ShowBar(controlId, show);
}

bool MainFrame::IsControlBarVisible(int controlId) const
{
    for (const auto& bar : m_toolbars) {
        if (bar->controlId == controlId)
            return bar->visible;
    }
    return controlId == kIdStatusBar && m_hasStatusBar;
}

void MainFrame::BarsChanged()
{
    if (m_host)
        m_host->RebuildBars();
}

void MainFrame::CreateStatusBar(std::vector<StatusPane> panes)
{
    m_panes = std::move(panes);
    m_hasStatusBar = true;
    BarsChanged();
}

void MainFrame::SetPaneText(int index, const std::string& text)
{
    // The sign is checked before the cast to size_t, which would turn -1 into a huge index.
    // Indices out of range are ignored.
    if (index < 0 || index >= static_cast<int>(m_panes.size()))
        return;
    auto& pane = m_panes[static_cast<std::size_t>(index)];
    if (pane.text == text)
        return;
    pane.text = text;
    // The text is recorded whether or not there is a host to show it.
    RecordStatusText(text);
    if (m_host)
        m_host->SetPaneText(index, text);
}

std::string MainFrame::GetPaneText(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_panes.size()))
        return {};
    return m_panes[static_cast<std::size_t>(index)].text;
}

void MainFrame::SetToolbarOptions(const ToolbarOptions& options)
{
    if (options == m_toolbarOptions)
        return;
    m_toolbarOptions = options;
    BarsChanged();
}

// Falls back to the frame's own resource when there is no active child, document or template, or
// when the template's resource has no menu.
int MainFrame::CurrentMenuId() const
{
    if (m_active) {
        const Document* doc = m_active->GetActiveDocument();
        const DocTemplate* t = doc ? doc->GetDocTemplate() : nullptr;
        if (t && FindMenu(t->GetResourceId()))
            return t->GetResourceId();
    }
    return m_resourceId;
}

const Menu* MainFrame::GetCurrentMenu() const
{
    return FindMenu(CurrentMenuId());
}

// Falls back separately from the menu: a template with a menu but no accelerator table shows its
// own menu while the frame's keys stay in force.
const AcceleratorTable* MainFrame::GetCurrentAccelerators() const
{
    if (m_active) {
        const Document* doc = m_active->GetActiveDocument();
        const DocTemplate* t = doc ? doc->GetDocTemplate() : nullptr;
        if (t) {
            if (const AcceleratorTable* table = FindAccelerators(t->GetResourceId()))
                return table;
        }
    }
    return FindAccelerators(m_resourceId);
}

int MainFrame::TranslateAccelerator(int vk, unsigned modifiers) const
{
    const AcceleratorTable* table = GetCurrentAccelerators();
    return table ? table->Find(vk, modifiers) : 0;
}

bool MainFrame::PreTranslateKey(int vk, unsigned modifiers)
{
    const int id = TranslateAccelerator(vk, modifiers);
    // The result says whether the key is an accelerator, not whether its command ran. The key of a
    // disabled command is therefore still consumed and does not reach the view.
    if (id == 0)
        return false;
    SendCommand(id);
    return true;
}

// Compares menu ids, so switching between two windows with the same menu does not rebuild the
// bars. Accelerators need no such notice, as they are looked up at each key.
void MainFrame::NoteMenuChange()
{
    const int id = CurrentMenuId();
    if (id == m_shownMenuId)
        return;
    m_shownMenuId = id;
    BarsChanged();
}

void MainFrame::MDIActivate(ChildFrame* child)
{
    if (!child || child == m_active)
        return;
    // The pointer is only compared until it is found among the frame's own children, so an unknown
    // one is ignored without being dereferenced.
    if (std::none_of(m_children.begin(), m_children.end(), [child](const auto& c) { return c.get() == child; }))
        return;
    m_active = child;
    // Erasing before appending keeps each child in the list once, latest last: activating A in A,
    // B, C gives B, C, A.
    m_activation.erase(std::remove(m_activation.begin(), m_activation.end(), child), m_activation.end());
    m_activation.push_back(child);
    if (m_host)
        m_host->ChildActivated(*child);
    NoteMenuChange();
    OnUpdateFrameTitle();
}

void MainFrame::MDINext()
{
    MDIStep(1);
}

void MainFrame::MDIPrev()
{
    MDIStep(-1);
}

void MainFrame::MDIStep(int step)
{
    const auto children = GetChildren();
    const auto n = static_cast<long>(children.size());
    // This also keeps the modulo below from dividing by zero.
    if (n < 2)
        return;
    const auto at = std::find(children.begin(), children.end(), m_active);
    const long i = at == children.end() ? 0 : at - children.begin();
    // Adding n keeps the left operand from going negative, since the C++ remainder takes its sign:
    // with three children at index 0, a step of -1 gives (0 - 1 + 3) % 3 = 2, the last one.
    MDIActivate(children[static_cast<std::size_t>((i + step + n) % n)]);
}

std::vector<ChildFrame*> MainFrame::GetChildren() const
{
    std::vector<ChildFrame*> children;
    for (const auto& c : m_children)
        children.push_back(c.get());
    return children;
}

void MainFrame::AddChild(std::unique_ptr<ChildFrame> child)
{
    // The back pointer and the ownership are in place before the host hears of the child. Adding
    // does not activate it.
    child->m_main = this;
    ChildFrame* c = child.get();
    m_children.push_back(std::move(child));
    if (m_host)
        m_host->ChildAdded(*c);
}

void MainFrame::RemoveChild(ChildFrame* child)
{
    const auto it =
        std::find_if(m_children.begin(), m_children.end(), [child](const auto& c) { return c.get() == child; });
    if (it == m_children.end())
        return;
    // The host is told while the child is whole, because it may still need the child's view to
    // detach from it.
    if (m_host)
        m_host->ChildRemoved(*child);
    m_activation.erase(std::remove(m_activation.begin(), m_activation.end(), child), m_activation.end());
    const bool wasActive = m_active == child;
    // Clearing m_active keeps the title and route code from touching the dying child.
    if (wasActive)
        m_active = nullptr;
    // The child leaves the vector before its destructor runs, so code called from there sees a
    // consistent m_children without it.
    std::unique_ptr<ChildFrame> dying = std::move(*it);
    m_children.erase(it);
    dying.reset();
    if (wasActive && !m_activation.empty()) {
        // The back of the list is the window used last before this one: after A, B, C were
        // activated in turn, removing C activates B. MDIActivate also renews menu and title, hence
        // the early return.
        MDIActivate(m_activation.back());
        return;
    }
    NoteMenuChange();
    OnUpdateFrameTitle();
}

void MainFrame::OnChildTitleChanged(ChildFrame& child)
{
    if (m_host)
        m_host->ChildTitleChanged(child);
    if (&child == m_active)
        OnUpdateFrameTitle();
}

std::vector<CmdTarget*> MainFrame::GetCommandRoute() const
{
    // The route holds non-const targets because handlers change them, so this const method has to
    // cast itself.
    std::vector<CmdTarget*> route{ const_cast<MainFrame*>(this) };
    if (m_active) {
        route.push_back(m_active);
        // The document is reached through the view, so a child without a view adds neither.
        if (View* v = m_active->GetActiveView()) {
            route.push_back(v);
            if (Document* d = v->GetDocument())
                route.push_back(d);
        }
    }
    if (App* app = App::Get())
        route.push_back(app);
    return route;
}

bool MainFrame::SendCommand(int id)
{
    if (m_contextHelp && id != kCmdContextHelp) {
        // The mode covers one command and is cleared before help is shown. The command itself does
        // not run, even though the result is true, and its enabled state is not asked.
        m_contextHelp = false;
        ShowHelp(kHelpBaseCommand + static_cast<unsigned long>(id), HELP_CONTEXT);
        return true;
    }
    // The state is computed afresh instead of read from m_lastStates, which may date from an
    // earlier pass.
    if (!GetCommandState(id).enabled)
        return false;
    return RouteCommand(id);
}

bool MainFrame::RouteCommand(int id)
{
    // The qualifier is needed because the member of the same name hides the free function.
    return plat::RouteCommand(GetCommandRoute(), id);
}

CommandState MainFrame::GetCommandState(int id)
{
    CommandState state = RouteUpdate(GetCommandRoute(), id);
    m_lastStates[id] = state;
    return state;
}

void MainFrame::UpdateCommandUI()
{
    std::map<int, CommandState> states;
    for (const auto& bar : m_toolbars) {
        if (!bar->visible)
            continue;
        for (const auto& b : bar->buttons) {
            // A command that sits on several visible bars is computed once per pass.
            if (b.id != 0 && !states.count(b.id))
                states[b.id] = GetCommandState(b.id);
        }
    }
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        const int id = m_panes[i].id;
        if (id == 0)
            continue;
        const CommandState state = GetCommandState(id);
        states[id] = state;
        // A handler that supplies no text leaves the pane as it was; SetPaneText drops a text that
        // has not changed.
        if (state.text)
            SetPaneText(static_cast<int>(i), *state.text);
    }
    if (m_host)
        m_host->ApplyCommandStates(states);
}

// Separators are skipped and repeated ids computed once. Going through GetCommandState also
// refreshes what GetLastState returns.
std::map<int, CommandState> MainFrame::UpdateMenuPopup(const MenuItem& popup)
{
    std::map<int, CommandState> states;
    for (int id : popup.CommandIds()) {
        if (id != 0 && !states.count(id))
            states[id] = GetCommandState(id);
    }
    return states;
}

const CommandState* MainFrame::GetLastState(int id) const
{
    const auto it = m_lastStates.find(id);
    // Entries are never erased from m_lastStates and map nodes do not move, so the pointer holds
    // for the frame's life, but its content changes with the next GetCommandState for that id.
    return it == m_lastStates.end() ? nullptr : &it->second;
}

void MainFrame::ShowHelp(unsigned long data, unsigned command)
{
    const App* app = App::Get();
    // HTML help knows two cases here: HELP_CONTEXT keeps its context, while any other command,
    // such as HELP_FINDER or HELP_INDEX, opens the table of contents.
    if (app && app->UsesHtmlHelp())
        HtmlHelp(data, command == HELP_CONTEXT ? HH_HELP_CONTEXT : HH_DISPLAY_TOC);
    else
        WinHelp(data, command);
}

void MainFrame::WinHelp(unsigned long data, unsigned command)
{
    const App* app = App::Get();
    // Only HELP_CONTEXT uses data as a context number; for other commands it is dropped and 0 is
    // passed.
    const int context = command == HELP_CONTEXT ? static_cast<int>(data) : 0;
    (void)Ui().ShowHelp(app ? app->GetHelpFilePath() : std::string(), context);
}

void MainFrame::HtmlHelp(unsigned long data, unsigned command)
{
    const App* app = App::Get();
    const int context = command == HH_HELP_CONTEXT ? static_cast<int>(data) : 0;
    (void)Ui().ShowHelp(app ? app->GetHelpFilePath() : std::string(), context);
}

const CommandMap& MainFrame::GetCommandMap() const
{
    // Built on the first call and shared by all main frames, which works because the entries name
    // member functions and not objects.
    static const CommandMap map(CmdTarget::GetCommandMap(),
                                {
                                    OnCommand(kCmdHelp, &MainFrame::OnHelp),
                                    OnCommand(kCmdHelpFinder, &MainFrame::OnHelpFinder),
                                    OnCommand(kCmdDefaultHelp, &MainFrame::OnHelpIndex),
                                    OnCommand(kCmdContextHelp, &MainFrame::OnContextHelp),
                                });
    return map;
}

void MainFrame::OnHelp()
{
    // F1 asks for the help of what is in front: the active document's menu resource, else
    // the frame's own.
    ShowHelp(kHelpBaseResource + static_cast<unsigned long>(CurrentMenuId()), HELP_CONTEXT);
}

void MainFrame::OnHelpFinder()
{
    ShowHelp(0, HELP_FINDER);
}

void MainFrame::OnHelpIndex()
{
    ShowHelp(0, HELP_INDEX);
}

void MainFrame::OnContextHelp()
{
    // Only arms the mode: the next SendCommand with another id shows that command's help, unless
    // CancelContextHelp comes first.
    m_contextHelp = true;
}

} // namespace plat
