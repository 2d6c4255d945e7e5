// The progress window of the COM port scan.
#include "link/CAutoScanProgress.h"

#include "platform/ui.h"

CAutoScanProgress::CAutoScanProgress()
    : Dialog(kResourceId, "Connecting to instrument...")
{
    AddProgress(kIdProgress, "").At(7, 18, 172, 14);
}

bool CAutoScanProgress::OnInitDialog()
{
    // The window has no Close button of its own: the scan closes it.
    return Dialog::OnInitDialog();
}

CAutoScanProgress::~CAutoScanProgress()
{
    Close();
}

void CAutoScanProgress::Open()
{
    Initialize();
    m_bOpen = true;
    plat::Ui().ShowModeless(*this);
}

void CAutoScanProgress::SetProgress(int pos, int total)
{
    SetRange(kIdProgress, 1, total);
    SetPos(kIdProgress, pos);
    if (m_bOpen)
        plat::Ui().UpdateModeless(*this);
}

void CAutoScanProgress::Close()
{
    if (!m_bOpen)
        return;
    m_bOpen = false;
    plat::Ui().CloseModeless(*this);
}
