// What the per-series "Cell Control" dialogs share: the cell settings they edit on copies (cell on,
// purge and stir between runs, mercury drops, stabilizing capacitor, dummy cell, one or two
// cell-on potentials), the stir-line and capacitor radio pairs, and the immediate actions Cell
// On, Purge, Stir and Collect with their countdown prompts. Each member gives its layout: its
// dialog, model, potential limits, exchange order and which pairs and actions it has. The
// actions go through the immediate-command object unless a member sends its own frames.
#pragma once

#include "platform/Dialog.h"

#include <vector>

class CCellVariant : public plat::Dialog
{
public:
    static constexpr int kIdCellOnBetween = 333;
    static constexpr int kIdReturnToInitE = 1178;
    static constexpr int kIdDummyCell = 1263;
    static constexpr int kIdPurgeBetween = 322;
    static constexpr int kIdStirBetween = 329;
    static constexpr int kIdStirPurgeTogether = 1205;
    static constexpr int kIdFourElectrodes = 1000;
    static constexpr int kIdCapAutomatic = 332;
    static constexpr int kIdE1 = 326;
    static constexpr int kIdE2 = 330;
    static constexpr int kIdE1On = 1016;
    static constexpr int kIdE2On = 1017;
    static constexpr int kIdCellOnTime = 351;
    static constexpr int kIdPurgeTime = 324;
    static constexpr int kIdStirTime = 327;
    static constexpr int kIdDrops = 335;
    static constexpr int kIdDropInterval = 278;
    static constexpr int kIdSmdeDrops = 334;
    static constexpr int kIdCrystalFrequency = 157;
    static constexpr int kIdElectrode2E = 522;
    static constexpr int kIdElectrode2On = 521;
    static constexpr int kIdActiveHigh = 201; ///< then 202 "Active &Low"
    static constexpr int kIdCapOn = 203;      ///< then 204 "O&ff"
    static constexpr int kIdCellOn = 352;
    static constexpr int kIdPurge = 325;
    static constexpr int kIdStir = 328;
    static constexpr int kIdCollect = 337;

    /// The automatic capacitor rule of a member.
    enum class CapRule {
        None,
        BulkAndHydrodynamic, ///< on for techniques 12 and 13
        Galvanostatic,       ///< the two sets of the 22B series
    };

    struct Layout
    {
        int resource;
        int model;
        float eLimit;           ///< the cell-on potentials lie within -eLimit..eLimit
        bool twoPotentials;     ///< E1 and E2 with On boxes
        std::vector<int> order; ///< the exchanged controls, in exchange order
        bool stirPair;
        bool capacitorPair;
        CapRule capRule;
        bool actions;       ///< Purge, Stir and Collect
        bool pluralBetween; ///< "Purge Bet&ween Runs" rather than "... Run"
    };

    explicit CCellVariant(const Layout& layout);

    // Settings, exchanged.
    int m_bCellOnBetween = 0;
    int m_bReturnToInitE = 0;
    int m_bDummyCell = 0;
    int m_bPurgeBetween = 0;
    int m_bStirBetween = 0;
    int m_bStirPurgeTogether = 0;
    int m_bFourElectrodes = 0;
    int m_bCapAutomatic = 0;
    float m_fE1 = 0.0f; ///< the cell-on potential (E1 of the two-potential members)
    float m_fE2 = 0.0f;
    int m_bE1On = 0;
    int m_bE2On = 0;
    int m_nCellOnTime = 0;
    int m_nPurgeTime = 0;
    int m_nStirTime = 0;
    int m_nDrops = 0;
    float m_fDropInterval = 0.0f;
    int m_nSmdeDrops = 0;
    float m_fCrystalFrequency = 0.0f;
    float m_fElectrode2E = 0.0f;
    int m_bElectrode2On = 0;
    // Set by the caller, not exchanged.
    int m_bStirActiveHigh = 0;
    int m_bCapOn = 0;
    int m_nModel = 0;
    int m_nTechnique = 0;
    int m_nStirRadio = 0; ///< 0 active high, 1 active low
    int m_nCapRadio = 0;  ///< 0 on, 1 off

    const Layout& GetLayout() const { return m_layout; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

    virtual void OnCellOn();
    virtual void OnPurge();
    virtual void OnStir();
    virtual void OnCollect();
    void OnStirLevelHigh();
    void OnStirLevelLow();
    virtual void OnCapacitorOn();
    virtual void OnCapacitorOff();
    virtual void OnCapacitorAutomatic();
    /// The rule's capacitor for the technique; lists differ for On, Off and Automatic in the 22B
    /// series.
    int CapacitorRule(bool forOn) const;
    /// The capacitor pair shows m_bCapOn.
    void ShowCapacitor();
    /// Both pairs from the flags (and the capacitor rule where the member applies one).
    void ShowPairs(bool applyRule);

private:
    void Exchange(plat::DataExchange& dx, int id);
    void Declare(int id);

    Layout m_layout;
};
