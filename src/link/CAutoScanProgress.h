// The "Connecting to instrument..." window that the COM port scan shows while it probes ports.
#pragma once

#include "platform/Dialog.h"

class CAutoScanProgress : public plat::Dialog
{
public:
    static constexpr int kResourceId = 860;
    static constexpr int kIdProgress = 1229;

    CAutoScanProgress();
    ~CAutoScanProgress() override;

    /// Opens the window (modeless, no parent). The scan does not service it while it runs.
    void Open();
    /// Progress range 1..total, position pos.
    void SetProgress(int pos, int total);
    void Close();
    bool IsOpen() const { return m_bOpen; }

protected:
    bool OnInitDialog() override;

private:
    bool m_bOpen = false;
};
