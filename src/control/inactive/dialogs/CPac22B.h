// CPac22B (dialog 550): the 22B series' approach curve parameters, potentials within +-10 V and
// increments up to 10 um, with the motor, the time per increment, the approach speed and the
// high resolution ADC. Its three radio groups are exchanged as indexes.
#pragma once

#include "control/inactive/dialogs/CPacDialog.h"

class CPac22B : public CPacDialog
{
public:
    enum { IDD = 550 };
    static constexpr int kIdMotor = 203; ///< "Auto", "Stepper", "Piezo"
    static constexpr int kIdIncrTime = 1014;
    static constexpr int kIdSpeed = 206; ///< "Normal", "Fast"
    static constexpr int kIdHighResAdc = 1111;

    CPac22B();

    int m_iMotorSelection = -1;
    float m_fIncrTime = 0; ///< s per increment
    int m_iApproachSpeed = -1;
    int m_bHighResAdc = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};
