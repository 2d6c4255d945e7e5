// "Stir Prompt": counts down an immediate stir (Control > Cell's "&Stir" and the macro language's
// stir); the caller turns the stirrer off when it closes, whichever way. Its two fields are
// shown as they are, without range checks.
#pragma once

#include "engine/TimedPrompt.h"

class CStirPrm : public SecondsCountdown
{
public:
    static constexpr int kResource = 248;

    CStirPrm()
        : SecondsCountdown(kResource, "Stir Prompt", "Stir Time (sec) ...........", "&End Stir")
    { }

protected:
    void DoDataExchange(plat::DataExchange& dx) override
    {
        dx.Int(kIdTotal, m_iTotal);
        dx.Int(kIdRemaining, m_iRemaining);
    }
};
