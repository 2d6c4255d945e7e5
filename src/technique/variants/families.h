// The class tables of the families, one file each, and what their rows share: the controls of
// the multi-electrode templates and the layouts of the electrode rows and groups.
#pragma once

#include "technique/variants/VariantClass.h"
#include "technique/variants/sensitivitylists.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <ranges>
#include <span>
#include <vector>

namespace variants {

const std::vector<VariantClass>& LsvClasses();
const std::vector<VariantClass>& ScvClasses();
const std::vector<VariantClass>& NpvClasses();
const std::vector<VariantClass>& SwvClasses();
const std::vector<VariantClass>& ShacvClasses();
const std::vector<VariantClass>& TafelClasses();
const std::vector<VariantClass>& ItClasses();
const std::vector<VariantClass>& TpaClasses();
const std::vector<VariantClass>& IpadClasses();
const std::vector<VariantClass>& HmvClasses();
const std::vector<VariantClass>& FtacvClasses();
const std::vector<VariantClass>& StepClasses();
const std::vector<VariantClass>& SsfClasses();
const std::vector<VariantClass>& ImpClasses();
const std::vector<VariantClass>& ImpSnsClasses();
const std::vector<VariantClass>& ImpeClasses();
const std::vector<VariantClass>& ImptClasses();
const std::vector<VariantClass>& OcptClasses();
const std::vector<VariantClass>& PsaClasses();
const std::vector<VariantClass>& PscClasses();
const std::vector<VariantClass>& SecmClasses();
const std::vector<VariantClass>& SpcClasses();
const std::vector<VariantClass>& QcmClasses();
const std::vector<VariantClass>& SstepClasses();
const std::vector<VariantClass>& SwgClasses();
const std::vector<VariantClass>& SonicClasses();
const std::vector<VariantClass>& CaClasses();
const std::vector<VariantClass>& CvClasses();
const std::vector<VariantClass>& CcClasses();
const std::vector<VariantClass>& DpvClasses();
const std::vector<VariantClass>& BeClasses();
const std::vector<VariantClass>& CpClasses();
const std::vector<VariantClass>& DpaClasses();

/// A vocabulary entry on an edit that the live dialogs have too: its id and bounds as declared
/// there.
constexpr ControlDef Shared(const techdlg::SharedEdit& edit,
                            const char* member,
                            const char* label,
                            const char* group = nullptr)
{
    return { edit.id, Exch::Float, member, label, { edit.lo, edit.hi }, {}, group };
}
/// The same for an integer edit, exchanged as an int or a long.
constexpr ControlDef
Shared(const techdlg::SharedIntEdit& edit, const char* member, const char* label, Exch kind = Exch::Int)
{
    return { edit.id, kind, member, label, { static_cast<double>(edit.lo), static_cast<double>(edit.hi) } };
}

/// The vocabulary entries that most families share.
inline constexpr ControlDef kInitEDef = Shared(techdlg::kInitEEdit, "m_fInitE", "Init E (V)");
inline constexpr ControlDef kFinalEDef = Shared(techdlg::kFinalEEdit, "m_fFinalE", "Final E (V)");
inline constexpr ControlDef kHighEDef = Shared(techdlg::kHighEEdit, "m_fHighE", "High E (V)");
inline constexpr ControlDef kLowEDef = Shared(techdlg::kLowEEdit, "m_fLowE", "Low E (V)");
inline constexpr ControlDef kQuietTimeDef = Shared(techdlg::kQuietTimeEdit, "m_fQuietTime", "Quiet Time (sec)");
inline constexpr ControlDef kIncrEDef = Shared(techdlg::kIncrEEdit, "m_fIncrE", "Incr E (V)");
inline constexpr ControlDef kAmplitudeDef = Shared(techdlg::kAmplitudeEdit, "m_fAmplitude", "Amplitude (V)");
inline constexpr ControlDef kSensitivityDef = {
    techdlg::IDC_SENSITIVITY, Exch::List, "m_iSensitivity", "Sensitivity (A/V)"
};

/// The controls of the multi-electrode templates beside the electrode group: "E1 On", the "Scan
/// Mode" radio group and "Independent Cell".
extern const std::span<const ControlDef> kMultiElectrodeControls;

/// The buttons of the scanning-probe dialogs' "Motor Selection", "Long Travel Direction" and
/// mode (some without "Constant Current").
inline constexpr const char* kMotorButtons[] = { "Auto", "Stepper", "Piezo" };
inline constexpr const char* kProbeModeButtons[] = { "Amperometry", "Potentiometry", "Constant Current" };
inline constexpr const char* kLongDirectionButtons[] = { "X Axis as Long Direction", "Y Axis as Long Direction" };

/// A potential window symmetric about 0.
constexpr Range Window(double limit)
{
    return { -limit, limit };
}

/// The electrode layouts, their potentials within -limit .. limit.
constexpr Layout RowLayout(double limit)
{
    return { Electrodes::Row, false, false, &kElectrodeIds, Window(limit) };
}
constexpr Layout RowScanLayout(double limit)
{
    return { Electrodes::RowScan, false, false, &kElectrodeIds, Window(limit) };
}
constexpr Layout ModeGroupLayout(double limit)
{
    return { Electrodes::ModeGroup, false, false, &kElectrodeIds, Window(limit) };
}
enum class Handlers : bool {
    Direct,
    ReadFirst,
};
enum class Binding : bool {
    Straight,
    Crosswise,
};
constexpr Layout FullLayout(double limit, Handlers handlers, Binding binding = Binding::Straight)
{
    return {
        Electrodes::Full, handlers == Handlers::ReadFirst, binding == Binding::Crosswise, &kElectrodeIds, Window(limit)
    };
}
constexpr Layout ReducedLayout(double limit)
{
    return { Electrodes::Reduced, false, false, &kElectrodeIds, Window(limit) };
}
constexpr Layout ChannelLayout()
{
    Layout l;
    l.channels = true;
    return l;
}

/// Where OK, Cancel and Help stand in a placed template.
enum class Buttons : bool {
    Below,
    Right,
};

/// The boxes of electrodes 2 to 8 in rows of four below the columns and the all-electrodes row,
/// the box "Channel 2-8 All " with its controls side by side, below them; the check boxes of a
/// box two to a row.
inline void PlaceElectrodesBelow(Placement& p, Electrodes electrodes)
{
    p.rowsBelow = { { Box("Electrode 2"), Box("Electrode 3"), Box("Electrode 4"), Box("Electrode 5") },
                    { Box("Electrode 6"), Box("Electrode 7"), Box("Electrode 8") } };
    if (electrodes == Electrodes::Full) {
        p.rowsBelow.push_back({ Box("Channel 2-8 All ") });
        p.inOneRow.push_back("Channel 2-8 All ");
    }
    p.checksInPairs = true;
}

/// Where the electrode group stands below: boxes down columns of perColumn each, the other
/// controls in a column right of them (first the ids of side, in turn).
inline void PlaceBoxesAboveElectrodes(VariantClass& c,
                                      std::span<const char* const> boxes,
                                      std::size_t perColumn,
                                      std::initializer_list<int> side = {})
{
    const Electrodes e = c.layout.electrodes;
    if (e != Electrodes::Full && e != Electrodes::Reduced)
        return;
    c.placement.columns.assign((boxes.size() + perColumn - 1) / perColumn, {});
    for (std::size_t k = 0; k < boxes.size(); ++k)
        c.placement.columns[k / perColumn].push_back(Box(boxes[k]));
    c.placement.columns.emplace_back();
    for (const int id : side)
        c.placement.columns.back().push_back(At(id));
    c.placement.columns.back().push_back(kRest);
    PlaceElectrodesBelow(c.placement, e);
}

/// The classes without the channel group, a table or the real-time filter stand in one column
/// in template order, the box "Electrode 2" or the electrode group below the other controls.
inline std::vector<VariantClass> InOneColumn(std::vector<VariantClass> classes, Buttons buttons)
{
    for (VariantClass& c : classes) {
        const Layout& l = c.layout;
        const bool row = l.electrodes == Electrodes::Row || l.electrodes == Electrodes::RowScan
            || l.electrodes == Electrodes::ModeGroup;
        const bool group = l.electrodes == Electrodes::Full || l.electrodes == Electrodes::Reduced;
        if (l.electrodes == Electrodes::Upper || l.channels || l.filter || l.decades.count > 0)
            continue;
        c.placement.columns = { { kRest } };
        if (row)
            c.placement.columns.front().push_back(Box("Electrode 2"));
        if (group)
            PlaceElectrodesBelow(c.placement, l.electrodes);
        c.placement.buttonsRight = buttons == Buttons::Right;
    }
    return classes;
}

/// A family's classes from the rows of its table.
template <class Row>
std::vector<VariantClass> MakeClasses(VariantClass (*make)(const Row&), std::initializer_list<Row> rows)
{
    std::vector<VariantClass> out;
    for (const Row& r : rows)
        out.push_back(make(r));
    return out;
}

/// A family's exchange order without the controls a class lacks.
inline std::vector<int> Without(std::initializer_list<int> order, const std::vector<int>& lacking)
{
    std::vector<int> out;
    for (const int id : order) {
        if (std::find(lacking.begin(), lacking.end(), id) == lacking.end())
            out.push_back(id);
    }
    return out;
}

/// An exchange order put together from its parts.
inline std::vector<int> Joined(std::initializer_list<std::span<const int>> parts)
{
    std::vector<int> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

namespace detail {
inline void Append(std::vector<int>& out, int id)
{
    out.push_back(id);
}
template <std::ranges::range Ids>
void Append(std::vector<int>& out, const Ids& ids)
{
    out.insert(out.end(), std::ranges::begin(ids), std::ranges::end(ids));
}
} // namespace detail

/// An exchange order from control ids and tables of them, in turn.
template <class... Runs>
std::vector<int> Sequence(const Runs&... runs)
{
    std::vector<int> out;
    (detail::Append(out, runs), ...);
    return out;
}

/// Runs of ids the electrode group's exchange orders are made of: electrodes 2 to 4 of the reduced form, the
/// sensitivities of the templates that bind electrodes 6 and 7 crosswise (in slot order), and the
/// switches of electrodes 5 to 8 (AC Coupling, Gain 10 in turn; with their On boxes where a
/// template exchanges those among them).
inline constexpr std::span<const int> kFirstThreeOn = std::span(kElectrodeIds.on).first(3);
inline constexpr std::span<const int> kFirstThreeScan = std::span(kElectrodeIds.scan).first(3);
inline constexpr std::span<const int> kFirstThreeSens = std::span(kElectrodeIds.sensitivity).first(3);
inline constexpr std::span<const int> kFirstThreePotentials = std::span(kElectrodeIds.potential).first(3);
inline constexpr int kCrosswiseSens[] = { techdlg::IDC_SENSITIVITY2, techdlg::IDC_E3_SENS, techdlg::IDC_E4_SENS,
                                          techdlg::IDC_E5_SENS,      techdlg::IDC_E7_SENS, techdlg::IDC_E6_SENS,
                                          techdlg::IDC_E8_SENS };
inline constexpr int kUpperSwitches[] = { techdlg::IDC_E5_AC_COUPLING, techdlg::IDC_E5_GAIN10,
                                          techdlg::IDC_E6_AC_COUPLING, techdlg::IDC_E6_GAIN10,
                                          techdlg::IDC_E7_AC_COUPLING, techdlg::IDC_E7_GAIN10,
                                          techdlg::IDC_E8_AC_COUPLING, techdlg::IDC_E8_GAIN10 };
inline constexpr int kUpperSwitchesWithOn[] = {
    techdlg::IDC_E5_AC_COUPLING, techdlg::IDC_E5_GAIN10,      techdlg::IDC_E5_ON,          techdlg::IDC_E6_AC_COUPLING,
    techdlg::IDC_E6_GAIN10,      techdlg::IDC_E6_ON,          techdlg::IDC_E7_AC_COUPLING, techdlg::IDC_E7_GAIN10,
    techdlg::IDC_E7_ON,          techdlg::IDC_E8_AC_COUPLING, techdlg::IDC_E8_GAIN10,      techdlg::IDC_E8_ON,
};
/// "CH1" .. "CH8" and "All" of the channel group, in exchange order.
inline constexpr int kChannelBoxes[] = { techdlg::IDC_APPLY_CH1, techdlg::IDC_APPLY_CH2, techdlg::IDC_APPLY_CH3,
                                         techdlg::IDC_APPLY_CH4, techdlg::IDC_APPLY_CH5, techdlg::IDC_APPLY_CH6,
                                         techdlg::IDC_APPLY_CH7, techdlg::IDC_APPLY_CH8, techdlg::IDC_APPLY_ALL };

/// The selector lists that recur: 0 the 1-2-5 steps 1.e-001 .. 1.e-012, any other list P ...
inline ComboList StepsOrListP()
{
    return { { 0, &kSteps1To12 }, { kAnySelector, &kListP } };
}
/// ... and 1 the twelve decades, 2 the 1-2-5 steps, any other none.
inline ComboList DecadesOrSteps()
{
    return { { 1, &kDecades1To12 }, { 2, &kSteps1To12 } };
}

/// ... and 0 the decades 1.e-003 .. 1.e-012, 1 the twelve decades, 2 list R, any other none.
inline ComboList DecadesOrListR()
{
    return { { 0, &kDecades3To12 }, { 1, &kDecades1To12 }, { 2, &kListR } };
}

/// How a class of the two-electrode, eight-electrode and eight-channel series shows its further
/// electrodes or channels.
enum class Group {
    None,
    Row,           ///< "Electrode 2": On, the follow box, Potential, Sensitivity
    Mode,          ///< "Electrode 2": the four mode buttons, Potential, Differential E, Sensitivity
    Full,          ///< electrodes 2 to 8 and the all-electrodes row; the handlers copy directly
    FullReadFirst, ///< the same, the handlers reading every member first
    Reduced,       ///< electrodes 2 to 4 in full, 5 to 8 as switches
    Channels,      ///< "Also apply to" CH1 .. CH8 and All
};

/// What a class of those series adds to its family's vocabulary.
struct GroupedRow
{
    const char* name;
    int templateId;
    const char* caption;
    const char* openedBy;
    /// The class's own controls in exchange order; the sensitivity among them unless the group
    /// brings it.
    std::vector<int> own;
    Group group = Group::None;
    /// The list of the sensitivity combo (and of the electrode combos).
    ComboList sensitivity = {};
    /// Controls beside the electrode group after "E1 On" ("Scan Mode", "Independent Cell").
    std::vector<int> beside = {};
    /// The text of the electrodes' follow boxes: "Scan", "Step" or "SSF".
    const char* follow = "Scan";
    std::vector<LabelText> labels = {};
    /// Bounds beside the potentials, which take the series' window.
    std::vector<std::pair<int, Range>> bounds = {};
};

/// The class of a row of those series on its family's vocabulary: the exchange order with the
/// group's controls around the class's own, the layout, the lists and the follow boxes' texts.
VariantClass Grouped(const GroupedRow& r, const char* family, std::span<const ControlDef> vocabulary);

/// The constructor value of m_iSensListSelector, where the class has one.
inline std::vector<InitValue> SelectorInit(std::optional<int> selector)
{
    if (!selector)
        return {};
    return { { kSlotSensListSelector, *selector } };
}

} // namespace variants
