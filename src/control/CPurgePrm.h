// "Purge Prompt": counts down an immediate purge (Control > Cell's "P&urge" and the macro
// language's purge); the caller turns the purge off when it closes, whichever way.
#pragma once

#include "engine/TimedPrompt.h"

class CPurgePrm : public SecondsCountdown
{
public:
    static constexpr int kResource = 226;

    CPurgePrm()
        : SecondsCountdown(kResource, "Purge Prompt", "Purge Time (sec) ...........", "&End Purge")
    { }
};
