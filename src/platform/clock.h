// The millisecond tick counter and sleep that time every wait of the system.
#pragma once

#include <cstdint>

namespace plat {

/// Milliseconds on a monotonic clock since an arbitrary start; never goes back.
std::int64_t MonotonicMs();

/// The 32-bit millisecond tick counter the system's waits compare (wraps after 49.7 days).
std::uint32_t TickCount();

/// Sleeps the calling thread for at least ms milliseconds (0 yields).
void SleepMs(int ms);

} // namespace plat
