// The per-series technique dialogs as rows of data: one VariantClass per dialog class (its
// template id, caption, controls in exchange order, bounds, labels, lists and groups), built
// from the control vocabulary of its family. VariantDialog runs any row; no class has code of
// its own.
//
// A family file (lsvclasses.cpp, ...) holds:
//   - its vocabulary: the ControlDef of every plain control its templates show, in template
//     order (top to bottom), with the member it exchanges and the bounds every class shares;
//   - its class table, one row per class, turned into VariantClass rows: the exchange order as
//     control ids (a radio group by its first button), the bounds and labels that differ by
//     class, the sensitivity lists, the electrode layout and the channel group.
// The electrode rows and groups, the channel group, the impedance dialogs' decade sensitivities
// and the control-less slots are the pattern's own (VariantModel.cpp): a row only names them.
#pragma once

#include "technique/controlids.h"

#include <climits>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace variants {

/// How DoDataExchange moves a member, and how a control is kept that no exchange moves.
enum class Exch : std::uint8_t {
    Float,     ///< edit holding a float ("%g", six digits)
    Int,       ///< edit holding an int
    Long,      ///< edit holding a long
    Check,     ///< check box, 0 or 1
    List,      ///< drop-down list: the selected index, -1 for none
    Radio,     ///< radio group from its first button: the checked index, -1 for none
    KeptRadio, ///< radio group kept by click handlers, never exchanged
    KeptCheck, ///< check box kept by its click handler, never exchanged
    KeptFlag,  ///< two radio buttons kept by click handlers as a flag: 1 for the first, 0 for the second
    Slot,      ///< no control: a value the opening record writes (list selector, channel, flags)
    Button,    ///< push button of the vocabulary, on every template of its classes: no member
    Note,      ///< fixed text of the vocabulary (a column head, a row's label), on every template of its classes
};

/// A member of a control that no exchange moves, its handlers keep it.
constexpr bool IsKept(Exch kind)
{
    return kind == Exch::KeptRadio || kind == Exch::KeptCheck || kind == Exch::KeptFlag;
}

/// Bounds of an edit, inclusive.
struct Range
{
    double lo = 0;
    double hi = 0;
};

/// No bounds here: the class gives them.
inline constexpr Range kByClass = { 1, 0 };

/// A control of a family's templates and the member it exchanges.
struct ControlDef
{
    int id;
    Exch kind;
    const char* member;
    /// The label, the box's or button's text, or the group box around a radio group (nullptr:
    /// the radio group has no box of its own; the row gives the label where it differs by class).
    const char* label;
    /// Bounds every class of the family shares.
    Range range = kByClass;
    /// Radio groups: the buttons' texts, ids counted up from id.
    std::span<const char* const> buttons = {};
    /// The group box the control sits in (nullptr: none); a family lists a box's controls
    /// together.
    const char* group = nullptr;
    /// Element of an array member (a step, a segment), -1 for a plain member.
    int index = -1;
    /// The column of a table it stands in, -1 for none (plat::Control::column); a note that
    /// heads its column has head set.
    int column = -1;
    bool head = false;
};

/// A table's column head, in a group box (nullptr: none).
constexpr ControlDef ColumnHead(const char* text, int column, const char* group = nullptr)
{
    return { -1, Exch::Note, "", text, kByClass, {}, group, -1, column, true };
}

/// A list a combo box shows, as the tables write it.
struct ListDef
{
    enum class Form : std::uint8_t {
        Decades,  ///< "1.e-003", "1.e-004", ... from the first exponent to the last
        Steps125, ///< 1, 5, 2 of each decade downwards, from the first entry to the last
        Texts,    ///< the texts as given
        Template, ///< the texts as given, carried by the template itself (OnInitDialog adds none)
    };
    Form form;
    int firstMantissa = 1;
    int firstExponent = 0;
    int lastMantissa = 1;
    int lastExponent = 0;
    std::span<const char* const> texts = {};
    /// The number of entries the tables give for the list.
    int count = 0;
    /// An entry before the list ("Automatic"); nullptr for none.
    const char* lead = nullptr;
};

/// Any selector value.
constexpr int kAnySelector = INT_MIN;

/// A list and the value of m_iSensListSelector that chooses it.
struct ListChoice
{
    int selector;
    const ListDef* list;
};

/// The list of one combo: a single list, or one list per selector value (a value with none
/// leaves the combo empty).
struct ComboList
{
    ComboList() = default;
    ComboList(const ListDef& list)
        : choices{ { kAnySelector, &list } }
    { }
    ComboList(std::initializer_list<ListChoice> bySelector)
        : choices(bySelector)
    { }
    std::vector<ListChoice> choices;

    bool Empty() const { return choices.empty(); }
    /// The list chosen by the selector, nullptr for none.
    const ListDef* For(int selector) const;
    bool BySelector() const { return choices.size() != 1 || choices.front().selector != kAnySelector; }
};

/// A control id and the text its template gives it in one class.
struct LabelText
{
    int id;
    const char* text;
};

/// Further working electrodes a class shows.
enum class Electrodes : std::uint8_t {
    None,
    Row,       ///< group "Electrode 2": On, Potential, Sensitivity
    RowScan,   ///< the same with Scan and its handler
    ModeGroup, ///< group "Electrode 2": the four mode radios, Potential, Differential E, Sensitivity
    Full,      ///< electrodes 2 to 8 and the all-electrodes row
    Reduced,   ///< electrodes 2 to 4 in full, 5 to 8 with On, AC Coupling and Gain 10
    Upper,     ///< electrodes 5 to 8 only, with On, AC Coupling and Gain 10
};

/// Control ids of the electrode group, per electrode 2..8 (index 0 is electrode 2) in the
/// template: the group box "Electrode k" holds potential[k-2], sensitivity[k-2], on[k-2] and
/// scan[k-2] (acCoupling and gain10 from electrode 5).
struct ElectrodeIds
{
    int potential[7];
    int sensitivity[7];
    int on[7];
    int scan[7];
    int acCoupling[4];
    int gain10[4];
    int allE;
    int allSens;
    int allOn;
    int allScan;
    int copy; ///< the "^" button
};

/// The ids most templates give the group; templates laid out otherwise get tables of their own.
inline constexpr ElectrodeIds kElectrodeIds = {
    { techdlg::IDC_E2_POTENTIAL,
      techdlg::IDC_E3_POTENTIAL,
      techdlg::IDC_E4_POTENTIAL,
      techdlg::IDC_E5_POTENTIAL,
      techdlg::IDC_E6_POTENTIAL,
      techdlg::IDC_E7_POTENTIAL,
      techdlg::IDC_E8_POTENTIAL },
    { techdlg::IDC_SENSITIVITY2,
      techdlg::IDC_E3_SENS,
      techdlg::IDC_E4_SENS,
      techdlg::IDC_E5_SENS,
      techdlg::IDC_E6_SENS,
      techdlg::IDC_E7_SENS,
      techdlg::IDC_E8_SENS },
    { techdlg::IDC_E2_ON,
      techdlg::IDC_E3_ON,
      techdlg::IDC_E4_ON,
      techdlg::IDC_E5_ON,
      techdlg::IDC_E6_ON,
      techdlg::IDC_E7_ON,
      techdlg::IDC_E8_ON },
    { techdlg::IDC_E2_SCAN,
      techdlg::IDC_E3_SCAN,
      techdlg::IDC_E4_SCAN,
      techdlg::IDC_E5_SCAN,
      techdlg::IDC_E6_SCAN,
      techdlg::IDC_E7_SCAN,
      techdlg::IDC_E8_SCAN },
    { techdlg::IDC_E5_AC_COUPLING,
      techdlg::IDC_E6_AC_COUPLING,
      techdlg::IDC_E7_AC_COUPLING,
      techdlg::IDC_E8_AC_COUPLING },
    { techdlg::IDC_E5_GAIN10, techdlg::IDC_E6_GAIN10, techdlg::IDC_E7_GAIN10, techdlg::IDC_E8_GAIN10 },
    techdlg::IDC_ALL_E,
    techdlg::IDC_ALL_SENS,
    techdlg::IDC_ALL_ON,
    techdlg::IDC_ALL_SCAN,
    techdlg::IDC_COPY_ALL_E,
};

/// The impedance dialogs' "Manual" button and "Automatic" box, the manual sensitivity dialogs'
/// "Automatic" button, and "Create New Pattern".
constexpr int kSensManual = techdlg::IDC_SENS_MANUAL;
constexpr int kSensAutomatic = techdlg::IDC_SENS_AUTOMATIC;
constexpr int kManualAutomatic = techdlg::IDC_MANUAL_AUTOMATIC;
constexpr int kCreateNewPattern = techdlg::IDC_CREATE_NEW_PATTERN;
/// The combo of each frequency decade, row 0 ("100K - 1M Hz") to 10, in the manual
/// sensitivity dialogs.
inline constexpr int kDecadeSensCombos[11] = {
    techdlg::IDC_DECADE_SENS_100K,   techdlg::IDC_DECADE_SENS_10K,     techdlg::IDC_DECADE_SENS_1K,
    techdlg::IDC_DECADE_SENS_100,    techdlg::IDC_DECADE_SENS_10,      techdlg::IDC_DECADE_SENS_1,
    techdlg::IDC_DECADE_SENS_0P1,    techdlg::IDC_DECADE_SENS_0P01,    techdlg::IDC_DECADE_SENS_0P001,
    techdlg::IDC_DECADE_SENS_0P0001, techdlg::IDC_DECADE_SENS_0P00001,
};

/// The frequency decades of the impedance dialogs, row 0 "100K - 1M Hz" down to row 10
/// ".00001 - .0001 Hz": the rows a class covers, from its highest.
struct DecadeRows
{
    int first = 0;
    int count = 0;
};

struct Layout
{
    Electrodes electrodes = Electrodes::None;
    /// The all-electrodes handlers read every member before they copy (else they copy directly).
    bool readFirst = false;
    /// m_iElectrodeSens[4] is bound to the sensitivity of electrode 7, [5] to that of electrode 6.
    bool crosswise = false;
    const ElectrodeIds* ids = &kElectrodeIds;
    /// Bounds of the electrode potentials (electrode 2's in the one-row forms) and of the
    /// all-electrodes potential.
    Range electrodeE = kByClass;
    /// The group box "Also apply to" with CH1..CH8 and All, and m_iChannel.
    bool channels = false;
    /// The group box "Real-Time Filter": two filters, each with a type, a cutoff that counts only
    /// for the windowed types, and a number of points.
    bool filter = false;
    /// Impedance: m_iDecadeSens, one per frequency decade covered, kept by "Automatic" (its member
    /// from the vocabulary) and "Manual", which opens manualClass.
    DecadeRows decades = {};
    const char* manualClass = nullptr;
    /// The manual sensitivity dialog: "Automatic" sets every decade to automatic; it carries
    /// m_bSensScaleAutomatic for its opener.
    bool manualAutomatic = false;
    /// "Create New Pattern" (from the vocabulary) sets m_bCreateNewPattern and sends OK.
    bool newPattern = false;
    /// The A.C. voltammetry dialog of both harmonics: m_iSecondHarmonic, written by the opener,
    /// titles it for the second harmonic when 1.
    bool secondHarmonic = false;
};

/// A check box whose click turns its member over and whose set state disables an edit (the
/// scanned second electrode's potential, the first pulse potential at open circuit).
struct DisablingBox
{
    int box;
    int edit;
};

/// A control-less slot or a member whose constructor value is neither 0 nor -1.
struct InitValue
{
    int key;
    long value;
};

/// An entry of a placed column: a group box by its caption, a control by its id, or every
/// control no column names (in template order).
struct PlaceEntry
{
    enum class Kind : std::uint8_t {
        Box,
        Control,
        Rest,
    };
    Kind kind;
    const char* group = nullptr;
    int id = 0;
};
constexpr PlaceEntry Box(const char* caption)
{
    return { PlaceEntry::Kind::Box, caption };
}
constexpr PlaceEntry At(int id)
{
    return { PlaceEntry::Kind::Control, nullptr, id };
}
inline constexpr PlaceEntry kRest = { PlaceEntry::Kind::Rest };

/// Where the template puts its controls: columns from the left, each read from the top. Without
/// columns the front end lays the controls out itself.
struct Placement
{
    std::vector<std::vector<PlaceEntry>> columns;
    /// Rows of group boxes side by side below the columns, each row read from the left.
    std::vector<std::vector<PlaceEntry>> rowsBelow = {};
    /// In a group box, two check boxes that follow each other share a row.
    bool checksInPairs = false;
    /// OK, Cancel and Help stand one above the other right of the columns (else in a row below).
    bool buttonsRight = false;
    /// Buttons stacked below them.
    std::vector<int> withButtons = {};
    /// Group boxes whose controls stand side by side on one row.
    std::vector<const char*> inOneRow = {};
    /// Controls at the lower right: right of the columns, the last one's bottom at the lowest
    /// block's.
    std::vector<int> lowerRight = {};
    /// Controls outside any group box that Tab reaches last, after the closing buttons; they
    /// keep their places in the columns.
    std::vector<int> tabLast = {};
};

/// One dialog class.
struct VariantClass
{
    const char* name;
    int templateId;
    const char* caption;
    const char* family;
    int subsystem;
    /// The records that open it, joined by commas; empty for none.
    const char* openedBy;
    /// Where its plain controls are defined, searched in turn; also their template order.
    std::vector<std::span<const ControlDef>> vocabulary;
    /// Control ids in DoDataExchange's order; a radio group by its first button.
    std::vector<int> order;
    /// Controls the template has that no exchange moves (radio groups kept by handlers).
    std::vector<int> unexchanged = {};
    /// Bounds by control id, where they differ from the vocabulary's.
    std::vector<std::pair<int, Range>> bounds = {};
    std::vector<LabelText> labels = {};
    /// Lists by combo id; an electrode combo without one shows the sensitivity list.
    std::vector<std::pair<int, ComboList>> lists = {};
    Layout layout = {};
    /// Constructor values: m_iSensListSelector (kSlotSensListSelector) where the class has one,
    /// and any other that is neither 0 nor -1.
    std::vector<InitValue> inits = {};
    /// Check boxes that disable an edit while set, beside those of the layout.
    std::vector<DisablingBox> disablingBoxes = {};
    /// Controls the template hides and disables; a group box of hidden controls only hides too.
    std::vector<int> hidden = {};
    /// Combos of the sorted style beside "Scales during Run", which every template sorts; the
    /// lists are in text order already, so the entries keep the order given.
    std::vector<int> sorted = {};
    /// Whether the template has a Help button.
    bool help = true;
    Placement placement = {};
};

/// Keys of the members without a control; control ids are positive.
enum SlotKey : int {
    kSlotSensListSelector = -1000,
    kSlotChannel,
    kSlotE2ModeConstantE,
    kSlotE2ModeScan,
    kSlotE2ModeDiffScan,
    kSlotSensScaleAutomatic,
    kSlotCreateNewPattern,
    kSlotSecondHarmonic,
    /// m_iDecadeSens[i] of the impedance dialogs is kSlotDecadeSens + i.
    kSlotDecadeSens = -990,
};

/// A family: its name for listings and its class rows.
struct Family
{
    const char* name;
    const std::vector<VariantClass>& (*classes)();
};

/// Every family, in listing order.
std::span<const Family> Families();
/// The row of the class with this name, nullptr when none.
const VariantClass* FindClass(const std::string& name);

} // namespace variants
