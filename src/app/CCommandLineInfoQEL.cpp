#include "app/CCommandLineInfoQEL.h"

#include <filesystem>

void CCommandLineInfoQEL::ParseParam(const std::string& param, bool flag, bool last)
{
    static const std::string kRunMacro = "runmacro:";
    if (param.compare(0, kRunMacro.size(), kRunMacro) == 0) {
        // Written without "-" or "/", the parameter still names the macro unless a file of
        // that very name exists, which then opens as any file named on the command line.
        std::error_code ec;
        if (flag || !std::filesystem::exists(param, ec)) {
            m_strMacroFile = param.substr(kRunMacro.size());
            m_bRunMacro = 1;
            if (!flag)
                return;
        }
    }
    plat::CommandLineInfo::ParseParam(param, flag, last);
}
