// The full-scale arithmetic of the live plot: 1-2-5 ceilings and steps, the Nyquist plot's
// next-integer ceiling and the next integer multiple of a decade. Single precision, by factors
// of 10, as the plot computes them. Values that are not positive and finite give 0, so that no
// loop runs on them (RoundUpNice gives them back unchanged).
#pragma once

namespace engine {

/// The 1-2-5 ceiling of a (mantissa above 4.99: 10, below 1.99: 2, else 5): 1.5e-6 gives
/// 2e-6, 3e-6 gives 5e-6, 5e-6 and 7e-6 give 1e-5. 0 when a or the ceiling is not finite or a
/// is not positive.
float Ceiling125(float a);

/// The next integer of a's mantissa, in a's decade: 3.7e4 gives 4e4, 9.2 gives 10. 0 as above.
float CeilingNextInteger(float a);

/// The quiet-time graph's full scale for a current a that s does not hold: s stepped up the
/// 1-2-5 sequence (mantissa above 4.5: 10, below 1.5: 2, else 5; 10 x 10^e goes on to
/// 2 x 10^(e+1)) until a <= 1.001 s. A scale that is not positive starts from a's own decade.
/// 0 when there is nothing to step to (a or s not finite, or a step past the floats).
float StepUpFullScale(float s, float a);

/// The next integer multiple 1 to 10 of the power of ten below x (2.3 -> 3, 0.042 -> 0.05,
/// 7 -> 7), in single precision; x must be above 0 (any other x comes back unchanged).
float RoundUpNice(float x);

} // namespace engine
