/*
 * Sorts parameters into flags and files, the first file turning start-up into an open.
 */
#include "platform/CommandLineInfo.h"

#include <filesystem>

namespace plat {

void CommandLineInfo::ParseParam(const std::string& param, bool flag, bool)
{
    if (flag) {
        m_flags.push_back(param);
        return;
    }
    m_files.push_back(param);
    if (m_fileName.empty()) {
        m_fileName = param;
        m_shellCommand = FileOpen;
    }
}

bool CommandLineInfo::IsFlag(const std::string& param)
{
    if (param.empty())
        return false;
    if (param[0] == '-')
        return true;
    if (param[0] != '/')
        return false;
    // On this system "/" also begins every absolute path.
    const auto slash = param.find('/', 1);
    // Without ":" find gives npos, the largest value, so "/home/a" is a path. In
    // "/runmacro:/tmp/a.mcr" the ":" at 9 precedes the "/" at 10, so the test goes on.
    if (slash != std::string::npos && slash < param.find(':'))
        return false;
    std::error_code ec;
    return !std::filesystem::exists(param, ec);
}

} // namespace plat
