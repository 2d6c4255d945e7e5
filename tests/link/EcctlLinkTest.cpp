// ecctl link, run as the program against the virtual instrument.
#include "LinkPeer.h"
#include "platform/SerialPort.h"
#include "platform/clock.h"
#include "support/RunCommand.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ectest::FrameWords;
using ectest::VirtualInstrument;

// The result of one ecctl run. The status starts at -1, which matches none of the exit codes the
// tests expect: 0 for success, 1 for a failed link or port and 2 for bad arguments.
struct Outcome
{
    int status = -1;
    std::string out; // stdout and stderr
    std::string err; // stderr alone
    std::int64_t ms = 0;
    nlohmann::json json;
};

// Runs "ecctl link" with the given arguments to its end. The time covers the whole process,
// including its start, so it is much coarser than the "ms" value the program reports itself.
Outcome Link(const std::string& args)
{
    Outcome run;
    const std::int64_t start = plat::MonotonicMs();
    const ectest::CommandResult result = ectest::RunEcctlApart("", "link " + args, run.err);
    run.ms = plat::MonotonicMs() - start;
    run.status = result.status;
    run.out = result.out + run.err;
    // With exceptions turned off, text that is not JSON gives a discarded value instead of
    // throwing. BadInput depends on this, because a usage error prints a plain line.
    run.json = nlohmann::json::parse(result.out, nullptr, false);
    return run;
}

// The fixture maps COM1..COM12 to missing devices, so that a scan stays among the test's ports.
class EcctlLink : public linktest::LinkTest
{ };

TEST_F(EcctlLink, Handshake)
{
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const Outcome run = Link("--port 1 handshake");
    EXPECT_EQ(run.status, 0) << run.out;
    // The fallback of -1 differs from both 0 and 1, so a missing key fails the check instead of
    // passing for a result.
    EXPECT_EQ(run.json.value("Handshake", -1), 1) << run.out;
    EXPECT_EQ(run.json.value("g_iLinkOk", -1), 1);
    // The instrument is a separate party that reports its events in its own time, so the test
    // waits for them instead of looking once when ecctl has ended.
    EXPECT_TRUE(vi.WaitForEvent([](const nlohmann::json& e) { return e["event"] == "handshake"; }));
    EXPECT_TRUE(vi.WaitForEvent([](const nlohmann::json& e) { return e["event"] == "model" && e["code"] == 0x1C; }));
}

TEST_F(EcctlLink, SilentInstrumentFailsQuickly)
{
    VirtualInstrument vi({ "--silent" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const Outcome run = Link("--port 1 handshake");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(run.json.value("Handshake", -1), 0) << run.out;
    // Here the fallback has to lie above the limit: a missing "ms" reads as 9999 and fails.
    EXPECT_LT(run.json.value("ms", 9999), 250);
    EXPECT_LT(run.ms, 3000); // the whole program, on a loaded machine
}

TEST_F(EcctlLink, StepFunctionFrames)
{
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const Outcome run = Link("--port 1 stepfn 0,5,-1 1,0.5,0.25 10");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.json.value("m_bLinkOk", -1), 1);
    // Frame 66 is the last of the four that a step function run sends, after 74, 4 and 3. Once it
    // has arrived, taking element 0 of the others is valid.
    ASSERT_TRUE(vi.WaitForEvent([&](const nlohmann::json&) { return FrameWords(vi, 66).size() == 1; }));
    EXPECT_EQ(FrameWords(vi, 74)[0], std::vector<int>{ 0 });
    EXPECT_EQ(FrameWords(vi, 4)[0], std::vector<int>{ 32768 });
    EXPECT_EQ(FrameWords(vi, 3)[0], std::vector<int>{ 32768 });
    // Potentials are centred on 32768 with 5000 counts per unit: 5 gives 32768 + 25000 = 57768 and
    // -1 gives 32768 - 5000 = 27768. The sixth word matches the 10 cycles asked for.
    EXPECT_EQ(FrameWords(vi, 66)[0],
              (std::vector<int>{ 32768, 57768, 27768, 1, 0, 10, 0, 0, 6, 2, 1526, 0, 6, 2, 763, 0, 92, 2, 382, 0 }));
}

TEST_F(EcctlLink, ScanFindsTheInstrumentOnCom2)
{
    // The second argument is the COM number the instrument is mapped to. COM1 stays silent and
    // COM3 refuses the model, so the scan meets a bad port on either side of the good one and must
    // pass over both.
    VirtualInstrument silent({ "--silent" }, 1);
    VirtualInstrument vi({}, 2);
    VirtualInstrument other({ "--wrong-model" }, 3);
    ASSERT_TRUE(silent.Started() && vi.Started() && other.Started());
    const Outcome run = Link("scan");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.json["found"], nlohmann::json::array({ 2 })) << run.out;
    EXPECT_EQ(run.json.value("g_iComPort", -1), 2);
    EXPECT_EQ(run.json.value("OpenPort", -1), 1);
    EXPECT_EQ(run.json.value("device", ""), vi.LinkPath());
    EXPECT_EQ(run.json["boxes"], nlohmann::json::array()); // one port answered: no message
}

TEST_F(EcctlLink, QueriesAndCommands)
{
    struct Case
    {
        const char* args;
        const char* field;
        int value;
    };
    // The rows run in order against one instrument, each as a new ecctl process that opens the
    // port and shakes hands again. None names a port, so they also cover the default one.
    const Case cases[] = {
        { "hwcode", "ReadHardwareCode", 5 }, { "identity", "QueryIdentity", 1 }, { "mux 17", "m_iMuxReply", 17 },
        { "cellon -0.25", "m_bLinkOk", 1 },  { "purge off", "m_bLinkOk", 1 },    { "rotate 0", "m_bLinkOk", 1 },
    };
    VirtualInstrument vi({ "--accessory", "3" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome run = Link(c.args);
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.json.value(c.field, -1), c.value) << run.out;
    }
    // FrameWords leaves out the code and the count, so only the channel word remains. Channel 17
    // on the command line is one-based and is sent as 0x1172.
    EXPECT_EQ(FrameWords(vi, 109).back(), std::vector<int>{ 0x1172 });
    // Rotation rate 0 is sent as the midpoint 32768, not as 0.
    EXPECT_EQ(FrameWords(vi, 84).back(), std::vector<int>{ 32768 });
}

TEST_F(EcctlLink, PulledLinkEndsWithAnError)
{
    VirtualInstrument vi({ "--disconnect-after", "20" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const Outcome run = Link("stepfn 0,1,-1 1,1,1 4");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(run.json.value("m_bLinkOk", -1), 0) << run.out;
    EXPECT_LT(run.ms, 5000);
}

TEST_F(EcctlLink, MissingPortShowsTheLinkError)
{
    const Outcome run = Link("--port 4 knock");
    EXPECT_EQ(run.status, 1) << run.out;
    // Message boxes are reported in the JSON output, so the program can run unattended and the
    // test can compare caption and text exactly.
    EXPECT_EQ(run.json["boxes"], nlohmann::json::parse(R"([{"caption":"Error","text":"Can not open com port."}])"));
}

// A port another program holds is not opened, and the output and stderr say why.
TEST_F(EcctlLink, BusyPortSaysWhy)
{
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    // This holder must stay open until ecctl has ended, because its hold on the device is what
    // makes the port busy.
    plat::SerialPort holder;
    ASSERT_TRUE(holder.Open(vi.LinkPath(), 115200)) << holder.LastError();
    const Outcome run = Link("--port 1 handshake");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(run.json["boxes"], nlohmann::json::parse(R"([{"caption":"Error","text":"Can not open com port."}])"));
    EXPECT_EQ(run.json.value("reason", ""), vi.LinkPath() + " is in use by another program") << run.out;
    // The reason in the JSON is bare, while stderr adds the program and port names. Comparing for
    // equality also proves that nothing else was written to stderr.
    EXPECT_EQ(run.err, "ecctl: COM1: " + vi.LinkPath() + " is in use by another program\n");
}

TEST_F(EcctlLink, BadInput)
{
    // Several rows sit just past a limit: port 13 after COM12, channel 65 after 64, a step time of
    // 0 and a cycle count of 0.
    for (const char* args : { "",
                              "frob",
                              "--port 13 handshake",
                              "--port x handshake",
                              "cellon 11",
                              "cellon",
                              "purge maybe",
                              "rotate -5",
                              "mux 65",
                              "stepfn 0,1 1,1,1 3",
                              "stepfn 0,1,2 1,1,0 3",
                              "stepfn -7,7,0 1,1,1 3",
                              "stepfn 0,1,2 1,1,1 0",
                              "handshake extra",
                              "--bogus knock" }) {
        SCOPED_TRACE(args);
        const Outcome run = Link(args);
        // No instrument runs here and the fixture's ports lead nowhere, so a command that got as
        // far as opening its port would end with 1, as in MissingPortShowsTheLinkError. Status 2
        // shows that the arguments were refused first.
        EXPECT_EQ(run.status, 2);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It also catches empty output, which the next check alone would let through.
        EXPECT_EQ(run.out.rfind("ecctl: ", 0), 0u) << run.out;
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out; // one line
    }
}

} // namespace
