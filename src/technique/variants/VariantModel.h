// A class row resolved: its members with their kinds, bounds and constructor values in
// exchange order, its controls in template order with their labels, groups and lists. The
// electrode rows and groups, the channel group and the control-less slots come from the pattern
// here; the plain controls from the family's vocabulary.
#pragma once

#include "platform/Dialog.h"
#include "technique/variants/VariantClass.h"

#include <string>
#include <string_view>
#include <vector>

namespace variants {

struct MemberDef
{
    /// The control id (a radio group's first button) or SlotKey.
    int key;
    Exch kind;
    std::string name;
    /// Element of an array member (electrodes from electrode 2, channels from CH1); -1 for none.
    int index = -1;
    bool bounded = false;
    Range range = kByClass;
    long init = 0;
};

struct TemplateControl
{
    int id;
    plat::ControlKind kind;
    std::string label;
    /// The group box around it; empty for none.
    std::string group;
    /// The first button of a radio group.
    bool startsRadioGroup = false;
    /// Entries the template carries.
    std::vector<std::string> templateEntries = {};
    /// The template hides and disables it.
    bool hidden = false;
    /// A combo of the sorted style.
    bool sorted = false;
    /// The column of a table it stands in, -1 for none; a column head.
    int column = -1;
    bool columnHead = false;
};

/// A combo that OnInitDialog fills, and with what.
struct ComboFill
{
    int id;
    ComboList list;
};

struct VariantModel
{
    const VariantClass* row = nullptr;
    /// The exchanged members in exchange order, then the others (kept radio groups, slots).
    std::vector<MemberDef> members;
    std::size_t exchanged = 0;
    /// Template order, the closing buttons last.
    std::vector<TemplateControl> controls;
    std::vector<ComboFill> fills;
    /// What the row gets wrong (an id no vocabulary defines, ...); empty when sound.
    std::string error;

    /// Index into members of the member bound to a key, -1 for none.
    int IndexOf(int key) const;
    /// Index into members by name ("m_fInitE") and array element (-1 for a plain member).
    int IndexOf(std::string_view name, int index) const;
    const TemplateControl* Control(int id) const;
};

/// The resolved model of a class row, built once.
const VariantModel& ModelOf(const VariantClass& row);

} // namespace variants
