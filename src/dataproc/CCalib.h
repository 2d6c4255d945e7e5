// Analysis > Calibration Curve's dialog: up to six standards (concentration, peak height) and an
// unknown's peak height; the least-squares line of height on concentration, the unknown's
// concentration from it, and the entry kept in a calibration file "*.cal".
#pragma once

#include "dataproc/CPointAnalysis.h"

class CCalib : public CPointAnalysis
{
public:
    static constexpr int kFileId = 100;

    CCalib();

    /// Entries of the point table: 0..5 the standards, 9 the unknown.
    float m_fConc[6] = {};
    float m_fIntercept = 0.0f;
    float m_fHeight[6] = {};

    void OnCalculate() override;
    void TakePoints() override;
    std::string PointEntry(int k, bool height) const override;
    void CollectFromMembers() override;
    /// The least-squares line over the points and the unknown's concentration from it.
    void FitLine();
    /// The line rises or falls: it gives a concentration for every height.
    bool HasSlope() const;
    /// The unknown's height is given and the fitted line through standards of more than one
    /// concentration is flat: the line gives the unknown no concentration (FitLine leaves it 0).
    /// Calculate says so with error 5 instead of showing the line; Plot plots it and says so.
    bool UnknownOffTheLine() const;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    const char* ErrorText(int code) const override;
    /// At least three points.
    int CheckPoints() override;
};
