// Square-wave voltammetry parameters, second working electrode (dialog 653).
#pragma once

#include "technique/CPulseDialog.h"

// Same square-wave setup, but kElectrode2 is true, so the shared pulse dialog is built for a
// second working electrode.
class CSwv20C : public CPulseDialog
{
public:
    enum { IDD = 653 };
    static constexpr Family kFamily = Family::SquareWave;
    static constexpr bool kElectrode2 = true;
    CSwv20C()
        : CPulseDialog(IDD, "Square Wave Voltammetry Parameters", kFamily, kElectrode2)
    { }
};
