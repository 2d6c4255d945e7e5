// A record's fields declared once: a list macro LIST(S, A) names every field in layout order,
// S(type, name, default) a single value and A(type, name, count, defaults) an array. The class
// declares its members with EC_DECLARE(LIST); its field table (for dumps and scripted settings)
// is EC_FIELD_DEFS(LIST) where R names the class. Shared groups are lists of their own that a
// class's list names.
#pragma once

#include "technique/variants/records/RecordShape.h"

#include <cstddef>
#include <type_traits>

namespace records {

template <class T>
constexpr FieldKind KindOf()
{
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>);
    return std::is_same_v<T, int> ? FieldKind::Int : FieldKind::Float;
}

} // namespace records

#define EC_MEMBER_S(type, name, init)       type name = init;
#define EC_MEMBER_A(type, name, count, ...) type name[count] = __VA_ARGS__;
#define EC_DECLARE(LIST)                    LIST(EC_MEMBER_S, EC_MEMBER_A)

#define EC_DEF_S(type, name, init) ::records::FieldDef{ #name, ::records::KindOf<type>(), 1, offsetof(R, name) },
#define EC_DEF_A(type, name, count, ...) \
    ::records::FieldDef{ #name, ::records::KindOf<type>(), count, offsetof(R, name) },
#define EC_FIELD_DEFS(LIST) LIST(EC_DEF_S, EC_DEF_A)
