// The channel selection block of the multi-channel dialogs: boxes 1744..1751 "CH1".."CH8" and 1752
// "All". Channel values are 1 to apply a setting to that channel too; the present channel is
// always among them; a channel marked unavailable shows the indeterminate state, cannot be
// changed and is returned as 2.
#pragma once

namespace plat {
class Dialog;
}

/// Channels 1..8 marked unavailable (process-wide, 0 at start); the Channel commands show no data
/// for them. Nothing in the application sets them.
extern int g_bChannelUnavailable[8];

namespace channelselection {

constexpr int kIdFirst = 1744;
constexpr int kIdAll = 1752;
constexpr int kChannels = 8;

/// Every box: indeterminate for an unavailable channel, its value otherwise.
void Show(plat::Dialog& dialog, const int values[kChannels]);
/// The dialog opens: the present channel's value is 1; the boxes show the values.
void Open(plat::Dialog& dialog, int values[kChannels], int current);
/// The box of channel index n (0..7) was clicked.
void OnChannel(plat::Dialog& dialog, int values[kChannels], int& all, int n, int current);
/// "All" was clicked.
void OnAll(plat::Dialog& dialog, int values[kChannels], int& all, int current);

} // namespace channelselection
