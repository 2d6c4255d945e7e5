// Differential normal pulse voltammetry parameters (dialog 638).
#pragma once

#include "technique/CPulseDialog.h"

// Passes its dialog number, caption, pulse family and a false second-electrode flag to
// CPulseDialog, adding no behaviour of its own.
class CDnpv19C : public CPulseDialog
{
public:
    enum { IDD = 638 };
    static constexpr Family kFamily = Family::DifferentialNormal;
    static constexpr bool kElectrode2 = false;
    CDnpv19C()
        : CPulseDialog(IDD, "Differential Normal Pulse Voltammetry", kFamily, kElectrode2)
    { }
};
