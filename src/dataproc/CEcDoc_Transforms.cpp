// DataProc transforms of the present data: Smooth, Derivatives, Integration, Semiinteg and
// Semideriv, Interpolation, Mathematical Operation and Fourier Spectrum. Each works block by
// block on a copy of the present data and shows the result; with its Override on the result
// becomes the present data.
#include "datafile/techniquefamilies.h"
#include "dataproc/CConvo.h"
#include "dataproc/CDataMath.h"
#include "dataproc/CDeriv.h"
#include "dataproc/CFt.h"
#include "dataproc/CInsert.h"
#include "dataproc/CInteg.h"
#include "dataproc/CMathOp.h"
#include "dataproc/CSmooth.h"
#include "dataproc/dataoperation.h"
#include "dataproc/datasets.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// A range of the present y that a transform works on, with the time step it takes there.
struct Block
{
    long long start;
    long long end;
    float step;
};

enum class BlockKind {
    Derivative,
    Integration,
    Semi,
};

constexpr const char* kZeroStepText = "Cannot process data with a zero sample interval or scan rate.";

// The display now shows one transform of the present data, flag (a processing flag of the graph
// engine's order), or with -1 a curve of the data's own quantity: what an earlier transform
// shown left is no longer on display.
void ShowTransformOnly(CEcDoc& doc, int flag)
{
    std::fill(std::begin(doc.m_iShownProc), std::end(doc.m_iShownProc), 0);
    if (flag >= 0)
        doc.m_iShownProc[flag] = 1;
}

long long PointCount(const CEcDoc& doc)
{
    return std::clamp(doc.m_setup.m_iPointCount, 0, doc.GetDataLength());
}

// The sample interval as a time step: over the scan rate for CV and LSV, whose interval is a
// potential step, so that derivatives and integrals are taken against time.
float TimeStep(const CParamBlock& setup)
{
    return tech::IsCvOrLsv(setup.m_iTechnique) ? setup.m_fSampleInterval / setup.m_fScanRate : setup.m_fSampleInterval;
}

std::vector<Block> TransformBlocks(const CEcDoc& doc, BlockKind kind)
{
    const CParamBlock& s = doc.m_setup;
    const long long n = PointCount(doc);
    const float step = TimeStep(s);
    const bool second = s.m_iSecondChannel != 0;
    std::vector<Block> blocks;
    const auto sets = [&](int count) {
        for (int k = 0; k < count; ++k)
            blocks.push_back({ k * n, (k + 1) * n, step });
    };
    switch (s.m_iTechnique) {
    case tech::SWV:
    case tech::ACV:
    case tech::SHACV:
        sets(second ? 6 : 3);
        break;
    case tech::IMPT:
    case tech::IMPE:
        sets(2);
        break;
    case tech::SSF:
        // The segments of the table with more than 3 points; integration takes the step
        // segments (the odd ones) at their own interval, and the second channel's segments too.
        for (int j = 0; j < 12; ++j) {
            const long long start = j == 0 ? 0 : s.m_iSegEnd[j - 1];
            const long long end = s.m_iSegEnd[j];
            if (end - start <= 3)
                continue;
            const bool integration = kind == BlockKind::Integration;
            const float h = integration && j % 2 == 1 ? s.m_fRunTime : step;
            blocks.push_back({ start, end, h });
            if (integration && second)
                blocks.push_back({ start + n, end + n, h });
        }
        break;
    case tech::CA:
    case tech::CC:
        sets(kind == BlockKind::Semi || !second ? 1 : 2);
        break;
    default:
        sets(second ? 2 : 1);
        break;
    }
    std::erase_if(blocks,
                  [&](const Block& b) { return b.start < 0 || b.start >= b.end || b.end > doc.GetDataLength(); });
    return blocks;
}

// op on every block of the present y, on a core that setup has prepared; the result becomes the
// display y and, with keep, the present y. False, with nothing changed, when a block's time step
// is zero or not finite (refused with a message) or the user stopped the operation.
bool TransformPresentY(CEcDoc& doc,
                       BlockKind kind,
                       int keep,
                       const std::string& what,
                       const std::function<void(CDataMath&)>& setup,
                       const std::function<void(CDataMath&, int start, int end)>& op)
{
    const std::vector<Block> blocks = TransformBlocks(doc, kind);
    for (const Block& b : blocks) {
        if (!std::isfinite(b.step) || b.step == 0.0f) {
            plat::Ui().Beep(plat::BeepKind::Default);
            plat::ShowMessage(kZeroStepText, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
            return false;
        }
    }
    const int len = doc.GetDataLength();
    CDataMath math(len);
    if (!dataproc::MathAllocated(math))
        return false;
    math.m_iTechnique = doc.m_setup.m_iTechnique;
    math.m_fScanRate = doc.m_setup.m_fScanRate;
    setup(math);
    std::copy(doc.m_pRawY, doc.m_pRawY + len, math.m_pY);
    const bool done = dataproc::RunDataOperation(doc, math, what, [&] {
        for (const Block& b : blocks) {
            math.m_fSampleInterval = b.step;
            op(math, static_cast<int>(b.start), static_cast<int>(b.end));
            if (math.m_iStopped)
                return;
        }
    });
    if (!done)
        return false;
    std::copy(math.m_pY, math.m_pY + len, doc.m_pDispY);
    if (keep)
        std::copy(math.m_pY, math.m_pY + len, doc.m_pRawY);
    return true;
}

// The processing-history flag of a derivative order.
int& DerivativeFlag(CParamBlock& b, int order)
{
    switch (order) {
    case 2:
        return b.m_iProcDeriv2;
    case 3:
        return b.m_iProcDeriv3;
    case 4:
        return b.m_iProcDeriv4;
    case 5:
        return b.m_iProcDeriv5;
    default:
        return b.m_iProcDeriv1;
    }
}

// x of the interpolated points of a potential sweep: the sweep walked again at 1/factor of the
// step from the data's initial direction, turning at the high and low limits. A point that
// reaches a limit to within rounding is the limit, so that the sweep turns exactly there.
void RegenerateSweepX(float* x, long long count, const CParamBlock& s, double x0, double step, int factor)
{
    const double d = std::fabs(step) / factor;
    const double high = s.m_fHighE;
    const double low = s.m_fLowE;
    const double tolerance = d * 1e-3;
    int direction = s.m_fInitPN == 1.0f ? 1 : -1;
    double v = x0 - step / factor;
    for (long long q = 0; q < count; ++q) {
        v += direction * d;
        if (direction > 0 && v >= high - tolerance) {
            v = v - high > tolerance ? 2.0 * high - v : high;
            direction = -1;
        } else if (direction < 0 && v <= low + tolerance) {
            v = low - v > tolerance ? 2.0 * low - v : low;
            direction = 1;
        }
        x[q] = static_cast<float>(v);
    }
}

} // namespace

void CEcDoc::OnSmooth()
{
    if (!StartDataProc())
        return;
    CSmooth dlg;
    dlg.m_iMethod = m_iSmoothMode;
    dlg.m_iPoints = m_iSmoothPoints;
    dlg.m_fCutoff = m_fSmoothCutoff;
    dlg.m_iSmoothAfterRun = g_iSmoothAfterRun;
    dlg.m_iOverride = m_iProcKeep[kKeepSmooth];
    if (dlg.DoModal() != plat::kIdOk)
        return;
    m_iSmoothMode = dlg.m_iMethod;
    m_iSmoothPoints = dlg.m_iPoints;
    m_fSmoothCutoff = dlg.m_fCutoff;
    g_iSmoothAfterRun = dlg.m_iSmoothAfterRun;
    m_iProcKeep[kKeepSmooth] = dlg.m_iOverride;
    if (m_setup.m_iPointCount < 1)
        return;
    // The wait cursor while the core works; the normal cursor on every way out.
    plat::WaitCursorScope waiting(m_hCursorWait, m_hCursorArrow);
    // Smoothing that could not run or was stopped leaves the data and their title as they were.
    if (!SmoothData())
        return;
    m_iDataProcNoResult = 0;
    ResetPlotMode();
    ShowTransformOnly(*this, -1);
    if (m_iProcKeep[kKeepSmooth]) {
        // The smoothing marked the setup block; the data shown are smoothed too, and the listing
        // and the printed page read the data block.
        m_data.m_iProcSmooth = 1;
        TakeDataProcResult("Smooth Unsaved");
        PrepareDisplayData();
    }
    waiting.Restore();
    FinishDataProc();
}

void CEcDoc::OnDerivatives()
{
    if (!StartDataProc())
        return;
    CDeriv dlg;
    dlg.m_iOrder = m_iDerivOrder;
    dlg.m_iPoints = m_iDerivPoints;
    dlg.m_iOverride = m_iProcKeep[kKeepDerivative];
    if (dlg.DoModal() != plat::kIdOk)
        return;
    m_iDerivOrder = dlg.m_iOrder;
    m_iDerivPoints = dlg.m_iPoints;
    const int keep = m_iProcKeep[kKeepDerivative] = dlg.m_iOverride;
    const auto setup = [this](CDataMath& m) {
        m.m_iDerivOrder = m_iDerivOrder;
        m.m_nDerivPoints = m_iDerivPoints;
    };
    // The wait cursor while the core works; the normal cursor on every way out.
    plat::WaitCursorScope waiting(m_hCursorWait, m_hCursorArrow);
    if (!TransformPresentY(*this, BlockKind::Derivative, keep, "Derivative", setup, [](CDataMath& m, int a, int b) {
            m.Derivative(a, b);
        }))
        return;
    m_iDataProcNoResult = 0;
    ResetPlotMode();
    if (keep) {
        TakeDataProcResult("Derivative Unsaved");
        DerivativeFlag(m_setup, m_iDerivOrder) = 1;
        DerivativeFlag(m_data, m_iDerivOrder) = 1;
        PrepareDisplayData();
    } else {
        ShowTransformOnly(*this, std::clamp(m_iDerivOrder, 1, 5) - 1);
    }
    waiting.Restore();
    FinishDataProc();
}

void CEcDoc::OnIntegration()
{
    if (!StartDataProc())
        return;
    CInteg dlg;
    dlg.m_iOverride = m_iProcKeep[kKeepIntegration];
    if (dlg.DoModal() != plat::kIdOk)
        return;
    const int keep = m_iProcKeep[kKeepIntegration] = dlg.m_iOverride;
    // The wait cursor while the core works; the normal cursor on every way out.
    plat::WaitCursorScope waiting(m_hCursorWait, m_hCursorArrow);
    if (!TransformPresentY(
            *this,
            BlockKind::Integration,
            keep,
            "Integration",
            [](CDataMath&) {},
            [](CDataMath& m, int a, int b) { m.Integrate(a, b); }))
        return;
    m_iDataProcNoResult = 0;
    ResetPlotMode();
    if (keep) {
        TakeDataProcResult("Integration Unsaved");
        m_setup.m_iProcIntegral = m_data.m_iProcIntegral = 1;
        PrepareDisplayData();
    } else {
        ShowTransformOnly(*this, 5);
    }
    waiting.Restore();
    FinishDataProc();
}

void CEcDoc::OnSemiinteg()
{
    if (!StartDataProc())
        return;
    CConvo dlg;
    dlg.m_iMode = m_iSemiMode;
    dlg.m_iOverride = m_iProcKeep[kKeepSemi];
    if (dlg.DoModal() != plat::kIdOk)
        return;
    m_iSemiMode = dlg.m_iMode;
    const int keep = m_iProcKeep[kKeepSemi] = dlg.m_iOverride;
    const char* what = m_iSemiMode == 1 ? "Semi-integral" : "Semi-derivative";
    // The wait cursor while the core works; the normal cursor on every way out.
    plat::WaitCursorScope waiting(m_hCursorWait, m_hCursorArrow);
    if (!TransformPresentY(
            *this,
            BlockKind::Semi,
            keep,
            what,
            [this](CDataMath& m) { m.m_iSemiMode = m_iSemiMode; },
            [](CDataMath& m, int a, int b) { m.SemiConvolve(a, b); }))
        return;
    m_iDataProcNoResult = 0;
    ResetPlotMode();
    if (keep) {
        TakeDataProcResult("Convolution Unsaved");
        int CParamBlock::*flag = m_iSemiMode == 1 ? &CParamBlock::m_iProcSemiInteg : &CParamBlock::m_iProcSemiDeriv;
        m_setup.*flag = m_data.*flag = 1;
        PrepareDisplayData();
    } else {
        ShowTransformOnly(*this, m_iSemiMode == 1 ? 6 : 7);
    }
    waiting.Restore();
    FinishDataProc();
}

void CEcDoc::OnInterpolation()
{
    if (!StartDataProc())
        return;
    CInsert dlg;
    dlg.m_iFactor = m_iInterpFactor;
    dlg.m_iOverride = m_iProcKeep[kKeepInterpolation];
    if (dlg.DoModal() != plat::kIdOk)
        return;
    m_iInterpFactor = dlg.m_iFactor;
    const int keep = m_iProcKeep[kKeepInterpolation] = dlg.m_iOverride;

    const int t = m_setup.m_iTechnique;
    const int factor = std::max(m_iInterpFactor, 1);
    const long long n = PointCount(*this);
    const long long nf = n * factor;
    const int blocks = tech::IsChronoamperometric(t) || t == tech::IMPT || t == tech::IMPE ? 2
        : t == tech::SWV || t == tech::ACV || t == tech::SHACV                             ? 3
                                                                                           : 1;
    // A request that does not fit is refused before anything changes.
    if (blocks * nf > m_iDataLength) {
        ShowError(kDocErrInterpolationPoints);
        return;
    }
    CDataMath math(m_iDataLength);
    if (!dataproc::MathAllocated(math))
        return;
    // The wait cursor while the core works; the normal cursor on every way out.
    plat::WaitCursorScope waiting(m_hCursorWait, m_hCursorArrow);
    // The blocks gather in the spare buffer, so that a stop leaves the display as it was.
    const bool done = dataproc::RunDataOperation(*this, math, "Interpolation", [&] {
        for (int k = 0; k < blocks && !math.m_iStopped; ++k) {
            std::copy(m_pRawY + k * n, m_pRawY + (k + 1) * n, math.m_pY);
            math.InterpolateFT(0, static_cast<int>(n), factor);
            std::copy(math.m_pY, math.m_pY + nf, math.m_pSpare + k * nf);
        }
    });
    if (!done)
        return;
    m_iDataProcNoResult = 0;
    std::copy(math.m_pSpare, math.m_pSpare + blocks * nf, m_pDispY);
    m_data.m_iPointCount = static_cast<int>(nf);
    // The data's own interval is kept for when they are shown again (an interpolation shown
    // over another one keeps the first's).
    if (!m_iOwnIntervalKept) {
        m_fOwnInterval = m_data.m_fSampleInterval;
        m_iOwnIntervalKept = 1;
    }
    m_data.m_fSampleInterval = m_setup.m_fSampleInterval / static_cast<float>(factor);

    const double step = n >= 2 ? static_cast<double>(m_pRawX[1]) - m_pRawX[0] : 0.0;
    if (t == tech::CV || t == tech::SCV || t == tech::TAFEL) {
        RegenerateSweepX(m_pDispX, nf, m_setup, n >= 1 ? m_pRawX[0] : 0.0f, step, factor);
    } else {
        for (long long q = 0; q < nf; ++q)
            m_pDispX[q] = static_cast<float>(m_pRawX[q / factor] + static_cast<double>(q % factor) * step / factor);
        const int copies = t == tech::SWV || t == tech::ACV || t == tech::SHACV ? 3
            : t == tech::IMPT || t == tech::IMPE                                ? 2
                                                                                : 1;
        for (int k = 1; k < copies; ++k)
            std::copy(m_pDispX, m_pDispX + nf, m_pDispX + k * nf);
    }
    m_data.m_iWindowFirst = 0;
    m_data.m_iWindowLast = static_cast<int>(t == tech::SWV ? 3 * nf : nf);

    ResetPlotMode();
    ShowTransformOnly(*this, -1);
    if (keep) {
        CopyDataToSetup();
        m_setup.m_iProcInterp = 1;
        TakeDataProcResult("Interpolation Unsaved");
        PrepareDisplayData();
    }
    waiting.Restore();
    FinishDataProc();
}

void CEcDoc::OnMathOperation()
{
    if (!StartDataProc())
        return;
    CMathOp dlg;
    dlg.m_iOperation = m_iMathOperation;
    dlg.m_iArray = m_iMathArray;
    dlg.m_fOperand = m_fMathOperand;
    dlg.m_iOverride = m_iProcKeep[kKeepMathOp];
    if (dlg.DoModal() != plat::kIdOk)
        return;
    m_iMathOperation = dlg.m_iOperation;
    m_iMathArray = dlg.m_iArray;
    m_fMathOperand = dlg.m_fOperand;
    const int keep = m_iProcKeep[kKeepMathOp] = dlg.m_iOverride;
    if (m_iMathOperation == 3 && m_fMathOperand == 0.0f) {
        m_fMathOperand = 1.0f;
        ShowError(kDocErrDivideByZero);
        return;
    }

    const long long s = dataproc::DataSetCount(m_setup.m_iTechnique) * PointCount(*this);
    const bool second = m_setup.m_iSecondChannel || m_setup.m_iAux || m_setup.m_iQcmFreq;
    float* present = nullptr;
    float* display = nullptr;
    long long count = s;
    switch (m_iMathArray) {
    case 0:
        present = m_pRawX;
        display = m_pDispX;
        count = second ? 2 * s : s;
        break;
    case 1:
        present = m_pRawY;
        display = m_pDispY;
        break;
    case 2:
        if (!second) {
            ShowError(kDocErrNoChannelData);
            return;
        }
        present = m_pRawY + std::min<long long>(s, m_iDataLength);
        display = m_pDispY + std::min<long long>(s, m_iDataLength);
        count = std::min<long long>(s, m_iDataLength - std::min<long long>(s, m_iDataLength));
        break;
    default:
        return;
    }
    count = std::min<long long>(count, m_iDataLength);
    CDataMath math(m_iDataLength);
    if (!dataproc::MathAllocated(math))
        return;
    // The wait cursor while the core works; the normal cursor on every way out.
    plat::WaitCursorScope waiting(m_hCursorWait, m_hCursorArrow);
    std::copy(present, present + count, math.m_pY);
    math.m_nCount = static_cast<int>(count);
    math.m_fOperand = m_fMathOperand;
    math.MathOperation(m_iMathOperation);
    m_iDataProcNoResult = 0;
    std::copy(math.m_pY, math.m_pY + count, display);
    if (keep)
        std::copy(math.m_pY, math.m_pY + count, present);

    ResetPlotMode();
    ShowTransformOnly(*this, -1);
    if (keep) {
        if (m_iMathArray == 0)
            m_setup.m_iProcXMath = 1;
        else if (m_iMathArray == 1)
            m_setup.m_iProcYMath = 1;
        TakeDataProcResult("MathOp Unsaved");
        PrepareDisplayData();
    }
    waiting.Restore();
    FinishDataProc();
}

void CEcDoc::OnFourierSpectrum()
{
    if (!StartDataProc())
        return;
    CFt dlg;
    dlg.m_iTechnique = m_setup.m_iTechnique;
    dlg.m_iXScale = m_iSpectrumX;
    dlg.m_iYScale = m_iSpectrumLog;
    dlg.m_iExpression = m_iSpectrumY;
    dlg.m_iOverride = m_iProcKeep[kKeepSpectrum];
    if (dlg.DoModal() != plat::kIdOk)
        return;
    m_iSpectrumX = dlg.m_iXScale;
    m_iSpectrumLog = dlg.m_iYScale;
    m_iSpectrumY = dlg.m_iExpression;
    const int keep = m_iProcKeep[kKeepSpectrum] = dlg.m_iOverride;

    CDataMath math(m_iDataLength);
    if (!dataproc::MathAllocated(math))
        return;
    // The wait cursor while the core works; the normal cursor on every way out.
    plat::WaitCursorScope waiting(m_hCursorWait, m_hCursorArrow);
    math.m_iTechnique = m_setup.m_iTechnique;
    math.m_iSpectrumX = m_iSpectrumX;
    math.m_iSpectrumLog = m_iSpectrumLog;
    math.m_iSpectrumY = m_iSpectrumY;
    math.m_fScanRate = m_setup.m_fScanRate;
    math.m_fStepPeriod = m_setup.m_fPulsePeriod;
    math.m_fSampleInterval = m_setup.m_iTechnique == tech::FTACV ? 1.0f / (m_setup.m_fRunTime * m_setup.m_fFrequency)
                                                                 : m_setup.m_fSampleInterval;
    const long long n = PointCount(*this);
    std::copy(m_pRawX, m_pRawX + n, math.m_pX);
    std::copy(m_pRawY, m_pRawY + n, math.m_pY);
    math.m_nCount = 0;
    if (!dataproc::RunDataOperation(
            *this, math, "Fourier Spectrum", [&] { math.FourierSpectrum(0, static_cast<int>(n)); }))
        return;
    const long long size = math.m_nCount;
    if (size < 1)
        return;
    m_iDataProcNoResult = 0;

    m_data.m_iPointCount = static_cast<int>(size);
    m_data.m_iWindowFirst = 0;
    m_data.m_iWindowLast = static_cast<int>(size);
    m_data.m_iHeader39 = m_iSpectrumX;
    m_data.m_iHeader40 = m_iSpectrumLog;
    m_data.m_iHeader41 = m_iSpectrumY;
    std::copy(math.m_pX, math.m_pX + size, m_pDispX);
    std::copy(math.m_pY, math.m_pY + size, m_pDispY);
    // A magnitude spectrum carries its imaginary and real parts behind it.
    if (m_iSpectrumY != 1 && m_iSpectrumY != 2 && size <= 32768 && 3 * size <= m_iDataLength)
        std::copy(math.m_pY + size, math.m_pY + 3 * size, m_pDispY + size);

    ResetPlotMode();
    ShowTransformOnly(*this, -1);
    // The flags mark the data block (and, made for good, the present data) before the
    // presentation, which then draws the spectrum as it is.
    m_data.m_iProcFourier = 1;
    if (keep) {
        CopyDataToSetup();
        TakeDataProcResult("FT Unsaved");
        PrepareDisplayData();
    }
    if (m_data.m_iWindowLast > m_data.m_iWindowFirst) {
        m_iFourierNew = 1;
        m_iFourierKeep = keep;
    }
    waiting.Restore();
    FinishDataProc();
}

bool CEcDoc::DataProcBlocked() const
{
    return m_iRunning || g_iEditorMode;
}

bool CEcDoc::StartDataProc()
{
    m_iDataProcNoResult = 1;
    return !DataProcBlocked();
}

void CEcDoc::TakeDataProcResult(const char* title)
{
    m_strTitle = title;
    m_iTitlePending = 1;
    m_iDataSaved = 0;
}

void CEcDoc::FinishDataProc()
{
    if (m_data.m_iWindowLast <= m_data.m_iWindowFirst) {
        ShowError(kDocErrNoData);
        return;
    }
    UpdateAllViews(nullptr);
}
