// "Run Status": the conditions of the next runs (checks before a run, abort levels during it and
// during the quiet time, purge and stirring between runs, the external trigger, the quiet-time
// current display, the current bias and the second electrode). "&Run" closes it as OK does and
// starts a run. "S&mooth After Run" and "&iR Comp for Next Run" show the indeterminate state
// where they do not apply (bulk electrolysis; test-based iR compensation without a test).
#pragma once

#include "platform/Dialog.h"

class CRunSta22C : public plat::Dialog
{
public:
    static constexpr int kResource = 758;
    static constexpr int kIdAbortNo = 201; ///< 201..206: No, Current Overflow, Current >, Current <, Charge >, 10s Change <
    static constexpr int kIdQuietAbortNo = 208; ///< 208..210: No, Current >, Current <
    static constexpr int kIdQuietDisplayNo = 211; ///< then 1198 "Numerical", 207 "Graphical"
    static constexpr int kIdPurge = 322;
    static constexpr int kIdStir = 329;
    static constexpr int kIdDrops = 334;
    static constexpr int kIdRun = 361;
    static constexpr int kIdSmooth = 363;
    static constexpr int kIdIrComp = 372;
    static constexpr int kIdCheckConnection = 506;
    static constexpr int kIdE2On = 521;
    static constexpr int kIdE2Potential = 522;
    static constexpr int kIdOcpInitE = 539;
    static constexpr int kIdCurrentAbove = 1060;
    static constexpr int kIdCharge = 1061;
    static constexpr int kIdCurrentBelow = 1062;
    static constexpr int kIdBiasBefore = 1106; ///< then 1107 "After Quiet Time", 1108 "Manual (A):"
    static constexpr int kIdTriggerBefore = 1109; ///< then 1110 "After"
    static constexpr int kIdQuietAbortLevel = 1179;
    static constexpr int kIdExternalTrigger = 1204;
    static constexpr int kIdE2OffQuiet = 1214;
    static constexpr int kIdBiasNo = 1215;
    static constexpr int kIdChange = 1245;
    static constexpr int kIdManualBias = 1410;

    CRunSta22C();

    int m_bCheckConnection = 0;
    int m_bOcpInitE = 0;
    int m_bPurgeBetweenRuns = 0;
    int m_bStirBetweenRuns = 0;
    int m_iDrops = 0;
    float m_fCurrentAbove = 0.0f;
    float m_fCharge = 0.0f;
    int m_iAbortMode = -1;
    float m_fQuietAbortLevel = 0.0f;
    int m_iQuietAbortMode = -1;
    int m_bExternalTrigger = 0;
    int m_iQuietDisplay = -1;
    float m_fCurrentBelow = 0.0f;
    float m_fChange = 0.0f;
    int m_bE2OffQuiet = 0; ///< shown, but nothing stands behind it
    int m_iBiasMode = -1;
    float m_fManualBias = 0.0f;
    int m_bE2On = 0;
    float m_fE2Potential = 0.0f;
    int m_iTriggerTiming = -1; ///< 0 before, 1 after the quiet time
    int m_bRunRequested = 0;   ///< closed by "&Run"
    int m_bSmoothAfterRun = 0;
    int m_bIrCompNextRun = 0;
    int m_bIrTestBased = 1;
    int m_bIrTestDone = 0;
    int m_iTechnique = 0;

    /// "S&mooth After Run": toggles, except for bulk electrolysis, where it stays off.
    void OnSmoothAfterRun();
    /// "&iR Comp for Next Run": toggles when it applies (manual mode, or an iR test made).
    void OnIrCompNextRun();
    /// "&Run": closes as OK does and asks for a run.
    void OnRun();

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;

private:
    bool SmoothApplies() const;
    bool IrCompApplies() const { return !m_bIrTestBased || m_bIrTestDone; }
    void ShowSmooth();
    void ShowIrComp();
};
