// The results section of a listing: the peaks and waves of voltammetric and time-based curves
// (per segment of a cyclic voltammogram, per current of a square-wave voltammogram), the Cottrell
// and Anson lines of the potential steps and the totals of bulk electrolysis, for the first
// working electrode and the second. The numerical core does the searching and fitting.
#include "datafile/techniquefamilies.h"
#include "dataproc/CDataMath.h"
#include "dataproc/convert.h"
#include "doc/StepPlots.h"
#include "listing/CListData.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>

namespace {

// The techniques whose data get no results section.
constexpr int kNoResults[] = {
    tech::TAFEL, tech::IMP, tech::CP,   tech::PSA, tech::IMPT, tech::CPCR, tech::SECM,
    tech::PAC,   tech::PSC, tech::OCPT, tech::SSF, tech::IMPE, tech::STEP, tech::QCM,
    tech::ISTEP, tech::SPC, tech::ECN,  tech::GCD, tech::GITT, tech::PITT,
};

// The techniques whose results section analyses nothing.
constexpr int kNoAnalysis[] = { tech::SHACV, tech::LVDT, tech::ZCCC, tech::ACTB };

// The integer part of value as an index within [0, limit] (NaN gives 0).
long long IndexWithin(double value, long long limit)
{
    return std::clamp<long long>(dataproc::SaturateToInt(value), 0, limit);
}

} // namespace

bool CListData::ResultsListed() const
{
    const int t = m_iTechnique;
    if (m_iPoints <= 4 || m_bProcFourier)
        return false;
    if (!m_bToDialog && ((m_bDigiSimFormat && tech::IsCvOrLsv(t)) || (m_bImp3Column && tech::IsImpedance(t))))
        return false;
    return !tech::IsOneOf(t, kNoResults);
}

void CListData::WriteResultsSection()
{
    if (!ResultsListed())
        return;
    const int shape = m_iPeakShape;
    const int first = m_iSegFirst;
    const int last = m_iSegLast;
    WriteCurveResults(1);
    m_iPeakShape = shape;
    if (m_bSecondChannel) {
        LineText("Current 2:");
        LineText(std::string());
        WriteCurvePasses(1);
        m_iPeakShape = shape;
    }
    m_iSegFirst = first;
    m_iSegLast = last;
}

void CListData::WriteCurveResults(int channel)
{
    if (!ResultsListed() || m_iTechnique == tech::SISECM)
        return;
    LineText("Results:");
    LineText(std::string());
    LineText(plat::Format("Channel %d:", channel));
    WriteCurvePasses(0);
}

void CListData::WriteCurvePasses(int curve)
{
    const int t = m_iTechnique;
    if (tech::IsOneOf(t, kNoAnalysis)) {
        LineText(std::string());
        return;
    }
    // Bulk electrolysis reports its totals; chronocoulometry fits the first curve only.
    if (t == tech::BE || (t == tech::CC && curve == 1)) {
        if (curve == 0) {
            const long long n = m_iPoints;
            LineText(plat::Format("Total Q = %sC", FormatExp(Y(0, n - 1), 4)));
            if (m_fPreelecTime < 1e-5f)
                LineText(plat::Format("End i = %sA", FormatExp(Y(0, 2 * n - 1), 4)));
            else
                LineText(plat::Format("Residue i = %sA", FormatExp(m_fResidueCurrent, 4)));
        }
        LineText(std::string());
        return;
    }

    // The points analysed: a curve never reaches past the data blocks.
    const long long n = m_iPoints;
    const long long limit = std::min<long long>(n, m_nLength);
    CDataMath math(static_cast<int>(std::max(limit, 1LL)));
    if (!math.IsAllocated())
        return;
    float* x = math.m_pX;
    float* y = math.m_pY;
    // Offsets of the second curve in the x and y data.
    const long long secondAt = t == tech::SWV ? 3 * n : t == tech::DPA ? 2 * n : n;
    const long long xb = curve == 0 ? 0 : secondAt;
    const long long yb = xb;

    const bool timePeaks =
        tech::IsOneOf(t, { tech::IT, tech::DPA, tech::DDPA, tech::IPAD }) || (t == tech::TPA && m_fIncrE == 0.0f);
    const auto search = [&](long long first, long long last, float scanPolarity) {
        math.m_iPolarityConvention = m_bCathodicPositive;
        math.m_iPeakShape = m_iPeakShape;
        math.m_iTimePeakPolarity = m_iPeakPolarity;
        math.m_fScanDirection = scanPolarity;
        math.m_fSampleInterval = m_fSampleInterval;
        math.m_fSensitivity = m_fSensitivity;
        math.m_fPeakThreshold = m_fCurrentThreshold;
        math.m_fPeakWidth = m_fMinHalfWidth;
        math.m_fMaxPeakWidth = m_fMaxHalfWidth;
        if (timePeaks)
            math.FindTimePeaks(static_cast<int>(first), static_cast<int>(last));
        else
            math.FindPeaks(static_cast<int>(first), static_cast<int>(last));
        WritePeakResults(math);
    };

    switch (t) {
    case tech::CV: {
        // Segment ends from the potentials: the first segment runs from Init E to its limit,
        // the others span High E - Low E.
        const float span =
            m_fInitPN != 0.0f ? (m_fHighE - m_fInitE) / m_fSampleInterval : (m_fInitE - m_fLowE) / m_fSampleInterval;
        const float width = (m_fHighE - m_fLowE) / m_fSampleInterval;
        const double start = curve == 0 ? static_cast<double>(span) + 0.1 : static_cast<double>(span);
        const int segments = std::max(dataproc::SaturateToInt(m_fSegments), 1);
        const int lastListed = std::min(segments, m_iSegTo);
        for (int s = std::max(m_iSegFrom, 1); s <= lastListed; ++s) {
            long long first = 0;
            long long last = 0;
            if (s == 1) {
                last = IndexWithin(curve == 0 ? start + 0.1 : start, limit);
            } else {
                first = IndexWithin(static_cast<double>(s - 2) * width + start + 0.001, limit);
                last = IndexWithin(static_cast<double>(s - 1) * width + start + 0.001, limit);
            }
            last = std::max(first, last);
            m_iSegFirst = static_cast<int>(first);
            m_iSegLast = static_cast<int>(last);
            for (long long i = first; i < last; ++i) {
                x[i] = X(xb + i);
                y[i] = Y(0, yb + i);
            }
            LineText(plat::Format("Segment %d:", s));
            search(first, last, s % 2 == 1 ? m_fInitPN : 1.0f - m_fInitPN);
        }
        return;
    }
    case tech::SWV: {
        // The difference, the forward and the reverse current (read backwards, against the
        // reversed scan); the forward and reverse currents are diffusive peaks.
        m_iSegFirst = 0;
        m_iSegLast = static_cast<int>(limit);
        const char* const headings[] = { "Difference:", "Forward:", "Reverse:" };
        for (int pass = 0; pass < 3; ++pass) {
            for (long long i = 0; i < limit; ++i) {
                x[i] = pass == 2 ? X(xb + n - 1 - i) : X(xb + i);
                y[i] = pass == 2 ? Y(0, yb + 3 * n - 1 - i) : Y(0, yb + pass * n + i);
            }
            if (pass == 1)
                m_iPeakShape = 1;
            LineText(headings[pass]);
            search(0, limit, pass == 2 ? 1.0f - m_fInitPN : m_fInitPN);
        }
        return;
    }
    case tech::CA:
    case tech::CC: {
        // Cottrell (i against 1/sqrt(t)) and Anson (Q against sqrt(t)) lines of each step; the
        // reverse step's abscissa takes the forward step's time into account.
        const long long steps = std::max(m_iStepPoints, 0);
        const bool twoSteps = m_fSegments > 1.1f;
        const bool cottrell = t == tech::CA;
        for (long long i = 0; i < std::min(steps, limit); ++i) {
            x[i] = stepplots::FirstStepX(cottrell, X(xb + i));
            y[i] = Y(0, yb + i);
        }
        if (twoSteps) {
            const float tEnd = X(xb + steps - 1);
            const float qEnd = cottrell ? 0.0f : Y(0, yb + steps - 1);
            for (long long i = steps; i < std::min(2 * steps, limit); ++i) {
                x[i] = stepplots::ReverseStepX(cottrell, X(xb + i), tEnd);
                y[i] = Y(0, yb + i) - qEnd;
            }
        }
        float slope[2] = {};
        float intercept[2] = {};
        float correlation[2] = {};
        const long long from = 2 * steps / 10;
        for (int k = 0; k < (twoSteps ? 2 : 1); ++k) {
            math.LinearFit(static_cast<int>(std::min(from + k * steps, limit)),
                           static_cast<int>(std::min((k + 1) * steps, limit)));
            slope[k] = math.m_fSlope;
            intercept[k] = math.m_fIntercept;
            correlation[k] = math.m_fCorrelation;
        }
        for (int k = 0; k < (m_fSegments < 1.999f ? 1 : 2); ++k) {
            LineText(k == 0 ? "Forward:" : "Reverse:");
            // A fit over times the plot cannot take leaves its values out, as the view does.
            if (!std::isfinite(slope[k]) || !std::isfinite(intercept[k]) || !std::isfinite(correlation[k])) {
                LineText(std::string());
                continue;
            }
            LineText(plat::Format("Slp = %s", FormatExp(slope[k], 3)));
            LineText(plat::Format("Int = %s", FormatExp(intercept[k], 3)));
            LineText(plat::Format("Cor = %.5f", static_cast<double>(correlation[k])));
            LineText(std::string());
        }
        return;
    }
    default: {
        // One pass over the window of the results; differential pulse amperometry analyses the
        // difference of its two pulse currents.
        const long long first = std::clamp<long long>(m_iSegFirst, 0, limit);
        const long long last = std::clamp<long long>(m_iSegLast, first, limit);
        for (long long i = first; i < last; ++i) {
            x[i] = X(xb + i);
            y[i] = t == tech::DPA ? Y(0, yb + n + i) - Y(0, yb + i) : Y(0, yb + i);
        }
        const bool acPolarity = (t == tech::ACV || t == tech::SHACV) && m_iDisplayQuantity == 0;
        search(first, last, acPolarity ? 0.0f : m_fInitPN);
        return;
    }
    }
}

void CListData::WritePeakResults(const CDataMath& math)
{
    const int t = m_iTechnique;
    const int found = std::clamp(math.m_nPeaks, 0, CDataMath::kMaxPeaks);
    if (found == 0) {
        LineText(std::string());
        return;
    }
    const bool timeAxis =
        tech::IsOneOf(t, { tech::IT, tech::DPA, tech::DDPA, tech::IPAD }) || (t == tech::TPA && m_fIncrE == 0.0f);
    const auto fixed = [](const char* format, float value) { return plat::Format(format, static_cast<double>(value)); };
    for (int k = 0; k < found; ++k) {
        const float height = math.m_fPeakHeight[k];
        if (height == 0.0f)
            continue;
        if (m_iPeakShape == 2) {
            if (m_bReportPeakE)
                LineText(fixed("Ew = %.3fV", math.m_fPeakX[k]));
            if (m_bReportPeakI)
                LineText(plat::Format("iw = %sA", FormatExp(height, 3)));
            LineText(std::string());
            continue;
        }
        if (m_bReportPeakE)
            LineText(fixed(timeAxis ? "tp = %.2fs" : "Ep = %.3fV", math.m_fPeakX[k]));
        if (m_bReportHalfPeakE) {
            LineText(fixed("Eh = %.3fV", math.m_fHalfX[k]));
            if (m_iPeakShape == 0)
                LineText(fixed("Ehw = %.3fV", math.m_fHalfWidth[k]));
        }
        if (m_bReportPeakI)
            LineText(plat::Format("ip = %sA", FormatExp(height, 3)));
        if (m_bReportPeakArea) {
            // A sweep's area over the potential becomes a charge through the scan rate.
            float area = math.m_fPeakArea[k];
            const char* unit = "VA";
            if (tech::IsCvOrLsv(t) || (t == tech::TPA && m_fIncrE == 0.0f)) {
                area /= m_fScanRate;
                unit = "C";
            } else if (timeAxis) {
                unit = "C";
            }
            // A sweep without a scan rate has no charge: the area line is left out, as in the view.
            if (std::isfinite(area))
                LineText(plat::Format(m_iPeakShape == 0 ? "Ap = %s%s" : "Ah = %s%s", FormatExp(area, 3), unit));
        }
        LineText(std::string());
    }
}
