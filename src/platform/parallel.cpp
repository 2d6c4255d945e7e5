// The pool of threads that takes the parts of split work: threads started as splits first need
// them (at most kMostHelpers, and one less than the CPUs the caller may use) and kept, each
// waiting for the next split offered.
#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <utility>

#include <pthread.h>
#include <signal.h>

namespace plat {

namespace detail {

namespace {

// Two splits side by side (a read in the background and the work beside it), each of four parts.
constexpr std::size_t kMostHelpers = 2 * kMostParts - 1;

} // namespace

class Pool
{
public:
    static Pool& Get();

    // Offers the job's untaken parts to up to helpers threads, starting threads as needed, while
    // the pool has fewer than one thread less than the CPUs the caller may use (the caller is
    // one). False when it cannot be offered (memory short): the caller then runs every part.
    bool Offer(PartsJob* job, std::size_t helpers, std::size_t cpus)
    {
        const std::size_t most = std::min(kMostHelpers, cpus - 1);
        const std::lock_guard<std::mutex> hold(m_lock);
        try {
            m_jobs.push_back(job);
        } catch (const std::bad_alloc&) {
            return false;
        }
        job->m_offered = true;
        job->m_wanted = helpers;
        m_demand += helpers;
        while (m_waiting < m_demand && m_threads < most) {
            // A thread that cannot be started leaves its parts to the others and the caller.
            try {
                std::thread([this] { Serve(); }).detach();
            } catch (const std::exception&) {
                break;
            }
            ++m_threads;
            ++m_waiting;
        }
        m_wake.notify_all();
        return true;
    }

    // Takes the job back from the pool and waits for the threads inside it to leave.
    void Withdraw(PartsJob* job)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        Remove(job);
        m_left.wait(hold, [job] { return job->m_helpers == 0; });
    }

private:
    void Remove(PartsJob* job)
    {
        if (!job->m_offered)
            return;
        m_jobs.erase(std::find(m_jobs.begin(), m_jobs.end(), job));
        job->m_offered = false;
        m_demand -= job->m_wanted;
        job->m_wanted = 0;
    }

    void Serve()
    {
        // A thread of the pool takes no signal sent to the program (a stop, a hang-up): those go
        // to the program's own threads, as they did before the pool had any.
        sigset_t blocked;
        ::sigfillset(&blocked);
        for (const int sig : { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS })
            ::sigdelset(&blocked, sig);
        (void)::pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;) {
            m_wake.wait(hold, [this] { return !m_jobs.empty(); });
            PartsJob* const job = m_jobs.front();
            --m_waiting;
            ++job->m_helpers;
            if (job->m_wanted > 0) {
                --job->m_wanted;
                --m_demand;
            }
            // A job with all the threads it asked for is left to them.
            if (job->m_wanted == 0)
                Remove(job);
            hold.unlock();
            job->TakeParts();
            hold.lock();
            // Every part is taken: the job is no one else's to look at.
            Remove(job);
            ++m_waiting;
            // The job may be gone once its caller sees this: nothing of it is touched after.
            if (--job->m_helpers == 0)
                m_left.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_left;
    std::deque<PartsJob*> m_jobs;
    std::size_t m_threads = 0;
    std::size_t m_waiting = 0; ///< threads not inside a job
    std::size_t m_demand = 0;  ///< threads the offered jobs still wait for
};

namespace {

std::atomic<Pool*> g_pool{ nullptr };

} // namespace

Pool& Pool::Get()
{
    // Never destroyed: its threads wait in it until the program ends. A child process made by
    // fork has none of them and starts a pool of its own.
    static const bool made = [] {
        g_pool.store(new Pool);
        (void)::pthread_atfork(nullptr, nullptr, [] { g_pool.store(new Pool); });
        return true;
    }();
    (void)made;
    return *g_pool.load();
}

PartsJob::PartsJob(std::size_t n, std::size_t minPart, std::size_t align, Run run, void* context, bool background)
    : m_run(run)
    , m_context(context)
{
    const std::size_t wanted = std::min<std::size_t>(kMostParts, minPart ? n / minPart : 1);
    // The mask is read at each split (a system call, no file): it may change while the program runs.
    const std::size_t cpus = wanted <= 1 ? 1 : UsableCpus();
    m_parts = std::max<std::size_t>(1, std::min(wanted, cpus));
    m_bounds[0] = 0;
    for (std::size_t p = 1; p <= m_parts; ++p)
        m_bounds[p] = n;
    align = std::max<std::size_t>(align, 1);
    for (std::size_t p = 1; p < m_parts; ++p)
        m_bounds[p] = std::min(n, n / m_parts * p / align * align);
    if (m_parts > 1) {
        Pool& pool = Pool::Get();
        if (pool.Offer(this, background ? m_parts : m_parts - 1, cpus))
            m_pool = &pool;
    }
}

void PartsJob::TakeParts()
{
    for (;;) {
        const std::size_t p = m_next.fetch_add(1, std::memory_order_relaxed);
        if (p >= m_parts)
            return;
        m_run(m_context, m_bounds[p], m_bounds[p + 1]);
    }
}

void PartsJob::Finish()
{
    if (m_finished)
        return;
    TakeParts();
    if (m_pool)
        m_pool->Withdraw(this);
    m_finished = true;
}

} // namespace detail

BackgroundParts::BackgroundParts(std::size_t n,
                                 std::size_t minPart,
                                 std::size_t align,
                                 std::function<void(std::size_t, std::size_t)> work)
    : m_work(std::move(work))
    , m_job(n, minPart, align, &BackgroundParts::Call, this, true)
{ }

void BackgroundParts::Call(void* context, std::size_t begin, std::size_t end)
{
    static_cast<BackgroundParts*>(context)->m_work(begin, end);
}

} // namespace plat
