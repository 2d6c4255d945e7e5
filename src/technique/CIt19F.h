// Amperometric i-t curve parameters, single working electrode (dialog 942).
#pragma once

#include "platform/Dialog.h"

class CIt19F : public plat::Dialog
{
public:
    enum { IDD = 942 };
    CIt19F();

    float m_fInitE = 0;
    float m_fQuietTime = 0;
    float m_fRunTime = 0;
    float m_fSampleInterval = 0;
    int m_bAuxRecording = 0;
    int m_iSensIndex = -1;
    int m_iScales = -1;

protected:
    // For a derived dialog with its own resource id: declares the shared controls but not OK and
    // Cancel, which the derived constructor adds last.
    CIt19F(int resourceId);
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};
