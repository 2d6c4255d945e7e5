// The decade sensitivities of the impedance dialogs ("Automatic" and "Manual", which opens the
// manual sensitivity dialog), that dialog's own "Automatic" and "Create New Pattern".
#include "technique/variants/VariantDialog.h"

namespace variants {

void VariantDialog::BindButtons()
{
    const Layout& l = m_model.row->layout;
    if (l.decades.count > 0) {
        OnClicked(kSensAutomatic, [this] { OnSensAutomatic(); });
        OnClicked(kSensManual, [this] { OnManual(); });
    }
    if (l.manualAutomatic)
        OnClicked(kManualAutomatic, [this] { OnManualAutomatic(); });
    if (l.newPattern)
        OnClicked(kCreateNewPattern, [this] { OnCreateNewPattern(); });
}

// The scale is automatic until some decade has a sensitivity of its own.
void VariantDialog::InitDecades()
{
    const DecadeRows rows = m_model.row->layout.decades;
    if (rows.count == 0)
        return;
    int& automatic = I(kSensAutomatic);
    automatic = 1;
    for (int i = 0; i < rows.count; ++i) {
        if (I(kSlotDecadeSens + i) != 0)
            automatic = 0;
    }
    SetCheck(kSensAutomatic, automatic);
}

// Only the manual dialog turns the automatic scale off; here it can only be turned on, which
// puts every decade back on automatic. A click on the checked box leaves it checked.
void VariantDialog::OnSensAutomatic()
{
    int& automatic = I(kSensAutomatic);
    if (!automatic) {
        automatic = 1;
        for (int i = 0; i < m_model.row->layout.decades.count; ++i)
            I(kSlotDecadeSens + i) = 0;
    }
    SetCheck(kSensAutomatic, automatic);
}

// The manual dialog gets the decades this class covers, each in the row of its own decade, and
// gives them back unless cancelled; its rows beyond them are neither filled nor read.
void VariantDialog::OnManual()
{
    const Layout& l = m_model.row->layout;
    auto manual = Create(l.manualClass);
    if (!manual)
        return;
    manual->I(kSlotSensScaleAutomatic) = I(kSensAutomatic);
    for (int i = 0; i < l.decades.count; ++i) {
        if (Value* row = manual->Member(kDecadeSensCombos[l.decades.first + i]))
            row->i = I(kSlotDecadeSens + i);
    }
    if (manual->DoModal() == plat::kIdCancel)
        return;
    I(kSensAutomatic) = manual->I(kSlotSensScaleAutomatic);
    bool any = false;
    for (int i = 0; i < l.decades.count; ++i) {
        if (const Value* row = manual->Member(kDecadeSensCombos[l.decades.first + i]))
            I(kSlotDecadeSens + i) = row->i;
        any = any || I(kSlotDecadeSens + i) != 0;
    }
    I(kSensAutomatic) = !any;
    SetCheck(kSensAutomatic, I(kSensAutomatic));
}

// Every decade to "Automatic"; the dialog stays open and OK keeps it.
void VariantDialog::OnManualAutomatic()
{
    for (const int id : kDecadeSensCombos) {
        if (Value* row = Member(id)) {
            row->i = 0;
            SetCurSel(id, 0);
        }
    }
}

// The flag stays set when OK refuses an entry, so a later OK returns it too.
void VariantDialog::OnCreateNewPattern()
{
    I(kSlotCreateNewPattern) = 1;
    SendNotify(plat::kIdOk, plat::Notify::Clicked);
}

} // namespace variants
