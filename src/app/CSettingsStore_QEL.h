// The settings store of the bar layouts: hierarchical settings keys mapped onto sections of the
// application's INI profile. One store serves one load or save of one bar (or of the toolbar
// parameters); every value goes into the section set by its last CreateKey or Open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// A bar rectangle as the store keeps it: four 32-bit signed coordinates.
struct BarRect
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const BarRect&, const BarRect&) = default;
};

class CSettingsStore_QEL
{
public:
    /// The two flags of the framework's store (administrator, read-only) are ignored: every
    /// value goes to the INI profile.
    explicit CSettingsStore_QEL(bool admin = false, bool readOnly = false);

    /// Section := path ("Default" when empty); removes the entry "CSettingsStore_QEL::CreateKey"
    /// of that section. Nonzero when that write succeeded.
    int CreateKey(const std::string& path);
    /// Section := path ("Default" when empty); returns 1.
    int Open(const std::string& path);
    const std::string& Section() const { return m_strSection; }

    // Writes: nonzero on success.
    int WriteInt(const std::string& name, int value);
    int WriteString(const std::string& name, const std::string& value);
    /// Two letters "A".."P" per byte, low nibble first; no bytes give an empty value.
    int WriteBinary(const std::string& name, const std::uint8_t* data, std::size_t count);
    int WriteBinary(const std::string& name, const std::vector<std::uint8_t>& data);
    /// The four bytes of the value, little-endian, as binary.
    int WriteDword(const std::string& name, std::uint32_t value);
    /// Left, top, right, bottom as 32-bit little-endian words, as binary (32 letters).
    int WriteRect(const std::string& name, const BarRect& rect);

    // Reads: 1 with the value, 0 (out unchanged) when the entry is missing or unreadable.
    /// Tells a missing entry from any stored one by reading it with two defaults.
    int ReadInt(const std::string& name, int& value);
    /// 1 also for an entry that exists and is empty.
    int ReadString(const std::string& name, std::string& value);
    int ReadBinary(const std::string& name, std::vector<std::uint8_t>& data);
    /// 1 only when exactly four bytes are stored.
    int ReadDword(const std::string& name, std::uint32_t& value);
    /// 1 only when at least the sixteen bytes of a rectangle are stored.
    int ReadRect(const std::string& name, BarRect& rect);

private:
    std::string m_strSection;
};
