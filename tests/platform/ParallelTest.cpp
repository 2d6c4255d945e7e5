// Work split over threads: as many parts as the CPUs the process may use allow, not the machine's
// count, so that a program started on one CPU does not crowd it with threads.
#include "platform/parallel.h"
#include "support/OneCpu.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

namespace {

// The threads that ForParts ran parts of a large run on, and whether the parts covered it once.
std::set<std::thread::id> ThreadsOfParts(bool& coveredOnce)
{
    constexpr std::size_t n = 1 << 20;
    std::mutex lock;
    std::set<std::thread::id> threads;
    std::size_t covered = 0;
    plat::ForParts(n, 1024, 64, [&](std::size_t begin, std::size_t end) {
        std::lock_guard<std::mutex> hold(lock);
        threads.insert(std::this_thread::get_id());
        covered += end - begin;
    });
    coveredOnce = covered == n;
    return threads;
}

TEST(ForParts, TakesNoMoreThreadsThanTheCpusItMayUse)
{
    const std::size_t cpus = plat::UsableCpus();
    EXPECT_GE(cpus, 1u);
    EXPECT_LE(cpus, std::max(1u, std::thread::hardware_concurrency()));
    bool once = false;
    EXPECT_EQ(ThreadsOfParts(once).size(), std::min<std::size_t>(4, cpus));
    EXPECT_TRUE(once);

    // On one CPU (taskset -c 0) the whole run stays on the calling thread.
    ectest::RunOnOneCpu([] {
        EXPECT_EQ(plat::UsableCpus(), 1u);
        bool pinnedOnce = false;
        const auto threads = ThreadsOfParts(pinnedOnce);
        EXPECT_EQ(threads.size(), 1u);
        EXPECT_EQ(threads.count(std::this_thread::get_id()), 1u);
        EXPECT_TRUE(pinnedOnce);
    });
}

} // namespace
