// COption23 (dialog 430): Graph Options of an instrument series with up to eight channels, for
// every technique: the common display switches, a CV segment window of 1..9999, the
// technique's data list, the phase of phase-selective data, the channels shown (one by one or
// in the groups All, 1-4 and 5-8) in parallel or overlaid, and the cursor lock. Nothing in the
// running application opens it; its caller copies the values in and back as Graph Options does.
#pragma once

#include "graph/CGraphOptionsDialog.h"

#include <vector>

class COption23 : public CGraphOptionsDialog
{
public:
    COption23();

    int m_iSegFirst = 0;
    int m_iSegLast = 0;
    int m_bChannel[8] = {};
    int m_iChannelLayout = -1; ///< 0 parallel, 1 overlay
    int m_iDataSel = -1;       ///< index in the technique's data list
    int m_bSameChannel = 0;
    float m_fPhase = 0.0f; ///< degrees
    int m_bCvTimeDisplay = 0;
    int m_bSaveSelChannels = 0;
    int m_bAllChannels = 0;
    int m_bChannels1To4 = 0;
    int m_bChannels5To8 = 0;
    int m_bApplyToOverlay = 0;
    int m_iTechnique = 0; ///< handed in: chooses the data list

    /// The data list of the handed-in technique (empty for a technique without one).
    std::vector<const char*> DataEntries() const;

    static constexpr int kIdChannel[8] = { 450, 452, 453, 454, 1206, 1207, 1208, 1209 };
    static constexpr int kIdAllChannels = 1708;
    static constexpr int kIdChannels1To4 = 1706;
    static constexpr int kIdChannels5To8 = 1707;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    void OnAllChannels();
    void OnChannels1To4();
    void OnChannels5To8();
    /// Inverts a group of four channels (first 0 or 4) and the channels with it.
    void ToggleFour(int& group, int first);
    /// Channels first..first+3 all set.
    bool FourSet(int first) const;
    /// Every control from the members.
    void ShowMembers();
};
