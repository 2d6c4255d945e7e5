// The exchange that follows a memory-write command (111): four sync bytes echoed, the
// instrument's ready byte, the data, and its acknowledgement.
#pragma once

#include "link/CComLink.h"

#include <cstdint>
#include <vector>

/// After command 111 went out on link: writes 90, 170, 0 and 255, each awaited as its echo
/// (10 s for the first, 1 s for the others), awaits the ready byte 1 (10 s), writes the data
/// and awaits the final byte 1 (10 s). Returns 0 when the instrument took the data, else the
/// number of the step that failed: 1..4 an echo, 5 the ready byte, 6 the data or the final
/// byte. Nothing is written after a failed step.
int ExchangeMemoryWrite(CComLink& link, const std::vector<std::uint8_t>& data);

/// The sync steps alone (1..5, with the same limits): 0 when the instrument said it is ready for
/// the data, else the step that failed. For a memory that takes its data unacknowledged.
int ExchangeMemorySync(CComLink& link);

/// The steps after a sync that passed: writes the data and awaits the final byte 1 (10 s).
/// 0 when the instrument took the data, else 6.
int ExchangeMemoryData(CComLink& link, const std::vector<std::uint8_t>& data);
