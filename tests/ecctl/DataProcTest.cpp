// ecctl dataproc: a DataProc command on a data file as the application applies it, run as the
// program: the dialog's settings, Override, the averaged files and what is saved.
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "dataproc/CReport.h"
#include "dataproc/CTimeDep.h"
#include "platform/files.h"
#include "support/DataFiles.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

nlohmann::json DataProc(const std::string& args)
{
    const ectest::CommandResult run = ectest::RunEcctl("dataproc " + args);
    EXPECT_EQ(run.status, 0) << run.out;
    const auto out = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_FALSE(out.is_discarded()) << run.out;
    return out;
}

float SavedY(const std::string& path, int i)
{
    auto d = std::make_unique<CExpData>(131072);
    d->m_strPathName = path;
    EXPECT_EQ(d->ReadFile(), 1);
    return d->m_pY[i];
}

TEST(EcctlDataProc, AppliesACommandAsTheDocumentDoes)
{
    ectest::TempHome home;
    const std::string dir = home.Path();
    const auto cv = [](float add) {
        return [add](CExpData& d) {
            ectest::FillCv(d, 300, 1.0f, "cv");
            for (int i = 0; i < 300; ++i)
                d.m_pY[i] += add;
            d.m_fScanRate = 0.1f;
        };
    };
    const std::string present = ectest::WriteDataFile(dir, "present.bin", cv(0.0f));
    const std::string other = ectest::WriteDataFile(dir, "other.bin", cv(3e-6f));
    const std::string lsv = ectest::WriteDataFile(dir, "lsv.bin", [&](CExpData& d) {
        cv(0.0f)(d);
        d.m_iTechnique = tech::LSV;
    });
    const float y100 = SavedY(present, 100);

    // Without Override the derivative is only shown: the saved data are the file's.
    const auto deriv = DataProc(present + " deriv --set 'Derivative Order=2nd Order Derivative,Least Square Point=9' "
                           + dir + "/deriv.bin");
    EXPECT_EQ(deriv["dialog"], "ok");
    EXPECT_EQ(deriv["history"]["setup"]["m_iProcDeriv2"], 0);
    EXPECT_EQ(SavedY(dir + "/deriv.bin", 100), y100);

    // With it the derivative is saved, titled and recorded in both blocks.
    const auto kept = DataProc(present + " deriv --override " + dir + "/kept.bin");
    EXPECT_EQ(kept["title"], "Derivative Unsaved");
    EXPECT_EQ(kept["history"]["setup"]["m_iProcDeriv1"], 1);
    EXPECT_EQ(kept["history"]["data"]["m_iProcDeriv1"], 1);
    EXPECT_NEAR(SavedY(dir + "/kept.bin", 100), 1e-9 / (0.001 / 0.1), 1e-9);

    // Averaging: the file of another technique is named and skipped.
    const auto avg = DataProc(present + " average --files '" + other + "|" + lsv + "' --override");
    ASSERT_EQ(avg["boxes"].size(), 1u) << avg.dump();
    EXPECT_EQ(avg["boxes"][0]["text"], lsv + ": different type of experiment.");
    EXPECT_EQ(avg["history"]["setup"]["m_iProcSignalAvrg"], 1);

    // A refused entry cancels the dialog with the framework's message: bad input, which processes
    // nothing and saves nothing as if it had; so is a bad name.
    std::string err;
    const auto cancelled = ectest::RunEcctlApart(
        "", "dataproc " + present + " smooth --set 'FT Cutoff (1/s or 1/V)=0' " + dir + "/refused.bin", err);
    EXPECT_EQ(cancelled.status, 2) << cancelled.out;
    EXPECT_EQ(err, "ecctl: dataproc: the dialog refused a value: Enter a number between 1e-005 and 10000.\n");
    const auto refused = nlohmann::json::parse(cancelled.out, nullptr, false);
    EXPECT_EQ(refused["dialog"], "cancel");
    ASSERT_FALSE(refused["boxes"].empty());
    EXPECT_EQ(refused["boxes"][0]["text"], "Enter a number between 1e-005 and 10000.");
    EXPECT_FALSE(std::filesystem::exists(dir + "/refused.bin"));
    EXPECT_EQ(ectest::RunEcctl("dataproc " + present + " smooth --set 'No Such Box=1'").status, 2);
    EXPECT_EQ(ectest::RunEcctl("dataproc " + present + " average").status, 2);
    EXPECT_EQ(ectest::RunEcctl("dataproc " + present + " twist").status, 2);

    // Baseline Fitting has no Override box: refused in words, with the choice that saves instead.
    const auto baseline = ectest::RunEcctl("dataproc " + present + " baseline --override " + dir + "/b.bin");
    EXPECT_EQ(baseline.status, 2);
    EXPECT_NE(baseline.out.find("has no Override box"), std::string::npos) << baseline.out;
    EXPECT_NE(baseline.out.find("--set Difference=1"), std::string::npos) << baseline.out;
    EXPECT_EQ(baseline.out.find("id 172"), std::string::npos) << baseline.out;
    EXPECT_FALSE(std::filesystem::exists(dir + "/b.bin"));
}

// Every command that reads other data files, given one that cannot be read: a failure said on
// stderr, naming the file with the box that said why. A processing command writes no output; a
// report goes on with the files it could read and leaves that one out.
TEST(EcctlDataProc, ASecondFileThatCannotBeReadFailsTheCommand)
{
    ectest::TempHome home;
    const std::string dir = home.Path();
    const std::string cv =
        ectest::WriteDataFile(dir, "cv.bin", [](CExpData& d) { ectest::FillCv(d, 100, 1.0f, "cv"); });
    const std::string missing = dir + "/missing.bin";
    const std::string notOpened = "Can not open file for read. " + missing + ": No such file or directory\n";
    CReport report;
    report.m_iReportType = 1;
    report.m_iPeakShape = report.m_iDataType = 0;
    std::vector<std::uint8_t> bytes = report.DefinitionBytes();
    ASSERT_TRUE(plat::WriteFileAtomic(dir + "/x.rep", bytes.data(), bytes.size()));
    CTimeDep timeDep;
    timeDep.m_iReportType = 1;
    timeDep.m_iPeakShape = timeDep.m_iDataType = 0;
    timeDep.m_fEpTo = 1.0f;
    bytes = timeDep.DefinitionBytes();
    ASSERT_TRUE(plat::WriteFileAtomic(dir + "/x.td", bytes.data(), bytes.size()));
    // Numbered i-t files to combine, the second of them no data file.
    for (int k : { 1, 3, 4 })
        ectest::WriteDataFile(dir, "it" + std::to_string(k) + ".bin", [](CExpData& d) {
            ectest::FillCv(d, 10, 1.0f, "it");
            d.m_iTechnique = tech::IT;
        });
    const std::string junk = "no data file";
    ASSERT_TRUE(plat::WriteFileAtomic(dir + "/it2.bin", junk.data(), junk.size()));
    // A series of five whose third number is missing: it is passed over, and named.
    for (int k : { 1, 2, 4, 5 })
        ectest::WriteDataFile(dir, "gap" + std::to_string(k) + ".bin", [](CExpData& d) {
            ectest::FillCv(d, 10, 1.0f, "it");
            d.m_iTechnique = tech::IT;
        });
    // A voltammogram less its last 4 bytes: left out of a report, its box naming it.
    const std::string cut = ectest::WritePeakCv(dir, "cut.bin");
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 4);
    const std::string cutSaid =
        "which could not be read: The data file ends before all of its values were read. " + cut + "\n";

    struct Case
    {
        const char* what;
        std::string args;
        int status;
        std::string said;
        std::string output;
        bool written;
    };
    const Case cases[] = {
        { "background",
          "dataproc " + cv + " background --files " + missing + " " + dir + "/bg.bin",
          1,
          "ecctl: dataproc background: '" + missing + "' was not subtracted: " + notOpened,
          dir + "/bg.bin",
          false },
        { "average",
          "dataproc " + cv + " average --files '" + missing + "|none2.bin' --override " + dir + "/avg.bin",
          1,
          "ecctl: dataproc average: '" + missing + "' was not averaged: " + notOpened,
          dir + "/avg.bin",
          false },
        { "data file report",
          "rep run " + dir + "/x.rep '" + cv + "|missing.bin' " + dir + "/r.txt",
          1,
          "ecctl: rep run: the report leaves out '" + missing + "', which could not be read: " + notOpened,
          dir + "/r.txt",
          true },
        { "time dependence",
          "td run " + dir + "/x.td '" + cv + "|missing.bin' " + dir + "/t.txt",
          1,
          "ecctl: td run: the report leaves out '" + missing + "', which could not be read: " + notOpened,
          dir + "/t.txt",
          true },
        { "data file report over a file cut short",
          "rep run " + dir + "/x.rep '" + cv + "|cut.bin|" + cv + "' " + dir + "/rc.txt",
          1,
          "ecctl: rep run: the report leaves out '" + cut + "', " + cutSaid,
          dir + "/rc.txt",
          true },
        { "time dependence over a file cut short",
          "td run " + dir + "/x.td '" + cv + "|cut.bin' " + dir + "/tc.txt",
          1,
          "ecctl: td run: the report leaves out '" + cut + "', " + cutSaid,
          dir + "/tc.txt",
          true },
        { "combine",
          "td combine " + dir + "/it 4 " + dir + "/all.bin",
          2,
          "ecctl: Not a proper data file.\n",
          dir + "/all.bin",
          false },
        { "combine with a missing number",
          "td combine " + dir + "/gap 5 " + dir + "/gaps.bin",
          1,
          "ecctl: td combine: " + dir + "/gaps.bin leaves out '" + dir + "/gap3.bin', which could not be opened\n",
          dir + "/gaps.bin",
          true },
        { "overlay",
          "overlay " + cv + " " + missing,
          2,
          "ecctl: '" + missing + "' was not loaded: it cannot be opened\n",
          "",
          false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        const ectest::CommandResult run = ectest::RunEcctlApart("", c.args, err);
        EXPECT_EQ(run.status, c.status) << run.out;
        EXPECT_EQ(err, c.said);
        if (!c.output.empty()) {
            EXPECT_EQ(std::filesystem::exists(c.output), c.written);
        }
    }
    // The report holds the file it could read, and names the one it left out in its output.
    std::vector<std::uint8_t> text;
    ASSERT_TRUE(plat::ReadFileBytes(dir + "/r.txt", text));
    EXPECT_NE(std::string(text.begin(), text.end()).find(cv), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir + "/it.bin")) << "nothing combined";
    // The file cut short gives no line; the others theirs.
    ASSERT_TRUE(plat::ReadFileBytes(dir + "/rc.txt", text));
    const std::string reported(text.begin(), text.end());
    EXPECT_EQ(reported.find(cut), std::string::npos) << reported;
    EXPECT_NE(reported.find(cv), reported.rfind(cv)) << reported;
    // The combined file holds the four files' points and names the one left out.
    std::string err;
    const auto combined = ectest::RunEcctlApart("", "td combine " + dir + "/gap 5 " + dir + "/again.bin", err);
    const auto j = nlohmann::json::parse(combined.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << combined.out;
    EXPECT_EQ(j["skipped"], nlohmann::json::array({ dir + "/gap3.bin" })) << combined.out;
    auto d = std::make_unique<CExpData>(131072);
    d->m_strPathName = dir + "/again.bin";
    ASSERT_EQ(d->ReadFile(), 1);
    EXPECT_EQ(d->m_iPointCount, 40);
}

// A command that ends without its result, its box saying why, fails: the box on stderr, exit 1 and
// no OUT, the data not saved as if processed. One that passes over part of its input with a
// warning, or is asked to do nothing, has done its work.
TEST(EcctlDataProc, ACommandThatEndsWithoutItsResultFails)
{
    ectest::TempHome home;
    const std::string dir = home.Path();
    const auto cv = [](int n) { return [n](CExpData& d) { ectest::FillCv(d, n, 1.0f, "cv"); }; };
    const std::string small = ectest::WriteDataFile(dir, "small.bin", cv(200));
    const std::string large = ectest::WriteDataFile(dir, "large.bin", cv(3000));
    const std::string still = ectest::WriteDataFile(dir, "still.bin", [&](CExpData& d) {
        cv(200)(d);
        d.m_fSampleInterval = 0.0f;
    });
    const std::string lsv = ectest::WriteDataFile(dir, "lsv.bin", [&](CExpData& d) {
        cv(200)(d);
        d.m_iTechnique = tech::LSV;
    });
    const std::string shifted = ectest::WriteDataFile(dir, "shifted.bin", [&](CExpData& d) {
        cv(200)(d);
        d.m_fInitE = d.m_fLowE = 0.0f;
        d.m_fHighE = 0.2f;
    });
    const std::string notProcessed = "the data were not processed: ";
    const std::string zeroStep = "Cannot process data with a zero sample interval or scan rate.\n";

    struct Case
    {
        const char* what;
        std::string args; ///< after "dataproc", before OUT
        int status;
        std::string said; ///< after "ecctl: dataproc "
    };
    const Case cases[] = {
        { "division by 0",
          small + " mathop --set 'Division=1,#1762=0'",
          1,
          "mathop: " + notProcessed + "Cannot divide by zero.\n" },
        { "Y2 of one channel",
          small + " mathop --set 'Y2 Data Array=1'",
          1,
          "mathop: " + notProcessed + "No data available for this channel.\n" },
        { "too many points to interpolate",
          large + " interp --set 'Data Insertion Density=x64'",
          1,
          "interp: " + notProcessed + "Too many data points for interpolation.\n" },
        { "more points removed than allowed",
          small + " remove --set 'Remove Ending Points=100'",
          1,
          "remove: " + notProcessed + "No more than 1/2 data points can be removed at a time.\n" },
        { "a peak range beyond the data",
          small + " baseline --set '#349=0.5,#350=0.6'",
          1,
          "baseline: " + notProcessed + "Parameters beyond the limit.\n" },
        { "too few points outside the peak ranges",
          small + " baseline --set 'Baseline Fitting Orders=9,#349=-0.499,#350=-0.302'",
          1,
          "baseline: " + notProcessed + "Not enough data points for baseline fitting.\n" },
        { "derivative at sample interval 0", still + " deriv", 1, "deriv: " + notProcessed + zeroStep },
        { "integral at sample interval 0", still + " integrate", 1, "integrate: " + notProcessed + zeroStep },
        { "semi-integral at sample interval 0", still + " semi", 1, "semi: " + notProcessed + zeroStep },
        { "averaging: other x values",
          small + " average --files " + shifted,
          1,
          "average: '" + shifted + "' was not averaged: Different X data array.\n" },
        { "averaging: every file passed over",
          small + " average --files " + lsv,
          1,
          "average: no file was averaged: " + lsv + ": different type of experiment.\n" },
        { "background of another experiment",
          small + " background --files " + lsv,
          1,
          "background: '" + lsv + "' was not subtracted: Not the same type of experiment.\n" },
        { "averaging passes over a file of another experiment",
          small + " average --files '" + lsv + "|" + small + "'",
          0,
          "" },
        { "removing no point", small + " remove", 0, "" },
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = dir + "/out" + std::to_string(++k) + ".bin";
        std::string err;
        const ectest::CommandResult run = ectest::RunEcctlApart("", "dataproc " + c.args + " " + out, err);
        EXPECT_EQ(run.status, c.status) << run.out;
        EXPECT_EQ(err, c.said.empty() ? "" : "ecctl: dataproc " + c.said);
        const auto report = nlohmann::json::parse(run.out, nullptr, false);
        ASSERT_FALSE(report.is_discarded()) << run.out;
        EXPECT_EQ(report["m_iDataProcNoResult"], c.status == 0 ? 0 : 1);
        EXPECT_EQ(report["saved"].is_null(), c.status != 0);
        EXPECT_EQ(std::filesystem::exists(out), c.status == 0);
    }
}

// A 1 mV voltammogram interpolated four times and saved keeps its 0.25 mV steps when it is read
// again: up to the turn at 0.5 V and back down.
TEST(EcctlDataProc, InterpolatedSweepReadsBackOnItsOwnSteps)
{
    ectest::TempHome home;
    const std::string dir = home.Path();
    const std::string cv = ectest::WriteDataFile(dir, "cv.bin", [](CExpData& d) {
        ectest::FillCv(d, 1000, 1.0f, "cv");
        d.m_fInitE = 0.0f;
        d.m_fHighE = 0.5f;
        d.m_fLowE = -0.5f;
        d.m_fSegments = 2.0f;
        d.m_iSegmentTo = 2;
        d.m_fScanRate = 0.1f;
    });
    DataProc(cv + " interp --set 'Data Insertion Density=x4' --override " + dir + "/out.bin");
    const ectest::CommandResult dump = ectest::RunEcctl("bin dump " + dir + "/out.bin");
    ASSERT_EQ(dump.status, 0) << dump.out;
    const auto out = nlohmann::json::parse(dump.out, nullptr, false);
    ASSERT_FALSE(out.is_discarded());
    EXPECT_FLOAT_EQ(out["fields"]["m_fSampleInterval"].get<float>(), 0.00025f);
    const auto& x = out["points"]["m_pX"][0];
    ASSERT_GT(x.size(), 3000u);
    int turns = 0;
    for (std::size_t i = 1; i < x.size(); ++i) {
        SCOPED_TRACE(i);
        const double step = x[i].get<double>() - x[i - 1].get<double>();
        ASSERT_NEAR(std::abs(step), 0.00025, 1e-6);
        turns += i >= 2 && (step > 0) != (x[i - 1].get<double>() - x[i - 2].get<double>() > 0) ? 1 : 0;
    }
    EXPECT_EQ(turns, 1);
    EXPECT_NEAR(x[2000].get<double>(), 0.5, 1e-5);
}

} // namespace
