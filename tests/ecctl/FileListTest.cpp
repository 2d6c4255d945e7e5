// ecctl filelist: the paths taken from a file list, run as the program.
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <string>

// Each row passes one argument line to ecctl and compares the exit status and the whole output.
// The first name's folder, or the one given by --folder, is put before the bare names; a count
// beyond the names yields the folder alone, as in /d/.
TEST(EcctlFileList, PrintsThePathsTakenFromAList)
{
    struct Case
    {
        const char* what;
        // The single quotes keep the shell from taking '|' as a pipe.
        const char* args;
        int status;
        const char* out;
    };
    const Case cases[] = {
        { "names after a full path", "'/data/a.bin|b.bin|c.bin'", 0, "/data/a.bin\n/data/b.bin\n/data/c.bin\n" },
        { "bare names in a kept folder", "'b.bin|c.bin' --folder /kept", 0, "/kept/b.bin\n/kept/c.bin\n" },
        { "a '|' before the first '.'", "'/x|y/a.bin|b.bin'", 0, "/x|y/a.bin\n/x|y/b.bin\n" },
        { "a command's count beyond the list", "'/d/a.bin' --count 2", 0, "/d/a.bin\n/d/\n" },
        { "no list", "''", 2, "ecctl: usage: ecctl filelist 'LIST' [--folder DIR] [--count N]\n" },
        { "a bad count",
          "'/d/a.bin' --count x",
          2,
          "ecctl: --count takes a whole number from 0 to 1000000, not 'x'\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ectest::CommandResult run = ectest::RunEcctl(std::string("filelist ") + c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
    }
}
