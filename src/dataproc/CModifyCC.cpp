/*
 * Offers the data sets that belong to the technique and tracks the selected one. The list is
 * filled when the dialog opens, so m_iTechnique must be set before that.
 */
#include "dataproc/CModifyCC.h"

#include "datafile/techniqueids.h"

namespace {
constexpr int kIdDataSet = 266;
} // namespace

CModifyCC::CModifyCC()
    : OverrideDialog(166, "Data Point Modifying")
{
    AddCombo(kIdDataSet, "D&ata Set:");
    FinishControls();
    OnSelChange(kIdDataSet, &CModifyCC::OnSelectDataSet);
}

bool CModifyCC::OnInitDialog()
{
    OverrideDialog::OnInitDialog();
    switch (m_iTechnique) {
    case tech::SWV:
        AddStrings(kIdDataSet, { "Difference", "Forward", "Reverse" });
        break;
    case tech::ACV:
    case tech::SHACV:
        AddStrings(kIdDataSet, { "Absoulte", "In Phase", "Out-of-Phase" });
        break;
    case tech::BE:
        AddStrings(kIdDataSet, { "Charge - time", "Current - time" });
        break;
    case tech::IMP:
    case tech::IMPT:
    case tech::IMPE:
        AddStrings(kIdDataSet, { "Real Impedance", "Imag Impedance" });
        break;
    default:
        break;
    }
    // Has to follow the filling, since an entry can be selected only once it exists. Other
    // techniques leave the list empty.
    SetCurSel(kIdDataSet, m_iDataSet);
    return true;
}

void CModifyCC::OnSelectDataSet()
{
    // Stored at once on each change, so no data exchange override is needed.
    m_iDataSet = GetCurSel(kIdDataSet);
}
