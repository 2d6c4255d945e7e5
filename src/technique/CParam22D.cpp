#include "technique/CParam22D.h"

#include "technique/CParam19F.h"

void CParam22D::SnapSensitivity()
{
    CParam19F::SnapSensitivityValue(m_iTechnique, m_iSensitivity, m_fSensitivity);
}
