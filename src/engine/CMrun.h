// "Repetitive Runs": the settings of Control > Repetitive Runs (number of runs, interval, prompt
// before each run, averaging, the result report with its peak shape and data type, and the base
// file name with its Browse). "Repetitive Run" closes it as OK does and asks for the sequence.
#pragma once

#include "platform/Dialog.h"

#include <string>

class CMrun : public plat::Dialog
{
public:
    static constexpr int kResource = 172;
    static constexpr int kIdReport = 289;
    static constexpr int kIdRuns = 297;
    static constexpr int kIdBaseName = 298;
    static constexpr int kIdInterval = 299;
    static constexpr int kIdPromptNone = 201; ///< then 202 "Manual", 203 "External Trigger"
    static constexpr int kIdAverage = 302;
    static constexpr int kIdPeakShape = 1161;
    static constexpr int kIdDataType = 1162;
    static constexpr int kIdBrowse = 1230;
    static constexpr int kIdRepetitiveRun = 1309;

    CMrun();

    int m_bAverage = 0;
    std::string m_strBaseName;
    int m_nRuns = 0;
    int m_iPromptMode = -1; ///< 0 none, 1 manual, 2 external trigger
    int m_bReport = 0;
    int m_iDataType = -1;  ///< 0 original, 1 semi-derivative, 2 derivative
    int m_iPeakShape = -1; ///< 0 default, 1 Gaussian, 2 diffusive, 3 sigmoidal
    int m_nInterval = 0;   ///< seconds between runs
    int m_bStart = 0;      ///< closed by "Repetitive Run"
    std::string m_strFolder; ///< where Browse opens

    /// "&Browse": a data file chosen in the file dialog gives the base name (its extension cut)
    /// and the folder.
    void OnBrowse();
    /// "Repetitive Run": asks for the sequence, then closes as OK does; a refused entry keeps
    /// the dialog open and the request, which a later OK carries out.
    void OnRepetitiveRun();

protected:
    /// A series' form of the dialog, with or without the external-trigger prompt.
    CMrun(int resourceId, bool externalTrigger);
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};
