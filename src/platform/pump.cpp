#include "platform/pump.h"

#include "platform/clock.h"
#include "platform/stopsignals.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace plat {

namespace {

struct Scheduled
{
    int id;
    std::int64_t dueUs; // microseconds: an action never fires before its full delay has passed
    std::function<void()> action;
};

struct PumpState
{
    std::function<void()> hook;
    std::vector<Scheduled> actions;
    int nextId = 1;
    int depth = 0;
};

std::int64_t NowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

PumpState& State()
{
    static PumpState state;
    return state;
}

} // namespace

void PumpMessages()
{
    auto& s = State();
    ++s.depth;
    CheckStopSignal();
    if (s.hook)
        s.hook();

    // Nothing scheduled: no clock to read (a fit pumps between trials of a few microseconds).
    if (s.actions.empty()) {
        --s.depth;
        return;
    }
    // Take the due actions out first: an action may schedule others or pump again.
    const std::int64_t now = NowUs();
    std::vector<Scheduled> due;
    auto split =
        std::stable_partition(s.actions.begin(), s.actions.end(), [now](const Scheduled& a) { return a.dueUs > now; });
    std::move(split, s.actions.end(), std::back_inserter(due));
    s.actions.erase(split, s.actions.end());
    std::stable_sort(due.begin(), due.end(), [](const Scheduled& a, const Scheduled& b) { return a.dueUs < b.dueUs; });
    for (auto& a : due)
        a.action();
    --s.depth;
}

void SetPumpHook(std::function<void()> hook)
{
    State().hook = std::move(hook);
}

bool InsidePump()
{
    return State().depth > 0;
}

int ScheduleAction(int delayMs, std::function<void()> action)
{
    auto& s = State();
    const int id = s.nextId++;
    s.actions.push_back({ id, NowUs() + 1000 * static_cast<std::int64_t>(std::max(0, delayMs)), std::move(action) });
    return id;
}

void ClearScheduledActions()
{
    State().actions.clear();
}

int PendingActions()
{
    return static_cast<int>(State().actions.size());
}

} // namespace plat
