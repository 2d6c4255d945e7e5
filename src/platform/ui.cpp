/*
 * Sends message boxes, choosers, dialogs, help and cursor changes to the host in g_host, or to a
 * built-in ScriptedUi when no host is set. The scripted host shows nothing: it logs what it was
 * asked and answers from standing answers first, then from its own queues, then with a default.
 * Standing answers are parsed up front by SetStandingAnswers and used up one at a time as boxes
 * and choosers come. BoxHoldScope puts itself in front of the current host, keeps the boxes back
 * and passes the other requests on. The host, the record, the title and the standing answers are
 * shared state without a lock.
 */
#include "platform/ui.h"

#include "platform/Dialog.h"
#include "platform/asciicase.h"
#include "platform/filefilters.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace plat {

namespace {

std::string DialogCaption(const Dialog& dialog)
{
    return dialog.Caption();
}

// Neither pointer is owned here, so what it points to must stay alive until it is replaced or
// cleared. A null host means the scripted one, a null record turns recording off.
UiHost* g_host = nullptr;
ShownRecord* g_shown = nullptr;

std::string& Title()
{
    // Built on first use, so the title is ready even when another file's static initialiser asks
    // for it.
    static std::string title = "EcStudio";
    return title;
}

// The button a box's default position means for its button set.
Answer DefaultAnswer(const MessageBoxRequest& r)
{
    // The order within each list matters: defaultButton counts into it from 1.
    static const std::vector<Answer> kOk{ Answer::Ok };
    static const std::vector<Answer> kOkCancel{ Answer::Ok, Answer::Cancel };
    static const std::vector<Answer> kYesNo{ Answer::Yes, Answer::No };
    static const std::vector<Answer> kYesNoCancel{ Answer::Yes, Answer::No, Answer::Cancel };
    static const std::vector<Answer> kRetryCancel{ Answer::Retry, Answer::Cancel };
    static const std::vector<Answer> kAbortRetryIgnore{ Answer::Abort, Answer::Retry, Answer::Ignore };
    // Starting from the Ok list keeps the pointer valid for a button value that matches no case.
    const std::vector<Answer>* set = &kOk;
    switch (r.buttons) {
    case MsgButtons::Ok:
        set = &kOk;
        break;
    case MsgButtons::OkCancel:
        set = &kOkCancel;
        break;
    case MsgButtons::YesNo:
        set = &kYesNo;
        break;
    case MsgButtons::YesNoCancel:
        set = &kYesNoCancel;
        break;
    case MsgButtons::RetryCancel:
        set = &kRetryCancel;
        break;
    case MsgButtons::AbortRetryIgnore:
        set = &kAbortRetryIgnore;
        break;
    }
    // With YesNoCancel, 2 gives index 1, which is No; 0 or 4 lies outside the set and falls back
    // to the first button, Yes.
    const int index =
        r.defaultButton >= 1 && r.defaultButton <= static_cast<int>(set->size()) ? r.defaultButton - 1 : 0;
    return (*set)[static_cast<std::size_t>(index)];
}

// "#RRGGBB" as a colour with red in the low byte.
bool ReadHexColor(const std::string& text, COLORREF& color)
{
    // Exactly six digits must follow the '#', so the value fits in 24 bits and the shifts below
    // yield whole bytes. On failure color stays as it was.
    if (text.size() != 7 || text[0] != '#')
        return false;
    unsigned value = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9' ? c - '0'
            : c >= 'a' && c <= 'f'             ? c - 'a' + 10
            : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                                               : -1;
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    // "#FF8000" gives the value 0xFF8000, so red 255, green 128 and blue 0, stored as 0x0080FF.
    color = RGB(static_cast<int>(value >> 16), static_cast<int>((value >> 8) & 0xFF), static_cast<int>(value & 0xFF));
    return true;
}

// True when the whole text is one number within lo..hi. The end pointer must reach the end of the
// text, so "12x" fails; value is overwritten even then, and counts only after true.
bool ReadWhole(const std::string& text, long lo, long hi, long& value)
{
    const char* end = nullptr;
    value = ParseLong(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && value >= lo && value <= hi;
}

// The blank-separated words of a pick answer; a word may hold a quoted part ("...", with \"
// and \\ inside) that keeps its blanks.
bool SplitWords(const std::string& text, std::vector<std::string>& words)
{
    std::string word;
    bool quoted = false;
    // Tells an empty quoted word from no word: "" in quotes yields an empty word, while a run of
    // blanks yields none.
    bool any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Within quotes a backslash takes the next character as it stands, so \" does not close
        // the part. Outside quotes it is an ordinary character.
        if (quoted && c == '\\' && i + 1 < text.size()) {
            word.push_back(text[++i]);
        } else if (c == '"') {
            // Quotes may open in the middle of a word: face="Two Words" size=12 splits into
            // face=Two Words and size=12.
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any)
                words.push_back(word);
            word.clear();
            any = false;
        } else {
            word.push_back(c);
            any = true;
        }
    }
    if (any)
        words.push_back(word);
    // Text that ends inside a quoted part is refused, though words already holds what was read up
    // to there.
    return !quoted;
}

// Checks one setting of a pick answer.
bool CheckSetting(const std::string& key, const std::string& value, std::string& error)
{
    COLORREF color = 0;
    long n = 0;
    // The prefix test must come first, because substr(6) throws on a key shorter than six
    // characters. The range 0..15 matters later: ChooseColor uses the number as an index without
    // another check. "custom" alone and "custom16" end up as unknown settings.
    if (key == "color" || (key.rfind("custom", 0) == 0 && ReadWhole(key.substr(6), 0, 15, n))) {
        if (ReadHexColor(value, color))
            return true;
        error = key + " needs a colour #RRGGBB";
    } else if (key == "face") {
        if (!value.empty())
            return true;
        error = "face needs a name";
    } else if (key == "weight") {
        if (ReadWhole(value, 100, 1000, n))
            return true;
        error = "weight needs 100..1000";
    } else if (key == "italic" || key == "underline" || key == "strike") {
        if (ReadWhole(value, 0, 1, n))
            return true;
        error = key + " needs 0 or 1";
    } else if (key == "size") {
        const char* end = nullptr;
        const double points = ParseDouble(value.c_str(), &end);
        // A value that is not a number at all (NaN) fails these comparisons too.
        if (!value.empty() && end == value.c_str() + value.size() && points >= 1.0 && points <= 1638.0)
            return true;
        error = "size needs a point size 1..1638";
    } else {
        error = "unknown setting '" + key + "'";
    }
    return false;
}

} // namespace

// Tenths of a point to pixels at 96 per inch, an inch being 720 tenths. The result is negative,
// the font height convention for character height without internal leading: 120 tenths (12 points)
// give -16.
int FontHeightFromTenths(int tenths)
{
    return -static_cast<int>(std::lround(tenths * 96.0 / 720.0));
}

// The way back, for a height of either sign: -16 gives 120. Rounding to whole pixels can shift a
// size on the round trip: 100 tenths become -13, which reads back as 98.
int TenthsFromFontHeight(int height)
{
    return static_cast<int>(std::lround(std::abs(height) * 720.0 / 96.0));
}

UiHost& Ui()
{
    return g_host ? *g_host : DefaultScriptedUi();
}

void SetUi(UiHost* host)
{
    g_host = host;
}

void SetShownRecord(ShownRecord* record)
{
    g_shown = record;
}

// Use this rather than the host's SetCursor when the change should also appear in the shown
// record.
void ShowCursor(int cursor)
{
    Ui().SetCursor(cursor);
    RecordCursor(cursor);
}

WaitCursorScope::WaitCursorScope(int waitCursor, int normalCursor)
    : m_normal(normalCursor)
{
    if (waitCursor != 0)
        ShowCursor(waitCursor);
}

WaitCursorScope::~WaitCursorScope()
{
    Restore();
}

void WaitCursorScope::Restore()
{
    // Lets a caller restore the cursor early: the destructor's call then does nothing, and does
    // not override a cursor set in between.
    if (!m_waiting)
        return;
    m_waiting = false;
    if (m_normal != 0)
        ShowCursor(m_normal);
}

void RecordCursor(int cursor)
{
    if (g_shown)
        g_shown->cursors.push_back(cursor);
}

// Keeps the first kStatusKept texts and the latest kStatusKept, and counts those dropped between,
// so a long run cannot grow the record without bound. If 3 were kept at either end, the texts a to
// h would leave a b c and f g h, with 2 left out.
void ShownRecord::AddStatus(const std::string& text)
{
    // The latest text is in the second part once that has any, else at the end of the first. A
    // text equal to it is not added again.
    const bool repeats =
        !m_statusLast.empty() ? m_statusLast.back() == text : !m_statusFirst.empty() && m_statusFirst.back() == text;
    if (repeats)
        return;
    if (m_statusFirst.size() < kStatusKept) {
        m_statusFirst.push_back(text);
        return;
    }
    if (m_statusLast.size() == kStatusKept) {
        m_statusLast.pop_front();
        ++m_statusLeftOut;
    }
    m_statusLast.push_back(text);
}

// Joins both parts in order. Nothing in the list marks the place where texts were left out.
std::vector<std::string> ShownRecord::Status() const
{
    std::vector<std::string> texts = m_statusFirst;
    texts.insert(texts.end(), m_statusLast.begin(), m_statusLast.end());
    return texts;
}

void RecordStatusText(const std::string& text)
{
    if (g_shown)
        g_shown->AddStatus(text);
}

ScriptedUi& DefaultScriptedUi()
{
    // One instance for the whole process: its queues and logs carry over from one use to the next
    // until Reset.
    static ScriptedUi ui;
    return ui;
}

Answer
ShowMessage(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon, int defaultButton)
{
    MessageBoxRequest r;
    r.caption = caption;
    r.text = text;
    r.buttons = buttons;
    r.icon = icon;
    r.defaultButton = defaultButton;
    return Ui().MessageBox(r);
}

const std::string& AppTitle()
{
    return Title();
}

void SetAppTitle(const std::string& title)
{
    Title() = title;
}

Answer ShowAppMessage(const std::string& text, MsgButtons buttons, MsgIcon icon, int defaultButton)
{
    return ShowMessage(text, AppTitle(), buttons, icon, defaultButton);
}

namespace {

// Answers bound to a caption wait for their box, while those in turn are taken strictly from the
// front. The places are indexes into given, which stays complete as the other two shrink, so the
// untaken answers can be listed in their first wording.
struct StandingAnswers
{
    struct ByCaption
    {
        std::string caption;
        Answer answer;
        std::size_t given; ///< its place among the answers given
    };
    std::deque<std::pair<std::string, std::size_t>> inTurn; ///< button words and paths, with their places
    std::vector<ByCaption> byCaption;
    std::vector<std::string> given; ///< every answer as it was given
};

StandingAnswers& Standing()
{
    static StandingAnswers answers;
    return answers;
}

// Leaves answer alone when the word is no button; TakeStandingFile and ScriptedUi::MessageBox both
// rely on that.
bool ButtonOf(const std::string& word, Answer& answer)
{
    static const std::pair<const char*, Answer> kButtons[] = {
        { "ok", Answer::Ok },       { "cancel", Answer::Cancel }, { "yes", Answer::Yes },       { "no", Answer::No },
        { "abort", Answer::Abort }, { "retry", Answer::Retry },   { "ignore", Answer::Ignore },
    };
    // Matched without letter case: "No" is the answer no, never a file of that name.
    for (const auto& [name, value] : kButtons) {
        if (EqualsAsciiNoCase(word, name)) {
            answer = value;
            return true;
        }
    }
    return false;
}

// The standing answer of a box: by its caption first (matched without letter case, as the
// buttons are), else the next in turn when it is a button.
bool TakeStandingAnswer(const std::string& caption, Answer& answer)
{
    StandingAnswers& s = Standing();
    for (auto it = s.byCaption.begin(); it != s.byCaption.end(); ++it) {
        if (EqualsAsciiNoCase(it->caption, caption)) {
            answer = it->answer;
            // An entry answers one box. The same caption given twice serves two boxes, in the
            // order given. The erase invalidates the iterator, so the loop must end here.
            s.byCaption.erase(it);
            return true;
        }
    }
    // A path at the front is not skipped: after "out.csv" and "yes", a box gets no answer from
    // this queue until a file chooser has taken the path.
    if (!s.inTurn.empty() && ButtonOf(s.inTurn.front().first, answer)) {
        s.inTurn.pop_front();
        return true;
    }
    return false;
}

// The standing answer of a file chooser: the next in turn when it is a path or "cancel".
bool TakeStandingFile(const FileDialogRequest& request, FileDialogResult& result)
{
    StandingAnswers& s = Standing();
    Answer button = Answer::None;
    // A button still None means the front entry is a path. A button other than cancel is left for
    // the next message box, and the chooser goes without a standing answer.
    if (s.inTurn.empty() || (ButtonOf(s.inTurn.front().first, button) && button != Answer::Cancel))
        return false;
    // For "cancel" this blank result is what the chooser returns; the function still gives true,
    // since an answer was taken.
    result = {};
    if (button != Answer::Cancel) {
        result.ok = true;
        result.paths = { s.inTurn.front().first };
        result.filterIndex = FilterIndexForName(request.filter, s.inTurn.front().first, 1);
        result.checked = request.checked;
    }
    s.inTurn.pop_front();
    return true;
}

} // namespace

bool SetStandingAnswers(const std::vector<std::string>& answers, std::string& error)
{
    // Parsed aside and moved in at the end, so a refused list leaves the earlier answers in force.
    // An accepted one replaces them, including those not yet taken.
    StandingAnswers parsed;
    for (const std::string& a : answers) {
        // The last '=' splits, so a caption may hold one itself: "a=b=yes" answers the box "a=b"
        // with yes.
        const std::size_t eq = a.rfind('=');
        Answer button = Answer::None;
        if (a.empty()) {
            error = "an empty answer";
            return false;
        }
        // A path names a folder or an extension, so that a word mistyped for a button is refused
        // rather than taken for a file to write.
        const bool path = a.find_first_of("/.") != std::string::npos;
        // Read before the push, so it is the index this answer gets in given.
        const std::size_t place = parsed.given.size();
        parsed.given.push_back(a);
        // "Save changes?=no" is stored under its caption. When the part after '=' is no button, a
        // '/' makes the answer a path, as in "/tmp/a=b.txt"; without one, as in "a=b.txt", it is
        // refused.
        if (eq != std::string::npos && eq > 0 && ButtonOf(a.substr(eq + 1), button))
            parsed.byCaption.push_back({ a.substr(0, eq), button, place });
        else if (eq != std::string::npos && eq > 0 && a.find('/') == std::string::npos) {
            error = "'" + a + "' does not end in ok, cancel, yes, no, abort, retry or ignore";
            return false;
        } else if (!path && !ButtonOf(a, button)) {
            error = "'" + a + "' is no answer: ok, cancel, yes, no, abort, retry, ignore or a path with '/' or '.'";
            return false;
        } else
            parsed.inTurn.emplace_back(a, place);
    }
    Standing() = std::move(parsed);
    return true;
}

std::vector<std::string> UntakenStandingAnswers()
{
    const StandingAnswers& s = Standing();
    std::vector<std::size_t> places;
    for (const auto& entry : s.inTurn)
        places.push_back(entry.second);
    for (const auto& entry : s.byCaption)
        places.push_back(entry.given);
    // The two containers hold their entries apart; sorting by place brings back the order in which
    // the answers were given.
    std::sort(places.begin(), places.end());
    std::vector<std::string> untaken;
    for (const std::size_t place : places)
        untaken.push_back(s.given[place]);
    return untaken;
}

Answer ScriptedUi::MessageBox(const MessageBoxRequest& request)
{
    // The default is set first because it stands when neither a standing nor a queued answer is
    // there. A standing answer leaves the queue untouched.
    plat::Answer answer = DefaultAnswer(request);
    if (!TakeStandingAnswer(request.caption, answer) && !m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    // The beep count places the box among the beeps: it tells how many had sounded before it.
    m_boxes.push_back({ request.caption, request.text, request.buttons, request.icon, answer, m_beeps.size() });
    return answer;
}

void ScriptedUi::Beep(BeepKind kind)
{
    m_beeps.push_back(kind);
}

FileDialogResult ScriptedUi::ChooseFile(const FileDialogRequest& request)
{
    // Logged before any answer is looked for, so a request that gets none is on record too.
    m_fileRequests.push_back(request);
    if (FileDialogResult standing; TakeStandingFile(request, standing))
        return standing;
    if (m_files.empty())
        return {};
    FileDialogResult result = std::move(m_files.front());
    m_files.pop_front();
    return result;
}

bool ScriptedUi::SetClipboardImage(int width, int height, const std::vector<std::uint32_t>& pixels)
{
    m_clipWidth = width;
    m_clipHeight = height;
    m_clipPixels = pixels;
    return true;
}

bool ScriptedUi::ShowHelp(const std::string& helpFile, int context)
{
    m_help.emplace_back(helpFile, context);
    return m_helpAvailable;
}

int ScriptedUi::RunDialog(Dialog& dialog)
{
    if (m_dialogHandler)
        return m_dialogHandler(dialog);
    // Without a handler the dialog counts as cancelled, so the caller is not left waiting.
    return static_cast<int>(Answer::Cancel);
}

// Queues one answer for the next colour or font chooser, which share a queue. The settings are
// checked here, so a mistake is reported when the answer is given, and one bad setting keeps the
// whole pick out.
bool ScriptedUi::QueuePick(const std::string& answer, std::string& error)
{
    std::vector<std::string> words;
    if (!SplitWords(answer, words)) {
        error = "unmatched '\"' in '" + answer + "'";
        return false;
    }
    if (words.empty()) {
        error = "pick needs an answer";
        return false;
    }
    Pick pick;
    // "cancel" has this meaning when it stands alone; beside other words it is read as a colour
    // and refused.
    if (words.size() == 1 && words[0] == "cancel") {
        pick.cancel = true;
        m_picks.push_back(pick);
        return true;
    }
    for (const std::string& w : words) {
        const auto eq = w.find('=');
        // A word without '=' is short for a colour: "#FF0000" means color=#FF0000.
        const std::string key = eq == std::string::npos ? "color" : w.substr(0, eq);
        const std::string value = eq == std::string::npos ? w : w.substr(eq + 1);
        if (!CheckSetting(key, value, error))
            return false;
        pick.settings.emplace_back(key, value);
    }
    m_picks.push_back(std::move(pick));
    return true;
}

// False both for an empty queue and for a queued cancel, but the cancel is used up.
bool ScriptedUi::TakePick(Pick& pick)
{
    if (m_picks.empty())
        return false;
    pick = std::move(m_picks.front());
    m_picks.pop_front();
    return !pick.cancel;
}

bool ScriptedUi::ChooseColor(ColorChoice& choice)
{
    // Copied before the pick is applied, so the log shows what the chooser opened with. Without a
    // pick, choice goes back unchanged.
    m_colorRequests.push_back(choice);
    Pick pick;
    if (!TakePick(pick))
        return false;
    for (const auto& [key, value] : pick.settings) {
        COLORREF color = 0;
        // The pick may have been written for a font chooser; settings such as size=12 are passed
        // over here.
        if (!ReadHexColor(value, color))
            continue;
        if (key == "color")
            choice.color = color;
        else if (key.rfind("custom", 0) == 0)
            choice.custom[static_cast<std::size_t>(ParseLong(key.substr(6)))] = color;
    }
    return true;
}

bool ScriptedUi::ChooseFont(FontChoice& choice)
{
    m_fontRequests.push_back(choice);
    Pick pick;
    if (!TakePick(pick))
        return false;
    // The chooser reports the size of the font it opened on unless another is picked.
    choice.pointSizeTenths = TenthsFromFontHeight(choice.font.height);
    for (const auto& [key, value] : pick.settings) {
        // The result can be ignored, since QueuePick let the colour through only after the same
        // check.
        if (key == "color")
            (void)ReadHexColor(value, choice.color);
        else if (key == "face")
            choice.font.faceName = value;
        else if (key == "weight")
            choice.font.weight = static_cast<int>(ParseLong(value));
        else if (key == "italic")
            choice.font.italic = static_cast<std::uint8_t>(ParseLong(value));
        else if (key == "underline")
            choice.font.underline = static_cast<std::uint8_t>(ParseLong(value));
        else if (key == "strike")
            choice.font.strikeOut = static_cast<std::uint8_t>(ParseLong(value));
        else if (key == "size") {
            // size=10.5 gives 105 tenths and a height of -14. Both fields are set together so that
            // they agree.
            choice.pointSizeTenths = static_cast<int>(std::lround(ParseDouble(value) * 10.0));
            choice.font.height = FontHeightFromTenths(choice.pointSizeTenths);
        }
    }
    return true;
}

void ScriptedUi::ShowModeless(Dialog& dialog)
{
    m_modeless.push_back(DialogCaption(dialog));
    ++m_modelessOpen;
}

void ScriptedUi::CloseModeless(Dialog&)
{
    // A close without a matching show, for instance after Reset, must not take the count below
    // zero.
    if (m_modelessOpen > 0)
        --m_modelessOpen;
}

// Clears the queues, the logs and the clipboard copy. The dialog handler, the help setting and the
// standing answers, which live outside this object, stay as they are.
void ScriptedUi::Reset()
{
    m_modeless.clear();
    m_modelessOpen = 0;
    m_answers.clear();
    m_files.clear();
    m_picks.clear();
    m_colorRequests.clear();
    m_fontRequests.clear();
    m_boxes.clear();
    m_beeps.clear();
    m_fileRequests.clear();
    m_help.clear();
    m_clipWidth = 0;
    m_clipHeight = 0;
    m_clipPixels.clear();
}

// Scopes may nest, but must end in reverse order, since each puts back the host it found. A SetUi
// call made during a scope is undone at its end.
BoxHoldScope::BoxHoldScope()
    : m_before(g_host)
{
    g_host = this;
}

BoxHoldScope::~BoxHoldScope()
{
    g_host = m_before;
}

// The caller gets the default button's answer at once and carries on, while the request is kept in
// m_held.
Answer BoxHoldScope::MessageBox(const MessageBoxRequest& request)
{
    m_held.push_back(request);
    return DefaultAnswer(request);
}

UiHost& BoxHoldScope::Before()
{
    // Must not go through Ui(): with this scope installed, that returns this object, and the
    // forwarding calls below would recurse without end.
    return m_before ? *m_before : DefaultScriptedUi();
}

void BoxHoldScope::Beep(BeepKind kind)
{
    Before().Beep(kind);
}

FileDialogResult BoxHoldScope::ChooseFile(const FileDialogRequest& request)
{
    return Before().ChooseFile(request);
}

bool BoxHoldScope::SetClipboardImage(int width, int height, const std::vector<std::uint32_t>& pixels)
{
    return Before().SetClipboardImage(width, height, pixels);
}

bool BoxHoldScope::ShowHelp(const std::string& helpFile, int context)
{
    return Before().ShowHelp(helpFile, context);
}

int BoxHoldScope::RunDialog(Dialog& dialog)
{
    return Before().RunDialog(dialog);
}

bool BoxHoldScope::ChooseColor(ColorChoice& choice)
{
    return Before().ChooseColor(choice);
}

bool BoxHoldScope::ChooseFont(FontChoice& choice)
{
    return Before().ChooseFont(choice);
}

void BoxHoldScope::ShowModeless(Dialog& dialog)
{
    Before().ShowModeless(dialog);
}

void BoxHoldScope::UpdateModeless(Dialog& dialog)
{
    Before().UpdateModeless(dialog);
}

void BoxHoldScope::CloseModeless(Dialog& dialog)
{
    Before().CloseModeless(dialog);
}

// Passes the cursor on without recording it, because ShowCursor makes the record itself after
// calling the host.
void BoxHoldScope::SetCursor(int cursor)
{
    Before().SetCursor(cursor);
}

} // namespace plat
