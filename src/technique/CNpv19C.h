// Normal pulse voltammetry parameters, single working electrode (dialog 648).
#pragma once

#include "technique/CPulseDialog.h"

class CNpv19C : public CPulseDialog
{
public:
    enum { IDD = 648 };
    static constexpr Family kFamily = Family::Normal;
    static constexpr bool kElectrode2 = false;
    CNpv19C()
        : CPulseDialog(IDD, "Normal Pulse Voltammetry Parameters", kFamily, kElectrode2)
    { }
};
