// ecctl's own output, run as the program: a standard output that does not take everything printed
// (a full disk, a closed descriptor, a pipe its reader closed) fails the command with the system's
// reason on stderr, and names there the file of a run that only the output named.
#include "support/DataFiles.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A run saved under its automatic name, which only the output carries: when the output is not
// written, or its reader closes the pipe before it has read it all (head -c 20), the run and its
// file go on, stderr names the file and the status is 1.
TEST(EcctlOutput, TheAutomaticNameOfARunIsSaidWhenTheOutputDoesNotReachItsReader)
{
    struct Case
    {
        const char* what;
        std::string to;
        int status;
        std::string reason; ///< "" when the output reached its reader
    };
    const Case cases[] = {
        { "full disk", ">/dev/full", 1, "No space left on device" },
        { "pipe closed by its reader", "| head -c 20 >/dev/null", 1, "Broken pipe" },
        { "pipe read whole", "| cat >/dev/null", 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ectest::TempHome home;
        ectest::VirtualInstrument vi;
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        const std::string err = home.Path() + "/err.txt";
        const std::string status = home.Path() + "/status";
        const ectest::CommandResult run = ectest::RunCommand(
            "{ '" EC_BIN_DIR
            "/ecctl' run --port 1 --tech i-t --set InitE=0.2,SampleInterval=0.1,RunTime=0.5,QuietTime=0 2>'"
            + err + "'; echo $? >'" + status + "'; } " + c.to);
        ASSERT_EQ(run.status, 0);
        EXPECT_EQ(FileText(status), std::to_string(c.status) + "\n");
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(home.Path())) {
            if (entry.path().extension() == ".bin")
                files.push_back(entry.path().string());
        }
        ASSERT_EQ(files.size(), 1u);
        if (c.reason.empty())
            EXPECT_EQ(FileText(err), "");
        else
            EXPECT_EQ(FileText(err),
                      "ecctl: cannot write the output: " + c.reason + "\necctl: the data were saved to " + files[0]
                          + "\n");
    }
}

} // namespace
