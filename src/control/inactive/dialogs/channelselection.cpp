/*
 * Keeps the eight channel boxes, the caller's value array and the "All" flag in step after each
 * click. The arrays belong to the caller; the handlers change them in place and then redraw
 * through Show, with g_bChannelUnavailable overriding what is displayed.
 */
#include "control/inactive/dialogs/channelselection.h"

#include "platform/Dialog.h"

int g_bChannelUnavailable[8] = {};

void channelselection::Show(plat::Dialog& dialog, const int values[kChannels])
{
    for (int c = 0; c < kChannels; ++c)
        dialog.SetCheck(kIdFirst + c, g_bChannelUnavailable[c] ? 2 : values[c]);
}

void channelselection::Open(plat::Dialog& dialog, int values[kChannels], int current)
{
    if (current >= 0 && current < kChannels)
        values[current] = 1;
    Show(dialog, values);
}

void channelselection::OnChannel(plat::Dialog& dialog, int values[kChannels], int& all, int n, int current)
{
    if (g_bChannelUnavailable[n]) {
        dialog.SetCheck(kIdFirst + n, 2);
        values[n] = 0;
        return;
    }
    values[n] = values[n] ? 0 : 1;
    // A click cannot clear the present channel: its toggle to 0 is put back to 1.
    if (n == current)
        values[n] = 1;
    dialog.SetCheck(kIdFirst + n, values[n]);
    // Unavailable channels do not count: with one unavailable, the other seven set give all = 1.
    all = 1;
    for (int c = 0; c < kChannels; ++c) {
        if (!g_bChannelUnavailable[c] && values[c] != 1)
            all = 0;
    }
    Show(dialog, values);
}

void channelselection::OnAll(plat::Dialog& dialog, int values[kChannels], int& all, int current)
{
    const bool wasSet = all == 1;
    all = wasSet ? 0 : 1;
    for (int c = 0; c < kChannels; ++c) {
        if (!g_bChannelUnavailable[c])
            values[c] = wasSet ? 0 : 1;
    }
    if (wasSet && current >= 0 && current < kChannels)
        values[current] = 1;
    Show(dialog, values);
}
