/*
 * Maps an insertion factor to a list entry and back.
 */
#include "dataproc/CInsert.h"

namespace {
constexpr int kIdDensity = 176;
} // namespace

CInsert::CInsert()
    : OverrideDialog(159, "Interpolation")
{
    AddCombo(kIdDensity, "&Data Insertion Density:").Entries({ "x2", "x4", "x8", "x16", "x32", "x64" });
    FinishControls();
    OnSelChange(kIdDensity, [this] { m_bPicked = true; });
}

void CInsert::DoDataExchange(plat::DataExchange& dx)
{
    // The entry of the factor: its halvings while above 2.
    int entry = 0;
    // A factor of 16 halves to 8, 4 and 2, giving entry 3, and 2 << 3 is 16 again.
    for (int f = m_iFactor; f > 2; f /= 2)
        ++entry;
    dx.ListIndex(kIdDensity, entry);
    // Factors 1 and 2 both show entry 0, so m_bPicked tells a real choice from the default.
    if (dx.Saving() && entry >= 0 && (m_bPicked || m_iFactor != 1))
        m_iFactor = 2 << entry;
    OverrideDialog::DoDataExchange(dx);
}
