// Bulk memory work (a large read into fresh memory, the filling of a large array) split over a
// few threads: one core clears and fills fresh pages at a fraction of what the machine can do.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

namespace plat {

/// The CPUs the calling thread may run on: those of its affinity mask, which `taskset` and a
/// container's CPU set narrow (the machine's count when the mask cannot be read); at least 1. A
/// thread it starts inherits the mask, so this is what work split over threads from here can use.
inline std::size_t UsableCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

/// Calls work(begin, end) for parts of 0 .. n that together cover it once, on up to four threads
/// (the calling one among them, and no more than UsableCpus) when n holds at least two parts of
/// minPart; part bounds are multiples of align. Returns when every part is done. A thread that
/// cannot be started leaves its part to the calling thread.
template <typename Work>
void ForParts(std::size_t n, std::size_t minPart, std::size_t align, Work&& work)
{
    const std::size_t wanted = std::min<std::size_t>(4, minPart ? n / minPart : 1);
    if (wanted <= 1) {
        work(std::size_t(0), n);
        return;
    }
    // The mask is read at each call (a system call, no file): it may change while the program runs.
    const std::size_t parts = std::min(wanted, UsableCpus());
    if (parts <= 1) {
        work(std::size_t(0), n);
        return;
    }
    align = std::max<std::size_t>(align, 1);
    std::vector<std::size_t> bounds(parts + 1, n);
    bounds[0] = 0;
    for (std::size_t p = 1; p < parts; ++p)
        bounds[p] = std::min(n, n / parts * p / align * align);
    std::vector<std::thread> threads;
    threads.reserve(parts - 1);
    std::vector<std::size_t> left;
    for (std::size_t p = 1; p < parts; ++p) {
        try {
            threads.emplace_back([&work, b = bounds[p], e = bounds[p + 1]] { work(b, e); });
        } catch (const std::system_error&) {
            left.push_back(p);
        }
    }
    work(bounds[0], bounds[1]);
    for (const std::size_t p : left)
        work(bounds[p], bounds[p + 1]);
    for (std::thread& t : threads)
        t.join();
}

/// Faults in the pages of a large range that is about to be written whole, a part per thread:
/// fresh pages are cleared by the system as they are first touched, which one thread does at a
/// fraction of the machine's speed. The contents of the range are left as they are.
inline void PopulateForWrite(void* p, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(p) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes) / page * page;
    if (end <= begin)
        return;
    ForParts(end - begin, std::size_t(4) << 20, std::size_t(2) << 20, [begin](std::size_t b, std::size_t e) {
        (void)::madvise(reinterpret_cast<void*>(begin + b), e - b, MADV_POPULATE_WRITE);
    });
#else
    (void)p;
    (void)bytes;
#endif
}

} // namespace plat
