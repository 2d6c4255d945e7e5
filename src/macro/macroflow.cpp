// The macro language's flow commands: the debug line disp, subroutines (call, sub, ret), the
// eleven for...next loops, end, test mode and the forced quit.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/docerrors.h"
#include "macro/CMacro.h"
#include "macro/macrocommands.h"
#include "macro/macrosyntax.h"
#include "platform/log.h"
#include "platform/numtext.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The confirmation word of forcequit.
constexpr const char* kQuitWord = "bobbotbxyk";
// The bounds the checker gives a loop count; the runner names them when it meets a count that
// would never run down.
constexpr float kLowestCount = 1.0f;
constexpr float kHighestCount = 99999.0f;

int Disp(CEcDoc& doc)
{
    DebugTrace("%s\n", (doc.m_strMacroParam + doc.MacroLoopSuffix(0)).c_str());
    return 1;
}

// Runs the subroutine named by the parameter in a fresh copy of the macro text: finds its sub
// line there, and the runner goes on from the line after it.
int Call(CEcDoc& doc)
{
    if (doc.m_iMacroCallDepth >= CEcDoc::kMaxMacroCallDepth) {
        doc.ShowMacroLineError(
            plat::Format("Subroutine calls may not be nested more than %i deep.", CEcDoc::kMaxMacroCallDepth));
        return 0;
    }
    const auto depth = static_cast<std::size_t>(doc.m_iMacroCallDepth + 1);
    doc.m_strMacroText.resize(depth + 1);
    doc.m_iMacroTextPos.resize(depth + 1);
    const std::string& text = doc.m_strMacroText[depth] = g_strMacroText;
    std::size_t& pos = doc.m_iMacroTextPos[depth];
    pos = 0;
    while (pos < text.size()) {
        const std::size_t lf = std::min(text.find('\n', pos), text.size());
        doc.m_strScanLine = text.substr(pos, lf - pos);
        pos = lf + 1;
        doc.ParseMacroScanLine();
        if (macro::SameWord(doc.m_strScanCommand, "sub") && doc.m_strScanParam == doc.m_strMacroParam) {
            pos = std::min(pos, text.size());
            doc.m_iMacroCallDepth = static_cast<int>(depth);
            doc.m_bMacroCallPending = 1;
            return 1;
        }
    }
    doc.ShowMacroLineError("Called subroutine does not exist.");
    return 0;
}

// Met in the flow of a text, a subroutine is skipped up to and with its ret line.
int Sub(CEcDoc& doc)
{
    const auto depth = static_cast<std::size_t>(doc.m_iMacroCallDepth);
    const std::string& text = doc.m_strMacroText[depth];
    std::size_t& pos = doc.m_iMacroTextPos[depth];
    while (pos < text.size()) {
        const std::size_t lf = std::min(text.find('\n', pos), text.size());
        doc.m_strScanLine = text.substr(pos, lf - pos);
        pos = std::min(lf + 1, text.size());
        doc.ParseMacroScanLine();
        if (macro::SameWord(doc.m_strScanCommand, "ret"))
            break;
    }
    return 1;
}

int Ret(CEcDoc& doc)
{
    doc.m_bMacroReturnPending = 1;
    return 1;
}

int OpenLoop(CEcDoc& doc, int slot)
{
    if (doc.m_bLoopActive[slot]) {
        doc.ShowError(kDocErrNestedLoop);
        return 0;
    }
    // A count below 1 would never run down to 0: the macro ends as the checker would have it.
    const int count = macro::CountOf(doc.m_fMacroValue);
    if (count < 1) {
        doc.ShowMacroLineError(CMacro::RangeText(kLowestCount, kHighestCount));
        return 0;
    }
    doc.m_iLoopPass[slot] = 1;
    doc.m_bLoopActive[slot] = 1;
    doc.m_bLoopStart[slot] = 1;
    doc.m_iLoopCount[slot] = count;
    return 1;
}

int CloseLoop(CEcDoc& doc, int slot)
{
    --doc.m_iLoopCount[slot];
    ++doc.m_iLoopPass[slot];
    doc.m_bLoopRewind[slot] = 1;
    if (doc.m_iLoopCount[slot] == 0) {
        doc.m_bLoopActive[slot] = 0;
        doc.m_bLoopRewind[slot] = 0;
    }
    return 1;
}

template <int Slot>
int For(CEcDoc& doc)
{
    return OpenLoop(doc, Slot);
}

template <int Slot>
int Next(CEcDoc& doc)
{
    return CloseLoop(doc, Slot);
}

int End(CEcDoc&)
{
    return 0;
}

int MacroTest(CEcDoc& doc)
{
    doc.m_bMacroTest = 1;
    return 1;
}

int ForceQuit(CEcDoc& doc)
{
    if (!macro::SameWord(doc.m_strMacroParam, kQuitWord))
        return 1;
    std::fflush(nullptr);
    std::_Exit(0);
}

using macro::Param;

constexpr macro::Command kFlowCommands[] = {
    { "disp", Param::Raw, Disp },
    { "call", Param::Raw, Call },
    { "sub", Param::Raw, Sub },
    { "ret", Param::Raw, Ret },
    { "for", Param::Filtered, For<0> },
    { "fora", Param::Filtered, For<1> },
    { "forb", Param::Filtered, For<2> },
    { "forc", Param::Filtered, For<3> },
    { "ford", Param::Filtered, For<4> },
    { "fore", Param::Filtered, For<5> },
    { "forf", Param::Filtered, For<6> },
    { "forg", Param::Filtered, For<7> },
    { "forh", Param::Filtered, For<8> },
    { "fori", Param::Filtered, For<9> },
    { "forj", Param::Filtered, For<10> },
    { "next", Param::Filtered, Next<0> },
    { "nexta", Param::Filtered, Next<1> },
    { "nextb", Param::Filtered, Next<2> },
    { "nextc", Param::Filtered, Next<3> },
    { "nextd", Param::Filtered, Next<4> },
    { "nexte", Param::Filtered, Next<5> },
    { "nextf", Param::Filtered, Next<6> },
    { "nextg", Param::Filtered, Next<7> },
    { "nexth", Param::Filtered, Next<8> },
    { "nexti", Param::Filtered, Next<9> },
    { "nextj", Param::Filtered, Next<10> },
    { "end", Param::Filtered, End },
    { "macrotest", Param::Filtered, MacroTest },
    { "forcequit", Param::Filtered, ForceQuit },
};

} // namespace

std::span<const macro::Command> macro::FlowCommands()
{
    return kFlowCommands;
}

int macro::CountOf(float value)
{
    return plat::ToIntChecked(static_cast<double>(value) + 0.001, 0);
}
