/*
 * Reads and writes one named INI section, working out the file path anew on each call, so an
 * object built before the application object exists uses that application's profile afterwards.
 */
#include "doc/CProfileSection.h"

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

bool CProfileSection::GetStoredInt(const std::string& key, int& value, int first, int second) const
{
    const int v = GetInt(key, first);
    // The two defaults must differ: with first 0 and second 1, a stored 0 reads 0 both times and
    // counts as stored, while a missing key gives 0, then 1.
    if (v == first && GetInt(key, second) == second)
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
