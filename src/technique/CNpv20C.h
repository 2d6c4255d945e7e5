// Normal pulse voltammetry parameters, second working electrode (dialog 657).
#pragma once

#include "technique/CPulseDialog.h"

class CNpv20C : public CPulseDialog
{
public:
    enum { IDD = 657 };
    static constexpr Family kFamily = Family::Normal;
    static constexpr bool kElectrode2 = true;
    CNpv20C()
        : CPulseDialog(IDD, "Normal Pulse Voltammetry Parameters", kFamily, kElectrode2)
    { }
};
