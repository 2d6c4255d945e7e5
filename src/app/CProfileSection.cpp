/*
 * Reads and writes the integers and strings of one section of the application's INI profile. The
 * section name is fixed at construction, while ProfileFile works out the file name anew for each
 * call, so an object holds no open file and no cached value.
 */
#include "app/CProfileSection.h"

#include "platform/App.h"
#include "platform/basepath.h"
#include "platform/profile.h"

#include <utility>

CProfileSection::CProfileSection(std::string section)
    : m_strSection(std::move(section))
{ }

int CProfileSection::GetInt(const std::string& key, int def) const
{
    return plat::GetProfileInt(ProfileFile(), m_strSection, key, def);
}

bool CProfileSection::GetStoredInt(const std::string& key, int& value) const
{
    constexpr int kMissingFirst = -30359;
    constexpr int kMissingSecond = -30360;
    const int v = GetInt(key, kMissingFirst);
    // One default alone cannot prove absence, since the entry may hold that very number. A stored
    // -30359 comes back as -30359 from both reads and counts as present; a missing entry gives
    // -30359, then -30360.
    if (v == kMissingFirst && GetInt(key, kMissingSecond) == kMissingSecond)
        return false;
    value = v;
    return true;
}

int CProfileSection::WriteInt(const std::string& key, int value) const
{
    return plat::WriteProfileInt(ProfileFile(), m_strSection, key, value) ? 1 : 0;
}

std::string CProfileSection::GetString(const std::string& key, const std::string& def) const
{
    return plat::GetProfileString(ProfileFile(), m_strSection, key, def);
}

int CProfileSection::WriteString(const std::string& key, const std::string& value) const
{
    return plat::WriteProfileString(ProfileFile(), m_strSection, key, value) ? 1 : 0;
}

std::string CProfileSection::ProfileFile()
{
    if (const plat::App* app = plat::App::Get())
        return app->GetProfileName();
    return plat::BasePath() + ".ini";
}
