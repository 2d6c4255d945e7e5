// ecctl cal|sa|rep|td: definition files dumped field by field and fitted as Calculate shows them,
// reports written and numbered files combined, run as the program.
#include "datafile/CExpData.h"
#include "dataproc/CCalib.h"
#include "dataproc/CReport.h"
#include "dataproc/CStdadd.h"
#include "dataproc/CTimeDep.h"
#include "platform/files.h"
#include "support/DataFiles.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

namespace {

std::string WriteDefinition(CAnalysisDialog& d, const std::string& path)
{
    const std::vector<std::uint8_t> b = d.DefinitionBytes();
    EXPECT_TRUE(plat::WriteFileAtomic(path, b.data(), b.size()));
    return path;
}

} // namespace

TEST(EcctlDefinitionFiles, CalibrationAndStandardAdditionFiles)
{
    const std::string dir = ectest::MakeTempDir("analysis");
    CCalib cal;
    const float heights[5] = { 2.04f, 4.03f, 6.01f, 8.02f, 9.98f };
    for (int k = 0; k < 5; ++k) {
        cal.m_fX[k] = static_cast<float>(k + 1);
        cal.m_fY[k] = heights[k];
    }
    cal.m_fY[9] = 6.016f;
    cal.m_strHeader = "Lead";
    const std::string calPath = WriteDefinition(cal, dir + "/lead.cal");

    ectest::CommandResult run = ectest::RunEcctl("cal fit " + calPath);
    ASSERT_EQ(run.status, 0) << run.out;
    auto out = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(out.is_object()) << run.out;
    EXPECT_EQ(out["Slope"], "1.987");
    EXPECT_EQ(out["Correlation"].get<std::string>().substr(0, 7), "0.99999");
    EXPECT_NEAR(std::stod(out["Unknown"].get<std::string>()), 3.0, 1e-4);

    run = ectest::RunEcctl("cal dump " + calPath);
    ASSERT_EQ(run.status, 0) << run.out;
    out = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_EQ(out["identifier"], 100);
    EXPECT_EQ(out["points"][4][0], 5.0);
    EXPECT_EQ(out["m_strHeader"], "Lead");

    // A standard-addition file is no calibration file.
    CStdadd sa;
    sa.m_fY[0] = 2.0f;
    sa.m_fX[1] = 1.0f;
    sa.m_fY[1] = 4.0f;
    const std::string saPath = WriteDefinition(sa, dir + "/one.sa");
    run = ectest::RunEcctl("cal dump " + saPath);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("Not a calib data file."), std::string::npos) << run.out;

    run = ectest::RunEcctl("sa fit " + saPath);
    ASSERT_EQ(run.status, 0) << run.out;
    out = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_EQ(out["Slope"], "2");
    EXPECT_EQ(out["Correlation"], "1");
    EXPECT_EQ(out["Unknown"], "1");

    // Too few standards: the dialog's error, as bad input.
    CCalib two;
    two.m_fX[0] = 1.0f;
    two.m_fY[0] = 1.0f;
    run = ectest::RunEcctl("cal fit " + WriteDefinition(two, dir + "/two.cal"));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "ecctl: At least 3 data points for calibration curve.\n");

    // A flat line with an unknown's height: the line is fitted and printed, the unknown has no
    // concentration, which is said.
    CCalib flat;
    const float flatHeights[3] = { 1.0f, 2.0f, 1.0f };
    for (int k = 0; k < 3; ++k) {
        flat.m_fX[k] = static_cast<float>(k + 1);
        flat.m_fY[k] = flatHeights[k];
    }
    flat.m_fY[9] = 5.0f;
    std::string err;
    run = ectest::RunEcctlApart("", "cal fit " + WriteDefinition(flat, dir + "/flat.cal"), err);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(err, "ecctl: cal fit: Slope can not be zero: the unknown has no concentration.\n");
    out = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_EQ(out,
              nlohmann::json::parse(R"({"Slope": "0", "Intercept": "1.33333", "Correlation": "0", "Unknown": null})"))
        << run.out;
}

TEST(EcctlDefinitionFiles, NegativeTextCountOpensAsAnEmptyText)
{
    // Each type with every text empty but the note: the first text's count made negative reads
    // as an empty text of no bytes, and the note after it still reads.
    const std::string dir = ectest::MakeTempDir("analysis");
    CCalib cal;
    CStdadd sa;
    CReport rep;
    CTimeDep td;
    struct Case
    {
        const char* group;
        CAnalysisDialog& dialog;
        std::string& note;
        int texts; ///< the type's own texts
        const char* first;
    };
    const Case cases[] = {
        { "cal", cal, cal.m_strNote, 6, "m_strXTitle" },
        { "sa", sa, sa.m_strNote, 6, "m_strXTitle" },
        { "rep", rep, rep.m_strNote, 8, "m_strName" },
        { "td", td, td.m_strNote, 5, "m_strReportName" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        c.note = "n";
        std::vector<std::uint8_t> b = c.dialog.DefinitionBytes();
        // The texts close the file: the type's own (the note's "n" in two bytes) and five
        // reserved ones, all empty but the note.
        const std::size_t first = b.size() - (4 * static_cast<std::size_t>(c.texts + 5) + 2);
        ASSERT_EQ(b[first], 0);
        b[first] = b[first + 1] = b[first + 2] = b[first + 3] = 0xFF; // -1
        const std::string path = dir + "/negative." + c.group;
        ASSERT_TRUE(plat::WriteFileAtomic(path, b.data(), b.size()));
        const ectest::CommandResult run = ectest::RunEcctl(std::string(c.group) + " dump " + path);
        ASSERT_EQ(run.status, 0) << run.out;
        const auto out = nlohmann::json::parse(run.out, nullptr, false);
        ASSERT_TRUE(out.is_object()) << run.out;
        const nlohmann::json& text = out[c.first];
        EXPECT_EQ(text.is_array() ? text[0] : text, "") << run.out;
        EXPECT_EQ(out["m_strNote"], "n") << run.out;
    }
}

TEST(EcctlDefinitionFiles, ReportAndCombine)
{
    const std::string dir = ectest::MakeTempDir("analysis");
    // Four i-t files a minute apart, combined one point per file.
    for (int k = 1; k <= 4; ++k) {
        ASSERT_FALSE(ectest::WriteDataFile(dir, "it" + std::to_string(k) + ".bin", [&](CExpData& d) {
                         ectest::FillCv(d, 10, 1.0f, "it");
                         d.m_iTechnique = 11;
                         d.m_fSampleInterval = 0.1f;
                         d.m_iRunYear = 2024;
                         d.m_iRunMonth = 12;
                         d.m_iRunDay = 31;
                         d.m_iRunHour = 23;
                         d.m_iRunMinute = 58 + (k - 1) / 2;
                         d.m_iRunSecond = 30 * (k - 1) % 60;
                         for (int i = 0; i < 10; ++i)
                             d.m_pY[i] = static_cast<float>(k);
                     }).empty());
    }
    ectest::CommandResult run = ectest::RunEcctl("td combine " + dir + "/it 4 --one-point " + dir + "/all.bin");
    ASSERT_EQ(run.status, 0) << run.out;
    run = ectest::RunEcctl("bin dump " + dir + "/all.bin --points 0:4");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto out = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(out.is_discarded()) << run.out;
    EXPECT_NE(run.out.find("90"), std::string::npos) << run.out; // the fourth file, 90 s after the first

    // Too few numbered files: the dialog's error as bad input.
    run = ectest::RunEcctl("td combine " + dir + "/none 4 " + dir + "/x.bin");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "ecctl: No proper data files are found.\n");

    // The report of a definition saved empty: a header line, the species line and one line per
    // voltammetric file.
    CReport def;
    def.m_iReportType = 1;
    def.m_iPeakShape = 0;
    def.m_iDataType = 0;
    def.m_strName[0] = "X";
    const std::string rep = WriteDefinition(def, dir + "/x.rep");
    const std::string cv =
        ectest::WriteDataFile(dir, "cv.bin", [](CExpData& d) { ectest::FillCv(d, 100, 1.0f, "cv"); });
    run = ectest::RunEcctl("rep run " + rep + " '" + cv + "|it1.bin' " + dir + "/r.txt");
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<std::uint8_t> text;
    ASSERT_TRUE(plat::ReadFileBytes(dir + "/r.txt", text));
    const std::string s(text.begin(), text.end());
    EXPECT_EQ(s.rfind("Data File Report\r\n\r\n", 0), 0u) << s;
    EXPECT_NE(s.find(cv), std::string::npos) << s;
    EXPECT_EQ(s.find("it1.bin"), std::string::npos) << s;
}
