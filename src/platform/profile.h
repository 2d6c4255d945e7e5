// INI profile files: "[section]" headers and "key=value" lines, kept in UTF-16LE without a
// byte-order mark and with CR LF line ends, the form the system's profile has always had.
// Section and key names compare ignoring ASCII letter case; values are kept as written.
// Every call reads the file afresh; every change reads, changes and rewrites it through
// WriteFileAtomic under the file's lock (FileLock), so a crash leaves either the old or the new
// profile and a change that another program makes at the same time is not lost. Files in a
// single-byte or UTF-8 encoding (edited by hand) are read too and written back in UTF-16LE. A
// file that is no profile (see ProfileDamage) is read as holding nothing and never written; the
// first reading says so in the file notices.
#pragma once

#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

/// The stored value, or def when the file, the section or the key is missing.
std::string
GetProfileString(const std::string& file, const std::string& section, const std::string& key, const std::string& def);

/// The stored value read as a decimal integer (leading blanks, optional sign, digits; the
/// reading stops at the first other character, no digits give 0, out-of-range values
/// saturate). def when the key is missing or its value is empty, so reading twice with two
/// different defaults tells a missing entry from any stored one.
int GetProfileInt(const std::string& file, const std::string& section, const std::string& key, int def);

/// The largest profile read: far more than any profile of the system's own holds.
inline constexpr FileKind kProfileFile{ "profile", std::uint64_t(16) << 20 };

/// Why the file is no profile: "is empty", "is cut short" (UTF-16 text that ends within a line
/// or a character), "is not a profile: it holds bytes that are no text" (control characters,
/// broken UTF-16: random bytes, zeros, another encoding), "... it holds no section", "is a
/// folder, not a profile", "is too large for a profile (N bytes)", "cannot be read (why)".
/// Empty when it is a profile or is missing.
std::string ProfileDamage(const std::string& file);

/// Why the section, key and value cannot be stored as an entry ("the value holds a line break or
/// another control character", "the key is empty" ...); empty when they can.
std::string ProfileEntryRefusal(const std::string& section, const std::string& key, const std::string& value);

/// Sets the value, adding the section and key when missing; creates the file when it does not
/// exist. False when ProfileEntryRefusal refuses the entry, or the file is no profile or cannot
/// be read or written (LastFileError() says why it could not be written).
[[nodiscard]] bool WriteProfileString(const std::string& file,
                                      const std::string& section,
                                      const std::string& key,
                                      const std::string& value);

/// Writes the value as decimal text.
[[nodiscard]] bool
WriteProfileInt(const std::string& file, const std::string& section, const std::string& key, int value);

/// Removes the key from the section (true when it was not there).
[[nodiscard]] bool DeleteProfileEntry(const std::string& file, const std::string& section, const std::string& key);

/// Removes the section with all its lines (true when it was not there).
[[nodiscard]] bool DeleteProfileSection(const std::string& file, const std::string& section);

/// The section names in file order (each name once).
std::vector<std::string> ProfileSections(const std::string& file);

/// The keys of a section in file order (each key once).
std::vector<std::string> ProfileKeys(const std::string& file, const std::string& section);

/// The entries of a section in file order as (key, value) pairs, each key once with the value a
/// lookup gives.
std::vector<std::pair<std::string, std::string>> ProfileSectionEntries(const std::string& file,
                                                                       const std::string& section);

/// A change of a profile that was not made because the file's lock could not be taken or the
/// file could not be written.
struct ProfileRefusal
{
    std::string file;
    std::string section;
    std::string key;         ///< empty for a whole section removed
    std::string why;         ///< "another program holds it", "its lock file /p/x.ini.lock is a folder" ...
    bool lockHeld = false;   ///< another program held the lock for the whole wait
    bool notWritten = false; ///< the lock was taken, but the file could not be written
};

/// Hands every change that a profile's lock refused, or that could not be written, from now on
/// to tap (the program tells the user); an empty function removes it.
void SetProfileRefusalTap(std::function<void(const ProfileRefusal& refusal)> tap);

/// While it lives, this thread's writes and removals of a profile entry leave alone an entry that
/// another program has changed (or added or removed) since this process first read it or last
/// wrote it, when the value written is the one this process took then: a program that writes its
/// settings back from memory at its end writes the keys it changed, and a key changed by both
/// takes its value. A key this process never read nor wrote is written.
class ProfileMergeScope
{
public:
    ProfileMergeScope();
    ~ProfileMergeScope();
    ProfileMergeScope(const ProfileMergeScope&) = delete;
    ProfileMergeScope& operator=(const ProfileMergeScope&) = delete;
};

/// Creates the file holding two blanks in UTF-16LE (bytes 20 00 20 00), which keeps the
/// profile in UTF-16 from its first write on; an existing file is left alone.
[[nodiscard]] bool CreateProfileFile(const std::string& file);

/// Binary values as letters: two per byte, 'A' + low nibble, then 'A' + high nibble.
std::string EncodeProfileBinary(const std::uint8_t* data, std::size_t n);

/// The bytes of a letter string; false (out unchanged) for an odd length or a letter outside
/// "A".."P".
[[nodiscard]] bool DecodeProfileBinary(const std::string& letters, std::vector<std::uint8_t>& out);

/// Writes n bytes in the letter encoding (no bytes: an empty value).
[[nodiscard]] bool WriteProfileBinary(const std::string& file,
                                      const std::string& section,
                                      const std::string& key,
                                      const std::uint8_t* data,
                                      std::size_t n);

/// Reads a binary value. False (out unchanged) when the key is missing, its value is empty or
/// it is not a valid letter string.
[[nodiscard]] bool GetProfileBinary(const std::string& file,
                                    const std::string& section,
                                    const std::string& key,
                                    std::vector<std::uint8_t>& out);

} // namespace plat
