// The motor macro dialog: its checker, its interpreter with one For...Next loop, delays and Stop
// Macro, and Read and Save of its macro files.
#include "control/inactive/probe/CMotmacro.h"

#include "control/inactive/probe/CProbe22C.h"
#include "datafile/filelists.h"
#include "macro/CMacro.h"
#include "macro/macrofile.h"
#include "macro/macrosyntax.h"
#include "platform/asciicase.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Runs a small motor language typed into a dialog: the text is checked whole, then interpreted
// line by line in one loop that stays on the stack until the macro ends. The checker and the
// interpreter cut lines with the same helpers, so comments and separators mean the same to both.
// The interpreter does not jump itself; it leaves marks for loop start and loop end, which the run
// loop turns into changes of text position. Stopping works the same way: the Stop button, an "end"
// line and a failed stage command raise one request flag, which the run loop tests after each
// line. Messages are pumped during delays, so button handlers can run in the middle of a macro and
// have to look at the running flag.
constexpr const char* kBusyText = "Macro command is running. Please wait or stop macro command.";

bool Is(const std::string& command, const char* word)
{
    return macro::SameWord(command, word);
}

/// Axis 1..3 of a command "<x|y|z><suffix>", 0 when it is not one.
int AxisOf(const std::string& command, const char* suffix)
{
    // An empty suffix matches the bare axis letters, so "y" gives 2 with "" and "ygoto" gives 2
    // with "goto". Callers rely on 0 meaning no match and use the result as a condition.
    for (int a = 0; a < 3; ++a) {
        const std::string word = std::string(1, "xyz"[a]) + suffix;
        if (Is(command, word.c_str()))
            return a + 1;
    }
    return 0;
}

/// The parameter after the line's own filter: at most kMaxParam characters, CR and LF removed.
std::string Parameter(const std::string& raw, bool keepUnderscore)
{
    // The cut comes before the filter, so characters that the filter drops still count towards the
    // limit.
    std::string p = raw.substr(0, CMotmacro::kMaxParam);
    return macro::FilterParameter(p, keepUnderscore);
}

/// True for a command of the language; comments and unknown words are none.
/// The commands that read their parameter as a number; the others ignore it.
bool ReadsNumber(const std::string& command)
{
    return AxisOf(command, "") || AxisOf(command, "goto") || Is(command, "speed") || Is(command, "delay")
        || Is(command, "for");
}

/// The filter would drop the comma of "1,5" and read 15: a number written so is refused.
bool HasDecimalComma(const std::string& command, const std::string& raw)
{
    // Looks at the same leading characters that Parameter reads, so a comma beyond them does not
    // refuse the line.
    return ReadsNumber(command) && macro::HasDecimalComma(raw.substr(0, CMotmacro::kMaxParam));
}

} // namespace

CMotmacro::CMotmacro()
    : Dialog(kResource, "Macro Command")
{
    AddEdit(kIdEditor, "Macro Command &Editor:").MultiLine().At(7, 18, 250, 200);
    AddEdit(kIdStatus, "Execution Status:").ReadOnly().NoTabStop();
    AddNote("For...Next:");
    AddEdit(kIdLoopLeft, "Loop Left:").ReadOnly().NoTabStop();
    AddButton(kIdRead, "&Read");
    AddButton(kIdSave, "&Save");
    AddButton(kIdRunMacro, "Run &Macro");
    AddButton(kIdStopMacro, "S&top Macro");
    AddOkCancel();
    OnClicked(kIdRead, &CMotmacro::OnRead);
    OnClicked(kIdSave, &CMotmacro::OnSave);
    OnClicked(kIdRunMacro, &CMotmacro::OnRunMacro);
    OnClicked(kIdStopMacro, &CMotmacro::OnStopMacro);
}

bool CMotmacro::OnInitDialog()
{
    return Dialog::OnInitDialog();
}

void CMotmacro::DoDataExchange(plat::DataExchange& dx)
{
    // The editor takes 4096 characters; a macro keeps the first 4095 of them.
    dx.Text(kIdEditor, m_strText, static_cast<int>(kMaxText) + 1);
}

void CMotmacro::OnOK()
{
    // A click can arrive here through the message pump of a delay while OnRunMacro is still on the
    // stack and using this object's members, so the dialog must not close until the run has ended.
    if (m_bRunning) {
        ShowError(kErrBusy);
        return;
    }
    Dialog::OnOK();
}

void CMotmacro::OnCancel()
{
    if (m_bRunning) {
        ShowError(kErrBusy);
        return;
    }
    Dialog::OnCancel();
}

void CMotmacro::PumpMessages()
{
    plat::PumpMessages();
}

void CMotmacro::ShowReadout(int id, const std::string& text)
{
    SetText(id, text);
    m_readouts.emplace_back(id, text);
}

void CMotmacro::ShowError(int code, float minimum, float maximum)
{
    // During a run the message quotes the line being run, otherwise the line being checked;
    // m_nLine serves both. Errors that concern no single line leave this prefix out.
    const std::string prefix = CMacro::LinePrefix(m_nLine, m_bRunning ? m_strRunLine : m_strLine);
    std::string text;
    switch (code) {
    case kErrRange:
        text = prefix + CMacro::RangeText(minimum, maximum);
        break;
    case kErrCommand:
        text = prefix + "Invalid command.";
        break;
    case kErrNotMacroFile:
        text = "Not a macro file.";
        break;
    case kErrSaveExtension:
        text = "File must have a .mcr extension.";
        break;
    case kErrSaveExists:
        text = "File exists, please select from list directory.";
        break;
    case kErrBusy:
        text = kBusyText;
        break;
    case kErrNestedFor:
        text = "Only one layer of For...Next loop is allowed.\nMacro command is terminated.";
        break;
    case kErrDecimalComma:
        text = prefix + macro::kDecimalCommaText;
        break;
    default:
        return;
    }
    CMacro::ShowMacroError(text);
}

// ---- Lines ---------------------------------------------------------------------------------------

std::string CMotmacro::StripComment(std::string line)
{
    // The second cut works on what the first one left, so whichever mark stands first ends the
    // line: "x:5 ; a # b" becomes "x:5 ".
    if (const std::size_t hash = line.find('#'); hash != std::string::npos)
        line.resize(hash);
    if (const std::size_t semi = line.find(';'); semi != std::string::npos)
        line.resize(semi);
    return line;
}

void CMotmacro::SplitLine(const std::string& line, std::string& command, std::string& parameter)
{
    // The first ":" past the first character splits; failing that the first "=" past it.
    std::size_t split = line.find(':');
    // A colon in first place does not split, and the equals sign is tried instead: ":x=5" gives
    // command "x" and parameter "5". A usable colon wins even over an earlier equals sign, so
    // "x=1:2" splits into "x1" and "2".
    if (split == std::string::npos || split == 0) {
        split = line.find('=');
        if (split == 0)
            split = std::string::npos;
    }
    const std::string raw = split == std::string::npos ? line : line.substr(0, split);
    parameter = split == std::string::npos ? std::string() : line.substr(split + 1);
    command.clear();
    for (const char c : raw) {
        // Dropping blanks makes "x goto" the same command as "xgoto". The punctuation is kept
        // because CheckLine recognizes a remark by the first character of the command.
        if (plat::IsAsciiAlnum(c) || c == '/' || c == '\\' || c == '-' || c == '_' || c == ';')
            command += c;
    }
}

int CMotmacro::CheckRange(float minimum, float maximum)
{
    // Both ends are included. Written this way round, a NaN fails the comparison and gets the
    // range error too.
    if (minimum <= m_fValue && m_fValue <= maximum)
        return 1;
    ShowError(kErrRange, minimum, maximum);
    return 0;
}

int CMotmacro::CheckLine()
{
    // The parts are left in the members m_strCommand, m_strParam and m_fValue; CheckRange reads
    // the last of these, so it has to be set before any range test.
    std::string raw;
    SplitLine(m_strLine, m_strCommand, raw);
    m_strParam = Parameter(raw, false);
    m_fValue = macro::ReadValue(m_strParam);
    // A number read without its comma that is out of range anyway gets the range error; one that
    // passes would be another value than the one written.
    const bool decimalComma = HasDecimalComma(m_strCommand, raw);
    const auto inRange = [this, decimalComma](float minimum, float maximum) {
        if (!CheckRange(minimum, maximum))
            return 0;
        if (decimalComma) {
            ShowError(kErrDecimalComma);
            return 0;
        }
        return 1;
    };
    const std::string& c = m_strCommand;
    if (AxisOf(c, "home") || AxisOf(c, "reset"))
        return 1;
    if (Is(c, "speed"))
        return inRange(1.0f, 3000000.0f);
    if (Is(c, "delay"))
        return inRange(0.1f, 360000.0f);
    // A bare axis letter is a relative move and may be negative; the "goto" form below names an
    // absolute position and starts at 0.
    if (AxisOf(c, ""))
        return inRange(-50000000.0f, 50000000.0f);
    if (AxisOf(c, "goto"))
        return inRange(0.0f, 50000000.0f);
    // The lower limit matters to the loop: "next" counts down before it compares with 0, so a
    // count starting at 0 would step to -1 and miss the end.
    if (Is(c, "for"))
        return inRange(1.0f, 99999.0f);
    if (Is(c, "next") || Is(c, "beep") || Is(c, "end"))
        return 1;
    // Blank lines and remarks pass here; ExecuteLine has no branch for them and simply goes on to
    // the next line.
    if (c.empty() || c[0] == '\\' || c[0] == '/' || c[0] == ';' || c[0] == '-')
        return 1;
    ShowError(kErrCommand);
    return 0;
}

int CMotmacro::CheckLines(const std::string& text)
{
    m_nLine = 0;
    std::size_t pos = 0;
    // The position may equal the text size, so empty text and the piece after a final line feed
    // are each checked as an empty line. After the last line pos becomes size + 1, which ends the
    // loop.
    while (pos <= text.size()) {
        const std::size_t lf = text.find('\n', pos);
        std::string line = text.substr(pos, lf == std::string::npos ? std::string::npos : lf - pos);
        pos = lf == std::string::npos ? text.size() + 1 : lf + 1;
        ++m_nLine;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        m_strLine = StripComment(line);
        if (!CheckLine())
            return 0;
    }
    return 1;
}

// ---- Running -------------------------------------------------------------------------------------

void CMotmacro::MoveAxis(int axis, float value)
{
    // The stage object lives for this one command, so model and speed have to be handed over each
    // time.
    CProbe22C stage;
    stage.m_nModel = m_nModel;
    stage.m_fSpeed = m_fSpeed;
    stage.m_bMaxSpeed = 0;
    stage.MoveRelative(axis, value);
    // A failure is reported through the stop request, not a return value: ExecuteLine still
    // returns 1 and the run loop ends on the flag.
    if (!stage.m_bLinkOk || !stage.m_bPosValid)
        m_bStopRequest = 1;
}

void CMotmacro::GotoAxis(int axis, float value)
{
    CProbe22C stage;
    stage.m_nModel = m_nModel;
    stage.ReadPosition(axis);
    // Without a valid reading the distance below would be worked out from an outdated position, so
    // nothing is moved.
    if (!stage.m_bLinkOk || !stage.m_bPosValid) {
        m_bStopRequest = 1;
        return;
    }
    stage.m_fSpeed = m_fSpeed;
    stage.m_bMaxSpeed = 0;
    plat::SleepMs(5);
    // The absolute target becomes a relative move: with the axis at 120, a goto of 500 moves it by
    // 380. The axis is 1 to 3, the array starts at 0.
    stage.MoveRelative(axis, value - g_dStepperPos[axis - 1]);
}

void CMotmacro::HomeAxis(int axis)
{
    CProbe22C stage;
    stage.m_nModel = m_nModel;
    stage.HomeAxis(axis, 0);
    if (!stage.m_bLinkOk || !stage.m_bPosValid)
        m_bStopRequest = 1;
}

void CMotmacro::ResetAxis(int axis)
{
    CProbe22C stage;
    stage.m_nModel = m_nModel;
    // The stage counts the axis to reset from 0, the macro's axis numbers from 1.
    stage.m_nResetAxis = axis - 1;
    stage.ResetStage();
    if (!stage.m_bLinkOk || !stage.m_bPosValid)
        m_bStopRequest = 1;
}

int CMotmacro::Delay(float value)
{
    // The test is on the whole seconds: 0.5 returns at once, while 1.5 waits its full length.
    if (static_cast<int>(value) == 0)
        return 1;
    if (m_bStopRequest)
        return 0;
    const std::int64_t t0 = plat::MonotonicMs();
    // Always measured from the start time, so the inexact length of the short sleeps does not add
    // up over a long delay.
    const auto remainingNow = [&] { return value - static_cast<double>(plat::MonotonicMs() - t0) / 1000.0; };
    for (;;) {
        const double remaining = remainingNow();
        if (remaining <= 0)
            return 1;
        // A tenth of a second passes between read-outs; Stop Macro ends the wait at once.
        do {
            // This lets a click on Stop Macro get through while the run loop is waiting. Other
            // buttons get through as well, which is why their handlers test m_bRunning.
            PumpMessages();
            // Returning 1 does not continue the macro, since the run loop tests the stop request
            // itself.
            if (m_bStopRequest)
                return 1;
            plat::SleepMs(1);
        } while (remainingNow() > remaining - 0.1);
        ShowReadout(kIdStatus,
                    macro::FirstCharacters(plat::Format("%s --- %.1f ", m_strLabel.c_str(), remaining), kMaxLabel));
    }
}

int CMotmacro::ExecuteLine()
{
    // Cleared for each line, so that only the line just run can make the run loop record or repeat
    // a loop.
    m_bForMark = 0;
    m_bNextMark = 0;
    std::string command;
    std::string raw;
    SplitLine(m_strRunLine, command, raw);
    // CheckLines has already refused such a line before a run; this covers a direct call of this
    // public method.
    if (HasDecimalComma(command, raw)) {
        ShowError(kErrDecimalComma);
        return 0;
    }
    std::string param = raw;
    param.erase(std::remove_if(param.begin(), param.end(), [](char c) { return c == '\r' || c == '\n'; }), param.end());
    param = Parameter(param, true);
    m_fValue = macro::ReadValue(param);
    const float value = m_fValue;
    if (const int axis = AxisOf(command, "")) {
        MoveAxis(axis, value);
    } else if (const int gotoAxis = AxisOf(command, "goto")) {
        GotoAxis(gotoAxis, value);
    } else if (Is(command, "speed")) {
        // OnRunMacro does not reset the speed, so it also holds for later runs of the same dialog
        // object.
        m_fSpeed = value;
    } else if (const int homeAxis = AxisOf(command, "home")) {
        HomeAxis(homeAxis);
    } else if (const int resetAxis = AxisOf(command, "reset")) {
        ResetAxis(resetAxis);
    } else if (Is(command, "end")) {
        m_bStopRequest = 1;
    } else if (Is(command, "delay")) {
        return Delay(value);
    } else if (Is(command, "for")) {
        // The small addition keeps a count read slightly low from losing a pass: 2.9999 becomes 3,
        // while 2.5 still becomes 2.
        m_nLoopLeft = static_cast<int>(value + 0.001f);
        // There is one counter and one return position, so a second "for" before the first loop
        // has finished ends the macro.
        if (m_bLoopActive) {
            ShowError(kErrNestedFor);
            return 0;
        }
        m_bLoopActive = 1;
        m_bForMark = 1;
        ShowReadout(kIdLoopLeft, plat::Format("%d", m_nLoopLeft));
    } else if (Is(command, "next")) {
        // With "for:3" the count goes 2, 1, 0 at successive "next" lines. The first two jump back
        // and the third falls through, so the body runs three times.
        --m_nLoopLeft;
        m_bNextMark = 1;
        if (m_nLoopLeft == 0) {
            m_bLoopActive = 0;
            m_bNextMark = 0;
        }
        ShowReadout(kIdLoopLeft, plat::Format("%d", m_nLoopLeft));
    }
    return 1;
}

void CMotmacro::OnRunMacro()
{
    if (m_bRunning) {
        ShowError(kErrBusy);
        return;
    }
    // The run works on this copy, so typing in the editor or reading a file during a delay does
    // not change the macro under way.
    const std::string text = macro::FirstCharacters(GetText(kIdEditor), kMaxText);
    // Every line is checked before the first one runs, so a mistake near the end is found before
    // any axis has moved.
    if (!CheckLines(text))
        return;
    m_bLoopActive = 0;
    m_bStopRequest = 0;
    m_bRunning = 1;
    m_nLine = 0;
    m_bForMark = 0;
    m_bNextMark = 0;
    std::size_t pos = 0;
    std::size_t loopPos = 0;
    int loopLine = 0;
    for (;;) {
        if (m_bForMark) {
            loopPos = pos;
            loopLine = m_nLine;
        }
        // This comes before the end test so that a "next" on the last line can still jump back. A
        // "next" without an active loop has its mark set but does not jump.
        if (m_bNextMark && m_bLoopActive) {
            pos = loopPos;
            m_nLine = loopLine;
        }
        // The text after the last line feed is the last line.
        if (pos > text.size())
            break;
        const std::size_t lf = text.find('\n', pos);
        std::string line = text.substr(pos, lf == std::string::npos ? std::string::npos : lf - pos);
        pos = lf == std::string::npos ? text.size() + 1 : lf + 1;
        ++m_nLine;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        m_strRunLine = StripComment(line);
        if (m_bStopRequest)
            break;
        // The status line is padded so that it covers a longer earlier one, within its 99
        // characters; the label keeps the line for the delay's countdown.
        const std::string label = plat::Format("Line %d: ", m_nLine) + m_strRunLine;
        ShowReadout(kIdStatus, macro::FirstCharacters(label + "                       ", kMaxLabel));
        m_strLabel = macro::FirstCharacters(label, kMaxLabel);
        if (!ExecuteLine() || m_bStopRequest)
            break;
    }
    // Normal end, stop and error all arrive here. The flags are cleared before the message box, so
    // the dialog no longer counts as busy once it shows.
    m_bStopRequest = 0;
    m_bRunning = 0;
    (void)plat::ShowMessage("Macro command ends.", "Info", plat::MsgButtons::Ok, plat::MsgIcon::None);
    ShowReadout(kIdStatus, std::string(30, ' '));
    ShowReadout(kIdLoopLeft, std::string(9, ' '));
}

void CMotmacro::OnStopMacro()
{
    // Only leaves a request: it takes effect during a delay or after the current line, as the flag
    // is not passed to the stage object of a motion.
    if (m_bRunning)
        m_bStopRequest = 1;
}

// ---- Files ---------------------------------------------------------------------------------------

int CMotmacro::ReadMacroFile(const std::string& path, const std::string& extension)
{
    std::string text;
    // On failure the editor keeps the text it had.
    if (!macro::ReadMacroTextOrSay(path, macro::IsMcr(extension), kMaxText, text))
        return 0;
    SetText(kIdEditor, text);
    GotoControl(kIdEditor);
    return 1;
}

void CMotmacro::OnRead()
{
    plat::FileDialogRequest request;
    request.filter = "Macro Files (*.mcr) |*.mcr|Text Files (*.txt)|*.txt||";
    const plat::FileDialogResult result = plat::Ui().ChooseFile(request);
    if (!result.ok || result.paths.empty())
        return;
    const std::string& path = result.paths.front();
    const std::string extension = filelists::ExtensionOf(path);
    if (!macro::IsMacroExtension(extension)) {
        ShowError(kErrNotMacroFile);
        return;
    }
    ReadMacroFile(path, extension);
}

void CMotmacro::OnSave()
{
    if (m_bRunning) {
        ShowError(kErrBusy);
        return;
    }
    const std::string text = macro::FirstCharacters(GetText(kIdEditor), kMaxText);
    plat::FileDialogRequest request;
    request.save = true;
    request.filter = "Macro Files (*.mcr) |*.mcr||";
    request.initialFolder = m_strInitialDir;
    // No question about overwriting is asked: choosing an existing .mcr file by its full name
    // writes over it.
    request.overwritePrompt = false;
    const plat::FileDialogResult result = plat::Ui().ChooseFile(request);
    if (!result.ok || result.paths.empty())
        return;
    std::string path = result.paths.front();
    const std::string extension = filelists::ExtensionOf(path);
    if (extension.empty()) {
        path += ".mcr";
        // The name written differs from the one chosen: "scan" becomes "scan.mcr". If that is
        // taken, the user has not picked it knowingly, so the save is refused.
        if (plat::PathTaken(path)) {
            ShowError(kErrSaveExists);
            return;
        }
    } else if (!macro::IsMcr(extension)) {
        ShowError(kErrSaveExtension);
        return;
    }
    // An existing file is written over in place: a longer old text stays behind the count.
    std::string bytes;
    // Encoding comes before opening, so a text that is too long leaves an existing file untouched.
    if (!macro::EncodeMacroText(text, true, kMaxText, bytes)) {
        plat::ShowMessage(macro::TooLongToSave(text, kMaxText), "Error");
        return;
    }
    // This mode opens only a file that exists and does not empty it; when it fails, the "wb"
    // attempt creates the file.
    std::FILE* f = plat::OpenStreamToWrite(path, "r+b");
    if (!f)
        f = plat::OpenStreamToWrite(path, "wb");
    bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed
    // save. The close stands first in the condition so that it also happens after a short write.
    if (f)
        written = std::fclose(f) == 0 && written;
    if (!written) {
        plat::ShowMessage("Can not open file for write.", "Error");
        return;
    }
    GotoControl(kIdEditor);
}
