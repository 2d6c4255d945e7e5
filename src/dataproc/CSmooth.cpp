/*
 * Lays out the smoothing dialog's controls and carries its settings between them and the members.
 * The window size is held as a point count but picked from a list, so the exchange converts it
 * both ways.
 */
#include "dataproc/CSmooth.h"

namespace {
constexpr int kIdLeastSquares = 201;
constexpr int kIdPoints = 163;
constexpr int kIdCutoff = 164;
constexpr int kIdAfterRun = 165;
} // namespace

CSmooth::CSmooth()
    : OverrideDialog(245, "Smoothing")
{
    AddRadios(kIdLeastSquares, { "Least &Square Smoothing", "Fourier &Transform Smoothing" });
    AddCombo(kIdPoints, "&Least Square Point:").Entries(dataproc::LeastSquarePointEntries());
    AddEdit(kIdCutoff, "&FT Cutoff (1/s or 1/V):");
    AddCheck(kIdAfterRun, "Smooth After &Run");
    FinishControls();
}

void CSmooth::DoDataExchange(plat::DataExchange& dx)
{
    dx.Radio(kIdLeastSquares, m_iMethod);
    int entry = dataproc::EntryOfPoints(m_iPoints);
    dx.ListIndex(kIdPoints, entry);
    // With no list entry chosen, the old window stays.
    if (dx.Saving() && entry >= 0)
        m_iPoints = dataproc::PointsOfEntry(entry);
    dx.Float(kIdCutoff, m_fCutoff, 1e-5f, 10000.0f);
    dx.Check(kIdAfterRun, m_iSmoothAfterRun);
    OverrideDialog::DoDataExchange(dx);
}
