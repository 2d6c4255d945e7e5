// The base path follows ECSTUDIO_HOME, then XDG_CONFIG_HOME, then HOME, else the working folder,
// which is then said.
#include "platform/basepath.h"

#include "platform/filenotices.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Restores an environment variable at scope exit.
class EnvGuard
{
public:
    explicit EnvGuard(const char* name)
        : m_name(name)
    {
        if (const char* v = std::getenv(name)) {
            m_had = true;
            m_value = v;
        }
    }
    ~EnvGuard()
    {
        if (m_had)
            setenv(m_name, m_value.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had = false;
    std::string m_value;
};

} // namespace

TEST(BasePath, FollowsTheEnvironmentInOrder)
{
    EnvGuard home("ECSTUDIO_HOME"), xdg("XDG_CONFIG_HOME"), user("HOME");
    setenv("HOME", "/home/u", 1);
    setenv("XDG_CONFIG_HOME", "/x", 1);
    setenv("ECSTUDIO_HOME", "/e", 1);
    EXPECT_EQ(plat::HomeFolder(), "/e");
    unsetenv("ECSTUDIO_HOME");
    EXPECT_EQ(plat::HomeFolder(), "/x/ecstudio");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(plat::HomeFolder(), "/home/u/.config/ecstudio");
    (void)plat::TakeFileNotices();
    plat::SayWorkingFolderHome();
    EXPECT_TRUE(plat::TakeFileNotices().empty());

    // None set: the working folder by its full name, which is said (and takes the log).
    unsetenv("HOME");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(ectest::MakeTempDir("working"));
    const std::string working = std::filesystem::current_path().string();
    EXPECT_EQ(plat::HomeFolder(), working);
    plat::SayWorkingFolderHome();
    std::filesystem::current_path(before);
    EXPECT_EQ(plat::TakeFileNotices(),
              std::vector<std::string>{ "ECSTUDIO_HOME, XDG_CONFIG_HOME and HOME are not set: the settings folder is "
                                        "the working folder, "
                                        + working + "." });
}
