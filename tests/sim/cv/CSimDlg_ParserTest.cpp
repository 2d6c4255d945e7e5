// The mechanism parser: accepted forms with their reaction rows, the edit errors with their
// exact boxes, the pair check, the limits on species, characters and equations, and the presets.
#include "sim/cv/CSimDlg.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

class MechanismParser : public ectest::UiTest
{
protected:
    // Parses with the boxes cleared first, so that each case sees its own alone. The dialog stays
    // the same within a test, so nothing left in the tables by the previous text may show through.
    int Parse(const std::string& text)
    {
        ui.Reset();
        dlg.m_workingMechanism = text;
        return dlg.ParseMechanism();
    }
    // Reaction rows count from 1 and read: a 0, first reactant, second reactant or electron, first
    // product, second product. Species stand as their number, 99 is an electron taken up and -99
    // one given off.
    std::array<int, 5> Row(int r) const
    {
        std::array<int, 5> row{};
        std::copy(std::begin(dlg.m_reactionTable[r]), std::end(dlg.m_reactionTable[r]), row.begin());
        return row;
    }
    // The letters fill slots 1 to 9 in order of appearance, so the first empty slot ends them.
    std::string Letters() const
    {
        std::string out;
        for (int k = 1; k < 10 && dlg.m_speciesLetters[k]; ++k)
            out += static_cast<char>(dlg.m_speciesLetters[k]);
        return out;
    }
    // The text table counts from 0 where the reaction rows count from 1, hence r - 1. The bound of
    // 8 is the row length.
    std::string Equation(int r) const
    {
        std::string out;
        for (int k = 0; k < 8 && dlg.m_equationText[r - 1][k]; ++k)
            out += static_cast<char>(dlg.m_equationText[r - 1][k]);
        return out;
    }
    std::string Box() const { return ui.Boxes().empty() ? std::string() : ui.Boxes().back().text; }

    CSimDlg dlg;
};

TEST_F(MechanismParser, AcceptedFormsGiveTheirRows)
{
    struct Case
    {
        const char* what;
        const char* text;
        int equations;
        const char* letters;
        std::vector<std::array<int, 5>> rows;
    };
    const Case cases[] = {
        { "with a final line end", "A + e = B\r\n", 1, "AB", { { 0, 1, 99, 2, 0 } } },
        { "without one", "A + e = B", 1, "AB", { { 0, 1, 99, 2, 0 } } },
        { "typed without blanks", "A+e=B", 1, "AB", { { 0, 1, 99, 2, 0 } } },
        { "an empty last line is no equation", "A + e = B\r\n\r\n", 1, "AB", { { 0, 1, 99, 2, 0 } } },
        { "an oxidation", "A - e = B", 1, "AB", { { 0, 1, -99, 2, 0 } } },
        { "X = e + Y is a reduction", "A = e + B", 1, "AB", { { 0, 1, 99, 2, 0 } } },
        { "a minus between reactants adds",
          "A + e = B\r\nA - B = C",
          2,
          "ABC",
          { { 0, 1, 99, 2, 0 }, { 0, 1, 2, 3, 0 } } },
        { "EC'", "A + e = B\r\nB = A\r\n", 2, "AB", { { 0, 1, 99, 2, 0 }, { 0, 2, 0, 1, 0 } } },
        { "letters ignore case, the first kept",
          "a + e = B\r\nA = C",
          2,
          "aBC",
          { { 0, 1, 99, 2, 0 }, { 0, 1, 0, 3, 0 } } },
        { "second order both sides",
          "A + e = B\r\nA + B = C + D",
          2,
          "ABCD",
          { { 0, 1, 99, 2, 0 }, { 0, 1, 2, 3, 4 } } },
        { "one side twice", "A + e = B\r\nA + A = C", 2, "ABC", { { 0, 1, 99, 2, 0 }, { 0, 1, 1, 3, 0 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Parse(c.text)) << Box();
        EXPECT_EQ(dlg.m_equationCount, c.equations);
        EXPECT_EQ(Letters(), c.letters);
        EXPECT_EQ(dlg.m_speciesCount, static_cast<int>(std::string(c.letters).size()));
        for (std::size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(Row(static_cast<int>(r) + 1), c.rows[r]) << "row " << r + 1;
        EXPECT_TRUE(ui.Boxes().empty());
    }
    // Blanks are dropped before the text is stored, and A+B=C+D with its terminating zero fills a
    // row of eight exactly.
    ASSERT_TRUE(Parse("A+e=B\r\nA + B = C + D"));
    EXPECT_EQ(Equation(1), "A+e=B");
    EXPECT_EQ(Equation(2), "A+B=C+D");
}

TEST_F(MechanismParser, ErrorsShowTheirBoxes)
{
    struct Case
    {
        const char* what;
        const char* text;
        const char* box;
    };
    // Where a text breaks two rules, the order of the checks shows: ten species without an
    // electron transfer report the missing electron. Two line ends after the last equation are
    // accepted, a third is an error. A pair counts as the same in either order and on either side,
    // so B + A clashes with A + B even as products. The ten-species texts skip the letter E, which
    // stands for the electron.
    const Case cases[] = {
        { "empty text", "", "At least one electron transfer is required." },
        { "three line ends", "A + e = B\r\n\r\n\r\n", "Error in line 2: \r\nSyntex error." },
        { "empty first line", "\r\nA + e = B", "Error in line 1: \r\nThis line is empty." },
        { "empty line further down", "A + e = B\r\n\r\nB = C", "Error in line 2: \r\nSyntex error." },
        { "blanks alone on line 1", "   ", "Error in line 1:    \nThis line is empty." },
        { "blanks alone later", "A + e = B\r\n  ", "Error in line 2:   \nSyntex error." },
        { "same species both sides",
          "A + e = a",
          "Error in line 1: A + e = a\nThe same species can not appear at both sides." },
        { "electron first", "e + A = B", "Error in line 1: e + A = B\nSyntex error." },
        { "electron third reactant", "A + B + e = C", "Error in line 1: A + B + e = C\nSyntex error." },
        { "third order",
          "A + e = B\r\nA + B + C = D",
          "Error in line 2: A + B + C = D\nNo higher than 2nd order reactions." },
        { "two-letter species",
          "A + e = B\r\nAB = C",
          "Error in line 2: AB = C\nSpecies should be represented by one letter." },
        { "line ending in a sign", "A + e = B\r\nA + B = C +", "Error in line 2: A + B = C +\nIncomplete equation." },
        { "electron with two products", "A + e = B + C", "Error in line 1: A + e = B + C\nSyntex error." },
        { "minus between products",
          "A + e = B\r\nA = B - C",
          "Error in line 2: A = B - C\nSpecies should be represented by one letter." },
        { "no electron, ten species",
          "A = B\r\nC = D\r\nF = G\r\nH = I\r\nJ = K",
          "At least one electron transfer is required." },
        { "ten species", "A + e = B\r\nC = D\r\nF = G\r\nH = I\r\nJ = K", "No more than 9 species are allowed." },
        { "reactant pair again",
          "A + e = B\r\nA + B = C\r\nB + A = D",
          "Error in line 3.\nSame two species can not appear more than once." },
        { "reactant pair as products",
          "A + e = B\r\nA + B = C\r\nD = B + A",
          "Error in line 3.\nSame two species can not appear more than once." },
        // The simulation and data files keep the mechanism in the code page alone.
        { "a character the code page lacks",
          "A + e = B \xE2\x86\x92 fast",
          "The file keeps this text in the Windows-1252 code page, which has no \"\xE2\x86\x92\". Enter the text "
          "without them." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Parse(c.text));
        // Exactly one box: parsing stops at the first error it reports.
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].caption, "Edit Error");
        EXPECT_EQ(Box(), c.box);
    }
}

// Lines longer than the table keeps and more equations than it holds end in a box; nothing is
// written past the tables (run under the address sanitizer).
TEST_F(MechanismParser, OverlongLinesAndTextsEndInABox)
{
    // Twenty letters in a row: the box quotes the whole line, while the tables keep what fits,
    // nine species and seven characters plus the zero.
    EXPECT_FALSE(Parse("A + e = B\r\nABCDFGHIJKLMNOPQRSTU"));
    EXPECT_EQ(Box(), "Error in line 2: ABCDFGHIJKLMNOPQRSTU\nSyntex error.");
    EXPECT_EQ(Letters(), "ABCDFGHIJ");
    EXPECT_EQ(Equation(2), "ABCDFGH");

    EXPECT_FALSE(Parse("A + e = B\r\nQ+R+S+T+U+V+W+X+Y+Z=P"));
    EXPECT_EQ(Box(), "Error in line 2: Q+R+S+T+U+V+W+X+Y+Z=P\nNo higher than 2nd order reactions.");

    // The two transfers and eleven steps make 13 equations over the nine species A to J without E,
    // so both limits are reached and still accepted.
    std::string lines = "A + e = B\r\nB + e = C\r\n";
    const char* steps[] = { "C = D", "D = F", "F = G", "G = H", "H = I", "I = J",
                            "J = A", "A = C", "B = D", "C = F", "D = G" };
    for (const char* step : steps)
        lines += std::string(step) + "\r\n";
    ASSERT_TRUE(Parse(lines)) << Box();
    EXPECT_EQ(dlg.m_equationCount, 13);
    EXPECT_FALSE(Parse(lines + "F = H\r\n"));
    EXPECT_EQ(Box(), "Error in line 14: F = H\nSyntex error.");
    // A further line after the fourteenth does not change which line is blamed; the quoted text
    // then also carries the carriage return of its line end.
    EXPECT_FALSE(Parse(lines + "F = H\r\nG = I"));
    EXPECT_EQ(Box(), "Error in line 14: F = H\r\nSyntex error.");
}

TEST_F(MechanismParser, PresetsParseAndNameTheirLists)
{
    EXPECT_EQ(CSimDlg::PresetText(0), "");
    EXPECT_EQ(CSimDlg::PresetText(1), "A + e = B\r\n");
    EXPECT_STREQ(CSimDlg::PresetName(7), "EC'");
    EXPECT_STREQ(CSimDlg::PresetName(10), "Square Scheme");
    // Slot 0 stands for User Input, which has no text, and the loop skips it.
    const int species[] = { 0, 2, 3, 4, 5, 3, 3, 2, 4, 5, 4 };
    const int equations[] = { 0, 1, 2, 3, 4, 2, 2, 2, 3, 4, 5 };
    for (int k = 1; k < CSimDlg::kPresetCount; ++k) {
        SCOPED_TRACE(CSimDlg::PresetName(k));
        ASSERT_TRUE(Parse(CSimDlg::PresetText(k))) << Box();
        EXPECT_EQ(dlg.m_speciesCount, species[k]);
        EXPECT_EQ(dlg.m_equationCount, equations[k]);
    }
    // The loop leaves the Square Scheme parsed. Its fifth equation, A + D = C + B, gives 1, 4, 3,
    // 2, since the letters first appear in the order A, B, C, D.
    EXPECT_EQ(Letters(), "ABCD");
    EXPECT_EQ(Row(5), (std::array<int, 5>{ 0, 1, 4, 3, 2 }));
}

} // namespace
