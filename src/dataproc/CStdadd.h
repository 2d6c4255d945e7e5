// Analysis > Standard Addition's dialog: the unknown's peak height and up to four additions
// (added concentration, peak height); a line of height on added concentration pinned to the
// unknown's point, the unknown's concentration as its height / slope, and the entry kept in a
// standard-addition file "*.sa".
#pragma once

#include "dataproc/CPointAnalysis.h"

class CStdadd : public CPointAnalysis
{
public:
    static constexpr int kFileId = 101;

    CStdadd();

    /// Entries of the point table: 0 the unknown, 1..4 the additions.
    float m_fConc[4] = {};
    float m_fHeight[4] = {};

    void OnCalculate() override;
    void TakePoints() override;
    std::string PointEntry(int k, bool height) const override;
    void CollectFromMembers() override;
    /// Slope and correlation of the line through the unknown's point, and the unknown's
    /// concentration. A slope that is not above 0 (a falling line, or a single addition of
    /// concentration 0, which gives no slope) leaves the concentration 0: error 5, and 0 is
    /// returned.
    int ComputeLine();

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    const char* ErrorText(int code) const override;
    /// An unknown peak height, at least two points, and a line that rises.
    int CheckPoints() override;
};
