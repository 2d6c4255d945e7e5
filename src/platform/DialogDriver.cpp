/*
 * Drives a dialog without a user, by calls or by a small text script: it finds a control, checks
 * that a user could act on it, changes its state and sends the notification that a real action
 * would cause. Control passes from Run through SplitStatements and RunStatement to the action
 * methods, which go through Actionable or Resolve. Failures are stored in m_error through Fail and
 * reported as false, null, 0 or an empty value. A notification can run a handler that closes the
 * dialog, so steps that follow one test IsOpen again.
 */
#include "platform/DialogDriver.h"

#include "platform/clock.h"
#include "platform/cmdtables.h"
#include "platform/pump.h"
#include "platform/ui.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>

namespace plat {

namespace {

// In UTF-8 a byte of the form 10xxxxxx continues a character. Every other byte, ASCII included,
// starts one, so counting these bytes counts characters.
bool IsLeadByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// Counts the characters that start in the byte range from (included) to to (excluded); a two-byte
// "é" counts as one.
std::size_t CharCount(const std::string& text, std::size_t from, std::size_t to)
{
    return static_cast<std::size_t>(std::count_if(
        text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(to), IsLeadByte));
}

// What an edit's limit cut off a typed or pasted text (kept bytes of it were taken), as its box
// says it: the field and its limit, the characters before the cut, and of a text of lines the
// line cut and how many came after it.
std::string CutNotice(const Control& c, const std::string& typed, std::size_t kept)
{
    // The label's trailing colon and blanks are dropped, so "Name: " is quoted as "Name". A label
    // that ends up empty gives "The field".
    std::string name = StripMnemonic(c.label);
    while (!name.empty() && (name.back() == ':' || name.back() == ' '))
        name.pop_back();
    name = name.empty() ? std::string("The field") : "The field \"" + name + "\"";
    // Looks back from the last kept byte for the start of the line that was cut. A newline that is
    // itself the last kept byte counts, which makes the cut fall at the start of the next line.
    const std::size_t lineStart = typed.rfind('\n', kept == 0 ? 0 : kept - 1);
    const std::size_t from = lineStart == std::string::npos || kept == 0 ? 0 : lineStart + 1;
    std::string before = typed.substr(from, kept - from);
    while (!before.empty() && before.back() == '\r')
        before.pop_back();
    // The last twenty characters before the cut.
    std::size_t start = before.size();
    // Steps back byte by byte but counts only lead bytes, so it stops at the start of a character
    // and never quotes half of one. If start stays above 0 there is more text before the quote,
    // and "..." marks that.
    for (int chars = 0; start > 0 && chars < 20;) {
        --start;
        if (IsLeadByte(before[start]))
            ++chars;
    }
    const bool lineStarts = start == 0 && before.empty();
    before = (start > 0 ? "..." : "") + before.substr(start);
    const std::string head = name + " holds at most " + std::to_string(c.maxChars) + " characters: the text was cut ";
    // A final newline ends the last line and does not open another: "a\nb" and "a\nb\n" both have
    // 2 lines.
    const std::size_t lines = static_cast<std::size_t>(std::count(typed.begin(), typed.end(), '\n'))
        + (typed.empty() || typed.back() == '\n' ? 0 : 1);
    // One line of text: "abcdef" with a limit of 4 gives after "abcd"; its last 2 characters were
    // not taken.
    if (lines <= 1) {
        const std::size_t left = CharCount(typed, kept, typed.size());
        return head + "after \"" + before + "\"; "
            + (left == 1 ? std::string("its last character was")
                         : "its last " + std::to_string(left) + " characters were")
            + " not taken.";
    }
    const std::size_t line =
        static_cast<std::size_t>(std::count(typed.begin(), typed.begin() + static_cast<std::ptrdiff_t>(kept), '\n'))
        + 1;
    const std::string of = std::to_string(line) + " of " + std::to_string(lines);
    std::string text = lineStarts ? head + "at the start of line " + of + ": that line"
                                  : head + "after \"" + before + "\" in line " + of + ": the rest of that line";
    if (line < lines)
        text += " and the " + std::to_string(lines - line) + (lines - line == 1 ? " line" : " lines") + " after it";
    return text + (line < lines ? " were" : " was") + " not taken.";
}

// The article is part of the name because callers build sentences such as "#5 (Name) is a button"
// from it.
const char* KindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Edit:
        return "an edit";
    case ControlKind::Check:
        return "a check box";
    case ControlKind::Radio:
        return "a radio button";
    case ControlKind::Combo:
        return "a drop-down list";
    case ControlKind::List:
    case ControlKind::MultiList:
        return "a list box";
    case ControlKind::Static:
    case ControlKind::Note:
        return "a text";
    case ControlKind::Group:
        return "a group box";
    case ControlKind::Button:
        return "a button";
    case ControlKind::ScrollBar:
        return "a scroll bar";
    case ControlKind::Progress:
        return "a progress bar";
    case ControlKind::Tree:
        return "a tree";
    }
    return "a control";
}

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// Accepts a decimal integer with an optional sign and nothing else: "+5" gives 5 and "-1" gives
// -1, while "", "7x" and a number too large for int are refused. from_chars takes no leading "+"
// by itself, so it is skipped first.
bool ParseIndex(const std::string& text, int& index)
{
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, index);
    return ec == std::errc() && ptr == end && begin != end;
}

// An entry named by its text, else by "#N" or N as its index.
bool EntryIndex(const Control& c, const std::string& entry, int& index)
{
    // Text goes before number: in a list with an entry "3", the word "3" means that entry and not
    // index 3. The first of several equal texts is taken. A parsed index is not checked against
    // the list here, so callers must check its range.
    const auto at = std::find(c.entries.begin(), c.entries.end(), entry);
    if (at != c.entries.end()) {
        index = static_cast<int>(at - c.entries.begin());
        return true;
    }
    return ParseIndex(!entry.empty() && entry[0] == '#' ? entry.substr(1) : entry, index);
}

// Blanks, dots and colons off the end, blanks off the start.
std::string TrimLabelEnd(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '.' || s.back() == ':'))
        s.pop_back();
    const auto first = s.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : s.substr(first);
}

// A script word: quoted ("..." with \" \\ \n \t) or taken as written, blanks trimmed.
std::string Unquote(const std::string& raw)
{
    // Blanks outside the quotes go, those inside stay, which makes quoting the way to pass a value
    // with leading or trailing blanks.
    const std::string s = Trim(raw);
    if (s.size() < 2 || s.front() != '"' || s.back() != '"')
        return s;
    std::string out;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        char c = s[i];
        // The bound keeps a backslash just before the closing quote from swallowing that quote; it
        // is then taken as a plain character. An escaped character other than n or t stands for
        // itself.
        if (c == '\\' && i + 2 < s.size()) {
            c = s[++i];
            if (c == 'n')
                c = '\n';
            else if (c == 't')
                c = '\t';
        }
        out.push_back(c);
    }
    return out;
}

// Splits at separators outside double quotes; positions of every "=" outside quotes too.
std::vector<std::string> SplitStatements(const std::string& script)
{
    // Quotes and escapes are copied unchanged, since Unquote decodes them later. The script set
    // A="x;y"; ok gives two statements, the first with its semicolon intact. An unclosed quote
    // runs to the end of the script.
    std::vector<std::string> out;
    std::string current;
    bool quoted = false;
    for (std::size_t i = 0; i < script.size(); ++i) {
        const char c = script[i];
        // An escaped pair is copied whole so that \" inside quotes does not end the quoted part.
        if (quoted && c == '\\' && i + 1 < script.size()) {
            current.push_back(c);
            current.push_back(script[++i]);
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        if (!quoted && (c == ';' || c == '\n')) {
            out.push_back(current);
            current.clear();
            continue;
        }
        current.push_back(c);
    }
    // The last statement needs no separator. A script that ends in one yields an empty statement
    // here, which RunStatement accepts as done.
    out.push_back(current);
    return out;
}

// Follows the same quote and escape rules as SplitStatements; the two must agree, or a statement
// would be split at one place and read at another.
std::vector<std::size_t> EqualsOutsideQuotes(const std::string& s)
{
    std::vector<std::size_t> at;
    bool quoted = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (quoted && s[i] == '\\') {
            ++i;
            continue;
        }
        if (s[i] == '"')
            quoted = !quoted;
        else if (!quoted && s[i] == '=')
            at.push_back(i);
    }
    return at;
}

} // namespace

DialogDriver::DialogDriver(Dialog& dialog)
    : m_dialog(dialog)
{ }

// Sets m_open, which Run checks to decide whether it still has to open the dialog, and drops an
// old error before Initialize runs.
void DialogDriver::Open()
{
    m_open = true;
    m_error.clear();
    m_dialog.Initialize();
}

// Returns false so that a bool method can record the message and leave in one statement.
bool DialogDriver::Fail(std::string message)
{
    m_error = std::move(message);
    return false;
}

// Turns a declared label into the text a user sees: a single "&" marks an accelerator and is
// dropped, "&&" becomes a shown "&", and trailing dots and colons go. "Save &As..." becomes "Save
// As".
std::string DialogDriver::NormalizeLabel(const std::string& label)
{
    std::string out;
    out.reserve(label.size());
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '&') {
            if (i + 1 < label.size() && label[i + 1] == '&')
                out.push_back(label[++i]);
            continue;
        }
        out.push_back(label[i]);
    }
    return TrimLabelEnd(out);
}

// Names a control for error messages, for example "#12 (Size::Width)". An index out of range gives
// "?", so it can be called on the result of a failed lookup.
std::string DialogDriver::Describe(int index) const
{
    const auto& controls = m_dialog.Controls();
    if (index < 0 || index >= static_cast<int>(controls.size()))
        return "?";
    const Control& c = controls[static_cast<std::size_t>(index)];
    std::string name = NormalizeLabel(c.label);
    // Qualified by its group box, else by the label of its table row.
    const int row = m_dialog.RowLabelOf(index);
    if (c.group >= 0)
        name = NormalizeLabel(controls[static_cast<std::size_t>(c.group)].label) + "::" + name;
    else if (row >= 0)
        name = NormalizeLabel(controls[static_cast<std::size_t>(row)].label) + "::" + name;
    return "#" + std::to_string(c.id) + " (" + name + ")";
}

// Finds a control by "#ID", "Label" or "Group::Label" and returns its index, or -1 with the reason
// in error. It leaves m_error alone, so RunStatement can try several labels before deciding that a
// statement failed.
int DialogDriver::ResolveQuiet(const std::string& label, std::string& error) const
{
    const auto& controls = m_dialog.Controls();
    if (!label.empty() && label[0] == '#') {
        int id = 0;
        // Text after "#" that is not a whole number falls through to the label search, so a label
        // that begins with "#" can still be found.
        if (ParseIndex(label.substr(1), id)) {
            const int index = m_dialog.IndexOf(id);
            if (index < 0)
                error = "no control with id " + std::to_string(id);
            return index;
        }
    }

    std::string group;
    std::string name = label;
    // The first "::" separates the qualifier from the name. The qualifier may be a group box or
    // the label of a table row, the same two that Describe prints.
    if (const auto sep = label.find("::"); sep != std::string::npos) {
        group = NormalizeLabel(label.substr(0, sep));
        name = label.substr(sep + 2);
    }
    // The query is compared as typed (a shown "&" stays) and with its accelerators dropped.
    const std::string wanted = NormalizeLabel(name);
    // Both forms are needed: a control declared "A && B" is shown as "A & B", and a query typed
    // that way would lose its "&" in wanted but matches through typed.
    const std::string typed = TrimLabelEnd(name);
    auto inGroup = [&](const Control& c) {
        // The control's position is worked out by pointer difference, so inGroup must be given an
        // element of controls itself and not a copy.
        const int row = m_dialog.RowLabelOf(static_cast<int>(&c - controls.data()));
        return group.empty()
            || (c.group >= 0 && NormalizeLabel(controls[static_cast<std::size_t>(c.group)].label) == group)
            || (row >= 0 && NormalizeLabel(controls[static_cast<std::size_t>(row)].label) == group);
    };

    // A label written exactly as declared wins; else the normalised match.
    std::vector<int> exact;
    std::vector<int> matched;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // A fixed text without an id (a column head, a row's label) is not acted on.
        if (!inGroup(controls[i]) || (controls[i].kind == ControlKind::Note && controls[i].id == kIdStatic))
            continue;
        if (controls[i].label == name)
            exact.push_back(static_cast<int>(i));
        const std::string shown = NormalizeLabel(controls[i].label);
        if (shown == wanted || shown == typed)
            matched.push_back(static_cast<int>(i));
    }
    // With controls "OK" and "&OK", the query "OK" matches both once normalised, but only the
    // first exactly, and that one is taken. An exact match is also a normalised one, so two exact
    // matches end in the ambiguity error below.
    if (exact.size() == 1)
        return exact.front();
    if (matched.size() == 1)
        return matched.front();
    if (matched.empty()) {
        error = "no control labelled '" + label + "'";
        return -1;
    }
    error = "label '" + label + "' is ambiguous:";
    for (const int i : matched)
        error += " " + Describe(i);
    return -1;
}

// An empty label means the reference is by id. Unlike ResolveQuiet, a failure here goes to
// m_error.
int DialogDriver::Resolve(const ControlRef& ref)
{
    if (ref.label.empty()) {
        const int index = m_dialog.IndexOf(ref.id);
        if (index < 0)
            Fail("no control with id " + std::to_string(ref.id));
        return index;
    }
    std::string error;
    const int index = ResolveQuiet(ref.label, error);
    if (index < 0)
        Fail(error);
    return index;
}

// The gate before an action: the dialog must be open, and the control must be found, be of one of
// the given kinds, have an id, and be visible and enabled. The first rule broken sets the error
// and gives null. The pointer refers to the dialog's own control, so callers copy the id before
// they send notifications.
const Control* DialogDriver::Actionable(const ControlRef& ref, std::initializer_list<ControlKind> kinds)
{
    if (!IsOpen()) {
        Fail(m_open ? "the dialog is closed" : "the dialog is not open");
        return nullptr;
    }
    const int index = Resolve(ref);
    if (index < 0)
        return nullptr;
    const Control& c = m_dialog.Controls()[static_cast<std::size_t>(index)];
    if (std::find(kinds.begin(), kinds.end(), c.kind) == kinds.end()) {
        Fail(Describe(index) + " is " + KindName(c.kind));
        return nullptr;
    }
    // The dialog is told what to change by id, so a control that carries only the shared kIdStatic
    // could not be addressed on its own.
    if (c.id == kIdStatic) {
        Fail(Describe(index) + " has no id");
        return nullptr;
    }
    if (!c.visible) {
        Fail(Describe(index) + " is hidden");
        return nullptr;
    }
    if (!c.enabled) {
        Fail(Describe(index) + " is disabled");
        return nullptr;
    }
    return &c;
}

// Replaces the whole text of an edit and sends EditChange, but leaves the focus in the field; Set
// also leaves it. Text over the limit is shortened and still counts as success.
bool DialogDriver::Type(const ControlRef& ref, const std::string& text)
{
    const Control* c = Actionable(ref, { ControlKind::Edit });
    if (!c)
        return false;
    if (c->readOnly)
        return Fail(Describe(m_dialog.IndexOf(c->id)) + " is read-only");
    const int id = c->id;
    m_dialog.NoteFocus(id);
    // An edit with a limit takes no characters beyond it, and says what it left out.
    std::string typed = text;
    std::string cut;
    // A limit of 0 or less means no limit.
    if (c->maxChars > 0) {
        int chars = 0;
        std::size_t i = 0;
        for (; i < typed.size(); ++i) {
            // Counts characters, not bytes, and stops at the lead byte of the first one too many.
            // With a limit of 3, "aébc" stops at "c" with i = 4, which keeps 3 characters in 4
            // bytes.
            if (IsLeadByte(typed[i]) && ++chars > c->maxChars)
                break;
        }
        if (i < typed.size())
            cut = CutNotice(*c, typed, i);
        typed.resize(i);
    }
    m_dialog.SetText(id, typed);
    m_dialog.SendNotify(id, Notify::EditChange);
    // The box comes after the change has been stored and notified, so the dialog already holds the
    // shortened text while the message is up.
    if (!cut.empty()) {
        Ui().Beep(BeepKind::Default);
        ShowMessage(cut, m_dialog.Caption(), MsgButtons::Ok, MsgIcon::Warning);
    }
    return true;
}

// Sends KillFocus even if the control did not have the focus. Visibility and enabled state are not
// asked for, since the edit's own change handler may just have altered them.
bool DialogDriver::Leave(const ControlRef& ref)
{
    if (!IsOpen())
        return Fail("the dialog is not open");
    const int index = Resolve(ref);
    if (index < 0)
        return false;
    const int id = m_dialog.Controls()[static_cast<std::size_t>(index)].id;
    // The focus is moved off first, so a KillFocus handler that asks for the focus no longer finds
    // it on this control. kIdStatic stands for no focused control here.
    if (m_dialog.FocusId() == id)
        m_dialog.NoteFocus(kIdStatic);
    m_dialog.SendNotify(id, Notify::KillFocus);
    return true;
}

bool DialogDriver::Set(const ControlRef& ref, const std::string& text)
{
    if (!Type(ref, text))
        return false;
    // A handler of the edit change may have closed the dialog.
    return !IsOpen() || Leave(ref);
}

// The new state is stored before Clicked is sent, so the handler reads the state after the click.
bool DialogDriver::Click(const ControlRef& ref)
{
    const Control* c = Actionable(ref, { ControlKind::Button, ControlKind::Check, ControlKind::Radio });
    if (!c)
        return false;
    const int id = c->id;
    if (c->kind == ControlKind::Check) {
        m_dialog.SetCheck(id, c->check == 1 ? 0 : 1);
    } else if (c->kind == ControlKind::Radio) {
        // Sets the clicked button and clears the rest of its group, so one button of the group is
        // left set.
        for (const int other : m_dialog.RadioGroup(id))
            m_dialog.SetCheck(other, other == id ? 1 : 0);
    }
    m_dialog.NoteFocus(id);
    m_dialog.SendNotify(id, Notify::Clicked);
    return true;
}

bool DialogDriver::DoubleClick(const ControlRef& ref)
{
    const Control* c = Actionable(ref,
                                  { ControlKind::Button,
                                    ControlKind::Check,
                                    ControlKind::Radio,
                                    ControlKind::List,
                                    ControlKind::MultiList,
                                    ControlKind::Combo,
                                    ControlKind::Tree });
    if (!c)
        return false;
    // For a tree the double click lands on the selected item, with its selection and expansion
    // rules. Handle 0 means that nothing is selected, and then only the plain notification is
    // sent.
    if (c->kind == ControlKind::Tree && c->selectedItem != 0)
        return DoubleClickItem(c->id, c->selectedItem);
    m_dialog.SendNotify(c->id, Notify::DoubleClick);
    return true;
}

// Selects the entry first and then sends DoubleClick, so the handler finds the entry already
// selected.
bool DialogDriver::DoubleClickEntry(const ControlRef& ref, const std::string& entry)
{
    const Control* c = Actionable(ref, { ControlKind::List, ControlKind::MultiList, ControlKind::Tree });
    if (!c)
        return false;
    const int id = c->id;
    if (c->kind == ControlKind::Tree) {
        const int item = FindItem(id, entry);
        return item != 0 && DoubleClickItem(id, item);
    }
    if (!Select(id, entry))
        return false;
    // A handler of the selection may have closed the dialog.
    if (IsOpen())
        m_dialog.SendNotify(id, Notify::DoubleClick);
    return true;
}

// Adds two checks to Actionable for tree items: the handle must belong to this tree, and no
// collapsed parent may hide it, as a user could not click it then.
const Control* DialogDriver::ShownItem(const ControlRef& ref, int item)
{
    const Control* c = Actionable(ref, { ControlKind::Tree });
    if (!c)
        return nullptr;
    const std::string name = Describe(m_dialog.IndexOf(c->id));
    if (std::none_of(c->items.begin(), c->items.end(), [item](const TreeItem& t) { return t.handle == item; })) {
        Fail(name + " has no item " + std::to_string(item));
        return nullptr;
    }
    if (!m_dialog.IsTreeItemShown(c->id, item)) {
        Fail(name + ": '" + m_dialog.GetTreeItemText(c->id, item) + "' is inside a collapsed item");
        return nullptr;
    }
    return c;
}

bool DialogDriver::SelectItem(const ControlRef& ref, int item)
{
    const Control* c = ShownItem(ref, item);
    if (!c)
        return false;
    const int id = c->id;
    m_dialog.NoteFocus(id);
    // Selecting the item that is already selected succeeds without a SelChange.
    if (c->selectedItem == item)
        return true;
    m_dialog.SelectTreeItem(id, item);
    m_dialog.SendNotify(id, Notify::SelChange);
    return true;
}

// Opens or closes an item that has children; one already in the wanted state is left alone without
// a notification. Expanded is sent for both directions, so a handler has to ask the tree which one
// it was.
bool DialogDriver::ExpandItem(const ControlRef& ref, int item, bool expand)
{
    const Control* c = ShownItem(ref, item);
    if (!c)
        return false;
    const int id = c->id;
    if (m_dialog.GetTreeChildren(id, item).empty())
        return Fail(Describe(m_dialog.IndexOf(id)) + ": '" + m_dialog.GetTreeItemText(id, item)
                    + "' has nothing under it");
    if (m_dialog.IsTreeItemExpanded(id, item) == expand)
        return true;
    // The selection is remembered because expanding or collapsing may move it, for example off an
    // item that becomes hidden. SelChange is then sent before Expanded.
    const int selected = c->selectedItem;
    m_dialog.ExpandTreeItem(id, item, expand);
    if (m_dialog.GetSelectedTreeItem(id) != selected)
        m_dialog.SendNotify(id, Notify::SelChange);
    if (IsOpen())
        m_dialog.SendItemNotify(id, Notify::Expanded, item);
    return true;
}

bool DialogDriver::DoubleClickItem(const ControlRef& ref, int item)
{
    const Control* c = ShownItem(ref, item);
    if (!c)
        return false;
    const int id = c->id;
    if (!SelectItem(id, item))
        return false;
    if (!IsOpen())
        return true;
    // The handler may close the dialog, remove the children or hide the item, so all three are
    // tested again before the item is toggled.
    m_dialog.SendNotify(id, Notify::DoubleClick);
    // The tree's own part comes after the dialog's: an item with children opens or closes.
    if (!IsOpen() || m_dialog.GetTreeChildren(id, item).empty() || !m_dialog.IsTreeItemShown(id, item))
        return true;
    return ExpandItem(id, item, !m_dialog.IsTreeItemExpanded(id, item));
}

// Returns the handle of the item with this text, or 0 with an error set. The item may still lie
// inside a collapsed one; ShownItem checks that later.
int DialogDriver::FindItem(const ControlRef& ref, const std::string& item)
{
    const int index = Resolve(ref);
    if (index < 0)
        return 0;
    const Control& c = m_dialog.Controls()[static_cast<std::size_t>(index)];
    if (c.kind != ControlKind::Tree) {
        Fail(Describe(index) + " is " + KindName(c.kind));
        return 0;
    }
    int found = 0;
    for (const TreeItem& t : c.items) {
        if (t.text != item)
            continue;
        // Two items with the same text are refused rather than guessed between; "#N" can name one
        // of them by position.
        if (found != 0) {
            Fail(Describe(index) + " has more than one item '" + item + "'");
            return 0;
        }
        found = t.handle;
    }
    if (found != 0)
        return found;
    // "#N" counts from 0 through the tree's item list, so "#2" is the third item. Unlike in
    // EntryIndex, a number without "#" is not accepted.
    int place = -1;
    if (!item.empty() && item[0] == '#' && ParseIndex(item.substr(1), place) && place >= 0
        && place < static_cast<int>(c.items.size()))
        return c.items[static_cast<std::size_t>(place)].handle;
    Fail(Describe(index) + " has no item '" + item + "'");
    return 0;
}

// Goes through Click only when the state has to change, so a control that is already checked gets
// no Clicked notification.
bool DialogDriver::Check(const ControlRef& ref)
{
    const Control* c = Actionable(ref, { ControlKind::Check, ControlKind::Radio });
    if (!c)
        return false;
    return c->check == 1 ? true : Click(c->id);
}

bool DialogDriver::Uncheck(const ControlRef& ref)
{
    const Control* c = Actionable(ref, { ControlKind::Check });
    if (!c)
        return false;
    return c->check == 0 ? true : Click(c->id);
}

bool DialogDriver::SelectIndex(const ControlRef& ref, int index)
{
    const Control* c = Actionable(ref, { ControlKind::Combo, ControlKind::List, ControlKind::MultiList });
    if (!c)
        return false;
    const int id = c->id;
    const int count = static_cast<int>(c->entries.size());
    // -1 is allowed and means no selection; for 3 entries the valid range is -1 to 2.
    if (index < -1 || index >= count)
        return Fail(Describe(m_dialog.IndexOf(id)) + " has no entry " + std::to_string(index));
    // In a multiple-selection list an index is added to what is already selected, and -1 clears
    // the selected entries one by one. SetSelection replaces the whole selection instead.
    if (c->kind == ControlKind::MultiList) {
        if (index < 0) {
            for (const int i : c->selected)
                m_dialog.SetSel(id, i, false);
        } else {
            m_dialog.SetSel(id, index, true);
        }
    } else {
        m_dialog.SetCurSel(id, index);
    }
    m_dialog.NoteFocus(id);
    m_dialog.SendNotify(id, Notify::SelChange);
    return true;
}

bool DialogDriver::Select(const ControlRef& ref, const std::string& entry)
{
    const Control* c =
        Actionable(ref, { ControlKind::Combo, ControlKind::List, ControlKind::MultiList, ControlKind::Tree });
    if (!c)
        return false;
    if (c->kind == ControlKind::Tree) {
        const int item = FindItem(c->id, entry);
        return item != 0 && SelectItem(c->id, item);
    }
    // EntryIndex also reads "-1", which SelectIndex takes as no selection.
    int index = 0;
    if (!EntryIndex(*c, entry, index))
        return Fail(Describe(m_dialog.IndexOf(c->id)) + " has no entry '" + entry + "'");
    return SelectIndex(c->id, index);
}

bool DialogDriver::Unselect(const ControlRef& ref, const std::string& entry)
{
    const Control* c = Actionable(ref, { ControlKind::MultiList });
    if (!c)
        return false;
    int index = 0;
    // The range is checked here because the index goes straight to SetSel, without SelectIndex in
    // between.
    if (!EntryIndex(*c, entry, index) || index < 0 || index >= static_cast<int>(c->entries.size()))
        return Fail(Describe(m_dialog.IndexOf(c->id)) + " has no entry '" + entry + "'");
    const int id = c->id;
    m_dialog.SetSel(id, index, false);
    m_dialog.NoteFocus(id);
    m_dialog.SendNotify(id, Notify::SelChange);
    return true;
}

// Makes the given indices the whole selection. SelChange is sent once at the end, so the handler
// does not see the steps between.
bool DialogDriver::SetSelection(const ControlRef& ref, const std::vector<int>& indices)
{
    const Control* c = Actionable(ref, { ControlKind::MultiList });
    if (!c)
        return false;
    const int id = c->id;
    for (const int i : m_dialog.GetSelItems(id))
        m_dialog.SetSel(id, i, false);
    for (const int i : indices)
        m_dialog.SetSel(id, i, true);
    m_dialog.NoteFocus(id);
    m_dialog.SendNotify(id, Notify::SelChange);
    return true;
}

bool DialogDriver::Scroll(const ControlRef& ref, int pos)
{
    const Control* c = Actionable(ref, { ControlKind::ScrollBar });
    if (!c)
        return false;
    const int id = c->id;
    // Sends what dragging the thumb would: tracking, the final position, then the end of the
    // scroll. A dialog may act on any of these codes, so all three are sent.
    m_dialog.SendScroll(id, ScrollCode::ThumbTrack, pos);
    m_dialog.SendScroll(id, ScrollCode::ThumbPosition, pos);
    m_dialog.SendScroll(id, ScrollCode::EndScroll);
    return true;
}

// Only the sign of delta counts: -5 is one step left, and 0 or more is one step right. page
// chooses a page step instead of a line step.
bool DialogDriver::ScrollLine(const ControlRef& ref, int delta, bool page)
{
    const Control* c = Actionable(ref, { ControlKind::ScrollBar });
    if (!c)
        return false;
    const int id = c->id;
    if (page)
        m_dialog.SendScroll(id, delta < 0 ? ScrollCode::PageLeft : ScrollCode::PageRight);
    else
        m_dialog.SendScroll(id, delta < 0 ? ScrollCode::LineLeft : ScrollCode::LineRight);
    m_dialog.SendScroll(id, ScrollCode::EndScroll);
    return true;
}

// Returns the dialog's result if OK ended it. A 0 can also mean that the dialog refused to close
// or that the press failed; m_error is set only for the last.
int DialogDriver::Ok()
{
    if (!IsOpen()) {
        Fail("the dialog is not open");
        return 0;
    }
    // Enter presses OK unless the dialog shows a disabled OK button.
    if (const Control* ok = m_dialog.Find(kIdOk); ok && (!ok->enabled || !ok->visible)) {
        Fail("OK is disabled");
        return 0;
    }
    m_dialog.SendNotify(kIdOk, Notify::Clicked);
    return Ended() ? Result() : 0;
}

int DialogDriver::Cancel()
{
    if (!IsOpen()) {
        Fail("the dialog is not open");
        return 0;
    }
    m_dialog.SendNotify(kIdCancel, Notify::Clicked);
    return Ended() ? Result() : 0;
}

bool DialogDriver::FireTimer(int timerId)
{
    if (!IsOpen() || !m_dialog.Timers().count(timerId))
        return Fail("timer " + std::to_string(timerId) + " is not running");
    m_dialog.FireTimer(timerId);
    return true;
}

// Runs the dialog's timers in real time until it closes, and then returns its result. Returns 0
// once limitMs has passed; a negative limit means none.
int DialogDriver::RunTimers(int limitMs)
{
    const std::int64_t start = MonotonicMs();
    std::map<int, std::int64_t> due;
    while (IsOpen()) {
        const std::int64_t now = MonotonicMs();
        if (limitMs >= 0 && now - start >= limitMs)
            return 0;
        // Timers set or killed by a handler join or leave the schedule here.
        const auto& timers = m_dialog.Timers();
        std::erase_if(due, [&](const auto& entry) { return !timers.count(entry.first); });
        // try_emplace leaves timers already scheduled at their due time, and a new one first fires
        // a full period from now.
        for (const auto& [id, period] : timers)
            due.try_emplace(id, now + period);
        auto next = std::min_element(due.begin(), due.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        });
        if (next == due.end() || next->second > now) {
            PumpMessages();
            // Sleeps 10 ms at most, so messages are still handled while a timer is far off: one
            // due in 37 ms is waited for in slices, one due in 4 ms in a single sleep.
            SleepMs(next == due.end() ? 10 : static_cast<int>(std::min<std::int64_t>(next->second - now, 10)));
            continue;
        }
        const int id = next->first;
        // The next due time counts from now and not from the missed one, so a late timer does not
        // fire several times to catch up. It is set before the handler runs, as the handler may
        // kill the timer.
        next->second = now + timers.at(id);
        m_dialog.FireTimer(id);
    }
    return m_dialog.Result();
}

// Runs one statement, a verb and what follows it. Expects m_error to be empty on entry, which Run
// sees to.
bool DialogDriver::RunStatement(const std::string& statement)
{
    const std::string s = Trim(statement);
    if (s.empty())
        return true;
    const auto space = s.find_first_of(" \t");
    const std::string verb = s.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : Trim(s.substr(space));

    if (verb == "ok" || verb == "cancel") {
        if (!rest.empty())
            return Fail("'" + verb + "' takes nothing after it");
        if (!IsOpen())
            return Fail("the dialog is not open");
        if (verb == "ok")
            Ok();
        else
            Cancel();
        // The result of Ok or Cancel cannot tell success, because 0 also means that the dialog
        // stayed open. Only a recorded error fails the statement.
        return m_error.empty();
    }
    if (verb == "check")
        return Check(Unquote(rest));
    if (verb == "uncheck")
        return Uncheck(Unquote(rest));
    if (verb == "click")
        return Click(Unquote(rest));
    if (verb == "pick") {
        if (!m_pick)
            return Fail("no chooser answers are taken here");
        std::string error;
        // The words are handed over as written, with quotes and escapes still in them.
        return m_pick(rest, error) || Fail(error);
    }

    // Without an "=" outside quotes the control itself is double-clicked; with one, the entry or
    // item named after it.
    if (verb == "dblclick" && EqualsOutsideQuotes(rest).empty())
        return DoubleClick(Unquote(rest));
    if (verb == "set" || verb == "select" || verb == "unselect" || verb == "expand" || verb == "collapse"
        || verb == "dblclick") {
        // The first "=" whose left side names a control splits label and value.
        const auto equals = EqualsOutsideQuotes(rest);
        if (equals.empty())
            return Fail("'" + s + "' needs LABEL=VALUE");
        std::string firstError;
        // A label may contain "=" itself. For set A=B=3, "A" is tried first; if it names no
        // control, "A=B" is tried with the value 3. If none fits, the error for the shortest label
        // is reported.
        for (const std::size_t at : equals) {
            const std::string label = Unquote(rest.substr(0, at));
            std::string error;
            if (ResolveQuiet(label, error) < 0) {
                if (firstError.empty())
                    firstError = error;
                continue;
            }
            const std::string value = Unquote(rest.substr(at + 1));
            if (verb == "set")
                return Set(label, value);
            if (verb == "select")
                return Select(label, value);
            if (verb == "unselect")
                return Unselect(label, value);
            if (verb == "dblclick")
                return DoubleClickEntry(label, value);
            const int item = FindItem(label, value);
            return item != 0 && ExpandItem(label, item, verb == "expand");
        }
        return Fail(firstError);
    }
    return Fail("unknown statement '" + s + "'");
}

// Opens the dialog on first use, so a later script carries on in the same dialog. Stops at the
// first statement that fails and puts its text before the error; the effects of earlier statements
// stay.
bool DialogDriver::Run(const std::string& script)
{
    if (!m_open)
        Open();
    for (const std::string& statement : SplitStatements(script)) {
        m_error.clear();
        if (!RunStatement(statement)) {
            m_error = "'" + Trim(statement) + "': " + m_error;
            return false;
        }
    }
    return true;
}

// This and the readers below use Resolve and not Actionable, so hidden and disabled controls can
// be read too. A failed lookup sets the error and returns an empty or default value, which can
// look like a real one.
std::string DialogDriver::Text(const ControlRef& ref)
{
    const int index = Resolve(ref);
    return index < 0 ? std::string() : m_dialog.Controls()[static_cast<std::size_t>(index)].text;
}

bool DialogDriver::Enabled(const ControlRef& ref)
{
    const int index = Resolve(ref);
    return index >= 0 && m_dialog.Controls()[static_cast<std::size_t>(index)].enabled;
}

bool DialogDriver::Visible(const ControlRef& ref)
{
    const int index = Resolve(ref);
    return index >= 0 && m_dialog.Controls()[static_cast<std::size_t>(index)].visible;
}

int DialogDriver::CheckState(const ControlRef& ref)
{
    const int index = Resolve(ref);
    return index < 0 ? 0 : m_dialog.Controls()[static_cast<std::size_t>(index)].check;
}

// Gives -1 both when nothing is selected and when the control is not found; only the latter sets
// an error.
int DialogDriver::Selection(const ControlRef& ref)
{
    const int index = Resolve(ref);
    return index < 0 ? -1 : m_dialog.Controls()[static_cast<std::size_t>(index)].curSel;
}

std::vector<int> DialogDriver::Selected(const ControlRef& ref)
{
    const int index = Resolve(ref);
    return index < 0 ? std::vector<int>() : m_dialog.Controls()[static_cast<std::size_t>(index)].selected;
}

std::vector<std::string> DialogDriver::Entries(const ControlRef& ref)
{
    const int index = Resolve(ref);
    return index < 0 ? std::vector<std::string>() : m_dialog.Controls()[static_cast<std::size_t>(index)].entries;
}

// A tree gives the text of its selected item, other kinds the entry at curSel. A negative curSel
// means no selection and gives an empty text.
std::string DialogDriver::SelectedText(const ControlRef& ref)
{
    const int index = Resolve(ref);
    if (index < 0)
        return {};
    const Control& c = m_dialog.Controls()[static_cast<std::size_t>(index)];
    if (c.kind == ControlKind::Tree)
        return m_dialog.GetTreeItemText(c.id, c.selectedItem);
    return c.curSel < 0 ? std::string() : c.entries[static_cast<std::size_t>(c.curSel)];
}

} // namespace plat
