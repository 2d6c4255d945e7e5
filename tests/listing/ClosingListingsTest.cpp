// The closing listings of the data section: probe points of surface-interrogation data, the
// fitted impedance, and the tables of FT a.c. voltammetry with their line counts, signs and the
// records they refuse.
#include "listing/CListData.h"
#include "listing/ListingFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using ectest::DialogText;
using ectest::Lines;

TEST(ListClosing, ProbePoints)
{
    // Three substrate points, then the probe points.
    auto probe = [](int k, int listed, int probePoints) {
        auto list = ectest::NewListing(
            39, { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f }, { 1e-9f, 2e-9f, 3e-9f, 4e-9f, 5e-9f, 6e-9f });
        list->m_iPoints = 3;
        list->m_iPoints2 = probePoints;
        list->m_iTextInt = k;
        list->m_bListData = 1;
        list->m_bListParams = listed;
        return list;
    };
    auto dataOnly = probe(2, 0, 3);
    EXPECT_EQ(Lines(DialogText(*dataOnly)), (std::vector<std::string>{ "0.200,  2.000e-9", "0.500,  5.000e-9" }));

    // With another section the substrate and the probe get their headings; a probe count
    // beyond the data ends with the data.
    auto listed = probe(1, 1, 1000);
    const auto lines = Lines(DialogText(*listed));
    ASSERT_GE(lines.size(), 6u);
    const std::vector<std::string> tail(lines.end() - 6, lines.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{ "0.300,  3.000e-9",
                                         "Probe:",
                                         "Potential/V,  i/A",
                                         "0.400,  4.000e-9",
                                         "0.500,  5.000e-9",
                                         "0.600,  6.000e-9" }));
    EXPECT_TRUE(ectest::HasLine(lines, "Substrate:"));
}

TEST(ListClosing, ImpedanceFit)
{
    // Measured Z' and Z'', then the fitted ones: 10 - 10j ohm at every frequency.
    const std::vector<float> y = { 1, 2, 3, -1, -2, -3, 10, 10, 10, -10, -10, -10 };
    struct FitCase
    {
        const char* what;
        int first;
        int end;
        int threeColumn;
        std::size_t lines;
        const char* last;
    };
    const FitCase cases[] = {
        { "the whole spectrum", 0, 0, 0, 3, "3.000e+2,  1.000e+1,  -1.000e+1,  1.414e+1,  45.0" },
        { "three columns", 0, 0, 1, 3, "3.000e+2,  1.000e+1,  -1.000e+1" },
        { "a range beyond the spectrum", -4, 100, 1, 3, "3.000e+2,  1.000e+1,  -1.000e+1" },
        { "the middle point", 1, 2, 1, 1, "2.000e+2,  1.000e+1,  -1.000e+1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = ectest::NewListing(14, { 100.0f, 200.0f, 300.0f }, y);
        list->m_bSrcFit = 1;
        list->m_bListData = 1;
        list->m_bImp3Column = c.threeColumn;
        list->m_iImpFit_Be = c.first;
        list->m_iImpFit_End = c.end;
        const auto lines = Lines(DialogText(*list));
        ASSERT_EQ(lines.size(), 3 + 1 + c.lines);
        EXPECT_EQ(lines[3], "Fitting data: ");
        EXPECT_EQ(lines.back(), c.last);
    }
}

// FT a.c. voltammetry: 64 samples per sine period, a sweep up and back over 4096 samples, a
// current of 1 uA with a fundamental and its harmonics up to the sixth.
std::unique_ptr<CListData> Ftacv(int n)
{
    std::vector<float> x(n);
    std::vector<float> y(n);
    for (int j = 0; j < n; ++j) {
        const float phase = 6.2831855f * static_cast<float>(j) / 64.0f;
        x[j] = j < n / 2 ? -0.5f + static_cast<float>(j) / (n / 2) : 0.5f - static_cast<float>(j - n / 2) / (n / 2);
        y[j] = 1e-6f + 1e-7f * std::sin(phase) + 5e-8f * std::sin(2 * phase) + 2e-8f * std::sin(3 * phase)
            + 1e-8f * std::sin(4 * phase) + 8e-9f * std::sin(5 * phase) + 6e-9f * std::sin(6 * phase);
    }
    auto list = ectest::NewListing(41, x, y);
    list->m_bListData = 1;
    list->m_fRunTime = 64.0f;
    list->m_fTotalPoints = static_cast<float>(n);
    list->m_fSegments = 2.0f;
    list->m_iTextInt = 4096; // one per-point line
    return list;
}

// The values of the table under title, in order.
std::vector<double> Table(const std::vector<std::string>& lines, const std::string& title)
{
    std::vector<double> values;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != title)
            continue;
        for (std::size_t j = i + 2; j < lines.size() && !lines[j].empty(); ++j)
            values.push_back(std::stod(lines[j].substr(lines[j].find(",  ") + 3)));
    }
    return values;
}

TEST(ListClosing, FtacvTables)
{
    auto list = Ftacv(4096);
    const auto lines = Lines(DialogText(*list));
    struct TableCase
    {
        const char* title;
        std::size_t count;
        std::size_t firstNegative; ///< count when no value is negated
    };
    const TableCase tables[] = {
        { "Absolute ACV data: E/V, i/A", 64, 33 },         { "DC Voltammetry data: E/V, i/A", 64, 64 },
        { "First harmonic ACV data: E/V, i/A", 64, 33 },   { "Second harmonic ACV data: E/V, i/A", 128, 65 },
        { "Third harmonic ACV data: E/V, i/A", 195, 98 },  { "Fourth harmonic ACV data: E/V, i/A", 256, 129 },
        { "Fifth harmonic ACV data: E/V, i/A", 341, 171 }, { "Sixth harmonic ACV data: E/V, i/A", 409, 205 },
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.title);
        const auto values = Table(lines, t.title);
        ASSERT_EQ(values.size(), t.count);
        for (std::size_t p = 0; p < values.size(); ++p)
            EXPECT_EQ(values[p] < 0.0, p >= t.firstNegative) << p;
    }
    // The d.c. current and the harmonics' amplitudes: mean absolute deviation of a sine is
    // 2 / pi of its amplitude.
    EXPECT_NEAR(Table(lines, "DC Voltammetry data: E/V, i/A")[10], 1e-6, 1e-9);
    EXPECT_NEAR(Table(lines, "First harmonic ACV data: E/V, i/A")[10], 2 / std::numbers::pi * 1e-7, 2e-9);
    EXPECT_NEAR(Table(lines, "Second harmonic ACV data: E/V, i/A")[10], 2 / std::numbers::pi * 5e-8, 2e-9);
    EXPECT_NEAR(Table(lines, "Third harmonic ACV data: E/V, i/A")[10], 2 / std::numbers::pi * 2e-8, 2e-9);
}

TEST(ListClosing, FtacvRecordsThatMakeNoTables)
{
    struct RecordCase
    {
        const char* what;
        float runTime;
        float totalPoints;
    };
    const RecordCase cases[] = {
        { "less than a sample per period", 0.5f, 4096.0f },
        { "record longer than the data", 64.0f, 8192.0f },
        { "record not a power of two", 64.0f, 4000.0f },
        { "period longer than the record", 8192.0f, 4096.0f },
        { "period not a number", std::numeric_limits<float>::quiet_NaN(), 4096.0f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = Ftacv(4096);
        list->m_fRunTime = c.runTime;
        list->m_fTotalPoints = c.totalPoints;
        EXPECT_EQ(Lines(DialogText(*list)).size(), 1u);
    }
    // Four samples per period: the fifth and sixth harmonics have no samples to a group.
    auto short_ = Ftacv(4096);
    short_->m_fRunTime = 4.0f;
    const auto lines = Lines(DialogText(*short_));
    EXPECT_EQ(Table(lines, "Fourth harmonic ACV data: E/V, i/A").size(), 4096u);
    EXPECT_TRUE(Table(lines, "Fifth harmonic ACV data: E/V, i/A").empty());
    EXPECT_TRUE(Table(lines, "Sixth harmonic ACV data: E/V, i/A").empty());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Sixth harmonic ACV data: E/V, i/A");
}

} // namespace
