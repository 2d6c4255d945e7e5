// ecctl dialog --class for the dialogs nothing in the application opens, ecctl num notch and the
// approach-curve routines, and ecctl macro-split.
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// A failed status is reported with the output but does not end the test. Output that is not JSON
// becomes a discarded value instead of an exception at this point.
nlohmann::json JsonInactiveDialogs(const ectest::CommandResult& run)
{
    EXPECT_EQ(run.status, 0) << run.out;
    return nlohmann::json::parse(run.out, nullptr, false);
}

// Reading stops at the first word that is not a number, so an error message yields a short or
// empty list. Callers therefore assert the size before they index.
std::vector<double> Numbers(const std::string& text)
{
    std::istringstream in(text);
    std::vector<double> out;
    for (double v; in >> v;)
        out.push_back(v);
    return out;
}

} // namespace

TEST(EcctlInactiveDialogs, DialogsRefuseAndReturnAsTheirCallersSeeThem)
{
    ectest::TempHome home;
    // Browse in the repetitive-runs variant: the file chooser answered by --answer.
    auto out = JsonInactiveDialogs(ectest::RunEcctl(
        "--answer /data.x/run.bin dialog --class CMrun26 --set m_nRuns=2 --script 'click &Browse; ok'"));
    // The folder has a dot in its name on purpose. Only the extension of the file name may be cut
    // off, giving "/data.x/run", and the folder comes back without a closing slash.
    EXPECT_EQ(out["result"], "ok");
    EXPECT_EQ(out["members"]["m_strBaseName"], "/data.x/run");
    EXPECT_EQ(out["members"]["m_strFolder"], "/data.x");

    // 1699 is one below the lowest model allowed. Set Model checks the field and refuses it, while
    // Auto Scan with the same value closes the dialog as a cancel, with no message box.
    out = JsonInactiveDialogs(ectest::RunEcctl("dialog --class CAutoScan --script 'set Model=1699; click Set Model'"));
    EXPECT_EQ(out["failed"]["message"], "Enter an integer between 1700 and 5899.");
    out = JsonInactiveDialogs(ectest::RunEcctl("dialog --class CAutoScan --script 'set Model=1699; click &Auto Scan'"));
    EXPECT_EQ(out["result"], "cancel");
    EXPECT_TRUE(out["boxes"].empty());

    // A port that does not open keeps the dialog open; Cancel puts the port back.
    setenv("ECSTUDIO_COM5", "/nonexistent/com5", 1);
    // The dialog starts on port 2 and the script tries port 5, which the environment variable
    // points at a path that does not exist. The cancel step can only run if the dialog is still
    // open after that, and g_iComPort must then be 2 again.
    out = JsonInactiveDialogs(ectest::RunEcctl("dialog --class CSystem --port 2 --set m_iAutoDetect=0 --script 'check Com 5; click "
                                "Set Com Port; cancel'"));
    EXPECT_EQ(out["result"], "cancel");
    EXPECT_EQ(out["members"]["g_iComPort"], 2);
    EXPECT_EQ(out["members"]["m_iPortSet"], 1);

    struct Case
    {
        const char* args;
        const char* message; ///< nullptr: OK closes it
    };
    // Each refused row has one value outside its limits: an initial 0 under 0.001, a maximum of 2
    // over 1, and a probe potential of 3.3 over 3.276. CPac22B takes the same 3.3 without
    // complaint. The three-digit exponents are part of the expected message text.
    const Case cases[] = {
        { "CFitR --set m_fInit=1,m_fMin=-5,m_fMax=2", nullptr },
        { "CFitR --set m_fInit=0,m_fMin=-5,m_fMax=2", "Enter a number between 0.001 and 1e+012." },
        { "CFitC --set m_fInit=0.5,m_fMin=0.1,m_fMax=2", "Enter a number between 1e-012 and 1." },
        { "CPac22 --set m_fRatio=5,m_fMaxIncr=0.5,m_fDelay=1,m_fQuietTime=2,m_fProbeE=3.3",
          "Enter a number between -3.276 and 3.276." },
        { "CPac22B --set m_fRatio=5,m_fMaxIncr=0.5,m_fDelay=1,m_fQuietTime=2,m_fProbeE=3.3,m_fIncrTime=0.1", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        out = JsonInactiveDialogs(ectest::RunEcctl(std::string("dialog --class ") + c.args + " --script ok"));
        if (c.message) {
            EXPECT_EQ(out["failed"]["message"], c.message);
        } else {
            EXPECT_EQ(out["result"], "ok");
        }
    }

    // 14 segments are asked for, but the list stops at 10 entries and the member comes back as 10
    // too.
    out = JsonInactiveDialogs(ectest::RunEcctl("dialog --class CBasecr23 --set m_iOrder=1,m_iTechnique=0,m_nSegments=14 --script ok"));
    const auto& segments = out["controls"]["#1162 (Data Set::Data Segment)"]["entries"];
    ASSERT_EQ(segments.size(), 10u);
    EXPECT_EQ(segments.front(), "1");
    EXPECT_EQ(segments.back(), "10");
    EXPECT_EQ(out["members"]["m_nSegments"], 10);

    // Status 2 answers both a member the class does not have and a port given to CChan.
    EXPECT_EQ(ectest::RunEcctl("dialog --class CFitL --set m_nothing=1").status, 2);
    EXPECT_EQ(ectest::RunEcctl("dialog --class CChan --port 1").status, 2);
}

TEST(EcctlInactiveDialogs, NumNotchAndApproachCurves)
{
    ectest::TempHome home;
    // 60 Hz on 1000 points at 1 ms: the notch leaves a flat line.
    std::string input;
    // One second of signal holds 60 whole cycles around a level of 1. The six decimals of
    // std::to_string lose far less than the tolerance of 0.05.
    for (int k = 0; k < 1000; ++k)
        input += std::to_string(1.0 + std::sin(2 * M_PI * 60 * k * 0.001)) + "\n";
    const std::string file = home.Path() + "/in.txt";
    // The temporary stream closes at the end of the statement, so the data is on disk before ecctl
    // reads it. Later writes to the same path replace the content.
    std::ofstream(file) << input;
    auto run = ectest::RunEcctl("num notch --interval 0.001 --technique 11 --line 60 --width 10 < " + file);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<double> notched = Numbers(run.out);
    ASSERT_EQ(notched.size(), 1000u);
    // The first and last 100 points are left unchecked; only the middle has to be flat.
    for (std::size_t k = 100; k < 900; ++k)
        ASSERT_NEAR(notched[k], 1.0, 0.05) << k;

    std::ofstream(file) << "0.5\n1\n2\n-2\n";
    run = ectest::RunEcctl("num approach-distance < " + file);
    const std::vector<double> distances = Numbers(run.out);
    ASSERT_EQ(distances.size(), 4u) << run.out;
    // The inputs 2 and -2 share the expected distance of 0.622.
    const double expected[4] = { 0.912, 5.010, 0.622, 0.622 };
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(distances[k], expected[k], 0.0006) << k;

    // a b c d as the help shows them, on one line, and spread over lines.
    for (const char* numbers : { "0 1 1 0.36787944117144233\n", "0 1\n1 0.36787944117144233\n" }) { // e^-1
        SCOPED_TRACE(numbers);
        std::ofstream(file) << numbers;
        run = ectest::RunEcctl("num approach-solve < " + file);
        const std::vector<double> solved = Numbers(run.out);
        ASSERT_EQ(solved.size(), 7u) << run.out;
        EXPECT_EQ(solved[0], 11);
        EXPECT_NEAR(solved[1], 1.0, 1e-12);
    }
    std::ofstream(file) << "1 0.5\n1 0.5\n";
    // The same pair given twice leaves nothing to solve, so the first number is 0 where the solved
    // case has 11. The list is compared exactly, which works because the printed 1e-38 reads back
    // as the same double as the literal.
    EXPECT_EQ(Numbers(ectest::RunEcctl("num approach-solve < " + file).out), (std::vector<double>{ 0, 0, 1e-38, 0, 1e-38, 0, 1e-38 }));
    // Exactly four numbers are required: three and five are both refused.
    for (const char* numbers : { "1 2\n3\n", "1 2 3 4 5\n" }) {
        std::ofstream(file) << numbers;
        EXPECT_EQ(ectest::RunEcctl("num approach-solve < " + file).status, 2) << numbers;
    }
}

TEST(EcctlInactiveDialogs, MacroSplit)
{
    ectest::TempHome home;
    // The colon separates command from parameter, the text after the semicolon is dropped, and the
    // blanks around both parts go too.
    auto out = JsonInactiveDialogs(ectest::RunEcctl("macro-split 'cv: 1 ; comment'"));
    EXPECT_EQ(out["m_strCommand2"], "cv");
    EXPECT_EQ(out["m_strParam2"], "1");
    // The first separator counts: the line splits at the equals sign, and the later colon stays in
    // the parameter.
    out = JsonInactiveDialogs(ectest::RunEcctl("macro-split 'tech = cv:x'"));
    EXPECT_EQ(out["m_strCommand2"], "tech");
    EXPECT_EQ(out["m_strParam2"], "cv:x");
    out = JsonInactiveDialogs(ectest::RunEcctl("macro-split " + std::string(5000, 'x')));
    // A line of 5000 characters is cut to 1023 instead of being refused.
    EXPECT_EQ(out["m_strLine2"].get<std::string>().size(), 1023u);
    EXPECT_EQ(ectest::RunEcctl("macro-split").status, 2);
}
