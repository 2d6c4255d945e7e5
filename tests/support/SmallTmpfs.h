// A small tmpfs of the test's own, for a disk that is full or mounted read-only as such a disk
// is, not imitated with permissions that root passes by.
#pragma once

#include <cstddef>
#include <string>

namespace ectest {

/// Mounts a tmpfs of bytes on a fresh folder in a mount namespace of the process's own, made at
/// the first one: the calling thread and the programs it starts from then on see the mount, the
/// machine does not. Without root the namespace is made inside a user namespace of its own,
/// which needs a process without threads yet. Unmounted when it ends.
class SmallTmpfs
{
public:
    explicit SmallTmpfs(std::size_t bytes = 256 * 1024);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    /// Empty when the tmpfs is mounted, else why not.
    const std::string& Error() const { return m_error; }
    const std::string& Path() const { return m_path; }

    /// Fills it with a file until no byte more fits; false when it did not fill.
    [[nodiscard]] bool Fill() const;
    /// Mounts it again read-only; false (with errno) when that was refused.
    [[nodiscard]] bool MakeReadOnly() const;

private:
    std::string m_path;
    std::string m_error;
};

} // namespace ectest
