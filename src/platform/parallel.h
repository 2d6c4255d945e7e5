// Bulk memory work (a large read into fresh memory, the filling of a large array) split over a
// few threads: one core clears and fills fresh pages at a fraction of what the machine can do. The
// threads are a pool kept for the program's life, so that a split costs a wake-up, not the start
// of a thread, and the caller takes every part that no thread of the pool has begun.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <type_traits>

#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

namespace plat {

/// The CPUs the calling thread may run on: those of its affinity mask, which `taskset` and a
/// container's CPU set narrow (the machine's count when the mask cannot be read); at least 1. The
/// parts of work split from here take no more threads than this. The pool's threads keep the mask
/// of the thread that started them, the program's own when it was started under `taskset`.
inline std::size_t UsableCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

/// The most parts work is split into.
inline constexpr std::size_t kMostParts = 4;

namespace detail {

class Pool;

/// The parts of one split of 0 .. n, offered to the threads of the pool from construction on. Each
/// part runs once, on whichever thread takes it first; Finish runs the parts still untaken on the
/// calling thread and returns when every part is done.
class PartsJob
{
public:
    using Run = void (*)(void* context, std::size_t begin, std::size_t end);

    /// background: the caller goes on with other work until Finish, so that every part is offered
    /// (else the caller takes the first at once).
    PartsJob(std::size_t n, std::size_t minPart, std::size_t align, Run run, void* context, bool background = false);
    ~PartsJob() { Finish(); }
    PartsJob(const PartsJob&) = delete;
    PartsJob& operator=(const PartsJob&) = delete;

    void Finish();

private:
    friend class Pool;

    /// Runs untaken parts until none is left.
    void TakeParts();

    Run m_run;
    void* m_context;
    std::size_t m_parts = 1;
    std::size_t m_bounds[kMostParts + 1] = {};
    std::atomic<std::size_t> m_next{ 0 };
    Pool* m_pool = nullptr; ///< the pool it was offered to; null when it was not
    bool m_finished = false;
    // The pool's bookkeeping, under its lock.
    bool m_offered = false;    ///< in the pool's list of jobs
    std::size_t m_wanted = 0;  ///< threads of the pool it still waits for
    std::size_t m_helpers = 0; ///< threads of the pool inside it
};

} // namespace detail

/// Calls work(begin, end) for parts of 0 .. n that together cover it once, on up to four threads
/// (the calling one among them, and no more than UsableCpus) when n holds at least two parts of
/// minPart; part bounds are multiples of align. The calling thread runs the first part and every
/// part no thread of the pool has begun, so that a busy machine delays nothing; the parts may so
/// run one after another on one thread, in any order. Returns when every part is done.
template <typename Work>
void ForParts(std::size_t n, std::size_t minPart, std::size_t align, Work&& work)
{
    using Callable = std::remove_reference_t<Work>;
    detail::PartsJob job(
        n,
        minPart,
        align,
        [](void* context, std::size_t begin, std::size_t end) { (*static_cast<Callable*>(context))(begin, end); },
        const_cast<void*>(static_cast<const void*>(&work)));
    job.Finish();
}

/// The parts of ForParts started on the pool's threads while the caller goes on. Finish (or the
/// destructor) runs the parts no thread has begun and returns when every part is done; nothing
/// the work touches may be used before.
class BackgroundParts
{
public:
    BackgroundParts(std::size_t n,
                    std::size_t minPart,
                    std::size_t align,
                    std::function<void(std::size_t, std::size_t)> work);
    ~BackgroundParts() { Finish(); }
    BackgroundParts(const BackgroundParts&) = delete;
    BackgroundParts& operator=(const BackgroundParts&) = delete;

    void Finish() { m_job.Finish(); }

private:
    static void Call(void* context, std::size_t begin, std::size_t end);

    std::function<void(std::size_t, std::size_t)> m_work;
    detail::PartsJob m_job;
};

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
