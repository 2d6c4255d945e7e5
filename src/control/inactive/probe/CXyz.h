// "Probe Status" (dialog 297): the inchworm positioner's absolute and relative positions and the
// probe and substrate currents, refreshed five times a second, with a Zero button per axis.
// Shown modally, or created as a modeless window.
#pragma once

#include "platform/Dialog.h"

class CXyz : public plat::Dialog
{
public:
    static constexpr int kResource = 297;
    static constexpr int kIdAbs[3] = { 1004, 351, 353 };
    static constexpr int kIdRel[3] = { 1005, 352, 354 };
    static constexpr int kIdZero[3] = { 1001, 1002, 1003 };
    static constexpr int kIdProbeCurrent = 449;
    static constexpr int kIdSubstrateCurrent = 450;
    static constexpr int kTimerId = 2;
    static constexpr int kTimerMs = 200;

    CXyz();
    /// Ends a modeless window.
    ~CXyz() override;

    /// The modeless window: opened and shown at once; it lives until the object goes.
    void Create();
    void RefreshReadouts();
    void OnZeroX() { OnZero(0); }
    void OnZeroY() { OnZero(1); }
    void OnZeroZ() { OnZero(2); }

    float m_fAbs[3] = {};
    float m_fRel[3] = {};

protected:
    bool OnInitDialog() override;
    void OnTimer(int timerId) override;

private:
    void OnZero(int axis);
    bool m_bModeless = false;
};
