// The presentation step: the common first steps, the dispatch by technique, the final step of
// the techniques without a presentation of their own, and the rules the technique steps share.
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "dataproc/CDataMath.h"
#include "doc/CEcDoc.h"
#include "doc/CEcDoc_Present.h"
#include "doc/Globals.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace present {

float MassFactor(float f0)
{
    const float k = 2.0f * f0 * f0 / 181093.0f;
    return -1.0f / k;
}

Presentation::Presentation(CEcDoc& document)
    : doc(document)
    , setup(document.m_setup)
    , data(document.m_data)
    , rx(document.m_pRawX)
    , ry(document.m_pRawY)
    , r3(document.m_pRaw3)
    , state(document.m_pPointState)
    , x(document.m_pDispX)
    , y(document.m_pDispY)
    , n(std::clamp(document.m_setup.m_iPointCount, 0, document.m_iDataLength))
    , len(document.m_iDataLength)
    , mass(MassFactor(document.m_setup.m_fQcmF0))
{ }

Presentation::Presentation(CEcDoc& document, SecondFile)
    : doc(document)
    , setup(document.m_data)
    , data(document.m_data)
    , rx(document.m_pDispX)
    , ry(document.m_pDispY)
    , r3(nullptr)
    , state(nullptr)
    , x(document.m_pDispX)
    , y(document.m_pDispY)
    , n(std::clamp(document.m_data.m_iPointCount, 0, document.m_iDataLength))
    , len(document.m_iDataLength)
    , mass(MassFactor(document.m_data.m_fQcmF0))
    , secondFile(true)
    , reverseThreshold(1.001f)
{ }

void Presentation::ChannelWindow()
{
    if (!Fits(2))
        return;
    if (Channel() == 1)
        Window(n, 2 * n);
    else if (Channel() == 2)
        Window(0, 2 * n);
}

void Presentation::DivideFromRaw()
{
    DivideFromRaw(WindowFirst(), WindowLast());
}

void Presentation::DivideFromRaw(int first, int end)
{
    const float area = Area();
    for (int i = std::max(first, 0); i < std::min(end, len); ++i)
        y[i] = ry[i] / area;
}

void Presentation::DivideInPlace()
{
    DivideInPlace(WindowFirst(), WindowLast());
}

void Presentation::DivideInPlace(int first, int end)
{
    const float area = Area();
    for (int i = std::max(first, 0); i < std::min(end, len); ++i)
        y[i] /= area;
}

void Presentation::MassColumn1()
{
    if (!Fits(2))
        return;
    for (int i = 0; i < n; ++i)
        y[n + i] = ry[n + i] * mass;
}

void Presentation::Resistance(int column)
{
    if (r3 && Fits(column + 1))
        std::copy(r3 + column * n, r3 + (column + 1) * n, y);
}

void Presentation::FrequencyAndResistance(int column)
{
    if (!r3 || !Fits(std::max(2, column + 1)))
        return;
    std::copy(ry + n, ry + 2 * n, y);
    std::copy(r3 + column * n, r3 + (column + 1) * n, y + n);
    TwoPanel();
}

void Presentation::TwoPanel()
{
    Window(0, n);
    doc.m_iPlotLayout = 3;
}

void Presentation::RunningCharge()
{
    const float dt = setup.m_fSampleInterval;
    float s = 0.0f;
    for (int i = 0; i < n; ++i) {
        s = s + ry[i] * dt;
        y[i] = s;
    }
}

void Presentation::CopyRaw(int first, int end)
{
    first = std::max(first, 0);
    end = std::min(end, len);
    if (first < end && rx != x) {
        std::copy(rx + first, rx + end, x + first);
        std::copy(ry + first, ry + end, y + first);
    }
}

void Presentation::DerivativeSet(int count)
{
    const int plot = PlotType();
    if (plot != 1 && plot != 2)
        return;
    CDataMath math(len);
    if (!math.IsAllocated())
        return;
    math.m_iDerivOrder = 1;
    math.m_nDerivPoints = 27;
    math.m_fSampleInterval = setup.m_fSampleInterval;
    std::copy(ry, ry + (count > 0 ? std::min(count, len) : len), math.m_pY);
    math.Derivative(0, n);
    const float* d = math.m_pY;
    if (plot == 1) {
        std::copy(d, d + n, y);
        return;
    }
    for (int i = 0; i < n; ++i) {
        const float e = ry[i];
        y[i] = d[i] == 0.0f ? kDtDeOfZero : std::fabs(1.0f / d[i]);
        x[i] = e;
    }
}

void Presentation::WaitCursor(bool on) const
{
    doc.ShowViewsCursor(on ? doc.m_hCursorWait : doc.m_hCursorArrow);
}

} // namespace present

bool CEcDoc::CvFitShown() const
{
    // A fit belongs to the present data: a file that Print Multiple Files prints has none.
    if (m_setup.m_iTechnique != tech::CV || m_iPrintingMultiple)
        return false;
    const bool result = m_iCvFitResult && m_fCvFitError >= 0.0f && m_fCvFitError < 1e38f;
    return (m_iCvFitPending && !m_iCvFitStop) || m_iCvFitRunning || result;
}

bool CEcDoc::CvFitResultShown() const
{
    return m_setup.m_iTechnique == tech::CV && !m_iPrintingMultiple && m_iCvFitResult && m_fCvFitError >= 0.0f
        && m_fCvFitError < 1e38f;
}

bool CEcDoc::CvTimeDisplayed() const
{
    return g_iCvTimeDisplay && !CvFitShown();
}

bool CEcDoc::FollowCvFitAxis()
{
    if (!HasDataArrays() || !tech::IsCvOrLsv(m_setup.m_iTechnique) || (m_iCvTimeShown != 0) == CvTimeDisplayed())
        return false;
    // A zoom box taken on the other axis means nothing on this one.
    m_iZoomed = 0;
    PrepareDisplayData();
    return true;
}

void CEcDoc::DropCvFitResult()
{
    m_fCvFitError = 1e38f;
    m_iCvFitResult = 0;
}

float CEcDoc::CvTimeOf(int point) const
{
    const int k = point < m_iCvTimeColumn ? point : point - m_iCvTimeColumn;
    return m_fCvTimeStep * static_cast<float>(k + 1);
}

bool CEcDoc::HasColumn1(const CParamBlock& b, int n) const
{
    return b.m_iTechnique != tech::QCM && (b.m_iSecondChannel || b.m_iAux || b.m_iQcmFreq) && n >= 0
        && 2LL * n <= m_iDataLength;
}

void CEcDoc::ShowCvTimeAxis(const CParamBlock& b, int n, bool column1)
{
    n = std::clamp(n, 0, m_iDataLength);
    m_fCvTimeStep = b.m_fSampleInterval / b.m_fScanRate;
    m_iCvTimeColumn = n;
    // "CV Time Display" turns the x of sweeps into time, except under a CV fit, which draws
    // against potential; column 1 runs on the time of its own points.
    const bool timeAxis = CvTimeDisplayed();
    m_iCvTimeShown = tech::IsCvOrLsv(b.m_iTechnique) && timeAxis ? 1 : 0;
    if (m_iCvTimeShown)
        for (int i = 0; i < n; ++i)
            m_pDispX[i] = CvTimeOf(i);
    if (column1 && timeAxis && 2LL * n <= m_iDataLength)
        for (int i = n; i < 2 * n; ++i)
            m_pDispX[i] = CvTimeOf(i);
}

const float* CEcDoc::DisplayPotentials(int first, int end) const
{
    if (!m_iCvTimeShown || !HasDataArrays() || first < 0 || end > m_iDataLength || first >= end
        || end > 2LL * m_iCvTimeColumn)
        return m_pDispX;
    // Only points whose x are still the times the presentation gave them stand for the raw
    // point of the same index: x cut, replaced or loaded from another file since are their own.
    for (int i = first; i < end; ++i)
        if (m_pDispX[i] != CvTimeOf(i))
            return m_pDispX;
    // The potentials as measured: the present data's, or those of the file being printed.
    return ShownRawX();
}

void CEcDoc::SetMeasuredSource(bool dummy)
{
    m_setup.m_iSourceExperiment = 1;
    m_setup.m_iSourceDummy = dummy ? 1 : 0;
    m_setup.m_iSourceSimulation = 0;
    m_setup.m_iSourceFit = 0;
}

void CEcDoc::PrepareDisplayData()
{
    if (!HasDataArrays())
        return;
    present::Presentation p(*this);
    const int n = p.n;
    const int technique = m_setup.m_iTechnique;
    std::fill(std::begin(m_iShownProc), std::end(m_iShownProc), 0);

    // The data block's display fields follow the setup block on every call.
    m_data.m_iTechnique = m_setup.m_iTechnique;
    CopyParamRange(m_data, m_setup, "m_iPlotData", "m_iHeader48");
    m_data.m_iDataChannel = m_setup.m_iDataChannel;
    m_data.m_iCurrentDensity = m_setup.m_iCurrentDensity;
    CopyParamRange(m_data, m_setup, "m_fPeakWidth", "m_fParam78");
    // The data keep their own sample interval: an interpolation shown over them gives it back,
    // and the setup's (the next run's) is never theirs.
    if (m_iOwnIntervalKept) {
        m_data.m_fSampleInterval = m_fOwnInterval;
        m_iOwnIntervalKept = 0;
    }
    m_data.m_fPhase = m_setup.m_fPhase;
    m_data.m_iSegmentFrom = m_setup.m_iSegmentFrom;
    m_data.m_iSegmentTo = m_setup.m_iSegmentTo;
    m_data.m_iPeakShape = m_setup.m_iPeakShape;
    m_data.m_iHeader58 = m_setup.m_iHeader58;
    CopyParamRange(m_data, m_setup, "m_iPointCount", "m_iSegmentPoints");

    p.Window(0, n);
    std::copy(m_pRawX, m_pRawX + n, m_pDispX);
    std::copy(m_pRawY, m_pRawY + n, m_pDispY);
    // Column 1 holds the second channel, auxiliary voltage or microbalance frequency.
    const bool column1 = HasColumn1(m_data, n);
    if (column1)
        p.CopyRaw(n, 2 * n);
    ShowCvTimeAxis(m_setup, n, column1);
    if ((technique == tech::LVDT || technique == tech::ZCCC) && p.Fits(2))
        p.CopyRaw(n, 2 * n);

    // A spectrum made by the Fourier transform command is drawn as it is.
    if (m_setup.m_iProcFourier)
        return;

    switch (technique) {
    case tech::CV:
    case tech::LSV:
    case tech::SCV:
    case tech::TAFEL:
    case tech::SWV:
    case tech::ACV:
    case tech::SHACV:
    case tech::FTACV:
        present::PresentVoltammetry(p);
        return;
    case tech::CA:
    case tech::CC:
    case tech::IT:
    case tech::STEP:
    case tech::BE:
    case tech::DPA:
    case tech::TPA:
    case tech::DDPA:
    case tech::PAC:
    case tech::QCM:
    case tech::SSTEP:
    case tech::PITT:
        present::PresentAmperometry(p);
        return;
    case tech::CP:
    case tech::PSA:
    case tech::CPCR:
    case tech::OCPT:
    case tech::ISTEP:
    case tech::GCD:
        present::PresentGalvanostatic(p);
        return;
    case tech::IMP:
    case tech::IMPT:
    case tech::IMPE:
        present::PresentImpedance(p);
        return;
    case tech::PSC:
    case tech::SSF:
    case tech::ECN:
    case tech::SISECM:
    case tech::LVDT:
    case tech::ZCCC:
        present::PresentOther(p);
        return;
    default:
        break;
    }

    // Final step of the techniques without a presentation of their own.
    if (m_data.m_iSecondChannel)
        p.ChannelWindow();
    if (m_data.m_iCurrentDensity)
        p.DivideFromRaw();
}
