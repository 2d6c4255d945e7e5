// "Delay Prompt": counts down a macro's delay; the macro goes on whichever way it closes.
#pragma once

#include "engine/TimedPrompt.h"

class CDelayPrm : public SecondsCountdown
{
public:
    static constexpr int kResource = 146;

    CDelayPrm()
        : SecondsCountdown(kResource, "Delay Prompt", "Delay Time (sec) ...............", "&End Delay")
    { }
};
