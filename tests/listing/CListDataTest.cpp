// The listing object: number formats, the two sinks and their code page, the header section,
// and a file that cannot be opened or written.
#include "listing/CListData.h"

#include "listing/ListingFixture.h"
#include "support/SmallTmpfs.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

namespace {

using ectest::DialogText;
using ectest::FileText;
using ectest::Lines;

struct NumberCase
{
    float value;
    const char* text;
};

TEST(ListFormats, NumbersFixedAndExponents)
{
    CListData list(1);
    const NumberCase numbers[] = {
        { 0.0f, "0" },         { 0.0005f, "5e-4" },     { 1000.0f, "1000" },   { 1000.25f, "1e+3" },
        { -2.5f, "-2.5" },     { 0.654321f, "0.6543" }, { 3.14159f, "3.142" }, { 99.96f, "100." },
        { 2.9996f, "3." },     { 2500.0f, "2.5e+3" },   { 0.1f, "0.1" },       { 0.001f, "0.001" },
        { 0.05f, "0.05" },     { 12.34f, "12.3" },      { 150.7f, "151" },     { 1e-6f, "1e-6" },
        { 100000.0f, "1e+5" }, { 1.5e-5f, "1.5e-5" },   { -0.0f, "0" },        { 2.0004f, "2" },
    };
    for (const NumberCase& c : numbers)
        EXPECT_STREQ(list.FormatNumber(c.value), c.text) << c.value;

    EXPECT_STREQ(list.FormatExp(0.000123f, 3), "1.230e-4");
    EXPECT_STREQ(list.FormatExp(1234.5f, 0), "1e+3");
    EXPECT_STREQ(list.FormatExp(-1e-20f, 2), "-1.00e-20");
    EXPECT_STREQ(list.FormatExp(1.0f, 12), "1.000000000e+0"); // beyond 8 decimals: 9
    EXPECT_STREQ(list.FormatFixed(2.5f, 0), "2");
    EXPECT_STREQ(list.FormatFixed(-0.125f, 5), "-0.12500");
    EXPECT_STREQ(list.FormatFixed(1.0f, -1), "1.000000");

    EXPECT_EQ(CListData::SeparatorText(0), ", ");
    EXPECT_EQ(CListData::SeparatorText(1), "\t");
    EXPECT_EQ(CListData::SeparatorText(2), " ");
    EXPECT_EQ(CListData::SeparatorText(3), "\n");
    EXPECT_EQ(CListData::SeparatorText(7), ", ");
}

TEST(ListFormats, AValueThatCannotBeFormedIsWrittenAsTheLibraryWritesIt)
{
    // Infinities and not-a-number as the number formatting writes them, never as a number the
    // data did not hold.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CListData list(1);
    EXPECT_STREQ(list.FormatExp(inf, 3), "inf");
    EXPECT_STREQ(list.FormatExp(-inf, 3), "-inf");
    EXPECT_STREQ(list.FormatExp(nan, 3), "nan");
    EXPECT_STREQ(list.FormatFixed(nan, 1), "nan");
    EXPECT_STREQ(list.FormatNumber(-inf), "-inf");
    EXPECT_STREQ(list.FormatNumber(nan), "nan");

    // An impedance point stored as infinities: its modulus and phase are what they give.
    auto imp = ectest::NewListing(17, { 0.5f, 1.5f }, { inf, 2000.0f, -inf, -1000.0f });
    imp->m_bListData = 1;
    const std::string text = FileText(*imp);
    EXPECT_NE(text.find("inf, -inf, inf, "), std::string::npos) << text;
}

// A header listing of a run on 2024-01-05 at 09:07:03 with model 1960 revision 3.
std::unique_ptr<CListData> HeaderListing(int technique)
{
    auto list = ectest::NewListing(technique, {}, {});
    list->m_bListMemo = 1;
    list->m_iRunYear = 2024;
    list->m_iRunMonth = 1;
    list->m_iRunDay = 5;
    list->m_iRunHour = 9;
    list->m_iRunMinute = 7;
    list->m_iRunSecond = 3;
    list->m_iDataModel = 1960;
    list->m_iModelRev = 3;
    list->m_strFileName = "/data/Run1.bin";
    return list;
}

TEST(ListHeader, DateModelFileAndTexts)
{
    auto list = HeaderListing(0);
    list->m_bSrcExperiment = 1;
    list->m_bSrcIntDummy = 1;
    list->m_bProcSemiIntegral = 1;
    list->m_bProcSemiDeriv = 1;
    list->m_bRefElectrode = 1;
    list->m_strRefElectrode = "Ag/AgCl";
    list->m_strHeader = "Café";
    list->m_strNote = "note";
    const std::string expected = "Jan. 5, 2024   09:07:03\r\n"
                                 "Cyclic Voltammetry\r\n"
                                 "File: /data/Run1.bin\r\n"
                                 "Data Source:  Int Dummy\r\n"
                                 "Instrument Model:  QEL1960C\r\n"
                                 "Data Proc:  Semi-Derivative\r\n"
                                 "Data Proc:  Semi-Integral\r\n"
                                 "Ref. Electrode: Ag/AgCl\r\n"
                                 "Header: Caf\xE9\r\n"
                                 "Note: note\r\n"
                                 "\r\n";
    EXPECT_EQ(FileText(*list), expected);

    // Revision 0 has no letter; the line keeps the column the importer reads the model at.
    auto plain = HeaderListing(0);
    plain->m_iModelRev = 0;
    EXPECT_NE(FileText(*plain).find("\r\nInstrument Model:  QEL1960\r\n"), std::string::npos);
}

TEST(ListHeader, TextsOutsideTheCodePageStayInTheDialogOnly)
{
    auto list = HeaderListing(0);
    list->m_strHeader = "\xCE\xB1-scan";            // Greek alpha
    list->m_strFileName = "/data/\xE4\xB8\xAD.bin"; // a CJK character
    const std::string file = FileText(*list);
    EXPECT_NE(file.find("\r\nHeader: \r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\r\nFile: \r\n"), std::string::npos);
    EXPECT_EQ(list->LeftOutNotice(true),
              "The text file " + list->m_strTextPath
                  + " holds Windows-1252 characters alone, which have no \"\xE4\xB8\xAD\" and \"\xCE\xB1\": the "
                    "file name and the header were left out of it; the data file keeps them.");

    auto shown = HeaderListing(0);
    shown->m_strHeader = "\xCE\xB1-scan";
    const auto lines = Lines(DialogText(*shown));
    EXPECT_TRUE(ectest::HasLine(lines, "Header: \xCE\xB1-scan"));
}

TEST(ListHeader, TechniqueNames)
{
    struct NameCase
    {
        int technique;
        int polarographic;
        int stripping;
        const char* name;
    };
    const NameCase cases[] = {
        { 44, 0, 0, "AC Amperometry" },
        { 42, 0, 0, "Z Probe Constant Current Control" },
        { 2, 1, 1, "Sampled Current Polarography" },
        { 0, 1, 1, "Cyclic Stripping Voltammetry" },
        { 43, 0, 0, "Chronopotentiometry" },
        { 40, 0, 0, "LVDT" },
        { 45, 0, 0, "Galvanostatic Intermittent Titration Technique" }, // the caller's name
        { 47, 0, 0, "Galvanostatic Intermittent Titration Technique" },
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.technique);
        auto list = HeaderListing(c.technique);
        list->m_bPolarographic = c.polarographic;
        list->m_bStripping = c.stripping;
        list->m_strTechnique = "Galvanostatic Intermittent Titration Technique";
        EXPECT_EQ(Lines(DialogText(*list)).at(1), c.name);
    }
}

TEST(ListHeader, FixedFormatsOfOtherProgramsHaveNoHeaderInAFile)
{
    auto list = HeaderListing(0);
    list->m_bDigiSimFormat = 1;
    EXPECT_EQ(FileText(*list), "");
    auto shown = HeaderListing(0);
    shown->m_bDigiSimFormat = 1;
    EXPECT_EQ(Lines(DialogText(*shown)).at(0), "Jan. 5, 2024   09:07:03");
}

class ListFile : public ectest::UiTest
{ };

TEST_F(ListFile, EmptyListingUnopenableAndUnwritableFiles)
{
    // No section: the file is made and stays empty.
    auto empty = ectest::NewListing(0, { 0.1f }, { 1e-6f });
    EXPECT_EQ(FileText(*empty), "");
    EXPECT_TRUE(ui.Boxes().empty());

    auto missing = HeaderListing(0);
    missing->m_strTextPath = ectest::MakeTempDir("listing") + "/no/such/folder.txt";
    EXPECT_EQ(missing->WriteTextFile(), 0);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Error");
    EXPECT_EQ(ui.Boxes()[0].text, "Can not open file for write");
    EXPECT_FALSE(std::filesystem::exists(missing->m_strTextPath));

    // A full disk: the failed write names the file, and nothing counts as written. A device or a
    // folder is refused before a byte goes out, and stays as it was; the box says what it is.
    const ectest::SmallTmpfs disk;
    ASSERT_EQ(disk.Error(), "");
    ASSERT_TRUE(disk.Fill());
    const std::string folder = ectest::MakeTempDir("listing-folder");
    const std::pair<std::string, std::string> refused[] = {
        { disk.Path() + "/list.txt", "Can not write file " + disk.Path() + "/list.txt: No space left on device" },
        { "/dev/full", "Can not open file for write\n/dev/full: is a device" },
        { folder, "Can not open file for write\n" + folder + ": is a folder" },
    };
    for (const auto& [path, said] : refused) {
        SCOPED_TRACE(path);
        ui.Reset();
        auto full = HeaderListing(0);
        full->m_strTextPath = path;
        EXPECT_EQ(full->WriteTextFile(), 0);
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].caption, "Error");
        EXPECT_EQ(ui.Boxes()[0].text, said);
    }
    EXPECT_FALSE(std::filesystem::exists(disk.Path() + "/list.txt"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(ListFileText, LongTextsAndLineFeedsInUserTexts)
{
    // A text far beyond the 600 characters of a line goes out whole; a line feed inside a user
    // text reaches the file as CR LF like every line end.
    auto list = HeaderListing(0);
    list->m_strNote = std::string(2000, 'n');
    list->m_strHeader = "first\nsecond";
    const std::string text = FileText(*list);
    EXPECT_NE(text.find("\r\nNote: " + std::string(2000, 'n') + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nHeader: first\r\nsecond\r\n"), std::string::npos);
}

} // namespace
