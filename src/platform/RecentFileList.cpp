/*
 * Keeps a list of file paths, newest first, in one vector and exchanges it with the application's
 * profile. Paths come in through Add, which normalises them and puts them in front, or through
 * ReadList, which appends them as stored, in the order of their numbers. Indices count from 0,
 * while captions and profile entries count from 1. Changes stay in memory until WriteList is
 * called.
 */
#include "platform/RecentFileList.h"

#include "platform/App.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace plat {

std::string FullPath(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    // Without an absolute form the path is normalised as given, so the result may still be
    // relative.
    if (ec)
        p = path;
    return p.lexically_normal().string();
}

RecentFileList::RecentFileList(int size, std::string section, std::string entryFormat)
    : m_size(std::max(1, size))
    , m_section(std::move(section))
    , m_entryFormat(std::move(entryFormat))
{ }

std::string RecentFileList::operator[](int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    return m_files[static_cast<std::size_t>(index)];
}

void RecentFileList::Add(const std::string& path)
{
    if (path.empty())
        return;
    const std::string full = FullPath(path);
    // Erasing the equal entry before the insert moves a known path up instead of doubling it: A,
    // B, C with C added becomes C, A, B.
    m_files.erase(std::remove(m_files.begin(), m_files.end(), full), m_files.end());
    m_files.insert(m_files.begin(), full);
    if (GetCount() > m_size)
        m_files.resize(static_cast<std::size_t>(m_size));
}

void RecentFileList::Remove(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    m_files.erase(m_files.begin() + index);
}

std::string RecentFileList::MenuCaption(int index) const
{
    std::string caption = "&" + std::to_string(index + 1) + " ";
    for (char c : (*this)[index]) {
        if (c == '&')
            caption += '&';
        caption += c;
    }
    return caption;
}

std::string RecentFileList::EntryName(int number) const
{
    std::string name = m_entryFormat;
    const auto at = name.find("%d");
    if (at != std::string::npos)
        name.replace(at, 2, std::to_string(number));
    return name;
}

void RecentFileList::ReadList(App& app)
{
    m_files.clear();
    for (int i = 1; i <= m_size; ++i) {
        const std::string path = app.GetProfileString(m_section, EntryName(i), {});
        if (!path.empty() && std::find(m_files.begin(), m_files.end(), path) == m_files.end())
            m_files.push_back(path);
    }
}

void RecentFileList::WriteList(App& app) const
{
    // Entry by entry, so that a list this program left as it read it keeps another program's.
    for (int i = 0; i < m_size; ++i) {
        // Slots past the present entries get no value: two entries in a list of size four pass
        // nullopt for numbers 3 and 4.
        if (i < GetCount())
            (void)app.WriteProfileString(m_section, EntryName(i + 1), m_files[static_cast<std::size_t>(i)]);
        else
            (void)app.WriteProfileString(m_section, EntryName(i + 1), std::nullopt);
    }
}

} // namespace plat
