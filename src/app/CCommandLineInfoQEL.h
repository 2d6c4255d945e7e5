// The parsed command line: the files to open, and the macro a "runmacro:" parameter names.
#pragma once

#include "platform/CommandLineInfo.h"

#include <string>

class CCommandLineInfoQEL : public plat::CommandLineInfo
{
public:
    /// A parameter whose first 9 characters are "runmacro:" (letter case as written) names the
    /// macro, as a flag or as a plain parameter that is no existing file; every other
    /// parameter goes to the common parsing.
    void ParseParam(const std::string& param, bool flag, bool last) override;

    int m_bRunMacro = 0;
    std::string m_strMacroFile;
};
