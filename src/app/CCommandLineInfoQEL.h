// The parsed command line: the file to open, and the macro a "runmacro:" flag names.
#pragma once

#include <string>
#include <vector>

class CCommandLineInfoQEL
{
public:
    enum ShellCommand {
        FileNew,
        FileOpen,
    };

    /// One parameter; flags come without their leading "-" or "/".
    void ParseParam(const std::string& param, bool isFlag, bool isLast);

    /// Parses the program's parameters (argv without the program name). A parameter beginning
    /// with "-" is a flag; one beginning with "/" too, unless it names an existing file or
    /// folder (an absolute path on this system).
    void ParseCommandLine(const std::vector<std::string>& params);

    ShellCommand m_nShellCommand = FileNew;
    std::string m_strFileName;
    int m_bRunMacro = 0;
    std::string m_strMacroFile;
};
