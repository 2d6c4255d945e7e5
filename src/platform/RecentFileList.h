// The most-recently-used file list of the File menu: newest first, a file at most once, a
// fixed number of entries, kept in the application's profile under "Recent File List" as
// "File1", "File2" ...
#pragma once

#include <string>
#include <vector>

namespace plat {

class App;

/// The absolute, normalised form of a path, as documents and the recent-file list keep them.
std::string FullPath(const std::string& path);

class RecentFileList
{
public:
    explicit RecentFileList(int size, std::string section = "Recent File List", std::string entryFormat = "File%d");

    int GetSize() const { return m_size; }
    int GetCount() const { return static_cast<int>(m_files.size()); }
    /// The entry at index (0 is the most recent), empty when there is none.
    std::string operator[](int index) const;
    const std::vector<std::string>& Entries() const { return m_files; }

    /// Puts the file first; an entry of the same file moves up, the oldest falls off.
    void Add(const std::string& path);
    /// Removes the entry at index; nothing for an index out of range.
    void Remove(int index);

    /// The menu text of an entry: "&1 " and the path ("&&" for an "&" in it).
    std::string MenuCaption(int index) const;

    /// Reads the entries from the application's profile (missing and empty entries skipped).
    void ReadList(App& app);
    /// Writes the entries to the profile: the section is replaced by the present entries.
    void WriteList(App& app) const;

private:
    std::string EntryName(int number) const;

    int m_size;
    std::string m_section;
    std::string m_entryFormat;
    std::vector<std::string> m_files;
};

} // namespace plat
