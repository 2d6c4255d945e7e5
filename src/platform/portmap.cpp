// COM port numbers to device files: the environment for tests and scripts, the profile's port
// table for a fixed set-up, the scan list for a plugged-in instrument.
#include "platform/portmap.h"

#include "platform/basepath.h"
#include "platform/numtext.h"
#include "platform/profile.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <tuple>

#include <dirent.h>

namespace plat {

std::vector<std::string> SerialScanList(const std::string& folder)
{
    // The index in this list is the first sort key, so USB adapters come ahead of ttyS ports
    // whatever their numbers.
    static const char* const kGroups[] = { "ttyUSB", "ttyACM", "ttyS" };
    std::vector<std::tuple<int, long, std::string>> found;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return {};
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        for (int g = 0; g < 3; ++g) {
            const std::string prefix = kGroups[g];
            if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
                continue;
            const std::string number = name.substr(prefix.size());
            // Only digits may follow the prefix: "ttyS0" is kept, "ttySAC0" is not.
            if (number.find_first_not_of("0123456789") == std::string::npos)
                found.emplace_back(g, ParseLong(number), folder + "/" + name);
        }
    }
    // readdir gives no set order. The number is compared as a long, so ttyUSB2 sorts before
    // ttyUSB10, which a comparison of names would reverse.
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& f : found)
        paths.push_back(std::move(std::get<2>(f)));
    return paths;
}

// The first source with a non-empty answer wins, and its text is returned without a check that the
// device exists.
std::string ComPortDevice(int n)
{
    if (n < 1)
        return {};
    const std::string port = "COM" + std::to_string(n);
    if (const char* env = std::getenv(("ECSTUDIO_" + port).c_str()); env && *env)
        return env;
    std::string mapped = GetProfileString(BasePath() + ".ini", "PortTable", port, "");
    if (!mapped.empty())
        return mapped;
    const std::vector<std::string> scan = SerialScanList();
    // COM numbers count places in the list, not device numbers: with ttyUSB0, ttyUSB3 and ttyS0
    // present, COM2 is ttyUSB3, and COM4 gives an empty string.
    return static_cast<std::size_t>(n) <= scan.size() ? scan[static_cast<std::size_t>(n) - 1] : std::string();
}

} // namespace plat
