// The message pump that every wait of a run, a simulation or a macro drains.
//
// The system runs long operations on the one UI thread and keeps the UI alive by draining the
// event queue in each wait. The front end installs a hook that processes its pending events;
// headless, PumpMessages runs the actions a test has scheduled ("press Stop at 200 ms").
#pragma once

#include <cstdint>
#include <functional>

namespace plat {

/// Drains pending UI events (front-end hook) and runs every scheduled action that is due.
void PumpMessages();

/// Installs the front end's event drain; an empty function removes it.
void SetPumpHook(std::function<void()> hook);

/// True while PumpMessages is running: code that must not run from inside a drain (idle
/// checks that reopen ports, for example) asks this.
bool InsidePump();

/// Runs action at the first PumpMessages call at least delayMs after now. Returns its id.
int ScheduleAction(int delayMs, std::function<void()> action);

/// Drops every scheduled action that has not run yet.
void ClearScheduledActions();

/// Number of scheduled actions not yet run.
int PendingActions();

} // namespace plat
