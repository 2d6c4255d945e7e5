/*
 * Keeps one process-wide callback and hands it the engine of a returned run, doing nothing while
 * none is installed.
 */
#include "engine/runobserver.h"

#include <utility>

namespace engine {

namespace {

RunObserver& Observer()
{
    static RunObserver observer;
    return observer;
}

} // namespace

void SetRunObserver(RunObserver observer)
{
    Observer() = std::move(observer);
}

void NotifyRunObserver(const CRunEngine& engine)
{
    if (Observer())
        Observer()(engine);
}

} // namespace engine
