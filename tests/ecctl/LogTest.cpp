// The platform log as a user meets it through ecctl: why a port did not open and why a link
// failed, on stderr with ECSTUDIO_LOG, else in the settings folder's ecstudio.log.
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// ecctl's standard error alone, with the environment assignments before it.
ectest::CommandResult EcctlStderr(const std::string& env, const std::string& args)
{
    return ectest::RunCommand(env + " " + EC_BIN_DIR + "/ecctl " + args + " 2>&1 >/dev/null");
}

std::string ReadFileLog(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(EcctlLog, SaysWhyThePortDidNotOpen)
{
    const std::string home = ectest::MakeTempDir("home");
    const ectest::CommandResult shown =
        EcctlStderr("ECSTUDIO_COM9=/nonexistent/tty ECSTUDIO_LOG=1", "--home " + home + " link --port 9 handshake");
    EXPECT_EQ(shown.status, 1);
    EXPECT_NE(shown.out.find(" error COM9: cannot open /nonexistent/tty: No such file or directory\n"),
              std::string::npos)
        << shown.out;

    // Without ECSTUDIO_LOG the line goes to the file beside the settings; stderr says why alone.
    const ectest::CommandResult quiet =
        EcctlStderr("ECSTUDIO_COM9=/nonexistent/tty ECSTUDIO_LOG=", "--home " + home + " link --port 9 handshake");
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(quiet.out, "ecctl: COM9: cannot open /nonexistent/tty: No such file or directory\n");
    const std::string file = ReadFileLog(home + "/ecstudio.log");
    EXPECT_NE(file.find("COM9: cannot open /nonexistent/tty: No such file or directory"), std::string::npos) << file;
}

TEST(EcctlLog, SaysWhyTheLinkFailed)
{
    // COM1 of the tests is a terminal whose far end never answers.
    const ectest::CommandResult silent = EcctlStderr("ECSTUDIO_LOG=1", "link --port 1 handshake");
    EXPECT_EQ(silent.status, 1);
    EXPECT_NE(silent.out.find("handshake failed: no echo of 0x55 within 110 ms"), std::string::npos) << silent.out;

    // An instrument that pulls the link: the serial port's reader thread logs the hang-up.
    ectest::VirtualInstrument vi({ "--disconnect-after", "1" }, 4);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const ectest::CommandResult pulled = EcctlStderr("ECSTUDIO_LOG=1", "link --port 4 handshake");
    EXPECT_EQ(pulled.status, 1);
    EXPECT_NE(pulled.out.find(" error " + vi.LinkPath() + " hung up"), std::string::npos) << pulled.out;
    EXPECT_NE(pulled.out.find("handshake failed: the link is gone"), std::string::npos) << pulled.out;
}
