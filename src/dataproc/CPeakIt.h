// CPeakIt (dialog 222 "Peak Definition"): the peak definition of time-based detection data:
// the report options, the half-width limits of retention-time peaks, the current threshold and
// the polarity of the peaks.
#pragma once

#include "platform/Dialog.h"

class CPeakIt : public plat::Dialog
{
public:
    CPeakIt();

    /// The threshold current of index 0..27 of the threshold list (1e-3 A down to 1e-12 A by
    /// 1, 5, 2 per decade); 0 for any other index.
    static float ThresholdCurrent(int index);
    static constexpr int kThresholds = 28;

    int m_bArea = 0;
    int m_bRetentionTime = 0;
    int m_bCurrent = 0;
    float m_fMinHalfWidth = 0.0f; ///< s, 0.001..1000
    float m_fMaxHalfWidth = 0.0f; ///< s, 0.001..1000
    int m_bHalfWidth = 0;
    int m_iThreshold = 0; ///< index into the threshold list
    int m_iPolarity = 0;  ///< 0 Reduction, 1 Oxidation

    /// A change of either list stores its choice.
    void OnSelectThreshold();
    void OnSelectPolarity();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
};
