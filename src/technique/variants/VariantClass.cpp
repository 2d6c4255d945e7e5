/*
 * Expands compact table rows into full descriptions of dialog classes and finds a class by its
 * name. In Grouped, the row's electrode group decides the order of the control ids and the layout,
 * while the series that opens the class gives the potential window; the row's own bounds, lists
 * and labels are then added. FindClass walks the table that Families returns and calls each
 * family's function for its classes. ComboList::For is a separate lookup that picks a list by
 * selector value.
 */
#include "technique/variants/VariantClass.h"

#include "technique/variants/families.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>

namespace variants {

using namespace techdlg;

namespace {

constexpr const char* kScanModeButtons[] = { "Simultaneous", "Sequential" };

constexpr ControlDef kMultiElectrode[] = {
    { IDC_E1_ON, Exch::Check, "m_bE1On", "E1 On" },
    { IDC_SCAN_MODE, Exch::Radio, "m_iScanMode", "Scan Mode", kByClass, kScanModeButtons },
    { IDC_INDEPENDENT_CELL, Exch::Check, "m_bIndependentCell", "Independent Cell" },
};

} // namespace

const std::span<const ControlDef> kMultiElectrodeControls = kMultiElectrode;

namespace {

/// The potential window of the series whose record opens the class.
double SeriesWindow(const std::string& openedBy)
{
    // Names are compared whole, so "CParam26", "CParam26A" and "CParam26C" get three different
    // windows: 2, 2.4 and 5. A name not listed here falls through to 10.
    if (openedBy == "CParam23")
        return 3.276;
    if (openedBy == "CParam26")
        return 2;
    if (openedBy == "CParam26A")
        return 2.4;
    if (openedBy == "CParam26C" || openedBy == "CParam30")
        return 5;
    return 10;
}

} // namespace

// Works in two stages: the switch collects the control ids and the layout for the group, then the
// class is built and completed from the row. The later steps depend on the ids collected, so an id
// added to a group may also need its vocabulary, list or label below.
VariantClass Grouped(const GroupedRow& r, const char* family, std::span<const ControlDef> vocabulary)
{
    const double window = SeriesWindow(r.openedBy);
    const ElectrodeIds& e = kElectrodeIds;
    // A null follow text leaves the scan boxes out of the full and reduced groups. It also guards
    // the std::string built from it further down, which must not be given a null pointer.
    const bool follows = r.follow != nullptr;
    std::vector<int> order;
    Layout layout;
    // Appends arrays, spans and vectors alike. Loose ids need an explicit std::initializer_list,
    // because a bare braced list cannot be deduced for an auto parameter.
    const auto add = [&order](const auto& ids) { order.insert(order.end(), std::begin(ids), std::end(ids)); };
    switch (r.group) {
    case Group::None:
        add(r.own);
        break;
    case Group::Row:
        add(r.own);
        add(std::initializer_list<int>{ e.on[0], IDC_E2_FOLLOW, e.potential[0], e.sensitivity[0] });
        layout = RowScanLayout(window);
        break;
    case Group::Mode:
        add(r.own);
        add(std::initializer_list<int>{ e.potential[0], e.sensitivity[0], IDC_DIFFERENTIAL_E, IDC_ELECTRODE2_MODE });
        layout = ModeGroupLayout(window);
        break;
    case Group::Full:
    // Both full groups have the same ids in the same order; only the handlers passed to the layout
    // differ.
    case Group::FullReadFirst:
        add(e.on);
        if (follows)
            add(e.scan);
        order.push_back(IDC_SENSITIVITY);
        add(e.sensitivity);
        add(e.potential);
        add(r.own);
        order.push_back(IDC_E1_ON);
        add(r.beside);
        order.push_back(e.allOn);
        if (follows)
            order.push_back(e.allScan);
        add(std::initializer_list<int>{ e.allSens, e.allE });
        layout = FullLayout(window, r.group == Group::Full ? Handlers::Direct : Handlers::ReadFirst);
        break;
    case Group::Reduced:
        add(e.on);
        // The first electrode has ids of its own, IDC_E1_ON and IDC_SENSITIVITY, so three entries
        // of the scan, sensitivity and potential arrays complete four electrodes. The coupling and
        // gain arrays are read from 0 to 3 instead.
        if (follows)
            add(std::span(e.scan).first(3));
        order.push_back(IDC_SENSITIVITY);
        add(std::span(e.sensitivity).first(3));
        add(std::span(e.potential).first(3));
        add(r.own);
        order.push_back(IDC_E1_ON);
        add(r.beside);
        for (int k = 0; k < 4; ++k)
            add(std::initializer_list<int>{ e.acCoupling[k], e.gain10[k] });
        layout = ReducedLayout(window);
        break;
    case Group::Channels:
        add(r.own);
        // Relies on the eight channel ids being consecutive from IDC_APPLY_CH1.
        for (int n = 0; n < 8; ++n)
            order.push_back(IDC_APPLY_CH1 + n);
        order.push_back(IDC_APPLY_ALL);
        layout = ChannelLayout();
        break;
    }
    // True for the reduced group as well. These groups put IDC_E1_ON in the order, and its
    // definition is in the multi-electrode vocabulary, not necessarily in the family's.
    const bool eight = r.group == Group::Full || r.group == Group::FullReadFirst || r.group == Group::Reduced;
    VariantClass c{ r.name, r.templateId, r.caption, family, 17, r.openedBy, { vocabulary }, order };
    if (eight)
        c.vocabulary.push_back(kMultiElectrodeControls);
    c.layout = layout;
    c.labels = r.labels;
    // The potentials within the series' window.
    for (const int id : { IDC_INIT_E, IDC_FINAL_E, IDC_HIGH_E, IDC_LOW_E }) {
        // A potential is bounded only if the class shows it. With "CParam26" and only Init E and
        // Final E in the order, two entries are added, each made from a window of 2.
        if (std::find(order.begin(), order.end(), id) != order.end())
            c.bounds.push_back({ id, Window(window) });
    }
    // The row's bounds follow the window entries, so a potential that the row also bounds appears
    // twice, the window first.
    c.bounds.insert(c.bounds.end(), r.bounds.begin(), r.bounds.end());
    if (!r.sensitivity.Empty())
        c.lists.push_back({ IDC_SENSITIVITY, r.sensitivity });
    // The second electrode's list offers the same choices as the first one's.
    if (r.group == Group::Row || r.group == Group::Mode)
        c.lists.push_back({ e.sensitivity[0], r.sensitivity });
    // The follow boxes read "Scan" unless the class says otherwise.
    if (follows && std::string(r.follow) != "Scan") {
        if (r.group == Group::Row)
            c.labels.push_back({ IDC_E2_FOLLOW, r.follow });
        // The counts match the scan boxes put in the order above: three for the reduced group,
        // seven for the full ones. Only the full groups have the box for all of them, labelled
        // next.
        for (int k = 0; k < (r.group == Group::Reduced ? 3 : 7); ++k)
            c.labels.push_back({ e.scan[k], r.follow });
        if (r.group == Group::Full || r.group == Group::FullReadFirst)
            c.labels.push_back({ e.allScan, r.follow });
    }
    return c;
}

const ListDef* ComboList::For(int selector) const
{
    // The first match wins, so a choice for kAnySelector hides those after it and belongs last.
    // Without a match the result is null, which the caller must expect.
    for (const ListChoice& c : choices) {
        if (c.selector == selector || c.selector == kAnySelector)
            return c.list;
    }
    return nullptr;
}

std::span<const Family> Families()
{
    // Static storage keeps the returned span valid after the call.
    static constexpr Family kFamilies[] = {
        { "lsv", LsvClasses },     { "scv", ScvClasses },     { "npv", NpvClasses },       { "swv", SwvClasses },
        { "shacv", ShacvClasses }, { "tafel", TafelClasses }, { "it", ItClasses },         { "tpa", TpaClasses },
        { "ipad", IpadClasses },   { "hmv", HmvClasses },     { "ftacv", FtacvClasses },   { "step", StepClasses },
        { "ssf", SsfClasses },     { "imp", ImpClasses },     { "impsns", ImpSnsClasses }, { "impe", ImpeClasses },
        { "impt", ImptClasses },   { "ocpt", OcptClasses },   { "psa", PsaClasses },       { "psc", PscClasses },
        { "secm", SecmClasses },   { "spc", SpcClasses },     { "qcm", QcmClasses },       { "sstep", SstepClasses },
        { "swg", SwgClasses },     { "sonic", SonicClasses }, { "ca", CaClasses },         { "cv", CvClasses },
        { "cc", CcClasses },       { "dpv", DpvClasses },     { "be", BeClasses },         { "cp", CpClasses },
        { "dpa", DpaClasses },
    };
    return kFamilies;
}

const VariantClass* FindClass(const std::string& name)
{
    // Families are searched in table order, so if two classes shared a name the earlier one would
    // be found. An unknown name gives null.
    for (const Family& f : Families()) {
        for (const VariantClass& c : f.classes()) {
            if (name == c.name)
                return &c;
        }
    }
    return nullptr;
}

} // namespace variants
