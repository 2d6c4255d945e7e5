// CPacFit (dialog 827 "Probe Approach Curve Simulation and Fitting"): the tip radius, the tip's
// RG ratio, the current far from the substrate, the substrate (insulator or conductor) and the
// dimensionless current of a probe approach curve, edited before one is computed or fitted.
#pragma once

#include "platform/Dialog.h"

class CPacFit : public plat::Dialog
{
public:
    static constexpr int kDimensionless = 438;
    static constexpr int kTipRadius = 1046;
    static constexpr int kRgRatio = 1047;
    static constexpr int kInfCurrent = 1110;
    static constexpr int kInsulator = 201;
    static constexpr int kConductor = 202;

    CPacFit();

    int m_dimensionless = 1;
    float m_tipRadius = 5.0f; ///< um
    float m_rgRatio = 5.0f;
    float m_infCurrent = 1e-9f; ///< A
    int m_substrate = 0;        ///< 0 insulator, 1 conductor

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
};
