// View > Data Information's dialog "Data Information": the file name, origin, instrument, run
// time, versions, serial text and processing history of the present data. It only shows: the
// processing list cannot be changed and nothing is written back.
#pragma once

#include "platform/Dialog.h"

#include <string>

class CDataInfo : public plat::Dialog
{
public:
    static constexpr int kResource = 145;
    static constexpr int kIdHeader = 269;
    static constexpr int kIdFileName = 276;
    static constexpr int kIdDate = 277;
    static constexpr int kIdTime = 278;
    static constexpr int kIdSource = 279;
    static constexpr int kIdEraseNote = 280;
    static constexpr int kIdNote = 281;
    static constexpr int kIdRomVersion = 282;
    static constexpr int kIdProcessing = 283;
    static constexpr int kIdProgVersion = 284;
    static constexpr int kIdModel = 476;
    static constexpr int kIdSerial = 1679;
    static constexpr int kProcessingCount = 18;

    CDataInfo();

    /// The date as the system shows it: the day, the month abbreviation between hyphens (nothing
    /// for a month outside 1..12) and the year, "5-Jan-2024".
    static std::string DateText(int year, int month, int day);
    /// "%2.2d : %2.2d : %2.2d".
    static std::string TimeText(int hour, int minute, int second);
    /// "QEL%d%s": the model number and the revision letter (none for 0 or an unknown index).
    static std::string ModelText(int model, int revision);

    std::string m_strFileName;
    std::string m_strHeader;
    std::string m_strNote;
    std::string m_strSerial;
    int m_iExperiment = 0;
    int m_iDummy = 0;
    int m_iSimulation = 0;
    int m_iFit = 0;
    /// The processing flags in the list's order: smoothing, derivatives 1..5, integration,
    /// semi-derivative, semi-integral, interpolation, baseline, removing, modifying, background,
    /// averaging, x math, y math, Fourier spectra.
    int m_iProcessing[kProcessingCount] = {};
    int m_iYear = 0;
    int m_iMonth = 0;
    int m_iDay = 0;
    int m_iHour = 0;
    int m_iMinute = 0;
    int m_iSecond = 0;
    int m_iModel = 1960;
    int m_iRevision = 0;
    int m_iRomVersion = 0;  ///< x 100
    int m_iProgVersion = 0; ///< x 100

protected:
    bool OnInitDialog() override;

private:
    /// Selects exactly the entries whose processing flag is set.
    void ApplyProcessing();
};
