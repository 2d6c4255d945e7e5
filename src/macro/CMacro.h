// The macro dialog object: reads macro files, checks their lines, keeps its profile setting
// "RunOnOK" (section "CMacro").
// Holds the least the application and the document need until the macro subsystem lands.
#pragma once

#include <string>

class CMacro
{
public:
    CMacro() = default;
    ~CMacro() = default;

    static void LoadSettings();
    static void SaveSettings();

    /// Reads a "mcr" file (32-bit byte count, then the text) or a "txt" file (the text alone)
    /// into m_strText. On failure shows "Can not open file for read." and leaves the text empty.
    int ReadMacroFile(const std::string& path, const std::string& kind, int flag);

    /// Checks every line of m_strText; nonzero when all pass.
    int CheckLines();

    std::string m_strText;       ///< the macro text
    std::string m_strDataFolder; ///< the data folder the checked macro leaves

    static int s_bRunOnOK;
};
