/*
 * Combines the shared abort levels with a block of channel boxes. Clicks on the boxes go to the
 * channelselection helpers, which work on this dialog's channel array, All flag and present
 * channel; the exchange carries the same members after the base fields.
 */
#include "control/inactive/dialogs/CRunSta30.h"

#include <string>

CRunSta30::CRunSta30()
    : CRunStaVariant(
        { kResource, "Run Status", { 1060, 1061, 201, 1062 }, 3.0f, 3.0f, 100000000.0f, 0.0f, {}, false, false })
{
    BeginGroup("Also apply to");
    for (int c = 0; c < channelselection::kChannels; ++c)
        AddCheck(channelselection::kIdFirst + c, "CH" + std::to_string(c + 1));
    AddCheck(channelselection::kIdAll, "All");
    EndGroup();
    // One handler covers the whole run of channel ids. Subtracting kIdFirst gives the zero-based
    // array index, so the box labelled CH3 is index 2.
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

void CRunSta30::DoDataExchange(plat::DataExchange& dx)
{
    CRunStaVariant::DoDataExchange(dx);
    for (int c = 0; c < channelselection::kChannels; ++c)
        dx.Check(channelselection::kIdFirst + c, m_nChannelValue[c]);
    dx.Check(channelselection::kIdAll, m_nAll);
}

bool CRunSta30::OnInitDialog()
{
    // The present channel is marked before the base initialises the form. An index out of range
    // marks nothing, which keeps the write inside the array.
    if (m_nChannelIndex >= 0 && m_nChannelIndex < channelselection::kChannels)
        m_nChannelValue[m_nChannelIndex] = 1;
    CRunStaVariant::OnInitDialog();
    channelselection::Open(*this, m_nChannelValue, m_nChannelIndex);
    return true;
}
