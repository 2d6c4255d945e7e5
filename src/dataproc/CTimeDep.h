// Analysis > Time Dependence's dialog: the first peak inside one potential window of each chosen
// data file against the file's run time, reported as text or plotted (as its height or as the
// concentration from a calibration line); and the joining of a numbered series of time-based
// data files into one. Definitions are kept in time-dependence files "*.td".
#pragma once

#include "dataproc/CReportDialog.h"

#include <string>
#include <vector>

class CExpData;

class CTimeDep : public CReportDialog
{
public:
    static constexpr int kFileId = 103;
    static constexpr int kIdRead = 380;
    static constexpr int kIdSave = 381;
    static constexpr int kIdReport = 1148;
    static constexpr int kIdPlot = 530;
    static constexpr int kIdFolderBrowse = 1230;
    static constexpr int kIdCombine = 1635;
    /// Time points the tables hold.
    static constexpr int kMaxPoints = 1024;

    CTimeDep();

    int m_iDataType = -1;
    int m_iPeakShape = -1;
    float m_fEpFrom = 0.0f;
    float m_fEpTo = 0.0f;
    std::string m_strHeader;
    float m_fIntercept = 0.0f;
    std::string m_strNote;
    float m_fSlope = 0.0f;
    std::string m_strYTitle;
    std::string m_strYUnit;
    std::string m_strReportName;
    int m_iReportType = -1;    ///< 0 concentration, 1 current
    std::string m_strBaseName; ///< folder and base file name of the files to combine
    int m_nFiles = 10;
    int m_iOnePoint = 1;
    int m_iPlotRequest = 0;
    std::string m_strFolder; ///< initial folder of the file dialogs

    /// The time points in time order: seconds since the earliest file, and values.
    int m_nPoints = 0;
    std::vector<float> m_fTime;
    std::vector<float> m_fValue;
    std::vector<long long> m_lStamp;
    /// The numbered files the last Combine passed over because they did not open, in number order.
    std::vector<std::string> m_skippedFiles;

    void OnSave();
    void OnReport();
    void OnPlot();
    void OnFolderBrowse();
    void OnCombine();

    /// The points of the chosen-file list: one per file with a peak in the window, sorted by
    /// time. Stops at the tables' end with error 4.
    void MakePoints();
    /// Reads the next chosen file and adds its point when it has a peak in the window; 0 when
    /// the tables are full.
    int AddFilePoint();
    /// Orders the points by time stamp and makes the relative times.
    void SortByTime();
    /// The concentration that the calibration line gives for a peak of this height.
    float Concentration(float height) const;
    /// The report of the points, written to path; shown when show is set. 0 when not written.
    int MakeReport(const std::string& path, bool show);
    /// Joins the numbered files of the base name into the base name with ".bin" (asking before
    /// it replaces a file). 1 when the file was written.
    int Combine();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    const char* ErrorText(int code) const override;
    void TransferFields() override;

private:
    /// The checks, questions and file choice shared by Report and Plot; 1 when points were made.
    int ChooseFilesAndMakePoints(bool report, std::string* reportPath);
};
