// Work split over threads: as many parts as the CPUs the process may use allow, not the machine's
// count, so that a program started on one CPU does not crowd it with threads. The parts go to a
// pool of threads kept for the program's life; the caller takes those no thread has begun.
#include "platform/parallel.h"

#include "support/OneCpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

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
    // The caller takes every part no thread of the pool has begun: as many threads as parts at
    // most, and at least the caller.
    bool once = false;
    const std::size_t used = ThreadsOfParts(once).size();
    EXPECT_LE(used, std::min<std::size_t>(4, cpus));
    EXPECT_GE(used, 1u);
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

// Each part waits until every part has begun: they can only all end when each runs on a thread of
// its own, so the pool's threads take the parts the caller does not.
TEST(ForParts, ThePoolTakesThePartsSideBySide)
{
    const std::size_t parts = std::min<std::size_t>(4, plat::UsableCpus());
    if (parts < 2)
        GTEST_SKIP() << "one CPU: the parts run on the caller";
    for (int round = 0; round < 3; ++round) {
        std::atomic<std::size_t> begun{ 0 };
        std::atomic<bool> allMet{ true };
        std::mutex lock;
        std::set<std::thread::id> threads;
        plat::ForParts(parts * 1024, 1024, 1, [&](std::size_t, std::size_t) {
            {
                const std::lock_guard<std::mutex> hold(lock);
                threads.insert(std::this_thread::get_id());
            }
            ++begun;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            while (begun.load() < parts && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            if (begun.load() < parts)
                allMet = false;
        });
        EXPECT_TRUE(allMet.load()) << "round " << round;
        EXPECT_EQ(threads.size(), parts) << "round " << round;
    }
}

// Splits from several threads at once, some inside the parts of others, each covering its range
// once: no part is lost, run twice or left waiting.
TEST(ForParts, SplitsAtOnceAndInsidePartsEachCoverTheirRange)
{
    constexpr int kCallers = 6;
    constexpr int kRounds = 200;
    std::atomic<int> wrong{ 0 };
    const auto split = [&wrong](std::size_t n) {
        std::vector<std::atomic<int>> hits(n);
        for (auto& h : hits)
            h.store(0);
        plat::ForParts(n, 16, 4, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                ++hits[i];
        });
        for (const auto& h : hits)
            wrong += h.load() != 1;
    };
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c) {
        callers.emplace_back([&, c] {
            for (int r = 0; r < kRounds; ++r) {
                if ((r + c) % 5 == 0) {
                    plat::ForParts(64, 16, 1, [&](std::size_t, std::size_t) { split(100 + r); });
                } else {
                    split(64 + static_cast<std::size_t>(r % 7) * 13);
                }
            }
        });
    }
    for (std::thread& t : callers)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Work split in the background runs while the caller goes on; Finish returns with every share of
// it done, also when the caller may use one CPU only (the shares then run in Finish, on the caller).
TEST(BackgroundParts, RunWhileTheCallerGoesOnAndAreAllDoneAtFinish)
{
    const auto run = [](bool oneCpu) {
        constexpr std::size_t n = 1 << 20;
        std::vector<std::uint8_t> marks(n, 0);
        std::atomic<std::size_t> covered{ 0 };
        std::atomic<bool> callerRan{ false };
        {
            plat::BackgroundParts parts(n, 1024, 64, [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i)
                    ++marks[i];
                covered += end - begin;
            });
            callerRan = true;
            parts.Finish();
            EXPECT_EQ(covered.load(), n);
            parts.Finish();
        }
        EXPECT_TRUE(callerRan.load());
        EXPECT_EQ(covered.load(), n);
        EXPECT_TRUE(std::all_of(marks.begin(), marks.end(), [](std::uint8_t m) { return m == 1; }))
            << (oneCpu ? "one CPU" : "all CPUs");
    };
    run(false);
    ectest::RunOnOneCpu([&] { run(true); });
}

} // namespace
