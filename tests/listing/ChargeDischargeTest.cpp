// The charge-discharge listing: turns of a triangular potential curve with their steps, cycles
// and summaries, a run that never reaches a limit, hold lines and the hold-current table, and
// runs with more turns or fewer hold currents than the records and stored values allow.
#include "doc/CParamBlock.h"
#include "listing/CListData.h"
#include "listing/ListingFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ectest::DialogText;
using ectest::Lines;

// The columns of a dialog line.
std::vector<std::string> Columns(const std::string& line)
{
    std::vector<std::string> columns;
    std::size_t start = 0;
    for (std::size_t end; (end = line.find(",  ", start)) != std::string::npos; start = end + 3)
        columns.push_back(line.substr(start, end - start));
    columns.push_back(line.substr(start));
    return columns;
}

// Potentials between the limits 0 and 1 V, one point per second, 1 mA both ways.
std::unique_ptr<CListData> Battery(const std::vector<float>& potentials, float initPn)
{
    std::vector<float> x(potentials.size(), 0.0f);
    auto list = ectest::NewListing(15, x, potentials);
    list->m_bBatteryCp = 1;
    list->m_bListResults = 1; // opens the data section; chronopotentiometry has no results
    list->m_bListData = 1;
    list->m_fInitPN = initPn;
    list->m_fLowE = 0.0f;
    list->m_fHighE = 1.0f;
    list->m_fCurrent1 = 1e-3f;
    list->m_fCurrent2 = 1e-3f;
    list->m_fSampleInterval = 1.0f;
    list->m_fSegments = 4.0f;
    return list;
}

// Down from 0.95 V past the low limit, up past the high limit, down past the low limit and up
// to 0.75 V, in 0.1 V steps: 41 points.
std::vector<float> Triangle()
{
    std::vector<float> y;
    for (int k = 0; k <= 10; ++k)
        y.push_back(0.95f - 0.1f * static_cast<float>(k));
    for (int k = 0; k <= 10; ++k)
        y.push_back(0.05f + 0.1f * static_cast<float>(k));
    for (int k = 0; k <= 10; ++k)
        y.push_back(0.95f - 0.1f * static_cast<float>(k));
    for (int k = 0; k <= 7; ++k)
        y.push_back(0.05f + 0.1f * static_cast<float>(k));
    return y;
}

// The lines after the n-th "Summary:" line and its title.
std::vector<std::string> Summary(const std::vector<std::string>& lines, int n)
{
    std::vector<std::string> rows;
    int seen = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "Summary:" && ++seen == n) {
            for (std::size_t j = i + 2; j < lines.size() && !lines[j].empty(); ++j)
                rows.push_back(lines[j]);
        }
    }
    return rows;
}

TEST(ListChargeDischarge, TurnsOfATriangle)
{
    auto list = Battery(Triangle(), 0.0f);
    const auto lines = Lines(DialogText(*list));

    // The battery lines: the turning points already carry the new step, cycle and current.
    ASSERT_GE(lines.size(), 43u);
    EXPECT_EQ(lines[2],
              "1.000,  0.9500,  1,  1,  -1.000e-3,  0.0000e+0,  -2.7778e-7,  0.0000e+0,  -2.6389e-7,  0.0000");
    const auto turning = Columns(lines[2 + 10]);
    EXPECT_EQ(turning[0], "11.000");
    EXPECT_EQ(turning[1], "-0.0500");
    EXPECT_EQ(turning[2], "2");
    EXPECT_EQ(turning[3], "2");
    EXPECT_EQ(turning[4], "1.000e-3");
    EXPECT_EQ(turning[6], "0.0000e+0"); // the discharge capacity restarts with the cycle

    // Turns at points 10, 21 and 32 (past the limits) and at the last point.
    const auto turns = Summary(lines, 1);
    ASSERT_EQ(turns.size(), 4u);
    const char* const expected[4][4] = {
        { "10.000", "0.0500", "1", "1" },
        { "21.000", "0.9500", "2", "2" },
        { "32.000", "0.0500", "3", "2" },
        { "40.000", "0.6500", "4", "3" },
    };
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        const auto c = Columns(turns[r]);
        ASSERT_EQ(c.size(), 11u);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(c[k], expected[r][k]);
    }
    EXPECT_EQ(Columns(turns[0])[9], "-0.0900"); // (0.05 - 0.95) V / 10 s
    EXPECT_EQ(Columns(turns[0])[10], "-11.1111");

    // Cycles 1, 2 and 3 close with a record; then the running cycle.
    const auto cycles = Summary(lines, 2);
    ASSERT_EQ(cycles.size(), 4u);
    const auto first = Columns(cycles[0]);
    ASSERT_EQ(first.size(), 9u);
    EXPECT_EQ(first[0], "1");
    EXPECT_EQ(first[1], ""); // never charged
    EXPECT_EQ(first[3], ""); // so no ratio
    EXPECT_EQ(first[7], ""); // and no record before
    EXPECT_EQ(first[8], "0.0500");
    const auto second = Columns(cycles[1]);
    EXPECT_EQ(second[0], "2");
    EXPECT_EQ(second[3], "1.0000"); // 11 points charged, 11 discharged
    EXPECT_EQ(second[7], "0.9500");
    EXPECT_EQ(second[8], "0.0500");
    const auto running = Columns(cycles[3]);
    EXPECT_EQ(running[0], "3");
    EXPECT_EQ(running[7], "0.6500");
    EXPECT_EQ(running[8], "0.7500");
}

TEST(ListChargeDischarge, ChargingThatNeverReachesALimit)
{
    std::vector<float> y;
    for (int k = 0; k < 20; ++k)
        y.push_back(0.1f + 0.04f * static_cast<float>(k));
    auto list = Battery(y, 1.0f);
    const auto lines = Lines(DialogText(*list));
    const auto turns = Summary(lines, 1);
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(Columns(turns[0])[0], "19.000");
    const auto cycles = Summary(lines, 2);
    ASSERT_EQ(cycles.size(), 2u);
    const auto closed = Columns(cycles[0]);
    EXPECT_EQ(closed[2], ""); // the cycle has not discharged
    EXPECT_EQ(closed[7], "");
    const auto running = Columns(cycles[1]);
    EXPECT_EQ(running[0], "1");
    EXPECT_NE(running[2], ""); // the last point discharges
    EXPECT_EQ(running[8], "0.8600");
}

TEST(ListChargeDischarge, HoldLinesAndTheHoldCurrentTable)
{
    // Held 2 s at each limit; hold currents 5, 4, 3 ... uA stored after the points.
    std::vector<float> y = Triangle();
    const std::size_t n = y.size();
    for (int h = 0; h < 6; ++h)
        y.push_back(1e-6f * static_cast<float>(5 - h));
    auto list = Battery(y, 0.0f);
    list->m_iPoints = static_cast<int>(n);
    list->m_iPoints2 = 3; // fewer stored values than the holds ask for
    list->m_bHoldAtLimits = 1;
    list->m_fStepT[2] = 2.0f;
    list->m_fStepT[3] = 2.0f;
    const auto lines = Lines(DialogText(*list));
    // The low hold replaces point 10: two lines at the limit one interval apart, after 10 s.
    EXPECT_EQ(Columns(lines[2 + 10])[0], "11.000");
    EXPECT_EQ(Columns(lines[2 + 10])[1], "0.0000");
    EXPECT_EQ(Columns(lines[2 + 10])[4], "-5.000e-6");
    EXPECT_EQ(Columns(lines[2 + 11])[4], "-4.000e-6");
    EXPECT_EQ(Columns(lines[2 + 11])[9], "0.0000");
    // The high hold has one stored value left; then the hold lines stop.
    int holdLines = 0;
    for (const auto& line : lines)
        holdLines += Columns(line).size() == 10 && Columns(line)[9] == "0.0000" && Columns(line)[0] != "1.000";
    EXPECT_EQ(holdLines, 3);

    // Without the battery option the stored currents follow the lines as a table.
    auto table = Battery(y, 0.0f);
    table->m_iPoints = static_cast<int>(n);
    table->m_iPoints2 = 6;
    table->m_bBatteryCp = 0;
    table->m_bHoldAtLimits = 1;
    table->m_fStepT[2] = 2.0f;
    table->m_fStepT[3] = 0.0f;
    table->m_iSeparator = 0;
    const std::string text = ectest::FileText(*table);
    EXPECT_NE(text.find("\r\nHold Time/sec, Current/A\r\n1.000, 5.000e-6, \r\n2.000, 4.000e-6, \r\n"),
              std::string::npos);
    EXPECT_NE(text.find("6.000, 0.000e+0, \r\n"), std::string::npos);
}

TEST(ListChargeDischarge, ChargeDischargeDataCarryTheirHoldTimes)
{
    // Galvanostatic charge-discharge data take their hold times from the data block.
    CParamBlock data;
    data.m_iTechnique = 43;
    data.m_iPointCount = 2;
    data.m_iPointCount2 = 2;
    data.m_iOption56 = 1;
    data.m_iE1On = 1;
    data.m_fSampleInterval = 1.0f;
    data.m_fLowEHoldTime = 2.0f;
    const std::vector<float> x = { 1.0f, 2.0f };
    const std::vector<float> y = { 0.5f, 0.6f, 3e-6f, 2e-6f };
    auto list = ectest::NewListing(43, x, y);
    list->TakeDataBlock(data);
    list->m_bListData = 1;
    EXPECT_EQ(ectest::FileText(*list),
              "1.000e+0, 5.000e-1\r\n2.000e+0, 6.000e-1\r\n"
              "\r\nHold Time/sec, Current/A\r\n1.000, 3.000e-6, \r\n2.000, 2.000e-6, \r\n");
}

// Discharging towards the low limit 0 V in 10 mV steps: the first turn record's end time and end
// potential. A point below the limit turns by the limit test, one exactly at it does not (the
// steps before it keep the window test off), and an end potential within 20 mV of the limit is
// recorded as the limit.
TEST(ListChargeDischarge, TurnsAtTheLowLimit)
{
    const auto ramp = [](float from, int count, float step) {
        std::vector<float> y;
        for (int k = 0; k < count; ++k)
            y.push_back(from + step * static_cast<float>(k));
        return y;
    };
    const auto joined = [](std::initializer_list<std::vector<float>> parts) {
        std::vector<float> y;
        for (const auto& p : parts)
            y.insert(y.end(), p.begin(), p.end());
        return y;
    };
    struct Case
    {
        const char* what;
        std::vector<float> potentials;
        const char* endTime;
        const char* endPotential;
    };
    const Case cases[] = {
        { "15 mV above the limit is the limit",
          joined({ ramp(0.105f, 10, -0.01f), { -0.005f }, ramp(0.005f, 12, 0.01f) }),
          "10.000",
          "0.0000" },
        { "25 mV above it stays",
          joined({ ramp(0.115f, 10, -0.01f), { -0.005f }, ramp(0.005f, 12, 0.01f) }),
          "10.000",
          "0.0250" },
        { "just below the limit turns there",
          joined({ ramp(0.115f, 9, -0.01f), { 0.03f, 0.025f, -0.0001f, -0.005f }, ramp(0.005f, 12, 0.01f) }),
          "11.000",
          "0.0250" },
        { "exactly at the limit is no turn",
          joined({ ramp(0.115f, 9, -0.01f), { 0.03f, 0.025f, 0.0f, -0.005f }, ramp(0.005f, 12, 0.01f) }),
          "12.000",
          "0.0000" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = Battery(c.potentials, 0.0f);
        const auto turns = Summary(Lines(DialogText(*list)), 1);
        ASSERT_EQ(turns.size(), 2u);
        const auto first = Columns(turns[0]);
        EXPECT_EQ(first[0], c.endTime);
        EXPECT_EQ(first[1], c.endPotential);
    }
}

TEST(ListChargeDischarge, MoreTurnsThanRecords)
{
    // A zigzag across both limits turns at every point; one segment leaves room for 14 records
    // and the run ends without writing past them.
    std::vector<float> y;
    for (int k = 0; k < 200; ++k)
        y.push_back(k % 2 == 0 ? -0.5f : 1.5f);
    auto list = Battery(y, 0.0f);
    list->m_fSegments = 1.0f;
    list->m_bHoldAtLimits = 1;
    list->m_fStepT[2] = list->m_fStepT[3] = 3.0f; // and no stored hold current at all
    const auto lines = Lines(DialogText(*list));
    EXPECT_EQ(Summary(lines, 1).size(), 14u);
    EXPECT_EQ(Columns(Summary(lines, 1).back())[2], "14");
    EXPECT_EQ(Columns(lines[2 + 199])[2], "201");
}

} // namespace
