// A temporary folder that serves as ECSTUDIO_HOME while it lives.
#pragma once

#include <string>

namespace ectest {

class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::string m_previous;
    bool m_hadPrevious = false;
};

/// A fresh empty folder below the process's temporary home, removed at process exit.
std::string MakeTempDir(const char* prefix = "t");

} // namespace ectest
