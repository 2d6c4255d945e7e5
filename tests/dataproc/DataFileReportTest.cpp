// Analysis > Data File Report and Time Dependence: the report text over generated data files,
// the run times and their order, the plot, Combine, the limits of the point tables and the
// values their files may hold.
#include "datafile/CExpData.h"
#include "dataproc/CReport.h"
#include "dataproc/CTimeDep.h"
#include "dataproc/peakreport.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "support/DataFiles.h"
#include "support/DialogScript.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the report and time-dependence commands of a document against data files whose peaks, run
// times and currents are known in advance. A test writes its files into a temporary folder, queues
// the file choice and message answers, stores a script under the dialog's number, then calls the
// command, which finds all of these waiting. What comes out is checked in the message boxes, the
// text file, the listing dialog or the document's display arrays. Scripts outlive ui.Reset(),
// which tests call between runs so that the boxes and file requests counted belong to one run
// alone.
constexpr int kReport = 379;
constexpr int kTimeDep = 382;
constexpr int kListRep = 384;

struct Peak
{
    float at;     ///< V
    float height; ///< A, with its sign
};

// A linear sweep from -0.5 V up to 0.5 V in 1 mV steps with Gaussian peaks (20 mV wide) on a
// zero baseline, run at the given date and time.
void FillPeaks(CExpData& d, const std::vector<Peak>& peaks, const int when[6])
{
    // FillCv comes first, so that the date, x and y written below are the ones that stand.
    ectest::FillCv(d, 1001, 1.0f, "peaks");
    d.m_iRunYear = when[0];
    d.m_iRunMonth = when[1];
    d.m_iRunDay = when[2];
    d.m_iRunHour = when[3];
    d.m_iRunMinute = when[4];
    d.m_iRunSecond = when[5];
    for (int i = 0; i < 1001; ++i) {
        // Each x is computed from its index, not by adding steps, so rounding does not build up
        // over the sweep: i = 0 gives -0.5 V, 500 gives 0 V and 1000 gives 0.5 V.
        const float e = -0.5f + 0.001f * static_cast<float>(i);
        d.m_pX[i] = e;
        float y = 0.0f;
        for (const Peak& p : peaks) {
            // Distance from the peak in units of its width, which is the standard deviation and
            // not the full width: 20 mV off centre, u is 1 and a 2e-6 A peak still contributes
            // about 1.21e-6 A. Neighbouring peaks add up.
            const float u = (e - p.at) / 0.02f;
            y += p.height * std::exp(-0.5f * u * u);
        }
        d.m_pY[i] = y;
    }
}

// Gives each test a fresh document, a scripted user interface and a temporary folder. The document
// is created after the base class is set up and released before it is torn down, so the script
// support surrounds its whole life.
class DataFileReport : public ectest::DialogScript
{
protected:
    void SetUp() override
    {
        DialogScript::SetUp();
        doc = std::make_unique<CEcDoc>();
        // Drops whatever creating the document may have recorded, so a test that expects no boxes
        // starts from none.
        ui.Reset();
        // The sign convention is a global that outlives a test. One test below sets it to 1 and
        // does not put it back itself, so it has to be set here for the next one.
        g_iCathodicPositive = 0;
    }
    void TearDown() override
    {
        doc.reset();
        DialogScript::TearDown();
    }

    // Writes a sweep with the given peaks and returns its path. A failed write is reported but
    // does not end the test, which then goes on with an empty path.
    std::string PeakFile(const std::string& name, const std::vector<Peak>& peaks, const int when[6])
    {
        const std::string path =
            ectest::WriteDataFile(home.Path(), name, [&](CExpData& d) { FillPeaks(d, peaks, when); });
        EXPECT_FALSE(path.empty());
        return path;
    }

    // Queues the answer to a file dialog, so it must be called before the command that opens the
    // dialog, and again after ui.Reset(). The order of the paths is the order in which the user
    // would have chosen them.
    void ChooseFiles(const std::vector<std::string>& paths)
    {
        plat::FileDialogResult r;
        r.ok = true;
        r.paths = paths;
        ui.AnswerFile(r);
    }

    // Returns the bytes as stored, so that comparisons see the \r\n line ends, which reading in
    // text mode could change on some platforms.
    std::string FileText(const std::string& path)
    {
        std::vector<std::uint8_t> b;
        EXPECT_TRUE(plat::ReadFileBytes(path, b)) << path;
        return { b.begin(), b.end() };
    }

    ectest::TempHome home;
    std::unique_ptr<CEcDoc> doc;
};

// Shared by files whose run time does not matter to the test: the data file report lists its files
// in the order chosen, not by time.
constexpr int kJan1[6] = { 2024, 1, 1, 10, 0, 0 };

} // namespace

TEST(RunTimeStamp, CountsCalendarDays)
{
    // Expected values are differences between two stamps, which tests the calendar without
    // depending on where counting starts. The 1900 rows also cover dates before 1970. A century is
    // a leap year only when divisible by 400, hence one day from 28 February to 1 March in 1900
    // but two in 2000.
    struct Case
    {
        const char* what;
        int a[6];
        int b[6];
        long long seconds;
    };
    const Case cases[] = {
        { "28 February and 1 March of a leap year", { 2024, 2, 28, 0, 0, 0 }, { 2024, 3, 1, 0, 0, 0 }, 2 * 86400 },
        { "the same in a common year", { 2023, 2, 28, 0, 0, 0 }, { 2023, 3, 1, 0, 0, 0 }, 86400 },
        { "31 December of a leap year and 1 January", { 2024, 12, 31, 0, 0, 0 }, { 2025, 1, 1, 0, 0, 0 }, 86400 },
        { "a century that is no leap year", { 1900, 2, 28, 0, 0, 0 }, { 1900, 3, 1, 0, 0, 0 }, 86400 },
        { "one that is", { 2000, 2, 28, 0, 0, 0 }, { 2000, 3, 1, 0, 0, 0 }, 2 * 86400 },
        { "hours, minutes and seconds", { 2024, 5, 1, 23, 59, 30 }, { 2024, 5, 2, 0, 1, 0 }, 90 },
        { "a whole leap year", { 2024, 1, 1, 0, 0, 0 }, { 2025, 1, 1, 0, 0, 0 }, 366 * 86400LL },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long long a = peakreport::RunTimeStamp(c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5]);
        const long long b = peakreport::RunTimeStamp(c.b[0], c.b[1], c.b[2], c.b[3], c.b[4], c.b[5]);
        EXPECT_EQ(b - a, c.seconds);
    }
    // Pins the origin, which the differences above leave open: a constant error in every stamp
    // would cancel out in them.
    EXPECT_EQ(peakreport::RunTimeStamp(1970, 1, 1, 0, 0, 0), 0);
}

// A report or time-dependence file whose number its field refuses (a count, a list entry, a
// potential beyond the dialog's bounds) is refused whole by Read, with the field named; a list
// left without a choice (-1, as a new dialog holds it) is read.
TEST_F(DataFileReport, DefinitionValuesAreHeldToTheirFields)
{
    struct Case
    {
        bool timeDependence;
        std::size_t at; ///< offset of the 4-byte value
        // The raw 32 bits of the field, whether it holds an integer or a float. 0x41300000 is the
        // float 11 (1.375 times 2 to the power 3), just past the bound of 10, and 0x7FC00000 is a
        // NaN, which a plain comparison with two bounds could let through.
        std::uint32_t value;
        const char* box;
    };
    const Case cases[] = {
        { false, 8, 100, "Number of Species in bad.def is 100.\nEnter an integer between 1 and 4." },
        { false, 12, 3, "Peak Shape in bad.def is 3.\nEnter an integer between 0 and 2." },
        { false, 104, 0x41300000, "Ep To (V) of Species 4 in bad.def is 11.\nEnter a number between -10 and 10." },
        { true, 16, 2, "Report Data Type in bad.def is 2.\nEnter an integer between 0 and 1." },
        { true, 40, 0x7FC00000, "Slope in bad.def is nan.\nEnter a number." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        CReport report;
        CTimeDep timeDependence;
        // The cast gives both branches the common base type. CTimeDep and CReport do not convert
        // to each other, so the conditional would not compile without it.
        CAnalysisDialog& dialog = c.timeDependence ? static_cast<CAnalysisDialog&>(timeDependence) : report;
        // Starts from the bytes the dialog itself produces and spoils one value, so that the box
        // can only be about that field.
        std::vector<std::uint8_t> bytes = dialog.DefinitionBytes();
        // Stores the value low byte first: 100 at offset 8 becomes the bytes 100, 0, 0, 0.
        for (int k = 0; k < 4; ++k)
            bytes[c.at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(c.value >> (8 * k));
        const std::string path = home.Path() + "/bad.def";
        ASSERT_TRUE(plat::WriteFileAtomic(path, bytes.data(), bytes.size()));
        // Marker values, set only after the bytes were taken, so they are not in the file. In the
        // first row the file says 100 species; finding 2 afterwards shows that the refused read
        // stored nothing.
        report.m_nSpecies = 2;
        timeDependence.m_fSlope = 3.0f;
        ui.Reset();
        // ReadDefinitionFile returns 0 for a refused file and 1 for one that was read, as the last
        // check of this test expects.
        EXPECT_EQ(dialog.ReadDefinitionFile(path), 0);
        EXPECT_EQ(Texts(), std::vector<std::string>{ c.box });
        EXPECT_EQ(report.m_nSpecies, 2);
        EXPECT_EQ(timeDependence.m_fSlope, 3.0f);
    }
    CTimeDep none;
    const std::vector<std::uint8_t> bytes = none.DefinitionBytes();
    const std::string path = home.Path() + "/none.td";
    ASSERT_TRUE(plat::WriteFileAtomic(path, bytes.data(), bytes.size()));
    EXPECT_EQ(CTimeDep().ReadDefinitionFile(path), 1);
}

TEST_F(DataFileReport, ReportOverThreeFilesAndAChronoamperometry)
{
    // The two windows run from 0 down to -0.2 V and from 0.1 up to 0.3 V, so an end typed first
    // may be the higher one. File a has one peak in each, b has none in the second and leaves that
    // column blank, and c has two in the second, of which the first is reported although the other
    // is five times higher.
    const std::string a = PeakFile("a.bin", { { -0.1f, 2e-6f }, { 0.2f, 4e-6f } }, kJan1);
    const std::string b = PeakFile("b.bin", { { -0.1f, 3e-6f } }, kJan1);
    const std::string c = PeakFile("c.bin", { { 0.12f, 1e-6f }, { 0.28f, 5e-6f } }, kJan1);
    // Carries the same peak as a, so only its technique can keep it out of the report. It is
    // chosen between a and b to show that it is passed over without a row, a gap or a message, and
    // that the files after it are still read.
    const std::string ca = ectest::WriteDataFile(home.Path(), "ca.bin", [](CExpData& d) {
        FillPeaks(d, { { -0.1f, 2e-6f } }, kJan1);
        d.m_iTechnique = 4;
        d.m_strTechAbbr = "CA";
    });
    ChooseFiles({ a, ca, b, c });
    const std::string out = home.Path() + "/lead";
    scripts[kReport] = "set Number of Species=2; check Conc.; set #1132=Pb; set #370=Cd; "
                       "set #1133=0; set #1134=-0.2; set #371=0.1; set #372=0.3; "
                       "set #1135=1e-6; set #374=1e-6; set #1136=0; set #375=0; "
                       "set Concentration Unit=ppm; set Report Filename="
        + out + "; set Header=Lead and Cadmium; set Note=n1; click Report";
    std::string shown;
    // The listing dialog opens and closes within the command, so its text has to be caught in this
    // hook to be compared with the file afterwards.
    after[kListRep] = [&](plat::DialogDriver& d) { shown = d.Text(349); };
    doc->OnDataFileReport();
    ASSERT_TRUE(ui.Boxes().empty()) << ui.Boxes()[0].text;
    ASSERT_EQ(ui.FileRequests().size(), 1u);
    EXPECT_EQ(ui.FileRequests()[0].title, "Data File Report");
    EXPECT_TRUE(ui.FileRequests()[0].multiSelect);

    const std::string blank16(16, ' ');
    // Pads a path to the 32 columns of the name field. A longer path is kept whole; the min keeps
    // the unsigned subtraction from wrapping round to a huge count.
    const auto name = [](std::string path) { return path.append(32 - std::min<std::size_t>(32, path.size()), ' '); };
    const std::string expected = "Lead and Cadmium\r\n\r\n" + std::string(32, ' ')
        + "Pb              Cd              \r\n" + name(a) + ":  2.0000e+000     4.0000e+000     \r\n" //
        + name(b) + ":  3.0000e+000     " + blank16
        + "\r\n" //
        // The first of c's two peaks, a little lower on the second's flank.
        + name(c) + ":  " + blank16 + "9.9881e-001     \r\n" //
        + "\r\n"
          "Slope 1 = 1.0000e-006\r\n"
          "Intercept 1 = 0.0000e+000\r\n"
          "Slope 2 = 1.0000e-006\r\n"
          "Intercept 2 = 0.0000e+000\r\n"
          "Concentration Unit: ppm\r\n"
          "Note: n1\r\n";
    EXPECT_EQ(FileText(out + ".txt"), expected);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(g_strDataFolder, home.Path());
}

TEST_F(DataFileReport, ReportChecksComeBeforeTheFiles)
{
    struct Case
    {
        const char* what;
        const char* script;
        const char* error;
    };
    // Each row has a single error: the first has a valid window of 0 to 0.2 V, the second a valid
    // slope of 1. No file answer is queued, and the empty list of file requests shows that the
    // check comes before the file chooser.
    const Case cases[] = {
        { "a slope of 0 in Conc.",
          "set Number of Species=1; check Conc.; set #1135=0; set #1133=0; set #1134=0.2",
          "Slope can not be zero or negative." },
        { "equal window ends",
          "set Number of Species=1; check Conc.; set #1135=1; set #1133=0.2; set #1134=0.2",
          "Ep From and Ep To can not be the same." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Reset();
        // A refused Report leaves the dialog open, so the script has to close it with cancel.
        scripts[kReport] = std::string(c.script) + "; click Report; cancel";
        doc->OnDataFileReport();
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].caption, "Data File Report Error");
        EXPECT_EQ(ui.Boxes()[0].text, c.error);
        EXPECT_TRUE(ui.FileRequests().empty());
    }
}

// A report file that cannot be opened stops the report before any data file is read: its box
// comes alone, without the message of a damaged file among those chosen, which a report that can
// be written shows.
TEST_F(DataFileReport, AnUnwritableReportStopsBeforeTheFiles)
{
    const std::string damaged = home.Path() + "/damaged.bin";
    const std::string junk = "no data file";
    ASSERT_TRUE(plat::WriteFileAtomic(damaged, junk.data(), junk.size()));
    const std::string a = PeakFile("a.bin", { { -0.1f, 2e-6f } }, kJan1);
    bool listed = false;
    after[kListRep] = [&](plat::DialogDriver&) { listed = true; };
    // The end of the script differs because the dialog does: it stays open after a refusal and
    // needs the cancel, while a report that is written closes it.
    const auto report = [&](const std::string& name, const char* end) {
        ui.Reset();
        // The damaged file is chosen first, so its message would appear ahead of the write error
        // if the files were read before the report was opened.
        ChooseFiles({ damaged, a });
        scripts[kReport] = "set Number of Species=1; check Current; set #1133=0; set #1134=-0.2; "
                           "set Report Filename="
            + name + "; click Report" + end;
        doc->OnDataFileReport();
    };

    report(home.Path() + "/no/such/folder/r", "; cancel");
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Error");
    EXPECT_EQ(ui.Boxes()[0].text, "Can not open file for write.");
    EXPECT_FALSE(listed);

    report(home.Path() + "/r", "");
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_NE(ui.Boxes()[0].text, "Can not open file for write.");
    EXPECT_TRUE(listed);
    // The damaged file does not end the report: the good one chosen after it still gets its row.
    EXPECT_NE(FileText(home.Path() + "/r.txt").find(a), std::string::npos);
}

// The report is the name typed with ".txt" appended, whatever the name ends in, and the question
// asks about that file: a file of the name as typed is neither asked about nor written over.
TEST_F(DataFileReport, TheReportIsTheNameWithTxtAppended)
{
    const std::string a = PeakFile("a.bin", { { -0.1f, 2e-6f } }, kJan1);
    struct Case
    {
        const char* typed;
        const char* written;
    };
    const Case cases[] = {
        { "report1.txt", "report1.txt.txt" },
        { "R2.TXT", "R2.TXT.txt" },
        { "r3", "r3.txt" },
        { "r4.dat", "r4.dat.txt" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string typed = home.Path() + "/" + c.typed;
        ASSERT_TRUE(plat::WriteFileAtomic(typed, "old", 3));
        // The first pass finds only the file of the typed name and must ask nothing; it creates
        // the name with .txt appended. The second pass finds that one and asks once. The expected
        // number of boxes therefore equals the pass, 0 and then 1.
        for (std::size_t pass = 0; pass < 2; ++pass) {
            ui.Reset();
            ChooseFiles({ a });
            ui.QueueAnswer(plat::Answer::Yes);
            scripts[kReport] = "set Number of Species=1; check Current; set #1133=0; set #1134=-0.2; "
                               "set Report Filename="
                + typed + "; click Report";
            doc->OnDataFileReport();
            ASSERT_EQ(ui.Boxes().size(), pass);
            if (pass == 1) {
                EXPECT_EQ(ui.Boxes()[0].text, "Report name exists, Do you want to override?");
            }
        }
        EXPECT_NE(FileText(home.Path() + "/" + c.written).find(a), std::string::npos);
        EXPECT_EQ(FileText(typed), "old");
    }
}

TEST_F(DataFileReport, TimeDependenceSortsByRunTime)
{
    const int feb28[6] = { 2024, 2, 28, 12, 0, 0 };
    const int mar1[6] = { 2024, 3, 1, 12, 0, 0 };
    const int dec31[6] = { 2024, 12, 31, 12, 0, 0 };
    const int jan1[6] = { 2025, 1, 1, 12, 0, 0 };
    const std::string late = PeakFile("late.bin", { { 0.0f, 4e-6f } }, jan1);
    const std::string early = PeakFile("early.bin", { { 0.0f, 1e-6f } }, feb28);
    // Its peak at 0.3 V lies outside the window of -0.1 to 0.1 V, so the file adds no point: five
    // files are chosen and four points expected. Sharing its run time with middle.bin, it would
    // show up as a second point at that time.
    const std::string none = PeakFile("none.bin", { { 0.3f, 9e-6f } }, mar1);
    const std::string middle = PeakFile("middle.bin", { { 0.01f, 2e-6f } }, mar1);
    const std::string dec = PeakFile("dec.bin", { { -0.01f, 3e-6f } }, dec31);
    ChooseFiles({ late, none, middle, early, dec });
    scripts[kTimeDep] = "set Ep From (V)=-0.1; set Ep To  (V)=0.1; check Current; click Plot";
    doc->OnTimeDependence();
    ASSERT_TRUE(ui.Boxes().empty()) << ui.Boxes()[0].text;
    ASSERT_EQ(doc->m_data.m_iPointCount, 4);
    // Exact comparison of floats is sound here: the largest time, 308 days or 26611200 s, is above
    // 2 to the power 24, where floats are 2 apart, but whole days are even numbers of seconds and
    // so still exact.
    const float day = 86400.0f;
    EXPECT_EQ(doc->m_pDispX[0], 0.0f);
    EXPECT_EQ(doc->m_pDispX[1], 2 * day);
    EXPECT_EQ(doc->m_pDispX[2], (366 - 31 - 28) * day); // 28 February to 31 December
    EXPECT_EQ(doc->m_pDispX[3], (366 - 31 - 28 + 1) * day);
    const float heights[4] = { 1e-6f, 2e-6f, 3e-6f, 4e-6f };
    // Only the size is compared here; the sign of the peaks has a test of its own below.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(std::fabs(doc->m_pDispY[i]), heights[i], 1e-9f) << i;
    EXPECT_EQ(doc->m_iXYPlotMode, 1);
    EXPECT_EQ(doc->m_iCalibResults, 0);
    EXPECT_EQ(doc->m_data.m_strText5, "Time");
    EXPECT_EQ(doc->m_data.m_strText6, "sec");
    EXPECT_EQ(doc->m_data.m_strText7, "Peak Current");
    EXPECT_EQ(doc->m_data.m_strText8, "A");
}

TEST_F(DataFileReport, TimeDependenceReport)
{
    const int t0[6] = { 2024, 6, 1, 8, 0, 0 };
    const int t1[6] = { 2024, 6, 1, 8, 1, 40 };
    const std::string a = PeakFile("a.bin", { { 0.0f, 2e-6f } }, t0);
    const std::string b = PeakFile("b.bin", { { 0.0f, 3e-6f } }, t1);
    // The later file is chosen first, yet its row must come second, at 100 s: the runs start at
    // 8:00:00 and 8:01:40.
    ChooseFiles({ b, a });
    const std::string out = home.Path() + "/td";
    scripts[kTimeDep] = "set Ep From (V)=-0.1; set Ep To  (V)=0.1; check Current; set Report Name=" + out
        + "; set Note=n; click Report";
    doc->OnTimeDependence();
    ASSERT_TRUE(ui.Boxes().empty()) << ui.Boxes()[0].text;
    EXPECT_EQ(FileText(out + ".txt"),
              "Time Dependence\r\n\r\n"
              "Time (s)        Current/A\r\n"
              "0.0000e+000     2.0000e-006     \r\n"
              "1.0000e+002     3.0000e-006     \r\n"
              "\r\n"
              "Note: n\r\n");
    EXPECT_NE(std::find(opened.begin(), opened.end(), kListRep), opened.end());

    // Conc. with a slope of 0 stops before any file dialog.
    ui.Reset();
    scripts[kTimeDep] = "check Conc.; set Slope=0; click Report; cancel";
    doc->OnTimeDependence();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Time Dependence Error");
    EXPECT_EQ(ui.Boxes()[0].text, "Slope can not be zero or negative.");
    EXPECT_TRUE(ui.FileRequests().empty());
}

// A peak keeps its sign in concentration mode as in current mode: peaks stored negative, on a
// line typed with a positive slope, give (height - intercept) / slope with that sign, in the report
// and in the plot.
TEST_F(DataFileReport, TimeDependenceConcentrationsKeepThePeaksSign)
{
    const float slope = 5.5834e-5f;
    const float intercept = -3e-9f;
    const float conc[5] = { 0.10f, 0.15f, 0.20f, 0.25f, 0.30f };
    std::vector<std::string> files;
    std::vector<double> expected;
    for (int k = 0; k < 5; ++k) {
        // Runs one minute apart in the order of k, so sorting by time leaves the files in the
        // order of the expected values.
        const int when[6] = { 2024, 6, 1, 8, k, 0 };
        const float height = -(slope * conc[k] + intercept);
        files.push_back(PeakFile("s" + std::to_string(k) + ".bin", { { 0.2f, height } }, when));
        // The intercept is subtracted from the negative height as it is, not mirrored with it. For
        // 0.10 the height is -5.5804e-6, and (-5.5804e-6 + 3e-9) / 5.5834e-5 gives about -0.09989,
        // not -0.10.
        expected.push_back((static_cast<double>(height) - intercept) / slope);
    }
    const std::string line = "check Conc.; set Slope=5.5834e-5; set Intercept=-3e-9; ";
    // Cathodic currents positive: the anodic peaks are stored negative.
    g_iCathodicPositive = 1;

    ChooseFiles(files);
    const std::string td = home.Path() + "/td";
    scripts[kTimeDep] = line + "set Ep From (V)=0.15; set Ep To  (V)=0.25; set Report Name=" + td + "; click Report";
    doc->OnTimeDependence();
    ASSERT_TRUE(ui.Boxes().empty()) << ui.Boxes()[0].text;
    // One row per file in time order, the file order here: the time, then the value.
    const std::string tdText = FileText(td + ".txt");
    // Skips the heading line to the start of the first row; the 2 steps over its \r\n.
    std::size_t row = tdText.find("\r\n", tdText.find("Time (s)")) + 2;
    for (int k = 0; k < 5; ++k, row = tdText.find("\r\n", row) + 2) {
        SCOPED_TRACE(k);
        // The columns are 16 characters wide, so the value starts 16 after the row does, just
        // behind the time.
        const double value = plat::ParseDouble(tdText.substr(row + 16, 16));
        EXPECT_LT(value, 0.0) << tdText;
        EXPECT_NEAR(value, expected[static_cast<std::size_t>(k)], 1e-4) << tdText;
    }

    ui.Reset();
    ChooseFiles(files);
    scripts[kTimeDep] = line + "set Ep From (V)=0.15; set Ep To  (V)=0.25; click Plot";
    doc->OnTimeDependence();
    ASSERT_TRUE(ui.Boxes().empty()) << ui.Boxes()[0].text;
    ASSERT_EQ(doc->m_data.m_iPointCount, 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(doc->m_pDispY[k], expected[static_cast<std::size_t>(k)], 1e-4) << k;
}

TEST_F(DataFileReport, TimeDependenceStopsAtTheTablesEnd)
{
    const std::string a = PeakFile("a.bin", { { 0.0f, 2e-6f } }, kJan1);
    CTimeDep dlg;
    dlg.m_iPeakShape = 0;
    dlg.m_iDataType = 0;
    dlg.m_iReportType = 1;
    dlg.m_fEpFrom = -0.1f;
    dlg.m_fEpTo = 0.1f;
    // The list is one string with | between the entries. Only the first carries the folder; the
    // bare names after it must be found there too. Together they make kMaxPoints + 1 entries, one
    // more than the table holds.
    dlg.m_strFileList = a;
    for (int i = 0; i < CTimeDep::kMaxPoints; ++i)
        dlg.m_strFileList += "|a.bin";
    dlg.m_iFileCount = CTimeDep::kMaxPoints + 1;
    // Called directly, without the dialog, which is why the fields its controls would fill are set
    // by hand above.
    dlg.MakePoints();
    EXPECT_EQ(dlg.m_nPoints, CTimeDep::kMaxPoints);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Exceeds maximum allow points.");
}

namespace {

// An amperometric i-t file of 100 points, 0.1 s apart, y = level + i pA, started at the given
// second after 10:00 on 1 March 2024.
void FillIt(CExpData& d, float level, int second)
{
    ectest::FillCv(d, 100, 1.0f, "it");
    d.m_iTechnique = 11;
    d.m_strTechAbbr = "i-t";
    d.m_fSampleInterval = 0.1f;
    d.m_iRunYear = 2024;
    d.m_iRunMonth = 3;
    d.m_iRunDay = 1;
    d.m_iRunHour = 10;
    // Carries whole minutes over from the seconds, 180 giving 10:03:00. The hour stays fixed, so
    // the argument must be below 3600.
    d.m_iRunMinute = second / 60;
    d.m_iRunSecond = second % 60;
    for (int i = 0; i < 100; ++i) {
        d.m_pX[i] = 0.1f * static_cast<float>(i);
        d.m_pY[i] = level + 1e-12f * static_cast<float>(i);
    }
}

} // namespace

TEST_F(DataFileReport, CombineOnePointPerFile)
{
    const std::string base = home.Path() + "/run";
    for (int k = 1; k <= 4; ++k) {
        ASSERT_FALSE(ectest::WriteDataFile(home.Path(), "run" + std::to_string(k) + ".bin", [&](CExpData& d) {
                         FillIt(d, 1e-9f * static_cast<float>(k), 60 * (k - 1));
                     }).empty());
    }
    // Six files are asked for but only run1 to run4 exist; the missing ones are passed over. The
    // base is typed with .bin here and without it in the second script, and both lead to the same
    // run.bin.
    scripts[kTimeDep] = "set Folder and Base Filename=" + base
        + ".bin; set Number of Files=6; "
          "check Combine to One Point per File; click Combine; cancel";
    doc->OnTimeDependence();
    ASSERT_TRUE(ui.Boxes().empty()) << ui.Boxes()[0].text;
    auto combined = std::make_unique<CExpData>();
    combined->m_strPathName = base + ".bin";
    combined->m_iLoad = 1;
    ASSERT_EQ(combined->ReadFile(), 1);
    ASSERT_EQ(combined->m_iPointCount, 4);
    EXPECT_EQ(combined->m_iTechnique, 11);
    // The combined file takes over the start of the first run, 10:00, from which its times count.
    EXPECT_EQ(combined->m_iRunMinute, 0);
    for (int k = 0; k < 4; ++k) {
        // In this mode x is the start of each file relative to the first: 0, 60, 120 and 180 s.
        EXPECT_EQ(combined->m_pX[k], 60.0f * static_cast<float>(k)) << k;
        // The mean of level + i pA over 100 points: level + 49.5 pA.
        EXPECT_NEAR(combined->m_pY[k], 1e-9f * static_cast<float>(k + 1) + 49.5e-12f, 1e-15f) << k;
    }
    EXPECT_EQ(combined->m_fRunTime, 180.0f);

    // An existing combined file is replaced only after a Yes.
    ui.Reset();
    ui.QueueAnswer(plat::Answer::No);
    scripts[kTimeDep] = "set Folder and Base Filename=" + base
        + "; uncheck Combine to One Point per File; "
          "click Combine; cancel";
    doc->OnTimeDependence();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, base + ".bin already exists.\nDo you want to replace it?");
    // Read again from disk, since the points in memory would be four whether or not the No was
    // respected.
    ASSERT_EQ(combined->ReadFile(), 1);
    EXPECT_EQ(combined->m_iPointCount, 4);

    // All points after a Yes: each file's points from its start, 0.1 s apart.
    ui.Reset();
    ui.QueueAnswer(plat::Answer::Yes);
    doc->OnTimeDependence();
    ASSERT_EQ(combined->ReadFile(), 1);
    ASSERT_EQ(combined->m_iPointCount, 400);
    // With 100 points per file, index 101 is the second point of the second file: 60 s for its
    // start plus 0.1 s, with a current of 2 nA plus 1 pA.
    EXPECT_NEAR(combined->m_pX[101], 60.1f, 1e-4f);
    EXPECT_EQ(combined->m_pY[101], 2e-9f + 1e-12f);
}

TEST_F(DataFileReport, CombineRefusals)
{
    const std::string base = home.Path() + "/few";
    // These three files alone are refused. Once few3.bin joins them as a proper i-t file, further
    // down, the command gets as far as writing.
    for (int k = 0; k <= 2; ++k)
        ASSERT_FALSE(ectest::WriteDataFile(home.Path(), "few" + std::to_string(k) + ".bin", [&](CExpData& d) {
                         FillIt(d, 1e-9f, 60 * k);
                     }).empty());
    scripts[kTimeDep] = "set Folder and Base Filename=" + base + "; click Combine; cancel";
    doc->OnTimeDependence();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "No proper data files are found.");

    // A voltammetric file of another technique among them: nothing is written.
    ASSERT_FALSE(ectest::WriteDataFile(home.Path(), "few3.bin", [&](CExpData& d) {
                     FillPeaks(d, {}, kJan1);
                     d.m_iTechnique = 6;
                 }).empty());
    ui.Reset();
    doc->OnTimeDependence();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Not a time based data file.");
    EXPECT_FALSE(plat::FileExists(base + ".bin"));

    // A combined file that cannot be written is reported.
    ASSERT_EQ(plat::RemoveFile(base + "3.bin"), true);
    ASSERT_FALSE(ectest::WriteDataFile(home.Path(), "few3.bin", [&](CExpData& d) { FillIt(d, 1e-9f, 180); }).empty());
    // A folder with the name of the output is there to be asked about but cannot be opened as a
    // file, even by a user whose rights override file permissions. So two boxes come: the
    // question, answered Yes, then the error.
    ASSERT_TRUE(std::filesystem::create_directory(base + ".bin"));
    ui.Reset();
    ui.QueueAnswer(plat::Answer::Yes);
    doc->OnTimeDependence();
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[1].caption, "Error");
    EXPECT_EQ(ui.Boxes()[1].text, "Can not open file for write.");

    ui.Reset();
    // The output folder from the previous step still exists, but an empty base name is refused
    // before any question about replacing, so one box comes.
    scripts[kTimeDep] = "set Folder and Base Filename=; click Combine; cancel";
    doc->OnTimeDependence();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Error!");
    EXPECT_EQ(ui.Boxes()[0].text, "No file base name is given.");
}
