// Field-by-name moves between the data container and the parameter blocks.
#include "datafile/ContainerBlockCopy.h"

#include "datafile/CExpData.h"
#include "doc/CParamBlock.h"

#include <algorithm>
#include <cstring>

namespace {

// Names match by exact, case-sensitive strcmp, so a misspelt skip entry has no effect and its
// field is still copied. An empty list skips nothing.
bool Skipped(const char* name, std::initializer_list<const char*> skip)
{
    return std::any_of(skip.begin(), skip.end(), [name](const char* s) { return std::strcmp(s, name) == 0; });
}

bool IsParameterGroup(const ExpDataField& f)
{
    return f.group == ExpDataField::Word || f.group == ExpDataField::Integer || f.group == ExpDataField::Parameter
        || f.group == ExpDataField::Carried;
}

// Calls move(container field, block field) for each pair of the same name and kind.
template <typename Move>
void ForEachPair(bool strings, std::initializer_list<const char*> skip, Move move)
{
    // The container's table drives the walk, so a block field with no container field of its name
    // is left untouched.
    for (const ExpDataField& c : CExpData::Fields()) {
        const bool wanted = strings ? c.group == ExpDataField::Header : IsParameterGroup(c);
        if (!wanted || Skipped(c.name, skip))
            continue;
        // A container field unknown to the block is passed over silently, as is a pair whose kinds
        // differ below; no caller learns of it.
        const ParamField* b = FindParamField(c.name);
        if (!b)
            continue;
        const bool sameKind = (c.kind == ExpDataField::Int && b->kind == ParamKind::Int)
            || (c.kind == ExpDataField::Float && b->kind == ParamKind::Float)
            || (c.kind == ExpDataField::String && b->kind == ParamKind::String);
        // The smaller count keeps both arrays in bounds: with 6 entries against 4, the first 4
        // move and the other 2 stay as they were.
        if (sameKind)
            move(c, *b, std::min(c.count, b->count));
    }
}

} // namespace

void CopyContainerToBlocks(CExpData& from,
                           CParamBlock& data,
                           CParamBlock* setup,
                           std::initializer_list<const char*> skip)
{
    ForEachPair(false, skip, [&](const ExpDataField& c, const ParamField& b, int count) {
        CParamBlock* to = b.presence == ParamPresence::SetupOnly ? setup : &data;
        if (!to)
            return;
        // Whatever is not Int is handled as Float here, so the parameter groups must hold no
        // String field.
        if (b.kind == ParamKind::Int)
            std::copy(c.Ints(from), c.Ints(from) + count, b.Ints(*to));
        else
            std::copy(c.Floats(from), c.Floats(from) + count, b.Floats(*to));
    });
}

void CopyContainerStrings(CExpData& from, CParamBlock& to)
{
    ForEachPair(true, {}, [&](const ExpDataField& c, const ParamField& b, int count) {
        std::copy(c.Strings(from), c.Strings(from) + count, b.Strings(to));
    });
}

// Unlike CopyContainerToBlocks, this ignores a field's presence: setup-only fields are also read
// from the one block passed in.
void CopyBlockToContainer(const CParamBlock& from, CExpData& to, std::initializer_list<const char*> skip)
{
    const auto move = [&](const ExpDataField& c, const ParamField& b, int count) {
        switch (b.kind) {
        case ParamKind::Int:
            std::copy(b.Ints(from), b.Ints(from) + count, c.Ints(to));
            break;
        case ParamKind::Float:
            std::copy(b.Floats(from), b.Floats(from) + count, c.Floats(to));
            break;
        case ParamKind::String:
            std::copy(b.Strings(from), b.Strings(from) + count, c.Strings(to));
            break;
        }
    };
    // Each call selects either the header group or the parameter groups, so both are needed, and
    // skip applies to each.
    ForEachPair(true, skip, move);
    ForEachPair(false, skip, move);
}
