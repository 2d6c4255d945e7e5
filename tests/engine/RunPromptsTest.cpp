// The prompts that count on window timer 2: the whole-second countdowns (cell on, delay, the
// interval between repetitive runs) on a clock the test sets, the drop collection knocking the
// virtual instrument's drop, the count-up of the run prompt, and the trigger prompt waiting for
// the instrument's trigger notice, cancelled by "&Resume", ended by a hang-up.
#include "RunFixture.h"
#include "engine/CCleanPrm.h"
#include "engine/CDelayPrm.h"
#include "engine/CDropPrm.h"
#include "engine/CMrunPrm1.h"
#include "engine/CMrunPrm2.h"
#include "engine/CMrunPrm3.h"
#include "link/framecodes.h"
#include "platform/DialogDriver.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using ectest::VirtualInstrument;

// A prompt opened on a clock the test moves: Tick(ms) sets the clock and fires the timer.
template <class Prompt>
class OnClock
{
public:
    explicit OnClock(std::uint32_t startMs = 0)
        : m_now(startMs)
    {
        m_prompt.m_tick = [this] { return m_now; };
    }
    Prompt& operator*() { return m_prompt; }
    Prompt* operator->() { return &m_prompt; }
    void Open() { m_driver.Open(); }
    /// The clock at ms (from the start), then one timer tick.
    void Tick(std::uint32_t ms)
    {
        m_now = m_start + ms;
        m_driver.FireTimer(TimedPrompt::kTimerId);
    }
    void Click(int id) { m_driver.Click(id); }
    std::string Text(int id) { return m_driver.Text(id); }
    bool Ended() const { return m_driver.Ended(); }
    int Result() const { return m_driver.Result(); }

private:
    Prompt m_prompt;
    plat::DialogDriver m_driver{ m_prompt };
    std::uint32_t m_now;
    std::uint32_t m_start = m_now;
};

TEST(CountdownPrompts, WholeSecondsPauseAndStall)
{
    // A 10 s cell-on time paused at 3.9 s: 7 s remain, and a full second must pass after the
    // resume before the display changes.
    OnClock<CCleanPrm> clean;
    clean->m_iTotal = clean->m_iRemaining = 10;
    clean.Open();
    EXPECT_EQ(clean->Timers().at(TimedPrompt::kTimerId), 200);
    EXPECT_EQ(clean.Text(CCleanPrm::kIdTotal), "10");
    clean.Tick(3900);
    EXPECT_EQ(clean.Text(CCleanPrm::kIdRemaining), "7");
    clean.Click(TimedPrompt::kIdPauseResume);
    clean.Tick(8000);
    EXPECT_EQ(clean->m_iRemaining, 7);
    clean.Click(TimedPrompt::kIdPauseResume); // resumed at 8 s
    clean.Tick(8999);
    EXPECT_EQ(clean->m_iRemaining, 7);
    clean.Tick(9000);
    EXPECT_EQ(clean.Text(CCleanPrm::kIdRemaining), "6");
    // A stall of five seconds takes them all at once; the last tick goes below 0 and ends it.
    clean.Tick(14000);
    EXPECT_EQ(clean->m_iRemaining, 1);
    EXPECT_FALSE(clean.Ended());
    clean.Tick(16500);
    EXPECT_TRUE(clean.Ended());
    EXPECT_EQ(clean.Result(), plat::kIdOk);
    EXPECT_EQ(clean->m_iRemaining, -1);
    EXPECT_EQ(clean.Text(CCleanPrm::kIdRemaining), "-1");

    // A delay of 0 s ends after one second showing -1; "&End Delay" cancels.
    OnClock<CDelayPrm> delay(0xFFFFFF00u); // across the wrap of the tick counter
    delay.Open();
    delay.Tick(999);
    EXPECT_FALSE(delay.Ended());
    delay.Tick(1000);
    EXPECT_EQ(delay.Result(), plat::kIdOk);
    EXPECT_EQ(delay.Text(CDelayPrm::kIdRemaining), "-1");
    OnClock<CDelayPrm> ended;
    ended->m_iTotal = ended->m_iRemaining = 5;
    ended.Open();
    ended.Click(plat::kIdCancel);
    EXPECT_EQ(ended.Result(), plat::kIdCancel);

    // The interval between repetitive runs counts down the same way; "&Next Run" goes on.
    OnClock<CMrunPrm1> interval;
    interval->m_iInterval = interval->m_iRemaining = 2;
    interval->m_iNextRun = 2;
    interval->m_iTotalRuns = 3;
    interval.Open();
    EXPECT_EQ(interval.Text(CMrunPrm1::kIdNextRun), "2");
    interval.Tick(1000);
    EXPECT_EQ(interval.Text(CMrunPrm1::kIdRemaining), "1");
    interval.Tick(2000);
    EXPECT_EQ(interval.Result(), plat::kIdOk);

    // The run prompt counts up until a button ends it.
    OnClock<CMrunPrm2> manual;
    manual.Open();
    manual.Tick(2500);
    EXPECT_EQ(manual.Text(CMrunPrm2::kIdElapsed), "2");
    manual.Tick(60000);
    EXPECT_EQ(manual->m_iElapsed, 60);
    EXPECT_FALSE(manual.Ended());
    manual.Click(plat::kIdOk);
    EXPECT_EQ(manual.Result(), plat::kIdOk);
}

class DropPrompt : public runtest::RunTest
{
};

TEST_F(DropPrompt, OneKnockPerIntervalFound)
{
    VirtualInstrument vi;
    ectest::Connect(vi);
    const auto knocks = [&] { return ectest::FrameWords(vi, frame::KnockDrop).size(); };

    // 2 drops: the first was knocked by the caller, so 1 remains, and one knock after the
    // first interval ends the prompt.
    OnClock<CDropPrm> two;
    two->m_iTotal = 2;
    two->m_iRemaining = 1;
    two->m_fInterval = 0.5f;
    two.Open();
    EXPECT_EQ(two->Timers().at(TimedPrompt::kTimerId), 100);
    EXPECT_EQ(two.Text(CDropPrm::kIdRemaining), "1");
    two.Tick(499);
    EXPECT_FALSE(two.Ended());
    two.Tick(500);
    EXPECT_EQ(two.Result(), plat::kIdOk);
    EXPECT_EQ(two.Text(CDropPrm::kIdRemaining), "0");
    EXPECT_TRUE(vi.WaitForEvent([&](const auto&) { return knocks() == 1; }));

    // A stall of three intervals knocks once.
    OnClock<CDropPrm> five;
    five->m_iTotal = 5;
    five->m_iRemaining = 4;
    five->m_fInterval = 1.0f;
    five.Open();
    five.Tick(3100);
    EXPECT_EQ(five->m_iRemaining, 3);
    five.Tick(3900);
    EXPECT_EQ(five->m_iRemaining, 3);
    EXPECT_TRUE(vi.WaitForEvent([&](const auto&) { return knocks() == 2; }));

    // An interval below a millisecond counts whole milliseconds instead of dividing by 0.
    OnClock<CDropPrm> fast;
    fast->m_iRemaining = 2;
    fast->m_fInterval = 0.0004f;
    EXPECT_EQ(fast->PeriodMs(), 1u);
    fast.Open();
    fast.Tick(0);
    EXPECT_EQ(fast->m_iRemaining, 2);
    fast.Tick(1);
    EXPECT_EQ(fast->m_iRemaining, 1);
}

class TriggerPrompt : public runtest::RunTest
{
};

TEST_F(TriggerPrompt, WaitsForTheNoticeResumeCancelsHangUpEnds)
{
    VirtualInstrument vi({ "--trigger-after", "300" });
    ectest::Connect(vi);

    // Armed by command 101 with an empty count; the instrument's 0 byte ends the wait.
    {
        CMrunPrm3 prompt;
        plat::DialogDriver driver(prompt);
        ASSERT_EQ(prompt.SendCommand(frame::ArmTrigger), 1);
        const std::int64_t armed = plat::MonotonicMs();
        driver.Open();
        EXPECT_EQ(driver.RunTimers(5000), plat::kIdOk);
        EXPECT_GE(plat::MonotonicMs() - armed, 250);
        EXPECT_EQ(ectest::FrameWords(vi, frame::ArmTrigger), (std::vector<std::vector<int>>{ {} }));
    }

    // "&Resume" cancels the armed trigger with the escape byte and goes on at once.
    {
        CMrunPrm3 prompt;
        plat::DialogDriver driver(prompt);
        prompt.SendCommand(frame::ArmTrigger);
        driver.Open();
        EXPECT_EQ(driver.Ok(), plat::kIdOk);
        EXPECT_TRUE(vi.WaitForEvent([](const auto& e) { return e["event"] == "control" && e["byte"] == 27; }));
    }

    // The instrument goes away while the prompt waits: the wait ends at once.
    {
        CMrunPrm3 prompt;
        plat::DialogDriver driver(prompt);
        driver.Open();
        plat::ScheduleAction(200, [&] { vi.Stop(); });
        const std::int64_t start = plat::MonotonicMs();
        EXPECT_EQ(driver.RunTimers(10000), CMrunPrm3::kLinkLost);
        EXPECT_LT(plat::MonotonicMs() - start, 3000);
    }
}

} // namespace
