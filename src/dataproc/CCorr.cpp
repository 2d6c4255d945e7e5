/*
 * Works out polarization resistance, corrosion current and corrosion rates from a scan of current
 * against potential. SetData must bring the points before the dialog opens; SetLimits and
 * TakeSegment then fix the potential limits and the index window the loops run over. Calculate
 * serves the Calculate, Fit and OK buttons: it reads the boxes, judges the two Tafel ranges, fits
 * the lines and shows the results. The fits share the m_fFit members, which the next fit
 * overwrites, so callers copy what they need at once. Fit first moves the ranges, then hands them
 * to Calculate through the boxes.
 */
#include "dataproc/CCorr.h"

#include "dataproc/linefit.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kIdPolRes = 1189;
constexpr int kIdEqPotential = 535;
constexpr int kIdAnoTo = 1186;
constexpr int kIdCatTo = 1184;
constexpr int kIdAnoFrom = 1185;
constexpr int kIdCatFrom = 1183;
constexpr int kIdAnoSlope = 1188;
constexpr int kIdCatSlope = 1187;
constexpr int kIdCurrent = 1190;
constexpr int kIdSegment = 377;
constexpr int kIdRateAngsMin = 1390;
constexpr int kIdArea = 520;
constexpr int kIdDensity = 1389;
constexpr int kIdFormulaWeight = 1387;
constexpr int kIdElectrons = 1388;
constexpr int kIdRateMilYear = 1391;
constexpr int kIdFixAnodic = 1427;
constexpr int kIdFixCathodic = 1426;
constexpr int kIdRangeWidth = 1428;
constexpr int kIdAnoIntercept = 1430;
constexpr int kIdCatIntercept = 1429;
constexpr int kIdRateGramHr = 1431;
constexpr int kIdCalculate = 1147;
constexpr int kIdFit = 1148;
constexpr int kIdDefault = 207;

constexpr float kFaraday = 96484.0f;
constexpr float kMargin = 0.002f; ///< range ends stay this far inside the scan

// Error codes index this table directly, so the empty entry 0 must stay in place for code 6 to
// reach "No data available."
const char* const kCorrErrors[] = {
    "",
    "Equilibrium Potential is out of potential range.",
    "Potential at least 80 mV more negative than equilibrium potential is required for fitting.",
    "Potential at least 80 mV more positive than equilibrium potential is required for fitting.",
    "Potential at zero current not found.",
    "Only 1 segment data is available.",
    "No data available.",
};

// A potential bound rounded to whole millivolts towards zero.
float RoundToMillivolt(float v)
{
    // The added 0.001 of a millivolt keeps a quotient such as 59.9995, short of 60 by float
    // rounding, from being cut to 59. Otherwise the rest is dropped on both sides of zero: 0.1239
    // gives 0.123 and -0.1239 gives -0.123.
    const float m = v >= 0.0f ? std::trunc(v / 0.001f + 0.001f) : std::trunc(v / 0.001f - 0.001f);
    return m / 1000.0f;
}

} // namespace

CCorr::CCorr()
    : Dialog(387, "Corrosion Rate Calculation")
{
    AddCombo(kIdSegment, "Data Segment:");
    AddEdit(kIdEqPotential, "Equilibrium Potential (V):");
    AddEdit(kIdRangeWidth, "Tafel Slope E Range:");
    BeginGroup("Cathodic E Range");
    AddEdit(kIdCatFrom, "Cathodic From:");
    AddEdit(kIdCatTo, "Cathodic To:");
    AddCheck(kIdFixCathodic, "Fix Cathodic E Range");
    EndGroup();
    BeginGroup("Anodic E Range");
    AddEdit(kIdAnoFrom, "Anodic From:");
    AddEdit(kIdAnoTo, "Anodic To:");
    AddCheck(kIdFixAnodic, "Fix Anodic E Range");
    EndGroup();
    BeginGroup("Results");
    AddEdit(kIdPolRes, "Lin Pol R (ohm):").ReadOnly();
    AddEdit(kIdCatSlope, "Cathodic Tafel Slope (1/V):").ReadOnly();
    AddEdit(kIdAnoSlope, "Anodic Tafel Slope (1/V):").ReadOnly();
    AddEdit(kIdCatIntercept, "Cathodic Intercept (log i):").ReadOnly();
    AddEdit(kIdAnoIntercept, "Anodic Intercept (log i):").ReadOnly();
    AddEdit(kIdCurrent, "Corrosion Current (A):").ReadOnly();
    EndGroup();
    BeginGroup("Corrosion Rate");
    AddEdit(kIdArea, "Area (cm^2):");
    AddEdit(kIdDensity, "Density (g/cm^3):");
    AddEdit(kIdFormulaWeight, "Formular Weight:");
    AddEdit(kIdElectrons, "No of Electrons:");
    AddEdit(kIdRateMilYear, "Corr Rate (mil/year):").ReadOnly();
    AddEdit(kIdRateAngsMin, "Corr Rate (Angs/min):").ReadOnly();
    AddEdit(kIdRateGramHr, "Corr Rate (gram/hour):").ReadOnly();
    EndGroup();
    AddButton(kIdDefault, "&Default Setting");
    AddButton(kIdCalculate, "&Calculate");
    AddButton(kIdFit, "Fit");
    AddOkCancel();
    OnClicked(kIdCalculate, &CCorr::OnCalculate);
    OnClicked(kIdFit, &CCorr::OnFit);
    OnClicked(kIdDefault, &CCorr::OnDefaultSetting);
    OnSelChange(kIdSegment, &CCorr::OnSelectSegment);
}

CCorr::Rates CCorr::CorrosionRates(float current, float area, float formulaWeight, float electrons, float density)
{
    Rates r;
    if (area == 0.0f || density == 0.0f || formulaWeight == 0.0f || electrons == 0.0f)
        return r;
    // Penetration speed in cm/s from Faraday's law.
    const double v = (static_cast<double>(current) / area) * formulaWeight / (electrons * kFaraday * density);
    r.milPerYear = static_cast<float>(v * 60 * 60 * 24 * 365 / 2.54 * 1000);
    r.angsPerMin = static_cast<float>(v * 60 * 1e8);
    r.gramPerHour = static_cast<float>(static_cast<double>(current) * 60 * 60 / kFaraday / electrons * formulaWeight);
    return r;
}

// Gives the half-open index window [first, end) of a segment. If a sweep takes 1000 intervals and
// the file has 1500 points, segment 0 is 0 to 999 and the other is 1000 to 1499; with 800 points
// the second window is empty.
void CCorr::SegmentWindow(int segment, float firstE, float secondE, float interval, int count, int& first, int& end)
{
    first = end = 0;
    // A file can hold a zero interval: the segment then has no points rather than a division by 0.
    if (interval == 0.0f || count <= 0)
        return;
    const float d = std::fabs(secondE - firstE) / std::fabs(interval);
    // The quotient is capped by the count before it becomes an int, because a tiny interval can
    // give a number too large for int, and that conversion is undefined.
    const double points = std::min(static_cast<double>(d), static_cast<double>(count));
    if (segment == 0) {
        end = static_cast<int>(points);
    } else {
        first = static_cast<int>(points);
        end = static_cast<int>(std::min(2.0 * static_cast<double>(d), static_cast<double>(count)));
    }
    // These two clamps keep first <= end <= count, so loops over the window stay inside the
    // arrays.
    end = std::min(end, count);
    first = std::min(first, end);
}

void CCorr::SetData(const float* x, const float* y, int count)
{
    // A negative count is taken as no points. The arrays are copied, so the caller's own may go
    // afterwards.
    m_iPointCount = std::max(count, 0);
    m_fX.assign(x, x + m_iPointCount);
    m_fY.assign(y, y + m_iPointCount);
}

bool CCorr::OnInitDialog()
{
    // The list gets its entries before the base class starts the dialog, so that m_iSegment has
    // something to select.
    AddStrings(kIdSegment, { "1", "2" });
    Dialog::OnInitDialog();
    SetLimits();
    SetSegmentWindow();
    // Five zeros mean that no ranges were set yet; values kept from an earlier use are left alone.
    // Without data the default setting shows error 6 and the dialog still opens.
    if (m_fEqPotential == 0.0f && m_fAnoFrom == 0.0f && m_fAnoTo == 0.0f && m_fCatFrom == 0.0f && m_fCatTo == 0.0f)
        SetDefaultRanges();
    return true;
}

void CCorr::DoDataExchange(plat::DataExchange& dx)
{
    // The read-only result boxes are exchanged as well, so after UpdateData(true) a member holds
    // the number as shown: a slope displayed with three decimals comes back as 8.123, not 8.12345.
    dx.Float(kIdPolRes, m_fPolResistance);
    dx.Float(kIdEqPotential, m_fEqPotential, -10.0f, 10.0f);
    dx.Float(kIdAnoTo, m_fAnoTo, -10.0f, 10.0f);
    dx.Float(kIdCatTo, m_fCatTo, -10.0f, 10.0f);
    dx.Float(kIdAnoFrom, m_fAnoFrom, -10.0f, 10.0f);
    dx.Float(kIdCatFrom, m_fCatFrom, -10.0f, 10.0f);
    dx.Float(kIdAnoSlope, m_fAnoSlope);
    dx.Float(kIdCatSlope, m_fCatSlope);
    dx.Float(kIdCurrent, m_fCorrCurrent);
    dx.ListIndex(kIdSegment, m_iSegment);
    dx.Float(kIdRateAngsMin, m_fRateAngsMin);
    // Zero is allowed for the four values of the metal and means not given; CorrosionRates then
    // works out no rates.
    dx.Float(kIdArea, m_fArea, 0.0f, 10000.0f);
    dx.Float(kIdDensity, m_fDensity, 0.0f, 22.0f);
    dx.Float(kIdFormulaWeight, m_fFormulaWeight, 0.0f, 1000000.0f);
    dx.Float(kIdElectrons, m_fElectrons, 0.0f, 5.0f);
    dx.Float(kIdRateMilYear, m_fRateMilYear);
    dx.Check(kIdFixAnodic, m_iFixAnodic);
    dx.Check(kIdFixCathodic, m_iFixCathodic);
    dx.Float(kIdRangeWidth, m_fRangeWidth, 0.02f, 0.15f);
    dx.Float(kIdAnoIntercept, m_fAnoIntercept);
    dx.Float(kIdCatIntercept, m_fCatIntercept);
    dx.Float(kIdRateGramHr, m_fRateGramHr);
}

void CCorr::ShowCorrError(int code)
{
    if (code < 1 || code > 6)
        return;
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(kCorrErrors[code], "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

// Writes to the box alone. A member that has to match must be set by the caller, or it takes the
// shown text at the next exchange.
void CCorr::ShowValue(int id, const char* format, float value)
{
    SetText(id, plat::Format(format, static_cast<double>(value)));
}

void CCorr::SetLimits()
{
    // The scan may start at either end, so the limits are sorted here and later code can compare
    // without knowing the direction.
    m_fUpperLimit = std::max(m_fFirstE, m_fSecondE);
    m_fLowerLimit = std::min(m_fFirstE, m_fSecondE);
}

void CCorr::SetSegmentWindow()
{
    SegmentWindow(m_iSegment, m_fFirstE, m_fSecondE, m_fSampleInterval, m_iPointCount, m_iSegFirst, m_iSegEnd);
}

// Refreshes the window and refuses an empty one. Code that indexes m_iSegFirst, such as
// SmallestCurrentIndex, relies on this having succeeded.
bool CCorr::TakeSegment()
{
    SetSegmentWindow();
    if (m_iSegEnd > m_iSegFirst)
        return true;
    ShowCorrError(6);
    return false;
}

bool CCorr::Falling() const
{
    const int a = m_iSegFirst + 1;
    const int b = m_iSegFirst + 2;
    // The direction comes from the segment's second and third points. A segment of fewer than
    // three points, or two equal potentials there, counts as rising.
    return b < m_iSegEnd && m_fX[static_cast<std::size_t>(a)] > m_fX[static_cast<std::size_t>(b)];
}

int CCorr::SmallestCurrentIndex() const
{
    int best = m_iSegFirst;
    float smallest = std::fabs(m_fY[static_cast<std::size_t>(best)]);
    for (int i = m_iSegFirst + 1; i < m_iSegEnd; ++i) {
        const float a = std::fabs(m_fY[static_cast<std::size_t>(i)]);
        // The strict comparison keeps the first of several equally small currents.
        if (a < smallest) {
            smallest = a;
            best = i;
        }
    }
    return best;
}

bool CCorr::HasZeroCrossing() const
{
    for (int i = m_iSegFirst; i < m_iSegEnd - 1; ++i) {
        const float a = m_fY[static_cast<std::size_t>(i)];
        const float b = m_fY[static_cast<std::size_t>(i + 1)];
        // Zero belongs to both signs here, so a point of exactly 0 makes a crossing with either
        // neighbour, even when the currents on both sides of it have the same sign.
        if ((a >= 0.0f && b <= 0.0f) || (a <= 0.0f && b >= 0.0f))
            return true;
    }
    return false;
}

bool CCorr::SetDefaultRanges()
{
    SetLimits();
    if (!TakeSegment())
        return false;
    m_iEqIndex = SmallestCurrentIndex();
    float e = m_fX[static_cast<std::size_t>(m_iEqIndex)];
    // A potential within about half a millivolt below zero becomes 0, so that the box shows 0.000
    // and not -0.000.
    if (e > -0.00051 && e < 0.0f)
        e = 0.0f;
    m_fEqPotential = e;
    ShowValue(kIdEqPotential, "%.3f", e);
    // The range starts 60 mV below e and is cut at the scan's end, so the 90 mV asked for leave it
    // at least about 30 mV wide. With e = -0.3, a width of 0.1 and a lower limit of -0.6 it runs
    // from -0.46 to -0.36; a limit of -0.4 cuts it to -0.4. Too little room leaves the old range
    // standing.
    if (m_fLowerLimit < static_cast<double>(e) - 0.09) {
        m_fCatFrom = std::max(e - (m_fRangeWidth + 0.06f), m_fLowerLimit);
        m_fCatTo = e - 0.06f;
        ShowValue(kIdCatFrom, "%.3f", m_fCatFrom);
        ShowValue(kIdCatTo, "%.3f", m_fCatTo);
    }
    // The mirror image above e: with the same e and width and an upper limit of 0.2, the range is
    // -0.24 to -0.14.
    if (m_fUpperLimit > static_cast<double>(e) + 0.09) {
        m_fAnoTo = std::min(e + m_fRangeWidth + 0.06f, m_fUpperLimit);
        m_fAnoFrom = e + 0.06f;
        ShowValue(kIdAnoFrom, "%.3f", m_fAnoFrom);
        ShowValue(kIdAnoTo, "%.3f", m_fAnoTo);
    }
    return true;
}

void CCorr::OnDefaultSetting()
{
    // The boxes are read first so that a newly typed range width and the chosen segment take
    // effect.
    if (UpdateData(true))
        SetDefaultRanges();
}

void CCorr::OnSelectSegment()
{
    if (!UpdateData(true))
        return;
    // Choosing the second segment of a one-segment file is turned back to the first, with the
    // ranges untouched. Other choices recompute the ranges, because the point of smallest current
    // differs between segments.
    if (m_iSegmentCount == 1 && m_iSegment == 1) {
        ShowCorrError(5);
        m_iSegment = 0;
        SetCurSel(kIdSegment, 0);
        return;
    }
    SetDefaultRanges();
}

// Fits the points first to last, both included, and leaves the line in the m_fFit members. A last
// below first, which RangeIndices can produce, hands the fit no points.
void CCorr::FitIndexRange(int first, int last, int logarithmic)
{
    first = std::max(first, 0);
    last = std::min(last, m_iPointCount - 1);
    std::vector<float> x;
    std::vector<float> y;
    for (int i = first; i <= last; ++i) {
        const float v = m_fY[static_cast<std::size_t>(i)];
        x.push_back(m_fX[static_cast<std::size_t>(i)]);
        // Tafel lines are fitted to log10 of the current's magnitude, so the sign of the branch
        // drops out. A current of 0 is replaced by 1e-15, giving -15, since its logarithm would be
        // minus infinity and spoil the whole fit.
        y.push_back(logarithmic ? std::log10(v == 0.0f ? 1e-15f : std::fabs(v)) : v);
    }
    const dataproc::LineFit fit = dataproc::FitLine(x.data(), y.data(), 0, static_cast<int>(x.size()));
    m_fFitSlope = fit.slope;
    m_fFitIntercept = fit.intercept;
    m_fFitCorrelation = fit.correlation;
}

void CCorr::FitPotentialRange(float upper, float lower, int logarithmic)
{
    upper = RoundToMillivolt(upper);
    lower = RoundToMillivolt(lower);
    int start = 0;
    int stop = 0;
    const bool falling = Falling();
    // The near end is the bound the scan meets first: the upper one when the potential falls, the
    // lower one when it rises.
    RangeIndices(falling ? upper : lower, falling ? lower : upper, start, stop);
    m_iFitFirst = start;
    m_iFitLast = stop;
    FitIndexRange(start, stop, logarithmic);
}

// With rising potentials 0, 0.01, 0.02 and 0.03, a near end of 0.005 and a far end of 0.025 give
// start 1 and stop 2. An end that no point reaches leaves its index at 0, which is the start of
// the arrays and not of the segment.
void CCorr::RangeIndices(float nearEnd, float farEnd, int& start, int& stop) const
{
    // The first point on or past the near end starts the range; the point exactly on the far
    // end, or the last one before it, stops it.
    const bool falling = Falling();
    start = 0;
    stop = 0;
    for (int i = m_iSegFirst; i < m_iSegEnd; ++i) {
        const float x = m_fX[static_cast<std::size_t>(i)];
        if (falling ? x <= nearEnd : x >= nearEnd) {
            start = i;
            break;
        }
    }
    for (int i = m_iSegFirst; i < m_iSegEnd; ++i) {
        const float x = m_fX[static_cast<std::size_t>(i)];
        if (x == farEnd) {
            stop = i;
            break;
        }
        if (falling ? x < farEnd : x > farEnd) {
            stop = i - 1;
            break;
        }
    }
}

// Returns log10 of the line's current at e, taking the range ends in either order. A slope of -8
// and an intercept of -7 give -3 at e = -0.5, that is 1e-3 A. The slope and the index range stay
// in the shared fit members until the next fit.
float CCorr::FitTafelRange(float a, float b, float e)
{
    FitPotentialRange(std::max(a, b), std::min(a, b), 1);
    return e * m_fFitSlope + m_fFitIntercept;
}

// Keeps the range ends 2 mV inside the scan, so limits of -0.6 and 0.2 allow -0.598 to 0.198.
// RangeIndices depends on this, as it finds no stop for a far end beyond the last point.
void CCorr::ClampRanges()
{
    const float lo = m_fLowerLimit + kMargin;
    const float hi = m_fUpperLimit - kMargin;
    // In a scan narrower than 4 mV lo exceeds hi; the bounds are sorted because std::clamp is
    // undefined for reversed ones.
    for (float* v : { &m_fCatFrom, &m_fCatTo, &m_fAnoFrom, &m_fAnoTo })
        *v = std::clamp(*v, std::min(lo, hi), std::max(lo, hi));
}

// ok stays 0 on each early return and becomes 1 at the very end, which is how OnOK knows whether
// it may close the dialog.
void CCorr::Calculate(int& ok)
{
    ok = 0;
    if (!UpdateData(true))
        return;
    m_iCatUnusable = m_iAnoUnusable = 0;
    SetLimits();
    const float e = m_fEqPotential;
    if (e < m_fLowerLimit || e > m_fUpperLimit) {
        ShowCorrError(1);
        return;
    }
    // When just one range is fixed, that side is left out and the current comes from the other
    // side's line. With both or neither fixed, the range checks below decide alone.
    if (m_iFixAnodic && !m_iFixCathodic)
        m_iAnoUnusable = 1;
    if (m_iFixCathodic && !m_iFixAnodic)
        m_iCatUnusable = 1;
    // A cathodic range counts when both ends lie between the lower limit and e and are at least 10
    // mV apart; with e = -0.3 and a limit of -0.6, -0.46 to -0.36 passes and -0.365 to -0.36 does
    // not.
    if (e < m_fCatFrom || m_fCatFrom < m_fLowerLimit || e < m_fCatTo || m_fCatTo < m_fLowerLimit
        || std::fabs(m_fCatTo - m_fCatFrom) < 0.01)
        m_iCatUnusable = 1;
    if (m_fAnoFrom < e || m_fAnoFrom > m_fUpperLimit || m_fAnoTo < e || m_fAnoTo > m_fUpperLimit
        || std::fabs(m_fAnoTo - m_fAnoFrom) < 0.01)
        m_iAnoUnusable = 1;
    if (m_iCatUnusable && m_iAnoUnusable) {
        ShowCorrError(1);
        return;
    }
    // Clamping has to follow the checks above: done earlier, it would pull an end from outside the
    // scan to its edge and hide it from them.
    ClampRanges();
    if (!TakeSegment())
        return;

    enum { kBoth, kAnodicOnly, kCathodicOnly } sides = kBoth;
    // Without a change of sign there is no resistance to fit, but a single usable side can still
    // give a current; two usable sides end in error 4.
    if (!HasZeroCrossing()) {
        if (m_iCatUnusable) {
            sides = kAnodicOnly;
        } else if (m_iAnoUnusable) {
            sides = kCathodicOnly;
        } else {
            ShowCorrError(4);
            return;
        }
    } else {
        // Linear polarization: the current against the potential within 10 mV of equilibrium.
        const float ePlus = e + 0.01f;
        const float eMinus = e - 0.01f;
        const bool falling = Falling();
        int i1 = 0;
        int i2 = 0;
        RangeIndices(falling ? ePlus : eMinus, falling ? eMinus : ePlus, i1, i2);
        FitIndexRange(i1, i2, 0);
        const float g = std::fabs(m_fFitSlope);
        // The resistance is the inverse of the slope: 1e-5 A/V gives 100000 ohm. A flat line would
        // divide by zero and is given as 1e20.
        m_fPolResistance = g == 0.0f ? 1e20f : 1.0f / g;
        ShowValue(kIdPolRes, "%.1f", m_fPolResistance);
        if (m_iCatUnusable) {
            sides = kAnodicOnly;
        } else if (m_iAnoUnusable) {
            sides = kCathodicOnly;
        } else {
            // The cathodic indices and slope are copied before the anodic fit below, which
            // overwrites them. The intercept box shows the line's value at e, not at 0 V.
            const float lc = FitTafelRange(m_fCatFrom, m_fCatTo, e);
            m_iCatFirst = m_iFitFirst;
            m_iCatLast = m_iFitLast;
            m_fCatRawSlope = m_fFitSlope;
            ShowValue(kIdCatSlope, "%.3f", std::fabs(m_fFitSlope));
            ShowValue(kIdCatIntercept, "%.3f", lc);
            const float la = FitTafelRange(m_fAnoFrom, m_fAnoTo, e);
            m_iAnoFirst = m_iFitFirst;
            m_iAnoLast = m_iFitLast;
            m_fAnoRawSlope = m_fFitSlope;
            ShowValue(kIdAnoSlope, "%.3f", std::fabs(m_fFitSlope));
            ShowValue(kIdAnoIntercept, "%.3f", la);
            // Stern-Geary: B = ba bc / (2.3 (ba + bc)) with the Tafel slopes in volts per decade.
            // A flat Tafel line has no slope in volts per decade: the current is not determined.
            float current = 0.0f;
            if (m_fAnoRawSlope != 0.0f && m_fCatRawSlope != 0.0f) {
                const double ba = 1.0 / std::fabs(m_fAnoRawSlope);
                const double bc = 1.0 / std::fabs(m_fCatRawSlope);
                // Raw slopes of 10 and -5 per volt give ba = 0.1 and bc = 0.2, so B is 0.02 / (0.3
                // * 2.3) = 0.029 V; with g = 1e-4 the current is about 2.9e-6 A.
                current = static_cast<float>(ba * bc / ((ba + bc) * 2.3) * g);
            }
            m_fCorrCurrent = current;
            ShowValue(kIdCurrent, "%.3e", current);
        }
    }

    if (sides != kBoth) {
        // One Tafel line alone: the corrosion current is the line's current at the equilibrium
        // potential.
        const bool anodic = sides == kAnodicOnly;
        const float l = anodic ? FitTafelRange(m_fAnoFrom, m_fAnoTo, e) : FitTafelRange(m_fCatFrom, m_fCatTo, e);
        (anodic ? m_iAnoFirst : m_iCatFirst) = m_iFitFirst;
        (anodic ? m_iAnoLast : m_iCatLast) = m_iFitLast;
        (anodic ? m_fAnoRawSlope : m_fCatRawSlope) = m_fFitSlope;
        ShowValue(anodic ? kIdAnoSlope : kIdCatSlope, "%.3f", std::fabs(m_fFitSlope));
        ShowValue(anodic ? kIdAnoIntercept : kIdCatIntercept, "%.3f", l);
        // The side left out shows 0, so that results of an earlier calculation do not stand beside
        // the new ones.
        SetText(anodic ? kIdCatSlope : kIdAnoSlope, "0");
        SetText(anodic ? kIdCatIntercept : kIdAnoIntercept, "0");
        // 2.303 is the rounded natural logarithm of 10, so this is 10 to the power l within a
        // fraction of a percent: l = -6 shows as 9.975e-07.
        m_fCorrCurrent = static_cast<float>(std::exp(2.303 * static_cast<double>(l)));
        ShowValue(kIdCurrent, "%.3e", m_fCorrCurrent);
    }

    const Rates r = CorrosionRates(m_fCorrCurrent, m_fArea, m_fFormulaWeight, m_fElectrons, m_fDensity);
    m_fRateMilYear = r.milPerYear;
    m_fRateAngsMin = r.angsPerMin;
    m_fRateGramHr = r.gramPerHour;
    // Without the metal's values there are no rates: each box shows "0".
    const bool none = m_fArea == 0.0f || m_fDensity == 0.0f || m_fFormulaWeight == 0.0f || m_fElectrons == 0.0f;
    const std::pair<int, float> rates[] = { { kIdRateMilYear, r.milPerYear },
                                            { kIdRateAngsMin, r.angsPerMin },
                                            { kIdRateGramHr, r.gramPerHour } };
    for (const auto& [id, value] : rates) {
        if (none)
            SetText(id, "0");
        else
            ShowValue(id, "%.3e", value);
    }
    ok = 1;
}

void CCorr::OnCalculate()
{
    int ok = 0;
    Calculate(ok);
}

// Slides the Tafel ranges along the scan until the two lines give the same current at e, then
// calculates with the ranges found.
void CCorr::OnFit()
{
    if (!UpdateData(true))
        return;
    // With both ranges fixed there is nothing to move, so this is a plain calculation.
    if (m_iFixAnodic && m_iFixCathodic) {
        OnCalculate();
        return;
    }
    SetLimits();
    ClampRanges();
    if (!TakeSegment())
        return;
    // The search uses the potential of the smallest current in the segment, not the one typed in
    // the box.
    float e = m_fX[static_cast<std::size_t>(SmallestCurrentIndex())];
    if (e > -0.00051 && e < 0.0f)
        e = 0.0f;
    const float lower = m_fLowerLimit;
    const float upper = m_fUpperLimit;
    if (e <= lower || e >= upper) {
        ShowCorrError(1);
        return;
    }
    // The margins are compared in double precision, as written.
    if (static_cast<double>(e) - 0.08 <= lower) {
        ShowCorrError(2);
        return;
    }
    // A range that is not fixed starts again 60 mV from e. The 80 mV demanded above leave it at
    // least about 20 mV, the narrowest width the box accepts; that demand holds for a fixed range
    // too.
    if (!m_iFixCathodic) {
        m_fCatFrom = std::max(e - (m_fRangeWidth + 0.06f), lower);
        m_fCatTo = e - 0.06f;
    }
    if (static_cast<double>(e) + 0.08 >= upper) {
        ShowCorrError(3);
        return;
    }
    if (!m_iFixAnodic) {
        m_fAnoTo = std::min(e + m_fRangeWidth + 0.06f, upper);
        m_fAnoFrom = e + 0.06f;
    }
    if (!HasZeroCrossing()) {
        ShowCorrError(4);
        return;
    }

    struct Range
    {
        float high;
        float low;
        float line; ///< log10 i of its Tafel line at e
    };
    // The ends are sorted because they may have been typed in either order, while the moves below
    // need to know which one is the high end.
    Range cat{ std::max(m_fCatFrom, m_fCatTo), std::min(m_fCatFrom, m_fCatTo), 0.0f };
    Range ano{ std::max(m_fAnoFrom, m_fAnoTo), std::min(m_fAnoFrom, m_fAnoTo), 0.0f };
    cat.line = FitTafelRange(cat.high, cat.low, e);
    ano.line = FitTafelRange(ano.high, ano.low, e);
    const Range catStart = cat;
    const Range anoStart = ano;
    // below records which line starts lower at e; current is the same comparison, renewed by shift
    // after each move.
    const bool below = cat.line < ano.line;
    bool current = below;

    // Moves a range by d and refits it; a limited move keeps the range inside the scan.
    auto shift = [&](Range& r, float d, bool limited) {
        r.high += d;
        r.low += d;
        if (limited) {
            const float width = r.high - r.low;
            // Just the outer ends are held, the cathodic at the lower limit and the anodic at the
            // upper. The whole range is set back, so its width survives.
            if (&r == &cat && r.low < lower) {
                r.low = lower;
                r.high = lower + width;
            }
            if (&r == &ano && r.high >= upper) {
                r.high = upper;
                r.low = upper - width;
            }
        }
        r.line = FitTafelRange(r.high, r.low, e);
        current = cat.line < ano.line;
    };
    // Passes of halving steps from 50 mV: each moves the range in dir while the lines keep the
    // order `whileCurrent`, then one step back. A pass never moves a range further than the
    // scan is wide, so a pair of lines that never cross ends the search. Returns whether a
    // step back (a crossing) was met.
    auto rounds = [&](Range& r, float dir, bool whileCurrent, bool limited) {
        bool crossed = false;
        // The steps run 50, 25, 12.5, 6.25, 3.125 and 1.5625 mV. If the lines cross after 120 mV,
        // the first pass goes to 150 and returns to 100, the third ends at 112.5 and the last at
        // 118.75, apart from the rounding to millivolts. The range thus stops just short of the
        // crossing.
        for (float s = 0.05f;; s /= 2.0f) {
            // A 1 V scan allows 20 + 2 moves of 50 mV in a pass.
            const int maxMoves = static_cast<int>((upper - lower) / s) + 2;
            bool stopped = false;
            for (int k = 0; current == whileCurrent; ++k) {
                const bool atLimit = &r == &cat ? r.low <= lower : r.high >= upper;
                if ((limited && atLimit) || k >= maxMoves) {
                    stopped = true;
                    break;
                }
                shift(r, dir * s, limited);
            }
            // A pass that ran out of room takes no step back, because it met no crossing to return
            // from; an earlier pass may still have set crossed.
            if (stopped)
                break;
            shift(r, -dir * s, false);
            crossed = true;
            if (s <= 0.002)
                break;
        }
        return crossed;
    };

    // With one range fixed the other does the moving: outward, and held inside the scan, while its
    // line is the lower one at e, otherwise inward.
    if (m_iFixAnodic) {
        if (below)
            rounds(cat, -1.0f, true, true);
        else
            rounds(cat, 1.0f, false, false);
    } else if (m_iFixCathodic) {
        if (!below)
            rounds(ano, 1.0f, false, true);
        else
            rounds(ano, -1.0f, true, false);
    } else {
        // With both free, the range of the lower line is first moved outward. If it reaches the
        // scan's end without a crossing, both ranges are put back and the other one is moved
        // inward instead.
        const bool crossed = below ? rounds(cat, -1.0f, true, true) : rounds(ano, 1.0f, false, true);
        // current needs no reset along with the ranges: a search that never crossed leaves it
        // equal to below, as it was at the start.
        if (!crossed) {
            cat = catStart;
            ano = anoStart;
            if (below)
                rounds(ano, -1.0f, true, false);
            else
                rounds(cat, 1.0f, false, false);
        }
    }

    m_fCatFrom = cat.low;
    m_fCatTo = cat.high;
    m_fAnoFrom = ano.low;
    m_fAnoTo = ano.high;
    // The boxes must be filled before OnCalculate, since Calculate begins with UpdateData(true)
    // and would otherwise replace the new ranges with the old texts.
    ShowValue(kIdCatFrom, "%.3f", m_fCatFrom);
    ShowValue(kIdCatTo, "%.3f", m_fCatTo);
    ShowValue(kIdAnoFrom, "%.3f", m_fAnoFrom);
    ShowValue(kIdAnoTo, "%.3f", m_fAnoTo);
    OnCalculate();
}

void CCorr::OnOK()
{
    int ok = 0;
    Calculate(ok);
    // A failed calculation has already shown its message, and the dialog stays open for a
    // correction.
    if (!ok)
        return;
    // The typed potential need not be the point that SetDefaultRanges found, so the index is
    // searched again as the nearest potential. The segment's first point is passed over, and of
    // two equally near points the earlier wins.
    float best = 1e20f;
    for (int i = m_iSegFirst + 1; i < m_iSegEnd; ++i) {
        const float d = std::fabs(m_fEqPotential - m_fX[static_cast<std::size_t>(i)]);
        if (d < best) {
            best = d;
            m_iEqIndex = i;
        }
    }
    Dialog::OnOK();
}
