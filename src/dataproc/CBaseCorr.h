// CBaseCorr (dialog 518 "Baseline Fitting & Subtraction"): the polynomial order, five peak
// ranges left out of the fit, what is kept and the fitting algorithm of DataProc > Baseline
// Fitting & Subtraction. "View Baseline" and "View Difference" end the dialog as OK does, with
// their flag set.
#pragma once

#include "platform/Dialog.h"

class CBaseCorr : public plat::Dialog
{
public:
    CBaseCorr();

    int m_iOrder = 0;        ///< 1..9
    float m_fRange[10] = {}; ///< From, To of pairs 1..5
    int m_iAction = -1;      ///< 0 No Action, 1 Difference, 2 Baseline
    int m_iAlgorithm = -1;   ///< 0 orthogonal least squares, 1 least squares
    int m_iViewBaseline = 0;
    int m_iViewDifference = 0;

    /// "View Baseline" and "View Difference": the flag set, then ended as OK ends.
    void OnViewBaseline();
    void OnViewDifference();

protected:
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    /// A view button: its flag set, then ended as OK ends.
    void EndWithView(int& flag);
};
