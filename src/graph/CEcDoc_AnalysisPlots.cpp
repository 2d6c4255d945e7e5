// The Graphics menu's analysis plots: Peak Parameter Plot (one point per data file: peak current
// or potential against scan rate, or limiting current against rotation rate), Semilog Plot (the
// logarithmic analysis of one wave of the present data) and Special Plots (the window around the
// zero-current potential of linear sweep data, for the polarization-resistance fit). Each fills
// the display arrays with its points and titles and switches on its own plot mode.
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "dataproc/CDataMath.h"
#include "dataproc/CIpV.h"
#include "dataproc/CPolarR.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "graph/CSemilog.h"
#include "platform/View.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

int Trunc(double v)
{
    return plat::ToIntChecked(v, 0);
}

// Sweep segment s (from 1) of a cyclic scan: its first point, its end (limited to n) and the
// scan polarity the peak search is given for it.
struct Segment
{
    int first = 0;
    int end = 0;
    float polarity = 0.0f;
};

// The points are counted in single precision, as the display counts the segment it shows, so
// that the segment analysed is the segment on the screen.
Segment SweepSegment(float initE, float highE, float lowE, float interval, float initPN, int s, int n)
{
    const float t = initPN != 0.0f ? (highE - initE) / interval : (initE - lowE) / interval;
    const float sweep = (highE - lowE) / interval;
    Segment seg;
    if (s <= 1) {
        seg.end = Trunc(t);
    } else {
        seg.first = Trunc(static_cast<float>(s - 2) * sweep + t + 0.001);
        seg.end = Trunc(t + static_cast<float>(s - 1) * sweep + 0.001);
    }
    seg.end = std::clamp(seg.end, 0, n);
    seg.first = std::clamp(seg.first, 0, seg.end);
    const float polarity = initPN != 0.0f ? 1.0f : 0.0f;
    seg.polarity = s % 2 == 1 ? polarity : 1.0f - polarity;
    return seg;
}

// The peak search set up from the peak definition and scan of a data file or parameter block.
template <class Fields>
void SetUpSearch(CDataMath& m, const Fields& f, int technique)
{
    m.m_iPolarityConvention = g_iCathodicPositive;
    m.m_iTechnique = technique;
    m.m_iPeakShape = f.m_iPeakShape;
    m.m_iTimePeakPolarity = f.m_iHeader58;
    m.m_fPeakWidth = f.m_fPeakWidth;
    m.m_fMaxPeakWidth = f.m_fPeakParam2;
    m.m_fPeakThreshold = f.m_fPeakParam3;
    m.m_fScanDirection = f.m_fInitPN;
    m.m_fSampleInterval = f.m_fSampleInterval;
    m.m_fSensitivity = f.m_fSensitivity;
}

// The points searched: the first shown sweep segment of cyclic data (CV, SCV) with its scan
// polarity, all n points of the others.
template <class Fields>
Segment SearchRange(CDataMath& m, const Fields& f, int technique, int n)
{
    if (technique != tech::CV && technique != tech::SCV)
        return Segment{ 0, n, m.m_fScanDirection };
    const Segment seg =
        SweepSegment(f.m_fInitE, f.m_fHighE, f.m_fLowE, f.m_fSampleInterval, f.m_fInitPN, f.m_iSegmentFrom, n);
    m.m_fScanDirection = seg.polarity;
    return seg;
}

// The first peak of the last search whose potential lies in [lo, hi] and whose height is not 0;
// -1 when there is none.
int FirstPeakBetween(const CDataMath& m, float lo, float hi)
{
    const int count = std::clamp(m.m_nPeaks, 0, CDataMath::kMaxPeaks);
    for (int k = 0; k < count; ++k)
        if (m.m_fPeakX[k] >= lo && m.m_fPeakX[k] <= hi && m.m_fPeakHeight[k] != 0.0f)
            return k;
    return -1;
}

// The first point from 1 to n - 2 that lies nearer e than both its neighbours; 0 when none.
int NearestPoint(const float* x, int n, float e)
{
    for (int i = 1; i + 1 < n; ++i) {
        const float d = std::fabs(x[i] - e);
        if (d < std::fabs(x[i - 1] - e) && d < std::fabs(x[i + 1] - e))
            return i;
    }
    return 0;
}

bool AllEqual(const std::vector<float>& v)
{
    return std::all_of(v.begin(), v.end(), [&](float a) { return a == v.front(); });
}

} // namespace

int CEcDoc::LoadPeakParams(float e1, float e2)
{
    m_fFoundPeakI = 0.0f;
    TakeNextFileName();
    auto d = std::make_unique<CExpData>();
    if (!d->DataLength())
        return 0;
    d->m_iLoad = 1;
    d->m_iFileId = kDataFileId;
    d->m_strPathName = m_strCurrentFile;
    if (!d->m_file.OpenFileLazily(m_strCurrentFile, CExpData::kDataFile.maxBytes))
        return 0;
    // The wait cursor while the file is read.
    ShowViewsCursor(m_hCursorWait);
    const int read = d->Serialize();
    ShowViewsCursor(m_hCursorArrow);
    const int t = d->m_iTechnique;
    if (!read || (t != tech::CV && t != tech::LSV && t != tech::SCV))
        return 0;
    m_fPeakFileScanRate = d->m_fScanRate;
    m_fPeakFileRotation = d->m_fRdeRate;
    m_iPeakFileTechnique = t;

    const int n = std::clamp(d->m_iPointCount, 0, d->DataLength());
    const int kind = m_iPeakParamKind;
    if (m_iPeakParamUseWindow && (kind == 3 || kind == 4)) {
        const int i1 = NearestPoint(d->m_pX, n, e1);
        const int i2 = NearestPoint(d->m_pX, n, e2);
        if (n > 0)
            m_fFoundPeakI = std::fabs(d->m_pY[i1] - d->m_pY[i2]);
        return 1;
    }

    const float lo = std::min(e1, e2);
    const float hi = std::max(e1, e2);
    CDataMath m(std::max(n, CDataMath::kBaseDataLength));
    if (!m.IsAllocated())
        return 1;
    SetUpSearch(m, *d, t);
    if (kind == 3 || kind == 4)
        m.m_iPeakShape = 2;
    const Segment seg = SearchRange(m, *d, t, n);
    std::copy(d->m_pX + seg.first, d->m_pX + seg.end, m.m_pX + seg.first);
    std::copy(d->m_pY + seg.first, d->m_pY + seg.end, m.m_pY + seg.first);
    m.FindPeaks(seg.first, seg.end);
    const int k = FirstPeakBetween(m, lo, hi);
    if (k >= 0) {
        m_fFoundPeakE = m.m_fPeakX[k];
        m_fFoundPeakI = m.m_fPeakHeight[k];
    }
    return 1;
}

void CEcDoc::OnPeakParameterPlot()
{
    if (m_iRunning || g_iEditorMode)
        return;
    CIpV dlg;
    dlg.m_iLinearFit = m_iPeakParamLinearFit;
    dlg.m_fEFrom = m_fPeakParamEFrom;
    dlg.m_fETo = m_fPeakParamETo;
    dlg.m_iPlotType = m_iPeakParamKind;
    dlg.m_iUseWindow = m_iPeakParamUseWindow;
    dlg.m_fConc = m_fLevichConc;
    dlg.m_fDiameter = m_fLevichDiameter;
    dlg.m_fViscosity = m_fLevichViscosity;
    dlg.m_fElectrons = m_fLevichElectrons;
    dlg.m_fDiffusion = m_fLevichDiffusion;
    dlg.m_iZeroIntercept = m_iPeakParamZeroIntercept;
    dlg.m_iReport = m_iPeakParamSolve;
    dlg.m_iTarget = m_iPeakParamTarget;
    dlg.m_strDataFolder = g_strDataFolder;
    if (dlg.DoModal() != plat::kIdOk)
        return;
    m_iPeakParamLinearFit = dlg.m_iLinearFit;
    m_fPeakParamEFrom = dlg.m_fEFrom;
    m_fPeakParamETo = dlg.m_fETo;
    m_iPeakParamKind = dlg.m_iPlotType;
    m_iPeakParamUseWindow = dlg.m_iUseWindow;
    m_fLevichConc = dlg.m_fConc;
    m_fLevichDiameter = dlg.m_fDiameter;
    m_fLevichViscosity = dlg.m_fViscosity;
    m_fLevichElectrons = dlg.m_fElectrons;
    m_fLevichDiffusion = dlg.m_fDiffusion;
    m_iPeakParamZeroIntercept = dlg.m_iZeroIntercept;
    m_iPeakParamSolve = dlg.m_iReport;
    m_iPeakParamTarget = dlg.m_iTarget;
    m_strFileList = dlg.m_iFilesChosen ? dlg.m_strFileList : std::string();
    m_iFileCount = dlg.m_iFilesChosen ? dlg.m_iFileCount : 0;
    if (!dlg.m_iFilesChosen)
        return;
    m_strFileListShown = m_strFileList;
    RememberDataFolder();
    if (m_iFileCount < 3) {
        ShowError(kDocErrTooFewFiles);
        return;
    }

    // One point per usable file: as many as files were chosen.
    const int kind = m_iPeakParamKind;
    std::vector<float> px;
    std::vector<float> py;
    px.reserve(static_cast<std::size_t>(m_iFileCount));
    py.reserve(static_cast<std::size_t>(m_iFileCount));
    for (int f = 0; f < m_iFileCount; ++f) {
        // A file that cannot be read, or holds other data, is passed over without a word: the
        // technique and rotation rate of the file read before it are not this file's.
        if (!LoadPeakParams(m_fPeakParamEFrom, m_fPeakParamETo))
            continue;
        const int t = m_iPeakFileTechnique;
        const bool sweep = t == tech::CV || t == tech::LSV;
        if ((kind == 0 || kind == 1) && !sweep)
            continue;
        if (kind == 3 || kind == 4) {
            if (!sweep && t != tech::SCV)
                continue;
            if (m_fPeakFileRotation == 0.0f) {
                plat::ShowMessage("Rotation rate should not be zero in the data file.",
                                  "Warning",
                                  plat::MsgButtons::Ok,
                                  plat::MsgIcon::Warning);
                continue;
            }
        }
        if (m_fFoundPeakI == 0.0f)
            continue;
        const float v = m_fPeakFileScanRate;
        const float i = std::fabs(m_fFoundPeakI);
        const float w = m_fPeakFileRotation / 60.0f * 3.14159265f * 2.0f;
        switch (kind) {
        case 0:
            px.push_back(v);
            py.push_back(i);
            break;
        case 1:
            px.push_back(std::sqrt(v));
            py.push_back(i);
            break;
        case 2:
            px.push_back(std::log10(v));
            py.push_back(m_fFoundPeakE);
            break;
        case 3:
            px.push_back(std::sqrt(w));
            py.push_back(i);
            break;
        default:
            px.push_back(1.0f / std::sqrt(w));
            py.push_back(1.0f / i);
            break;
        }
    }
    if (px.size() <= 2) {
        ShowError(kDocErrTooFewPeaks);
        return;
    }
    if (AllEqual(px)) {
        ShowError(kDocErrXPointsEqual);
        return;
    }
    if (AllEqual(py)) {
        ShowError(kDocErrYPointsEqual);
        return;
    }
    static const char* const kTitles[5][4] = {
        { "Scan Rate", "(V/s)", "Peak Current", "A" },           { "Sqrt (Scan Rate)", "", "Peak Current", "A" },
        { "Log (Scan Rate)", "", "Peak Potential", "V" },        { "Sqrt (Angular Freq)", "", "Current", "A" },
        { "1 / sqrt(Angular Freq)", "", "1 / Current (A)", "" },
    };
    const int row = std::clamp(kind, 0, 4);
    const int n = std::min(static_cast<int>(px.size()), m_iDataLength);
    std::copy(px.begin(), px.begin() + n, m_pDispX);
    std::copy(py.begin(), py.begin() + n, m_pDispY);
    m_data.m_strText5 = kTitles[row][0];
    m_data.m_strText6 = kTitles[row][1];
    m_data.m_strText7 = kTitles[row][2];
    m_data.m_strText8 = kTitles[row][3];
    m_data.m_iPointCount = n;
    m_data.m_iWindowFirst = 0;
    m_data.m_iWindowLast = n;
    ResetPlotMode();
    m_iPeakParamPlot = 1;
    UpdateAllViews(nullptr);
}

void CEcDoc::OnSemilogPlot()
{
    if (m_iRunning || g_iEditorMode)
        return;
    CSemilog dlg;
    dlg.m_iLinearFit = m_iSemilogLinearFit;
    dlg.m_fEFrom = m_fSemilogEFrom;
    dlg.m_fETo = m_fSemilogETo;
    if (dlg.DoModal() != plat::kIdOk)
        return;
    m_iSemilogLinearFit = dlg.m_iLinearFit;
    m_fSemilogEFrom = dlg.m_fEFrom;
    m_fSemilogETo = dlg.m_fETo;
    if (m_fSemilogEFrom == m_fSemilogETo) {
        ShowError(kDocErrZeroWindow);
        return;
    }
    const float lo = std::min(m_fSemilogEFrom, m_fSemilogETo);
    const float hi = std::max(m_fSemilogEFrom, m_fSemilogETo);
    m_fFoundPeakI = 0.0f;
    const CParamBlock& s = m_setup;
    const int n = std::clamp(s.m_iPointCount, 0, m_iDataLength);
    CDataMath m(std::max(n, CDataMath::kBaseDataLength));
    if (!m.IsAllocated())
        return;
    SetUpSearch(m, s, s.m_iTechnique);
    const Segment seg = SearchRange(m, s, s.m_iTechnique, n);
    const int first = seg.first;
    const int end = seg.end;
    std::copy(m_pRawX + first, m_pRawX + end, m.m_pX + first);
    std::copy(m_pRawY + first, m_pRawY + end, m.m_pY + first);
    m.FindPeaks(first, end);
    const int k = FirstPeakBetween(m, lo, hi);
    if (k < 0) {
        ShowError(kDocErrNoSigmoid);
        return;
    }
    m_fFoundPeakE = m.m_fPeakX[k];
    m_fFoundPeakI = m.m_fPeakHeight[k];
    const float id = m_fFoundPeakI;

    const int a = std::clamp(m.m_iWaveLeft[k], first, std::max(first, end - 1));
    const int b = std::clamp(m.m_iWaveRight[k], a, std::max(a, end - 1));
    const float x0 = m.m_pX[a];
    const float y0 = m.m_pY[a];
    float g = m.m_pWorkRe[a] / std::fabs(s.m_fSampleInterval);
    if (end - first > 1 && m.m_pX[first + 1] < m.m_pX[first])
        g = -g;
    std::vector<float> px;
    std::vector<float> py;
    for (int i = a; i <= b && i < end; ++i) {
        const float x = m.m_pX[i];
        if (x < lo || x > hi)
            continue;
        float above = m.m_pY[i] - y0 - (x - x0) * g;
        if (above == 0.0f)
            above = 1e-20f;
        float r = (id - above) / above;
        if (!(r > 0.0f))
            r = 1e-20f;
        px.push_back(std::log10(r));
        py.push_back(x);
    }
    const int count = std::min(static_cast<int>(px.size()), m_iDataLength);
    std::copy(px.begin(), px.begin() + count, m_pDispX);
    std::copy(py.begin(), py.begin() + count, m_pDispY);
    m_data.m_strText5 = "log (id-i)/i";
    m_data.m_strText6 = "";
    m_data.m_strText7 = "Potential";
    m_data.m_strText8 = "V";
    m_data.m_iPointCount = count;
    m_data.m_iWindowFirst = 0;
    m_data.m_iWindowLast = count;
    ResetPlotMode();
    m_iSemilogPlot = 1;
    UpdateAllViews(nullptr);
}

void CEcDoc::OnSpecialPlots()
{
    if (m_iRunning || g_iEditorMode || m_setup.m_iTechnique != tech::LSV)
        return;
    const int n = std::clamp(m_setup.m_iPointCount, 0, m_iDataLength);
    const float* x = m_pRawX;
    const float* y = m_pRawY;

    // The potential where the current changes sign (or touches zero), nearer the smaller current.
    float zero = 0.0f;
    bool found = false;
    for (int i = 0; i + 1 < n; ++i) {
        if ((y[i] >= 0.0f && y[i + 1] <= 0.0f) || (y[i] <= 0.0f && y[i + 1] >= 0.0f)) {
            zero = std::fabs(y[i + 1]) < std::fabs(y[i]) ? x[i + 1] : x[i];
            found = true;
            break;
        }
    }
    if (!found)
        ShowError(kDocErrNoZeroCurrent);
    m_fPolarRCenterE = static_cast<float>(std::lround(static_cast<double>(zero) * 1000.0)) / 1000.0f;

    CPolarR dlg;
    dlg.m_fCenterE = m_fPolarRCenterE;
    dlg.m_fWindow = m_fPolarRWindow;
    if (dlg.DoModal() != plat::kIdOk)
        return;
    m_fPolarRCenterE = dlg.m_fCenterE;
    m_fPolarRWindow = dlg.m_fWindow;
    const float lo = std::min(m_fPolarRCenterE - m_fPolarRWindow / 2.0f, m_fPolarRCenterE + m_fPolarRWindow / 2.0f);
    const float hi = std::max(m_fPolarRCenterE - m_fPolarRWindow / 2.0f, m_fPolarRCenterE + m_fPolarRWindow / 2.0f);
    if (m_setup.m_fHighE < hi || m_setup.m_fLowE > lo || m_fPolarRWindow == 0.0f) {
        ShowError(kDocErrInvalidWindow);
        return;
    }

    // The window's points: from the first inside it to the last before the data leave it.
    const bool decreasing = n > 2 && x[2] < x[1];
    int first = -1;
    int last = -1;
    for (int i = 0; i < n; ++i) {
        if (first < 0 && (decreasing ? x[i] <= hi : x[i] >= lo))
            first = i;
        const float edge = decreasing ? lo : hi;
        if (x[i] == edge) {
            last = i;
            break;
        }
        if (decreasing ? x[i] < lo : x[i] > hi) {
            last = i - 1;
            break;
        }
    }
    // Data that end inside the window end the window with them; data that never enter it, or
    // leave it before its start, give no window to plot. A window of one or two points is
    // plotted (its fit reports no resistance).
    if (last < 0)
        last = n - 1;
    if (first < 0 || last < first) {
        ShowError(kDocErrInvalidWindow);
        return;
    }
    const int count = std::min(last - first + 1, m_iDataLength);
    const bool density = m_setup.m_iCurrentDensity && m_setup.m_fElectrodeArea != 0.0f;
    for (int k = 0; k < count; ++k) {
        m_pDispX[k] = x[first + k];
        m_pDispY[k] = density ? y[first + k] / m_setup.m_fElectrodeArea : y[first + k];
    }
    m_data.m_iPointCount = count;
    m_data.m_iWindowFirst = 0;
    m_data.m_iWindowLast = count;
    ResetPlotMode();
    m_iSpecialPlot = 1;
    UpdateAllViews(nullptr);
}
