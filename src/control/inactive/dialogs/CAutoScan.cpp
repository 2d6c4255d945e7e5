#include "control/inactive/dialogs/CAutoScan.h"

CAutoScan::CAutoScan()
    : Dialog(IDD, "Auto Scan?")
{
    AddEdit(kIdModel, "Model");
    // OK and Cancel under their own texts.
    AddButton(plat::kIdOk, "Set Model");
    AddButton(plat::kIdCancel, "&Auto Scan");
}

void CAutoScan::DoDataExchange(plat::DataExchange& dx)
{
    dx.Int(kIdModel, m_iModel, 1700, 5899);
}
