/*
 * Points ECSTUDIO_HOME at a fresh folder for the life of a TempHome, then deletes the folder and
 * restores the variable. MakeTempDir reads the same variable, so folders made meanwhile lie inside
 * and go with it.
 */
#include "support/TempHome.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ectest {

TempHome::TempHome()
{
    const char* prev = std::getenv("ECSTUDIO_HOME");
    if (prev) {
        m_hadPrevious = true;
        // Copied, because the setenv below may invalidate the pointer getenv gave.
        m_previous = prev;
    }
    std::string templ = (std::filesystem::temp_directory_path() / "ecstudio-test-XXXXXX").string();
    if (char* made = mkdtemp(templ.data()))
        m_path = made;
    setenv("ECSTUDIO_HOME", m_path.c_str(), 1);
}

TempHome::~TempHome()
{
    // With an error code a failed removal does not throw out of the destructor.
    std::error_code ec;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ec);
    if (m_hadPrevious)
        setenv("ECSTUDIO_HOME", m_previous.c_str(), 1);
    else
        unsetenv("ECSTUDIO_HOME");
}

std::string MakeTempDir(const char* prefix)
{
    const char* home = std::getenv("ECSTUDIO_HOME");
    std::filesystem::path base = home ? home : std::filesystem::temp_directory_path().string();
    std::string templ = (base / (std::string(prefix) + "-XXXXXX")).string();
    if (char* made = mkdtemp(templ.data()))
        return made;
    return {};
}

} // namespace ectest
