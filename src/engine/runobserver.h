// The engine of a run as it stands when the run has returned: the document takes its points but
// not its scanning-probe image or reference currents, so tools and tests that report those
// install an observer, which the run driver calls before the engine goes, once the document's
// m_iRunFailed says whether the run failed.
#pragma once

#include <functional>

class CRunEngine;

namespace engine {

using RunObserver = std::function<void(const CRunEngine&)>;

/// Installs the observer (an empty one removes it); it stays until replaced.
void SetRunObserver(RunObserver observer);
/// Calls the observer, when one is installed, with the engine of the run that has returned.
void NotifyRunObserver(const CRunEngine& engine);

} // namespace engine
