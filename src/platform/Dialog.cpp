// A declarative modal dialog: its controls as declared, their state while it is open, and its
// life from the opening to its end.
#include "platform/Dialog.h"

#include "platform/ui.h"

#include <algorithm>

namespace plat {

namespace {

// One router serves all dialogs; the function-local static is built on first use, so it can be set
// at any point of start-up.
std::function<void(int)>& HelpRouter()
{
    static std::function<void(int)> router;
    return router;
}

} // namespace

// ---- Control ----

bool Control::TakesFocus() const
{
    // Kinds that only display never take the focus, whatever their flags say.
    switch (kind) {
    case ControlKind::Static:
    case ControlKind::Note:
    case ControlKind::Group:
    case ControlKind::Progress:
        return false;
    default:
        return tabStop && enabled && visible;
    }
}

bool Control::IsCloseButton() const
{
    return kind == ControlKind::Button && (id == kIdOk || id == kIdCancel || id == kIdHelp);
}

// Each of these calls returns the declaration itself, so they chain: AddEdit(id,
// "Name").ReadOnly().NoTabStop().
ControlDecl& ControlDecl::At(int x, int y, int width, int height)
{
    m_c.x = x;
    m_c.y = y;
    m_c.width = width;
    m_c.height = height;
    return *this;
}

ControlDecl& ControlDecl::MultiLine()
{
    m_c.multiLine = true;
    return *this;
}

ControlDecl& ControlDecl::NoWrap()
{
    m_c.noWrap = true;
    return *this;
}

ControlDecl& ControlDecl::ReadOnly()
{
    m_c.readOnly = true;
    return *this;
}

ControlDecl& ControlDecl::NoTabStop()
{
    m_c.tabStop = false;
    return *this;
}

ControlDecl& ControlDecl::Sorted()
{
    m_c.sorted = true;
    return *this;
}

ControlDecl& ControlDecl::Hidden()
{
    // Only the starting state: Initialize copies it to visible at each opening, so a later Show
    // lasts for one opening.
    m_c.startsHidden = true;
    return *this;
}

ControlDecl& ControlDecl::Disabled()
{
    m_c.startsDisabled = true;
    return *this;
}

ControlDecl& ControlDecl::StartGroup()
{
    m_c.groupStart = true;
    return *this;
}

ControlDecl& ControlDecl::Entries(std::initializer_list<const char*> entries)
{
    // Kept apart from the live entries; Initialize copies them in at each opening.
    m_c.templateEntries.assign(entries.begin(), entries.end());
    return *this;
}

ControlDecl& ControlDecl::Entries(const std::vector<std::string>& entries)
{
    m_c.templateEntries = entries;
    return *this;
}

ControlDecl& ControlDecl::Range(int min, int max)
{
    m_c.rangeMin = min;
    m_c.rangeMax = max;
    return *this;
}

ControlDecl& ControlDecl::InPlaceOf(int id)
{
    m_c.placeOf = id;
    return *this;
}

ControlDecl& ControlDecl::Beside(int id)
{
    m_c.besideOf = id;
    return *this;
}

ControlDecl& ControlDecl::NewColumn()
{
    m_c.newColumn = true;
    return *this;
}

ControlDecl& ControlDecl::LabelAbove()
{
    m_c.labelAbove = true;
    return *this;
}

// ---- Dialog: declaration ----

Dialog::Dialog(int resourceId, std::string caption)
    : m_resourceId(resourceId)
    , m_caption(std::move(caption))
{ }

// Every Add function ends here, so grouping and the check for repeated ids hold for all kinds.
ControlDecl Dialog::Declare(int id, ControlKind kind, std::string label)
{
    Control c;
    c.id = id;
    c.kind = kind;
    c.label = std::move(label);
    // Index of the open Group control in m_controls, or -1 outside a group.
    c.group = m_openGroup;
    // A radio that follows another kind starts a group by itself, and further radios join it. Two
    // radio groups in a row therefore need StartGroup on the second.
    if (kind == ControlKind::Radio)
        c.groupStart = m_controls.empty() || m_controls.back().kind != ControlKind::Radio;
    // A repeated id is reported but still added, and lookups then find the first control with it.
    // kIdStatic may repeat because nothing is looked up by it.
    if (id != kIdStatic && Lookup(id))
        std::fprintf(stderr, "dialog %d: control id %d declared twice\n", m_resourceId, id);
    m_controls.push_back(std::move(c));
    return ControlDecl(m_controls.back());
}

ControlDecl Dialog::AddEdit(int id, std::string label)
{
    return Declare(id, ControlKind::Edit, std::move(label));
}

ControlDecl Dialog::AddCheck(int id, std::string label)
{
    return Declare(id, ControlKind::Check, std::move(label));
}

ControlDecl Dialog::AddRadio(int id, std::string label)
{
    return Declare(id, ControlKind::Radio, std::move(label));
}

void Dialog::AddRadios(int firstId, std::initializer_list<const char*> labels)
{
    int id = firstId;
    for (const char* label : labels) {
        // Ids run on from firstId: three labels from 100 give 100, 101 and 102. StartGroup
        // separates them from radios declared just before.
        auto decl = AddRadio(id, label);
        if (id == firstId)
            decl.StartGroup();
        ++id;
    }
}

ControlDecl Dialog::AddCombo(int id, std::string label)
{
    return Declare(id, ControlKind::Combo, std::move(label));
}

ControlDecl Dialog::AddList(int id, std::string label)
{
    return Declare(id, ControlKind::List, std::move(label));
}

ControlDecl Dialog::AddMultiList(int id, std::string label)
{
    return Declare(id, ControlKind::MultiList, std::move(label));
}

ControlDecl Dialog::AddStatic(int id, std::string label)
{
    return Declare(id, ControlKind::Static, std::move(label));
}

ControlDecl Dialog::AddNote(std::string text, int id)
{
    return Declare(id, ControlKind::Note, std::move(text));
}

ControlDecl Dialog::AddButton(int id, std::string label)
{
    return Declare(id, ControlKind::Button, std::move(label));
}

ControlDecl Dialog::AddScrollBar(int id, std::string label)
{
    return Declare(id, ControlKind::ScrollBar, std::move(label));
}

ControlDecl Dialog::AddProgress(int id, std::string label)
{
    return Declare(id, ControlKind::Progress, std::move(label));
}

ControlDecl Dialog::AddTree(int id, std::string label)
{
    return Declare(id, ControlKind::Tree, std::move(label));
}

ControlDecl Dialog::BeginGroup(std::string label, int id)
{
    // Groups do not nest: an open one is ended first, so that the new Group control belongs to
    // none. Controls declared next carry its index.
    m_openGroup = -1;
    auto decl = Declare(id, ControlKind::Group, std::move(label));
    m_openGroup = static_cast<int>(m_controls.size()) - 1;
    return decl;
}

void Dialog::EndGroup()
{
    m_openGroup = -1;
}

void Dialog::AddOkCancel(bool help)
{
    AddButton(kIdOk, "OK");
    AddButton(kIdCancel, "Cancel");
    if (help)
        AddButton(kIdHelp, "&Help");
}

void Dialog::On(Notify code, int id, std::function<void()> handler)
{
    // A single id is stored as the range id..id with the argument dropped, so SendNotify treats
    // both forms alike.
    m_handlers.push_back({ code, id, id, [h = std::move(handler)](int) { h(); } });
}

void Dialog::OnRange(Notify code, int firstId, int lastId, std::function<void(int id)> handler)
{
    m_handlers.push_back({ code, firstId, lastId, std::move(handler) });
}

// ---- Dialog: lookup ----

Control* Dialog::Lookup(int id)
{
    const int i = IndexOf(id);
    return i < 0 ? nullptr : &m_controls[static_cast<std::size_t>(i)];
}

const Control* Dialog::LookupConst(int id) const
{
    const int i = IndexOf(id);
    return i < 0 ? nullptr : &m_controls[static_cast<std::size_t>(i)];
}

const Control* Dialog::Find(int id) const
{
    return LookupConst(id);
}

int Dialog::IndexOf(int id) const
{
    // Controls without an id of their own share kIdStatic, so it never names one; setters then do
    // nothing and getters return their defaults.
    if (id == kIdStatic)
        return -1;
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (m_controls[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

std::vector<int> Dialog::RadioGroup(int radioId) const
{
    std::vector<int> ids;
    int i = IndexOf(radioId);
    if (i < 0 || m_controls[static_cast<std::size_t>(i)].kind != ControlKind::Radio)
        return ids;
    // Declare marks the first radio of each run as a group start, so the walk back stays among
    // radios. With groups 10, 11 and 12, 13, asking for 13 steps back to 12 and collects 12, 13.
    while (i > 0 && !m_controls[static_cast<std::size_t>(i)].groupStart)
        --i;
    for (auto k = static_cast<std::size_t>(i); k < m_controls.size(); ++k) {
        const Control& c = m_controls[k];
        if (c.kind != ControlKind::Radio || (c.groupStart && k != static_cast<std::size_t>(i)))
            break;
        ids.push_back(c.id);
    }
    return ids;
}

// ---- Dialog: life ----

int Dialog::DoModal()
{
    return Ui().RunDialog(*this);
}

// Clears the texts, checks, selections, timers and result left by an earlier opening, so the same
// object can be opened again.
void Dialog::Initialize()
{
    for (Control& c : m_controls) {
        // Buttons, boxes and fixed texts show their caption; edits and read-outs start empty.
        const bool captioned = c.kind == ControlKind::Check || c.kind == ControlKind::Radio
            || c.kind == ControlKind::Button || c.kind == ControlKind::Group || c.kind == ControlKind::Note;
        c.text = captioned ? c.label : std::string();
        c.check = 0;
        c.curSel = -1;
        c.selected.clear();
        c.entries = c.templateEntries;
        // Sorts the copy, leaving templateEntries as declared. AddString's binary search relies on
        // this order.
        if (c.sorted)
            std::sort(c.entries.begin(), c.entries.end());
        c.enabled = !c.startsDisabled;
        c.visible = !c.startsHidden;
        c.pos = c.rangeMin;
        c.fillColor = -1;
        c.maxChars = 0;
        c.items.clear();
        c.selectedItem = 0;
        c.nextHandle = 1;
        c.shownRows = 0;
    }
    // Dialog state is reset before OnInitDialog, since that hook may itself start timers, set a
    // height or end the dialog.
    m_timers.clear();
    m_askedHeight = 0;
    m_ended = false;
    m_result = 0;
    m_focusId = kIdStatic;
    // True hands the focus to the first control able to take it, tested only now because
    // OnInitDialog may have hidden or disabled some. An override that places the focus itself must
    // return false, or its choice is replaced.
    if (OnInitDialog()) {
        for (const Control& c : m_controls) {
            if (c.TakesFocus()) {
                GotoControl(c.id);
                break;
            }
        }
    }
}

bool Dialog::OnInitDialog()
{
    // Fills the controls from the dialog's data; an override that wants this must call it.
    UpdateData(false);
    return true;
}

void Dialog::DoDataExchange(DataExchange&)
{ }

bool Dialog::UpdateData(bool save)
{
    // One DoDataExchange serves both directions: the exchange object carries the direction and
    // remembers a failure.
    DataExchange dx(*this, save);
    DoDataExchange(dx);
    return !dx.Failed();
}

void Dialog::OnOK()
{
    // A failed exchange leaves the dialog open with its controls as they are.
    if (UpdateData(true))
        EndDialog(kIdOk);
}

void Dialog::OnCancel()
{
    EndDialog(kIdCancel);
}

void Dialog::OnHelp()
{
    // An empty std::function tests false, and calling one would throw, so the front end's help is
    // used instead.
    if (HelpRouter())
        HelpRouter()(HelpContext());
    else
        (void)Ui().ShowHelp(std::string(), HelpContext());
}

void Dialog::OnTimer(int)
{ }

void Dialog::EndDialog(int result)
{
    // Only marks the end: the rest of the calling handler still runs, and a second call would
    // replace the result.
    m_ended = true;
    m_result = result;
    m_timers.clear();
}

void Dialog::SendNotify(int id, Notify code)
{
    // Handlers are tried in the order they were registered and the first match ends the search, so
    // a narrow handler must be registered before a range that covers it.
    for (const Handler& h : m_handlers) {
        if (h.code == code && id >= h.firstId && id <= h.lastId) {
            h.run(id);
            return;
        }
    }
    // Reached only when no handler matched. A Clicked handler for kIdOk thus replaces OnOK and has
    // to call it if the usual ending is wanted.
    if (code != Notify::Clicked)
        return;
    if (id == kIdOk)
        OnOK();
    else if (id == kIdCancel)
        OnCancel();
    else if (id == kIdHelp)
        OnHelp();
}

void Dialog::SendScroll(int id, ScrollCode code, int thumb)
{
    // Stored before the notification because handlers receive only the id; they take code and
    // thumb from the dialog.
    m_scrollCode = code;
    m_scrollThumb = thumb;
    SendNotify(id, Notify::Scroll);
}

void Dialog::FireTimer(int timerId)
{
    // Drops a tick that arrives after KillTimer or EndDialog.
    if (!m_ended && m_timers.count(timerId))
        OnTimer(timerId);
}

void Dialog::SetTimer(int timerId, int periodMs)
{
    // Setting a running timer's id again replaces its period; zero or a negative period becomes 1
    // ms.
    m_timers[timerId] = std::max(1, periodMs);
}

void Dialog::KillTimer(int timerId)
{
    m_timers.erase(timerId);
}

void Dialog::SetHelpRouter(std::function<void(int)> router)
{
    HelpRouter() = std::move(router);
}

// ---- Dialog: control state ----

std::string Dialog::GetText(int id) const
{
    // A combo answers with its selected entry, so text given by SetText does not show here, and
    // without a selection the result is empty.
    const Control* c = LookupConst(id);
    if (!c)
        return {};
    // A drop-down list shows its selected entry.
    if (c->kind == ControlKind::Combo)
        return GetEntry(id, c->curSel);
    return c->text;
}

void Dialog::SetText(int id, const std::string& text)
{
    if (Control* c = Lookup(id))
        c->text = text;
}

void Dialog::SetFillColor(int id, std::uint32_t color)
{
    // Keeps the low 24 bits: 0xFF102030 becomes 0x102030. A set colour is therefore never -1,
    // which means none.
    if (Control* c = Lookup(id))
        c->fillColor = color & 0xFFFFFFu;
}

long long Dialog::GetFillColor(int id) const
{
    const Control* c = LookupConst(id);
    return c ? c->fillColor : -1;
}

int Dialog::GetCheck(int id) const
{
    const Control* c = LookupConst(id);
    return c ? c->check : 0;
}

void Dialog::SetCheck(int id, int check)
{
    // A value outside 0 to 2 unchecks the control.
    if (Control* c = Lookup(id))
        c->check = check >= 0 && check <= 2 ? check : 0;
}

void Dialog::CheckRadio(int firstId, int lastId, int checkId)
{
    // Goes by id range, not by radio group, and touches any kind of control in it. A checkId
    // outside the range clears them all.
    for (Control& c : m_controls) {
        if (c.id >= firstId && c.id <= lastId)
            c.check = c.id == checkId ? 1 : 0;
    }
}

int Dialog::GetCheckedRadio(int firstId, int lastId) const
{
    for (const Control& c : m_controls) {
        if (c.id >= firstId && c.id <= lastId && c.check == 1)
            return c.id;
    }
    return 0;
}

void Dialog::Enable(int id, bool enable)
{
    if (Control* c = Lookup(id))
        c->enabled = enable;
}

bool Dialog::IsEnabled(int id) const
{
    const Control* c = LookupConst(id);
    return c && c->enabled;
}

void Dialog::Show(int id, bool show)
{
    if (Control* c = Lookup(id))
        c->visible = show;
}

bool Dialog::IsVisible(int id) const
{
    const Control* c = LookupConst(id);
    return c && c->visible;
}

void Dialog::GotoControl(int id)
{
    m_focusId = id;
    // Counts repeated requests for the same id too, which m_focusId alone could not show.
    ++m_focusRequests;
}

int Dialog::AddString(int id, const std::string& entry)
{
    Control* c = Lookup(id);
    if (!c)
        return -1;
    if (c->sorted) {
        // Equal entries go after those already there. The indices behind the new entry move up to
        // stay on the same text: with "a", "c" and curSel 1, adding "b" at 1 makes curSel 2, still
        // "c".
        const auto at = std::upper_bound(c->entries.begin(), c->entries.end(), entry);
        const int index = static_cast<int>(at - c->entries.begin());
        c->entries.insert(at, entry);
        if (c->curSel >= index)
            ++c->curSel;
        for (int& s : c->selected) {
            if (s >= index)
                ++s;
        }
        return index;
    }
    c->entries.push_back(entry);
    return static_cast<int>(c->entries.size()) - 1;
}

void Dialog::AddStrings(int id, std::initializer_list<const char*> entries)
{
    for (const char* e : entries)
        AddString(id, e);
}

void Dialog::ResetContent(int id)
{
    if (Control* c = Lookup(id)) {
        c->entries.clear();
        // Old indices would point at nothing, or at the wrong entry once the list is refilled.
        c->curSel = -1;
        c->selected.clear();
    }
}

int Dialog::GetCount(int id) const
{
    const Control* c = LookupConst(id);
    return c ? static_cast<int>(c->entries.size()) : 0;
}

std::string Dialog::GetEntry(int id, int index) const
{
    const Control* c = LookupConst(id);
    // Accepts the -1 that GetCurSel gives for no selection, so its result can be passed straight
    // in.
    if (!c || index < 0 || index >= static_cast<int>(c->entries.size()))
        return {};
    return c->entries[static_cast<std::size_t>(index)];
}

int Dialog::SetCurSel(int id, int index)
{
    Control* c = Lookup(id);
    if (!c)
        return -1;
    // Any index outside the list clears the selection, which makes -1 the way to deselect.
    c->curSel = index >= 0 && index < static_cast<int>(c->entries.size()) ? index : -1;
    return c->curSel;
}

int Dialog::GetCurSel(int id) const
{
    const Control* c = LookupConst(id);
    return c ? c->curSel : -1;
}

int Dialog::FindEntry(int id, const std::string& entry) const
{
    const Control* c = LookupConst(id);
    if (!c)
        return -1;
    // Exact, case-sensitive match; the first of equal entries is returned.
    const auto at = std::find(c->entries.begin(), c->entries.end(), entry);
    return at == c->entries.end() ? -1 : static_cast<int>(at - c->entries.begin());
}

void Dialog::SetSel(int id, int index, bool select)
{
    Control* c = Lookup(id);
    if (!c || index < 0 || index >= static_cast<int>(c->entries.size()))
        return;
    // Keeps selected ascending and free of duplicates, as the binary search in GetSel requires.
    // Selecting 3 in {1, 4} inserts before 4 and gives {1, 3, 4}.
    auto at = std::lower_bound(c->selected.begin(), c->selected.end(), index);
    const bool present = at != c->selected.end() && *at == index;
    if (select && !present)
        c->selected.insert(at, index);
    else if (!select && present)
        c->selected.erase(at);
}

bool Dialog::GetSel(int id, int index) const
{
    const Control* c = LookupConst(id);
    return c && std::binary_search(c->selected.begin(), c->selected.end(), index);
}

std::vector<int> Dialog::GetSelItems(int id) const
{
    const Control* c = LookupConst(id);
    return c ? c->selected : std::vector<int>();
}

void Dialog::SetShownRows(int id, int rows)
{
    if (Control* c = Lookup(id))
        c->shownRows = std::max(0, rows);
}

int Dialog::ShownRows(int id) const
{
    const Control* c = LookupConst(id);
    if (!c)
        return 0;
    // A control standing in another's place borrows that control's count when it has none of its
    // own. Only one step is followed, and 0 means no count was set.
    if (c->shownRows == 0 && c->placeOf != kIdStatic) {
        const Control* owner = LookupConst(c->placeOf);
        return owner ? owner->shownRows : 0;
    }
    return c->shownRows;
}

void Dialog::SetWindowHeight(int height)
{
    m_askedHeight = std::max(0, height);
}

void Dialog::SetRange(int id, int min, int max)
{
    if (Control* c = Lookup(id)) {
        c->rangeMin = min;
        c->rangeMax = max;
        // Pulls the position into the new range: 80 becomes 50 for 0..50. The bounds are ordered
        // first because std::clamp needs low before high, while min may be the larger here.
        c->pos = std::clamp(c->pos, std::min(min, max), std::max(min, max));
    }
}

void Dialog::SetPos(int id, int pos)
{
    // Uses the range in force now, so a wider range must be set before the position.
    if (Control* c = Lookup(id))
        c->pos = std::clamp(pos, std::min(c->rangeMin, c->rangeMax), std::max(c->rangeMin, c->rangeMax));
}

int Dialog::GetPos(int id) const
{
    const Control* c = LookupConst(id);
    return c ? c->pos : 0;
}

} // namespace plat
