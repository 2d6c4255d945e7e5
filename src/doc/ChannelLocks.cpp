/*
 * Gives the lock flags their single definition, shared through the header's extern declaration.
 */
#include "doc/ChannelLocks.h"

int g_iChannelLockFlags[8] = {};
