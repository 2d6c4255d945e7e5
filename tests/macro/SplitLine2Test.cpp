// The macro editor's second line splitter: separators, comments, blanks and the command filter,
// lines of more than one line, and a line longer than the splitters' work buffer.
#include "macro/CMacro.h"

#include <gtest/gtest.h>

#include <string>

TEST(SplitLine2, SplitsAsTheEditorReadsLines)
{
    struct Case
    {
        const char* line;
        const char* cut;
        const char* command;
        const char* param;
    };
    const Case cases[] = {
        { "cv: 1 ; comment", "cv: 1 ", "cv", "1" },
        { "tech = cv:x", "tech = cv:x", "tech", "cv:x" },
        { "  run  ", "  run  ", "run", "" },
        { "e i(v): 0.5 # note", "e i(v): 0.5 ", "eiv", "0.5" },
        { "ei = 0.2\r\nrun", "ei = 0.2", "ei", "0.2" },
        { "\tsens:\t1e-6", "\tsens:\t1e-6", "sens", "\t1e-6" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CMacro editor;
        editor.m_strLine2 = c.line;
        editor.SplitLine2();
        EXPECT_EQ(editor.m_strLine2, c.cut);
        EXPECT_EQ(editor.m_strCommand2, c.command);
        EXPECT_EQ(editor.m_strParam2, c.param);
        // The first splitter's strings are not touched.
        EXPECT_TRUE(editor.m_strCommand.empty());
    }
}

TEST(SplitLine2, CutsALongLineToTheWorkBuffer)
{
    CMacro editor;
    editor.m_strLine2 = "folder: /" + std::string(4990, 'a') + "\xc3\xa9"; // 5000 characters, 5001 bytes
    editor.SplitLine2();
    EXPECT_EQ(editor.m_strLine2.size(), CMacro::kWorkChars - 1);
    EXPECT_EQ(editor.m_strCommand2, "folder");
    EXPECT_EQ(editor.m_strParam2, "/" + std::string(1014, 'a'));

    // Characters, not bytes, are counted: 1100 two-byte letters keep 1023 of them whole.
    editor.m_strLine2 = std::string(1, 'x') + "=";
    for (int k = 0; k < 1100; ++k)
        editor.m_strLine2 += "\xc3\xa9";
    editor.SplitLine2();
    EXPECT_EQ(editor.m_strLine2.size(), 2u + 2u * 1021u);
    EXPECT_EQ(editor.m_strParam2.size(), 2u * 1021u);
}
