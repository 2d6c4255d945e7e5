// "Cell On Prompt": counts down the time the cell is held on (Control > Cell's "Cell On"); the
// caller turns the cell off when it closes, whichever way.
#pragma once

#include "engine/TimedPrompt.h"

class CCleanPrm : public SecondsCountdown
{
public:
    static constexpr int kResource = 132;

    CCleanPrm()
        : SecondsCountdown(kResource, "Cell On Prompt", "Cell On Time (sec) ...........", "&Cell Off")
    { }
};
