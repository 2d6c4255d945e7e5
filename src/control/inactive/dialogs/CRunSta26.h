// Per-series "Run Status" of the 26 series (dialog 504): the stir-line level in place of the
// current display, smoothing as an ordinary box, and four three-state options (external trigger,
// purge and stir between runs, knock) that the instrument may lack: an option the caller marks
// unavailable shows the indeterminate state and is returned as 2.
#pragma once

#include "control/inactive/dialogs/CRunStaVariant.h"

class CRunSta26 : public CRunStaVariant
{
public:
    static constexpr int kResource = 504;
    CRunSta26();

    int m_nKnock = 0;
    /// Whether the instrument has the option: external trigger, purge, stir, knock.
    int m_bTriggerAvailable = 0;
    int m_bPurgeAvailable = 0;
    int m_bStirAvailable = 0;
    int m_bKnockAvailable = 0;

protected:
    bool OnInitDialog() override;
    void Exchange(plat::DataExchange& dx, int id) override;

private:
    /// The option of a box and its availability flag; nullptr for another box.
    int* Option(int id, int*& available);
    void OnOption(int id);
};
