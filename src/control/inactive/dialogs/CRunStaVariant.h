// What the per-series "Run Status" dialogs share: the options of the next run edited on copies
// (connection check, open-circuit potential as initial potential, purge and stir between runs,
// mercury drops, external trigger, the levels that abort a run or its quiet time, the current
// display and bias, the trigger timing), the three-state "Smooth After Run" and "iR Comp for Next
// Run" boxes with their rules, and "Run", which closes the dialog as OK with a run request. Each
// member gives its layout: dialog, caption, exchange order, limits and rules. Nothing is sent.
#pragma once

#include "platform/Dialog.h"

#include <vector>

class CRunStaVariant : public plat::Dialog
{
public:
    static constexpr int kIdCheckConnection = 506;
    static constexpr int kIdOcpInitE = 539;
    static constexpr int kIdPurgeBetween = 322;
    static constexpr int kIdStirBetween = 329;
    static constexpr int kIdSmdeDrops = 334;
    static constexpr int kIdTriggerRun = 1204;
    static constexpr int kIdAbortRun = 201; ///< radio group 201..206
    static constexpr int kIdCurrentAbove = 1060;
    static constexpr int kIdCurrentBelow = 1062;
    static constexpr int kIdChargeAbove = 1061;
    static constexpr int kIdChange10s = 1245;
    static constexpr int kIdAbortQuiet = 208; ///< radio group 208..210
    static constexpr int kIdQuietLevel = 1179;
    static constexpr int kIdDisplay = 211; ///< radio group 211, 1198, 207 (1215 in dialog 230)
    static constexpr int kIdE2OffQuiet = 1214;
    static constexpr int kIdBias = 1215; ///< radio group 1215, 1106, 1107, 1108
    static constexpr int kIdBiasCurrent = 1410;
    static constexpr int kIdTriggerTiming = 1109; ///< radio group 1109, 1110
    static constexpr int kIdSmooth = 363;
    static constexpr int kIdIrComp = 372;
    static constexpr int kIdRun = 361;
    static constexpr int kIdKnock = 1632;

    struct Layout
    {
        int resource;
        const char* caption;
        std::vector<int> order; ///< exchanged controls (radio groups by their first id)
        float currentAbove;     ///< upper limits of 1060, 1062, 1061, 1179 (all from 0)
        float currentBelow;
        float chargeAbove;
        float quietLevel;
        std::vector<int> smoothLocked; ///< techniques that lock smoothing off; empty: no rule
        bool smoothBox;                ///< the three-state smooth box with its rule
        bool irBox;
    };

    explicit CRunStaVariant(const Layout& layout);

    int m_bCheckConnection = 0;
    int m_bOcpInitE = 0;
    int m_bPurgeBetween = 0;
    int m_bStirBetween = 0;
    int m_nSmdeDrops = 0;
    int m_bTriggerRun = 0;
    int m_nAbortRun = -1;
    float m_fCurrentAbove = 0.0f;
    float m_fCurrentBelow = 0.0f;
    float m_fChargeAbove = 0.0f;
    float m_fChange10s = 0.0f;
    int m_nAbortQuiet = -1;
    float m_fQuietLevel = 0.0f;
    int m_nDisplay = -1; ///< also the stir-line level (26) and the high-resolution ADC (22A)
    int m_bE2OffQuiet = 0;
    int m_nBias = -1;
    float m_fBiasCurrent = 0.0f;
    int m_nTriggerTiming = -1;
    // Not exchanged.
    int m_bRunRequest = 0;
    int m_nSmooth = 0;
    int m_nIrComp = 0;
    int m_nIrGate1 = 1;
    int m_nIrGate2 = 0;
    int m_nTechnique = 0;

    const Layout& GetLayout() const { return m_layout; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    /// Exchanges one control of the order; members with controls of their own extend it.
    virtual void Exchange(plat::DataExchange& dx, int id);
    void OnRun();

private:
    void Declare(int id);
    void OnSmooth();
    void OnIrCompNextRun();
    bool SmoothLocked() const;
    bool IrChangeable() const { return m_nIrGate1 == 0 || m_nIrGate2 == 1; }

    Layout m_layout;
};
