/*
 * Turns a class row into the resolved model its dialog runs on: members in exchange order,
 * template controls, combo contents and a text of whatever did not fit together. The row's layout
 * is first expanded into candidate pieces, and the row's id lists then decide which of them become
 * members and controls. Members, slots, starting values, controls and lists are built in that
 * order, since the later steps look up what the earlier ones stored. A mismatch is added to the
 * error text and the work goes on. Each row is resolved once, on first request, and the result is
 * kept for later calls.
 */
#include "technique/variants/VariantModel.h"

#include "platform/log.h"
#include "technique/variants/sensitivitylists.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace variants {

using namespace techdlg;

namespace {

// The four texts become four radio buttons with consecutive ids from IDC_ELECTRODE2_MODE up, so
// their order here must match the order of the ids.
constexpr const char* kE2ModeButtons[] = { "Off", "Constant E", "Scan", "Diff Scan" };
// A bound the row lists for IDC_DIFFERENTIAL_E replaces this range, as RangeOf looks at the row
// first.
constexpr Range kDifferentialE = { -0.2, 0.2 };
constexpr const char* kFilterTypes[] = { "None", "Moving Avg", "Blackman", "Hamming" };
constexpr ListDef kFilterTypeList = Texts(kFilterTypes);

// A range whose low end lies above its high end means "no bounds". Equal ends still count as a
// bound that admits one value.
bool HasRange(const Range& r)
{
    return r.lo <= r.hi;
}

// A control of the pattern's groups (electrode rows and groups, channel group), or a button.
struct Piece
{
    // Fixed texts all carry -1, so the id identifies a piece only when it is not a note.
    int id;
    Exch kind;
    std::string member;
    // Place in the member array named by member, or -1 for a member that stands alone.
    int index = -1;
    std::string label;
    std::string group;
    // The default only: a bound the row gives for this id takes its place.
    Range range = kByClass;
    // One text per radio button, the ids running on from id. Empty for everything that is not a
    // radio group.
    std::span<const char* const> buttons = {};
    // Starting value of the member, which Run overwrites when the row's inits name the same id.
    long init = 0;
    // A push button has no member: FindPiece passes over it, and AddControls shows it only when
    // the piece before it is shown.
    bool button = false;
    /// Electrode combos show the sensitivity list.
    bool electrodeCombo = false;
    /// A combo's own list, where the row gives none.
    const ListDef* list = nullptr;
    /// The column of a table it stands in, -1 for none; a column head.
    int column = -1;
    bool head = false;
};

// A fixed text has no member and no id of its own. AddControl exempts notes from its duplicate
// check, so that many of them can share -1.
Piece NotePiece(const std::string& text, const std::string& group, int column, bool head)
{
    Piece p{ -1, Exch::Note, "", -1, text, group };
    p.column = column;
    p.head = head;
    return p;
}

// Here e runs from 0 to 6 for electrodes 2 to 8, so e = 3 is electrode 5. The layout must have its
// id table set, as it is dereferenced at once. Full gives all seven the complete set; Reduced
// gives it to electrodes 2 to 4 and switches to the rest; Upper leaves 2 to 4 out.
void AddElectrodeGroup(const VariantClass& c, std::vector<Piece>& out)
{
    const Layout& l = c.layout;
    const ElectrodeIds& ids = *l.ids;
    for (int e = 0; e < 7; ++e) {
        const bool upper = e >= 3; // electrodes 5 to 8
        if (l.electrodes == Electrodes::Upper && !upper)
            continue;
        const std::string group = "Electrode " + std::to_string(e + 2);
        if (l.electrodes == Electrodes::Full || !upper) {
            // Crosswise templates bind the sensitivity of electrode 6 to slot 5 and that of 7 to 4.
            const int slot = l.crosswise && (e == 4 || e == 5) ? 9 - e : e;
            out.push_back({ ids.potential[e], Exch::Float, "m_fElectrodeE", e, "Potential (V)", group, l.electrodeE });
            // Only the member's array index is crossed: for e = 4 the slot is 9 - 4 = 5 and for e
            // = 5 it is 4. The control id and the group still follow e, so the combo shown under
            // "Electrode 6" writes slot 5.
            Piece sens{ ids.sensitivity[e], Exch::List, "m_iElectrodeSens", slot, "Sensitivity (A/V)", group };
            sens.init = -1;
            sens.electrodeCombo = true;
            out.push_back(sens);
            out.push_back({ ids.on[e], Exch::Check, "m_bElectrodeOn", e, "On", group });
            out.push_back({ ids.scan[e], Exch::Check, "m_bElectrodeScan", e, "Scan", group });
        } else {
            // "AC Coupling" and "Gain 10" in a row, "On" below them.
            out.push_back(
                { ids.acCoupling[e - 3], Exch::Check, "m_bElectrodeAcCoupling", e - 3, "AC Coupling", group });
            // The coupling and gain arrays begin at electrode 5, hence e - 3, which gives 0 for
            // electrode 5 and 3 for electrode 8. The "On" member below keeps the index of the full
            // run, 3 to 6.
            out.push_back({ ids.gain10[e - 3], Exch::Check, "m_bElectrodeGain10", e - 3, "Gain 10", group });
            out.push_back({ ids.on[e], Exch::Check, "m_bElectrodeOn", e, "On", group });
        }
    }
    if (l.electrodes != Electrodes::Full)
        return;
    const std::string all = "Channel 2-8 All ";
    out.push_back({ ids.allE, Exch::Float, "m_fAllE", -1, "E2-8 (V):", all, l.electrodeE });
    // Must directly follow the potential it copies, because its visibility is taken from the piece
    // before it. The kind Slot is a filler: with button set, AddControl does not look at the kind.
    Piece copy{ ids.copy, Exch::Slot, "", -1, "^", all };
    copy.button = true;
    out.push_back(copy);
    Piece sens{ ids.allSens, Exch::List, "m_iAllSens", -1, "Sensitivity (A/V):", all };
    sens.init = 3;
    sens.electrodeCombo = true;
    out.push_back(sens);
    out.push_back({ ids.allOn, Exch::Check, "m_bAllOn", -1, "On", all });
    out.push_back({ ids.allScan, Exch::Check, "m_bAllScan", -1, "Scan", all });
}

// The pattern's controls of a class, in template order, with the buttons that go with them.
std::vector<Piece> PatternPieces(const VariantClass& c)
{
    // These are candidates. A piece whose id is in neither of the row's id lists gets no member
    // and no control, so a layout may offer more than a class uses.
    std::vector<Piece> out;
    const Layout& l = c.layout;
    const std::string e2 = "Electrode 2";
    switch (l.electrodes) {
    case Electrodes::None:
        break;
    case Electrodes::Row:
    // Both row forms offer the same four pieces; whether the Scan box appears depends on the row
    // listing IDC_E2_FOLLOW.
    case Electrodes::RowScan:
        out.push_back({ IDC_E2_POTENTIAL, Exch::Float, "m_fElectrode2E", -1, "Potential (V)", e2, l.electrodeE });
        out.push_back({ IDC_SENSITIVITY2, Exch::List, "m_iElectrode2Sens", -1, "Sensitivity (A/V)", e2 });
        // back() is the sensitivity piece just added, so these two settings must stay right behind
        // its push_back.
        out.back().init = -1;
        out.back().electrodeCombo = true;
        out.push_back({ IDC_E2_ON, Exch::Check, "m_bElectrode2On", -1, "On", e2 });
        out.push_back({ IDC_E2_FOLLOW, Exch::Check, "m_bElectrode2Scan", -1, "Scan", e2 });
        break;
    case Electrodes::ModeGroup:
        // The empty label causes no error, because a radio group is labelled by its button texts
        // and never passes its own label to AddControl. The last -1 is the starting value.
        out.push_back(
            { IDC_ELECTRODE2_MODE, Exch::Radio, "m_iElectrode2Mode", -1, "", e2, kByClass, kE2ModeButtons, -1 });
        out.push_back({ IDC_E2_POTENTIAL, Exch::Float, "m_fElectrode2E", -1, "Potential (V)", e2, l.electrodeE });
        out.push_back(
            { IDC_DIFFERENTIAL_E, Exch::Float, "m_fDifferentialE", -1, "Differential E (V)", e2, kDifferentialE });
        out.push_back({ IDC_SENSITIVITY2, Exch::List, "m_iElectrode2Sens", -1, "Sensitivity (A/V)", e2 });
        out.back().init = -1;
        out.back().electrodeCombo = true;
        break;
    case Electrodes::Full:
    case Electrodes::Reduced:
    case Electrodes::Upper:
        AddElectrodeGroup(c, out);
        break;
    }
    if (l.filter) {
        // Row by row under the headings Type, Cutoff Freq (Hz) and Points; each field is named
        // by its row and column.
        const std::string box = "Real-Time Filter";
        const char* heads[] = { "Type", "Cutoff Freq (Hz)", "Points" };
        // The heads take columns 1 to 3, leaving column 0 for the row names "1st Filter" and "2nd
        // Filter".
        for (int h = 0; h < 3; ++h)
            out.push_back(NotePiece(heads[h], box, h + 1, true));
        for (int f = 0; f < 2; ++f) {
            const std::string row = f == 0 ? "1st Filter" : "2nd Filter";
            const std::string n = std::to_string(f + 1);
            out.push_back(NotePiece(row, box, 0, false));
            // The ids of the two filters are adjacent, so f = 1 reaches the second one; the same
            // holds for cutoff and points. The label joins row and column, as in "2nd Filter
            // Type".
            Piece type{ IDC_FILTER1_TYPE + f, Exch::List, "m_iFilter" + n + "Type", -1, row + " Type", box };
            type.init = -1;
            // Used when the row gives no list for this combo. The pointer stays valid because the
            // list is a constant at namespace scope.
            type.list = &kFilterTypeList;
            type.column = 1;
            out.push_back(type);
            Piece cutoff{ IDC_FILTER1_CUTOFF + f,    Exch::Float, "m_fFilter" + n + "Cutoff", -1,
                          row + " Cutoff Freq (Hz)", box,         { 0.0001, 10000 } };
            cutoff.column = 2;
            out.push_back(cutoff);
            Piece points{
                IDC_FILTER1_POINTS + f, Exch::Int, "m_iFilter" + n + "Points", -1, row + " Points", box, { 3, 49 }
            };
            points.column = 3;
            out.push_back(points);
        }
    }
    if (l.channels) {
        // Needs eight consecutive ids from IDC_APPLY_CH1: n = 0 is "CH1" and n = 7 is "CH8".
        for (int n = 0; n < 8; ++n)
            out.push_back({ IDC_APPLY_CH1 + n,
                            Exch::Check,
                            "m_bApplyToChannel",
                            n,
                            "CH" + std::to_string(n + 1),
                            "Also apply to" });
        out.push_back({ IDC_APPLY_ALL, Exch::Check, "m_bApplyToAll", -1, "All", "Also apply to" });
    }
    return out;
}

// Resolves one row; what cannot be resolved goes into model.error.
class Resolver
{
public:
    Resolver(const VariantClass& row, VariantModel& model)
        : m_row(row)
        , m_model(model)
        , m_pieces(PatternPieces(row))
    {
        // Both lists count as present: a control kept by handlers is on the template just like an
        // exchanged one.
        m_present.insert(row.order.begin(), row.order.end());
        m_present.insert(row.unexchanged.begin(), row.unexchanged.end());
    }

    // The order matters. Slots come before the starting values because a value may be meant for a
    // slot, and controls come before lists and feature checks because both search the finished
    // controls.
    void Run()
    {
        m_model.row = &m_row;
        for (const int id : m_row.order)
            AddMember(id, true);
        // Taken between the two loops, so the first "exchanged" entries of members are those of
        // the row's order and everything behind them, slots included, is not.
        m_model.exchanged = m_model.members.size();
        for (const int id : m_row.unexchanged)
            AddMember(id, false);
        AddSlots();
        // Replaces the default set by AddMember or AddSlots. If a key is listed twice, the later
        // value stands.
        for (const InitValue& v : m_row.inits) {
            const int i = m_model.IndexOf(v.key);
            if (i < 0)
                Error("constructor value for " + std::to_string(v.key) + ", which the class lacks");
            else
                m_model.members[static_cast<std::size_t>(i)].init = v.value;
        }
        AddControls();
        AddLists();
        CheckFeatures();
    }

private:
    // Collects the messages, separated by "; ", so that one run reports every mismatch it meets. A
    // non-empty text is what marks the model as faulty.
    void Error(const std::string& what)
    {
        if (!m_model.error.empty())
            m_model.error += "; ";
        m_model.error += what;
    }

    const Piece* FindPiece(int id) const
    {
        for (const Piece& p : m_pieces) {
            if (p.id == id && !p.button)
                return &p;
        }
        return nullptr;
    }

    // The first definition in vocabulary order wins, so an earlier span can override a control of
    // a later one. AddControls places the first one too, by way of its placed set.
    const ControlDef* FindDef(int id) const
    {
        for (const auto& span : m_row.vocabulary) {
            for (const ControlDef& d : span) {
                if (d.id == id)
                    return &d;
            }
        }
        return nullptr;
    }

    Range RangeOf(int id, Range fallback) const
    {
        for (const auto& [boundId, range] : m_row.bounds) {
            if (boundId == id)
                return range;
        }
        return fallback;
    }

    // A text from the row comes before the definition's own. With neither, the result is empty,
    // which AddControl reports.
    std::string LabelOf(int id, const char* fallback) const
    {
        for (const LabelText& l : m_row.labels) {
            if (l.id == id)
                return l.text;
        }
        return fallback ? fallback : "";
    }

    // Adds the member for one id from one of the row's lists. An unknown id, a push button or a
    // repeated id is reported and adds nothing; a member in the wrong list is reported but still
    // added.
    void AddMember(int id, bool exchanged)
    {
        MemberDef m{ id, Exch::Slot, "" };
        Range range = kByClass;
        // A pattern piece comes before a vocabulary entry with the same id. AddControls follows
        // the same rule, so member and control come from one source.
        if (const Piece* p = FindPiece(id)) {
            m.kind = p->kind;
            m.name = p->member;
            m.index = p->index;
            m.init = p->init;
            range = p->range;
        } else if (const ControlDef* d = FindDef(id)) {
            m.kind = d->kind;
            m.name = d->member;
            m.index = d->index;
            // Lists and radio groups start at -1 and the other kinds at 0, until the row's inits
            // say otherwise.
            m.init = d->kind == Exch::List || d->kind == Exch::Radio || d->kind == Exch::KeptRadio ? -1 : 0;
            range = d->range;
            if (d->kind == Exch::Button) {
                Error("button " + std::to_string(id) + " has no member");
                return;
            }
        } else {
            Error("no control " + std::to_string(id) + " in the vocabulary");
            return;
        }
        if (m_model.IndexOf(id) >= 0) {
            Error("control " + std::to_string(id) + " exchanged twice");
            return;
        }
        // The two flags must differ. An id in the exchange order whose kind is kept gives true ==
        // true, and an unexchanged id of an ordinary kind gives false == false; both are errors.
        if (exchanged == IsKept(m.kind))
            Error("control " + std::to_string(id) + (exchanged ? " is kept by handlers" : " is exchanged"));
        // Only the numeric kinds take limits; a bound listed for any other kind has no effect
        // here.
        if (m.kind == Exch::Float || m.kind == Exch::Int || m.kind == Exch::Long) {
            m.range = RangeOf(id, range);
            m.bounded = HasRange(m.range);
        }
        m_model.members.push_back(std::move(m));
    }

    void AddSlot(int key, const char* name) { m_model.members.push_back({ key, Exch::Slot, name }); }

    void AddSlots()
    {
        // The selector slot is added when the row gives it a starting value or when at least one
        // list is chosen by it.
        bool selector = std::any_of(
            m_row.inits.begin(), m_row.inits.end(), [](const InitValue& v) { return v.key == kSlotSensListSelector; });
        for (const auto& [id, list] : m_row.lists)
            selector = selector || list.BySelector();
        if (selector)
            AddSlot(kSlotSensListSelector, "m_iSensListSelector");
        if (m_row.layout.electrodes == Electrodes::ModeGroup) {
            AddSlot(kSlotE2ModeConstantE, "m_bE2ModeConstantE");
            AddSlot(kSlotE2ModeScan, "m_bE2ModeScan");
            AddSlot(kSlotE2ModeDiffScan, "m_bE2ModeDiffScan");
        }
        if (m_row.layout.channels)
            AddSlot(kSlotChannel, "m_iChannel");
        // Slots count from the first decade the class covers, not from the first of all decades.
        // With first = 2, slot 0 belongs to decade 2, which is why OnManual adds first when it
        // picks the manual dialog's combo.
        for (int i = 0; i < m_row.layout.decades.count; ++i)
            m_model.members.push_back({ kSlotDecadeSens + i, Exch::Slot, "m_iDecadeSens", i });
        if (m_row.layout.manualAutomatic) {
            AddSlot(kSlotSensScaleAutomatic, "m_bSensScaleAutomatic");
            // back() is the slot added just above: the scale starts out automatic.
            m_model.members.back().init = 1;
        }
        if (m_row.layout.newPattern)
            AddSlot(kSlotCreateNewPattern, "m_bCreateNewPattern");
        if (m_row.layout.secondHarmonic)
            AddSlot(kSlotSecondHarmonic, "m_iSecondHarmonic");
    }

    // What the features of the layout need of the row.
    void CheckFeatures()
    {
        const Layout& l = m_row.layout;
        // The dialog's handlers reach these members through I(), which hands out a scratch value
        // for a missing one, so a wrong row would otherwise go unnoticed.
        if (l.decades.count > 0) {
            const int automatic = m_model.IndexOf(kSensAutomatic);
            if (automatic < 0 || m_model.members[static_cast<std::size_t>(automatic)].kind != Exch::KeptCheck)
                Error("decade sensitivities without the kept box " + std::to_string(kSensAutomatic));
            if (!m_model.Control(kSensManual) || !l.manualClass || !FindClass(l.manualClass))
                Error("decade sensitivities without the button " + std::to_string(kSensManual) + " and its dialog");
            // OnManual uses first + i as an index into the manual dialog's combos, and this keeps
            // it within 0 to 10. For example, first 7 with count 4 passes, as 7 + 4 = 11, while
            // first 8 with count 4 is reported.
            if (l.decades.first < 0 || l.decades.first + l.decades.count > 11)
                Error("decades outside the eleven");
        }
        if (l.manualAutomatic && !m_model.Control(kManualAutomatic))
            Error("no button " + std::to_string(kManualAutomatic));
        if (l.newPattern && !m_model.Control(kCreateNewPattern))
            Error("no button " + std::to_string(kCreateNewPattern));
        for (const int id : m_row.hidden) {
            if (!m_model.Control(id))
                Error("hidden control " + std::to_string(id) + " is not in the template");
        }
    }

    // Appends one template control, choosing its kind from the member's kind unless button is set.
    // A missing label or a repeated id is reported, yet the control is still added. Only a Slot
    // that is not a button returns without adding one.
    void AddControl(int id,
                    Exch kind,
                    const std::string& label,
                    const std::string& group,
                    bool button,
                    int column = -1,
                    bool head = false)
    {
        plat::ControlKind k = plat::ControlKind::Button;
        if (!button) {
            switch (kind) {
            case Exch::Float:
            case Exch::Int:
            case Exch::Long:
                k = plat::ControlKind::Edit;
                break;
            case Exch::Check:
                k = plat::ControlKind::Check;
                break;
            case Exch::List:
                k = plat::ControlKind::Combo;
                break;
            case Exch::KeptCheck:
                k = plat::ControlKind::Check;
                break;
            case Exch::Radio:
            case Exch::KeptRadio:
            case Exch::KeptFlag:
                k = plat::ControlKind::Radio;
                break;
            case Exch::Button:
                break;
            case Exch::Note:
                k = plat::ControlKind::Note;
                break;
            case Exch::Slot:
                return;
            }
        }
        if (label.empty())
            Error("control " + std::to_string(id) + " has no label");
        if (kind != Exch::Note && m_model.Control(id))
            Error("control id " + std::to_string(id) + " twice in the template");
        m_model.controls.push_back({ id, k, label, group });
        TemplateControl& added = m_model.controls.back();
        added.column = column;
        added.columnHead = head;
        // The row decides this by id; a hidden control still has its place in the template.
        added.hidden = std::find(m_row.hidden.begin(), m_row.hidden.end(), id) != m_row.hidden.end();
        // Only combos can be sorted: the one with id IDC_SCALES on every template, others when the
        // row lists them.
        added.sorted = k == plat::ControlKind::Combo
            && (id == IDC_SCALES || std::find(m_row.sorted.begin(), m_row.sorted.end(), id) != m_row.sorted.end());
    }

    // A radio group: its buttons from id up, in the group box the definition names.
    void AddRadios(int id, std::span<const char* const> buttons, const std::string& group)
    {
        // Four buttons take id to id + 3, and only the first starts the group. Reading back() is
        // valid because AddControl adds a control for every Radio, even after reporting an error.
        for (std::size_t b = 0; b < buttons.size(); ++b) {
            AddControl(id + static_cast<int>(b), Exch::Radio, buttons[b], group, false);
            m_model.controls.back().startsRadioGroup = b == 0;
        }
    }

    void AddControls()
    {
        // Reserves each id the pattern's pieces use, including every button of a radio group;
        // max(1, ...) covers a piece without buttons. The vocabulary pass skips these ids so that
        // no control is placed twice.
        std::set<int> patternIds;
        for (const Piece& p : m_pieces) {
            for (std::size_t b = 0; b < std::max<std::size_t>(1, p.buttons.size()); ++b)
                patternIds.insert(p.id + static_cast<int>(b));
        }
        // The plain controls in the vocabulary's order.
        std::set<int> placed;
        for (const auto& span : m_row.vocabulary) {
            for (const ControlDef& d : span) {
                // A button or a fixed text of the vocabulary is on every template of its classes.
                if (d.kind == Exch::Note) {
                    AddControl(d.id, d.kind, d.label, d.group ? d.group : "", false, d.column, d.head);
                    continue;
                }
                const bool present = m_present.count(d.id) || d.kind == Exch::Button;
                // The insert comes last in the chain, so an id is marked as placed only when its
                // control is really added. Later definitions of that id are then skipped.
                if (!present || patternIds.count(d.id) || !placed.insert(d.id).second)
                    continue;
                // For a radio group the label becomes the title of the group box, as the buttons
                // bring their own texts.
                if (d.buttons.empty())
                    AddControl(d.id, d.kind, LabelOf(d.id, d.label), d.group ? d.group : "", false, d.column, d.head);
                else
                    AddRadios(d.id, d.buttons, LabelOf(d.id, d.label));
            }
        }
        // The pattern's groups; a button goes with the member before it.
        bool previousPresent = false;
        for (const Piece& p : m_pieces) {
            if (p.kind == Exch::Note) {
                AddControl(p.id, p.kind, p.label, p.group, false, p.column, p.head);
                continue;
            }
            // The "^" button, for instance, appears exactly when the "E2-8 (V):" potential before
            // it does. Notes continue the loop earlier and leave previousPresent as it was.
            const bool present = p.button ? previousPresent : m_present.count(p.id) > 0;
            previousPresent = present;
            if (!present)
                continue;
            if (!p.buttons.empty())
                AddRadios(p.id, p.buttons, p.group);
            else
                AddControl(p.id, p.kind, LabelOf(p.id, p.label.c_str()), p.group, p.button, p.column);
        }
    }

    void AddLists()
    {
        // The main sensitivity list also serves the electrode combos for which the row has no list
        // of their own.
        const ComboList* sensitivity = nullptr;
        for (const auto& [id, list] : m_row.lists) {
            if (id == IDC_SENSITIVITY)
                sensitivity = &list;
        }
        // A combo takes the row's list for its id first, then the shared sensitivity list if it is
        // an electrode combo, then the list its piece carries.
        for (TemplateControl& c : m_model.controls) {
            if (c.kind != plat::ControlKind::Combo)
                continue;
            const ComboList* list = nullptr;
            for (const auto& [id, l] : m_row.lists) {
                if (id == c.id)
                    list = &l;
            }
            const Piece* p = FindPiece(c.id);
            if (!list && p && p->electrodeCombo)
                list = sensitivity;
            // Declared outside the if, because list may point to it until the end of this pass.
            ComboList own;
            if (!list && p && p->list) {
                own = *p->list;
                list = &own;
            }
            // Reported for a null and for an empty list alike; the combo stays on the template
            // without entries.
            if (!list || list->Empty()) {
                Error("no list for combo " + std::to_string(c.id));
                continue;
            }
            // A list that does not depend on the selector and has the Template form is written
            // into the control now. Every other list goes to fills whole, since a choice by
            // selector cannot be made here.
            const ListDef* only = list->BySelector() ? nullptr : list->For(kAnySelector);
            if (only && only->form == ListDef::Form::Template)
                c.templateEntries = Entries(*only);
            else
                m_model.fills.push_back({ c.id, *list });
        }
    }

    // The model keeps this row's address, so the row must outlive the model and not only this
    // resolver.
    const VariantClass& m_row;
    VariantModel& m_model;
    std::vector<Piece> m_pieces;
    std::set<int> m_present;
};

} // namespace

// Gives -1 for an unknown key, so callers must test the result before using it as an unsigned
// index. Control ids and slot keys are searched together and must not overlap.
int VariantModel::IndexOf(int key) const
{
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i].key == key)
            return static_cast<int>(i);
    }
    return -1;
}

// Name and index must both match: "m_bElectrodeOn" with index 3 is electrode 5. Pattern members
// outside an array carry index -1.
int VariantModel::IndexOf(std::string_view name, int index) const
{
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i].name == name && members[i].index == index)
            return static_cast<int>(i);
    }
    return -1;
}

// The pointer leads into the controls vector and is invalid once another control is added, so use
// it at once while the model is being built.
const TemplateControl* VariantModel::Control(int id) const
{
    for (const TemplateControl& c : controls) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

// The cache is keyed by the row's address, so a copy of a row would get a model of its own. The
// returned reference stays valid as more rows are resolved, because each model is held by its own
// pointer. A model with errors is logged once, when built, and returned all the same.
const VariantModel& ModelOf(const VariantClass& row)
{
    static std::map<const VariantClass*, std::unique_ptr<VariantModel>> models;
    auto& model = models[&row];
    if (!model) {
        model = std::make_unique<VariantModel>();
        Resolver(row, *model).Run();
        if (!model->error.empty())
            plat::Log(plat::LogLevel::Error, "dialog class %s: %s", row.name, model->error.c_str());
    }
    return *model;
}

} // namespace variants
