// A section of the application's INI profile, named after the class that owns its values
// ("CEcApp", "CM1960", "CMacro").
#pragma once

#include <string>

class CProfileSection
{
public:
    explicit CProfileSection(std::string section);

    /// The stored int, or def when the key is missing.
    int GetInt(const std::string& key, int def) const;
    /// The stored int into value; false (value unchanged) when the key is missing or empty.
    /// Told apart by reading the key with the default first and, when that comes back, again
    /// with second, so any stored value counts.
    bool GetStoredInt(const std::string& key, int& value, int first, int second) const;
    /// Nonzero on success.
    int WriteInt(const std::string& key, int value) const;
    /// The stored string, or def when the key is missing.
    std::string GetString(const std::string& key, const std::string& def) const;
    /// Nonzero on success.
    int WriteString(const std::string& key, const std::string& value) const;

    const std::string& Name() const { return m_strSection; }

    /// The INI file every section reads and writes: the application's profile, or the base
    /// path plus ".ini" without an application object.
    static std::string ProfileFile();

private:
    std::string m_strSection;
};
