// The macro checker: line rules and accepted parameters, loop pairs, subroutines, and the folder
// and file-name tests, which must never touch a file that is there.
#include "macro/CMacro.h"
#include "platform/files.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

namespace {

// Feeds macro texts to CMacro::CheckAll and compares the message shown, with an empty string
// standing for a text that passes. Tables of cases cover the line rules and the pairing of loops
// and subroutines; FileChecks adds a temporary folder with real files to test names against. Check
// resets the recorded boxes and beeps but not the macro object, so its folder, override flag and
// file-number offsets carry over from one check to the next within a test. Some tests rely on that
// and others have to undo it.
class Checker : public ectest::UiTest
{
protected:
    // The three checks on a text; the text of the box shown, empty when the text passed.
    std::string Check(const std::string& text)
    {
        macro.m_strText = text;
        ui.Reset();
        const int passed = macro.CheckAll();
        // The return value and the box must agree: a failure without a message, or a message on a
        // text that passed, is an error in itself.
        EXPECT_EQ(passed != 0, ui.Boxes().empty()) << text;
        return ui.Boxes().empty() ? std::string() : ui.Boxes().back().text;
    }

    CMacro macro;
};

struct CheckCase
{
    const char* text;
    const char* message; ///< "" when the text passes
};

// Names ignore case and spaces, = works like a colon, and limits are inclusive: ei:10 and ei=-10
// pass. Blank lines count towards the line number, and a # comment is cut from the quoted line. A
// comma is reported only if the value without it is in range: eh: 0,5 reads as 5 and gets the
// comma message. For commands without a parameter a digit decides: efon:x passes, efon:1 does not.
// The upper limit of cl prints as 100000000376832 because that is the float nearest to 1e14.
const CheckCase kLineCases[] = {
    { "ei:0.5\r\nEI:0.5\r\ne i:0.5\r\nei:10\r\nei=-10", "" },
    { "ei:12", "Error in line 1: ei:12\nParameter range between -10.000000 and 10.000000." },
    { "ei:0.5\r\n\r\nel : 20 # too high",
      "Error in line 3: el : 20 \nParameter range between -10.000000 and 10.000000." },
    { "ei:0.1\r\nsens:1e-6\r\neh: 0,5",
      "Error in line 3: eh: 0,5\nParameter should have a decimal point, not a comma." },
    // Read without its comma a value out of range: the range error, as for ei:15.
    { "ei:1,5", "Error in line 1: ei:1,5\nParameter range between -10.000000 and 10.000000." },
    { "ei:1, 5", "Error in line 1: ei:1, 5\nParameter range between -10.000000 and 10.000000." },
    { "v:0 ,5", "Error in line 1: v:0 ,5\nParameter should have a decimal point, not a comma." },
    { "v:, 5", "Error in line 1: v:, 5\nParameter should have a decimal point, not a comma." },
    { "header:0,5 mM\r\nnote:1,5\r\ndisp:1,5", "" },
    { "-- scan rates: 0,1 and 0,2 V/s\r\n/ 0,5\r\n\\ 1,5", "" },
    { "efon:1,5", "Error in line 1: efon:1,5\nThe command should not have a parameter." },
    { "v:,5", "Error in line 1: v:,5\nParameter should have a decimal point, not a comma." },
    { "ei:0.1\r\nel:-,5", "Error in line 2: el:-,5\nParameter should have a decimal point, not a comma." },
    { "scanrate:0,1", "Error in line 1: scanrate:0,1\nInvalid command." },
    { "ei:0.5V\r\nqt:2 s\r\nsens:1e-6A\r\nei:.5\r\nel:-.5", "" },
    { "ei:-1.627r-6", "Error in line 1: ei:-1.627r-6\nParameter should be a number." },
    { "ei:1 5", "Error in line 1: ei:1 5\nParameter should be a number." },
    { "qt:500ms", "Error in line 1: qt:500ms\nParameter should be a number." },
    { "cl:1e14\r\nsens:0.1\r\ne2d:0.2\r\ne2d:-0.2\r\ntotalpoint:8192\r\ntotalpoint:65536\r\nfileno:0", "" },
    { "cl:0", "Error in line 1: cl:0\nParameter range between 1.000000 and 100000000376832.000000." },
    { "sens:0", "Error in line 1: sens:0\nParameter range between 0.000000 and 0.100000." },
    { "totalpoint:8191", "Error in line 1: totalpoint:8191\nParameter range between 8192.000000 and 65536.000000." },
    { "for:0", "Error in line 1: for:0\nParameter range between 1.000000 and 99999.000000." },
    { "for:2.5\r\nnext", "" },
    { "ei", "Error in line 1: ei\nThe command should have a parameter but not found." },
    { "ei:", "Error in line 1: ei:\nThe command should have a parameter but not found." },
    { "ei:abc", "Error in line 1: ei:abc\nThe command should have a parameter but not found." },
    { "efon:x\r\nmbox:Done\r\nwbox:All done\r\nrdvers\r\nforcequit:bobbotbxyk", "" },
    { "efon:1", "Error in line 1: efon:1\nThe command should not have a parameter." },
    { "mbox:Run 2", "Error in line 1: mbox:Run 2\nThe command should not have a parameter." },
    { ":12", "Error in line 1: :12\nThe command should not have a parameter." },
    { "note: run 12\r\nheader:A1\r\ndisp:3\r\n\r\n   \r\n# 5\r\n; 6\r\n/ 7\r\n\\ 8\r\n- 9", "" },
    { "pn:P\r\npn:n\r\nsecmmode:e\r\nsecmmode:ci\r\ndir:Z\r\ntech:cv\r\nTECH:dpp", "" },
    { "pn:x", "Error in line 1: pn:x\nParameter should be <p> or <n>." },
    { "dir:w", "Error in line 1: dir:w\nParameter should be <x>, <y> or <z>." },
    { "secmmode:x", "Error in line 1: secmmode:x\nParameter should be <i> or <E>." },
    { "tech:secm", "Error in line 1: tech:secm\nInvalid technique for this model." },
    { "tech:qcm", "Error in line 1: tech:qcm\nInvalid technique for this model." },
    { "tech:nothing", "Error in line 1: tech:nothing\nInvalid technique for this model." },
    { "sens5x:1e-6", "Error in line 1: sens5x:1e-6\nInvalid command." },
    { "incramp:1", "Error in line 1: incramp:1\nInvalid command." },
    { "save:", "Error in line 1: save:\nFilename has to be provided." },
};

// A fault in a line wins over a pairing fault: for:0 also lacks its next, yet its row expects the
// range message.
TEST_F(Checker, LinesAndTheirParameters)
{
    for (const auto& c : kLineCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Check(c.text), c.message);
    }
}

TEST_F(Checker, ErrorBoxes)
{
    // Check resets the recorder each time, so the beep counted here does not reach the pairing
    // check below, which has to end with none.
    Check("ei:12");
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Macro Error");
    EXPECT_EQ(ui.Boxes()[0].icon, plat::MsgIcon::Warning);
    EXPECT_EQ(ui.Beeps().size(), 1u);
    // The pairing checks show their message without a beep and without a line.
    Check("next");
    EXPECT_EQ(ui.Boxes().back().caption, "Macro Error");
    EXPECT_TRUE(ui.Beeps().empty());
}

// Equal counts are not enough. A lone next is "not paired", but next before for:2, or fora closed
// by nextb, has matching counts and is "not paired properly". Subroutines may not nest, so two
// subs followed by two rets fail. A call may come before its sub or stand inside another one, but
// the name is matched with its case: call:X does not find sub:x.
const CheckCase kPairCases[] = {
    { "fora:2\r\nforb:3\r\nnextb\r\nnexta", "" },
    { "for:2\r\nfor:3\r\nnext\r\nnext", "" },
    { "fora:2\r\nforb:3\r\nnexta\r\nnextb", "For...Next loop are not paired properly." },
    { "next\r\nfor:2", "For...Next loop are not paired properly." },
    { "fora:2\r\nnextb", "For...Next loop are not paired properly." },
    { "next", "For...Next loop are not paired." },
    { "call:x\r\nend\r\nsub:x\r\nret\r\nsub:y\r\ncall:x\r\nret", "" },
    { "sub:a\r\nsub:b\r\nret\r\nret", "sub and ret are not paired." },
    { "ret\r\nsub:a", "sub and ret are not paired." },
    { "sub:a", "sub and ret are not paired." },
    { "sub:a\r\nret\r\nsub:a\r\nret", "Different subroutine can not have same name." },
    { "sub:\r\nret", "Subroutine without a name." },
    { "call:\r\nsub:x\r\nret", "Call without a subroutine name." },
    { "call:X\r\nsub:x\r\nret", "Called subroutine does not exist." },
};

TEST_F(Checker, LoopsAndSubroutinesPair)
{
    for (const auto& c : kPairCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Check(c.text), c.message);
    }
}

// Folder and file-name tests: they probe with names of their own and never open, truncate or
// remove a file that is there.
class FileChecks : public Checker
{
protected:
    void SetUp() override
    {
        Checker::SetUp();
        dir = ectest::MakeTempDir("macro");
        // A file known to be there, whose content shows afterwards whether a check touched it.
        Write(dir + "/a.bin", "keep me");
    }

    static void Write(const std::string& path, const std::string& content)
    {
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the next check runs. An existing file is replaced.
        std::ofstream(path, std::ios::binary) << content;
    }

    static std::string Read(const std::string& path)
    {
        // A file that cannot be opened reads as an empty string, the same as an empty one.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Counts directory entries, so a symbolic link counts as one even when its target does not
    // exist.
    int FilesIn() const { return static_cast<int>(std::distance(std::filesystem::directory_iterator(dir), {})); }

    std::string dir;
};

TEST_F(FileChecks, FolderAndNewFilesPassAndLeaveNothingBehind)
{
    EXPECT_EQ(Check("folder:" + dir + "/\r\nsave:run.dat\r\ntsave:run\r\ncsvsave:run.x.y\r\nfile:a"), "");
    // The folder is kept without its closing separator, whether that was a slash or, as in the
    // next check, a backslash.
    EXPECT_EQ(macro.m_strMacroFolder, dir);
    EXPECT_EQ(Check("folder:" + dir + "\\"), "");
    EXPECT_EQ(macro.m_strMacroFolder, dir);
    EXPECT_EQ(Read(dir + "/a.bin"), "keep me");
    // Only a.bin may be left; a probe file that was not removed would raise the count.
    EXPECT_EQ(FilesIn(), 1);
}

TEST_F(FileChecks, ExistingFilesAreRefusedUntilOverrideAndSurvive)
{
    Write(dir + "/locked.bin", "data");
    ::chmod((dir + "/locked.bin").c_str(), 0);
    // A link to nothing: a test that follows links would call the name free, and creating the file
    // would write through to the target. The name has to count as taken and the target must not
    // appear.
    std::filesystem::create_symlink(dir + "/nowhere", dir + "/dangling.bin");
    const std::string folder = "folder:" + dir + "\r\n";
    EXPECT_EQ(Check(folder + "save:a"), "Error in line 2: save:a\nFile " + dir + "/a.bin already exists.");
    // The extension given is replaced by .bin, so a.dat collides with a.bin.
    EXPECT_EQ(Check(folder + "save:a.dat"), "Error in line 2: save:a.dat\nFile " + dir + "/a.bin already exists.");
    EXPECT_EQ(Check(folder + "save:locked.txt"),
              "Error in line 2: save:locked.txt\nFile " + dir + "/locked.bin already exists.");
    EXPECT_EQ(Check(folder + "save:dangling"),
              "Error in line 2: save:dangling\nFile " + dir + "/dangling.bin already exists.");
    // Once a check has passed a fileoverride line, existing files pass, also above it.
    EXPECT_EQ(Check(folder + "save:a\r\nfileoverride"),
              "Error in line 2: save:a\nFile " + dir + "/a.bin already exists.");
    // The check above stopped at its second line and never reached fileoverride. Here the flag is
    // set first and stays in macro, which is why the next text passes without an override line of
    // its own. These checks cannot be reordered.
    EXPECT_EQ(Check(folder + "fileoverride\r\nsave:a"), "");
    EXPECT_EQ(Check(folder + "save:a\r\nsave:locked"), "");

    ::chmod((dir + "/locked.bin").c_str(), 0600);
    EXPECT_EQ(Read(dir + "/a.bin"), "keep me");
    // Readable again only because the mode was restored just above.
    EXPECT_EQ(Read(dir + "/locked.bin"), "data");
    EXPECT_FALSE(std::filesystem::exists(dir + "/nowhere"));
    // a.bin, locked.bin and the link itself.
    EXPECT_EQ(FilesIn(), 3);
}

TEST_F(FileChecks, NamesASaveWritesInsideLoopsAreCheckedAsThePlainName)
{
    for (const char* name : { "rs_2.bin", "x_A2_3.bin", "y_13.bin", "z_3.bin", "w_02.bin", "q_A2_1.bin", "q_A1_2.bin" })
        Write(dir + "/" + name, "first run");
    struct Case
    {
        const char* what;
        const char* text;  ///< after a folder line
        const char* taken; ///< the name error 5 quotes, "" when the text passes
    };
    // A save inside a loop adds the pass number to the name: for:2 with save:rs writes rs_1 and
    // rs_2, and a lettered loop adds its letter, so pass 2 of fora and pass 3 of for give x_A2_3.
    // Numbers are not padded, so w_02 is never written. Both q files are taken, but A1_2 comes
    // before A2_1 and is the one reported. With fileno:10 the third pass gives 10 + 3 = 13; the
    // row after it passes only because that offset ends with its own check.
    const Case cases[] = {
        { "the second pass's name", "for:2\r\nrun\r\nsave:rs\r\nnext", "rs_2.bin" },
        { "a pass beyond the count", "for:2\r\nsave:z\r\nnext", "" },
        { "a name the runner never writes", "for:2\r\nsave:w\r\nnext", "" },
        { "another extension", "for:2\r\ntsave:rs\r\nnext", "" },
        { "after the loop", "for:2\r\nnext\r\nsave:rs", "" },
        { "nested loops", "fora:2\r\nfor:3\r\nsave:x\r\nnext\r\nnexta", "x_A2_3.bin" },
        { "the first written of two", "fora:2\r\nfor:2\r\nsave:q\r\nnext\r\nnexta", "q_A1_2.bin" },
        { "a file-number offset", "fileno:10\r\nfor:3\r\nsave:y\r\nnext", "y_13.bin" },
        { "without the offset", "for:3\r\nsave:y\r\nnext", "" },
        { "the same override", "fileoverride\r\nfor:2\r\nsave:rs\r\nnext", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        macro.m_bOverride = 0; // a fileoverride line of an earlier case stays while the object lives
        const std::string text = "folder:" + dir + "\r\n" + c.text;
        const std::string message = Check(text);
        if (!*c.taken) {
            EXPECT_EQ(message, "");
            continue;
        }
        // Only the end is compared, since the line number and the quoted command differ from case
        // to case.
        EXPECT_TRUE(message.ends_with(std::string("\nFile ") + dir + "/" + c.taken + " already exists.")) << message;
    }
    // The offsets the document keeps from an earlier macro count as well.
    macro.m_bOverride = 0;
    // Entry 0 belongs to the plain for loop: 12 + pass 1 gives y_13.
    macro.m_iFileNoOffset[0] = 12;
    EXPECT_EQ(Check("folder:" + dir + "\r\nfor:1\r\nsave:y\r\nnext"),
              "Error in line 3: save:y\nFile " + dir + "/y_13.bin already exists.");
    EXPECT_EQ(Read(dir + "/rs_2.bin"), "first run");
    // The seven files written above and a.bin from SetUp.
    EXPECT_EQ(FilesIn(), 8);
}

TEST_F(FileChecks, UnwritableFolder)
{
    EXPECT_EQ(Check("folder:/nonexistent/x"),
              "Error in line 1: folder:/nonexistent/x\nFile folder /nonexistent/x invalid.");
    // No folder line this time: the bad folder from the check before is still in macro, and the
    // error now falls on the save line.
    EXPECT_EQ(Check("save:y"), "Error in line 1: save:y\nFile folder /nonexistent/x invalid.");
}

} // namespace
