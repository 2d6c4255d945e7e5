// Fills a CGainFilter from a setup block as the Control-menu commands, the run driver and Run
// Status do, so all of them decide the same current range.
#pragma once

class CGainFilter;
class CParamBlock;

namespace control {

/// Technique, channel-1 sensitivity, the time parameters and the data points per sine of the
/// setup block, with the accessory mode given; auto-sensitivity and channel 2 keep the object's
/// defaults.
void FillGainFilter(CGainFilter& g, const CParamBlock& s, int accessoryMode);

/// The range index the setup block runs at (the decision's channel-1 range).
int SetupCurrentRange(const CParamBlock& s, int accessoryMode);

} // namespace control
