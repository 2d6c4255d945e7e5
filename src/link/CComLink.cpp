#include "link/CComLink.h"

#include "doc/Globals.h"

CComLink::CComLink() = default;

CComLink::~CComLink() = default;

int CComLink::Handshake()
{
    // No port is driven yet: the instrument answers only over an open link.
    return g_iLinkOk ? 1 : 0;
}
