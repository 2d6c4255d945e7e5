// The progress of long numerical operations on the UI thread.
#include "dataproc/workprogress.h"

#include "platform/clock.h"
#include "platform/pump.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace dataproc {

namespace {

constexpr std::int64_t kShowEveryMs = 100;

std::function<void(double)>& ProgressHook()
{
    static std::function<void(double)> hook;
    return hook;
}

} // namespace

void SetProgressHook(std::function<void(double fraction)> hook)
{
    ProgressHook() = std::move(hook);
}

// The object keeps a reference to stop, which must outlive it; the delay counts from construction.
PumpedProgress::PumpedProgress(const int& stop, std::function<void(int percent)> show, int delayMs)
    : m_stop(stop)
    , m_show(std::move(show))
    , m_startMs(plat::MonotonicMs())
    , m_delayMs(delayMs)
{ }

// The stop flag is read last, so a stop set by the hook or by an event pumped in this call already
// ends the operation.
bool PumpedProgress::Continue(double fraction)
{
    if (const auto& hook = ProgressHook())
        hook(fraction);
    const std::int64_t now = plat::MonotonicMs();
    // With a delay of 1000, reports at 990, 1010, 1080 and 1110 ms show only the second and the
    // fourth.
    if (now - m_startMs >= m_delayMs && (!m_shown || now - m_lastMs >= kShowEveryMs)) {
        m_shown = true;
        m_lastMs = now;
        if (m_show)
            m_show(static_cast<int>(std::floor(100.0 * std::clamp(fraction, 0.0, 1.0))));
        plat::PumpMessages();
    }
    return m_stop == 0;
}

} // namespace dataproc
