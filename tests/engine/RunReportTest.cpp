// The result report of repetitive runs read back from data files written for it: the line's
// name, date and time fields and its CR LF, the three segments of a CV on one line, the three
// curves of a square-wave run, the fits of the potential steps (also of runs that end inside
// their first step), the charges of bulk electrolysis with and without pre-electrolysis, a
// report cut at a missing run file and a report file that cannot be written.
#include "engine/runreport.h"

#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "support/DataFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr int kLength = 131072;

// A peak of height h and width w (V) at e0: a Gaussian on a flat baseline.
float Peak(float e, float e0, float h, float w = 0.03f)
{
    const float u = (e - e0) / w;
    return h * std::exp(-u * u);
}

void Stamp(CExpData& d)
{
    d.m_iRunYear = 2025;
    d.m_iRunMonth = 1;
    d.m_iRunDay = 3;
    d.m_iRunHour = 14;
    d.m_iRunMinute = 5;
    d.m_iRunSecond = 9;
}

std::string ReadText(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(plat::ReadFileBytes(path, bytes)) << path;
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
    return lines;
}

// The values of a field ("Ep (V) = ") in a line, in order.
std::vector<double> ValuesRunReport(const std::string& line, const std::string& field)
{
    std::vector<double> values;
    for (std::size_t at = line.find(field); at != std::string::npos; at = line.find(field, at + 1))
        values.push_back(std::stod(line.substr(at + field.size())));
    return values;
}

class RunReport : public ::testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&m_ui); }
    void TearDown() override { plat::SetUi(nullptr); }

    /// Writes base + n + ".bin".
    void Write(int n, const std::function<void(CExpData&)>& fill)
    {
        ASSERT_FALSE(ectest::WriteDataFile(m_dir, "B" + std::to_string(n) + ".bin", [&](CExpData& d) {
                         Stamp(d);
                         fill(d);
                     }).empty());
    }

    /// The run files B1.bin .. B<runs>.bin.
    std::vector<std::string> RunFiles(int runs) const
    {
        std::vector<std::string> files;
        for (int n = 1; n <= runs; ++n)
            files.push_back(m_base + std::to_string(n) + ".bin");
        return files;
    }

    /// The report's lines over runs 1..runs.
    std::vector<std::string> Report(int runs, const runreport::Settings& settings = {})
    {
        EXPECT_EQ(runreport::WriteReport(runreport::ReportPath(m_base), RunFiles(runs), settings), runs);
        return Lines(ReadText(m_base + "Rep.txt"));
    }

    ectest::TempHome m_home;
    std::string m_dir = ectest::MakeTempDir("report.d");
    std::string m_base = m_dir + "/B";
    plat::ScriptedUi m_ui;
};

TEST_F(RunReport, CvSegmentsOnOneLine)
{
    // Three segments 0 -> 0.5 -> -0.5 -> 0.5 V: an anodic peak at 0.25 V on the way up, a
    // cathodic one at 0 V on the way down.
    Write(1, [](CExpData& d) {
        d.m_iTechnique = tech::CV;
        d.m_fInitE = 0.0f;
        d.m_fHighE = 0.5f;
        d.m_fLowE = -0.5f;
        d.m_fInitPN = 1.0f;
        d.m_fSegments = 3.0f;
        d.m_fSampleInterval = 0.001f;
        d.m_fScanRate = 0.1f;
        d.m_iPointCount = 2500;
        for (int i = 0; i < 2500; ++i) {
            const float e = i < 500 ? 0.001f * i : i < 1500 ? 0.5f - 0.001f * (i - 500) : -0.5f + 0.001f * (i - 1500);
            const bool up = i < 500 || i >= 1500;
            d.m_pX[i] = e;
            d.m_pY[i] = up ? Peak(e, 0.25f, 2e-6f) : Peak(e, 0.0f, -1e-6f);
        }
    });
    runreport::Settings gaussian;
    gaussian.peakShape = 1;
    gaussian.polarity = 0;
    const auto lines = Report(1, gaussian);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(m_base + "1.bin\tJan. 3, 2025\t14:05:09\t", 0), 0u) << lines[0];
    const auto ep = ValuesRunReport(lines[0], "Ep (V) = ");
    ASSERT_EQ(ep.size(), 3u) << lines[0];
    EXPECT_NEAR(ep[0], 0.25, 0.003);
    EXPECT_NEAR(ep[1], 0.0, 0.003);
    EXPECT_NEAR(ep[2], 0.25, 0.003);
    const auto ip = ValuesRunReport(lines[0], "ip (A) = ");
    ASSERT_EQ(ip.size(), 3u);
    EXPECT_NEAR(std::fabs(ip[0]), 2e-6, 2e-7);
    EXPECT_NEAR(std::fabs(ip[1]), 1e-6, 1e-7);
    // A CV's areas are charges: the area over the scan rate, "Ap (C)" for a Gaussian peak.
    const auto area = ValuesRunReport(lines[0], "Ap (C) = ");
    ASSERT_EQ(area.size(), 3u);
    EXPECT_NEAR(std::fabs(area[0]), 2e-6 * 0.03 * std::sqrt(M_PI) / 0.1, 1e-7);
}

TEST_F(RunReport, SquareWaveCurvesAndStepFits)
{
    // The net, forward and reverse curves follow one another; the reverse curve is searched from
    // its end. With the default shape the net curve's peak is Gaussian ("Ap"), the others
    // diffusive ("Ah").
    Write(1, [](CExpData& d) {
        d.m_iTechnique = tech::SWV;
        d.m_fInitE = -0.201f;
        d.m_fFinalE = 0.2f;
        d.m_fIncrE = 0.001f;
        d.m_fInitPN = 1.0f;
        d.m_fSampleInterval = 0.001f;
        d.m_iPointCount = 400;
        for (int j = 0; j < 400; ++j) {
            const float e = -0.2f + 0.001f * j;
            d.m_pX[j] = e;
            d.m_pY[j] = Peak(e, 0.0f, 3e-6f);
            d.m_pY[400 + j] = Peak(e, 0.01f, 2e-6f);
            d.m_pY[800 + j] = Peak(e, -0.01f, -1e-6f);
        }
    });
    // A one-step chronoamperogram i = 2e-6 / sqrt(t) + 1e-7: the fit of i on 1 / sqrt(t) leaves
    // out the first fifth of the step.
    Write(2, [](CExpData& d) {
        d.m_iTechnique = tech::CA;
        d.m_fSegments = 1.0f;
        d.m_fSampleInterval = 0.01f;
        d.m_iPointCount = 100;
        d.m_iSegmentPoints = 100;
        for (int j = 0; j < 100; ++j) {
            const float t = 0.01f * (j + 1); // the time a data file gives the points
            d.m_pY[j] = j < 20 ? 1.0f : 2e-6f / std::sqrt(t) + 1e-7f;
        }
    });
    // Runs whose points end inside the first step (saved after they failed) are fitted over
    // what they hold; a two-step chronocoulogram's second fit, over no point, is all zeros.
    Write(3, [](CExpData& d) {
        d.m_iTechnique = tech::CA;
        d.m_fSegments = 1.0f;
        d.m_iPointCount = 60;
        d.m_iSegmentPoints = 100;
        d.m_fSampleInterval = 0.01f;
        for (int j = 0; j < 60; ++j) {
            const float t = 0.01f * (j + 1);
            d.m_pY[j] = j < 20 ? 1.0f : 2e-6f / std::sqrt(t) + 1e-7f;
        }
    });
    Write(4, [](CExpData& d) {
        d.m_iTechnique = tech::CC;
        d.m_fSegments = 2.0f;
        d.m_iPointCount = 60;
        d.m_iSegmentPoints = 100;
        d.m_fSampleInterval = 0.01f;
        for (int j = 0; j < 60; ++j) {
            const float t = 0.01f * (j + 1);
            d.m_pY[j] = j < 20 ? 1.0f : 3e-6f * std::sqrt(t) + 1e-7f;
        }
    });
    runreport::Settings anodicPositive;
    anodicPositive.polarity = 0;
    const auto lines = Report(4, anodicPositive);
    ASSERT_EQ(lines.size(), 4u);
    const auto net = ValuesRunReport(lines[0], "Ap (VA) = ");
    const auto curves = ValuesRunReport(lines[0], "Ah (VA) = ");
    EXPECT_EQ(net.size(), 1u) << lines[0];
    EXPECT_EQ(curves.size(), 2u) << lines[0];
    const auto ep = ValuesRunReport(lines[0], "Ep (V) = ");
    ASSERT_EQ(ep.size(), 3u);
    EXPECT_NEAR(ep[0], 0.0, 0.003);
    EXPECT_NEAR(ep[1], 0.01, 0.003);
    EXPECT_NEAR(ep[2], -0.01, 0.003);

    EXPECT_EQ(ValuesRunReport(lines[1], "Slp = ").size(), 1u) << lines[1];
    EXPECT_NEAR(ValuesRunReport(lines[1], "Slp = ").at(0), 2e-6, 1e-9);
    EXPECT_NEAR(ValuesRunReport(lines[1], "Int = ").at(0), 1e-7, 1e-9);
    EXPECT_NEAR(ValuesRunReport(lines[1], "Cor = ").at(0), 1.0, 2e-5);

    for (const auto& [line, slopes] : { std::pair{ lines[2], std::vector<double>{ 2e-6 } },
                                        std::pair{ lines[3], std::vector<double>{ 3e-6, 0.0 } } }) {
        SCOPED_TRACE(line);
        const auto slope = ValuesRunReport(line, "Slp = ");
        const auto intercept = ValuesRunReport(line, "Int = ");
        const auto correlation = ValuesRunReport(line, "Cor = ");
        ASSERT_EQ(slope.size(), slopes.size());
        ASSERT_EQ(intercept.size(), slopes.size());
        ASSERT_EQ(correlation.size(), slopes.size());
        for (std::size_t k = 0; k < slopes.size(); ++k) {
            EXPECT_NEAR(slope[k], slopes[k], 1e-9);
            EXPECT_NEAR(intercept[k], slopes[k] != 0.0 ? 1e-7 : 0.0, 1e-9);
            EXPECT_NEAR(correlation[k], slopes[k] != 0.0 ? 1.0 : 0.0, 2e-5);
        }
    }
}

TEST_F(RunReport, ElectrolysisChargesAndTheEndsOfAReport)
{
    // Without pre-electrolysis: the last charge, the last current (the second curve) and the
    // net charge; with it the residual current stored in the file.
    const auto electrolysis = [](float preTime) {
        return [preTime](CExpData& d) {
            d.m_iTechnique = tech::BE;
            d.m_iPointCount = 10;
            d.m_fSampleInterval = 1.0f; // x: the time of each point, 1 .. 10 s
            d.m_fHoldTime = preTime;
            d.m_fParam36 = 5e-6f;
            for (int j = 0; j < 10; ++j) {
                d.m_pX[j] = d.m_pX[10 + j] = static_cast<float>(j + 1);
                d.m_pY[j] = 1e-4f * (j + 1);
                d.m_pY[10 + j] = 1e-6f;
            }
        };
    };
    Write(1, electrolysis(0.0f));
    Write(2, electrolysis(30.0f));
    // A date the month table does not know gives the day and the year side by side.
    Write(3, [](CExpData& d) {
        d.m_iTechnique = tech::CV;
        d.m_iRunMonth = 0;
    });
    const auto lines = Report(3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              m_base + "1.bin\tJan. 3, 2025\t14:05:09\tTotal Q (C) = 1.000e-003\tEnd i (A) = 1.000e-006\t"
                       "Net Q (C) = 9.900e-004\t");
    EXPECT_EQ(lines[1],
              m_base + "2.bin\tJan. 3, 2025\t14:05:09\tTotal Q (C) = 1.000e-003\tResidue i (A) = 5.000e-006\t"
                       "Net Q (C) = 9.500e-004\t");
    EXPECT_EQ(lines[2], m_base + "3.bin\t32025\t14:05:09\t");

    // A run file that is missing, or a run that no file took, ends the report with the lines
    // before it.
    const std::string report = runreport::ReportPath(m_base);
    ASSERT_TRUE(plat::RemoveFile(m_base + "2.bin"));
    EXPECT_EQ(runreport::WriteReport(report, RunFiles(3), {}), 1);
    EXPECT_EQ(Lines(ReadText(report)).size(), 1u);
    EXPECT_EQ(runreport::WriteReport(report, { m_base + "1.bin", "", m_base + "3.bin" }, {}), 1);
    // A run saved elsewhere is named by the file that holds it.
    const std::string moved = m_dir + "/moved.bin";
    ASSERT_TRUE(std::filesystem::copy_file(m_base + "3.bin", moved));
    EXPECT_EQ(runreport::WriteReport(report, { moved }, {}), 1);
    EXPECT_EQ(Lines(ReadText(report)), std::vector<std::string>{ moved + "\t32025\t14:05:09\t" });
    // Names in the code page are written in it; a name it cannot hold makes the report UTF-8, so
    // that no name is written with "?".
    for (const std::string& name : { std::string("caf\xC3\xA9"), std::string("\xC4\xB0stanbul") }) {
        SCOPED_TRACE(name);
        const std::string named = m_dir + "/" + name + ".bin";
        ASSERT_TRUE(std::filesystem::copy_file(m_base + "3.bin", std::filesystem::u8path(named)));
        EXPECT_EQ(runreport::WriteReport(report, { moved, named }, {}), 2);
        const std::string text = ReadText(report);
        EXPECT_EQ(text.find("caf\xE9.bin") != std::string::npos, name == "caf\xC3\xA9");
        EXPECT_EQ(plat::TextBytesToUtf8(text),
                  moved + "\t32025\t14:05:09\t\r\n" + named + "\t32025\t14:05:09\t\r\n");
    }
    // A sequence that saved nothing leaves an empty report.
    EXPECT_EQ(runreport::WriteReport(report, {}, {}), 0);
    EXPECT_EQ(ReadText(report), "");
    // A report that must not replace one takes the next numbered name and says which.
    std::string taken;
    EXPECT_EQ(runreport::WriteReport(report, { moved }, {}, plat::Placement::NewName, &taken), 1);
    EXPECT_EQ(taken, plat::NumberedPath(report, 2));
    EXPECT_EQ(Lines(ReadText(taken)).size(), 1u);
    EXPECT_EQ(ReadText(report), "");

    // A report that cannot be created says why; its box is the sequence's.
    EXPECT_EQ(runreport::WriteReport(m_dir + "/no such folder/BRep.txt", RunFiles(1), {}), -1);
    EXPECT_EQ(plat::LastFileErrorReason(), "No such file or directory");
    EXPECT_TRUE(m_ui.Boxes().empty());
}

} // namespace
