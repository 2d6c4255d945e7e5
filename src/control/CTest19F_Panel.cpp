// The "Hardware Test" panel (dialog 893).
#include "control/CTest19F.h"

#include "platform/Dialog.h"

void CTest19F::DeclarePanel()
{ }

void CTest19F::DoDataExchange(plat::DataExchange& dx)
{
    (void)dx;
}

bool CTest19F::OnInitDialog()
{
    return Dialog::OnInitDialog();
}
