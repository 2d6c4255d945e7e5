/*
 * Both counters read one steady clock, the 32-bit one being the low half of the 64-bit one, so
 * intervals across its wrap need unsigned subtraction.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace plat {

std::int64_t MonotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::uint32_t TickCount()
{
    return static_cast<std::uint32_t>(MonotonicMs());
}

void SleepMs(int ms)
{
    if (ms <= 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace plat
