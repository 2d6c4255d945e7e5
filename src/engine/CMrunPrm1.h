// "Repetitive Run Prompt": the countdown of the interval between two runs of a sequence (and
// between two hardware tests). It ends with OK when the interval has passed or on "&Next Run",
// with Cancel on "&End Run", which ends the caller's series.
#pragma once

#include "engine/TimedPrompt.h"

#include <string>

class CMrunPrm1 : public TimedPrompt
{
public:
    static constexpr int kResource = 170;
    static constexpr int kIdNextRun = 302;
    static constexpr int kIdTotalRuns = 303;
    static constexpr int kIdBaseName = 304;
    static constexpr int kIdInterval = 305;
    static constexpr int kIdRemaining = 306;

    CMrunPrm1();

    std::string m_strBaseName;
    int m_iNextRun = 0;
    int m_iInterval = 0;  ///< seconds
    int m_iRemaining = 0; ///< seconds still to go; the caller sets it to the interval
    int m_iTotalRuns = 0;

protected:
    /// The fields, without range checks.
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnTimer(int timerId) override;
};
