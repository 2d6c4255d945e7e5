// The Current-Potential Semilog Plot dialog (see CSemilog.h).
#include "graph/CSemilog.h"

CSemilog::CSemilog()
    : Dialog(236, "Current-Potential Semilog Plot")
{
    AddCheck(kIdLinearFit, "&Linear Curve Fitting");
    AddEdit(kIdEFrom, "E From (V) ......");
    AddEdit(kIdETo, "E To (V) .........");
    AddOkCancel();
}

// Moves the fit choice and both window ends between controls and members; each end has its own
// limits of -10 to 10 V.
void CSemilog::DoDataExchange(plat::DataExchange& dx)
{
    dx.Check(kIdLinearFit, m_iLinearFit);
    dx.Float(kIdEFrom, m_fEFrom, -10.0f, 10.0f);
    dx.Float(kIdETo, m_fETo, -10.0f, 10.0f);
}
