// The macro language's parameter commands: potentials, times, currents and sensitivities, the
// impedance, noise and scanning-probe values, and the potential options and electrode words. One
// table says, keyword by keyword, which fields of the setup block or the document each command
// writes (by member name), whether the current channel's copy follows, and by which rule.
#pragma once

#include "doc/CParamBlock.h"
#include "macro/macrocommands.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

class CEcDoc;

namespace macro {

/// Every parameter command, for the executor's dispatch.
std::span<const Command> ParameterCommands();

/// A document word outside the parameter blocks that the parameter commands write.
struct DocumentWord
{
    const char* name;
    ParamKind kind; ///< Int or Float
    int count;
    void* (*address)(CEcDoc& doc);
};

/// The document words the parameter commands write, by member name ("g_iOrigin" for the
/// process-wide Return to Origin after Run).
std::span<const DocumentWord> DocumentWords();

/// True when a parameter line the checker passes stores value, as written or truncated, into the
/// setup block's member (entry index of an array) as a quantity the fields showing it hold (a
/// command that keeps another technique's quantity there, modamp's rpm in the amplitude, aside): a file
/// of the system may hold what a macro set there beyond the bounds of the dialog field that shows
/// it (a Tafel scan rate of 1 V/s, a quiet time of 500000 s).
bool WritesValue(std::string_view member, int index, float value);

/// "keyword: name" for every field name of the table that names no field of the document (or,
/// where the current channel's copy follows, no such copy); empty when all resolve.
std::vector<std::string> UnresolvedParameterFields(CEcDoc& doc);

} // namespace macro
