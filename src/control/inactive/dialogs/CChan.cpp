/*
 * Offers eight channel radio buttons and exchanges the choice with m_iChannel as a zero-based
 * index, so Channel 3 is 2.
 */
#include "control/inactive/dialogs/CChan.h"

CChan::CChan()
    : Dialog(IDD, "Data File Channel Assignment")
{
    AddRadios(kIdChannel1,
              { "Channel 1", "Channel 2", "Channel 3", "Channel 4", "Channel 5", "Channel 6", "Channel 7", "Channel 8" });
    AddOkCancel();
}

void CChan::DoDataExchange(plat::DataExchange& dx)
{
    dx.Radio(kIdChannel1, m_iChannel);
}
