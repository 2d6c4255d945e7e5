// The electrode group: electrodes 2 to 8 (or 2 to 4 in full and 5 to 8 as switches), their
// Scan boxes, and the all-electrodes row that sets all seven at once.
#include "technique/variants/VariantDialog.h"

namespace variants {

void VariantDialog::BindElectrodeGroup()
{
    const ElectrodeIds& ids = *m_model.row->layout.ids;
    for (int e = 0; e < 7; ++e) {
        if (Member(ids.scan[e]))
            OnClicked(ids.scan[e], [this, e] { OnElectrodeScan(e); });
    }
    if (m_model.row->layout.electrodes != Electrodes::Full)
        return;
    OnSelChange(ids.allSens, [this] { OnAllSensitivity(); });
    OnClicked(ids.allOn, [this] { OnAllOn(); });
    if (Member(ids.allScan))
        OnClicked(ids.allScan, [this] { OnAllScan(); });
    OnClicked(ids.copy, [this] { OnCopyAllE(); });
}

void VariantDialog::InitElectrodeGroup()
{
    const Electrodes form = m_model.row->layout.electrodes;
    if (form != Electrodes::Full && form != Electrodes::Reduced)
        return;
    EnablePotentialsByScan();
    if (form != Electrodes::Full)
        return;
    // The row's boxes start checked when every electrode is on (or scanned); else they keep
    // their value.
    const ElectrodeIds& ids = *m_model.row->layout.ids;
    bool allOn = true;
    bool allScan = true;
    for (int e = 0; e < 7; ++e) {
        allOn = allOn && I(ids.on[e]);
        allScan = allScan && I(ids.scan[e]);
    }
    if (allOn)
        I(ids.allOn) = 1;
    if (allScan && Member(ids.allScan))
        I(ids.allScan) = 1;
    UpdateData(false);
}

// A scanned electrode follows the potential programme, so its own potential is not used.
void VariantDialog::EnablePotentialsByScan()
{
    const ElectrodeIds& ids = *m_model.row->layout.ids;
    for (int e = 0; e < 7; ++e) {
        if (const Value* scan = Member(ids.scan[e]))
            Enable(ids.potential[e], scan->i == 0);
    }
}

void VariantDialog::OnElectrodeScan(int electrode)
{
    const ElectrodeIds& ids = *m_model.row->layout.ids;
    int& scan = I(ids.scan[electrode]);
    scan = !scan;
    Enable(ids.potential[electrode], scan == 0);
}

void VariantDialog::ReadFirst()
{
    if (m_model.row->layout.readFirst)
        (void)UpdateData(true);
}

// The row's value goes to all seven electrodes. The direct variant copies without reading, so
// entries typed since the last read go back to their members' values when every member is
// shown again.
void VariantDialog::CopyRowToElectrodes(const int (&electrodeIds)[7], int rowId)
{
    ReadFirst();
    for (const int id : electrodeIds)
        I(id) = I(rowId);
    UpdateData(false);
}

void VariantDialog::OnAllSensitivity()
{
    const ElectrodeIds& ids = *m_model.row->layout.ids;
    I(ids.allSens) = GetCurSel(ids.allSens);
    CopyRowToElectrodes(ids.sensitivity, ids.allSens);
}

void VariantDialog::OnAllOn()
{
    const ElectrodeIds& ids = *m_model.row->layout.ids;
    I(ids.allOn) = !I(ids.allOn);
    CopyRowToElectrodes(ids.on, ids.allOn);
}

void VariantDialog::OnAllScan()
{
    const ElectrodeIds& ids = *m_model.row->layout.ids;
    I(ids.allScan) = !I(ids.allScan);
    CopyRowToElectrodes(ids.scan, ids.allScan);
    EnablePotentialsByScan();
}

// Every variant reads first here; a refused entry still has its value copied (an out-of-range
// "E2-8 (V):" lands in all seven potentials, and the next OK refuses the first of them).
void VariantDialog::OnCopyAllE()
{
    const ElectrodeIds& ids = *m_model.row->layout.ids;
    (void)UpdateData(true);
    for (const int id : ids.potential)
        F(id) = F(ids.allE);
    UpdateData(false);
}

} // namespace variants
