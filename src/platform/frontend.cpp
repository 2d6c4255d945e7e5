/*
 * Holds one process-wide front-end pointer behind a getter and a setter.
 */
#include "platform/frontend.h"

namespace plat {

namespace {

FrontEnd* g_frontEnd = nullptr;

} // namespace

FrontEnd* GetFrontEnd()
{
    return g_frontEnd;
}

void SetFrontEnd(FrontEnd* frontEnd)
{
    g_frontEnd = frontEnd;
}

} // namespace plat
