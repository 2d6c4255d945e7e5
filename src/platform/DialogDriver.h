// Drives a plat::Dialog without a display, as a user would: opens it, types into edits,
// checks boxes, picks list entries, clicks buttons, presses OK or Cancel, and reads back what
// the controls show. Tests and ecctl use it; the Qt renderer forwards its widgets' events to
// it, so that both run the same handlers, exchange and checks. Boxes a dialog shows go
// through plat::Ui() (a ScriptedUi in tests records them).
//
// Controls are named by id or by label:
//   "#321"                   the control with id 321;
//   "High E (V)"             the control whose label matches: "&" accelerators are dropped
//                            ("&&" stands for "&"), then blanks, dots and colons are trimmed
//                            from the end and blanks from the start, on both sides; so
//                            "&High E (V) ......" matches "High E (V)". A label given exactly
//                            as declared matches too, and so does a label typed as shown
//                            with a literal "&" ("Tom & Jerry" for "Tom && Jerry:"). The
//                            match is case-sensitive;
//   "Electrode 2::Potential (V)"  the same, among the controls of the group box "Electrode 2".
// A label that matches more than one control is refused; the error names the candidates.
//
// Script form (ecctl): statements separated by ";" or new lines:
//   set LABEL=TEXT        type TEXT into an edit, then leave it (edit change, kill focus)
//   check LABEL           check a box (a click when it is clear) or click a radio button
//   uncheck LABEL         clear a box (a click when it is checked)
//   select LABEL=ENTRY    pick the entry with that text, else "#N" or N as the index;
//                         "#-1" clears the selection; in multiple-selection lists adds it;
//                         in a tree, click the item (see below)
//   unselect LABEL=ENTRY  multiple-selection lists: removes the entry from the selection
//   expand LABEL=ITEM     trees: click the button of a collapsed item (it opens)
//   collapse LABEL=ITEM   trees: click the button of an expanded item (it closes)
//   dblclick LABEL[=ENTRY]  double-click a list's entry or a tree's item (without one, the
//                         selected entry or item)
//   click LABEL           click a button (or box, or radio button)
//   ok                    press OK (the exchange runs; a refused entry keeps it open)
//   cancel                press Cancel
//   pick ANSWER           the answer of the next colour or font chooser the dialog opens
//                         (see ScriptedUi::QueuePick); goes to the pick handler
// A tree's item is named by its text, which must be unique in the tree, or by "#N", its place
// (from 0) in the tree's order, each item before its children. Only an item the tree shows can
// be acted on: the items above it must be expanded.
// LABEL and TEXT may be written in double quotes ("\"" and "\\" inside) to keep blanks, ";"
// or "=". In set and select the first "=" whose left side names a control splits the two.
#pragma once

#include "platform/Dialog.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace plat {

/// Names a control by id or by label (see above).
struct ControlRef
{
    ControlRef(int id)
        : id(id)
    { }
    ControlRef(std::string label)
        : label(std::move(label))
    { }
    ControlRef(const char* label)
        : label(label)
    { }
    int id = 0;
    std::string label;
};

class DialogDriver
{
public:
    explicit DialogDriver(Dialog& dialog);

    /// Opens the dialog: every control to its declared state, then OnInitDialog.
    void Open();
    bool IsOpen() const { return m_open && !m_dialog.IsEnded(); }
    Dialog& GetDialog() { return m_dialog; }

    // Actions. Each returns false, with Error() saying why, when the control is unknown,
    // of the wrong kind, disabled or hidden, or the dialog is not open.

    /// Types the text into an edit and leaves it.
    bool Set(const ControlRef& ref, const std::string& text);
    /// Types the text into an edit (edit change), keeping the focus there.
    bool Type(const ControlRef& ref, const std::string& text);
    /// Moves the focus away from a control (kill focus).
    bool Leave(const ControlRef& ref);
    bool Check(const ControlRef& ref);
    bool Uncheck(const ControlRef& ref);
    bool Click(const ControlRef& ref);
    /// Double-clicks a control: a list's selected entry, a tree's selected item.
    bool DoubleClick(const ControlRef& ref);
    /// Double-clicks a list's entry (it is selected first) or a tree's item (DoubleClickItem).
    bool DoubleClickEntry(const ControlRef& ref, const std::string& entry);
    /// Picks an entry by text, else by "#N" or N as index; "#-1" clears the selection.
    bool Select(const ControlRef& ref, const std::string& entry);
    bool SelectIndex(const ControlRef& ref, int index);
    bool Unselect(const ControlRef& ref, const std::string& entry);
    /// Multiple-selection lists: the whole selection at once.
    bool SetSelection(const ControlRef& ref, const std::vector<int>& indices);
    // Trees: the actions on one item, by its handle.

    /// Clicks an item: it becomes the selection (a selection change when it was not).
    bool SelectItem(const ControlRef& ref, int item);
    /// Clicks the button of an item with children: it expands or collapses (Notify::Expanded);
    /// nothing when it already is. A collapse that hides the selected item selects the
    /// collapsed one (a selection change) first.
    bool ExpandItem(const ControlRef& ref, int item, bool expand);
    /// Double-clicks an item: it is selected, the double click is notified, and then an item with
    /// children expands or collapses, as a tree view does.
    bool DoubleClickItem(const ControlRef& ref, int item);
    /// The handle of a tree's item named by its text or "#N"; 0 (with Error()) when none.
    int FindItem(const ControlRef& ref, const std::string& item);

    /// Drags a scroll bar's thumb to pos and lets it go: the thumb's track, its position and
    /// the end of the action, as the system notifies them.
    bool Scroll(const ControlRef& ref, int pos);
    /// One click on a scroll bar's arrow (delta below 0 the left one), or on the bar beside the
    /// thumb with page set; then the end of the action.
    bool ScrollLine(const ControlRef& ref, int delta, bool page = false);
    /// Presses OK (Enter) or Cancel (Escape, the close box). Returns the end code when the
    /// dialog closed, 0 while it stays open.
    int Ok();
    int Cancel();
    /// Fires a running window timer of the dialog; false when it is not running.
    bool FireTimer(int timerId);
    /// The modal loop of a dialog that ends by its timers: fires each running timer at its
    /// period on the monotonic clock, draining the message queue between, until the dialog
    /// ends (its end code) or limitMs pass (0; a negative limit waits as long as it takes).
    int RunTimers(int limitMs);
    /// Runs a script (see above), opening the dialog first when it is not open. Stops at the
    /// first statement that fails.
    bool Run(const std::string& script);
    /// Takes the script's pick statements (a ScriptedUi's QueuePick); without one they fail.
    void SetPickHandler(std::function<bool(const std::string& answer, std::string& error)> handler)
    {
        m_pick = std::move(handler);
    }

    // Reading back.

    /// The control's index in Dialog::Controls(), -1 (with Error()) when not found.
    int Resolve(const ControlRef& ref);
    std::string Text(const ControlRef& ref);
    bool Enabled(const ControlRef& ref);
    bool Visible(const ControlRef& ref);
    int CheckState(const ControlRef& ref);
    int Selection(const ControlRef& ref);
    std::vector<int> Selected(const ControlRef& ref);
    std::vector<std::string> Entries(const ControlRef& ref);
    /// The entry shown by a list (a tree: its selected item's text), empty when none.
    std::string SelectedText(const ControlRef& ref);

    bool Ended() const { return m_dialog.IsEnded(); }
    int Result() const { return m_dialog.Result(); }
    const std::string& Error() const { return m_error; }

    /// A label as the matching rule compares it.
    static std::string NormalizeLabel(const std::string& label);
    /// How the driver names a control in errors and listings: "#id (Group::Label)".
    std::string Describe(int index) const;

private:
    const Control* Actionable(const ControlRef& ref, std::initializer_list<ControlKind> kinds);
    /// A tree that can be acted on, with the item shown in it.
    const Control* ShownItem(const ControlRef& ref, int item);
    bool Fail(std::string message);
    int ResolveQuiet(const std::string& label, std::string& error) const;
    bool RunStatement(const std::string& statement);

    Dialog& m_dialog;
    std::function<bool(const std::string&, std::string&)> m_pick;
    bool m_open = false;
    std::string m_error;
};

} // namespace plat
