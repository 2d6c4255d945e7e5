// Analysis > Data File Report's dialog: for up to four species a peak-potential window and a
// calibration line; for each chosen voltammetric data file the first peak in every window,
// reported as its current or as the concentration from the line, in a text file shown in the
// "Analytical Report" window. Definitions are kept in report-definition files "*.rep".
#pragma once

#include "dataproc/CReportDialog.h"

#include <string>

class CReport : public CReportDialog
{
public:
    static constexpr int kFileId = 102;
    static constexpr int kIdRead = 1153;
    static constexpr int kIdSave = 1152;
    static constexpr int kIdReport = 1148;
    static constexpr int kSpecies = 4;

    CReport();

    std::string m_strName[kSpecies];
    float m_fIntercept[kSpecies] = {};
    int m_nSpecies = 1;
    std::string m_strReportName;
    float m_fSlope[kSpecies] = {};
    std::string m_strConcUnit;
    int m_iPeakShape = -1;
    float m_fEpFrom[kSpecies] = {};
    float m_fEpTo[kSpecies] = {};
    int m_iDataType = -1;
    std::string m_strHeader;
    std::string m_strNote;
    int m_iReportType = -1; ///< 0 concentration, 1 current
    std::string m_strDataFolder;

    void OnSave();
    void OnReport();
    /// The report over the chosen-file list into m_strReport, written to path; shown in the
    /// "Analytical Report" window when show is set. 0 when the file could not be written; one
    /// that cannot be opened stops it before any data file is read.
    int MakeReport(const std::string& path, bool show);
    /// Takes the next chosen file and writes its line (none when the file gives none).
    void ReportDataFile();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    const char* ErrorText(int code) const override;
    void TransferFields() override;
};
