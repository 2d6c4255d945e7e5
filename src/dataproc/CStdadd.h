// Analysis > Standard Addition's dialog: the unknown's peak height and up to four additions
// (added concentration, peak height); a line of height on added concentration pinned to the
// unknown's point, the unknown's concentration as its height / slope, and the entry kept in a
// standard-addition file "*.sa".
#pragma once

#include "dataproc/CAnalysisDialog.h"

#include <string>

class CStdadd : public CAnalysisDialog
{
public:
    static constexpr int kFileId = 101;
    static constexpr int kIdCalculate = 1147;
    static constexpr int kIdPlot = 530;
    static constexpr int kIdRead = 380;
    static constexpr int kIdSave = 381;
    /// Entries of the point table: 0 the unknown, 1..4 the additions.
    static constexpr int kTable = 10;

    CStdadd();

    float m_fConc[4] = {};
    float m_fCorrelation = 0.0f;
    float m_fUnknownConc = 0.0f;
    std::string m_strHeader;
    float m_fHeight[4] = {};
    float m_fUnknownHeight = 0.0f;
    std::string m_strNote;
    float m_fSlope = 0.0f;
    std::string m_strXTitle;
    std::string m_strXUnit;
    std::string m_strYTitle;
    std::string m_strYUnit;
    int m_iPlotRequest = 0;
    int m_nPoints = 0;
    float m_fX[kTable] = {};
    float m_fY[kTable] = {};

    void OnCalculate();
    void OnPlot();
    void OnRead();
    void OnSave();
    /// The entries from the point table, as a file read leaves it.
    void TakePoints();
    /// Fills the point table and the count from the edit boxes; 0 when an entry was refused.
    int CollectPoints();
    /// The point table and count from the members.
    void CollectFromMembers();
    /// Slope and correlation of the line through the unknown's point, and the unknown's
    /// concentration. A slope that is not above 0 (a falling line, or a single addition of
    /// concentration 0, which gives no slope) leaves the concentration 0: error 5, and 0 is
    /// returned.
    int ComputeLine();

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    const char* ErrorText(int code) const override;
    void TransferFields() override;

private:
    /// The checks and the line of Calculate and Plot; 1 when the slope is above 0.
    int CheckAndCompute();
};
