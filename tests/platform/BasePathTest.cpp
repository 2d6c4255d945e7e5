// The base path follows ECSTUDIO_HOME, then XDG_CONFIG_HOME, then HOME.
#include "platform/basepath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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
}
