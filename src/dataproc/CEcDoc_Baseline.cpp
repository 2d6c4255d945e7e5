// DataProc baseline commands: Baseline Fitting & Subtraction fits a polynomial through the
// points of the display window outside up to five peak ranges and shows or subtracts it;
// Linear Baseline Correction arms the view, where the user draws the straight baseline.
#include "datafile/techniqueids.h"
#include "dataproc/CBaseCorr.h"
#include "dataproc/CBaseline.h"
#include "dataproc/CDataMath.h"
#include "doc/CEcDoc.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

namespace {

void ShowBaselineError(const char* text)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(text, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

} // namespace

// Rebuilds the display data as a single curve and returns false, after an error message, when the
// display window holds no points.
bool CEcDoc::PrepareBaselineDisplay()
{
    ResetPlotMode();
    const int t = m_setup.m_iTechnique;
    if (t == tech::CV || t == tech::SCV || t == tech::TAFEL) {
        // The first chosen segment alone, for this call only.
        const int last = m_setup.m_iSegmentTo;
        m_setup.m_iSegmentTo = m_setup.m_iSegmentFrom;
        PrepareDisplayData();
        m_setup.m_iSegmentTo = last;
    } else {
        // The combined square-wave plots give way to one curve.
        if (t == tech::SWV && m_setup.m_iPlotData > 3)
            m_setup.m_iPlotData = 2;
        PrepareDisplayData();
    }
    if (m_data.m_iWindowLast <= m_data.m_iWindowFirst) {
        ShowError(kDocErrNoData);
        return false;
    }
    return true;
}

// Splits the window into peak and baseline points, fits the baseline points only, then applies the
// resulting curve to the whole window. The dialog's values are stored before the checks, so a
// rejected range or too few points does not undo them.
void CEcDoc::OnBaselineFitting()
{
    if (!StartDataProc())
        return;
    FindBaselineFitRanges();
    CBaseCorr dlg;
    std::copy(m_fBaselineRange, m_fBaselineRange + 10, dlg.m_fRange);
    dlg.m_iOrder = m_iBaselineOrder;
    dlg.m_iAction = m_iBaselineAction;
    dlg.m_iAlgorithm = m_iBaselineAlgorithm;
    if (dlg.DoModal() != plat::kIdOk)
        return;
    std::copy(dlg.m_fRange, dlg.m_fRange + 10, m_fBaselineRange);
    m_iBaselineOrder = dlg.m_iOrder;
    m_iBaselineAction = dlg.m_iAction;
    m_iBaselineAlgorithm = dlg.m_iAlgorithm;
    if (!PrepareBaselineDisplay())
        return;

    // The window indexes the raw arrays directly below, so it is first cut to their length; end is
    // exclusive.
    const int first = std::max(m_data.m_iWindowFirst, 0);
    const int end = std::min(m_data.m_iWindowLast, m_iDataLength);
    if (end <= first)
        return;
    const float xa = m_pRawX[first];
    const float xb = m_pRawX[end - 1];
    const double s = std::fabs(static_cast<double>(m_setup.m_fSampleInterval));
    // One sample interval of slack lets a range edge lie exactly on an end point despite the
    // strict test below. With x from 0 to 1 and an interval of 0.001, edges between -0.001 and
    // 1.001 pass. Taking min and max also serves data that run downwards in x.
    const double xmin = std::min(xa, xb) - s;
    const double xmax = std::max(xa, xb) + s;
    float lo[5];
    float hi[5];
    bool used[5];
    for (int p = 0; p < 5; ++p) {
        lo[p] = std::min(m_fBaselineRange[2 * p], m_fBaselineRange[2 * p + 1]);
        hi[p] = std::max(m_fBaselineRange[2 * p], m_fBaselineRange[2 * p + 1]);
        // A pair of two zeros is an unused range; 0 to 0.2 still counts as used.
        used[p] = lo[p] != 0.0f || hi[p] != 0.0f;
        if (used[p] && !(lo[p] > xmin && hi[p] < xmax)) {
            ShowBaselineError("Parameters beyond the limit.");
            return;
        }
    }

    CDataMath math(m_iDataLength);
    if (!math.IsAllocated())
        return;
    const int count = end - first;
    int fit = 0;
    for (int k = 0; k < count; ++k) {
        const float x = m_pRawX[first + k];
        const float y = m_pRawY[first + k];
        math.m_pX[k] = x;
        math.m_pY[k] = y;
        bool inPeak = false;
        // The edges themselves are outside the peak: for a range of 0.2 to 0.4, a point at exactly
        // 0.2 joins the fit.
        for (int p = 0; p < 5; ++p)
            inPeak = inPeak || (used[p] && lo[p] < x && x < hi[p]);
        if (!inPeak) {
            // The fit points are packed without gaps in the work arrays, while m_pX and m_pY hold
            // the entire window.
            math.m_pWorkRe[fit] = x;
            math.m_pWorkIm[fit] = y;
            ++fit;
        }
    }
    // A polynomial of order n has n + 1 coefficients, so order 3 needs at least 4 points outside
    // the peaks.
    if (fit < m_iBaselineOrder + 1) {
        ShowBaselineError("Not enough data points for baseline fitting.");
        return;
    }
    math.m_nCount = count;
    math.m_nFitPoints = fit;
    math.m_iOrder = m_iBaselineOrder;
    if (m_iBaselineAlgorithm == 0)
        math.FitOrthogonalPolynomial(fit, m_iBaselineOrder);
    else if (m_iBaselineAlgorithm == 1)
        math.FitBestSubsetPolynomial();
    // The baseline is read as one value per window point, base[0] belonging to index first.
    const float* base = math.m_pSpare;
    m_iDataProcNoResult = 0;

    // Viewing takes precedence over the chosen action and changes the display only, so the raw
    // data and the saved mark stay untouched.
    if (dlg.m_iViewDifference) {
        for (int k = 0; k < count; ++k)
            m_pDispY[first + k] -= base[k];
    } else if (!dlg.m_iViewBaseline && m_iBaselineAction == 1) {
        for (int k = 0; k < count; ++k) {
            m_pDispY[first + k] -= base[k];
            m_pRawY[first + k] -= base[k];
        }
        m_iDataSaved = 0;
    } else if (!dlg.m_iViewBaseline && m_iBaselineAction == 2) {
        for (int k = 0; k < count; ++k)
            m_pDispY[first + k] = m_pRawY[first + k] = base[k];
        m_iDataSaved = 0;
    } else {
        // The data, then the baseline over the same abscissae, as one window.
        std::copy(m_pRawY + first, m_pRawY + end, m_pDispY + first);
        // The baseline is appended only if it fits: 6000 points ending at index 6000 need a length
        // of 12000, and with less the data appear alone. The sum is formed in long long so that it
        // cannot overflow.
        if (static_cast<long long>(end) + count <= m_iDataLength) {
            for (int k = 0; k < count; ++k) {
                m_pDispY[end + k] = base[k];
                m_pDispX[end + k] = m_pRawX[first + k];
            }
            m_data.m_iWindowLast = end + count;
        }
    }
    UpdateAllViews(nullptr);
}

void CEcDoc::OnLinearBaseline()
{
    if (!StartDataProc())
        return;
    CBaseline dlg;
    dlg.m_iOverride = m_iBaselineOverride;
    if (dlg.DoModal() != plat::kIdOk)
        return;
    m_iBaselineOverride = dlg.m_iOverride;
    if (!PrepareBaselineDisplay())
        return;
    m_iDataProcNoResult = 0;
    // The view's other marking modes end.
    m_iZoomMode = 0;
    m_iManualResultsMode = 0;
    m_iModifyMode = 0;
    // Cancelling the dialog or an empty window returns earlier, so this mode starts only with data
    // to draw on, and the views update after all the flags are set.
    m_iBaselineMode = 1;
    UpdateAllViews(nullptr);
}
