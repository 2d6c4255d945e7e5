// The virtual stage behind the instrument: position replies coded by the period, stepper moves that
// take their time and stop at the travel's ends, the faults, and the closed-loop controller's
// sub-commands, records and memory transfers.
#include "InstrumentFrames.h"
#include "InstrumentState.h"
#include "Stage.h"

#include <gtest/gtest.h>

using ecinst::InstrumentConfig;
using ecinst::InstrumentState;
using insttest::LittleEndianAt;
using insttest::MakeFrame;
using insttest::ProduceFrom;

namespace {

std::unique_ptr<InstrumentState> MakeStage(bool piezo, std::vector<std::string> faults = {}, std::array<double, 3> at = {})
{
    InstrumentConfig config;
    config.stage.steppers = true;
    config.stage.piezo = piezo;
    config.stage.startUm = at;
    for (const auto& f : faults)
        EXPECT_TRUE(ecinst::ParseStageFault(f, config.stage)) << f;
    ecinst::CellParams p;
    return std::make_unique<InstrumentState>(ecinst::MakeCell("resistor", p), config);
}

// The words of a position reply.
std::pair<std::uint32_t, std::uint32_t> WordsStage(const std::vector<std::uint8_t>& b)
{
    EXPECT_EQ(b.size(), 4u);
    return { static_cast<std::uint32_t>(LittleEndianAt(b, 0, 2)), static_cast<std::uint32_t>(LittleEndianAt(b, 2, 2)) };
}

} // namespace

TEST(Stage, PositionRepliesAreCodedByThePeriod)
{
    auto s = MakeStage(false, {}, { 1.0, -16.0, 33.5 });
    EXPECT_EQ(WordsStage(s->Apply(MakeFrame(134, { 1 }), 0).reply), std::make_pair(34768u, 0u));
    EXPECT_EQ(WordsStage(s->Apply(MakeFrame(134, { 2 }), 0).reply), std::make_pair(32768u, 65535u));
    EXPECT_EQ(WordsStage(s->Apply(MakeFrame(134, { 3 }), 0).reply), std::make_pair(32768u + 3000u, 2u));
    // An axis word outside 1..3 is not the stage's.
    EXPECT_FALSE(s->Apply(MakeFrame(134, { 4 }), 0).handled);
}

TEST(Stage, MovesTakeTheirTimeAndReportTheirEnd)
{
    auto s = MakeStage(false);
    // 8 um forward at 200 um/s with the end report: 40 ms, then 0 and the position words.
    auto out = s->Apply(MakeFrame(133, { 1, 8000, 0, 3392, 3, 1 + 4 + 8 }), 1000);
    EXPECT_TRUE(out.reply.empty());
    EXPECT_TRUE(ProduceFrom(*s, 1000, 1038).empty());
    // Half-way the axis reads half the distance.
    EXPECT_EQ(WordsStage(s->Apply(MakeFrame(134, { 1 }), 1020).reply).first, 32768u + 8000u);
    const auto end = ProduceFrom(*s, 1039, 1045);
    ASSERT_EQ(end.size(), 5u);
    EXPECT_EQ(end[0], 0);
    EXPECT_EQ(LittleEndianAt(end, 1, 2), 32768u + 16000u);
    // A move without the report ends with its byte alone.
    s->Apply(MakeFrame(133, { 1, 8000, 0, 3392, 3, 0 + 8 }), 2000);
    EXPECT_EQ(ProduceFrom(*s, 2000, 2100), std::vector<std::uint8_t>{ 0 });
    EXPECT_EQ(WordsStage(s->Apply(MakeFrame(134, { 1 }), 2100).reply), std::make_pair(32768u, 0u));
}

TEST(Stage, TheTravelsEndsStopAMove)
{
    auto s = MakeStage(false, {}, { 49999.0, 5.0, -1000.5 });
    // Forward past 50000 um stops there (1); backward past 0 stops at 0 (2); an axis beyond the
    // reverse end does not move back further.
    s->Apply(MakeFrame(133, { 1, 2000000 & 0xFFFF, 2000000 >> 16, 0, 1, 1 }), 0);
    EXPECT_EQ(ProduceFrom(*s, 0, 20), std::vector<std::uint8_t>{ 1 });
    EXPECT_EQ(s->GetStage()->PositionNm(0, 20), 50000000.0);
    s->Apply(MakeFrame(133, { 2, 10000, 0, 0, 1, 0 }), 100);
    EXPECT_EQ(ProduceFrom(*s, 100, 200), std::vector<std::uint8_t>{ 2 });
    EXPECT_EQ(s->GetStage()->PositionNm(1, 200), 0.0);
    s->Apply(MakeFrame(133, { 3, 10, 0, 1000, 0, 0 }), 300);
    EXPECT_EQ(ProduceFrom(*s, 300, 310), std::vector<std::uint8_t>{ 2 });
    EXPECT_EQ(s->GetStage()->PositionNm(2, 310), -1000500.0);
}

TEST(Stage, EscapeStopsAMoveWhereItIs)
{
    auto s = MakeStage(false);
    s->Apply(MakeFrame(133, { 2, 10000, 0, 1000, 0, 1 }), 0);
    s->Control(27, 5000);
    EXPECT_TRUE(ProduceFrom(*s, 5000, 12000, 100).empty());
    EXPECT_EQ(s->GetStage()->PositionNm(1, 12000), 5000.0);
}

TEST(Stage, Faults)
{
    {
        auto s = MakeStage(false, { "busy2" });
        EXPECT_EQ(WordsStage(s->Apply(MakeFrame(134, { 1 }), 0).reply).first, 65534u);
        EXPECT_EQ(WordsStage(s->Apply(MakeFrame(134, { 1 }), 0).reply).first, 65534u);
        EXPECT_EQ(WordsStage(s->Apply(MakeFrame(134, { 1 }), 0).reply).first, 32768u);
    }
    {
        auto s = MakeStage(false, { "pos65535", "status33" });
        EXPECT_EQ(WordsStage(s->Apply(MakeFrame(134, { 3 }), 0).reply).first, 65535u);
        s->Apply(MakeFrame(133, { 1, 1000, 0, 1000, 0, 5 }), 0);
        EXPECT_EQ(ProduceFrom(*s, 0, 10), std::vector<std::uint8_t>{ 33 });
    }
    {
        auto s = MakeStage(false, { "silent-after-133" });
        s->Apply(MakeFrame(133, { 1, 1000, 0, 1000, 0, 5 }), 0);
        EXPECT_TRUE(ProduceFrom(*s, 0, 3000, 10).empty());
        EXPECT_EQ(s->GetStage()->PositionNm(0, 3000), 1000.0);
    }
    InstrumentConfig c;
    for (const char* bad : { "busy3", "verify-off=x", "verify-off=101", "" })
        EXPECT_FALSE(ecinst::ParseStageFault(bad, c.stage)) << bad;
}
