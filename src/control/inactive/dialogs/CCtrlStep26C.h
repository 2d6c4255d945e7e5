// CCtrlStep26C (dialog 935, "Step Functions"): the step functions of the 26C series, potentials
// only; "&Run" starts them at once and follows them in the step prompt. Nothing in the running
// application opens it.
#pragma once

#include "platform/Dialog.h"

class CCtrlStep26C : public plat::Dialog
{
public:
    enum { IDD = 935 };
    static constexpr int kIdStartE = 535;
    static constexpr int kIdLevel1 = 531;
    static constexpr int kIdLevel2 = 522;
    static constexpr int kIdDuration = 536;
    static constexpr int kIdTime1 = 524;
    static constexpr int kIdTime2 = 525;
    static constexpr int kIdSteps = 465;
    static constexpr int kIdRun = 361;

    CCtrlStep26C();

    float m_fStartE = 0;   ///< V
    float m_fLevel1 = 0;   ///< V
    float m_fLevel2 = 0;   ///< V
    float m_fDuration = 0; ///< s at the start potential
    float m_fTime1 = 0;    ///< s
    float m_fTime2 = 0;    ///< s
    int m_iSteps = 0;      ///< step segments
    int m_iModel = 0;      ///< set by the caller

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override;

private:
    void OnRunSteps();
};
