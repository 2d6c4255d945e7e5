// Technique descriptor: naming by identifier and flags, keyword parsing, and that every named
// variant parses back to itself.
#include "datafile/CTechInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

struct NameCase
{
    const char* what;
    int technique;
    int polarographic;
    int stripping;
    const char* abbrev;
    const char* name;
};

// A flag without a variant of its own falls back to the plain name, as CV with the polarographic
// flag shows. Where both variants exist, the polarographic one is taken before the stripping one.
constexpr NameCase kNameCases[] = {
    { "both flags give the polarographic variant", 2, 1, 1, "SCP", "Sampled Current Polarography" },
    { "CV has no polarographic variant", 0, 1, 0, "CV", "Cyclic Voltammetry" },
    { "SWV has no polarographic variant", 8, 1, 0, "SWV", "Square Wave Voltammetry" },
    { "CV stripping variant", 0, 0, 1, "CSV", "Cyclic Stripping Voltammetry" },
    { "charge-discharge shares the CP names", 43, 0, 0, "CP", "Chronopotentiometry" },
    { "second harmonic stripping", 10, 0, 1, "SHACSV", "2nd Harmonic A.C. Stripping Voltammetry" },
    { "flags ignored without a variant", 14, 1, 1, "IMP", "A.C. Impedance" },
    { "last identifier", 46, 0, 0, "PITT", "Potentiostatic Intermittent Titration Technique" },
};

} // namespace

TEST(TechInfo, NamesByIdentifierAndFlags)
{
    for (const auto& c : kNameCases) {
        SCOPED_TRACE(c.what);
        CTechInfo info;
        info.m_iTechnique = c.technique;
        info.m_iPolarographic = c.polarographic;
        info.m_iStripping = c.stripping;
        // LoadNames works from the identifier and the two flags, so all three are set before the
        // call.
        info.LoadNames();
        EXPECT_EQ(info.m_strAbbrev, c.abbrev);
        EXPECT_EQ(info.m_strName, c.name);
    }
}

TEST(TechInfo, IdentifierOutsideTableLeavesNames)
{
    // The nearest identifiers outside the table, which runs from 0 to 46.
    for (int id : { 47, -1 }) {
        CTechInfo info;
        info.m_iTechnique = id;
        info.LoadNames();
        EXPECT_EQ(info.m_strAbbrev, "");
        EXPECT_EQ(info.m_strName, "");
        // Empty strings alone would not tell names left as they were from names cleared; a text
        // already there does.
        info.m_strAbbrev = "kept";
        info.LoadNames();
        EXPECT_EQ(info.m_strAbbrev, "kept");
    }
}

TEST(TechInfo, ParsesKeywordsIgnoringCase)
{
    struct Case
    {
        const char* keyword;
        int technique;
        int polarographic;
        int stripping;
    };
    const Case cases[] = {
        { "dpp", 6, 1, 0 }, { "SHACSV", 10, 0, 1 }, { "echrg", 11, 0, 0 }, { "i-t", 11, 0, 0 },
        { "Cv", 0, 0, 0 },  { "ichrg", 43, 0, 0 },  { "LSSV", 1, 0, 1 },   { "pitt", 46, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        CTechInfo info;
        // Both flags start at 1 so that a parse has to write them: "Cv" must bring both to 0, and
        // "dpp" must clear the stripping flag while it keeps the other.
        info.m_iPolarographic = 1;
        info.m_iStripping = 1;
        info.m_strAbbrev = c.keyword;
        EXPECT_EQ(info.ParseKeyword(), 1);
        EXPECT_EQ(info.m_iTechnique, c.technique);
        EXPECT_EQ(info.m_iPolarographic, c.polarographic);
        EXPECT_EQ(info.m_iStripping, c.stripping);
    }
}

TEST(TechInfo, RefusesUnknownKeywordsClearingFlagsOnly)
{
    // Blanks are not trimmed, so " cv" and "cv " are refused although "cv" is a keyword. The first
    // three are abbreviations in the names table that the parser does not accept.
    for (const char* keyword : { "csv", "spc", "lvdt", "", " cv", "cv ", "c v" }) {
        SCOPED_TRACE(keyword);
        CTechInfo info;
        // A technique other than 0 shows that a refused keyword leaves the identifier alone, while
        // the flags are cleared even though the parse fails.
        info.m_iTechnique = 5;
        info.m_iPolarographic = 1;
        info.m_iStripping = 1;
        info.m_strAbbrev = keyword;
        EXPECT_EQ(info.ParseKeyword(), 0);
        EXPECT_EQ(info.m_iTechnique, 5);
        EXPECT_EQ(info.m_iPolarographic, 0);
        EXPECT_EQ(info.m_iStripping, 0);
    }
}

// Every abbreviation the table names is a keyword of the same technique and flag, except the
// three without one (CSV, SPC, LVDT) and identifier 43, whose "CP" is identifier 15's keyword.
TEST(TechInfo, EveryNamedVariantParsesBack)
{
    int parsed = 0;
    for (int id = 0; id <= 46; ++id) {
        // 0 is the plain name, 1 the polarographic and 2 the stripping variant. Both flags
        // together are left out, since they only select one of these names again.
        for (int flags = 0; flags < 3; ++flags) {
            CTechInfo named;
            named.m_iTechnique = id;
            named.m_iPolarographic = flags == 1;
            named.m_iStripping = flags == 2;
            named.LoadNames();
            CTechInfo plain;
            plain.m_iTechnique = id;
            plain.LoadNames();
            // LoadNames gives the plain abbreviation when a variant does not exist, so an equal
            // abbreviation means there is nothing further to parse for this flag.
            if (flags != 0 && named.m_strAbbrev == plain.m_strAbbrev)
                continue; // no such variant
            std::string keyword = named.m_strAbbrev;
            // Lower case makes the round trip depend on matching without regard to case. The
            // unsigned char parameter matters because std::tolower is undefined for negative
            // values other than EOF.
            std::transform(keyword.begin(), keyword.end(), keyword.begin(), [](unsigned char ch) {
                return static_cast<char>(std::tolower(ch));
            });
            CTechInfo back;
            back.m_strAbbrev = keyword;
            SCOPED_TRACE(keyword);
            // These must be refused, and they leave the loop before the count, so they are not
            // part of the total below.
            if (keyword == "csv" || keyword == "spc" || keyword == "lvdt") {
                EXPECT_EQ(back.ParseKeyword(), 0);
                continue;
            }
            ASSERT_EQ(back.ParseKeyword(), 1);
            EXPECT_EQ(back.m_iTechnique, id == 43 ? 15 : id);
            EXPECT_EQ(back.m_iPolarographic, named.m_iPolarographic);
            EXPECT_EQ(back.m_iStripping, named.m_iStripping);
            ++parsed;
        }
    }
    // The total keeps the loop from passing by skipping variants: 47 identifiers less SPC and LVDT
    // give 45 plain names, and with 6 and 8 variants 59 keywords are parsed.
    EXPECT_EQ(parsed, 45 + 6 + 8); // plain names with a keyword, P variants, S variants but CSV
}
