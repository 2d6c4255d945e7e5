// Field-by-field helpers for parameter blocks: fill every field with distinct values, compare
// one field of two blocks.
#pragma once

#include "doc/CParamBlock.h"

#include <string>

namespace ectest {

/// Gives every field of the block a value derived from seed and its position.
inline void FillBlock(CParamBlock& b, int seed)
{
    int n = seed;
    for (const ParamField& f : ParamBlockFields()) {
        for (int i = 0; i < f.count; ++i, ++n) {
            switch (f.kind) {
            case ParamKind::Int:
                f.Ints(b)[i] = n;
                break;
            case ParamKind::Float:
                f.Floats(b)[i] = static_cast<float>(n) + 0.5f;
                break;
            case ParamKind::String:
                f.Strings(b)[i] = "s" + std::to_string(n);
                break;
            }
        }
    }
}

inline bool FieldEqual(const ParamField& f, const CParamBlock& a, const CParamBlock& b)
{
    for (int i = 0; i < f.count; ++i) {
        const bool same = f.kind == ParamKind::Int ? f.Ints(a)[i] == f.Ints(b)[i]
            : f.kind == ParamKind::Float           ? f.Floats(a)[i] == f.Floats(b)[i]
                                                   : f.Strings(a)[i] == f.Strings(b)[i];
        if (!same)
            return false;
    }
    return true;
}

} // namespace ectest
