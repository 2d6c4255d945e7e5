// Modal dialogs as data: a dialog class declares its controls, list entries and handlers once;
// the headless driver (DialogDriver) and the Qt renderer both work from that declaration.
//
// A dialog class derives from plat::Dialog, declares its controls in its constructor in tab
// order, exchanges its members in DoDataExchange and fills its lists in OnInitDialog. The
// caller copies its values into the public members, calls DoModal and copies them back only
// when DoModal returned kIdOk: Cancel leaves the caller's values as they were.
//
//   CScv20C::CScv20C()
//       : Dialog(658, "Staircase Voltammetry Parameters")
//   {
//       AddEdit(128, "S&weep Segments ..........");
//       AddEdit(135, "&Final E (V) .....................");
//       AddCombo(321, "&Sensitivity (A/V) ............");
//       BeginGroup("Electrode 2");
//       AddCheck(521, "On");
//       AddCheck(538, "Scan");
//       AddEdit(522, "Potential (V) ...........");
//       EndGroup();
//       AddOkCancel();
//       OnClicked(538, &CScv20C::OnE2Scan);
//   }
//
//   void CScv20C::DoDataExchange(plat::DataExchange& dx)
//   {
//       dx.Int(128, m_iSegments, 1, 1000);
//       dx.Float(135, m_fFinalE, -10.f, 10.f);
//       dx.ListIndex(321, m_iSensitivity);
//       dx.Check(521, m_iE2On);
//       dx.Check(538, m_iE2Scan);
//       dx.Float(522, m_fE2Potential, -10.f, 10.f);
//   }
//
//   bool CScv20C::OnInitDialog()
//   {
//       Dialog::OnInitDialog(); // members to controls
//       AddStrings(321, { "1.e-001", "1.e-002", "1.e-003" });
//       SetCurSel(321, m_iSensitivity);
//       Enable(522, m_iE2Scan == 0);
//       return true;
//   }
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class DataExchange;
/// What an edit or list of a dialog takes, as its exchange checks it, so that a value that a file
/// brings for the field is held to the same bounds.
struct FieldBounds
{
    enum class Kind {
        AnyReal,  ///< any number: the edit refuses only what is no number
        Real,     ///< a number from lo to hi
        Integer,  ///< a whole number from lo to hi; the edit shows a fraction cut off
        ListIndex ///< an entry of a list, lo to hi, or -1 for none
    };
    Kind kind = Kind::AnyReal;
    double lo = 0.0;
    double hi = 0.0;

    /// Whether the field takes the value, compared as the exchange compares it: a real as a
    /// float against the float bounds, an integer with its fraction cut off.
    bool Takes(double value) const;
    /// The exchange's message for a value it refuses: "Enter a number between -10 and 10.".
    std::string Message() const;
};

/// The command ids every dialog shares, and the end codes of DoModal.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdHelp = 57670;
/// The id of controls nobody addresses (labels, notes, group boxes).
constexpr int kIdStatic = -1;
/// A dialog's help context is this base plus its resource id.
constexpr int kDialogHelpBase = 131072;

enum class ControlKind {
    Edit,
    Check,
    Radio,
    Combo,     ///< drop-down list without an edit field
    List,      ///< list box, one selection
    MultiList, ///< list box, any number of selected entries
    Static,    ///< a text the dialog writes, with its label beside it
    Note,      ///< a fixed text
    Group,     ///< group box around the controls declared up to EndGroup
    Button,
    ScrollBar,
    Progress,
    Tree, ///< tree view: items under items, buttons to expand them, lines between them
};

/// The notifications a handler can be bound to.
enum class Notify {
    Clicked,     ///< button, check box or radio button clicked
    DoubleClick, ///< list entry or button double-clicked
    SelChange,   ///< the selection of a list changed by the user
    EditChange,  ///< the text of an edit changed by the user
    KillFocus,   ///< the control lost the focus
    Scroll,      ///< a scroll bar moved by the user
    Expanded,    ///< a tree item expanded or collapsed by the user (NotifiedItem())
};

/// What the user did to a scroll bar, with the system's numbers. The bar does not move by
/// itself: its handler applies the action (a line, a page, the thumb's place).
enum class ScrollCode : int {
    LineLeft = 0,
    LineRight = 1,
    PageLeft = 2,
    PageRight = 3,
    ThumbPosition = 4, ///< the thumb let go at LastScrollThumb()
    ThumbTrack = 5,    ///< the thumb dragged to LastScrollThumb()
    Left = 6,
    Right = 7,
    EndScroll = 8, ///< the end of every action
};

/// One item of a tree control.
struct TreeItem
{
    /// Names the item while it lives (unique within the tree while the dialog is open); 0 names
    /// no item and, as a parent, the root.
    int handle = 0;
    int parent = 0;
    std::string text;
    /// What the dialog keeps with the item.
    long long data = 0;
    /// Its children show; only an item with children is expanded.
    bool expanded = false;
};

/// One declared control and its state while the dialog is open.
struct Control
{
    // Declaration: fixed for the dialog class.
    int id = kIdStatic;
    ControlKind kind = ControlKind::Note;
    /// The label exactly as the system gives it ("&High E (V) ......"): for edits, lists,
    /// read-outs, scroll and progress bars the text beside the control, for the others their
    /// own caption.
    std::string label;
    /// Index of the group box the control sits in, -1 for none.
    int group = -1;
    /// Radio buttons: starts a new group. The first radio after any other control does too.
    bool groupStart = false;
    bool multiLine = false;
    /// Multi-line edits: long lines run on under a horizontal scroll bar instead of wrapping.
    bool noWrap = false;
    /// Edits take no typing; a list shows a state by its selection, which the front end marks
    /// by dimming the entries left out.
    bool readOnly = false;
    /// Tab moves the focus to it and, first in tab order, it has the focus when the dialog
    /// opens. A read-out in an edit may be left out of the tab order.
    bool tabStop = true;
    bool sorted = false;
    /// The template's styles: the control opens hidden, or disabled (it is still exchanged).
    bool startsHidden = false;
    bool startsDisabled = false;
    /// Entries the template carries (filled when the dialog opens, before OnInitDialog).
    std::vector<std::string> templateEntries;
    /// Position and size in dialog units, when given; 0 width means not given.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    /// Tables: the column the control stands in, -1 for none. Consecutive controls with columns
    /// form a table. Its column heads (notes, columnHead) stand on its first line over their
    /// columns; a note in column 0 labels the row after it; a field stands in its column (1 up)
    /// of the current row, and starts a new row when its column is not right of the last
    /// field's (a note in a column after 0 stands in its row as a field does). A row without a
    /// note is labelled by the label of its first field; the labels of the other fields only
    /// name them.
    int column = -1;
    bool columnHead = false;
    /// The id of a control declared before this one whose place and size this one takes; the
    /// dialog shows one of the two at a time (a tree in a list's place). kIdStatic for none.
    int placeOf = kIdStatic;
    /// Where no position is given: the id of a control declared before this one on whose line
    /// this one stands, right of it (an edit beside the button that names it); its own label
    /// then only names it. kIdStatic for none.
    int besideOf = kIdStatic;
    /// Where no position is given: the control starts a new column of the dialog's lines (a
    /// closing button so marked starts a column of the closing buttons right of the others).
    bool newColumn = false;
    /// Where no position is given: its label stands above it instead of left of it.
    bool labelAbove = false;

    // State while open.
    std::string text;
    int check = 0; ///< 0 clear, 1 checked, 2 indeterminate
    int curSel = -1;
    std::vector<int> selected; ///< MultiList: selected indices, ascending
    std::vector<std::string> entries;
    bool enabled = true;
    bool visible = true;
    int pos = 0;
    int rangeMin = 0;
    int rangeMax = 100;
    /// Edits: the most characters the user can type, 0 for no limit (set by the exchange).
    int maxChars = 0;
    /// A colour swatch: the colour (0x00BBGGRR) the control's area is filled with, -1 for none.
    long long fillColor = -1;
    /// Trees: the items in the tree's order (each before its children, children in order), the
    /// selected item's handle (0 for none) and the handle the next item gets.
    std::vector<TreeItem> items;
    int selectedItem = 0;
    int nextHandle = 1;
    /// Lists and trees: the rows the control shows at once, without scrolling (SetShownRows); 0
    /// leaves its height to the front end.
    int shownRows = 0;

    bool TakesFocus() const;
    /// OK, Cancel or Help: the buttons of the row that closes the dialog.
    bool IsCloseButton() const;
};

/// Returned by the declaration helpers so that options read on one line:
/// AddEdit(1019, "Text:").MultiLine().At(7, 7, 200, 60);
class ControlDecl
{
public:
    explicit ControlDecl(Control& c)
        : m_c(c)
    { }
    ControlDecl& At(int x, int y, int width, int height);
    ControlDecl& MultiLine();
    ControlDecl& NoWrap();
    ControlDecl& ReadOnly();
    ControlDecl& NoTabStop();
    ControlDecl& Sorted();
    ControlDecl& Hidden();
    ControlDecl& Disabled();
    ControlDecl& StartGroup();
    ControlDecl& Entries(std::initializer_list<const char*> entries);
    ControlDecl& Entries(const std::vector<std::string>& entries);
    ControlDecl& Range(int min, int max);
    /// The control stands in this column of a table (Control::column); a note heads it.
    ControlDecl& Column(int column);
    ControlDecl& Head();
    /// The control takes the place and size of the control id, declared before it.
    ControlDecl& InPlaceOf(int id);
    /// The control stands right of the control id, declared before it, on its line.
    ControlDecl& Beside(int id);
    ControlDecl& NewColumn();
    ControlDecl& LabelAbove();

private:
    Control& m_c;
};

class Dialog
{
public:
    Dialog(int resourceId, std::string caption);
    virtual ~Dialog() = default;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    /// Runs the dialog through the installed UiHost; returns kIdOk, kIdCancel or the code
    /// given to EndDialog.
    int DoModal();

    int ResourceId() const { return m_resourceId; }
    const std::string& Caption() const { return m_caption; }
    void SetCaption(std::string caption) { m_caption = std::move(caption); }
    int HelpContext() const { return kDialogHelpBase + m_resourceId; }

    // ---- For hosts (driver, renderer): opening, user actions, closing. ----

    /// Resets every control to its declared state and runs OnInitDialog.
    void Initialize();
    /// Sends a notification as the user's action causes it. A click on OK, Cancel or Help
    /// without a handler of its own runs OnOK, OnCancel or OnHelp.
    void SendNotify(int id, Notify code);
    /// Sends a scroll bar's notification for the user's action on it; the bar stays where it
    /// was unless its handler moves it.
    void SendScroll(int id, ScrollCode code, int thumb = 0);
    /// The scroll notification being handled: what moved the bar and the thumb's place.
    ScrollCode LastScrollCode() const { return m_scrollCode; }
    int LastScrollThumb() const { return m_scrollThumb; }
    /// Sends a notification about one tree item (Notify::Expanded: the user expanded or
    /// collapsed it); the handler reads it from NotifiedItem().
    void SendItemNotify(int id, Notify code, int item);
    int NotifiedItem() const { return m_notifiedItem; }
    /// Fires a running timer.
    void FireTimer(int timerId);
    bool IsEnded() const { return m_ended; }
    int Result() const { return m_result; }
    /// The control with the focus, kIdStatic when none.
    int FocusId() const { return m_focusId; }
    /// Counts focus moves the dialog made itself (validation failure, GotoControl), so that
    /// a host sees a new request even when it names the control that had the focus.
    int FocusRequests() const { return m_focusRequests; }
    /// Called by a host when the user moves the focus.
    void NoteFocus(int id) { m_focusId = id; }
    const std::map<int, int>& Timers() const { return m_timers; }

    const std::vector<Control>& Controls() const { return m_controls; }
    /// The control with this id, nullptr when none.
    const Control* Find(int id) const;
    /// Index into Controls() of the control with this id, -1 when none.
    int IndexOf(int id) const;
    /// Whether the control at index stands in a table: it has a column and no template
    /// position, and is no group box nor a button of the closing row. A run of such controls
    /// within one group box (or outside any) is one table.
    bool InTable(int index) const;
    /// Index into Controls() of the first control of the table the control at index stands in,
    /// -1 when it stands in none.
    int TableStart(int index) const;
    /// Index into Controls() of the control that starts the table row the control at index
    /// stands in (index itself when it starts one), -1 when it stands in no table or is a column
    /// head. A row starts at the table's first control after its heads and at each control whose
    /// column is not right of the one before it (a note in column 0 always).
    int TableRowStart(int index) const;
    /// Index into Controls() of the note labelling the table row the control stands in, -1 when
    /// it stands in none, the row has no note or the control is that note.
    int RowLabelOf(int index) const;
    /// Ids of the radio buttons in the group of the given radio button, in tab order.
    std::vector<int> RadioGroup(int radioId) const;

    // ---- For the dialog class: exchange and closing. ----

    /// Exchanges every member with its control (save: controls to members, with checks).
    /// False when a check failed: its message was shown and its control has the focus.
    bool UpdateData(bool save);

    /// A member that DoDataExchange moves and its control id (a radio group by its first button);
    /// exactly one pointer is set.
    struct ExchangedMember
    {
        int id = kIdStatic;
        float* f = nullptr;
        double* d = nullptr;
        int* i = nullptr;
        long* l = nullptr;
        /// The range an edit's exchange holds the number to (Real or Integer); AnyReal for an
        /// edit without one, a check, a radio group, a list or a scroll bar.
        FieldBounds bounds;
    };
    /// The members DoDataExchange moves as numbers, checks, radio groups, list indexes and scroll
    /// positions, in exchange order, found without touching a control or a member: what a caller
    /// that knows a dialog by its control ids reads and writes.
    std::vector<ExchangedMember> ExchangedMembers();
    void EndDialog(int result);

    // ---- Control state, as the dialog class reads and sets it. ----

    std::string GetText(int id) const;
    void SetText(int id, const std::string& text);
    int GetCheck(int id) const;
    void SetCheck(int id, int check);
    bool IsChecked(int id) const { return GetCheck(id) == 1; }
    /// Checks checkId and clears the other buttons firstId..lastId.
    void CheckRadio(int firstId, int lastId, int checkId);
    /// The first checked button of firstId..lastId, 0 when none.
    int GetCheckedRadio(int firstId, int lastId) const;
    void Enable(int id, bool enable = true);
    bool IsEnabled(int id) const;
    void Show(int id, bool show = true);
    bool IsVisible(int id) const;
    /// Moves the focus to a control (an edit's text counts as selected).
    void GotoControl(int id);
    /// Colour swatches: fills the control's area with a colour (0x00BBGGRR); -1 when none.
    void SetFillColor(int id, std::uint32_t color);
    long long GetFillColor(int id) const;

    /// Lists: entries and selection. Indices are zero-based, -1 is no selection.
    int AddString(int id, const std::string& entry);
    void AddStrings(int id, std::initializer_list<const char*> entries);
    void ResetContent(int id);
    int GetCount(int id) const;
    std::string GetEntry(int id, int index) const;
    /// Selects an entry; an index outside the entries clears the selection (and returns -1).
    int SetCurSel(int id, int index);
    int GetCurSel(int id) const;
    /// Index of the entry with exactly this text, -1 when none.
    int FindEntry(int id, const std::string& entry) const;
    /// Multiple-selection lists.
    void SetSel(int id, int index, bool select);
    bool GetSel(int id, int index) const;
    std::vector<int> GetSelItems(int id) const;

    /// Trees. Items are named by their handles; 0 is no item, and as a parent the root. The
    /// dialog's own changes notify nothing, as with lists.
    /// Inserts an item as the last child of parent; returns its handle, 0 when parent is no item.
    int InsertTreeItem(int id, const std::string& text, int parent = 0, long long data = 0);
    /// Deletes an item with everything under it; a selection among them is cleared.
    void DeleteTreeItem(int id, int item);
    void DeleteAllTreeItems(int id);
    /// The children of an item (of the root for 0), in order.
    std::vector<int> GetTreeChildren(int id, int item) const;
    /// The parent of an item, 0 at the root or for no item.
    int GetTreeParent(int id, int item) const;
    std::string GetTreeItemText(int id, int item) const;
    void SetTreeItemText(int id, int item, const std::string& text);
    long long GetTreeItemData(int id, int item) const;
    void SetTreeItemData(int id, int item, long long data);
    /// Expands or collapses an item that has children. A collapse that hides the selected item
    /// selects the collapsed item instead, as a tree view does.
    void ExpandTreeItem(int id, int item, bool expand = true);
    bool IsTreeItemExpanded(int id, int item) const;
    /// Selects an item and expands the items above it so that it shows; 0 clears the selection.
    void SelectTreeItem(int id, int item);
    int GetSelectedTreeItem(int id) const;
    /// The item shows: every item above it is expanded.
    bool IsTreeItemShown(int id, int item) const;

    /// Lists and trees: as tall as rows rows, all shown without scrolling, set when the dialog
    /// opens. A front end gives the control the height its screen allows when the rows need more,
    /// and the control scrolls.
    void SetShownRows(int id, int rows);
    /// The rows asked for the control, or for the control whose place it takes; 0 when none.
    int ShownRows(int id) const;

    /// The window's height in dialog units, its closing buttons included, as the dialog sizes
    /// its window to the rows it shows when it opens; position and width stay. A front end
    /// never cuts a control that shows, and keeps the window on the screen. 0, as every dialog
    /// opens, leaves the height to the controls.
    void SetWindowHeight(int height);
    int WindowHeight() const { return m_askedHeight; }

    /// Scroll and progress bars.
    void SetRange(int id, int min, int max);
    void SetPos(int id, int pos);
    int GetPos(int id) const;

    /// Window timers: OnTimer(timerId) runs every periodMs while the dialog is open.
    void SetTimer(int timerId, int periodMs);
    void KillTimer(int timerId);

    /// The routine Help asks for the help of a context; without one, plat::Ui().ShowHelp
    /// is asked with no file name.
    static void SetHelpRouter(std::function<void(int context)> router);

protected:
    /// Base: exchanges the members towards the controls; returns true (focus on the first
    /// control that takes it).
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);
    /// Base: UpdateData(true), and EndDialog(kIdOk) when it passed.
    virtual void OnOK();
    /// Base: EndDialog(kIdCancel).
    virtual void OnCancel();
    /// Base: asks the help router for HelpContext(); the dialog stays open.
    virtual void OnHelp();
    virtual void OnTimer(int timerId);

    // ---- Declaration, in the constructor, in tab order. ----

    ControlDecl AddEdit(int id, std::string label);
    ControlDecl AddCheck(int id, std::string label);
    ControlDecl AddRadio(int id, std::string label);
    /// Consecutive ids from firstId, one radio button per label; the first starts a group.
    void AddRadios(int firstId, std::initializer_list<const char*> labels);
    ControlDecl AddCombo(int id, std::string label);
    ControlDecl AddList(int id, std::string label);
    ControlDecl AddMultiList(int id, std::string label);
    ControlDecl AddStatic(int id, std::string label);
    ControlDecl AddNote(std::string text, int id = kIdStatic);
    /// A table's column heads over columns first, first + 1, ...; an empty text heads nothing.
    void AddColumnHeads(std::initializer_list<const char*> heads, int first = 0);
    ControlDecl AddButton(int id, std::string label);
    ControlDecl AddScrollBar(int id, std::string label);
    ControlDecl AddProgress(int id, std::string label);
    ControlDecl AddTree(int id, std::string label);
    /// A group box; the controls declared until EndGroup sit in it.
    ControlDecl BeginGroup(std::string label, int id = kIdStatic);
    void EndGroup();
    /// "OK" and "Cancel", and "&Help" unless help is false.
    void AddOkCancel(bool help = true);

    /// Handlers: a member function of the dialog class or any callable.
    void On(Notify code, int id, std::function<void()> handler);
    /// One handler for the ids firstId..lastId; it gets the id.
    void OnRange(Notify code, int firstId, int lastId, std::function<void(int id)> handler);
    template <class D>
    void On(Notify code, int id, void (D::*member)())
    {
        On(code, id, [this, member] { (static_cast<D*>(this)->*member)(); });
    }
    template <class D>
    void OnClicked(int id, void (D::*member)())
    {
        On(Notify::Clicked, id, member);
    }
    void OnClicked(int id, std::function<void()> handler) { On(Notify::Clicked, id, std::move(handler)); }
    template <class D>
    void OnSelChange(int id, void (D::*member)())
    {
        On(Notify::SelChange, id, member);
    }
    void OnSelChange(int id, std::function<void()> handler) { On(Notify::SelChange, id, std::move(handler)); }

private:
    friend class DataExchange;
    friend class ControlDecl;

    struct Handler
    {
        Notify code;
        int firstId;
        int lastId;
        std::function<void(int)> run;
    };

    ControlDecl Declare(int id, ControlKind kind, std::string label);
    Control* Lookup(int id);
    const Control* LookupConst(int id) const;

    int m_resourceId;
    std::string m_caption;
    std::vector<Control> m_controls;
    std::vector<Handler> m_handlers;
    int m_openGroup = -1;
    std::map<int, int> m_timers;
    int m_askedHeight = 0;
    int m_focusId = kIdStatic;
    int m_focusRequests = 0;
    ScrollCode m_scrollCode = ScrollCode::EndScroll;
    int m_scrollThumb = 0;
    int m_notifiedItem = 0;
    bool m_ended = false;
    int m_result = 0;
};

/// DoDataExchange's helper: moves members to controls (loading) or controls to members with
/// the range checks (saving). The first failure shows its message, puts the focus on its
/// control and makes every later call do nothing. A number out of range is stored in its member
/// before it is refused; an unreadable entry leaves its member as it was.
class DataExchange
{
public:
    DataExchange(Dialog& dialog, bool save);
    /// Lists the members into probe instead of exchanging them (Dialog::ExchangedMembers).
    DataExchange(Dialog& dialog, std::vector<Dialog::ExchangedMember>& probe);

    bool Saving() const { return m_save; }
    bool Failed() const { return m_failed; }
    /// The control that failed.
    int FailedControl() const { return m_failedId; }

    /// Edits holding numbers. Without bounds only the text is checked.
    void Float(int id, float& value);
    void Float(int id, float& value, float min, float max);
    /// A number exchanged within what its field takes: a real (AnyReal, Real) or a whole number
    /// (Integer) in its edit, an index (ListIndex) in its list.
    void Field(int id, float& value, const FieldBounds& bounds);
    void Field(int id, int& value, const FieldBounds& bounds);
    void Double(int id, double& value);
    void Double(int id, double& value, double min, double max);
    void Int(int id, int& value);
    void Int(int id, int& value, int min, int max);
    void Long(int id, long& value);
    void Long(int id, long& value, long min, long max);
    /// Text; maxChars > 0 refuses a longer text and stops typing beyond it.
    void Text(int id, std::string& value, int maxChars = 0);
    /// Text that a file keeps in the code page alone: as Text, and a character the code page
    /// lacks is refused, named, rather than stored as "?".
    void CodePageText(int id, std::string& value, int maxChars = 0);
    /// Check box: 0 clear, 1 checked.
    void Check(int id, int& value);
    /// Radio group starting at firstId: position of the checked button, -1 for none.
    void Radio(int firstId, int& index);
    /// Combo or single-selection list: selected index, -1 for none.
    void ListIndex(int id, int& index);
    /// Multiple-selection list: the selected indices, ascending.
    void Selection(int id, std::vector<int>& indices);
    /// Scroll bar position.
    void Scroll(int id, int& pos);
    /// Refuses the exchange with the dialog's own message (a check of the dialog class).
    void Fail(int id, const std::string& message);

private:
    bool Skip() const { return Failed() || m_probe != nullptr; }
    template <class T>
    void Probe(int id, T& value, const T* min = nullptr, const T* max = nullptr, bool whole = false);
    bool ReadReal(int id, double& value, bool& overflow);
    template <class T>
    void Real(int id, T& value, const T* min, const T* max);
    template <class T>
    void Integer(int id, T& value, const T* min, const T* max);

    Dialog& m_dialog;
    bool m_save;
    bool m_failed = false;
    int m_failedId = kIdStatic;
    std::vector<Dialog::ExchangedMember>* m_probe = nullptr;
};

/// The texts the exchange shows, as the system words them.
namespace dialogtext {
inline constexpr const char* kEnterNumber = "Enter a number.";
inline constexpr const char* kEnterInteger = "Enter an integer.";
inline constexpr const char* kNumberBetween = "Enter a number between %1 and %2.";
inline constexpr const char* kIntegerBetween = "Enter an integer between %1 and %2.";
inline constexpr const char* kMaxChars = "Enter no more than %1 characters.";
inline constexpr const char* kNotInCodePage =
    "The file keeps this text in the Windows-1252 code page, which has no %1. Enter the text without them.";
/// The range messages with their bounds, shown as the exchange shows them (six significant
/// digits for a real bound).
std::string NumberBetween(double min, double max);
std::string IntegerBetween(long long min, long long max);
/// The box that refuses a value a file brought for a field, as the field's dialog would refuse
/// it: "Scan Rate (V/s) in M.sim is 0.\nEnter a number between 1e-006 and 1e+007."; without a
/// file name "Scan Rate (V/s) is 0." opens it.
std::string ValueRefused(const std::string& field, const std::string& file, double value, const std::string& message);
/// The same with the value as the file stores it: the shortest text that reads back as it
/// ("Ep To (V) is 10.000001.", "a count is 2147483647.").
std::string ValueRefused(const std::string& field, const std::string& file, float value, const std::string& message);
std::string ValueRefused(const std::string& field, const std::string& file, int value, const std::string& message);
std::string ValueRefusedText(const std::string& field,
                             const std::string& file,
                             const std::string& value,
                             const std::string& message);
} // namespace dialogtext

/// The message that refuses a text a file keeps in the code page alone, naming the characters
/// the code page lacks; empty when it holds them all.
std::string NotInCodePageMessage(std::string_view text);

/// Reads a real number as an edit gives it: leading blanks and the longest decimal number
/// (sign, digits, point, exponent) at the start; whatever follows it is ignored ("0.5V" is 0.5).
/// False when no number starts the text, or when a comma and a digit follow it ("0,5", a decimal
/// comma the rule would read as 0); overflow is set when the number is beyond the range of
/// a double.
[[nodiscard]] bool ReadEditReal(const std::string& text, double& value, bool& overflow);
/// Reads a whole number as an edit gives it: leading blanks, an optional sign and digits;
/// whatever follows the digits is ignored ("12abc" is 12, "2.5" is 2). False when no digit
/// starts the text, or when a comma and a digit follow the digits ("1,000"); overflow is set
/// when the digits reach the range of a long.
[[nodiscard]] bool ReadEditInteger(const std::string& text, long long& value, bool& overflow);
/// How an edit shows a float ("%g", six significant digits, three-digit exponents).
std::string EditTextOf(float value);
/// How an edit shows a double (fifteen significant digits).
std::string EditTextOf(double value);

} // namespace plat
