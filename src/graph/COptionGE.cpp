/*
 * Shows the shared graph options alone; layout helpers, common exchange and start-up come from the
 * base class.
 */
#include "graph/COptionGE.h"

COptionGE::COptionGE()
    : CGraphOptionsDialog(178)
{
    AddCommonControls();
    AddOkCancel();
}

bool COptionGE::OnInitDialog()
{
    CGraphOptionsDialog::OnInitDialog();
    ShowCursorLock();
    return true;
}

void COptionGE::DoDataExchange(plat::DataExchange& dx)
{
    ExchangeCommon(dx, true);
}
