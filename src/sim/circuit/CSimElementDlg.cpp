// The element value dialogs and the editor's double click that opens them: the element's name,
// values and Fix flags in, and on OK back into the element record.
#include "sim/circuit/CSimElementDlg.h"

#include "platform/DialogDriver.h"
#include "sim/circuit/CCircuitEditor.h"

#include <memory>

namespace {

// The name field has the same control id in every element dialog.
constexpr int kNameEdit = 349;
constexpr float kBig = 1e12f;
constexpr char kDottedName[] = "&Name ...................";
constexpr char kY0[] = "Y0(Siemens.sec^(1/2))";
constexpr char kDelta[] = "delta/sqrt(D) (sec^(1/2))";

// By element type 1..10.
const ElementDialogForm kForms[] = {
    { 392, "Resistor", 9, false, false, 1, { { 350, "&Value (ohm) .......", -kBig, kBig, 1462 } } },
    { 393, "Capacitor", 9, false, false, 1, { { 350, "&Value (Farad) ...", 1e-12f, 1.0f, 1462 } } },
    { 394, "Inductor", 9, false, false, 1, { { 350, "&Value (Henry) ...", 1e-12f, 1.0f, 1462 } } },
    { 395, "Warburg", 9, false, false, 1, { { 350, kY0, 1e-12f, kBig, 1462 } } },
    { 396,
      "Constant Phase Component",
      9,
      false,
      true,
      2,
      { { 353, "&Yo (Siemens.sec^n) ........", 1e-12f, 1000.0f, 1462 }, { 350, "n &Value ...............", 0.0f, 1.0f, 1463 } } },
    { 766,
      "Cole-Cole",
      11,
      true,
      false,
      3,
      { { 350, "&R(ohm) ", 0.001f, kBig, 1462 }, { 353, "&Alpha", 0.0f, 1.0f, 1551 }, { 354, "&Tau", 1e-4f, 10.0f, 1463 } } },
    { 767,
      "Cole-Davidson",
      11,
      true,
      false,
      3,
      { { 350, "&R(ohm) ", 0.001f, kBig, 1462 }, { 353, "&Alpha", 0.0f, 1.0f, 1551 }, { 354, "&Tau", 1e-4f, 10.0f, 1463 } } },
    { 398,
      "Open Finite Length Diffusion",
      11,
      true,
      false,
      2,
      { { 350, kY0, 1e-12f, kBig, 1462 }, { 353, kDelta, 1e-6f, 1000.0f, 1551 } } },
    { 397,
      "Finite Length Diffusion",
      11,
      false,
      true,
      2,
      { { 353, kY0, 1e-12f, kBig, 1462 }, { 350, kDelta, 1e-6f, 1000.0f, 1463 } } },
    { 792,
      "Gerischer Impedance",
      11,
      false,
      true,
      2,
      { { 353, kY0, 1e-12f, kBig, 1462 }, { 350, "k &Value ...............", 1e-12f, kBig, 1463 } } },
};

// Gives null for a type without a dialog, which EditElement takes as nothing to edit.
std::unique_ptr<CSimElementDlg> MakeDialog(int type)
{
    switch (type) {
    case CCircuitElement::kResistor:
        return std::make_unique<CSimR>();
    case CCircuitElement::kCapacitor:
        return std::make_unique<CSimC>();
    case CCircuitElement::kInductor:
        return std::make_unique<CSimL>();
    case CCircuitElement::kWarburg:
        return std::make_unique<CSimW>();
    case CCircuitElement::kConstantPhase:
        return std::make_unique<CSimQ>();
    case CCircuitElement::kColeCole:
        return std::make_unique<CSimCC>();
    case CCircuitElement::kColeDavidson:
        return std::make_unique<CSimCD>();
    case CCircuitElement::kOpenDiffusion:
        return std::make_unique<CSimO>();
    case CCircuitElement::kFiniteDiffusion:
        return std::make_unique<CSimT>();
    case CCircuitElement::kGerischer:
        return std::make_unique<CSimG>();
    default:
        return nullptr;
    }
}

} // namespace

// Types count from 1 and the table from 0, so type 5 reads kForms[4]. Null for a type outside 1 to
// 10.
const ElementDialogForm* CSimElementDlg::FormOf(int type)
{
    return type >= 1 && type <= 10 ? &kForms[type - 1] : nullptr;
}

// Returns 1 if every value can be accepted. Otherwise it returns 0 and puts a message about the
// first bad value into refusal; later values are not examined. A type without a form has nothing
// to check and passes.
int CSimElementDlg::CheckValues(const CCircuitElement& e, const std::string& fileName, std::string& refusal)
{
    const ElementDialogForm* form = FormOf(e.type);
    for (int i = 0; form && i < form->values; ++i) {
        const ElementValueField& f = form->field[i];
        const plat::FieldBounds bounds{ plat::FieldBounds::Kind::Real, f.min, f.max };
        if (bounds.Takes(e.value[i]))
            continue;
        // The fit searches wider ranges than the dialogs take (a constant phase element's Y0 up
        // to 1e12) and model 2's direct fit ignores the ranges: the resistances and the
        // capacitance it finds (a capacitor of farads, a coating of teraohms) are saved as they
        // stand. A value either could have stored reads back.
        const bool number = plat::FieldBounds{}.Takes(e.value[i]);
        // A resistor may hold any number and a capacitor any number but zero. A capacitor of 5
        // farads is beyond the dialog's limit of 1 but passes here, while one of 0 goes on to the
        // fit range test.
        if (number
            && (e.type == CCircuitElement::kResistor || (e.type == CCircuitElement::kCapacitor && e.value[i] != 0.0f)))
            continue;
        // The last chance for a value: the fit's own range for this parameter, both ends included.
        if (float lower = 0, upper = 0;
            number && CCircuitEditor::FitRange(e.type, i, lower, upper) && e.value[i] >= lower && e.value[i] <= upper)
            continue;
        const std::string field =
            plat::DialogDriver::NormalizeLabel(f.label) + " of " + e.NameText() + " (" + form->caption + ")";
        refusal = plat::dialogtext::ValueRefused(field, fileName, e.value[i], bounds.Message());
        return 0;
    }
    return 1;
}

// Builds the controls from the form, so a new element kind needs a table entry and not new layout
// code here.
CSimElementDlg::CSimElementDlg(const ElementDialogForm& form)
    : Dialog(form.resourceId, form.caption)
    , m_form(form)
{
    AddEdit(kNameEdit, form.plainNameLabel ? "&Name" : kDottedName);
    // Each value gets its edit field and a Fix box placed beside it.
    auto addValue = [this](const ElementValueField& f) {
        AddEdit(f.edit, f.label);
        AddCheck(f.fix, "Fix").Beside(f.edit);
    };
    // Only the order of the controls is swapped. The exchange still goes by table index, so
    // field[0] remains value 0 of the element. This branch adds exactly two values and so suits
    // only forms with two.
    if (form.secondFirst) {
        addValue(form.field[1]);
        addValue(form.field[0]);
    } else {
        for (int i = 0; i < form.values; ++i)
            addValue(form.field[i]);
    }
    AddOkCancel();
}

// Uses the limits from the form table, the same ones CheckValues tries first.
void CSimElementDlg::DoDataExchange(plat::DataExchange& dx)
{
    dx.CodePageText(kNameEdit, m_name, m_form.nameLimit);
    for (int i = 0; i < m_form.values; ++i) {
        const ElementValueField& f = m_form.field[i];
        dx.Float(f.edit, m_value[i], f.min, f.max);
        dx.Check(f.fix, m_fix[i]);
    }
}

// This constructor and those below pick the form at the element type less one. The index must
// agree with the type for which MakeDialog creates the class, or the dialog would show another
// element's labels and limits.
CSimR::CSimR()
    : CSimElementDlg(kForms[0])
{ }
CSimC::CSimC()
    : CSimElementDlg(kForms[1])
{ }
CSimL::CSimL()
    : CSimElementDlg(kForms[2])
{ }
CSimW::CSimW()
    : CSimElementDlg(kForms[3])
{ }
CSimQ::CSimQ()
    : CSimElementDlg(kForms[4])
{ }
CSimCC::CSimCC()
    : CSimElementDlg(kForms[5])
{ }
CSimCD::CSimCD()
    : CSimElementDlg(kForms[6])
{ }
CSimO::CSimO()
    : CSimElementDlg(kForms[7])
{ }
CSimT::CSimT()
    : CSimElementDlg(kForms[8])
{ }
CSimG::CSimG()
    : CSimElementDlg(kForms[9])
{ }

// Range dialog of the simulation, opened by CEcDoc::OnCircuitParam, which fills the fields before
// it is shown and reads them after OK.
CSIPar::CSIPar()
    : Dialog(411, "Impdedance Simulation Param")
{
    AddEdit(1000, "&High Freq (Hz) ........................");
    AddEdit(1001, "&Low Freq (Hz) ..........................");
    AddEdit(1002, "&Point per Decade Freq ........");
    AddOkCancel();
}

// Both frequencies share one range, 1e-5 to 1e8 Hz, and may be entered in either order; the caller
// sorts them.
void CSIPar::DoDataExchange(plat::DataExchange& dx)
{
    dx.Float(1000, m_highFreq, 1e-5f, 1e8f);
    dx.Float(1001, m_lowFreq, 1e-5f, 1e8f);
    dx.Int(1002, m_pointsPerDecade, 2, 200);
}

// Handles a double click: finds the element under it, opens the dialog for its type and, on OK,
// writes the values back. Any drag or half-drawn wire is dropped first, so it cannot go on after
// the dialog closes.
void CCircuitEditor::EditElement(plat::DrawContext& dc)
{
    m_editPending = 0;
    m_dragElement = 0;
    m_selectedElement = 0;
    m_hoverRightEnd = m_hoverLeftEnd = 0;
    m_wireFromRight = m_wireFromLeft = 0;
    // The click is converted to logical coordinates first, as ElementAt searches in those.
    const plat::Point at = ToLogical(m_dblClickPoint);
    m_editedElement = ElementAt(at.x, at.y);
    const int k = m_editedElement;
    // Elements count from 1, so 0 means that the click hit none. The point and link selections are
    // then cleared as well.
    if (k == 0) {
        m_selectedPoint = 0;
        m_selectedLink = 0;
        return;
    }
    m_selectedElement = k;
    // Drawn now with the new selection, since the modal dialog holds up this function until it
    // closes.
    DrawElements(dc);
    DrawLinks(dc);

    // A reference into the editor's list, used again after the dialog closes, so the list must not
    // be reallocated in the meantime.
    CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
    std::unique_ptr<CSimElementDlg> dialog = MakeDialog(e.type);
    if (dialog) {
        const int values = dialog->ValueCount();
        dialog->m_name = e.NameText();
        for (int j = 0; j < values; ++j) {
            dialog->m_value[j] = e.value[j];
            dialog->m_fix[j] = e.fixed[j] ? 1 : 0;
        }
        // The dialog works on its own copies, so cancelling leaves the record as it was.
        if (dialog->DoModal() == plat::kIdOk) {
            e.SetNameText(dialog->m_name);
            e.paramCount = values;
            // Starts as if all values were free and drops by one for each fixed one. A constant
            // phase element with only n fixed goes from 2 to 1.
            e.freeCount = values;
            for (int j = 0; j < values; ++j) {
                e.value[j] = dialog->m_value[j];
                e.fixed[j] = dialog->m_fix[j] ? 1 : 0;
                if (e.fixed[j])
                    --e.freeCount;
            }
            // The Warburg dialog shows one value, so paramCount is 1 and this second slot lies
            // outside it. Fixing it changes neither freeCount nor the limits set below.
            if (e.type == CCircuitElement::kWarburg) {
                // Its hidden exponent.
                e.fixed[1] = 1;
                e.value[1] = 0.5f;
            }
            // A fixed value gets its start value and both limits set to itself, leaving no room to
            // vary. With 100 fixed, all three become 100. Free values keep their earlier start
            // value and limits.
            for (int j = 0; j < e.paramCount; ++j) {
                if (e.fixed[j]) {
                    m_startValues[k][j] = e.value[j];
                    e.lower[j] = e.value[j];
                    e.upper[j] = e.value[j];
                }
            }
            // Called after the record is changed, so the snapshot includes the new values.
            SaveUndo();
            DrawElements(dc);
            DrawLinks(dc);
            // The displayed fit result belongs to the values before the edit.
            m_showFitResult = 0;
        }
    }
    m_selectedPoint = 0;
    m_selectedLink = 0;
    // Cleared again so that a request made while the dialog was open does not reopen it.
    m_editPending = 0;
}
