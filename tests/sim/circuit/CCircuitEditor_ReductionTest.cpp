// Network reduction: the impedance between the terminals of small circuits with closed forms,
// the results for shorts, open and irreducible circuits, the guarded failures, and random
// circuits against a nodal-admittance solution (data/make_networks.py).
#include "CircuitFixture.h"

#include <gtest/gtest.h>

#include <complex>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using ectest::Circuit;
using ectest::ImpedanceAt;
using ectest::IsOpen;
using Z = std::complex<double>;

constexpr float kOmega = 100.0f;

void ExpectNear(Z got, Z expected, double tolerance = 2e-6)
{
    EXPECT_LE(std::abs(got - expected), tolerance * std::abs(expected)) << got << " vs " << expected;
}

TEST(NetworkReduction, SmallCircuitsGiveTheirClosedForms)
{
    const Z rc = 100.0 / Z(1.0, kOmega * 100.0 * 1e-4); // R 100 parallel to C 1e-4
    struct Case
    {
        const char* what;
        const char* text;
        Z expected;
    };
    const Case cases[] = {
        { "one element", "R 47\nwire 1 -3\nwire +3 -2", 47.0 },
        { "series", "R 10\nR 20\nwire 1 -3\nwire +3 -4\nwire +4 -2", 30.0 },
        { "series through right ends", "R 10\nR 20\nR 5\nwire 1 -3\nwire +3 +4\nwire -4 -5\nwire +5 -2", 35.0 },
        { "parallel", "R 10\nR 40\nwire 1 -3\nwire 1 -4\nwire +3 -2\nwire +4 -2", 8.0 },
        { "parallel through chains of wires", "R 10\nR 40\nwire 1 -3\nwire -3 -4\nwire +3 +4\nwire +4 -2", 8.0 },
        { "R parallel to C", "R 100\nC 1e-4\nwire 1 -3\nwire 1 -4\nwire +3 -2\nwire +4 -2", rc },
        { "R(C|R)", "R 5\nR 100\nC 1e-4\nwire 1 -3\nwire +3 -4\nwire +3 -5\nwire +4 -2\nwire +5 -2", 5.0 + rc },
        { "an element wired end to end is left out",
          "R 10\nR 99\nwire 1 -3\nwire +3 -2\nwire +3 -4\nwire +4 -4",
          10.0 },
        { "a dangling element is left out", "R 10\nR 99\nwire 1 -3\nwire +3 -2\nwire +3 -4", 10.0 },
        { "a Wheatstone bridge",
          "R 10\nR 20\nR 30\nR 40\nR 50\n"
          "wire 1 -3\nwire 1 -4\nwire +3 -5\nwire +4 -6\nwire +5 -2\nwire +6 -2\nwire +3 -7\nwire +7 +4",
          23.943661971830977 },
        // An open capacitor (C = 0) beside a resistor: the parallel step stays finite.
        { "an open element in parallel", "R 10\nC 0\nwire 1 -3\nwire 1 -4\nwire +3 -2\nwire +4 -2", Z(10.0, -1e-18) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = Circuit(c.text);
        ExpectNear(ImpedanceAt(*editor, kOmega), c.expected);
    }
}

TEST(NetworkReduction, ShortsOpensAndWhatTheRulesCannotReduce)
{
    struct Case
    {
        const char* what;
        const char* text;
        bool open;
    };
    const Case cases[] = {
        { "terminals wired together through an element's ends", "R 10\nwire 1 -3\nwire +3 -3\nwire +3 -2", false },
        { "a terminal without a wire", "R 10\nwire 1 -3", true },
        { "no path between the terminals", "R 10\nR 20\nwire 1 -3\nwire -2 +4", true },
        // Each terminal reaches only an element wired end to end: nothing is left, and the
        // terminals are not joined.
        { "terminals on shorted loops", "R 10\nR 20\nwire 1 -3\nwire +3 -3\nwire -2 +4\nwire -4 +4", true },
        // The triangle's impedances sum to 0 (an inductor and a capacitor at resonance and a
        // resistor of 0): the delta-to-wye step has nothing to divide by.
        { "a delta with a zero sum",
          "L 0.1\nC 1e-3\nR 30\nR 40\nR 0\n"
          "wire 1 -3\nwire 1 -4\nwire +3 -5\nwire +4 -6\nwire +5 -2\nwire +6 -2\nwire +3 -7\nwire +7 +4",
          true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = Circuit(c.text);
        const Z z = ImpedanceAt(*editor, kOmega);
        if (c.open)
            EXPECT_TRUE(IsOpen(z)) << z;
        else
            EXPECT_EQ(z, Z(0.0, 0.0));
    }
}

// A dangling element whose end holds a full list: joining its 19 neighbours to each other would
// give one of them more entries than a list holds, so the reduction gives up.
TEST(NetworkReduction, AFullWorkListGivesTheOpenResult)
{
    std::string text;
    for (int k = 3; k <= 19; ++k)
        text += "R 100\n";
    text += "wire 1 -3\n";
    for (int k = 4; k <= 19; ++k)
        text += "wire -3 -" + std::to_string(k) + "\n";
    text += "wire -3 +4\nwire -3 +5\nwire -4 +6\nwire -4 +7\n";
    for (int k = 8; k <= 19; ++k)
        text += "wire +" + std::to_string(k) + " -2\n";
    auto editor = Circuit(text);
    ASSERT_EQ(editor->m_elements[3].leftCount, 19);
    EXPECT_TRUE(IsOpen(ImpedanceAt(*editor, kOmega)));
}

TEST(NetworkReduction, ComputeImpedancesFillsTheWindowOnly)
{
    auto editor = Circuit("R 10\nC 1e-3\nwire 1 -3\nwire +3 -4\nwire +4 -2");
    for (int i = 0; i < 4; ++i) {
        editor->m_omega[static_cast<std::size_t>(i)] = 10.0f * static_cast<float>(i + 1);
        editor->m_sqrtOmega[static_cast<std::size_t>(i)] = std::sqrt(editor->m_omega[static_cast<std::size_t>(i)]);
        editor->m_calcZre[static_cast<std::size_t>(i)] = -1.0f;
    }
    editor->m_windowStart = 1;
    editor->m_windowEnd = 3;
    editor->ComputeImpedances();
    EXPECT_EQ(editor->m_calcZre[0], -1.0f);
    EXPECT_FLOAT_EQ(editor->m_calcZre[1], 10.0f);
    EXPECT_FLOAT_EQ(editor->m_calcZim[1], -1.0f / (20.0f * 1e-3f));
    EXPECT_FLOAT_EQ(editor->m_calcZim[2], -1.0f / (30.0f * 1e-3f));
    EXPECT_EQ(editor->m_calcZre[3], -1.0f);
}

// Random circuits of up to 8 elements: the reduction agrees with the nodal solution to single
// precision, or says it cannot reduce the circuit; never a wrong finite value.
TEST(NetworkReduction, RandomCircuitsAgreeWithNodalAnalysis)
{
    std::ifstream in(std::string(EC_SOURCE_DIR) + "/tests/sim/circuit/data/networks.txt");
    ASSERT_TRUE(in.good());
    int circuits = 0;
    int reduced = 0;
    std::string line;
    std::string name;
    std::string text;
    std::vector<std::array<double, 3>> expected;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "net") {
            name = line;
            text.clear();
            expected.clear();
        } else if (word == "expect") {
            std::array<double, 3> e{};
            words >> e[0] >> e[1] >> e[2];
            expected.push_back(e);
        } else if (word == "end") {
            SCOPED_TRACE(name);
            ++circuits;
            auto editor = Circuit(text);
            bool all = true;
            for (const auto& e : expected) {
                const Z z = ImpedanceAt(*editor, static_cast<float>(e[0]));
                if (IsOpen(z)) {
                    all = false;
                    continue;
                }
                ExpectNear(z, Z(e[1], e[2]), 2e-5);
            }
            reduced += all ? 1 : 0;
        } else {
            text += line + "\n";
        }
    }
    EXPECT_EQ(circuits, 200);
    std::printf("%d of %d random circuits reduced\n", reduced, circuits);
    EXPECT_GE(reduced, circuits * 9 / 10);
}

} // namespace
