// Analysis > Calibration Curve's dialog: up to six standards (concentration, peak height) and an
// unknown's peak height; the least-squares line of height on concentration, the unknown's
// concentration from it, and the entry kept in a calibration file "*.cal".
#pragma once

#include "dataproc/CAnalysisDialog.h"

#include <string>

class CCalib : public CAnalysisDialog
{
public:
    static constexpr int kFileId = 100;
    static constexpr int kIdCalculate = 1147;
    static constexpr int kIdPlot = 530;
    static constexpr int kIdRead = 380;
    static constexpr int kIdSave = 381;
    /// Entries of the point table: 0..5 the standards, 9 the unknown.
    static constexpr int kTable = 10;

    CCalib();

    float m_fConc[6] = {};
    float m_fCorrelation = 0.0f;
    float m_fUnknownConc = 0.0f;
    std::string m_strHeader;
    float m_fIntercept = 0.0f;
    float m_fHeight[6] = {};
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
    /// Fills the point table and the point count from the edit boxes; 0 when an entry was
    /// refused (its message shown), nothing else changed then.
    int CollectPoints();
    /// The point table and count from the members, without the controls.
    void CollectFromMembers();
    /// The least-squares line over the points and the unknown's concentration from it.
    void FitLine();

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    const char* ErrorText(int code) const override;
    void TransferFields() override;
};
