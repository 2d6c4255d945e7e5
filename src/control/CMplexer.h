// "Multiplexer": the least Control > Multiplexer needs of its dialog until the Control menu's
// dialogs land: the channel check boxes, the prompt before each run, the base file name and
// "Run Multiplexer", with the members the command fills and reads back. The dialog's own
// instrument commands (the counter/reference and immediate channel buttons) and Browse come with
// the whole dialog, which replaces this one.
#pragma once

#include "platform/Dialog.h"

#include <string>

class CMplexer : public plat::Dialog
{
public:
    static constexpr int kResource = 514;
    static constexpr int kChannels = 64;
    static constexpr int kIdPromptNone = 201; ///< then 202 "Manual", 203 "External Trigger"
    static constexpr int kIdBaseName = 298;
    static constexpr int kIdRunMultiplexer = 1310;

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

    CMplexer()
        : Dialog(kResource, "Multiplexer")
    {
        BeginGroup("Channel Selection");
        for (int c = 0; c < kChannels; ++c)
            AddCheck(ChannelId(c), std::to_string(c + 1));
        EndGroup();
        BeginGroup("Prompt Before Each Run");
        AddRadios(kIdPromptNone, { "None", "Manual", "External Trigger" });
        EndGroup();
        AddEdit(kIdBaseName, "&Base Filename ...");
        AddButton(kIdRunMultiplexer, "Run Multiplexer");
        AddOkCancel();
        OnClicked(kIdRunMultiplexer, [this] {
            if (!UpdateData(true))
                return;
            m_bRunRequested = 1;
            EndDialog(plat::kIdOk);
        });
    }

    int m_iChannel[kChannels] = {}; ///< channel c + 1 is selected when entry c is not 0
    std::string m_strBaseName;
    int m_iPromptMode = 0; ///< 0 none, 1 manual, 2 external trigger
    std::string m_strFolder;
    int m_iModel = 1960;
    int m_iImmediateChannel = 1; ///< 1..64
    int m_iCommon = 0;           ///< counter and reference: 0 individual, 1 common
    int m_bRunRequested = 0;     ///< closed by "Run Multiplexer"

protected:
    void DoDataExchange(plat::DataExchange& dx) override
    {
        for (int c = 0; c < kChannels; ++c)
            dx.Check(ChannelId(c), m_iChannel[c]);
        dx.Radio(kIdPromptNone, m_iPromptMode);
        dx.Text(kIdBaseName, m_strBaseName, 128);
    }
};
