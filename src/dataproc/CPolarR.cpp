// The Polarization Resistance Plot dialog (see CPolarR.h).
#include "dataproc/CPolarR.h"

CPolarR::CPolarR()
    : Dialog(360, "Polarization Resistance Plot")
{
    BeginGroup("Potential Window");
    AddEdit(kIdCenter, "E (V, i=0) ..........");
    AddEdit(kIdWindow, "Window (V) .......");
    EndGroup();
    AddOkCancel();
}

void CPolarR::DoDataExchange(plat::DataExchange& dx)
{
    // Both entries are in volts and share the bounds -10 to 10: 2.5 lies within them, 12 does not.
    dx.Float(kIdCenter, m_fCenterE, -10.0f, 10.0f);
    dx.Float(kIdWindow, m_fWindow, -10.0f, 10.0f);
}
