// CSmooth (dialog 245 "Smoothing"): the method, window and cut-off of DataProc > Smooth.
#pragma once

#include "dataproc/procdialogs.h"

class CSmooth : public dataproc::OverrideDialog
{
public:
    CSmooth();

    int m_iMethod = 0;         ///< 0 least squares, 1 Fourier
    int m_iPoints = 7;         ///< least-squares window, 5..49 odd
    float m_fCutoff = 0.0f;    ///< Fourier cut-off (1/s or 1/V)
    int m_iSmoothAfterRun = 0; ///< smooth every run's data

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
};
