// Progress of a long numerical operation and its caller's way to end it early.
#pragma once

#include <cstdint>
#include <functional>

namespace dataproc {

/// Told now and then how far a long operation has come (0..1); returning false ends the
/// operation early, and the operation then leaves its data unchanged.
class WorkProgress
{
public:
    virtual ~WorkProgress() = default;
    virtual bool Continue(double fraction) = 0;
};

/// Maps the progress of one stage onto [from, from + share) of the whole; remembers whether the
/// whole said stop. A null outer goes on always.
class StageProgress : public WorkProgress
{
public:
    StageProgress(WorkProgress* outer, double from, double share)
        : m_outer(outer)
        , m_from(from)
        , m_share(share)
    { }
    bool Continue(double fraction) override
    {
        m_stopped = m_stopped || (m_outer && !m_outer->Continue(m_from + m_share * fraction));
        return !m_stopped;
    }
    bool Stopped() const { return m_stopped; }

private:
    WorkProgress* m_outer;
    double m_from;
    double m_share;
    bool m_stopped = false;
};

/// Called with the fraction done at every report of every PumpedProgress, before the report
/// decides whether to show; an empty function removes it. Tests press Stop from here, at a step
/// of the operation itself rather than at a time that a fast machine may never reach.
void SetProgressHook(std::function<void(double fraction)> hook);

/// The progress of a long operation on the UI thread. Reports in the first delayMs pass
/// unseen; after that a report, at most one per 100 ms, shows the percentage done through show
/// and drains the event queue (plat::PumpMessages), where the user may choose Stop, which sets
/// stop. The operation goes on while stop is 0.
class PumpedProgress : public WorkProgress
{
public:
    PumpedProgress(const int& stop, std::function<void(int percent)> show, int delayMs = 1000);
    bool Continue(double fraction) override;
    /// True once the progress has been shown.
    bool Shown() const { return m_shown; }

private:
    const int& m_stop;
    std::function<void(int)> m_show;
    std::int64_t m_startMs;
    std::int64_t m_lastMs = 0;
    int m_delayMs;
    bool m_shown = false;
};

} // namespace dataproc
