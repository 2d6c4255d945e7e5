// CPeakGE (dialog 221 "Peak Definition"): the peak definition of data plotted against
// potential: the peak shape, the report options and the search potential range.
#pragma once

#include "platform/Dialog.h"

class CPeakGE : public plat::Dialog
{
public:
    CPeakGE();

    int m_bArea = 0;
    int m_bPotential = 0;
    int m_bHalfPotential = 0;
    int m_bCurrent = 0;
    float m_fRange = 0.0f; ///< V, 0.01..2
    int m_iShape = 0;      ///< 0 Gaussian, 1 Diffusive, 2 Sigmoidal

    /// The shape buttons' clicks store the shape.
    void OnGaussian();
    void OnDiffusive();
    void OnSigmoidal();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
};
