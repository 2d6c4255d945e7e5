// ecctl circuit and fit circuit: a circuit text's tables, its impedance at one frequency and its
// simulated spectrum, model circuits and circuit files, a fit to a spectrum from a text or a data
// file, and the one-line refusals of bad input (a file's control bytes escaped), run as the
// program.
#include "platform/files.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// Each test writes small circuit texts or data files into a temporary directory, runs ecctl on
// them as a command and checks the exit status and the printed JSON or message. Files carry the
// results between commands: a simulated CSV becomes the input of a fit, and a saved model or
// fitted circuit is read back by a later command. The steps within a test therefore depend on
// their order. Expected impedances and fitted values come from known component values, so they
// check the numbers as well as the format.
std::string Write(const std::string& dir, const char* name, const char* text)
{
    const std::string path = dir + "/" + name;
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before a command opens the file.
    std::ofstream(path) << text;
    return path;
}

// Elements are numbered from 3, since 1 and 2 stand for the terminals: R 5 is 3, R 100 is 4 and C
// is 5. In a wire, -k is the left end of element k and +k its right end, so "wire +3 -4" joins the
// series resistor to the left end of R 100.
constexpr const char* kRc = "# R(C|R)\nR 5\nR 100\nC 1e-4\n"
                            "wire 1 -3\nwire +3 -4\nwire +3 -5\nwire +4 -2\nwire +5 -2\n";
// Element 7, the 50 ohm resistor, lies across the middle between the right ends of 3 and 4. Series
// and parallel rules alone can't reduce this circuit, so it needs a real solution of the node
// equations.
constexpr const char* kBridgeCircuit = "R 10\nR 20\nR 30\nR 40\nR 50\n"
                                "wire 1 -3\nwire 1 -4\nwire +3 -5\nwire +4 -6\nwire +5 -2\nwire +6 -2\n"
                                "wire +3 -7\nwire +7 +4\n";

// With exceptions off, text that is not JSON gives a discarded value instead of a throw here; the
// failure then shows at the caller's first look-up in it.
nlohmann::json Json(const ectest::CommandResult& run)
{
    return nlohmann::json::parse(run.out, nullptr, false);
}

// Follows one R(C|R) text through the tables, then a simulation to CSV, and ends with a simulation
// that must fail. The bridge is used only for the single-frequency impedance.
TEST(EcctlCircuit, TablesImpedanceAndSpectrum)
{
    const std::string dir = ectest::MakeTempDir("circuit");
    const std::string rc = Write(dir, "rc.net", kRc);

    const auto tables = ectest::RunEcctl("circuit " + rc);
    ASSERT_EQ(tables.status, 0) << tables.out;
    const auto t = Json(tables);
    // Three components plus the two terminals, which take the first two places; the first resistor
    // is therefore at index 2.
    EXPECT_EQ(t["m_elementCount"], 5);
    EXPECT_EQ(t["m_linkCount"], 5);
    EXPECT_EQ(t["m_elements"][2]["name"], "R1");
    // Compared as floats, because 1e-4 has no exact binary form and the float and double nearest
    // to it differ.
    EXPECT_FLOAT_EQ(t["m_elements"][4]["value"][0].get<float>(), 1e-4f);
    // Connections start at slot 1, slot 0 staying 0. The right end of element 3 goes to the left
    // ends of 4 and 5, and the unused slots are 0.
    EXPECT_EQ(t["m_elements"][2]["right"], nlohmann::json::parse("[0,-4,-5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]"));
    // Links keep the order of the text and count from 0, so index 1 is "wire +3 -4".
    EXPECT_EQ(t["m_links"][1]["from"], 3);
    EXPECT_EQ(t["m_links"][1]["to"], -4);

    const auto bridge = Json(ectest::RunEcctl("circuit impedance " + Write(dir, "bridge.net", kBridgeCircuit) + " --freq 10"));
    // Without the 50 ohm resistor the two branches would be 40 and 60 ohm in parallel, 24 ohm. The
    // tolerance is tight enough to tell that from 23.9437.
    EXPECT_NEAR(bridge["m_zRe"].get<double>(), 23.9437, 1e-4);
    EXPECT_EQ(bridge["m_zIm"], 0.0);

    const std::string csv = dir + "/rc.csv";
    const auto simulated = ectest::RunEcctl("circuit simulate " + rc + " --out " + csv);
    ASSERT_EQ(simulated.status, 0) << simulated.out;
    const auto s = Json(simulated);
    // No range is given, so this checks the default sweep, which runs from high to low: 59 steps
    // over about 4.917 decades, or 12 points per decade.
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

    std::string err;
    // Logarithmic spacing down to 0 Hz has no finite number of points. The failed computation ends
    // with status 1, unlike the status 2 of refused input, and still prints JSON with the message,
    // so the error text is captured apart from it.
    const auto refused = ectest::RunEcctlApart("", "circuit simulate " + rc + " --low 0 --high 100 --ppd 10", err);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(err, "ecctl: no spectrum was computed: total n out of range\n");
    const auto r = Json(refused);
    EXPECT_EQ(r["result"], 0);
    ASSERT_EQ(r["messages"].size(), 1u);
    EXPECT_EQ(r["messages"][0]["text"], "total n out of range");
}

// R ( C | ( R W ) ) with Rs 10, Rct 100, W Y0 1e-3 and C 10 uF, drawn as model 1 is.
constexpr const char* kRandles = "R 10\nR 100\nW 1e-3\nC 1e-5\n"
                                 "wire 1 -3\nwire +3 -4\nwire +3 -6\nwire +4 -5\nwire +6 -2\nwire +5 -2\n";

// An A.C. impedance data file of R ( C | R ): 100 ohm, 1 kohm, 1 uF, 1e5 Hz down to 0.1 Hz.
std::string ImpedanceDataFile(const std::string& dir)
{
    // Gives 31 points, five per decade: k = 0 is 1e5 Hz, k = 10 is 1 kHz, k = 25 is 1 Hz and k =
    // 30 is 0.1 Hz. The window indices checked by the fit test rest on this spacing.
    std::vector<double> f;
    std::vector<double> re;
    std::vector<double> im;
    for (int k = 0; k <= 30; ++k) {
        f.push_back(std::pow(10.0, 5.0 - 6.0 * k / 30));
        // The time constant is 1000 ohm times 1 uF, 1 ms. The real part goes from about 100 ohm at
        // the high end to about 1100 ohm at the low end, and the imaginary part is negative
        // throughout.
        const std::complex<double> z = 100.0 + 1000.0 / std::complex<double>(1.0, 2.0 * M_PI * f.back() * 1000.0 * 1e-6);
        re.push_back(z.real());
        im.push_back(z.imag());
    }
    // Both curves, real and imaginary, carry the same frequencies, so f appears twice. The point
    // count of 31 must agree with the length of the vectors.
    const nlohmann::json data = {
        { "fields",
          { { "m_iTechnique", 14 },
            { "m_strTechAbbr", "IMP" },
            { "m_strTechName", "A.C. Impedance" },
            { "m_iPointCount", 31 },
            { "m_fHighFreq", 1e5 },
            { "m_fLowFreq", 0.1 },
            { "m_fAmplitude", 0.005 } } },
        { "points", { { "m_pX", { f, f } }, { "m_pY", { re, im } } } },
    };
    const std::string json = dir + "/imp.json";
    std::ofstream(json) << data.dump();
    const std::string bin = dir + "/imp.bin";
    const auto written = ectest::RunEcctl("bin write " + json + " " + bin);
    // An EXPECT, since gtest's ASSERT macros return without a value and can't be used in a
    // function that returns a string.
    EXPECT_EQ(written.status, 0) << written.out;
    return bin;
}

// Places model 1, saves it, and uses that file as the starting circuit of a fit whose target was
// simulated from known values; a second fit takes its spectrum from a binary data file.
TEST(EcctlCircuit, ModelsCircuitFilesAndFits)
{
    const std::string dir = ectest::MakeTempDir("circuitfit");
    const std::string m1 = dir + "/m1.imp";
    const auto placed = Json(ectest::RunEcctl("circuit model 1 --out " + m1));
    EXPECT_EQ(placed["m_model"], 1);
    EXPECT_EQ(placed["title"], "Model  1 :  R ( C | ( R W ) )");
    const auto dumped = Json(ectest::RunEcctl("circuit " + m1));
    // The same checks run on the tables printed at placement and on those read back from the file,
    // so a loss in saving or loading shows up.
    for (const auto* t : { &placed, &dumped }) {
        EXPECT_EQ((*t)["m_elementCount"], 6);
        EXPECT_EQ((*t)["m_linkCount"], 6);
        EXPECT_EQ((*t)["m_elements"][0]["rightCount"], 1);
        EXPECT_EQ((*t)["m_elements"][0]["right"][1], -3);
        // Index 1 is the right terminal. Its left list holds the elements in wiring order, 6
        // before 5, as in the last two wires of kRandles.
        EXPECT_EQ((*t)["m_elements"][1]["leftCount"], 2);
        EXPECT_EQ((*t)["m_elements"][1]["left"][1], 6);
        EXPECT_EQ((*t)["m_elements"][1]["left"][2], 5);
    }

    const std::string net = Write(dir, "randles.net", kRandles);
    const auto converted = ectest::RunEcctl("circuit convert " + net + " --out " + dir + "/randles.imp");
    ASSERT_EQ(converted.status, 0) << converted.out;
    std::ifstream imp(dir + "/randles.imp", std::ios::binary | std::ios::ate);
    // Opened at its end, the stream's position is the file size, here 2755 bytes. Both factors of
    // 6 follow from kRandles: four components plus two terminals, and six wires.
    EXPECT_EQ(static_cast<long>(imp.tellg()), 11 + 4 + 6 * 180 + 4 + 6 * 276);

    // Model 1 from its placement defaults to the Randles circuit's spectrum, the result saved.
    const std::string csv = dir + "/randles.csv";
    ASSERT_EQ(ectest::RunEcctl("circuit simulate " + net + " --low 0.1 --high 100000 --ppd 8 --out " + csv).status, 0);
    const std::string fitted = dir + "/fitted.imp";
    const auto fit = ectest::RunEcctl("fit circuit " + csv + " --circuit " + m1 + " --out " + fitted);
    ASSERT_EQ(fit.status, 0) << fit.out;
    const auto f = Json(fit);
    // Same order as the model's elements: series R, parallel R, W, C.
    const double expected[] = { 10.0, 100.0, 1e-3, 1e-5 };
    const auto saved = Json(ectest::RunEcctl("circuit " + fitted));
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // The ratio makes the tolerance relative, 0.1 percent for values that range from 100 down
        // to 1e-5.
        EXPECT_NEAR(f["elements"][k]["value"][0].get<double>() / expected[k], 1.0, 1e-3);
        // The fit lists components only, while the circuit tables start with the two terminals,
        // hence k + 2. Exact equality shows that the saved value is the reported one.
        EXPECT_EQ(saved["m_elements"][k + 2]["value"][0], f["elements"][k]["value"][0]);
    }
    EXPECT_GT(f["stages"].get<int>(), 0);
    EXPECT_LT(f["m_fitError"].get<double>(), 1e-4);

    // A data file's spectrum, in a window of 1 Hz .. 1 kHz.
    const auto fromData = ectest::RunEcctl("fit circuit " + ImpedanceDataFile(dir) + " --circuit "
                                           + Write(dir, "rc.net", kRc) + " --low 1 --high 1000");
    ASSERT_EQ(fromData.status, 0) << fromData.out;
    const auto d = Json(fromData);
    // 1 kHz is point 10 and 1 Hz is point 25, so the end index is one past the last point used and
    // the window holds 16 points.
    EXPECT_EQ(d["m_windowStart"], 10);
    EXPECT_EQ(d["m_windowEnd"], 26);
    // The fit starts from kRc's 5 ohm, 100 ohm and 1e-4 F, well away from these values.
    const double rc[] = { 100.0, 1000.0, 1e-6 };
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(d["elements"][k]["value"][0].get<double>() / rc[k], 1.0, 1e-3) << k;
}

TEST(EcctlCircuit, BadInputIsRefusedInOneLine)
{
    const std::string dir = ectest::MakeTempDir("circuit");
    const std::string rc = Write(dir, "rc.net", kRc);
    // The text names the case in a failure trace; args follows the program name, and out is the
    // complete expected output.
    struct Case
    {
        const char* what;
        std::string args;
        std::string out;
    };
    // Building this array writes all the input files before the first command runs, so each file
    // name must be used once; a repeated name would leave both cases with the later text. For the
    // wrapping case, -4294967299 cut to 32 bits would be -3, a valid end, so only a check on the
    // full number refuses it.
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
        // End codes and values are checked before they are narrowed: none wraps into another.
        { "an end code of 2^31",
          "circuit " + Write(dir, "big.net", "R 100\nwire 1 2147483648\n"),
          "ecctl: " + dir
              + "/big.net: line 2: an end code is +k or -k for an element k of 3..3, 1 for the left terminal or -2 "
                "for the right one\n" },
        { "an end code of -2^31",
          "circuit " + Write(dir, "min.net", "R 100\nwire -2147483648 1\n"),
          "ecctl: " + dir
              + "/min.net: line 2: an end code is +k or -k for an element k of 3..3, 1 for the left terminal or -2 "
                "for the right one\n" },
        { "an end code of 2^32 + 3",
          "circuit " + Write(dir, "wrap.net", "R 100\nwire 1 -4294967299\n"),
          "ecctl: " + dir
              + "/wrap.net: line 2: an end code is +k or -k for an element k of 3..3, 1 for the left terminal or -2 "
                "for the right one\n" },
        { "a value beyond a float",
          "circuit " + Write(dir, "huge.net", "R 1e39\n"),
          "ecctl: " + dir + "/huge.net: line 1: '1e39' is out of range: a value's magnitude is at most 3.4e38\n" },
        { "a spectrum value beyond a float",
          "fit circuit " + Write(dir, "huge.csv", "1,1,-1\n2,1e39,-1\n") + " --circuit " + rc,
          "ecctl: " + dir + "/huge.csv: line 2: a number is out of range: magnitudes are at most 3.4e38\n" },
        { "no frequency",
          "circuit impedance " + rc,
          "ecctl: circuit impedance needs --freq HZ, a frequency of 0 or above\n" },
        { "a bad option",
          "circuit simulate " + rc + " --ppd many",
          "ecctl: circuit simulate: bad option '--ppd many'\n" },
        { "an empty circuit text",
          "circuit " + Write(dir, "empty.net", "# nothing\n\n"),
          "ecctl: " + dir + "/empty.net: no element and no wire: the text holds no circuit\n" },
        { "model 11", "circuit model 11 --out " + dir + "/m.imp", "ecctl: circuit model takes a model number from 1 to 10\n" },
        // A file's control bytes, line breaks and bytes that are no UTF-8 come out escaped, on one line.
        { "control bytes in an element",
          "circuit " + Write(dir, "esc.net", "R\x1B[2J\x07 1\n"),
          "ecctl: " + dir
              + "/esc.net: line 1: unknown element 'R\\u001b[2J\\u0007' (R C L W Q CC CD OFD FD GI or wire)\n" },
        { "an escape sequence as a value",
          "circuit " + Write(dir, "title.net", "R \x1B]0;owned\x07\n"),
          "ecctl: " + dir + "/title.net: line 1: '\\u001b]0;owned\\u0007' is not a number\n" },
        { "a byte that is no UTF-8",
          "circuit " + Write(dir, "latin.net", "R\xFF 1\n"),
          "ecctl: " + dir + "/latin.net: line 1: unknown element 'R\\xFF' (R C L W Q CC CD OFD FD GI or wire)\n" },
        { "a line break in the file's name",
          "circuit '" + Write(dir, "two\nlines.net", "X 1\n") + "'",
          "ecctl: " + dir + "/two\\nlines.net: line 1: unknown element 'X' (R C L W Q CC CD OFD FD GI or wire)\n" },
        { "not a circuit file",
          "circuit " + Write(dir, "bad.imp", "QEL_imp_sim?"),
          "ecctl: " + dir + "/bad.imp: It is not ZedIre file!\n" },
        { "a fit without a circuit",
          "fit circuit " + Write(dir, "two.csv", "1,1,-1\n2,1,-1\n"),
          "ecctl: fit circuit: a spectrum and --circuit C.imp|C.net are needed\n" },
        { "a fit to one point",
          "fit circuit " + Write(dir, "one.csv", "1,1,-1\n") + " --circuit " + rc,
          "ecctl: " + dir + "/one.csv: No data Available.\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = ectest::RunEcctl(c.args);
        EXPECT_EQ(run.status, 2);
        // Comparing the whole output also proves that nothing else is printed with the message.
        EXPECT_EQ(run.out, c.out);
    }

    // A conversion of an empty text leaves the circuit file it names as it was.
    const std::string kept = dir + "/kept.imp";
    ASSERT_EQ(ectest::RunEcctl("circuit model 1 --out " + kept).status, 0);
    std::vector<std::uint8_t> before;
    // Both reads must succeed; otherwise two empty buffers would compare equal and the test would
    // pass without a file.
    ASSERT_TRUE(plat::ReadFileBytes(kept, before));
    const auto empty = ectest::RunEcctl("circuit convert " + Write(dir, "blank.net", "") + " --out " + kept);
    EXPECT_EQ(empty.status, 2) << empty.out;
    std::vector<std::uint8_t> after;
    ASSERT_TRUE(plat::ReadFileBytes(kept, after));
    EXPECT_EQ(after, before);
}

} // namespace
