/*
 * Picks one of three dialogs by technique and runs it through a shared template, which copies the
 * record in and, on OK, back out.
 */
#include "dataproc/CModifyRecord.h"

#include "datafile/techniquefamilies.h"
#include "dataproc/CModifyCC.h"
#include "dataproc/CModifyCV.h"
#include "dataproc/CModifyGE.h"

namespace {
using namespace tech;
constexpr int kSegmented[] = { CV, TAFEL };
constexpr int kDataSets[] = { SWV, ACV, SHACV, BE, IMP, IMPT, IMPE };

// The dialog run on the record's values; the choice goes back only on OK.
template <class D>
int Run(D& dlg, int& override, int& dlgIndex, int& index)
{
    dlg.m_iOverride = override;
    // dlgIndex refers to a member of dlg, so this sets the dialog's starting value.
    dlgIndex = index;
    if (dlg.DoModal() != plat::kIdOk)
        return 0;
    override = dlg.m_iOverride;
    index = dlgIndex;
    return 1;
}
} // namespace

int CModifyRecord::Edit()
{
    if (IsOneOf(m_iTechnique, kSegmented)) {
        CModifyCV dlg;
        return Run(dlg, m_iOverride, dlg.m_iSegment, m_iIndex);
    }
    if (IsOneOf(m_iTechnique, kDataSets)) {
        CModifyCC dlg;
        // Must be set before Run, as the dialog chooses its entries while opening.
        dlg.m_iTechnique = m_iTechnique;
        return Run(dlg, m_iOverride, dlg.m_iDataSet, m_iIndex);
    }
    CModifyGE dlg;
    // This dialog has no index, so the record's value passes through unchanged.
    int unused = 0;
    return Run(dlg, m_iOverride, unused, m_iIndex);
}
