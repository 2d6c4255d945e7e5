// The grid blocks of CCvSimEngine's diffusive system: one block or vector of species per grid
// point, allocated once per engine; used only by the engine's own files.
#pragma once

#include "sim/cv/CCvSimEngine.h"

struct CCvSimEngine::GridBlocks
{
    using Vector = double[kSpeciesSlots];

    Block A[kGridSlots] = {};    ///< diagonal block of every point
    Block B[kGridSlots] = {};    ///< eliminated diagonal blocks
    Block Binv[kGridSlots] = {}; ///< their inverses
    Vector lower[kGridSlots] = {}; ///< coupling to the electrode-side neighbour
    Vector upper[kGridSlots] = {}; ///< coupling to the bulk-side neighbour
    Vector d[kGridSlots] = {};     ///< eliminated right-hand sides
    Vector old[kGridSlots] = {};   ///< relative concentrations of the previous step
    Vector c[kGridSlots] = {};     ///< relative concentrations of the present step
    Vector b[kGridSlots] = {};     ///< right-hand sides
    Vector prev[kGridSlots] = {};  ///< previous inner iterate
    /// Whether A of a point holds anything off its diagonal (set by the assembly).
    bool coupled[kGridSlots] = {};
};
