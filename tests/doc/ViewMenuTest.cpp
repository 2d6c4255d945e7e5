// The View menu: Data Information of the present data, the clock with its timer, the equations'
// help topics through the main frame, and the toggles with the commands' guards.
#include "app/CClock.h"
#include "app/CDataInfo.h"
#include "app/CEcApp.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/HeadlessShell.h"
#include "platform/MainFrame.h"
#include "platform/files.h"
#include "support/DialogScript.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

namespace {

// Runs View menu commands on a document and checks the dialogs, listing files and document fields
// they leave behind. A test fills the document's parameter blocks, puts a callback into inspect
// under a dialog's resource number, and calls the command. The callback reads the controls while
// the dialog is up, and opened afterwards tells which dialogs really appeared. Listing tests also
// have ListData write to a temporary path and read that file back. The help test works on the
// active document of an application it starts itself, not on the fixture's doc.
class ViewMenu : public ectest::DialogScript
{
protected:
    CEcDoc doc;
};

TEST_F(ViewMenu, DataInformationShowsTheOriginOfThePresentData)
{
    struct Case
    {
        const char* what;
        int experiment, dummy, simulation, fit;
        int revision, month, rom, prog;
        const char* source;
        const char* model;
        const char* date;
        const char* romText;
        const char* progText;
    };
    // Revisions 1, 2 and 6 add the letters A, B and F to the model number, while 0 and 7 add none.
    // Months 0 and 13 have no name, and the date then loses its dashes too: day 5 and year 2024
    // run together as 52024. Versions count in hundredths, so 250 reads 2.50 and 1234 reads 12.34.
    const Case cases[] = {
        { "measured", 1, 0, 0, 0, 0, 1, 250, 1234, "Experiment", "QEL1960", "5-Jan-2024", "2.50", "12.34" },
        { "internal dummy", 1, 1, 0, 0, 6, 12, 150, 1000, "Int Dummy", "QEL1960F", "5-Dec-2024", "", "" },
        { "fitted measurement", 1, 0, 0, 1, 1, 6, 201, 1001, "Exp_Fit", "QEL1960A", "5-Jun-2024", "2.01", "10.01" },
        { "simulated and fitted", 0, 0, 1, 1, 7, 13, 0, 0, "Sim_Fit", "QEL1960", "52024", "", "" },
        { "simulated", 0, 0, 1, 0, 2, 0, 0, 0, "Simulation", "QEL1960B", "52024", "", "" },
        { "no source", 0, 0, 0, 0, 0, 2, 0, 0, "", "QEL1960", "5-Feb-2024", "", "" },
    };
    // The same document serves all rows, so each pass sets every field that the rows vary; a flag
    // left from the row before would change the source text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CParamBlock& s = doc.m_setup;
        s.m_iSourceExperiment = c.experiment;
        s.m_iSourceDummy = c.dummy;
        s.m_iSourceSimulation = c.simulation;
        s.m_iSourceFit = c.fit;
        s.m_iModel = 1960;
        s.m_iModelRevision = c.revision;
        s.m_iRunYear = 2024;
        s.m_iRunMonth = c.month;
        s.m_iRunDay = 5;
        s.m_iRunHour = 9;
        s.m_iRunMinute = 7;
        s.m_iRunSecond = 3;
        s.m_iHeader82 = c.rom;
        s.m_iHeader83 = c.prog;
        // The callback replaces the one of the row before. It holds c by reference, which is sound
        // because the dialog is opened within the same pass of the loop.
        inspect[CDataInfo::kResource] = [&c](plat::DialogDriver& d) {
            EXPECT_EQ(d.Text("Source"), c.source);
            EXPECT_EQ(d.Text("Model"), c.model);
            EXPECT_EQ(d.Text("Date"), c.date);
            EXPECT_EQ(d.Text("Time"), "09 : 07 : 03");
            EXPECT_EQ(d.Text("ROM Vers"), c.romText);
            EXPECT_EQ(d.Text("Prog Vers"), c.progText);
        };
        doc.OnDataInformation();
    }
    // The expectations above run only inside an opened dialog, so this count proves that every row
    // was really checked.
    EXPECT_EQ(opened.size(), std::size(cases));
}

TEST_F(ViewMenu, DataInformationListsTheProcessingAndKeepsItsSelection)
{
    doc.m_strTitle = "run7.bin";
    doc.m_setup.m_strHeader = "Ferrocene";
    doc.m_setup.m_strNote = "1 mM";
    doc.m_setup.m_strText9 = "SN 4711";
    doc.m_setup.m_iProcSmooth = 1;
    doc.m_setup.m_iProcSemiDeriv = 1;
    doc.m_setup.m_iProcFourier = 1;
    inspect[CDataInfo::kResource] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.Text("Filename"), "run7.bin");
        EXPECT_EQ(d.Text("Header"), "Ferrocene");
        EXPECT_EQ(d.Text("Note"), "1 mM");
        EXPECT_EQ(d.Text("Serial #"), "SN 4711");
        const auto entries = d.Entries("Data Proc Performed");
        // A fatal assertion leaves only the callback, not the test, but that is enough to keep
        // entries[17] below from reading past a shorter list.
        ASSERT_EQ(entries.size(), 18u);
        EXPECT_EQ(entries[7], "Semi-Derivative");
        EXPECT_EQ(entries[17], "Fourier Spectra");
        // The three flags set above light up these rows: smoothing is 0, the semi-derivative 7 and
        // the Fourier spectrum 17.
        const std::vector<int> shown{ 0, 7, 17 };
        EXPECT_EQ(d.Selected("Data Proc Performed"), shown);
        // A click or a double click changes nothing.
        EXPECT_TRUE(d.Select("Data Proc Performed", "Integration"));
        // Both directions are tried, adding a row that is off and removing one that is on. The
        // driver accepts each, yet the list must end with the same three rows.
        EXPECT_TRUE(d.Unselect("Data Proc Performed", "Smoothing"));
        EXPECT_TRUE(d.DoubleClick("Data Proc Performed"));
        EXPECT_EQ(d.Selected("Data Proc Performed"), shown);
    };
    doc.OnDataInformation();
    EXPECT_EQ(opened, std::vector<int>{ CDataInfo::kResource });
}

TEST_F(ViewMenu, DataListingShowsThePresentDataAndTheFileKeepsTheCharge)
{
    // Integrated cyclic voltammetry data of four points, 1 V/s, 0.1 V apart. The set-up holds the
    // next run's technique and texts, which the listing of these data does not take.
    doc.m_setup.m_iTechnique = 1;
    doc.m_setup.m_strTechName = "Linear Sweep Voltammetry";
    doc.m_setup.m_strHeader = "NEXT RUN HEADER";
    doc.m_setup.m_strNote = "next note";
    doc.m_strTitle = "cv7.bin";
    CParamBlock& d = doc.m_data;
    d.m_iTechnique = 0;
    d.m_strTechName = "Cyclic Voltammetry";
    d.m_strHeader = "integrated";
    d.m_iE1On = 1;
    d.m_iProcIntegral = 1;
    d.m_iPointCount = 4;
    d.m_iRunMonth = 3;
    d.m_iRunDay = 2;
    d.m_iRunYear = 2023;
    d.m_fInitE = 0.0f;
    d.m_fHighE = 0.3f;
    d.m_fLowE = 0.0f;
    d.m_fInitPN = 1.0f;
    d.m_fScanRate = 1.0f;
    d.m_fSampleInterval = 0.1f;
    d.m_fSegments = 1.0f;
    for (int i = 0; i < 4; ++i) {
        doc.m_pRawX[i] = 0.1f * static_cast<float>(i);
        doc.m_pRawY[i] = 1e-6f;
    }
    const int storedCharge = g_iTextCharge;
    const int storedSegmentChoice = g_iTextCvSegments;
    // The charge column is asked for here, so its absence from the dialog's text is the dialog's
    // own choice. The file written further down, with the same setting, does have it.
    g_iTextCharge = 1;
    g_iTextCvSegments = 0;
    std::string shown;
    // The text is copied out because the dialog is gone once OnDataListing returns. The checks
    // then run in the test body.
    inspect[162] = [&shown](plat::DialogDriver& driver) { shown = driver.Text(349); };
    doc.OnDataListing();
    EXPECT_EQ(opened, std::vector<int>{ 162 });
    EXPECT_EQ(g_iTextSegTo, 1);
    EXPECT_NE(shown.find("Mar. 2, 2023   00:00:00\r\nCyclic Voltammetry\r\nFile: cv7.bin\r\n"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Data Proc:  Integration\r\n"), std::string::npos);
    // The data's own note is empty, so an empty Note line shows that "next note" of the set-up was
    // not used in its place.
    EXPECT_NE(shown.find("Header: integrated\r\nNote: \r\n"), std::string::npos) << shown;
    // Integrated data are charges: the dialog adds no charge column.
    EXPECT_NE(shown.find("\r\nPotential/V,  Current/A\r\n\r\n0.000,  1.000e-6\r\n"), std::string::npos) << shown;

    const std::string path = ectest::MakeTempDir("listing") + "/cv7.txt";
    doc.m_strTextFilePath = path;
    doc.ListData(1);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(plat::ReadFileBytes(path, bytes));
    const std::string text(bytes.begin(), bytes.end());
    // The charge is current times the time of one interval: 0.1 V at 1 V/s lasts 0.1 s, and 1e-6 A
    // over it gives 1.000e-7 C. The first point already counts a whole interval. The file puts one
    // space after a comma where the dialog puts two.
    EXPECT_NE(text.find("\r\nPotential/V, Current/A, Charge/C\r\n\r\n0.000, 1.000e-6, 1.000e-7\r\n"), std::string::npos)
        << text;
    g_iTextCharge = storedCharge;
    g_iTextCvSegments = storedSegmentChoice;
}

TEST_F(ViewMenu, ListingAFittedVoltammogramGivesTheDataTheFitsEquationsInTheirRows)
{
    // A fit of two equations leaves their texts in rows 0 and 1, their constants in slots 1
    // and 2.
    doc.m_setup.m_iTechnique = 0;
    doc.m_data.m_iTechnique = 0;
    doc.m_data.m_iSourceFit = 1;
    doc.m_data.m_iPointCount = 2;
    doc.m_data.m_fSegments = 1.0f;
    CSimSettings& fit = doc.m_simSetup;
    // Texts count from 0 and constants from 1, so equation r has its text in row r - 1 and its k,
    // E0 and alpha in slot r. Both loops below keep that shift.
    fit.m_equationCount = 2;
    const std::u16string texts[] = { u"A+e=B", u"B=C" };
    for (int r = 1; r <= 2; ++r) {
        // Only the characters are copied, without a terminator, so reading the row back as a
        // string relies on zeros following the text in the array.
        std::copy(texts[r - 1].begin(), texts[r - 1].end(), fit.m_equationText[r - 1]);
        fit.m_k[r] = 0.01f * static_cast<float>(r);
        fit.m_e0OrKb[r] = 0.2f * static_cast<float>(r);
        fit.m_alpha[r] = 0.4f;
    }
    doc.m_strTextFilePath = ectest::MakeTempDir("listing") + "/fit.txt";
    // The listing is what carries the equations from m_simSetup to m_simData; nothing else in this
    // test fills the latter. The file itself is not read here.
    doc.ListData(1);

    const CSimSettings& data = doc.m_simData;
    for (int r = 1; r <= 2; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(std::u16string(data.m_equationText[r - 1]), texts[r - 1]);
        EXPECT_EQ(data.m_k[r], fit.m_k[r]);
        EXPECT_EQ(data.m_e0OrKb[r], fit.m_e0OrKb[r]);
        EXPECT_EQ(data.m_alpha[r], 0.4f);
    }
    // The row after the last equation must stay empty, so a copy that runs past m_equationCount
    // with other text would show.
    EXPECT_EQ(data.m_equationText[2][0], u'\0');
}

TEST_F(ViewMenu, ScanningProbeListingsShowTheDocumentsImage)
{
    // Two rows of a current image, 10 um apart over 20 um: four points, once an image exists.
    doc.m_setup.m_iTechnique = 23;
    doc.m_data.m_iTechnique = 23;
    doc.m_data.m_iPointCount = 1;
    doc.m_data.m_fXDist = 20.0f;
    // 20 um in steps of 10 um gives two points per row, at 0 and 10; the far edge at 20 is not
    // listed. The same step separates the rows in Y.
    doc.m_data.m_fIncrDist = 10.0f;
    doc.m_data.m_iImageRows = 2;
    const std::string path = ectest::MakeTempDir("listing") + "/image.txt";
    doc.m_strTextFilePath = path;
    // Each call writes to the same path, so the second result must replace the first. EXPECT is
    // used because a fatal GoogleTest assertion cannot stand in a function that returns a value.
    const auto listed = [&] {
        doc.ListData(1);
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(plat::ReadFileBytes(path, bytes));
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(listed().find("X/um"), std::string::npos);

    // The image is a fixed grid of 512 by 512 whatever the scan's size, so row r starts at r *
    // 512. Point (1, 1) sits at index 513 and holds 1e-9 * (1 + 1 + 10) = 1.2e-8. The four values
    // differ, so swapped rows and columns would be noticed.
    doc.m_secmImage.assign(512 * 512, 0.0f);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            doc.m_secmImage[static_cast<std::size_t>(r) * 512 + c] = 1e-9f * static_cast<float>(1 + c + 10 * r);
    const std::string text = listed();
    EXPECT_NE(text.find("X/um, Y/um, Current/A\r\n \r\n0.0000, 0.0000, 1.000e-9\r\n10.0000, 0.0000, 2.000e-9\r\n"
                        "0.0000, 10.0000, 1.100e-8\r\n10.0000, 10.0000, 1.200e-8\r\n"),
              std::string::npos)
        << text;
}

TEST_F(ViewMenu, ClockShowsTheDateOnceAndTheTimeEveryTick)
{
    std::tm now{};
    // The years of std::tm count from 1900 and its months from 0, so 124 and 0 mean January 2024.
    now.tm_year = 124;
    now.tm_mon = 0;
    now.tm_mday = 5;
    now.tm_hour = 23;
    now.tm_min = 59;
    now.tm_sec = 58;
    CClock clock;
    // The clock reads now by reference, so changing its fields below moves the time on. This has
    // to be set before Open, which already fills in the date and time.
    clock.m_now = [&now] { return now; };
    plat::DialogDriver d(clock);
    d.Open();
    EXPECT_EQ(d.Text("Date"), "5-Jan-2024");
    EXPECT_EQ(d.Text("Time"), "23 : 59 : 58");
    // The timer must be known to exist before at() looks it up, since at() throws for a missing
    // key.
    ASSERT_EQ(clock.Timers().count(CClock::kTimerId), 1u);
    EXPECT_EQ(clock.Timers().at(CClock::kTimerId), 500);

    // Past midnight the time moves on; the date stays as it was when the dialog opened.
    now.tm_mday = 6;
    now.tm_hour = 0;
    now.tm_min = 0;
    now.tm_sec = 1;
    EXPECT_TRUE(d.FireTimer(CClock::kTimerId));
    EXPECT_EQ(d.Text("Time"), "00 : 00 : 01");
    EXPECT_EQ(d.Text("Date"), "5-Jan-2024");
    EXPECT_EQ(d.Ok(), plat::kIdOk);

    // The command shows today's clock.
    inspect[CClock::kResource] = [](plat::DialogDriver& dd) {
        EXPECT_TRUE(std::regex_match(dd.Text("Time"), std::regex(R"(\d\d : \d\d : \d\d)"))) << dd.Text("Time");
        EXPECT_TRUE(std::regex_match(dd.Text("Date"), std::regex(R"(\d{1,2}-[A-Z][a-z]{2}-\d{4})")));
    };
    doc.OnClock();
    EXPECT_EQ(opened, std::vector<int>{ CClock::kResource });
}

TEST_F(ViewMenu, TogglesAndGuards)
{
    doc.OnProbeStatus();
    EXPECT_EQ(doc.m_iProbeStatusShown, 1);
    doc.OnViewToolbar();
    doc.OnViewStatusBar();
    EXPECT_EQ(doc.m_iShowToolbar, 0);
    EXPECT_EQ(doc.m_iShowStatusBar, 0);

    // During a run only SECM Probe Status still toggles; no dialog opens.
    doc.m_iRunning = 1;
    doc.OnProbeStatus();
    doc.OnViewToolbar();
    doc.OnViewStatusBar();
    doc.OnDataInformation();
    doc.OnClock();
    doc.OnDataListing();
    doc.m_iRunning = 0;
    // The run flag is cleared first, so that editor mode alone has to keep these two dialogs shut.
    g_iEditorMode = 1;
    doc.OnDataInformation();
    doc.OnClock();
    g_iEditorMode = 0;
    EXPECT_EQ(doc.m_iProbeStatusShown, 0);
    EXPECT_EQ(doc.m_iShowToolbar, 0);
    EXPECT_EQ(doc.m_iShowStatusBar, 0);
    EXPECT_TRUE(opened.empty());
}

TEST_F(ViewMenu, EquationsOpenTheTechniquesHelpTopic)
{
    // Declared before the application, the temporary home is in place when the application is
    // built and outlives it.
    ectest::TempHome home;
    CEcApp app;
    plat::HeadlessShell shell;
    ASSERT_TRUE(shell.Start(app));
    CEcDoc* active = app.GetActiveEcDoc();
    ASSERT_NE(active, nullptr);
    const std::string chm = app.GetBasePath() + ".chm";
    // One byte is enough, as the help file is never read here: the test interface just records the
    // path and topic asked for.
    ASSERT_TRUE(plat::WriteFileAtomic(chm, "x", 1));
    struct Case
    {
        int technique;
        int context;
    };
    // Techniques 0 and 1 share one topic; the others listed each have their own.
    const Case cases[] = {
        { 0, 139266 }, { 1, 139266 }, { 17, 139312 }, { 43, 139302 }, { 16, 139316 }, { 22, 98375 }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.technique);
        // The reset drops the requests of the row before, so exactly one is expected after the
        // command.
        ui.Reset();
        ui.SetHelpAvailable(true);
        active->m_setup.m_iTechnique = c.technique;
        ASSERT_TRUE(shell.Command(32839));
        EXPECT_TRUE(ui.Boxes().empty());
        ASSERT_EQ(ui.HelpRequests().size(), 1u);
        EXPECT_EQ(ui.HelpRequests()[0], (std::pair<std::string, int>{ chm, c.context }));
    }
    shell.Frame().OnClose();
    shell.Exit();
}

} // namespace
