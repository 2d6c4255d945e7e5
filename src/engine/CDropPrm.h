// "Drop Collection Prompt": knocks the mercury drop electrode once per interval (command 35
// through an immediate-command object of its own) and counts the drops still to come. The caller
// has knocked the first drop itself.
#pragma once

#include "engine/TimedPrompt.h"

class CDropPrm : public TimedPrompt
{
public:
    static constexpr int kResource = 149;
    static constexpr int kIdTotal = 349;
    static constexpr int kIdRemaining = 350;

    CDropPrm();

    /// The interval in whole milliseconds: the interval's seconds x 1000 truncated, at least 1 ms
    /// (it divides the time since the start).
    std::uint32_t PeriodMs() const;

    int m_iTotal = 0;     ///< drops to be collected
    int m_iRemaining = 0; ///< drops still to be knocked (the caller sets the total minus 1)
    int m_iModel = 1960;  ///< the instrument model given to the knock's command object
    float m_fInterval = 0.0f; ///< seconds between drops

protected:
    /// The two fields, without range checks.
    void DoDataExchange(plat::DataExchange& dx) override;
    /// One knock per tick that finds a new interval, however many have passed.
    void OnTimer(int timerId) override;
};
