// ecctl's own output, run as the program: a standard output that does not take everything printed
// (a full disk, a closed descriptor) fails the command with the system's reason on stderr.
#include "support/DataFiles.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EcctlOutput, AnOutputThatIsNotWrittenFailsWithTheReason)
{
    ectest::TempHome home;
    const std::string cv = ectest::WritePeakCv(home.Path());
    ASSERT_FALSE(cv.empty());
    struct Case
    {
        const char* what;
        std::string args;
        int status;
        std::string err;
    };
    const std::string full = "ecctl: cannot write the output: No space left on device\n";
    // The listing and the JSON of a document are larger than stdio's buffer, usage is not;
    // a command that fails already keeps its status.
    const Case cases[] = {
        { "listing", "list '" + cv + "' >/dev/full", 1, full },
        { "document", "open '" + cv + "' >/dev/full", 1, full },
        { "usage", "help >/dev/full", 1, full },
        { "bad input", "open '" + home.Path() + "/none.bin' >/dev/full", 2, "" },
        { "closed", "open '" + cv + "' >&-", 1, "ecctl: cannot write the output: Bad file descriptor\n" },
        { "written", "open '" + cv + "' >/dev/null", 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        const ectest::CommandResult run = ectest::RunEcctlApart("", c.args, err);
        EXPECT_EQ(run.status, c.status);
        if (c.status == 2)
            EXPECT_EQ(err.rfind("ecctl: '" + home.Path() + "/none.bin' was not opened", 0), 0u) << err;
        else
            EXPECT_EQ(err, c.err);
    }
}

} // namespace
