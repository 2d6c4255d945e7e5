// The lock flags of the eight channels of a multi-channel instrument, kept beside the document's
// per-channel data: a locked channel keeps its stored setup. They start at 0 and nothing of the
// running system sets them.
#pragma once

/// Channels 1 to 8 at [0] to [7].
extern int g_iChannelLockFlags[8];
