/*
 * Opens the shared approach curve form with its own limits and stores the stop mode on each click,
 * outside the exchange.
 */
#include "control/inactive/dialogs/CPac22.h"

CPac22::CPac22()
    : CPacDialog(IDD, { 1.f, 3.276f })
{
    AddOkCancel();
    OnClicked(kIdStopRatio, [this] { m_iStopMode = 0; });
    OnClicked(kIdStopRatio + 1, [this] { m_iStopMode = 1; });
}

void CPac22::DoDataExchange(plat::DataExchange& dx)
{
    ExchangeCommon(dx);
}
