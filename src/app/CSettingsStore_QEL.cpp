/*
 * Keeps bar settings as entries of one INI section, which CreateKey or Open has to choose first,
 * as the constructor leaves the section name empty. Integers and strings go through a temporary
 * CProfileSection, binary data straight to the platform's profile functions. Doublewords and
 * rectangles are packed into bytes and pass through WriteBinary and ReadBinary.
 */
#include "app/CSettingsStore_QEL.h"

#include "doc/CProfileSection.h"
#include "platform/files.h"
#include "platform/profile.h"

namespace {

constexpr const char* kCreateKeyEntry = "CSettingsStore_QEL::CreateKey";

// Says "nonempty" only where the entry is missing, so an empty stored value reads as present.
constexpr const char* kMissingString = "nonempty";

} // namespace

CSettingsStore_QEL::CSettingsStore_QEL(bool, bool)
{ }

int CSettingsStore_QEL::CreateKey(const std::string& path)
{
    m_strSection = path.empty() ? "Default" : path;
    // Only this one entry is deleted: values stored in the section under other names stay and can
    // still be read.
    return plat::DeleteProfileEntry(CProfileSection::ProfileFile(), m_strSection, kCreateKeyEntry) ? 1 : 0;
}

int CSettingsStore_QEL::Open(const std::string& path)
{
    m_strSection = path.empty() ? "Default" : path;
    return 1;
}

int CSettingsStore_QEL::WriteInt(const std::string& name, int value)
{
    return CProfileSection(m_strSection).WriteInt(name, value);
}

int CSettingsStore_QEL::WriteString(const std::string& name, const std::string& value)
{
    return CProfileSection(m_strSection).WriteString(name, value);
}

int CSettingsStore_QEL::WriteBinary(const std::string& name, const std::uint8_t* data, std::size_t count)
{
    return plat::WriteProfileBinary(CProfileSection::ProfileFile(), m_strSection, name, data, count) ? 1 : 0;
}

int CSettingsStore_QEL::WriteBinary(const std::string& name, const std::vector<std::uint8_t>& data)
{
    return WriteBinary(name, data.data(), data.size());
}

int CSettingsStore_QEL::WriteDword(const std::string& name, std::uint32_t value)
{
    plat::BinaryWriter out;
    out.WriteU32(value);
    return WriteBinary(name, out.Bytes());
}

int CSettingsStore_QEL::WriteRect(const std::string& name, const BarRect& rect)
{
    plat::BinaryWriter out;
    out.WriteI32(rect.left);
    out.WriteI32(rect.top);
    out.WriteI32(rect.right);
    out.WriteI32(rect.bottom);
    return WriteBinary(name, out.Bytes());
}

int CSettingsStore_QEL::ReadInt(const std::string& name, int& value)
{
    return CProfileSection(m_strSection).GetStoredInt(name, value, -30359, -30360) ? 1 : 0;
}

int CSettingsStore_QEL::ReadString(const std::string& name, std::string& value)
{
    const CProfileSection section(m_strSection);
    const std::string v = section.GetString(name, std::string());
    // An empty result has two causes, so a second read with another default tells them apart. A
    // missing entry now gives "nonempty" and the read fails; a stored empty string gives "" again
    // and counts as found.
    if (v.empty() && !section.GetString(name, kMissingString).empty())
        return 0;
    value = v;
    return 1;
}

int CSettingsStore_QEL::ReadBinary(const std::string& name, std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> bytes;
    if (!plat::GetProfileBinary(CProfileSection::ProfileFile(), m_strSection, name, bytes))
        return 0;
    data = std::move(bytes);
    return 1;
}

int CSettingsStore_QEL::ReadDword(const std::string& name, std::uint32_t& value)
{
    std::vector<std::uint8_t> bytes;
    // Any other length is refused, so the sixteen bytes of a rectangle are not taken for a number.
    if (!ReadBinary(name, bytes) || bytes.size() != 4)
        return 0;
    plat::BinaryReader in(bytes.data(), bytes.size());
    return in.ReadU32(value) ? 1 : 0;
}

int CSettingsStore_QEL::ReadRect(const std::string& name, BarRect& rect)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadBinary(name, bytes))
        return 0;
    plat::BinaryReader in(bytes.data(), bytes.size());
    // The fields are read in the order in which WriteRect puts them out. The local keeps rect
    // whole when the data ends early: with twelve bytes three reads succeed, the fourth fails and
    // rect is unchanged.
    BarRect r;
    if (!in.ReadI32(r.left) || !in.ReadI32(r.top) || !in.ReadI32(r.right) || !in.ReadI32(r.bottom))
        return 0;
    rect = r;
    return 1;
}
