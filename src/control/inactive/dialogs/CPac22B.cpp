/*
 * Extends the shared approach curve form with motor, speed, increment time and ADC controls,
 * exchanging the common fields first and its own afterwards.
 */
#include "control/inactive/dialogs/CPac22B.h"

CPac22B::CPac22B()
    : CPacDialog(IDD, { 10.f, 10.f })
{
    // Replaces the base default of 0, so no stop mode is chosen unless the caller sets one.
    m_iStopMode = -1;
    AddEdit(kIdIncrTime, "Incr &Time (s) .........................");
    BeginGroup("Motor Selection");
    AddRadios(kIdMotor, { "Auto", "Stepper", "Piezo" });
    EndGroup();
    BeginGroup("Approach Speed");
    AddRadios(kIdSpeed, { "Normal", "Fast" });
    EndGroup();
    AddCheck(kIdHighResAdc, "High Resolution ADC");
    AddOkCancel();
}

void CPac22B::DoDataExchange(plat::DataExchange& dx)
{
    ExchangeCommon(dx);
    dx.Radio(kIdStopRatio, m_iStopMode);
    dx.Radio(kIdMotor, m_iMotorSelection);
    dx.Float(kIdIncrTime, m_fIncrTime, 0.001f, 0.2f);
    dx.Radio(kIdSpeed, m_iApproachSpeed);
    dx.Check(kIdHighResAdc, m_bHighResAdc);
}

bool CPac22B::OnInitDialog()
{
    CPacDialog::OnInitDialog();
    CheckRadio(kIdMotor, kIdMotor + 2, kIdMotor + m_iMotorSelection);
    return true;
}
