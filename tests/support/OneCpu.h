// Runs a piece of a test on a thread that may use one CPU only, as `taskset -c N` would start the
// program: the threads it starts inherit that mask.
#pragma once

#include <gtest/gtest.h>

#include <thread>
#include <utility>

#include <sched.h>

namespace ectest {

/// Calls work on a new thread whose affinity mask holds one CPU of the caller's, and waits for it.
template <typename Work>
void RunOnOneCpu(Work&& work)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    int first = 0;
    while (!CPU_ISSET(first, &all))
        ++first;
    std::thread pinned([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
        std::forward<Work>(work)();
    });
    pinned.join();
}

} // namespace ectest
