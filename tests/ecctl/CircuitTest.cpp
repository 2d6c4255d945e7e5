// ecctl circuit: a circuit text's tables, its impedance at one frequency and its simulated
// spectrum, and the one-line refusals of bad input, run as the program.
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

std::string Write(const std::string& dir, const char* name, const char* text)
{
    const std::string path = dir + "/" + name;
    std::ofstream(path) << text;
    return path;
}

constexpr const char* kRc = "# R(C|R)\nR 5\nR 100\nC 1e-4\n"
                            "wire 1 -3\nwire +3 -4\nwire +3 -5\nwire +4 -2\nwire +5 -2\n";
constexpr const char* kBridge = "R 10\nR 20\nR 30\nR 40\nR 50\n"
                                "wire 1 -3\nwire 1 -4\nwire +3 -5\nwire +4 -6\nwire +5 -2\nwire +6 -2\n"
                                "wire +3 -7\nwire +7 +4\n";

nlohmann::json Json(const ectest::CommandResult& run)
{
    return nlohmann::json::parse(run.out, nullptr, false);
}

TEST(EcctlCircuit, TablesImpedanceAndSpectrum)
{
    const std::string dir = ectest::MakeTempDir("circuit");
    const std::string rc = Write(dir, "rc.net", kRc);

    const auto tables = ectest::RunEcctl("circuit " + rc);
    ASSERT_EQ(tables.status, 0) << tables.out;
    const auto t = Json(tables);
    EXPECT_EQ(t["m_elementCount"], 5);
    EXPECT_EQ(t["m_linkCount"], 5);
    EXPECT_EQ(t["m_elements"][2]["name"], "R1");
    EXPECT_FLOAT_EQ(t["m_elements"][4]["value"][0].get<float>(), 1e-4f);
    EXPECT_EQ(t["m_elements"][2]["right"], nlohmann::json::parse("[0,-4,-5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]"));
    EXPECT_EQ(t["m_links"][1]["from"], 3);
    EXPECT_EQ(t["m_links"][1]["to"], -4);

    const auto bridge = Json(ectest::RunEcctl("circuit impedance " + Write(dir, "bridge.net", kBridge) + " --freq 10"));
    EXPECT_NEAR(bridge["m_zRe"].get<double>(), 23.9437, 1e-4);
    EXPECT_EQ(bridge["m_zIm"], 0.0);

    const std::string csv = dir + "/rc.csv";
    const auto simulated = ectest::RunEcctl("circuit simulate " + rc + " --out " + csv);
    ASSERT_EQ(simulated.status, 0) << simulated.out;
    const auto s = Json(simulated);
    EXPECT_EQ(s["m_pointCount"], 60);
    EXPECT_NEAR(s["first"]["f"].get<double>(), 825.406, 1e-3);
    EXPECT_NEAR(s["last"]["f"].get<double>(), 0.01, 1e-9);
    std::ifstream in(csv);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header, "f,Z',Z''");
    int rows = 0;
    for (std::string line; std::getline(in, line);)
        ++rows;
    EXPECT_EQ(rows, 60);

    const auto refused = ectest::RunEcctl("circuit simulate " + rc + " --low 0 --high 100 --ppd 10");
    EXPECT_EQ(refused.status, 1);
    const auto r = Json(refused);
    EXPECT_EQ(r["result"], 0);
    ASSERT_EQ(r["messages"].size(), 1u);
    EXPECT_EQ(r["messages"][0]["text"], "total n out of range");
}

TEST(EcctlCircuit, BadInputIsRefusedInOneLine)
{
    const std::string dir = ectest::MakeTempDir("circuit");
    const std::string rc = Write(dir, "rc.net", kRc);
    struct Case
    {
        const char* what;
        std::string args;
        std::string out;
    };
    const Case cases[] = {
        { "an unknown element",
          "circuit " + Write(dir, "x.net", "R 1\nX 2\n"),
          "ecctl: " + dir + "/x.net: line 2: unknown element 'X' (R C L W Q CC CD OFD FD GI or wire)\n" },
        { "a value missing",
          "circuit " + Write(dir, "q.net", "Q 1e-4\n"),
          "ecctl: " + dir + "/q.net: line 1: Q takes 2 value(s), then optionally \"at X Y\"\n" },
        { "the left terminal to a right end",
          "circuit " + Write(dir, "w.net", "R 1\nwire 1 +3\n"),
          "ecctl: " + dir
              + "/w.net: line 2: the left terminal is wired to left ends only, the right one to right ends only\n" },
        { "an end of no element",
          "circuit " + Write(dir, "e.net", "R 1\nwire 1 -4\n"),
          "ecctl: " + dir
              + "/e.net: line 2: an end code is +k or -k for an element k of 3..3, 1 for the left terminal or -2 "
                "for the right one\n" },
        { "no frequency",
          "circuit impedance " + rc,
          "ecctl: circuit impedance needs --freq HZ, a frequency of 0 or above\n" },
        { "a bad option",
          "circuit simulate " + rc + " --ppd many",
          "ecctl: circuit simulate: bad option '--ppd many'\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = ectest::RunEcctl(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, c.out);
    }
}

} // namespace
