// What the system asks of the desktop: message boxes, beeps, file choosers, the clipboard,
// help and modal dialogs. The Qt front end installs its host; headless code and tests use
// ScriptedUi, which answers from a script and records every box it was shown.
#pragma once

#include "platform/DrawContext.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace plat {

class Dialog;

enum class MsgButtons {
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    RetryCancel,
    AbortRetryIgnore,
};

enum class MsgIcon {
    None,
    Error,
    Warning,
    Question,
    Information,
};

/// The answer of a box or a modal dialog; the values are the system's button codes.
enum class Answer : int {
    None = 0,
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
};

struct MessageBoxRequest
{
    std::string caption;
    std::string text;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    int defaultButton = 1; ///< 1..3, counted from the left
};

/// The beep sounds the system asks for.
enum class BeepKind {
    Default,
    Error,
    Warning,
    Question,
    Information,
};

struct FileDialogRequest
{
    bool save = false;
    std::string title;
    /// The system's filter form: "Data Files (*.bin)|*.bin|All Files (*.*)|*.*||".
    std::string filter;
    std::string initialFolder;
    std::string fileName;
    std::string defaultExt; ///< without the dot; appended when the name has none
    /// Per filter, in order: the extension (without the dot) appended to a typed name without
    /// one while that filter is chosen, in place of defaultExt (which serves every filter when
    /// this is empty).
    std::vector<std::string> filterExts;
    bool multiSelect = false;
    bool overwritePrompt = true;
    /// The label of a check box shown beside the names (none when empty), and its state when
    /// the dialog opens.
    std::string checkLabel;
    bool checked = false;
};

struct FileDialogResult
{
    bool ok = false;
    std::vector<std::string> paths; ///< full paths, UTF-8
    int filterIndex = 1;            ///< 1-based index of the filter in use
    bool checked = false;           ///< the check box's state when the dialog closed
};

/// The colour chooser's state: the colour it opens on and returns, and its sixteen custom
/// colours, which the user may change while it is open.
struct ColorChoice
{
    COLORREF color = 0;
    std::array<COLORREF, 16> custom{};
};

/// The font chooser's state: the logical font it opens on and returns (face, height, weight,
/// italic, underline, strike-out), the text colour and the chosen size in tenths of a point.
/// Only scalable screen and printer fonts are offered.
struct FontChoice
{
    FontDesc font;
    COLORREF color = 0;
    int pointSizeTenths = 0;
};

/// Font heights in logical units of the screen (96 per inch) and point sizes in tenths.
int FontHeightFromTenths(int tenths);
int TenthsFromFontHeight(int height);

class UiHost
{
public:
    virtual ~UiHost() = default;

    virtual Answer MessageBox(const MessageBoxRequest& request) = 0;
    virtual void Beep(BeepKind kind) = 0;
    virtual FileDialogResult ChooseFile(const FileDialogRequest& request) = 0;
    /// Puts an image on the clipboard: width x height pixels, 0xAARRGGBB, rows top down.
    [[nodiscard]] virtual bool SetClipboardImage(int width, int height, const std::vector<std::uint32_t>& pixels) = 0;
    /// Opens the help file at a context (0: the contents). False when the help cannot be shown.
    [[nodiscard]] virtual bool ShowHelp(const std::string& helpFile, int context) = 0;
    /// Runs a modal dialog; returns its end code (Answer::Ok or Answer::Cancel as int, or
    /// the code the dialog ended with).
    virtual int RunDialog(Dialog& dialog) = 0;
    /// The colour chooser, fully open with the custom colours. True when the user confirmed:
    /// choice then holds the colour and the custom colours as the user left them. Hosts
    /// without one cancel.
    virtual bool ChooseColor(ColorChoice& choice)
    {
        (void)choice;
        return false;
    }
    /// The font chooser with effects (colour, underline, strike-out). True when the user
    /// confirmed: choice then holds the font, its colour and its size.
    virtual bool ChooseFont(FontChoice& choice)
    {
        (void)choice;
        return false;
    }

    /// Modeless windows (progress windows the system shows while it works on): shown at once,
    /// refreshed from the dialog's control state on Update, gone on Close. The caller keeps
    /// the dialog alive until it closes it. Hosts without windows do nothing.
    virtual void ShowModeless(Dialog& dialog) { (void)dialog; }
    virtual void UpdateModeless(Dialog& dialog) { (void)dialog; }
    virtual void CloseModeless(Dialog& dialog) { (void)dialog; }

    /// The pointer shape over all of the program's windows (a plat::CursorId): the wait cursor
    /// while a command holds the thread, the arrow when it gives it back. Hosts without a pointer
    /// do nothing.
    virtual void SetCursor(int cursor) { (void)cursor; }
};

/// What the system showed besides its boxes, for tools and tests to read: every pointer shape a
/// command asked for (a plat::CursorId), and the texts it put on a status line (a run's status
/// rows, the main frame's status panes, an editor's status line), in order. A status text equal
/// to the one before it is kept once. A run puts a text on its status line for nearly every
/// point, so the record keeps the first kStatusKept texts and the last kStatusKept, and counts
/// those between them that it left out: it stays small however long the run.
struct ShownRecord
{
    static constexpr std::size_t kStatusKept = 500;

    std::vector<int> cursors;

    /// Adds a text put on a status line, unless it repeats the one before.
    void AddStatus(const std::string& text);
    /// The status texts kept, in order: the first ones, then the last ones.
    std::vector<std::string> Status() const;
    /// How many status texts between the first and the last ones kept were left out.
    std::size_t StatusLeftOut() const { return m_statusLeftOut; }

private:
    std::vector<std::string> m_statusFirst;
    std::deque<std::string> m_statusLast;
    std::size_t m_statusLeftOut = 0;
};

/// Records into record from now on (not owned); nullptr stops recording. The application keeps
/// no record.
void SetShownRecord(ShownRecord* record);

/// Shows a pointer shape over all of the program's windows through the host in use, and records
/// it.
void ShowCursor(int cursor);

/// Shows a wait cursor while it lives and the normal cursor when it ends, or at Restore (once):
/// every way out of a step that shows the wait cursor shows the normal one again. A cursor of 0
/// (none given by the caller) is not shown.
class WaitCursorScope
{
public:
    WaitCursorScope(int waitCursor, int normalCursor);
    ~WaitCursorScope();
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;
    void Restore();

private:
    int m_normal;
    bool m_waiting = true;
};

/// Records a pointer shape that a window shows itself (a view through its own host).
void RecordCursor(int cursor);

/// Records a text put on a status line; the text itself is drawn where it belongs.
void RecordStatusText(const std::string& text);

/// The host in use. Until a front end installs one, a process-wide ScriptedUi answers.
UiHost& Ui();

/// Installs a host (not owned); nullptr returns to the process-wide ScriptedUi.
void SetUi(UiHost* host);

/// Shorthand for the system's message box.
Answer ShowMessage(const std::string& text,
                   const std::string& caption,
                   MsgButtons buttons = MsgButtons::Ok,
                   MsgIcon icon = MsgIcon::None,
                   int defaultButton = 1);

/// The application's title, the caption of the application's own boxes ("EcStudio" until
/// the application sets its own).
const std::string& AppTitle();
void SetAppTitle(const std::string& title);

/// The application's box: the text under the application's title.
Answer ShowAppMessage(const std::string& text,
                      MsgButtons buttons = MsgButtons::Ok,
                      MsgIcon icon = MsgIcon::None,
                      int defaultButton = 1);

/// A host for tests and unattended runs. Boxes are answered from a queue of answers; with an
/// empty queue a box gets its default button. Every box is recorded.
class ScriptedUi : public UiHost
{
public:
    struct Shown
    {
        std::string caption;
        std::string text;
        MsgButtons buttons;
        MsgIcon icon;
        plat::Answer answer;
        /// The beeps given before this box, counted since the last Reset.
        std::size_t beepsBefore = 0;
    };

    plat::Answer MessageBox(const MessageBoxRequest& request) override;
    void Beep(BeepKind kind) override;
    FileDialogResult ChooseFile(const FileDialogRequest& request) override;
    [[nodiscard]] bool SetClipboardImage(int width, int height, const std::vector<std::uint32_t>& pixels) override;
    [[nodiscard]] bool ShowHelp(const std::string& helpFile, int context) override;
    int RunDialog(Dialog& dialog) override;
    /// The pickers take the queued pick answers in order; with none queued they cancel.
    bool ChooseColor(ColorChoice& choice) override;
    bool ChooseFont(FontChoice& choice) override;
    void ShowModeless(Dialog& dialog) override;
    void CloseModeless(Dialog& dialog) override;

    /// Queues the answer of the next colour or font chooser, written as a script's pick
    /// statement gives it: "cancel", or blank-separated KEY=VALUE settings that change what
    /// the chooser opened on: color=#RRGGBB (or a bare #RRGGBB), customN=#RRGGBB (N 0..15),
    /// face=NAME (quoted when it holds blanks), weight=100..1000, italic=0|1, underline=0|1,
    /// strike=0|1, size=POINTS (tenths kept: 10.5). False with the reason in error when the
    /// answer cannot be read.
    bool QueuePick(const std::string& answer, std::string& error);
    /// The choosers opened, with what they opened on.
    const std::vector<ColorChoice>& ColorRequests() const { return m_colorRequests; }
    const std::vector<FontChoice>& FontRequests() const { return m_fontRequests; }
    /// Pick answers not taken yet.
    std::size_t PicksQueued() const { return m_picks.size(); }

    /// Captions of the modeless windows shown, in order, and how many are open now.
    const std::vector<std::string>& ModelessShown() const { return m_modeless; }
    int ModelessOpen() const { return m_modelessOpen; }

    /// Queues the answer of the next box.
    void QueueAnswer(plat::Answer answer) { m_answers.push_back(answer); }
    /// Queues the result of the next file chooser; with none queued the chooser is cancelled.
    void AnswerFile(FileDialogResult result) { m_files.push_back(std::move(result)); }
    /// Sets what RunDialog does; with none set a dialog is cancelled.
    void OnDialog(std::function<int(Dialog&)> handler) { m_dialogHandler = std::move(handler); }
    /// Whether ShowHelp succeeds.
    void SetHelpAvailable(bool available) { m_helpAvailable = available; }

    const std::vector<Shown>& Boxes() const { return m_boxes; }
    const std::vector<BeepKind>& Beeps() const { return m_beeps; }
    const std::vector<FileDialogRequest>& FileRequests() const { return m_fileRequests; }
    const std::vector<std::pair<std::string, int>>& HelpRequests() const { return m_help; }
    int ClipboardWidth() const { return m_clipWidth; }
    int ClipboardHeight() const { return m_clipHeight; }
    const std::vector<std::uint32_t>& ClipboardPixels() const { return m_clipPixels; }
    /// Forgets everything recorded and every queued answer.
    void Reset();

private:
    struct Pick
    {
        bool cancel = false;
        std::vector<std::pair<std::string, std::string>> settings; ///< key, value, as read
    };
    /// The next pick answer; false when none is queued or it cancels.
    bool TakePick(Pick& pick);

    std::deque<plat::Answer> m_answers;
    std::deque<Pick> m_picks;
    std::vector<ColorChoice> m_colorRequests;
    std::vector<FontChoice> m_fontRequests;
    std::deque<FileDialogResult> m_files;
    std::function<int(Dialog&)> m_dialogHandler;
    bool m_helpAvailable = false;
    std::vector<Shown> m_boxes;
    std::vector<BeepKind> m_beeps;
    std::vector<FileDialogRequest> m_fileRequests;
    std::vector<std::pair<std::string, int>> m_help;
    int m_clipWidth = 0;
    int m_clipHeight = 0;
    std::vector<std::uint32_t> m_clipPixels;
    std::vector<std::string> m_modeless;
    int m_modelessOpen = 0;
};

/// Answers that every ScriptedUi of the process takes in turn before its own queue (a tool's
/// "--answer"): "ok", "cancel", "yes", "no", "abort", "retry" or "ignore" (in any letter case)
/// answers the next box; a path, which holds a '/' or a '.', answers the next file chooser
/// ("cancel" cancels it); "CAPTION=BUTTON" answers the next box of that caption (in any letter
/// case), wherever it comes. An entry that does not fit what comes stays for the next. False,
/// with the entry in error, for an empty entry, a word that is neither a button nor a path, or a
/// caption's answer that is no button.
bool SetStandingAnswers(const std::vector<std::string>& answers, std::string& error);

/// The standing answers that no box or file chooser has taken yet, as they were given, in order.
std::vector<std::string> UntakenStandingAnswers();

/// The process-wide ScriptedUi that answers while no front end is installed.
ScriptedUi& DefaultScriptedUi();

/// While it lives, the boxes the system shows are held back, each answered with its default
/// button, for a caller that says what they said in a box of its own once it knows more (a save
/// whose data went to another folder names that folder in the box of its failure). Everything
/// else reaches the host that was in use.
class BoxHoldScope final : public UiHost
{
public:
    BoxHoldScope();
    ~BoxHoldScope() override;
    BoxHoldScope(const BoxHoldScope&) = delete;
    BoxHoldScope& operator=(const BoxHoldScope&) = delete;

    /// The boxes held so far, in order.
    const std::vector<MessageBoxRequest>& Held() const { return m_held; }

    Answer MessageBox(const MessageBoxRequest& request) override;
    void Beep(BeepKind kind) override;
    FileDialogResult ChooseFile(const FileDialogRequest& request) override;
    [[nodiscard]] bool SetClipboardImage(int width, int height, const std::vector<std::uint32_t>& pixels) override;
    [[nodiscard]] bool ShowHelp(const std::string& helpFile, int context) override;
    int RunDialog(Dialog& dialog) override;
    bool ChooseColor(ColorChoice& choice) override;
    bool ChooseFont(FontChoice& choice) override;
    void ShowModeless(Dialog& dialog) override;
    void UpdateModeless(Dialog& dialog) override;
    void CloseModeless(Dialog& dialog) override;
    void SetCursor(int cursor) override;

private:
    /// The host that was in use, which answers everything but the boxes.
    UiHost& Before();

    UiHost* m_before;
    std::vector<MessageBoxRequest> m_held;
};

} // namespace plat
