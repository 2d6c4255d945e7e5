// The run values that a parameter block and a run engine both hold, in one table: the run driver
// copies them from the setup block into the engine, the engine's final values go back into the
// setup block after a run, and the retrieve record's header is written from the engine through
// the block's fields that File > Retrieve reads back.
#pragma once

class CParamBlock;
class CRunEngine;

namespace engine {

/// Every shared value of the block into the engine.
void CopyBlockToEngine(const CParamBlock& block, CRunEngine& e);

/// The engine's values into the block: every shared value, or (resultsOnly) those a run hands
/// back to the setup block: the potentials, the sweep, pulse and frequency values, the two
/// currents and the step and sweep-step tables.
void CopyEngineToBlock(const CRunEngine& e, CParamBlock& block, bool resultsOnly);

/// The local date and time now into the block's run date and time words.
void StampRunTime(CParamBlock& block);

/// The block's 18 data-processing flags cleared: the data are as measured or simulated.
void ClearProcessingFlags(CParamBlock& block);

} // namespace engine
