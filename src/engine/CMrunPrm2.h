// "Run Prompt": waits for the user before the next run of a sequence, showing the seconds it has
// waited. "&Ready" (OK) goes on, "&End Run" (Cancel) ends the sequence.
#pragma once

#include "engine/TimedPrompt.h"

#include <string>

class CMrunPrm2 : public TimedPrompt
{
public:
    static constexpr int kResource = 171;
    static constexpr int kIdNextRun = 302;
    static constexpr int kIdTotalRuns = 303;
    static constexpr int kIdBaseName = 304;
    static constexpr int kIdElapsed = 305;

    CMrunPrm2();

    std::string m_strBaseName;
    int m_iNextRun = 0;
    int m_iElapsed = 0; ///< whole seconds waited
    int m_iTotalRuns = 0;

protected:
    CMrunPrm2(int resourceId, std::string caption, std::string okLabel);
    /// The fields, without range checks.
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnTimer(int timerId) override;
};
