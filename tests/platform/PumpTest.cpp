// Scheduled actions run from the pump once due, in time order, and never early.
#include "platform/pump.h"

#include "platform/clock.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <vector>

// The tests pump by hand and share global state: one clears leftover actions first, the other
// removes its hook afterwards.
TEST(Pump, RunsScheduledActionsWhenDue)
{
    plat::ClearScheduledActions();
    std::vector<int> ran;
    // Scheduled with the later one first, so { 1, 2 } shows order by due time, not by call.
    plat::ScheduleAction(60, [&] { ran.push_back(2); });
    plat::ScheduleAction(20, [&] { ran.push_back(1); });
    plat::PumpMessages();
    EXPECT_TRUE(ran.empty());

    ectest::PollUntil([&] {
        plat::PumpMessages();
        return ran.size() >= 2;
    });
    EXPECT_EQ(ran, (std::vector<int>{ 1, 2 }));
    EXPECT_EQ(plat::PendingActions(), 0);
}

TEST(Pump, HookRunsAndInsidePumpIsSet)
{
    bool inside = false;
    plat::SetPumpHook([&] { inside = plat::InsidePump(); });
    plat::PumpMessages();
    // The hook holds a reference to a local, so it must not outlive this test.
    plat::SetPumpHook({});
    EXPECT_TRUE(inside);
    EXPECT_FALSE(plat::InsidePump());
}
