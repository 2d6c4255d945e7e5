// "Probe Status" (dialog 628): the stepper stage's and the piezo stage's absolute and relative
// positions and the probe and substrate currents, refreshed five times a second, with Zero
// buttons for every axis of both stages. Shown modally, or created as a modeless window.
#pragma once

#include "platform/Dialog.h"

class CXyz22B : public plat::Dialog
{
public:
    static constexpr int kResource = 628;
    static constexpr int kIdPiezoAbs[3] = { 1009, 355, 357 };
    static constexpr int kIdPiezoRel[3] = { 1010, 356, 358 };
    static constexpr int kIdPiezoZero[3] = { 1011, 1013, 1014 };
    static constexpr int kIdStepperAbs[3] = { 1004, 351, 353 };
    static constexpr int kIdStepperRel[3] = { 1005, 352, 354 };
    static constexpr int kIdStepperZero[3] = { 1346, 1347, 1008 };
    static constexpr int kIdProbeCurrent = 449;
    static constexpr int kIdSubstrateCurrent = 450;
    static constexpr int kTimerId = 2;
    static constexpr int kTimerMs = 200;

    CXyz22B();
    /// Ends a modeless window.
    ~CXyz22B() override;

    /// The modeless window: opened and shown at once; it lives until the object goes.
    void Create();
    void RefreshReadouts();
    void OnZeroStepperX() { OnZeroStepper(0); }
    void OnZeroStepperY() { OnZeroStepper(1); }
    void OnZeroStepperZ() { OnZeroStepper(2); }
    void OnZeroPiezoX() { OnZeroPiezo(0); }
    void OnZeroPiezoY() { OnZeroPiezo(1); }
    void OnZeroPiezoZ() { OnZeroPiezo(2); }

protected:
    bool OnInitDialog() override;
    void OnTimer(int timerId) override;

private:
    void OnZeroStepper(int axis);
    void OnZeroPiezo(int axis);
    bool m_bModeless = false;
};
