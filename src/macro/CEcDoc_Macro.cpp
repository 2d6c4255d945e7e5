// The document's macro runner: the line loop over the stored macro text with its loops and
// subroutines, the line parser and the dispatch of a line to the command tables.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "engine/runglobals.h"
#include "macro/CMacro.h"
#include "macro/macrocommands.h"
#include "macro/macroparams.h"
#include "macro/macrorules.h"
#include "macro/macrosyntax.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/pump.h"
#include "platform/ui.h"

#include <algorithm>
#include <utility>

namespace {

// The tables in the order they are searched.
const std::span<const macro::Command> kCommandTables[] = {
    macro::FlowCommands(), macro::ParameterCommands(), macro::RunCommands(),
    macro::CellCommands(), macro::ChannelCommands(),
};

const macro::Command* FindCommand(const std::string& word, macro::Param param)
{
    for (const auto& table : kCommandTables) {
        for (const macro::Command& c : table) {
            if (c.param == param && macro::SameWord(word, c.keyword))
                return &c;
        }
    }
    return nullptr;
}

// Takes the next line of the text at depth into m_strMacroLine. Returns true when it was the
// last one (no line feed after it); an exhausted text gives an empty last line.
bool TakeLine(CEcDoc& doc, int depth)
{
    const std::string& text = doc.m_strMacroText[static_cast<std::size_t>(depth)];
    std::size_t& pos = doc.m_iMacroTextPos[static_cast<std::size_t>(depth)];
    doc.m_iMacroLinePos = pos;
    const std::size_t lf = text.find('\n', pos);
    if (lf == std::string::npos) {
        doc.m_strMacroLine = text.substr(pos);
        pos = text.size();
        return true;
    }
    doc.m_strMacroLine = text.substr(pos, lf - pos);
    pos = lf + 1;
    return false;
}

bool AtEnd(const CEcDoc& doc, int depth)
{
    const auto d = static_cast<std::size_t>(depth);
    return d >= doc.m_strMacroText.size() || doc.m_iMacroTextPos[d] >= doc.m_strMacroText[d].size();
}

// Drains the message queue before a line. A run that the line before marked pending takes place
// here, in the view's paint; a document that no window shows gets the paint a view would make.
void DrainQueue(CEcDoc& doc)
{
    plat::PumpMessages();
    if (doc.m_iRunning)
        engine::CompletePendingRun(doc);
    doc.NoteMacroRunEnded();
}

// The passes of the active loops, loop J first and the plain loop last, by the loops' keywords.
std::vector<std::pair<std::string, int>> ActivePasses(const CEcDoc& doc)
{
    std::vector<std::pair<std::string, int>> passes;
    for (int slot = CEcDoc::kMacroLoops - 1; slot >= 0; --slot) {
        if (doc.m_bLoopActive[slot])
            passes.emplace_back(slot == 0 ? std::string("for") : "for" + std::string(1, 'a' + slot - 1),
                                doc.m_iLoopPass[slot]);
    }
    return passes;
}

// "line 12 (pass 4 of the for loop)".
std::string LinePlace(int line, const std::vector<std::pair<std::string, int>>& passes)
{
    std::string text;
    for (const auto& [loop, pass] : passes)
        text += plat::Format("%spass %d of the %s loop", text.empty() ? "" : ", ", pass, loop.c_str());
    return plat::Format("line %d", line) + (text.empty() ? "" : " (" + text + ")");
}

// The run command of the line being executed, in the loop passes it runs in.
FailedRun RunOfTheLine(const CEcDoc& doc)
{
    FailedRun run;
    run.line = doc.MacroLineNumber();
    run.passes = ActivePasses(doc);
    run.runsTaken = doc.m_iRunsTaken;
    return run;
}

bool AnyLoopRewinding(const CEcDoc& doc)
{
    for (int slot = 0; slot < CEcDoc::kMacroLoops; ++slot) {
        if (doc.m_bLoopRewind[slot] && doc.m_bLoopActive[slot])
            return true;
    }
    return false;
}

// Drains the message queue, then executes the line unless a stop came. 1 to go on; 0 with the
// reason in m_iMacroEnd.
int ExecuteAfterPump(CEcDoc& doc)
{
    DrainQueue(doc);
    if (!doc.m_bMacroStop && !doc.ExecuteMacroLine()) {
        doc.m_iMacroEnd = 1;
        return 0;
    }
    if (doc.m_bMacroStop) {
        doc.m_iMacroEnd = 2;
        return 0;
    }
    return 1;
}

// Runs the subroutine that a call line has just found, and the calls it makes in turn, until
// the return to the main text. A body that reaches the end of its text returns there. 1 when
// the main text goes on, 0 when the macro ends.
int RunSubroutine(CEcDoc& doc)
{
    for (;;) {
        doc.m_bMacroCallPending = 0;
        bool returns = AtEnd(doc, doc.m_iMacroCallDepth);
        if (!returns) {
            const bool last = TakeLine(doc, doc.m_iMacroCallDepth);
            if (!ExecuteAfterPump(doc))
                return 0;
            if (doc.m_bMacroCallPending)
                continue;
            returns = doc.m_bMacroReturnPending || last;
        }
        if (returns) {
            doc.m_bMacroReturnPending = 0;
            if (--doc.m_iMacroCallDepth <= 0) {
                doc.m_iMacroCallDepth = 0;
                return 1;
            }
        }
    }
}

} // namespace

void CEcDoc::RunMacro()
{
    g_iMacroRunning = 1;
    m_iMacroRunning = 1;
    std::fill(std::begin(m_bLoopActive), std::end(m_bLoopActive), 0);
    m_bMacroCallPending = 0;
    m_bMacroReturnPending = 0;
    m_strMacroText.assign(1, g_strMacroText);
    m_iMacroTextPos.assign(1, 0);
    m_iMacroCallDepth = 0;
    m_iMacroEnd = 0;
    m_arrMacroFilesWritten.clear();
    m_strMacroInputRefused.clear();
    m_savedElsewhere.clear();
    m_arrMacroNotices.clear();
    m_arrMacroCutTexts.clear();
    m_macroRunAsked = {};
    m_macroFailedRun = {};
    m_macroRefusedRuns.clear();
    m_bMacroRunRefused = 0;
    m_macroEmptyRuns.clear();
    m_bMacroRunEmpty = 0;
    m_macroRunFiles.clear();
    m_macroAdjusted.clear();
    m_macroTyped.clear();
    // Where each loop's body starts in the main text.
    std::size_t loopStart[kMacroLoops] = {};

    for (;;) {
        for (int slot = 0; slot < kMacroLoops; ++slot) {
            if (m_bLoopStart[slot])
                loopStart[slot] = m_iMacroTextPos[0];
        }
        for (int slot = 0; slot < kMacroLoops; ++slot) {
            if (m_bLoopRewind[slot] && m_bLoopActive[slot])
                m_iMacroTextPos[0] = loopStart[slot];
        }
        m_iMacroCallDepth = 0;
        const bool last = TakeLine(*this, 0);
        if (!ExecuteAfterPump(*this))
            break;
        if (m_bMacroCallPending && !RunSubroutine(*this))
            break;
        if (last && !AnyLoopRewinding(*this))
            break;
    }

    // A run asked for by the last line takes place before the macro counts as ended.
    DrainQueue(*this);
    g_iStopRun = 0;
    m_iRunFailed = 0;
    m_bMacroStop = 0;
    m_bMacroFileOverride = 0;
    m_iMacroRunning = 0;
    g_iMacroRunning = 0;
    // The caller keeps what no file holds before the box says where the points are.
    if (m_onMacroEnd)
        m_onMacroEnd();
    // The files that went elsewhere and what the files left out, named once at the end instead
    // of after each save, so that an unattended macro does not wait on a box. A run that failed
    // comes first: its own box (a lost link's waited for its points to be saved), then which run
    // it was, what it measured and where that went.
    ShowPendingRunError();
    engine::ShowSavedElsewhere(m_savedElsewhere);
    std::string text;
    if (m_macroFailedRun.line) {
        std::string place = MacroFailedRunPlace();
        std::string points = MacroFailedRunPoints();
        place[0] = 'T';
        points[0] = 'I';
        text = place + " failed. " + points + ".";
        // The run command never ends the macro itself: a later line, or the same line in a later
        // pass, found the run failed.
        if (m_iMacroEnd == 1)
            text += "\nThe macro ended at " + MacroEndPlace() + ".";
        plat::Log(plat::LogLevel::Error, "%s", text.c_str());
    }
    // A refused run is said where a save after it wrote nothing; the refusal's own box has been.
    for (const FailedRun& run : m_macroRefusedRuns) {
        if (run.notWritten.empty())
            continue;
        std::string said = MacroRefusedRunText(run) + ".";
        said[0] = 'T';
        plat::Log(plat::LogLevel::Warning, "%s", said.c_str());
        text += (text.empty() ? "" : "\n\n") + said;
    }
    // So is a run that ended without a point, where a save after it wrote nothing.
    for (const FailedRun& run : m_macroEmptyRuns) {
        if (run.notWritten.empty())
            continue;
        std::string said = MacroEmptyRunText(run) + ".";
        said[0] = 'T';
        plat::Log(plat::LogLevel::Warning, "%s", said.c_str());
        text += (text.empty() ? "" : "\n\n") + said;
    }
    for (const std::string& notice : m_arrMacroNotices) {
        plat::Log(plat::LogLevel::Warning, "%s", notice.c_str());
        text += (text.empty() ? "" : "\n\n") + notice;
    }
    if (!text.empty())
        plat::ShowMessage(text, "Warning", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

void CEcDoc::ParseMacroLine()
{
    macro::SplitResult split = macro::Split(m_strMacroLine);
    m_strMacroLine = std::move(split.line);
    m_strMacroCommand = std::move(split.command);
    m_strMacroParam = std::move(split.parameter);
}

void CEcDoc::ParseMacroScanLine()
{
    macro::SplitResult split = macro::Split(m_strScanLine);
    m_strScanLine = std::move(split.line);
    m_strScanCommand = std::move(split.command);
    m_strScanParam = std::move(split.parameter);
}

int CEcDoc::ExecuteMacroLine()
{
    std::fill(std::begin(m_bLoopStart), std::end(m_bLoopStart), 0);
    std::fill(std::begin(m_bLoopRewind), std::end(m_bLoopRewind), 0);
    ParseMacroLine();
    if (const macro::Command* c = FindCommand(m_strMacroCommand, macro::Param::Raw))
        return c->run(*this);
    const macro::Command* c = FindCommand(m_strMacroCommand, macro::Param::Filtered);
    const macro::CheckRule* rule = macro::FindCheckRule(m_strMacroCommand);
    // A number with a decimal comma ends the macro as the checker refuses it: filtered, "0,5"
    // would set 5. The name of a file line is no number, as the checker tests it, and a command
    // the checker wants without a parameter reads none.
    if (c && macro::HasDecimalComma(m_strMacroParam) && !macro::SameWord(m_strMacroCommand, "file")
        && (!rule || rule->numeric)) {
        ShowMacroLineError(macro::kDecimalCommaText);
        return 0;
    }
    // A command's number is taken only as it is written: filtered, "1.627r-6" would set 1.627.
    if (c && rule && rule->numeric && macro::HasDigit(m_strMacroParam) && !macro::IsPlainNumber(m_strMacroParam)) {
        ShowMacroLineError(macro::kNotNumberText);
        return 0;
    }
    m_strMacroParam = macro::FilterParameter(m_strMacroParam, true);
    m_fMacroValue = macro::ReadValue(m_strMacroParam);
    return c ? c->run(*this) : 1;
}

std::string CEcDoc::MacroLoopSuffix(int withFileNo) const
{
    std::string suffix;
    for (int slot = kMacroLoops - 1; slot >= 0; --slot) {
        if (!m_bLoopActive[slot])
            continue;
        const int number = m_iLoopPass[slot] + (withFileNo ? m_iFileNoOffset[slot] : 0);
        if (slot == 0)
            suffix += plat::Format("_%i", number);
        else
            suffix += plat::Format("_%c%i", 'A' + slot - 1, number);
    }
    return suffix;
}

int CEcDoc::MacroLineNumber() const
{
    // Every level runs in a copy of the macro text, so the count in its own text is the line's.
    const auto depth = static_cast<std::size_t>(m_iMacroCallDepth);
    if (depth >= m_strMacroText.size())
        return 1;
    const std::string& text = m_strMacroText[depth];
    const auto end = static_cast<std::ptrdiff_t>(std::min(m_iMacroLinePos, text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + end, '\n'));
}

void CEcDoc::ShowMacroLineError(const std::string& text) const
{
    CMacro::ShowMacroError(CMacro::LinePrefix(MacroLineNumber(), m_strMacroLine) + text);
}

void CEcDoc::NoteMacroRunAsked()
{
    m_macroRunAsked = RunOfTheLine(*this);
    m_bMacroRunRefused = 0;
    m_bMacroRunEmpty = 0;
    m_macroRunFiles.clear();
}

void CEcDoc::NoteMacroRunRefused()
{
    FailedRun refused = RunOfTheLine(*this);
    refused.refusal = m_strRunRefusal;
    m_macroRefusedRuns.push_back(std::move(refused));
    m_bMacroRunRefused = 1;
    m_bMacroRunEmpty = 0;
    m_macroRunFiles.clear();
}

void CEcDoc::NoteMacroRunEnded()
{
    if (!m_macroRunAsked.line || m_iRunning)
        return;
    FailedRun run = std::exchange(m_macroRunAsked, {});
    // A run that ended as set but stored no point (an abort level met at its first reading, a
    // technique without readings): the block holds no point, and the saves after it have none
    // to write, which the macro's end says.
    if (!m_iRunFailed) {
        if (m_iRunsTaken == run.runsTaken || !HoldsDataPoints()) {
            m_macroEmptyRuns.push_back(std::move(run));
            m_bMacroRunEmpty = 1;
        }
        return;
    }
    if (m_macroFailedRun.line)
        return;
    // The driver takes a failed run's points only when it measured some; the automatic save
    // (Auto data save after run) then holds them.
    run.measured = m_iRunsTaken != run.runsTaken;
    run.points = run.measured ? m_setup.m_iPointCount : 0;
    if (run.measured && m_iDataSaved)
        run.files.push_back(m_strAutoSavePath);
    m_macroFailedRun = std::move(run);
}

bool CEcDoc::SkipSaveAfterFailedRun(const std::string& path)
{
    if (m_bMacroRunRefused && !m_macroRefusedRuns.empty()) {
        m_macroRefusedRuns.back().notWritten.push_back(path);
        plat::Log(plat::LogLevel::Warning,
                  "%s was not written: the run of line %d was refused",
                  path.c_str(),
                  m_macroRefusedRuns.back().line);
        return true;
    }
    if (m_macroFailedRun.line && !m_macroFailedRun.measured) {
        m_macroFailedRun.notWritten.push_back(path);
        plat::Log(plat::LogLevel::Warning,
                  "%s was not written: the run of line %d failed before it measured a point",
                  path.c_str(),
                  m_macroFailedRun.line);
        return true;
    }
    if (m_bMacroRunEmpty && !m_macroEmptyRuns.empty()) {
        m_macroEmptyRuns.back().notWritten.push_back(path);
        plat::Log(plat::LogLevel::Warning,
                  "%s was not written: the run of line %d measured no point",
                  path.c_str(),
                  m_macroEmptyRuns.back().line);
        return true;
    }
    return false;
}

void CEcDoc::NoteMacroValueTyped(const std::string& keyword, const std::string& name)
{
    std::erase_if(m_macroTyped, [&](const auto& typed) { return typed.second == name; });
    m_macroTyped.emplace_back(keyword, name);
}

void CEcDoc::NoteMacroValueAdjusted(
    const std::string& keyword, const std::string& name, bool integer, double set, double used)
{
    const int line = MacroLineNumber();
    const bool known = std::any_of(m_macroAdjusted.begin(), m_macroAdjusted.end(), [&](const MacroAdjustedValue& v) {
        return v.line == line && v.name == name && v.set == set && v.used == used;
    });
    if (!known)
        m_macroAdjusted.push_back({ line, keyword, name, integer, set, used });
}

std::string CEcDoc::MacroFailedRunPlace() const
{
    const FailedRun& run = m_macroFailedRun;
    return run.line ? "the run of " + LinePlace(run.line, run.passes) : std::string();
}

std::string CEcDoc::MacroEndPlace() const
{
    return LinePlace(MacroLineNumber(), ActivePasses(*this));
}

std::string CEcDoc::MacroFailedRunPoints() const
{
    return FailedRunPoints(m_macroFailedRun);
}

std::string CEcDoc::MacroRefusedRunText(const FailedRun& run)
{
    std::string text = "the run of " + LinePlace(run.line, run.passes) + " was refused";
    if (!run.refusal.empty())
        text += " (" + run.refusal + ")";
    if (!run.notWritten.empty())
        text += ": " + FilesNotWritten(run.notWritten);
    return text;
}

std::string CEcDoc::MacroEmptyRunText(const FailedRun& run)
{
    std::string text = "the run of " + LinePlace(run.line, run.passes) + " measured no point";
    if (!run.notWritten.empty())
        text += ": " + FilesNotWritten(run.notWritten);
    return text;
}
