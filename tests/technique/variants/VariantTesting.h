// For the per-series dialog tests: a class made with values every field accepts (as its record
// would fill it), and members set by name.
#pragma once

#include "technique/variants/VariantDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace ectest {

/// Sets a member by name and element (-1 for a plain member); fails the test when it is missing.
inline void SetMember(variants::VariantDialog& d, const std::string& name, int index, double value)
{
    const int at = d.Model().IndexOf(name, index);
    ASSERT_GE(at, 0) << d.Model().row->name << " has no " << name << "[" << index << "]";
    d.Set(static_cast<std::size_t>(at), value);
}

inline double GetMember(const variants::VariantDialog& d, const std::string& name, int index = -1)
{
    const int at = d.Model().IndexOf(name, index);
    EXPECT_GE(at, 0) << d.Model().row->name << " has no " << name << "[" << index << "]";
    return at < 0 ? 0 : d.Get(static_cast<std::size_t>(at));
}

/// The class with every bounded member at the value nearest 0 that its bounds accept; the
/// electrode-2 mode set to "Diff Scan", so that "Differential E (V)" takes entries.
inline std::unique_ptr<variants::VariantDialog> ValidVariant(const std::string& name)
{
    auto d = variants::VariantDialog::Create(name);
    if (!d) {
        ADD_FAILURE() << "no class " << name;
        return d;
    }
    const auto& members = d->Model().members;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i].bounded)
            d->Set(i, std::clamp(0.0, members[i].range.lo, members[i].range.hi));
    }
    if (auto* diff = d->Member(variants::kSlotE2ModeDiffScan))
        diff->i = 1;
    return d;
}

} // namespace ectest
