/*
 * Builds the options dialog for a range of segments. The base class supplies the common rows and
 * their exchange; the segment range, overlay and time-display fields are added and exchanged here.
 */
#include "graph/COptionCV.h"

using namespace graphoptions;

COptionCV::COptionCV()
    : CGraphOptionsDialog(176)
{
    AddSegmentRows();
    AddCheck(450, "Apply to Overlay").Beside(kIdSegFirst);
    AddCheck(1528, "CV Time Display");
    AddCommonControls();
    AddOkCancel();
}

bool COptionCV::OnInitDialog()
{
    CGraphOptionsDialog::OnInitDialog();
    ShowCursorLock();
    return true;
}

void COptionCV::DoDataExchange(plat::DataExchange& dx)
{
    ExchangeCommon(dx, true);
    dx.Check(450, m_bApplyToOverlay);
    dx.Check(1528, m_bCvTimeDisplay);
    dx.Int(kIdSegFirst, m_iSegFirst, 1, 1000000);
    dx.Int(kIdSegLast, m_iSegLast, 1, 100000);
}
