#include "technique/variants/VariantDialog.h"

#include "technique/variants/placement.h"
#include "technique/variants/sensitivitylists.h"

#include <algorithm>

namespace variants {

namespace {

constexpr int kE2Potential = techdlg::IDC_E2_POTENTIAL;
constexpr int kE2Scan = techdlg::IDC_E2_FOLLOW;
constexpr int kE2Mode = techdlg::IDC_ELECTRODE2_MODE; ///< "Off", "Constant E", "Scan", "Diff Scan" from here up
constexpr int kDifferentialE = techdlg::IDC_DIFFERENTIAL_E;
constexpr int kFirstChannel = techdlg::IDC_APPLY_CH1; ///< "CH1" .. "CH8"
constexpr int kAllChannels = techdlg::IDC_APPLY_ALL;
constexpr int kFilterType = techdlg::IDC_FILTER1_TYPE;     ///< the types of filters 1 and 2
constexpr int kFilterCutoff = techdlg::IDC_FILTER1_CUTOFF; ///< their cutoffs
/// Filter types from "Blackman" up have a cutoff; "None" and "Moving Avg" do not.
constexpr int kFirstWindowedFilter = 2;

} // namespace

VariantDialog::VariantDialog(const VariantModel& model)
    : Dialog(model.row->templateId, model.row->caption)
    , m_model(model)
    , m_values(model.members.size())
{
    for (std::size_t i = 0; i < m_values.size(); ++i)
        Set(i, static_cast<double>(model.members[i].init));
    Declare();
    BindHandlers();
}

std::unique_ptr<VariantDialog> VariantDialog::Create(const std::string& className)
{
    const VariantClass* row = FindClass(className);
    return row ? std::make_unique<VariantDialog>(ModelOf(*row)) : nullptr;
}

VariantDialog::Value* VariantDialog::Member(int key)
{
    const int i = m_model.IndexOf(key);
    return i < 0 ? nullptr : &m_values[static_cast<std::size_t>(i)];
}

double VariantDialog::Get(std::size_t index) const
{
    const Value& v = m_values[index];
    switch (m_model.members[index].kind) {
    case Exch::Float:
        return v.f;
    case Exch::Long:
        return static_cast<double>(v.l);
    default:
        return v.i;
    }
}

void VariantDialog::Set(std::size_t index, double value)
{
    Value& v = m_values[index];
    switch (m_model.members[index].kind) {
    case Exch::Float:
        v.f = static_cast<float>(value);
        break;
    case Exch::Long:
        v.l = static_cast<long>(value);
        break;
    default:
        v.i = static_cast<int>(value);
        break;
    }
}

void VariantDialog::Declare()
{
    const auto& controls = m_model.controls;
    const TemplatePlaces places = PlaceTemplate(m_model);
    const auto put = [](plat::ControlDecl decl, const Place& at) {
        if (at.width > 0)
            decl.At(at.x, at.y, at.width, at.height);
    };
    const auto& tabLast = m_model.row->placement.tabLast;
    const auto declaredLast = [&](const TemplateControl& c) {
        return places.Placed() && c.group.empty() && std::find(tabLast.begin(), tabLast.end(), c.id) != tabLast.end();
    };
    std::string group;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const TemplateControl& c = controls[i];
        if (declaredLast(c))
            continue;
        if (c.group != group) {
            if (!group.empty())
                EndGroup();
            group = c.group;
            if (!group.empty()) {
                // A box whose every control the template hides is hidden too.
                bool allHidden = true;
                for (std::size_t j = i; j < controls.size() && controls[j].group == group; ++j)
                    allHidden = allHidden && controls[j].hidden;
                auto box = BeginGroup(group);
                if (allHidden)
                    box.Hidden();
                if (const auto at = places.boxes.find(i); at != places.boxes.end())
                    put(box, at->second);
            }
        }
        const plat::ControlDecl decl = DeclareControl(c);
        if (places.Placed())
            put(decl, places.controls[i]);
    }
    if (!group.empty())
        EndGroup();
    // The templates' own closing buttons; CSonic19B has no Help.
    const bool right = places.buttons.size() == 3;
    const auto button = [&](int id, const char* text, int k) {
        const plat::ControlDecl decl = AddButton(id, text);
        if (right)
            put(decl, places.buttons[static_cast<std::size_t>(k)]);
    };
    button(plat::kIdOk, "OK", 0);
    button(plat::kIdCancel, "Cancel", 1);
    if (m_model.row->help)
        button(plat::kIdHelp, "Help", 2);
    // Declared after the buttons so that Tab reaches them last; their places stay in the columns.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (!declaredLast(controls[i]))
            continue;
        const plat::ControlDecl decl = DeclareControl(controls[i]);
        if (places.Placed())
            put(decl, places.controls[i]);
    }
}

plat::ControlDecl VariantDialog::DeclareControl(const TemplateControl& c)
{
    auto decl = [&]() -> plat::ControlDecl {
        switch (c.kind) {
        case plat::ControlKind::Edit:
            return AddEdit(c.id, c.label);
        case plat::ControlKind::Combo: {
            auto combo = AddCombo(c.id, c.label).Entries(c.templateEntries);
            if (c.sorted)
                combo.Sorted();
            return combo;
        }
        case plat::ControlKind::Check:
            return AddCheck(c.id, c.label);
        case plat::ControlKind::Radio: {
            auto radio = AddRadio(c.id, c.label);
            if (c.startsRadioGroup)
                radio.StartGroup();
            return radio;
        }
        case plat::ControlKind::Note:
            return AddNote(c.label);
        default:
            return AddButton(c.id, c.label);
        }
    }();
    if (c.column >= 0) {
        decl.Column(c.column);
        if (c.columnHead)
            decl.Head();
    }
    if (c.hidden)
        decl.Hidden().Disabled();
    return decl;
}

void VariantDialog::BindHandlers()
{
    for (const DisablingBox& b : DisablingBoxes())
        OnClicked(b.box, [this, b] { OnDisablingBox(b); });
    if (m_model.row->layout.filter) {
        for (int f = 0; f < 2; ++f)
            OnSelChange(kFilterType + f, [this, f] { OnFilterType(f); });
    }
    switch (m_model.row->layout.electrodes) {
    case Electrodes::ModeGroup:
        OnRange(plat::Notify::Clicked, kE2Mode, kE2Mode + 3, [this](int id) { SetElectrode2Mode(id - kE2Mode); });
        break;
    case Electrodes::Full:
    case Electrodes::Reduced:
        BindElectrodeGroup();
        break;
    default:
        break;
    }
    if (m_model.row->layout.channels) {
        OnRange(
            plat::Notify::Clicked, kFirstChannel, kFirstChannel + 7, [this](int id) { OnChannel(id - kFirstChannel); });
        OnClicked(kAllChannels, [this] { OnAllChannels(); });
    }
    for (const MemberDef& m : m_model.members) {
        const int first = m.key;
        if (m.kind == Exch::KeptRadio) {
            const auto buttons = static_cast<int>(RadioGroup(first).size());
            OnRange(
                plat::Notify::Clicked, first, first + buttons - 1, [this, first](int id) { I(first) = id - first; });
        } else if (m.kind == Exch::KeptFlag) {
            OnRange(plat::Notify::Clicked, first, first + 1, [this, first](int id) { I(first) = id == first; });
        }
    }
    BindButtons();
}

void VariantDialog::DoDataExchange(plat::DataExchange& dx)
{
    for (std::size_t k = 0; k < m_model.exchanged; ++k) {
        const MemberDef& m = m_model.members[k];
        Value& v = m_values[k];
        const auto lo = m.range.lo;
        const auto hi = m.range.hi;
        switch (m.kind) {
        case Exch::Float:
            if (m.bounded && !IdleCutoff(m.key))
                dx.Float(m.key, v.f, static_cast<float>(lo), static_cast<float>(hi));
            else
                dx.Float(m.key, v.f);
            break;
        case Exch::Int:
            if (m.bounded)
                dx.Int(m.key, v.i, static_cast<int>(lo), static_cast<int>(hi));
            else
                dx.Int(m.key, v.i);
            break;
        case Exch::Long:
            if (m.bounded)
                dx.Long(m.key, v.l, static_cast<long>(lo), static_cast<long>(hi));
            else
                dx.Long(m.key, v.l);
            break;
        case Exch::Check:
            dx.Check(m.key, v.i);
            break;
        case Exch::List:
            dx.ListIndex(m.key, v.i);
            break;
        case Exch::Radio:
            dx.Radio(m.key, v.i);
            break;
        case Exch::KeptRadio:
        case Exch::KeptCheck:
        case Exch::KeptFlag:
        case Exch::Slot:
        case Exch::Button:
        case Exch::Note:
            break;
        }
    }
}

bool VariantDialog::OnInitDialog()
{
    // The framework's exchange first: the template's entries are in, the other combos still
    // empty, so only their selections do not take.
    Dialog::OnInitDialog();
    FillLists();
    InitFilters();
    InitDisablingBoxes();
    InitElectrode2();
    InitElectrodeGroup();
    InitChannels();
    InitKeptRadios();
    InitDecades();
    if (const Value* harmonic = Member(kSlotSecondHarmonic); harmonic && harmonic->i == 1)
        SetCaption("2nd Harmonic AC Voltammetry Parameters");
    return true;
}

int VariantDialog::Selector() const
{
    const int i = m_model.IndexOf(kSlotSensListSelector);
    return i < 0 ? kAnySelector : m_values[static_cast<std::size_t>(i)].i;
}

void VariantDialog::FillLists()
{
    // Every list entry by entry, then the selections from the members; a list the selector does
    // not name leaves its combo empty.
    const int selector = Selector();
    for (const ComboFill& fill : m_model.fills) {
        if (const ListDef* list = fill.list.For(selector)) {
            for (const std::string& entry : Entries(*list))
                AddString(fill.id, entry);
        }
    }
    for (const ComboFill& fill : m_model.fills) {
        if (const Value* v = Member(fill.id))
            SetCurSel(fill.id, v->i);
    }
}

// ---- "Electrode 2" ----

void VariantDialog::InitElectrode2()
{
    switch (m_model.row->layout.electrodes) {
    case Electrodes::ModeGroup: {
        // The last set flag wins; the flags stay as they are until a button is clicked.
        int mode = 0;
        if (I(kSlotE2ModeConstantE))
            mode = 1;
        if (I(kSlotE2ModeScan))
            mode = 2;
        if (I(kSlotE2ModeDiffScan))
            mode = 3;
        I(kE2Mode) = mode;
        CheckRadio(kE2Mode, kE2Mode + 3, kE2Mode + mode);
        Enable(kE2Potential, mode == 1);
        Enable(kDifferentialE, mode == 3);
        break;
    }
    default:
        break;
    }
}

// ---- Check boxes that disable an edit ----

std::vector<DisablingBox> VariantDialog::DisablingBoxes() const
{
    std::vector<DisablingBox> out = m_model.row->disablingBoxes;
    // A scanned second electrode follows the potential programme, so its own potential is not
    // used.
    if (m_model.row->layout.electrodes == Electrodes::RowScan)
        out.push_back({ kE2Scan, kE2Potential });
    return out;
}

void VariantDialog::InitDisablingBoxes()
{
    for (const DisablingBox& b : DisablingBoxes())
        Enable(b.edit, I(b.box) == 0);
}

// The member turns over (it now matches the box); nothing else is read or written.
void VariantDialog::OnDisablingBox(const DisablingBox& b)
{
    I(b.box) = !I(b.box);
    Enable(b.edit, I(b.box) == 0);
}

// ---- "Real-Time Filter" ----

void VariantDialog::InitFilters()
{
    if (!m_model.row->layout.filter)
        return;
    for (int f = 0; f < 2; ++f)
        Enable(kFilterCutoff + f, I(kFilterType + f) >= kFirstWindowedFilter);
}

// A filter's cutoff is checked only while its edit is enabled: the types without a cutoff leave
// it disabled, and a value there that the user cannot reach would refuse every save, the one that
// a change of type makes to enable it included.
bool VariantDialog::IdleCutoff(int key) const
{
    return m_model.row->layout.filter && (key == kFilterCutoff || key == kFilterCutoff + 1) && !IsEnabled(key);
}

// Every member is read first; when an entry is refused the cutoff keeps its state.
void VariantDialog::OnFilterType(int filter)
{
    if (!UpdateData(true))
        return;
    Enable(kFilterCutoff + filter, I(kFilterType + filter) >= kFirstWindowedFilter);
}

// Off, Constant E, Scan, Diff Scan: the potential counts only at a constant potential, the
// differential potential only in the differential scan.
void VariantDialog::SetElectrode2Mode(int mode)
{
    I(kE2Mode) = mode;
    I(kSlotE2ModeConstantE) = mode == 1;
    I(kSlotE2ModeScan) = mode == 2;
    I(kSlotE2ModeDiffScan) = mode == 3;
    CheckRadio(kE2Mode, kE2Mode + 3, kE2Mode + mode);
    Enable(kE2Potential, mode == 1);
    Enable(kDifferentialE, mode == 3);
}

// ---- "Also apply to" ----

int* VariantDialog::Channel(int channel)
{
    Value* v = Member(kFirstChannel + channel);
    return v ? &v->i : nullptr;
}

void VariantDialog::RedrawChannels()
{
    for (int n = 0; n < 8; ++n) {
        if (const int* member = Channel(n))
            SetCheck(kFirstChannel + n, *member);
    }
}

void VariantDialog::InitChannels()
{
    if (!m_model.row->layout.channels)
        return;
    if (int* own = Channel(I(kSlotChannel)); own && I(kSlotChannel) >= 0 && I(kSlotChannel) < 8)
        *own = 1;
    RedrawChannels();
}

// The dialog's own channel always stays applied to; "All" follows the eight members but is not
// redrawn from them.
void VariantDialog::OnChannel(int channel)
{
    int* member = Channel(channel);
    if (!member)
        return;
    *member = channel == I(kSlotChannel) ? 1 : !*member;
    SetCheck(kFirstChannel + channel, *member);
    bool all = true;
    for (int n = 0; n < 8; ++n)
        all = all && Channel(n) && *Channel(n);
    I(kAllChannels) = all;
    RedrawChannels();
}

void VariantDialog::OnAllChannels()
{
    const bool wasSet = I(kAllChannels) != 0;
    I(kAllChannels) = !wasSet;
    for (int n = 0; n < 8; ++n) {
        if (int* member = Channel(n))
            *member = wasSet ? n == I(kSlotChannel) : 1;
    }
    RedrawChannels();
}

// ---- Radio groups kept by their handlers ----

void VariantDialog::InitKeptRadios()
{
    for (std::size_t k = 0; k < m_model.members.size(); ++k) {
        const MemberDef& m = m_model.members[k];
        // A flag checks its first button when set, its second when clear.
        if (m.kind == Exch::KeptFlag)
            CheckRadio(m.key, m.key + 1, m_values[k].i ? m.key : m.key + 1);
        if (m.kind != Exch::KeptRadio)
            continue;
        const auto buttons = static_cast<int>(RadioGroup(m.key).size());
        // A member outside the group leaves every button clear.
        const int index = m_values[k].i;
        CheckRadio(m.key, m.key + buttons - 1, index >= 0 && index < buttons ? m.key + index : 0);
    }
}

} // namespace variants
