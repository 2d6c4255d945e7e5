#include "technique/CParam22D.h"

#include "datafile/techniqueids.h"
#include "platform/ui.h"
#include "technique/CParam19F.h"

void CParam22D::SnapSensitivity()
{
    // This record's index is on the twelve decades for every technique: its sampling scheme
    // dialog, whose list starts at 1 A/V, takes it by value.
    CParam19F::SnapSensitivityValue(m_iTechnique == tech::SMPL ? -1 : m_iTechnique, m_iSensitivity, m_fSensitivity);
}

void CParam22D::SnapStoredSensitivity(int technique, int& index, float& value)
{
    CParam19F::SnapSensitivityValue(technique, index, value);
}

void CParam22D::SnapSensitivity2()
{
    // No technique: the charge entries belong to channel 1 only.
    CParam19F::SnapSensitivityValue(-1, m_iSensitivity2, m_fSensitivity2);
}

const char* CParam22D::WarningText(int code)
{
    // The live record's texts 1..25; 26 and 27 are this record's own.
    if (code == 26)
        return "Minimum sample interval 1e-6 sec.";
    if (code == 27)
        return "Only Piezo can be used for constant current mode. Amperometry mode will be used.";
    if (code == 19)
        return "(Increment distance / increment time) should not exceed maximum motor moving speed (1500um/s). "
               "Automatically increase the increment time.";
    return code >= 1 && code <= 25 ? CParam19F::WarningText(code) : "";
}

void CParam22D::ShowWarning(int code)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    (void)plat::ShowMessage(WarningText(code), "Warning", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}
