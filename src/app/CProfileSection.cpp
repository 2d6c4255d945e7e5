#include "app/CProfileSection.h"

#include "platform/basepath.h"
#include "platform/profile.h"

#include <utility>

namespace {

std::string& ProfileFileSetting()
{
    static std::string path;
    return path;
}

} // namespace

CProfileSection::CProfileSection(std::string section)
    : m_strSection(std::move(section))
{ }

int CProfileSection::GetInt(const std::string& key, int def) const
{
    return plat::GetProfileInt(ProfileFile(), m_strSection, key, def);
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
    const std::string& set = ProfileFileSetting();
    return set.empty() ? plat::BasePath() + ".ini" : set;
}

void CProfileSection::SetProfileFile(const std::string& path)
{
    ProfileFileSetting() = path;
}
