// The progress window of the COM port scan.
#include "link/CAutoScanProgress.h"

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

void CAutoScanProgress::Open()
{
    Initialize();
    m_bOpen = true;
}

void CAutoScanProgress::SetProgress(int pos, int total)
{
    SetRange(kIdProgress, 1, total);
    SetPos(kIdProgress, pos);
}

void CAutoScanProgress::Close()
{
    m_bOpen = false;
}
