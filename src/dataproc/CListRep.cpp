/*
 * Shows a report in a read-only box.
 */
#include "dataproc/CListRep.h"

#include "dataproc/peakreport.h"

CListRep::CListRep()
    : Dialog(384, "Analytical Report")
{
    AddEdit(kIdText, "").MultiLine().ReadOnly().At(7, 7, 380, 220);
    AddButton(plat::kIdOk, "OK");
}

bool CListRep::OnInitDialog()
{
    Dialog::OnInitDialog();
    // The report is read once, here, so m_strReport must be filled before the dialog opens.
    const std::string text = peakreport::WithCrLf(m_strReport);
    SetText(kIdText, text);
    return true;
}
