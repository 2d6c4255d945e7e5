// Per-series "Cell Control" of the multi-channel 3000 series (dialog 896): one cell-on potential
// within 5 V, Cell On on the present channel through byte frames on its own link (code, channel,
// then the code's bytes; no handshake), and the channel selection block, whose values go back to
// the caller.
#pragma once

#include "control/inactive/dialogs/CCellVariant.h"
#include "control/inactive/dialogs/channelselection.h"
#include "link/CComLink.h"

class CCell30 : public CCellVariant
{
public:
    static constexpr int kResource = 896;
    CCell30();

    /// One byte frame to the present channel: the code, the channel index and, by code, the
    /// byte 1 and a word (1, 7) or the byte 0 (3, 5, 43). False, with "Link Failed." shown once
    /// for the action, when the port is not open or a write did not go out: nothing more is sent.
    bool SendChannelCommand(int code);

    int m_nChannelValue[channelselection::kChannels] = {};
    int m_nAll = 0;
    CComLink m_link;
    int m_bSent = 0;
    int m_wPotential = 0x8000;
    int m_wCode1 = 0;
    int m_nChannelIndex = 0; ///< the present channel, 0..7

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnCellOn() override;

private:
    bool WriteBytes(std::initializer_list<int> bytes);
    bool m_bFailed = false;
};
