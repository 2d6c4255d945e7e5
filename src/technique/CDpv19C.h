// Differential pulse voltammetry parameters, single working electrode (dialog 640).
#pragma once

#include "technique/CPulseDialog.h"

class CDpv19C : public CPulseDialog
{
public:
    enum { IDD = 640 };
    static constexpr Family kFamily = Family::Differential;
    static constexpr bool kElectrode2 = false;
    CDpv19C()
        : CPulseDialog(IDD, "Differential Pulse Voltammetry Parameters", kFamily, kElectrode2)
    { }
};
