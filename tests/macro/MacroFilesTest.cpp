// Macro files, the start-up macro and the macro editor as Control > Macro Command shows it.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "graph/CInstext.h"
#include "macro/CMacro.h"
#include "macro/macrofile.h"
#include "platform/DialogDriver.h"
#include "platform/codepage.h"
#include "platform/log.h"
#include "sim/circuit/CSimElementDlg.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

class MacroFiles : public ectest::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        dir = ectest::MakeTempDir("mcr");
        plat::SetLogTap([this](plat::LogLevel level, const std::string& message) {
            if (level == plat::LogLevel::Debug)
                trace.push_back(message);
        });
    }
    void TearDown() override
    {
        plat::SetLogTap({});
        CMacro::RunOnOK = 0;
        UiTest::TearDown();
    }

    std::string Write(const std::string& name, const std::string& content) const
    {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static std::string Mcr(std::uint32_t count, const std::string& text)
    {
        std::string bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<char>(count >> (8 * i));
        return bytes + text;
    }

    // Reads a file as the start-up road does; the text, or "(failed)".
    std::string ReadText(const std::string& path, const std::string& kind)
    {
        CMacro macro;
        macro.m_strText = "(unchanged)";
        return macro.ReadMacroFile(path, kind, 0) ? macro.m_strText : "(failed)";
    }

    // Control > Macro Command with a script for the editor; the texts of the boxes it showed.
    std::vector<std::string> Edit(const std::string& script)
    {
        const std::size_t before = ui.Boxes().size();
        ui.OnDialog([&](plat::Dialog& dialog) {
            plat::DialogDriver driver(dialog);
            driver.Open();
            EXPECT_TRUE(driver.Run(script)) << driver.Error();
            editorShown = driver.Text("Macro Command Editor");
            return driver.Ended() ? driver.Result() : plat::kIdCancel;
        });
        doc.OnMacroCommand();
        ui.OnDialog({});
        const std::vector<std::string> all = Texts();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    }

    std::string dir;
    std::vector<std::string> trace;
    std::string editorShown;
    CEcDoc doc;
};

TEST_F(MacroFiles, ReadBothFormats)
{
    const std::string most(262143, 'x');
    struct Case
    {
        const char* what;
        std::string name;
        std::string content;
        std::string kind;
        std::string text;
    };
    const Case cases[] = {
        { "the count's bytes, whatever follows", "a.mcr", Mcr(3, "ab\r\nXYZ"), "mcr", "ab\r" },
        { "a count of the whole longest text", "c.mcr", Mcr(262143, most), "MCR", most },
        { "a text file of the longest text", "e.txt", most, "txt", most },
        { "Windows-1252, a tab", "f.txt", "caf\xE9\r\n\tdisp:a", "txt", "caf\xC3\xA9\r\n\tdisp:a" },
        { "control bytes: an end-of-file byte, a form feed, an escape", "g.txt", "disp:a\r\n\f\x1B\r\n\x1A", "txt",
          "disp:a\r\n\f\x1B\r\n\x1A" },
        // What Save writes from an empty editor, and files shorter than their count.
        { "an empty text file", "h.txt", "", "txt", "" },
        { "a count of 0, whatever follows", "i.mcr", Mcr(0, "disp:a"), "mcr", "" },
        { "a count of 0 and zero bytes past the longest file", "m.mcr", std::string(300000, '\0'), "mcr", "" },
        { "a count of the longest text and bytes after it", "n.mcr", Mcr(262143, most + "tail"), "mcr", most },
        { "an empty macro file", "j.mcr", "", "mcr", "" },
        { "fewer than four bytes", "k.mcr", "ab", "mcr", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadText(Write(c.name, c.content), c.kind), c.text);
    }
    EXPECT_TRUE(ui.Boxes().empty());

    EXPECT_EQ(ReadText(dir + "/missing.txt", "txt"), "(failed)");
    EXPECT_EQ(ReadText(dir, "txt"), "(failed)");
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[0].text, "Can not open file for read.");
    EXPECT_EQ(ui.Boxes()[0].caption, "Error");
}

// A file is taken whole or not at all: one that holds no whole macro text is refused with a box
// that names it and what is wrong, and nothing of it is read.
TEST_F(MacroFiles, FilesThatHoldNoWholeMacroTextAreRefused)
{
    const std::string big(300000, 'x');
    struct Case
    {
        const char* what;
        std::string name;
        std::string content;
        std::string kind;
        std::string why;
    };
    const Case cases[] = {
        { "a count above the bytes present", "e.mcr", Mcr(100, "ei:1"), "mcr",
          "counts 100 bytes of text after its length but holds 4: it is no length-prefixed macro file (a macro of "
          "plain text is named .txt)" },
        { "a plain text named .mcr", "f.mcr", "disp:a\r\nei:1\r\n", "mcr",
          "counts 1886611812 bytes of text after its length but holds 10: it is no length-prefixed macro file (a "
          "macro of plain text is named .txt)" },
        { "a count above the limit", "g.mcr", Mcr(0xFFFFFFFF, big), "mcr",
          "holds more than the 262143 bytes of text a macro holds" },
        { "a text file a byte above the limit", "h.txt", std::string(262144, 'x'), "txt",
          "is too large for a macro file (262144 bytes, at most 262143)" },
        { "a zero byte", "i.txt", std::string("disp:a\r\n\0ei:12\r\n", 15), "txt",
          "holds a zero byte at byte 8: it is no macro text" },
        { "a zero byte in a counted text", "j.mcr", Mcr(5, std::string("ab\0cd", 5)), "mcr",
          "holds a zero byte at byte 6: it is no macro text" },
        { "a count read as text", "k.bin", Mcr(6, "disp:a"), "bin", "holds a zero byte at byte 1: it is no macro text" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Reset();
        const std::string path = Write(c.name, c.content);
        EXPECT_EQ(ReadText(path, c.kind), "(failed)");
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].text, path + " " + c.why + ".");
        EXPECT_EQ(ui.Boxes()[0].caption, "Error");
    }

    // The start-up macro: a later line that the checks refuse is refused with the rest, not cut
    // off at the zero byte; nothing runs.
    ui.Reset();
    g_strMacroText = "stored\n";
    EXPECT_EQ(doc.RunMacroFile(Write("z.txt", std::string("disp:a\r\n\0ei:12\r\n", 15))), 0);
    EXPECT_EQ(ui.Boxes().size(), 1u);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(g_strMacroText, "stored\n");
}

TEST_F(MacroFiles, StartupMacroIsCheckedLineByLineBeforeItRuns)
{
    g_strMacroText = "stored\n";
    // A line the line check refuses: the box, and nothing runs.
    ui.Reset();
    EXPECT_EQ(doc.RunMacroFile(Write("bad.txt", "disp:a\r\nei:12")), 0);
    EXPECT_EQ(ui.Boxes().size(), 1u);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(g_strMacroText, "stored\n");
    EXPECT_EQ(doc.m_iMacroFileRunning, 0);

    // Loops and subroutines that do not pair are left to the runner: a lone next passes over,
    // a call of no subroutine ends the macro there with the runner's box.
    struct Case
    {
        const char* text;
        std::vector<std::string> trace;
        const char* box; ///< nullptr: none
    };
    const Case cases[] = {
        { "disp:a\r\nnext\r\ndisp:b", { "a", "b" }, nullptr },
        { "disp:a\r\ncall:x\r\ndisp:b", { "a" }, "Error in line 2: call:x\nCalled subroutine does not exist." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui.Reset();
        trace.clear();
        EXPECT_EQ(doc.RunMacroFile(Write("unpaired.txt", c.text)), 1);
        EXPECT_EQ(trace, c.trace);
        EXPECT_EQ(Texts(), c.box ? std::vector<std::string>{ c.box } : std::vector<std::string>{});
    }

    ui.Reset();
    trace.clear();
    const std::string text = "folder:" + dir + "\r\nfor:2\r\ndisp:p\r\nnext";
    EXPECT_EQ(doc.RunMacroFile(Write("good.mcr", Mcr(static_cast<std::uint32_t>(text.size()), text))), 1);
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(trace, (std::vector<std::string>{ "p_1", "p_2" }));
    EXPECT_EQ(g_strMacroText, text + "\n");
    EXPECT_EQ(g_strDataFolder, dir);
    EXPECT_EQ(doc.m_iMacroFileRunning, 1);

    EXPECT_EQ(doc.RunMacroFile(dir + "/missing.txt"), 0);
    EXPECT_EQ(Texts().back(), "Can not open file for read.");
    EXPECT_EQ(g_strMacroText, text + "\n");
}

// A save line aimed at the file the macro came from ends the macro at that line with its error,
// whichever road read the file, and the file stays as it was.
TEST_F(MacroFiles, ASaveNeverReplacesTheMacroFileItRuns)
{
    doc.m_setup.m_iPointCount = 3;
    const std::string path = dir + "/own.txt";
    const std::string text = "fileoverride\r\nfolder:" + dir + "\r\ntsave=own\r\ndisp:after";
    struct Case
    {
        const char* road;
        std::function<void()> run;
    };
    const Case cases[] = {
        { "the start-up macro", [&] { EXPECT_EQ(doc.RunMacroFile(path), 1); } },
        { "the editor opened after it", [&] { Edit("click Run Macro"); } },
        { "the editor's Read",
          [&] {
              g_strMacroText = "disp:other\n";
              doc.m_arrMacroInputs.clear();
              ectest::AnswerFiles(ui, { path });
              Edit("click Read; click Run Macro");
          } },
        { "the editor's Save",
          [&] {
              doc.m_arrMacroInputs.clear();
              ectest::AnswerFiles(ui, { path });
              Edit("set Macro Command Editor=\"" + text + "\"; click Save; click Run Macro");
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        Write("own.txt", text);
        ui.Reset();
        trace.clear();
        c.run();
        ASSERT_EQ(Texts(),
                  std::vector<std::string>{ "Error in line 3: tsave=own\n" + path
                                            + " is a file the macro was started from: the save must go to "
                                              "another file." });
        EXPECT_EQ(ui.Boxes()[0].caption, "Macro Error");
        EXPECT_EQ(Read(path), text);
        EXPECT_TRUE(trace.empty());
        EXPECT_EQ(doc.m_iMacroEnd, 1);
        EXPECT_TRUE(doc.m_arrMacroFilesWritten.empty());
    }
}

TEST_F(MacroFiles, SaveWritesTheChosenFormat)
{
    g_strMacroText = "ei:0.5\r\n";
    const std::string mcr = dir + "/m.mcr";
    ui.AnswerFile({ true, { mcr }, 1 });
    EXPECT_TRUE(Edit("click Save; cancel").empty());
    EXPECT_EQ(Read(mcr), std::string("\x08\0\0\0ei:0.5\r\n", 12));
    EXPECT_EQ(ui.FileRequests().back().filter, "Macro Files (*.mcr) |*.mcr|Text Files (*.txt)|*.txt||");

    // Over an existing text file nothing of it is left; no extension takes the filter's.
    g_strMacroText = "a\xC3\xA9\n";
    Write("t.TXT", std::string(100, 'z'));
    ui.AnswerFile({ true, { dir + "/t.TXT" }, 1 });
    ui.AnswerFile({ true, { dir + "/u" }, 2 });
    EXPECT_TRUE(Edit("click Save; click Save; cancel").empty());
    EXPECT_EQ(Read(dir + "/t.TXT"), "a\xE9");
    EXPECT_EQ(Read(dir + "/u.txt"), "a\xE9");

    // An appended extension must not name an existing file; another extension is refused.
    ui.AnswerFile({ true, { dir + "/u" }, 2 });
    ui.AnswerFile({ true, { dir + "/v.doc" }, 1 });
    EXPECT_EQ(Edit("set Macro Command Editor=other; click Save; click Save; cancel"),
              (std::vector<std::string>{ "File exists, please select from list directory.",
                                         "File must have the extension .mcr or .txt" }));
    EXPECT_EQ(Read(dir + "/u.txt"), "a\xE9");
    EXPECT_FALSE(std::filesystem::exists(dir + "/v.doc"));
    EXPECT_EQ(ui.Boxes().back().caption, "Macro Error");

    // At most 262,143 characters are saved.
    g_strMacroText = std::string(262144, 'q');
    ui.AnswerFile({ true, { dir + "/long.txt" }, 2 });
    Edit("click Save; cancel");
    EXPECT_EQ(Read(dir + "/long.txt").size(), 262143u);
}

TEST_F(MacroFiles, ReadIntoTheEditor)
{
    g_strMacroText = "old\n";
    ui.AnswerFile({ true, { Write("r.mcr", Mcr(7, "disp:r\n")) }, 1 });
    ui.AnswerFile({ true, { Write("r.doc", "x") }, 1 });
    EXPECT_EQ(Edit("click Read; click Read; ok"), (std::vector<std::string>{ "Not a macro file." }));
    EXPECT_EQ(g_strMacroText, "disp:r\n\n");
    EXPECT_TRUE(trace.empty());
}

TEST_F(MacroFiles, EditorTestRunAndOk)
{
    // Test shows its verdict; OK without "Run on OK" stores without checking or running.
    g_strMacroText = "disp:a\r\n";
    EXPECT_EQ(Edit("click Test; set Macro Command Editor=\"disp:b\r\nei:12\"; ok"),
              (std::vector<std::string>{ "Macro test succeeded." }));
    EXPECT_EQ(ui.Boxes().back().caption, plat::AppTitle());
    EXPECT_EQ(g_strMacroText, "disp:b\r\nei:12\n");
    EXPECT_TRUE(trace.empty());

    // The stored line feed does not come back as an empty line.
    Edit("cancel");
    EXPECT_EQ(editorShown, "disp:b\r\nei:12");

    // Run Macro checks first; a fault keeps the dialog open and runs nothing.
    EXPECT_EQ(
        Edit("click Run Macro; cancel"),
        (std::vector<std::string>{ "Error in line 2: ei:12\nParameter range between -10.000000 and 10.000000." }));
    EXPECT_TRUE(trace.empty());
    Edit("set Macro Command Editor=\"disp:c\r\n\"; click Run Macro");
    EXPECT_EQ(trace, (std::vector<std::string>{ "c" }));

    // With "Run on OK" ticked OK checks and runs; Cancel keeps the setting as it was.
    trace.clear();
    EXPECT_EQ(Edit("check Run on OK; set Macro Command Editor=next; ok; cancel").size(), 1u);
    EXPECT_EQ(CMacro::RunOnOK, 0);
    Edit("check Run on OK; set Macro Command Editor=disp:d; ok");
    EXPECT_EQ(CMacro::RunOnOK, 1);
    EXPECT_EQ(trace, (std::vector<std::string>{ "d" }));
}

TEST_F(MacroFiles, EditorFolderStaysBetweenOpenings)
{
    g_strMacroFolder.clear();
    g_strMacroText = "folder:" + dir + "\r\nsave:x\n";
    EXPECT_EQ(Edit("click Test; ok"), (std::vector<std::string>{ "Macro test succeeded." }));
    EXPECT_EQ(g_strMacroFolder, dir);
    Write("x.bin", "data");
    g_strMacroText = "save:x\n";
    EXPECT_EQ(Edit("click Test; cancel"),
              (std::vector<std::string>{ "Error in line 1: save:x\nFile " + dir + "/x.bin already exists." }));
    EXPECT_EQ(Read(dir + "/x.bin"), "data");
}

// Text in any script comes back as typed on every road that keeps it: a macro file written in
// UTF-8 by another editor, the editor's own Save (the code page when it holds every character,
// else UTF-8) and the save name of a macro. A file that keeps a text in the code page alone (an
// inserted text of a data file, an element's name of a circuit) refuses, naming them, the
// characters the code page lacks, and keeps the others as typed.
TEST_F(MacroFiles, TextInAnyScriptIsKeptAsTyped)
{
    struct Case
    {
        const char* what;
        std::string name;
        bool codePage; // every character is one of the code page's
        const char* lacking;
    };
    const Case cases[] = {
        { "ASCII", "Pb_10uM", true, "" },
        { "Latin-1 accents", "caf\xC3\xA9 \xC3\x9C", true, "" },
        { "code-page bytes that would form UTF-8", "\xC3\x83\xC2\xA9", true, "" },
        { "Turkish",
          "\xC4\xB0stanbul \xC4\xB1\xC5\x9F\xC4\x9F",
          false,
          "\"\xC4\xB0\", \"\xC4\xB1\", \"\xC5\x9F\" and \"\xC4\x9F\"" },
        { "Greek", "\xCE\xB1\xCE\xB2", false, "\"\xCE\xB1\" and \"\xCE\xB2\"" },
        { "Chinese beside Latin",
          "\xE6\xB5\x8B\xE8\xAF\x95_caf\xC3\xA9 \xC4\xB0\xC4\xB1",
          false,
          "\"\xE6\xB5\x8B\", \"\xE8\xAF\x95\", \"\xC4\xB0\" and \"\xC4\xB1\"" },
        { "an emoji", "run \xF0\x9F\x98\x80", false, "\"\xF0\x9F\x98\x80\"" },
    };
    doc.m_setup.m_iPointCount = 3;
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string tag = std::to_string(++k);

        // A macro in UTF-8 from any editor: its save line names the file as typed.
        ui.Reset();
        const std::string macroText = "fileoverride\r\nfolder:" + dir + "\r\nsave:" + c.name + "_" + tag;
        EXPECT_EQ(doc.RunMacroFile(Write("utf8_" + tag + ".txt", macroText)), 1);
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(dir + "/" + c.name + "_" + tag + ".bin")))
            << Texts().size();
        EXPECT_EQ(ReadText(dir + "/utf8_" + tag + ".txt", "txt"), macroText);

        // The editor's Save, read back by the start-up road.
        ui.Reset();
        g_strMacroText = "disp:" + c.name;
        const std::string saved = dir + "/saved_" + tag + ".mcr";
        ui.AnswerFile({ true, { saved }, 1 });
        EXPECT_TRUE(Edit("click Save; cancel").empty());
        const std::string body = Read(saved).substr(4);
        if (c.name == "\xC3\x83\xC2\xA9")
            EXPECT_EQ(body, "disp:" + c.name) << "code-page bytes that read as UTF-8 go as UTF-8";
        else
            EXPECT_EQ(body, c.codePage ? plat::Utf8ToCodePage("disp:" + c.name) : "disp:" + c.name);
        EXPECT_EQ(ReadText(saved, "mcr"), "disp:" + c.name);

        // An inserted text and an element's name: kept as typed, or the lacking characters named.
        CInstext label;
        plat::DialogDriver text(label);
        text.Open();
        ASSERT_TRUE(text.Run("set Text=\"" + c.name + "\"; ok")) << text.Error();
        EXPECT_EQ(text.Ended(), c.codePage);
        EXPECT_EQ(label.m_szText, c.codePage ? c.name : std::string());
        CSimR element;
        plat::DialogDriver name(element);
        name.Open();
        const std::string nine = macro::FirstCharacters(c.name, 9);
        ASSERT_TRUE(name.Run("set Name=\"" + nine + "\"; ok")) << name.Error();
        EXPECT_EQ(name.Ended(), c.codePage);
        EXPECT_EQ(element.m_name, c.codePage ? nine : std::string());
        if (c.codePage) {
            EXPECT_TRUE(ui.Boxes().empty());
        } else {
            ASSERT_EQ(ui.Boxes().size(), 2u);
            EXPECT_EQ(ui.Boxes()[0].text,
                      std::string("The file keeps this text in the Windows-1252 code page, which has no ") + c.lacking
                          + ". Enter the text without them.");
        }
    }
}

// A text whose UTF-8 form is longer than a macro file holds is refused with the reason: the
// characters the code page lacks, or code-page bytes that would read back as other characters.
TEST(MacroFileBytes, TooLongInUtf8IsRefusedSayingWhy)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* why;
    };
    const Case cases[] = {
        { "a character the code page lacks", "\xC4\xB0stanbul", "lacks (\"\xC4\xB0\")" },
        { "code-page bytes that form UTF-8", "\xC3\x83\xC2\xA9\xC3\x83\xC2\xA9 ab", "would read back as other" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes;
        EXPECT_TRUE(macro::EncodeMacroText(c.text, false, c.text.size(), bytes));
        EXPECT_EQ(bytes, c.text);
        EXPECT_FALSE(macro::EncodeMacroText(c.text, false, c.text.size() - 1, bytes));
        const std::string message = macro::TooLongToSave(c.text, c.text.size() - 1);
        EXPECT_NE(message.find(c.why), std::string::npos) << message;
        EXPECT_EQ(message.find("()"), std::string::npos) << message;
    }
}

} // namespace
