// "Multiplexer": the channels a multiplexer run measures, the prompt before each run and the
// base file name of its data files; the counter/reference connection and one channel switched
// at once, through commands 108 and 109 on a link of its own. "Run Multiplexer" closes it with
// a request to start the run.
#pragma once

#include "link/CComLink.h"
#include "platform/Dialog.h"

#include <string>

class CMplexer : public plat::Dialog
{
public:
    static constexpr int kResource = 514;
    static constexpr int kChannels = 64;
    static constexpr int kIdPromptNone = 201; ///< then 202 "Manual", 203 "External Trigger"
    static constexpr int kIdIndividual = 204; ///< then 205 "Common"
    static constexpr int kIdBaseName = 298;
    static constexpr int kIdChannel = 1311;
    static constexpr int kIdRunMultiplexer = 1310;
    static constexpr int kIdBrowse = 1230;
    static constexpr int kIdSetCommon = 1380;
    static constexpr int kIdSetChannel = 1195;

    /// The check box of channel c + 1.
    static constexpr int ChannelId(int c)
    {
        constexpr int kFirstEight[] = { 450, 452, 453, 454, 1206, 1207, 1208, 1209 };
        if (c < 8)
            return kFirstEight[c];
        // Each later bank of eight: its first box, its second, then six in a run.
        const int bank = c / 8;
        const int k = c % 8;
        if (k == 0)
            return 1210 + bank - 1;
        if (k == 1)
            return 455 + bank - 1;
        return 1266 + (bank - 1) * 6 + (k - 2);
    }

    CMplexer();

    int m_iChannel[kChannels] = {}; ///< channel c + 1 is selected when entry c is not 0
    std::string m_strBaseName;
    int m_iPromptMode = 0; ///< 0 none, 1 manual, 2 external trigger
    std::string m_strFolder;
    int m_iModel = 1960;
    int m_iImmediateChannel = 1; ///< 1..64
    int m_iCommon = 0;           ///< counter and reference: 0 individual, 1 common
    int m_bRunRequested = 0;     ///< "Run Multiplexer" pressed: the OK that closes the dialog runs
    int m_bLinkOk = 0;           ///< the last command's handshake was answered
    int m_iReply = 0;            ///< the last command's reply; a reply that never came counts as 0
    CComLink m_link;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    /// The handshake, then code, the count 1 and word, and the reply byte within the link's
    /// reply limit. "Link Failed." when the handshake is not answered.
    void SendCommand(int code, int word);
    void OnSetCommon();
    void OnSetChannel();
    /// "Run Multiplexer": what "S&et" does, then the run asked for and the dialog closed as OK
    /// does; a refused entry keeps it open with the request standing.
    void OnRunMultiplexer();
    void OnBrowse();
    void ReportNoMultiplexer();
};
