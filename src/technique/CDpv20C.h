// Differential pulse voltammetry parameters, second working electrode (dialog 659).
#pragma once

#include "technique/CPulseDialog.h"

class CDpv20C : public CPulseDialog
{
public:
    enum { IDD = 659 };
    static constexpr Family kFamily = Family::Differential;
    static constexpr bool kElectrode2 = true;
    CDpv20C()
        : CPulseDialog(IDD, "Differential Pulse Voltammetry", kFamily, kElectrode2)
    { }
};
