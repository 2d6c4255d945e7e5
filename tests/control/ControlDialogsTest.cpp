// The Control menu's dialogs without an instrument: the checks of a firmware image, the step
// prompt's count on a clock the test moves, the stabilizing-capacitor rule of Cell Control, and
// the multiplexer's Browse.
#include "control/CCell.h"
#include "control/CMplexer.h"
#include "control/CStepPrm.h"
#include "control/intelhex.h"
#include "platform/DialogDriver.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Each character becomes one unsigned byte, so "\x81" arrives as 0x81 whether or not the
// platform's char is signed.
std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return { text.begin(), text.end() };
}

// Four data records (checksums right) and the end record: 2 x 44 + 2 x 28 + 13 bytes.
const std::string kGood = ":10000000000102030405060708090A0B0C0D0E0F78\n"
                          ":10001000101112131415161718191A1B1C1D1E1F68\n"
                          ":040020002021222356\r\n"
                          ":020000040001F9\n"
                          ":00000001FF\n";

} // namespace

TEST(IntelHex, ValidatesTheWholeImage)
{
    struct Case
    {
        const char* what;
        std::string text;
        bool good;
    };
    std::string oversized;
    // Every record added is valid and 44 characters long with its line end, and a proper end
    // record follows. Only the total size can make this image fail.
    while (oversized.size() <= intelhex::kMaxImageBytes)
        oversized += ":10000000000102030405060708090A0B0C0D0E0F78\n";
    oversized += ":00000001FF\n";
    // Most bad records keep a correct checksum so that only the named fault is tested. With length
    // byte 11 instead of 10 the checksum drops from 78 to 77, and 00000006 is closed by FA because
    // 06 + FA = 100 hex. The record at FFF8 holds 16 bytes and so would end at 10008 hex, past the
    // 64 KiB limit of 10000 hex.
    const Case kCases[] = {
        { "good, CR LF and LF line ends", kGood, true },
        { "no final line end", kGood.substr(0, kGood.size() - 1), true },
        { "checksum off by one", ":10000000000102030405060708090A0B0C0D0E0F79\n" + kGood, false },
        { "length byte too large", ":11000000000102030405060708090A0B0C0D0E0F77\n" + kGood, false },
        { "odd number of digits", ":1000000000010203040506070809A0B0C0D0E0F78\n" + kGood, false },
        { "blank before a record", " " + kGood, false },
        { "line end before the first record", "\n" + kGood, false },
        { "byte 0x81", "\x81" + kGood, false },
        { "byte 0x80", "\x80" + kGood, false },
        { "lower-case digits", ":10000000000102030405060708090a0b0c0d0e0f78\n" + kGood, true },
        { "unknown record type", ":00000006FA\n" + kGood, false },
        { "data past 64 KiB", ":10FFF800000102030405060708090A0B0C0D0E0F81\n" + kGood, false },
        { "end record missing", kGood.substr(0, kGood.find(":00000001")) + ":040020002021222356\n", false },
        { "record after the end", kGood + ":040020002021222356\n", false },
        // What editors leave after the records: blanks, blank lines, an end-of-file byte.
        { "end-of-file byte after the end", kGood + "\x1A", true },
        { "end-of-file bytes on the end record's line", kGood.substr(0, kGood.size() - 1) + "\x1A \x1A", true },
        { "end-of-file byte on a data record's line",
          std::string(kGood).insert(kGood.find("F9\n") + 2, "\x1A"),
          false },
        { "blanks after records, blank lines", ":020000040001F9 \t\r\n  \n" + kGood + "   \r\n\t\r\n\x1A\x1A", true },
        { "end-of-file byte before the end", kGood.substr(0, kGood.find(":00000001")) + "\x1A\n:00000001FF\n", false },
        { "text after the end-of-file byte", kGood + "\x1A:040020002021222356\n", false },
        { "49 bytes", kGood.substr(kGood.size() - 49 + 12, 37) + ":00000001FF\n", false },
        { "over 196,608 bytes", oversized, false },
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // An empty string means the image is accepted, and any other text is the reason for
        // refusing it. That reason is printed when a case goes the wrong way.
        const std::string why = intelhex::Validate(Bytes(c.text));
        EXPECT_EQ(why.empty(), c.good) << why;
    }
}

TEST(StepPrompt, CountsStepsOnTheTickCounter)
{
    // N = 3, t0 = 1 s, t1 = 2 s, t2 = 3 s: 8.0 s in all.
    std::uint32_t now = 1000;
    CStepPrm prompt;
    // The lambda holds now by reference, so assigning to now moves the prompt's clock without any
    // real waiting.
    prompt.m_tick = [&now] { return now; };
    prompt.m_iSteps = 3;
    prompt.m_fDuration = 1;
    prompt.m_fTime1 = 2;
    prompt.m_fTime2 = 3;
    EXPECT_DOUBLE_EQ(prompt.TotalSeconds(), 8.0);
    plat::DialogDriver driver(prompt);
    driver.Open();
    EXPECT_EQ(driver.Text(CStepPrm::kIdRemainingTime), "8.0");
    // Done and remaining add up to the three steps in each row. At 8000 ms the prompt is still
    // open with two steps done, so the third is not shown as done before the end.
    const struct
    {
        std::uint32_t ms;
        const char* done;
        const char* remaining;
    } kTicks[] = { { 2500, "0", "3" }, { 3500, "1", "2" }, { 6500, "2", "1" }, { 8000, "2", "1" } };
    for (const auto& t : kTicks) {
        // The clock started at 1000 when the prompt opened, and times count from there: the first
        // row sets it to 3500 for 2500 ms elapsed.
        now = 1000 + t.ms;
        // The timer is fired by hand. The labels follow the elapsed time and not the number of
        // timer events, since four events leave the count at 2.
        driver.FireTimer(CStepPrm::kTimerId);
        EXPECT_EQ(driver.Text(CStepPrm::kIdSteps), t.done) << t.ms;
        EXPECT_EQ(driver.Text(CStepPrm::kIdRemainingSteps), t.remaining) << t.ms;
        EXPECT_FALSE(driver.Ended()) << t.ms;
    }
    // 8.2 s is past the total of 8.0 s, so this event closes the prompt by itself with the OK
    // result.
    now = 1000 + 8200;
    driver.FireTimer(CStepPrm::kTimerId);
    EXPECT_TRUE(driver.Ended());
    EXPECT_EQ(driver.Result(), plat::kIdOk);
}

TEST(CellControl, CapacitorFollowsTheAutomaticRule)
{
    CCell cell;
    cell.m_iTechnique = 16; // potentiometric stripping: on
    cell.m_bCapOn = 0;
    plat::DialogDriver driver(cell);
    driver.Open();
    EXPECT_EQ(driver.CheckState(CCell::kIdCapOff), 1);
    driver.Click(CCell::kIdCapAutomatic);
    // The member changes with the click and does not wait for OK, as the dialog is still open
    // here.
    EXPECT_EQ(cell.m_bCapOn, 1);
    EXPECT_EQ(driver.CheckState(CCell::kIdCapOn), 1);
    // While automatic, Off shows the rule's value again.
    driver.Click(CCell::kIdCapOff);
    EXPECT_EQ(cell.m_bCapOn, 1);
    EXPECT_EQ(driver.CheckState(CCell::kIdCapOn), 1);
    // This second click switches Automatic off. Off then stays selected and the member follows it
    // to 0, unlike the same click a few lines above.
    driver.Click(CCell::kIdCapAutomatic);
    driver.Click(CCell::kIdCapOff);
    EXPECT_EQ(cell.m_bCapOn, 0);
    EXPECT_EQ(CCell::AutomaticCapacitor(0), 0);
}

TEST(MultiplexerDialog, BrowseStripsOnlyTheFileNamesExtension)
{
    struct Case
    {
        const char* path;
        const char* base;
        const char* folder;
    };
    // The name is cut at its first dot, so run.v2.bin becomes run, while a dot in a folder name
    // must not count. In the last case, cutting at the last dot of the whole path would leave only
    // "/data".
    const Case kCases[] = {
        { "/data/run.bin", "/data/run", "/data" },
        { "/data.2024/run.v2.bin", "/data.2024/run", "/data.2024" },
        { "/data.2024/run", "/data.2024/run", "/data.2024" },
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        plat::ScriptedUi ui;
        plat::SetUi(&ui);
        // The answer has to be waiting before Browse is clicked, because the click asks for the
        // file at once.
        ui.AnswerFile({ true, { c.path } });
        CMplexer dialog;
        dialog.m_strFolder = "/start";
        plat::DialogDriver driver(dialog);
        driver.Open();
        driver.Click(CMplexer::kIdBrowse);
        EXPECT_EQ(dialog.m_strBaseName, c.base);
        EXPECT_EQ(dialog.m_strFolder, c.folder);
        EXPECT_EQ(driver.Text(CMplexer::kIdBaseName), c.base);
        ASSERT_EQ(ui.FileRequests().size(), 1u);
        EXPECT_TRUE(ui.FileRequests()[0].save);
        // The request must start in the folder held before the choice, although m_strFolder has
        // been replaced by the chosen file's folder by now.
        EXPECT_EQ(ui.FileRequests()[0].initialFolder, "/start");
        // ui belongs to this pass of the loop, so it is taken out of use before it goes out of
        // scope.
        plat::SetUi(nullptr);
    }
}
