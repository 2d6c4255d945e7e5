// ecctl filelist: the paths the multi-file commands (File > Delete, Convert to Text, Print
// Multiple Files, the overlay lists) take from a '|'-separated file list, one per line.
#include "commands.h"
#include "datafile/filelists.h"
#include "ecctl.h"

#include <cstdio>
#include <string>
#include <vector>

int ecctl::RunFileList(const std::vector<std::string>& args)
{
    if (args.empty() || args[0].empty())
        return ecctl::FailUsage("filelist");
    std::string folder; // the folder kept from an earlier list, for a list of bare names
    long count = -1;    // entries taken: a command's file count, else until the list is empty
    for (std::size_t i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return ecctl::FailUsage("filelist");
        if (args[i] == "--folder") {
            folder = args[i + 1];
        } else if (args[i] == "--count") {
            if (!ecctl::ReadNumber(args[i + 1], count) || count < 0 || count > 1000000)
                return ecctl::Fail("--count takes a whole number from 0 to 1000000, not '" + args[i + 1] + "'");
        } else {
            return ecctl::Fail("unknown option '" + args[i] + "'; usage: " + ecctl::Usage("filelist"));
        }
    }
    for (const std::string& path : filelists::ListPaths(args[0], folder, static_cast<int>(count)))
        std::printf("%s\n", path.c_str());
    return 0;
}
