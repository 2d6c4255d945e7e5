/*
 * Adds the macro flag to the platform's command-line parsing.
 */
#include "app/CCommandLineInfoQEL.h"

void CCommandLineInfoQEL::ParseParam(const std::string& param, bool flag, bool last)
{
    static const std::string kRunMacro = "runmacro:";
    // compare stops at the end of a shorter parameter, which then simply differs.
    if (flag && param.compare(0, kRunMacro.size(), kRunMacro) == 0) {
        m_strMacroFile = param.substr(kRunMacro.size());
        m_bRunMacro = 1;
    }
    plat::CommandLineInfo::ParseParam(param, flag, last);
}
