// The parsed command line: the files to open, and the macro a "runmacro:" parameter names.
#pragma once

#include "platform/CommandLineInfo.h"

#include <string>

class CCommandLineInfoQEL : public plat::CommandLineInfo
{
public:
    /// A flag parameter whose first 9 characters are "runmacro:" (letter case as written) names
    /// the macro; every parameter then goes to the common parsing too.
    void ParseParam(const std::string& param, bool flag, bool last) override;

    int m_bRunMacro = 0;
    std::string m_strMacroFile;
};
