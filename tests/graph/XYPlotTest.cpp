// X-Y files and the X-Y Plot dialog: the reader by version widths with every count checked, the
// table parser, Read and Save through the dialog, the plot buttons and the document command.
#include "datafile/xyfile.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "graph/CXYPlot.h"
#include "platform/DialogDriver.h"
#include "platform/files.h"
#include "support/DialogScript.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sample used by the reader, writer and dialog tests. The table text states the same pairs as x
// and y, and the last character of the note lies outside ASCII, so the conversion to and from the
// file's code page is exercised too.
xyfile::XYFile ThreePoints()
{
    xyfile::XYFile f;
    f.x = { 1.0f, 2.0f, 3.0f };
    f.y = { 2.0f, 4.0f, 6.5f };
    f.texts[xyfile::kTable] = "1,2\r\n2,4\r\n3,6.5";
    f.texts[xyfile::kXTitle] = "Time";
    f.texts[xyfile::kXUnit] = "s";
    f.texts[xyfile::kYTitle] = "Charge";
    f.texts[xyfile::kYUnit] = "C";
    f.texts[xyfile::kHeader] = "header";
    f.texts[xyfile::kNote] = "note \u00b5";
    f.linearFit = 1;
    return f;
}

// The four bytes a file begins with: identifier, then version, 16 bits each. Used to build files
// that stop or go wrong right after them.
std::vector<std::uint8_t> Header(int id, int version)
{
    plat::BinaryWriter w;
    w.WriteU16(static_cast<std::uint16_t>(id));
    w.WriteU16(static_cast<std::uint16_t>(version));
    return w.Bytes();
}

// Appends each word as a 32-bit integer, the width of counts and text lengths in version 100.
// After a header the first word is thus the point count, and with a count of 0 the second is the
// length of the first text.
template <class... Words>
std::vector<std::uint8_t> With(std::vector<std::uint8_t> bytes, Words... words)
{
    plat::BinaryWriter w;
    (w.WriteI32(words), ...);
    bytes.insert(bytes.end(), w.Bytes().begin(), w.Bytes().end());
    return bytes;
}

TEST(XYFile, VersionsReadWithTheirWidths)
{
    // 12 and 13 lie on either side of the change from 2-byte to 4-byte counts.
    for (const int version : { 1, 12, 13, 100 }) {
        SCOPED_TRACE(version);
        const std::vector<std::uint8_t> bytes = xyfile::WriteVersion(ThreePoints(), version);
        const int w = version <= 12 ? 2 : 4;
        // identifier, version, count, pairs, seven texts, flag, reserved 5 x 2, 10 x W, 10 x 4.
        const std::size_t texts = 15 + 4 + 1 + 6 + 1 + 6 + 6; // "µ" is one code-page byte
        // The texts take 39 bytes. With W = 2 the sum is 4 + 2 + 24 + 14 + 39 + 2 + 10 + 20 + 40 =
        // 155 bytes, with W = 4 it is 191. The offsets cut from the end in the next test rely on
        // the second figure.
        EXPECT_EQ(bytes.size(), 4 + w + 24 + 7 * w + texts + 2 + 10 + 10 * w + 40);
        xyfile::XYFile f;
        ASSERT_TRUE(xyfile::Read(bytes.data(), bytes.size(), f));
        EXPECT_EQ(f.version, version);
        EXPECT_EQ(f.width, w);
        EXPECT_EQ(f.y, ThreePoints().y);
        EXPECT_EQ(f.texts[xyfile::kTable], "1,2\r\n2,4\r\n3,6.5");
        EXPECT_EQ(f.texts[xyfile::kNote], "note \u00b5");
        EXPECT_EQ(f.linearFit, 1);
    }
}

TEST(XYFile, RefusesWhatItCannotHold)
{
    // Written at version 100, hence 191 bytes, of which the last 90 are reserved fields and the 2
    // before them the flag.
    const std::vector<std::uint8_t> good = xyfile::Write(ThreePoints());
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // Counts and lengths are refused against the bytes that follow: 3 points need 24 bytes and the
    // four zero words supply 16. Cutting 92 bytes takes away the reserved 90 and the flag's 2, so
    // the file ends with its last text.
    const std::vector<Case> cases = {
        { "another identifier", xyfile::Write(ThreePoints(), 62081) },
        { "10^9 points declared", With(Header(62080, 100), 1000000000) },
        { "1025 points with their bytes", With(Header(62080, 100), 1025) },
        { "a negative count", With(Header(62080, 100), -1) },
        { "more points than bytes", With(Header(62080, 100), 3, 0, 0, 0, 0) },
        { "a text longer than the file", With(Header(62080, 100), 0, 1000000) },
        { "a negative text length", With(Header(62080, 100), 0, -5) },
        { "cut before the flag", std::vector<std::uint8_t>(good.begin(), good.end() - 92) },
        { "identifier alone", Header(62080, 100) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xyfile::XYFile f;
        // A value no file here holds. Finding it again shows that a refused read leaves the
        // caller's structure as it was.
        f.version = -7;
        EXPECT_FALSE(xyfile::Read(c.bytes.data(), c.bytes.size(), f));
        EXPECT_EQ(f.version, -7);
    }
    // The reserved fields carry nothing: a file cut among them is read.
    xyfile::XYFile f;
    // Of the 90 reserved bytes 69 are cut and 21 stay, so the end falls inside them and after the
    // flag.
    EXPECT_TRUE(xyfile::Read(good.data(), good.size() - 69, f));
    // 2-byte counts of version 12 beyond the bytes.
    const std::vector<std::uint8_t> v12 = { 0x80, 0xF2, 12, 0, 0xFF, 0x03 };
    // The bytes are low byte first: identifier 62080, version 12, then a count of 0x03FF = 1023.
    // That is within the 1024 points allowed, so the refusal comes from the missing pairs.
    EXPECT_FALSE(xyfile::Read(v12.data(), v12.size(), f));
}

// Characters around a number are dropped as the table's filter drops them; a line is refused, saying
// why, only where that filter would join, cut or change the number written. The reason of a refused
// line is empty where a value is missing (the dialog then says "Both X and Y ...").
TEST(XYTable, ParsesLinesAsTheEditorHoldsThem)
{
    // The common end of the refusal messages, kept once so that the cases show just the part that
    // differs.
    const std::string rule =
        ": a part keeps its digits, signs, points and the letter e, and these must make one number.";
    struct Case
    {
        const char* what;
        const char* text;
        std::vector<float> x;
        std::vector<float> y;
        int failedLine; // 0: parsed
        std::string reason;
    };
    // A comma wins over blanks as the separator, so "1.5 V, 2 A" splits into "1.5 V" and "2 A".
    // Each part then loses the characters outside the filter. "CH1: 0.5" would keep 1 and 0.5 and
    // read as 10.5, "time 5" would become e5 and read as 0, and "1D600" would lose its D and read
    // as 1600, so these are refused. "2 sec" keeps a trailing e but still reads as 2, so it is
    // accepted.
    const Case cases[] = {
        { "three lines", "1,2\r\n2,4\r\n3,6", { 1, 2, 3 }, { 2, 4, 6 }, 0, "" },
        { "tab and blank separators", "1\t2\r\n3 4", { 1, 3 }, { 2, 4 }, 0, "" },
        { "exponents and signs", "1.5e-3, -2e+1", { 0.0015f }, { -20 }, 0, "" },
        { "blanks around the numbers", " 1 ,\t2 \r", { 1 }, { 2 }, 0, "" },
        { "points without their zero", ".001,-.5", { 0.001f }, { -0.5f }, 0, "" },
        { "letters in a part", "a1,b2", { 1 }, { 2 }, 0, "" },
        { "units apart and against",
          "1.5 V, 2 A\r\n1.5V, 2A\r\n2 sec, 1e-3 Hz",
          { 1.5f, 1.5f, 2 },
          { 2, 2, 0.001f },
          0,
          "" },
        { "a leading comma, then a tab", ",1\t2", { 1 }, { 2 }, 0, "" },
        { "the largest float as printed", "3.4028235e38,-3.4028235e38", { 3.4028235e38f }, { -3.4028235e38f }, 0, "" },
        { "a final line break", "1,2\r\n", { 1 }, { 2 }, 0, "" },
        { "two points in a part", "1.2.3,--4", {}, {}, 1, "X \"1.2.3\" would read as 1.2" + rule },
        { "two signs", "1,--4", {}, {}, 1, "Y \"--4\" would read as 0" + rule },
        { "a slip inside a number", "1,2\r\n2, -1.627r-6", {}, {}, 2, "Y \"-1.627r-6\" would read as -1.627" + rule },
        { "a blank inside a number", "1 5,2", {}, {}, 1, "X \"1 5\" would read as 15" + rule },
        { "a label's e before the number", "time 5,2", {}, {}, 1, "X \"time 5\" would read as 0" + rule },
        { "a label's digit", "CH1: 0.5, 2", {}, {}, 1, "X \"CH1: 0.5\" would read as 10.5" + rule },
        { "a Fortran exponent", "1D600,2", {}, {}, 1, "X \"1D600\" would read as 1600" + rule },
        { "decimal commas", "0,5;1,2", {}, {}, 1, "Y \"5;1,2\" would read as 512" + rule },
        { "a third column", "1,2,3", {}, {}, 1, "Y \"2,3\" would read as 23" + rule },
        { "beyond a float",
          "1,3.5e38",
          {},
          {},
          1,
          "Y \"3.5e38\" lies beyond the range of the table's numbers, -3.4028235e38 to 3.4028235e38." },
        { "an empty line inside", "1,2\r\n\r\n3,4", {}, {}, 2, "" },
        { "a leading blank and nothing else", " 1 2", {}, {}, 1, "" },
        { "no separator", "1,2\r\n12", {}, {}, 2, "" },
        { "a part without a number character", "1,x", {}, {}, 1, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> x;
        std::vector<float> y;
        int line = 0;
        std::string text;
        // Starts with a word no case expects, so a refusal that forgets to set the reason fails
        // even where an empty one is expected.
        std::string reason = "left";
        const bool ok = xyfile::ParseTable(c.text, x, y, line, text, reason);
        // On success the arrays are compared, on refusal the line and the reason. What the arrays
        // hold after a refused table is not fixed here.
        if (c.failedLine == 0) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(line, c.failedLine);
            EXPECT_EQ(reason, c.reason);
        }
    }
    // The dialog's arrays hold 1024 points.
    std::vector<float> x;
    std::vector<float> y;
    int line = 0;
    std::string text;
    std::string reason;
    std::string many;
    for (int i = 0; i < 1025; ++i)
        many += "1,2\n";
    EXPECT_FALSE(xyfile::ParseTable(many, x, y, line, text, reason));
    EXPECT_EQ(line, 1025);
    EXPECT_EQ(reason, "The table holds at most 1024 points.");
}

// Runs the dialog from a script under key 262: its steps are carried out in order when DoModal
// opens the dialog. File answers are queued beforehand and used up in the order of the steps that
// ask for a file.
class XYPlotDialog : public ectest::DialogScript
{
protected:
    void SetUp() override
    {
        DialogScript::SetUp();
        dir = home.Path();
    }
    void Choose(const std::string& path) { ui.AnswerFile({ true, { path }, 1 }); }
    // A failed write is recorded as a test failure but does not stop the test, since the path is
    // returned in either case.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(plat::WriteFileAtomic(path, bytes.data(), bytes.size()));
        return path;
    }

    ectest::TempHome home;
    std::string dir;
};

TEST_F(XYPlotDialog, Version12ReadsAndSavesAsVersion100)
{
    // The first answer serves Read and the second Save, so these two lines must keep the order of
    // the clicks in the script.
    Choose(Write("old.xy", xyfile::WriteVersion(ThreePoints(), 12)));
    Choose(dir + "/new");
    CXYPlot dlg;
    scripts[262] = "click Read; click Save; ok";
    ASSERT_EQ(dlg.DoModal(), plat::kIdOk);
    // The dialog keeps the version it read, 12, although the file it then saved carries 100, as
    // checked further down.
    EXPECT_EQ(dlg.m_iVersion, 12);
    EXPECT_EQ(dlg.m_iCount, 3);
    EXPECT_EQ(dlg.m_strXTitle, "Time");
    EXPECT_EQ(dlg.m_strNote, "note \u00b5");
    // The name was chosen without an extension, and Save added .xy.
    EXPECT_EQ(dlg.m_strFileName, "new.xy");
    EXPECT_EQ(ui.FileRequests().back().initialFolder, dlg.m_strFolder);

    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(plat::ReadFileBytes(dir + "/new.xy", bytes));
    xyfile::XYFile saved;
    ASSERT_TRUE(xyfile::Read(bytes.data(), bytes.size(), saved));
    EXPECT_EQ(saved.version, 100);
    EXPECT_EQ(saved.width, 4);
    EXPECT_EQ(saved.x, ThreePoints().x);
    EXPECT_EQ(saved.texts[xyfile::kYUnit], "C");
    EXPECT_EQ(saved.linearFit, 1);
    EXPECT_TRUE(ui.Boxes().empty());

    // The same name typed again without extension is refused; another extension too.
    Choose(dir + "/new");
    Choose(dir + "/new.txt");
    CXYPlot again;
    // The table must not be empty, or Save would stop at "No data found." before asking for a
    // file.
    again.m_strData = "1,2";
    scripts[262] = "click Save; click Save; cancel";
    again.DoModal();
    // The first answer becomes new.xy, which the dialog above has just written; the second is
    // turned down for its extension.
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{ "File exists, please select from list directory.",
                                         "File must have a .xy extension." }));
}

TEST_F(XYPlotDialog, RefusedFilesLeaveTheEditor)
{
    // Three different grounds for refusal: a wrong identifier, a count the file cannot hold, and
    // valid contents under the name .txt.
    Choose(Write("other.xy", xyfile::Write(ThreePoints(), 1)));
    Choose(Write("huge.xy", With(Header(62080, 100), 1000000000)));
    Choose(Write("table.txt", xyfile::Write(ThreePoints())));
    CXYPlot dlg;
    dlg.m_strData = "5,6";
    scripts[262] = "click Read; click Read; click Read; ok";
    ASSERT_EQ(dlg.DoModal(), plat::kIdOk);
    // The text typed before the reads is still there and no point was counted, so a refused file
    // does not reach the editor.
    EXPECT_EQ(dlg.m_strData, "5,6");
    EXPECT_EQ(dlg.m_iCount, 0);
    // The name field does follow a refused file with the right extension, but not the third one,
    // whose extension is wrong.
    EXPECT_EQ(dlg.m_strFileName, "huge.xy");
    ASSERT_EQ(ui.Boxes().size(), 3u);
    for (const auto& box : ui.Boxes()) {
        EXPECT_EQ(box.caption, "XY Plot Error");
        EXPECT_EQ(box.text, "Not a xy data file.");
    }
}

TEST_F(XYPlotDialog, PlotButtonsParseOrRefuse)
{
    CXYPlot empty;
    scripts[262] = "click Plot; click Save; cancel";
    // A refused Plot or Save leaves the dialog open; otherwise the script's last step could not
    // end it with Cancel.
    EXPECT_EQ(empty.DoModal(), plat::kIdCancel);
    EXPECT_EQ(Texts(), (std::vector<std::string>{ "Present data not available.", "No data found." }));

    ui.Reset();
    CXYPlot gap;
    gap.m_strData = "1,2\r\n\r\n3,4";
    scripts[262] = "click Overlay Plot; cancel";
    EXPECT_EQ(gap.DoModal(), plat::kIdCancel);
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Error in line 2: \r\nBoth X and Y data should appear in the line." });

    // A value the filter would change is named with what it would read as.
    ui.Reset();
    CXYPlot joined;
    // The first line is accepted with its units; the blank inside "1 5" is what stops the second.
    joined.m_strData = "1.5 V, 2 A\r\n1 5,2";
    scripts[262] = "click Plot; cancel";
    EXPECT_EQ(joined.DoModal(), plat::kIdCancel);
    EXPECT_EQ(Texts(),
              std::vector<std::string>{ "Error in line 2: 1 5,2\nX \"1 5\" would read as 15: a part keeps its digits, "
                                        "signs, points and the letter e, and these must make one number." });

    CXYPlot table;
    table.m_strData = "1,2\r\n2,4\r\n3,6\r\n";
    // No closing step is needed: a plot button whose table parses ends the dialog with OK.
    scripts[262] = "click Parallel Plot";
    ASSERT_EQ(table.DoModal(), plat::kIdOk);
    // Parallel Plot sets the general plot flag as well as its own, so the caller has to look at
    // both.
    EXPECT_EQ(table.m_iPlot, 1);
    EXPECT_EQ(table.m_iParallel, 1);
    EXPECT_EQ(table.m_iOverlay, 0);
    // The line break after the last pair does not count as a fourth line.
    EXPECT_EQ(table.m_iCount, 3);
}

// A table pasted beyond the editor's 4095 characters is cut there, and a box says so and where:
// 200 lines (4.4 kB) of which 183 fill 4092 characters, so that the cut falls after "0.4" of
// line 184; Plot then names that line.
TEST_F(XYPlotDialog, APasteBeyondTheEditorsLimitSaysWhereItWasCut)
{
    std::string table;
    for (int k = 1; k <= 200; ++k) {
        // Lines of 22 characters, or 23 with a minus sign: 117 * 22 + 66 * 23 = 4092.
        const float x = k <= 183 ? 0.002f * static_cast<float>(k) : 0.4f + 0.001f * static_cast<float>(k - 184);
        char line[40];
        std::snprintf(line, sizeof line, "%.4f  %.6e\r\n", x, k > 117 && k <= 183 ? -1e-6 * k : 1e-6 * k);
        table += line;
    }
    // Checks the layout of the test's own table first: 4092 + 3 = 4095, so the last characters the
    // editor can take are "0.4". If the printed widths differed, the messages below could not
    // match.
    ASSERT_EQ(table.substr(4092, 3), "0.4");
    CXYPlot dlg;
    // The inspector types the table and the script clicks Plot afterwards. Type succeeds even
    // though part of the text is cut off.
    inspect[262] = [&](plat::DialogDriver& d) { EXPECT_TRUE(d.Type(CXYPlot::kIdData, table)) << d.Error(); };
    scripts[262] = "click Plot; cancel";
    EXPECT_EQ(dlg.DoModal(), plat::kIdCancel);
    EXPECT_EQ(dlg.GetText(CXYPlot::kIdData), table.substr(0, 4095));
    // The first box comes from the paste, the second from Plot.
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[0].caption, "X-Y Plot");
    // 200 - 184 = 16 lines follow the one that was cut.
    EXPECT_EQ(ui.Boxes()[0].text,
              "The field \"X, Y Data Array Editor\" holds at most 4095 characters: the text was cut after \"0.4\" in "
              "line 184 of 200: the rest of that line and the 16 lines after it were not taken.");
    // The plot takes all the editor holds, up to the cut the box named.
    EXPECT_EQ(ui.Boxes()[1].text, "Error in line 184: 0.4\nBoth X and Y data should appear in the line.");
}

TEST_F(XYPlotDialog, CommandPlotsTheTableOrRefusesEqualValues)
{
    auto doc = std::make_unique<CEcDoc>();
    // A path already open, to be found again in m_strXYSavedPath once a plot has replaced the
    // data.
    doc->m_strOpenPath = "/data/cv.bin";
    doc->m_strXYData = "1,5\r\n2,5\r\n3,5";
    scripts[262] = "click Plot";
    doc->OnXYPlot();
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Plot will not work if all the Y points are equal." });
    // The refusal comes after the dialog has closed with OK, yet title and plot mode are those of
    // a new document.
    EXPECT_EQ(doc->m_strTitle, "New");
    EXPECT_EQ(doc->m_iXYPlotMode, 0);

    doc->m_strXYData = "1,2\r\n2,4\r\n3,7";
    doc->m_strXYXTitle = "Time";
    // Starts in the parallel layout to show that a plain Plot puts it back to 0.
    doc->m_iPlotLayout = 2;
    // The script set above is still in force, so this run clicks Plot again.
    doc->OnXYPlot();
    EXPECT_EQ(doc->m_iXYPlotMode, 1);
    EXPECT_EQ(doc->m_iPlotLayout, 0);
    EXPECT_EQ(doc->m_data.m_iPointCount, 3);
    EXPECT_EQ(doc->m_data.m_iWindowLast, 3);
    // Index 2 is the last of the three points and must hold the 7 from the table's last line.
    EXPECT_EQ(doc->m_pDispY[2], 7.0f);
    EXPECT_EQ(doc->m_data.m_strText5, "Time");
    EXPECT_EQ(doc->m_strXYSavedPath, "/data/cv.bin");

    // Overlay Plot asks for the other X-Y files; Cancel leaves the plot as it was.
    scripts[262] = "click Overlay Plot";
    ui.AnswerFile({});
    doc->OnXYPlot();
    EXPECT_EQ(ui.FileRequests().back().title, "Overlay Data Display");
    EXPECT_EQ(ui.FileRequests().back().filter, "XY Files (*.xy) |*.xy||");
    // The table's own three points are still plotted alone after Cancel.
    EXPECT_EQ(doc->m_data.m_iPointCount, 3);
    EXPECT_EQ(doc->m_iPlotLayout, 0);

    ui.AnswerFile({ true, { "/data/a.xy", "/data/b.xy" }, 1 });
    doc->OnXYPlot();
    EXPECT_EQ(doc->m_iPlotLayout, 1);
    // The table itself is the present data, so both chosen files count as added. The list has the
    // form seen in the overlay tests: a full path first, then a name alone.
    EXPECT_EQ(doc->m_iFileCount, 2);
    EXPECT_EQ(doc->m_strFileList, "/data/a.xy|b.xy");
}

} // namespace
