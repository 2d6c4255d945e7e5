/*
 * Adds a channel selection block to the shared cell dialog and runs Cell On for the present
 * channel in byte frames. OnCellOn computes the potential word, then passes a fixed series of
 * codes to SendChannelCommand, which frames each one and writes it through WriteBytes. Both
 * senders share m_bFailed: once it is set, the rest of the action sends nothing and shows no
 * second message.
 */
#include "control/inactive/dialogs/CCell30.h"

#include "control/cellactions.h"
#include "engine/CCleanPrm.h"
#include "link/comport.h"
#include "platform/clock.h"

#include <string>

CCell30::CCell30()
    : CCellVariant({ kResource, 3000, 5.0f, false, { 333, 1263, 326, 351 }, false, false, CapRule::None, false, true })
{
    BeginGroup("Also apply the above to");
    for (int c = 0; c < channelselection::kChannels; ++c)
        AddCheck(channelselection::kIdFirst + c, "CH" + std::to_string(c + 1));
    AddCheck(channelselection::kIdAll, "All");
    EndGroup();
    OnRange(plat::Notify::Clicked,
            channelselection::kIdFirst,
            channelselection::kIdFirst + channelselection::kChannels - 1,
            [this](int id) {
                channelselection::OnChannel(
                    *this, m_nChannelValue, m_nAll, id - channelselection::kIdFirst, m_nChannelIndex);
            });
    OnClicked(channelselection::kIdAll,
              [this] { channelselection::OnAll(*this, m_nChannelValue, m_nAll, m_nChannelIndex); });
}

void CCell30::DoDataExchange(plat::DataExchange& dx)
{
    CCellVariant::DoDataExchange(dx);
    for (int c = 0; c < channelselection::kChannels; ++c)
        dx.Check(channelselection::kIdFirst + c, m_nChannelValue[c]);
    dx.Check(channelselection::kIdAll, m_nAll);
}

bool CCell30::OnInitDialog()
{
    // The range check keeps the write inside the array; an index outside it marks no channel.
    if (m_nChannelIndex >= 0 && m_nChannelIndex < channelselection::kChannels)
        m_nChannelValue[m_nChannelIndex] = 1;
    CCellVariant::OnInitDialog();
    channelselection::Open(*this, m_nChannelValue, m_nChannelIndex);
    return true;
}

bool CCell30::WriteBytes(std::initializer_list<int> bytes)
{
    for (int b : bytes) {
        if (!m_link.WriteByte(b)) {
            m_bFailed = true;
            return false;
        }
    }
    return true;
}

// Code 7 at 0 V on channel index 2 goes out as 7, 2, 1, 0x00, 0x80: the word 0x8000 with its low
// byte first. A code outside the two lists sends just the code and the channel.
bool CCell30::SendChannelCommand(int code)
{
    // A closed port or a write that does not go out ends the action: the instrument would get
    // half a frame.
    if (m_bFailed || !g_hComPort.IsOpen()) {
        if (!m_bFailed)
            cellactions::ReportLinkFailed();
        m_bFailed = true;
        return false;
    }
    m_link.m_iModel = m_nModel;
    m_bSent = 1;
    bool ok = WriteBytes({ code, m_nChannelIndex });
    if (ok && (code == 1 || code == 7)) {
        const int word = code == 1 ? m_wCode1 : m_wPotential;
        ok = WriteBytes({ 1, word & 0xFF, (word >> 8) & 0xFF });
    } else if (ok && (code == 3 || code == 5 || code == 43)) {
        ok = WriteBytes({ 0 });
    }
    if (!ok)
        cellactions::ReportLinkFailed();
    return ok;
}

void CCell30::OnCellOn()
{
    if (!UpdateData(true) || m_nCellOnTime == 0)
        return;
    CCleanPrm prompt;
    prompt.m_iTotal = prompt.m_iRemaining = m_nCellOnTime;
    // Cleared for each action, or a failure in an earlier Cell On would block this one.
    m_bFailed = false;
    // Scales -5..5 V to 1..65535 with 0 V at 32768; 1 V gives 32768 + 6553.4 + 0.1, cut to 39321.
    // The word must be ready before code 7 reads it.
    m_wPotential = static_cast<int>(m_fE1 / 5.0f * 32767.0f + 32768.0f + 0.1f);
    if (!SendChannelCommand(43))
        return;
    plat::SleepMs(10);
    if (!SendChannelCommand(7))
        return;
    plat::SleepMs(10);
    m_wCode1 = 0;
    if (!SendChannelCommand(1))
        return;
    plat::SleepMs(10);
    if (!SendChannelCommand(5))
        return;
    (void)prompt.DoModal();
    (void)SendChannelCommand(3);
}
