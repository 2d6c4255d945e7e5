// Square-wave voltammetry parameters, single working electrode (dialog 652).
#pragma once

#include "technique/CPulseDialog.h"

// Fixes the shared pulse dialog to the square-wave family with electrode 2 off, passing its two
// constants to the base constructor.
class CSwv19C : public CPulseDialog
{
public:
    enum { IDD = 652 };
    static constexpr Family kFamily = Family::SquareWave;
    static constexpr bool kElectrode2 = false;
    CSwv19C()
        : CPulseDialog(IDD, "Square Wave Voltammetry Parameters", kFamily, kElectrode2)
    { }
};
