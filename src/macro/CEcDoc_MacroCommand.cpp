// The two roads into the macro runner: Control > Macro Command with its editor, and the start-up
// macro file named by the command line.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/runglobals.h"
#include "macro/CMacro.h"
#include "platform/Dialog.h"

#include <algorithm>

void CEcDoc::OnMacroCommand()
{
    // A macro of this document that is running (the command comes through its message pump)
    // keeps its text and state.
    if (m_iRunning || g_iEditorMode || m_iMacroRunning)
        return;
    CMacro dialog;
    g_iStopRun = 0;
    m_iRunFailed = 0;
    m_bMacroStop = 0;
    m_bMacroTest = 0;
    // The stored text ends with the line feed that OK appended; without it the editor would
    // gain an empty line at every OK.
    std::string text = g_strMacroText;
    if (text.size() >= 1 && text.back() == '\n' && (text.size() < 2 || text[text.size() - 2] != '\r'))
        text.pop_back();
    dialog.m_strText = text;
    dialog.m_strMacroFolder = g_strMacroFolder;
    dialog.m_strFilePath = m_arrMacroInputs.empty() ? std::string() : m_arrMacroInputs.front();
    static_assert(CMacro::kLoopSlots == kMacroLoops);
    std::copy(m_iFileNoOffset, m_iFileNoOffset + kMacroLoops, dialog.m_iFileNoOffset);
    if (dialog.DoModal() != plat::kIdOk)
        return;
    g_strMacroText = dialog.m_strText + "\n";
    g_strMacroFolder = dialog.m_strMacroFolder;
    // The settings file keeps the text now: a document made later reads the file, and its
    // text would otherwise replace this one for the rest of the session and the next start.
    WriteSettingsFile(0);
    // The file the text was read from or saved to is no place for the macro's saves.
    m_arrMacroInputs.clear();
    if (!dialog.m_strFilePath.empty())
        m_arrMacroInputs.push_back(dialog.m_strFilePath);
    if (dialog.m_bRun) {
        m_bMacroFileOverride = dialog.m_bOverride;
        RunMacro();
    }
}

int CEcDoc::RunMacroFile(const std::string& path)
{
    g_iMacroRunning = 0;
    m_bMacroStop = 0;
    m_iRunFailed = 0;
    m_iMacroFileRunning = 0;
    m_bMacroTest = 0;

    // The file's kind is the last three characters of its path.
    CMacro macro;
    const std::string kind = path.size() >= 3 ? path.substr(path.size() - 3) : path;
    if (!macro.ReadMacroFile(path, kind, 0))
        return 0;
    std::copy(m_iFileNoOffset, m_iFileNoOffset + kMacroLoops, macro.m_iFileNoOffset);
    // The start-up road checks every line by itself, so that its saves are held to the files
    // that may be written; loops and subroutines that do not pair are the runner's to meet.
    if (!macro.CheckLines())
        return 0;
    m_iMacroFileRunning = 1;
    // The macro's own file is no place for its saves.
    m_arrMacroInputs = { path };
    g_strMacroText = macro.m_strText + "\n";
    g_strDataFolder = macro.m_strMacroFolder;
    WriteSettingsFile(0);
    m_bMacroFileOverride = macro.m_bOverride;
    RunMacro();
    return 1;
}
