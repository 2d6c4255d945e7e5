// Per-series "Run Status" of the multi-channel 3000 series (dialog 885): only the levels that abort
// a run and the channel selection block ("Also apply to"), whose values go back to the caller.
#pragma once

#include "control/inactive/dialogs/CRunStaVariant.h"
#include "control/inactive/dialogs/channelselection.h"

class CRunSta30 : public CRunStaVariant
{
public:
    static constexpr int kResource = 885;
    CRunSta30();

    int m_nChannelValue[channelselection::kChannels] = {};
    int m_nAll = 0;
    int m_nChannelIndex = 0; ///< the present channel, 0..7

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
};
