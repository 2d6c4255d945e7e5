// "Cell Control": the cell conditions that runs use (stirring and purging between runs, the stir
// line level, the stabilizing capacitor, mercury drops, the dummy cell, amplifier options) and
// four immediate actions that drive the instrument while the dialog is open: stir, purge and
// cell on for a time, each with its countdown prompt, and the collection of mercury drops.
#pragma once

#include "platform/Dialog.h"

class CCell : public plat::Dialog
{
public:
    static constexpr int kResource = 131;
    static constexpr int kIdActiveHigh = 201; ///< then 202 "Active &Low"
    static constexpr int kIdActiveLow = 202;
    static constexpr int kIdCapOn = 203; ///< then 204 "O&ff"
    static constexpr int kIdCapOff = 204;
    static constexpr int kIdStirTime = 327;
    static constexpr int kIdPurgeTime = 324;
    static constexpr int kIdCellOnE = 326;
    static constexpr int kIdCellOnTime = 351;
    static constexpr int kIdAmpPower = 1796;
    static constexpr int kIdDropsBeforeRun = 334;
    static constexpr int kIdCapAutomatic = 332;
    static constexpr int kIdDropsToCollect = 335;
    static constexpr int kIdDropInterval = 278;
    static constexpr int kIdFourElectrodes = 1000;
    static constexpr int kIdStirBetween = 329;
    static constexpr int kIdPurgeBetween = 322;
    static constexpr int kIdStirPurgeTogether = 1205;
    static constexpr int kIdDummyCell = 1263;
    static constexpr int kIdCellOnBetween = 333;
    static constexpr int kIdReturnToInitE = 1178;
    static constexpr int kIdStir = 328;
    static constexpr int kIdPurge = 325;
    static constexpr int kIdCellOn = 352;
    static constexpr int kIdCollect = 337;

    CCell();

    /// The automatic rule: the capacitor is on for bulk electrolysis, hydrodynamic modulation,
    /// chronopotentiometry, potentiometric stripping, the current ramp and multi-current steps.
    static int AutomaticCapacitor(int technique);

    int m_bStirActiveHigh = 1;
    int m_iStirTime = 0;   ///< s
    int m_iPurgeTime = 0;  ///< s
    float m_fCellOnE = 0;  ///< V
    int m_iCellOnTime = 0; ///< s
    int m_bAmpPowerReduction = 1;
    int m_iDropsBeforeRun = 0;
    int m_bCapAutomatic = 0;
    int m_bCapOn = 0;
    int m_iDropsToCollect = 1;
    float m_fDropInterval = 1.0f; ///< s
    int m_bFourElectrodes = 0;
    int m_bStirBetween = 0;
    int m_bPurgeBetween = 0;
    int m_bStirPurgeTogether = 0;
    int m_bDummyCell = 0;
    int m_bCellOnBetween = 0;
    int m_bReturnToInitE = 1;
    int m_iModel = 1960;  ///< given to the immediate commands
    int m_iTechnique = 0; ///< the setup's technique, for the automatic capacitor
    int m_iStirRadio = 0; ///< 0 active high, 1 active low
    int m_iCapRadio = 0;  ///< 0 on, 1 off

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    void OnStir();
    void OnPurge();
    void OnCellOn();
    void OnCollect();
    void OnCapacitor(int on);
    void OnCapAutomatic();
    void ShowCapacitor();
};
