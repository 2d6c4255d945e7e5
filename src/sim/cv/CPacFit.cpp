/*
 * Builds the parameter dialog for probe approach curves and passes its values between controls and
 * members with their bounds; the RG ratio's 1.1 to 10 matches the span of the conductor table in
 * ApproachCurveConductor.
 */
#include "sim/cv/CPacFit.h"

CPacFit::CPacFit()
    : Dialog(827, "Probe Approach Curve Simulation and Fitting")
{
    AddCheck(kDimensionless, "Dimensionless Current");
    AddEdit(kTipRadius, "Tip Radius (um): ");
    AddEdit(kRgRatio, "Tip RG Ratio: ");
    AddEdit(kInfCurrent, "Current at Infinit Dist io (A) :  ");
    AddRadios(kInsulator, { "Insulator", "Conductor" });
    AddOkCancel();
}

void CPacFit::DoDataExchange(plat::DataExchange& dx)
{
    dx.Check(kDimensionless, m_dimensionless);
    dx.Float(kTipRadius, m_tipRadius, 0.01f, 500.0f);
    dx.Float(kRgRatio, m_rgRatio, 1.1f, 10.0f);
    dx.Float(kInfCurrent, m_infCurrent, 1e-12f, 1e-7f);
    dx.Radio(kInsulator, m_substrate);
}
