// One wire of an equivalent circuit: the 180-byte record (45 words) that data and circuit files
// store whole; a new record holds 2, 1, then zeros.
// Holds the least the document needs until the circuit subsystem lands.
#pragma once

#include <cstdint>

struct CCircuitLink
{
    std::int32_t m_iWords[45] = { 2, 1 };
};

static_assert(sizeof(CCircuitLink) == 180);
