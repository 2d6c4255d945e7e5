// The step functions that the instrument generates by itself, run from a Step Functions dialog:
// the generator starts, the step prompt follows it, and the generator is stopped as the prompt
// ends (all steps done, or Stop).
#pragma once

namespace control {

/// levels: the start potential and the two step levels (V, or A for the steps with
/// currentSteps); times: the duration at the start potential and the two step times (s).
/// 0 when the generator could not be started, after the "Link Failed." box; 1 once it is stopped.
int RunStepFunctions(int model, const float (&levels)[3], const float (&times)[3], int steps, int currentSteps);

} // namespace control
