// For the per-series dialog tests: a class made with values every field accepts (as its record
// would fill it), and members set by name.
#pragma once

#include "platform/DialogDriver.h"
#include "support/DialogBounds.h"
#include "technique/variants/VariantDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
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

/// Each case typed into its class filled with accepted values, then OK (see DialogBounds.h).
inline void ExpectVariantBounds(std::span<const DialogBoundCase> cases, plat::ScriptedUi& ui)
{
    ExpectDialogBounds(
        cases, [](const std::string& name) -> std::unique_ptr<plat::Dialog> { return ValidVariant(name); }, ui);
}

/// A combo's list as a class opens it: its length, first entry and the entry of an index.
struct VariantListCase
{
    const char* dialog;
    int combo;
    int selector; ///< m_iSensListSelector; -1: the constructor's
    std::size_t count;
    const char* first; ///< nullptr for an empty list
    int at;            ///< the member's index, shown as entry
    const char* entry;
};

/// Opens each case's class with its selector and index, checks the list, and confirms it: an
/// empty list comes back without a selection.
inline void ExpectVariantLists(std::span<const VariantListCase> cases)
{
    for (const VariantListCase& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " #" + std::to_string(c.combo) + " selector "
                     + std::to_string(c.selector));
        auto d = ValidVariant(c.dialog);
        if (c.selector >= 0)
            SetMember(*d, "m_iSensListSelector", -1, c.selector);
        d->Member(c.combo)->i = c.at;
        plat::DialogDriver driver(*d);
        driver.Open();
        const auto entries = driver.Entries(c.combo);
        ASSERT_EQ(entries.size(), c.count);
        if (c.first) {
            EXPECT_EQ(entries.front(), c.first);
            EXPECT_EQ(driver.SelectedText(c.combo), c.entry);
        }
        EXPECT_EQ(driver.Ok(), plat::kIdOk);
        EXPECT_EQ(d->Member(c.combo)->i, c.count ? c.at : -1);
    }
}

} // namespace ectest
