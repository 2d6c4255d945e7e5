#include "app/CCommandLineInfoQEL.h"

#include <filesystem>

void CCommandLineInfoQEL::ParseParam(const std::string& param, bool isFlag, bool isLast)
{
    (void)isLast;
    static const std::string kRunMacro = "runmacro:";
    if (isFlag && param.compare(0, kRunMacro.size(), kRunMacro) == 0) {
        m_strMacroFile = param.substr(kRunMacro.size());
        m_bRunMacro = 1;
    }
    // The first plain parameter is the file to open; other flags change nothing here.
    if (!isFlag && m_strFileName.empty()) {
        m_strFileName = param;
        m_nShellCommand = FileOpen;
    }
}

void CCommandLineInfoQEL::ParseCommandLine(const std::vector<std::string>& params)
{
    for (std::size_t i = 0; i < params.size(); ++i) {
        const std::string& p = params[i];
        bool isFlag = !p.empty() && (p[0] == '-' || p[0] == '/');
        if (isFlag && p[0] == '/') {
            std::error_code ec;
            isFlag = !std::filesystem::exists(p, ec);
        }
        ParseParam(isFlag ? p.substr(1) : p, isFlag, i + 1 == params.size());
    }
}
