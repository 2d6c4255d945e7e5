// Presentation of a second data file (an overlay or parallel file, or a file that Print Multiple
// Files prints): the twin of PrepareDisplayData that works in place on the file a loader has put
// into the data block and the display arrays. Where a technique is presented as the present
// data are, the shared steps run on a Presentation whose source is the display arrays.
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/CEcDoc_Present.h"

#include <algorithm>
#include <cmath>

namespace present {
namespace {

// The file's currents of the first columns, loaded in amperes as the file stores them, shown as
// the graph they are drawn on shows currents: in the overlay layout per electrode area when the
// present data are, elsewhere (parallel panels, printed pages) when the file itself is, as the
// file alone is drawn. Either way divided by the file's own area. Bringing the loaded currents to
// the present data's setting by multiplying them by the area, as for currents stored per area,
// gave amperes times cm2 over an ampere axis and amperes under a current-density axis.
void DensityToPresent(Presentation& p, int columns)
{
    if (!p.Fits(columns))
        return;
    const bool perArea = p.doc.m_iPlotLayout == 1 ? p.doc.m_setup.m_iCurrentDensity != 0
                                                  : p.data.m_iCurrentDensity != 0;
    if (!perArea)
        return;
    const float area = p.data.m_fElectrodeArea;
    for (int i = 0; i < columns * p.n; ++i)
        p.y[i] /= area;
}

// Rule O on column 0, and on column 1 when the file recorded a second channel.
void DensityToPresentChannels(Presentation& p)
{
    DensityToPresent(p, p.data.m_iSecondChannel && p.Fits(2) ? 2 : 1);
}

void OverlaySegments(Presentation& p)
{
    p.doc.SetOverlaySegmentWindow(p.data.m_iSegmentFrom, p.data.m_iSegmentTo);
}

void Window(Presentation& p, long long first, long long end)
{
    if (p.FitsRange(first, end))
        p.Window(static_cast<int>(first), static_cast<int>(end));
}

void Sweep(Presentation& p)
{
    if (p.data.m_iOption59)
        return;
    DensityToPresentChannels(p);
    OverlaySegments(p);
}

void Tafel(Presentation& p)
{
    DensityToPresent(p, 1);
    OverlaySegments(p);
    const int plot = p.PlotType();
    if (plot != 0 && plot != 1)
        return;
    for (int i = 0; i < p.n; ++i) {
        const float v = std::fabs(p.y[i]);
        p.y[i] = std::log10(v <= 0.0f ? kFloorTafel : v);
        if (plot == 1)
            std::swap(p.x[i], p.y[i]);
    }
}

void Chronoamperometry(Presentation& p)
{
    const int n = p.n;
    DensityToPresentChannels(p);
    p.noDensity = true;
    const int plot = p.PlotType();
    if (plot == 2)
        Window(p, n, 2LL * n);
    else if (plot <= 5)
        PresentAmperometry(p);
}

// Square-wave voltammetry: d, f and r are the loaded columns 0, 1 and 2.
void SquareWave(Presentation& p)
{
    const int n = p.n;
    DensityToPresent(p, 3);
    if (!p.Fits(3))
        return;
    float* x = p.x;
    float* y = p.y;
    // Column 2 becomes r traced backwards, x from column 0 backwards.
    auto reverseInto = [&](int column) {
        if (column == 2) {
            std::reverse(y + 2 * n, y + 3 * n);
        } else {
            for (int i = 0; i < n; ++i)
                y[column * n + i] = y[2 * n + n - 1 - i];
        }
        for (int i = 0; i < n; ++i)
            x[column * n + i] = x[n - 1 - i];
    };
    switch (p.PlotType()) {
    case 1:
        for (int i = 0; i < n; ++i)
            y[i] = y[n + i] + y[2 * n + i];
        break;
    case 2:
        std::copy(y + n, y + 2 * n, y);
        break;
    case 3:
        std::copy(y + 2 * n, y + 3 * n, y);
        break;
    case 4:
        std::copy(y + n, y + 2 * n, y);
        reverseInto(1);
        p.Window(0, 2 * n);
        break;
    case 5:
    case 6:
        for (int i = 0; i < n; ++i) {
            if (p.PlotType() == 6)
                y[i] = y[n + i] + y[2 * n + i];
            x[n + i] = x[i];
        }
        reverseInto(2);
        p.Window(0, 3 * n);
        break;
    default:
        break;
    }
}

void AcVoltammetry(Presentation& p)
{
    const int n = p.n;
    DensityToPresent(p, 3);
    if (!p.Fits(3))
        return;
    const int plot = p.PlotType();
    const AcDerived derived{ plot, p.data.m_fPhase, p.data.m_fAmplitude, p.data.m_fFrequency };
    float* y = p.y;
    if (derived.Defined()) {
        for (int i = 0; i < n; ++i)
            y[i] = derived(y[n + i], y[2 * n + i]);
    } else if (plot == 5 && p.Fits(4)) {
        std::copy(y + 3 * n, y + 4 * n, y);
    } else if (plot == 6) {
        // The third array of a run is not in a second file.
        std::fill(y, y + n, 0.0f);
    } else if (plot == 7 && p.Fits(4)) {
        std::copy(y + 3 * n, y + 4 * n, y + n);
        p.TwoPanel();
    }
}

// Chronopotentiometry plot types 6 to 11; a later window replaces an earlier one.
void ChronopotentiometryChannels(Presentation& p)
{
    const int n = p.n;
    const long long nb = p.data.m_iPointCount2;
    const CParamBlock& d = p.data;
    switch (p.PlotType()) {
    case 6:
        if (d.m_iAux)
            Window(p, n, 2LL * n);
        if (d.m_iOption56 && nb >= 0)
            Window(p, n, n + nb);
        if (d.m_iQcmFreq)
            Window(p, n, 2LL * n);
        break;
    case 7:
        if (d.m_iAux && p.Fits(2)) {
            p.Window(n, 2 * n);
            p.doc.m_iPlotLayout = 3;
        }
        if (d.m_iSecondChannel)
            p.TwoPanel();
        if (d.m_iQcmFreq)
            Window(p, n, 2LL * n);
        break;
    case 8:
    case 9:
        if (d.m_iQcmFreq) {
            if (p.PlotType() == 9)
                p.MassColumn1();
            p.TwoPanel();
        }
        break;
    case 10:
        if (d.m_iQcmRes)
            Window(p, n, 2LL * n);
        break;
    case 11:
        if (d.m_iQcmRes)
            p.TwoPanel();
        break;
    default:
        break;
    }
}

// Current ramp plot types 3 and 4: the current at each point of the window as x.
void CurrentRamp(Presentation& p)
{
    const int plot = p.PlotType();
    p.DerivativeSet(0);
    if (plot != 3 && plot != 4)
        return;
    const float area = p.data.m_fElectrodeArea;
    const bool density = p.data.m_iCurrentDensity != 0;
    for (int i = std::max(p.WindowFirst(), 0); i < std::min(p.WindowLast(), p.len); ++i) {
        p.x[i] = p.data.m_fScanRate * p.x[i] + p.data.m_fCathodicCurrent;
        if (plot == 4) {
            p.y[i] = std::fabs(p.y[i] * p.x[i]);
            p.x[i] = std::fabs(p.x[i]);
        }
        if (density) {
            p.x[i] /= area;
            if (plot == 4)
                p.y[i] /= area;
        }
    }
}

void DifferentialPulse(Presentation& p)
{
    const int n = p.n;
    if (!p.data.m_iOption71 || !p.Fits(2))
        return;
    float* y = p.y;
    if (p.data.m_iCurrentDensity)
        p.DivideInPlace(0, 2 * n);
    switch (p.PlotType()) {
    case 0:
        for (int i = 0; i < n; ++i)
            y[i] = y[i] - y[n + i];
        break;
    case 2:
        std::copy(y + n, y + 2 * n, y);
        break;
    case 3:
        p.Window(0, 2 * n);
        break;
    default:
        break;
    }
}

void SweepStep(Presentation& p)
{
    const int n = p.n;
    DensityToPresent(p, 1);
    if (p.data.m_iSecondChannel) {
        if (p.Channel() == 1)
            Window(p, n, 2LL * n);
        else if (p.Channel() == 2)
            Window(p, 0, 2LL * n);
    } else {
        PresentSweepStepSegments(p);
    }
    PresentSweepStepHalf(p);
}

void CurrentSteps(Presentation& p)
{
    p.DerivativeSet(0);
    if (p.PlotType() == 3 && p.data.m_iAux)
        Window(p, p.n, 2LL * p.n);
    else if (p.PlotType() == 4)
        p.TwoPanel();
}

void Noise(Presentation& p)
{
    const int n = p.n;
    switch (p.data.m_iEcnMode) {
    case 0:
        p.data.m_iPlotData = 0;
        break;
    case 1:
        p.data.m_iPlotData = 1;
        break;
    case 2:
        if (p.PlotType() == 1)
            Window(p, n, 2LL * n);
        else if (p.PlotType() == 2)
            p.TwoPanel();
        break;
    default:
        break;
    }
}

void Titration(Presentation& p)
{
    const int n = p.n;
    switch (p.Channel()) {
    case 0:
        if (p.Density())
            p.DivideInPlace(0, n);
        break;
    case 1:
        Window(p, n, 2LL * n);
        break;
    case 2:
        if (p.Density())
            p.DivideInPlace(0, n);
        Window(p, 0, 2LL * n);
        break;
    default:
        break;
    }
}

// The final step of the techniques without a presentation of their own.
void Plain(Presentation& p)
{
    if (p.data.m_iSecondChannel)
        p.ChannelWindow();
    if (p.Density())
        p.DivideInPlace();
}

} // namespace
} // namespace present

void CEcDoc::PrepareOverlayData()
{
    if (!HasDataArrays())
        return;
    using namespace present;
    Presentation p(*this, SecondFile{});
    const int n = p.n;

    // A spectrum made by the Fourier transform command is drawn as loaded.
    if (m_data.m_iProcFourier)
        return;
    p.Window(0, n);

    switch (m_data.m_iTechnique) {
    case tech::CV:
    case tech::LSV:
    case tech::SCV:
        Sweep(p);
        break;
    case tech::TAFEL:
        Tafel(p);
        break;
    case tech::CA:
        Chronoamperometry(p);
        break;
    case tech::CC:
        DensityToPresent(p, 1);
        p.noDensity = true;
        PresentAmperometry(p);
        break;
    case tech::SWV:
        SquareWave(p);
        break;
    case tech::ACV:
    case tech::SHACV:
        AcVoltammetry(p);
        break;
    case tech::IT:
    case tech::STEP:
        // The microbalance resistance plots find no third array: column 0 shows as loaded.
    case tech::BE:
    case tech::TPA:
    case tech::DDPA:
    case tech::PAC:
        PresentAmperometry(p);
        break;
    case tech::IMP:
    case tech::IMPT:
        PresentImpedance(p);
        break;
    case tech::CP:
        if (p.PlotType() >= 6 && p.PlotType() <= 11)
            ChronopotentiometryChannels(p);
        else
            PresentGalvanostatic(p);
        break;
    case tech::PSA:
    case tech::OCPT:
        p.DerivativeSet(0);
        break;
    case tech::CPCR:
        CurrentRamp(p);
        break;
    case tech::DPA:
        DifferentialPulse(p);
        break;
    case tech::PSC:
        PresentOther(p);
        break;
    case tech::SSF:
        SweepStep(p);
        break;
    case tech::IMPE:
        PresentSingleFrequency(p, 18, 6, 0.001f, 1e-6f);
        break;
    case tech::QCM:
        if (p.PlotType() == 1)
            for (int i = 0; i < n; ++i)
                m_pDispY[i] *= p.mass;
        break;
    case tech::SSTEP:
        DensityToPresent(p, 1);
        p.noDensity = true;
        PresentAmperometry(p);
        break;
    case tech::ISTEP:
        CurrentSteps(p);
        break;
    case tech::ECN:
        Noise(p);
        break;
    case tech::SISECM:
        if (p.PlotType() == 1)
            present::Window(p, n, static_cast<long long>(n) + m_data.m_iPointCount2);
        break;
    case tech::LVDT:
    case tech::ZCCC:
        if (p.PlotType() == 1)
            present::Window(p, n, 2LL * n);
        break;
    case tech::FTACV:
        PresentVoltammetry(p);
        break;
    case tech::GCD:
        // Capacities and times since the segment start (plot types 3 to 5) need the file's
        // point states, which a second file does not bring: those show the loaded data.
        p.DerivativeSet(n);
        if (p.PlotType() == 6)
            present::Window(p, n, static_cast<long long>(n) + m_data.m_iPointCount2);
        break;
    case tech::PITT:
        Titration(p);
        break;
    default:
        Plain(p);
        break;
    }
}

void CEcDoc::PrepareOverlayStepPlot()
{
    const int technique = m_data.m_iTechnique;
    if (!HasDataArrays() || m_data.m_iProcFourier || (technique != tech::CA && technique != tech::CC)
        || m_data.m_iPlotData == 1)
        return;
    // Every other plot type leaves column 0 as loaded; the Cottrell and Anson plot is made from
    // the raw currents or charges, as the present data's is.
    present::Presentation p(*this, present::SecondFile{});
    p.noDensity = true;
    const int plot = m_data.m_iPlotData;
    m_data.m_iPlotData = 1;
    present::PresentAmperometry(p);
    m_data.m_iPlotData = plot;
}

namespace {

// The file Print Multiple Files prints while its page is drawn, or null.
const CExpData* PrintedFile(const CEcDoc& doc)
{
    return doc.m_iPrintingMultiple && doc.m_pPrintedFields ? doc.m_pPrintedFile : nullptr;
}

} // namespace

const CParamBlock& CEcDoc::ShownSetup() const
{
    return m_iPrintingMultiple && m_pPrintedFields ? *m_pPrintedFields : m_setup;
}

const float* CEcDoc::ShownRawY() const
{
    const CExpData* file = PrintedFile(*this);
    return file ? file->m_pY : m_pRawY;
}

const float* CEcDoc::ShownRawX() const
{
    const CExpData* file = PrintedFile(*this);
    return file ? file->m_pX : m_pRawX;
}

int CEcDoc::ShownRawLength() const
{
    const CExpData* file = PrintedFile(*this);
    return file ? file->DataLength() : m_iDataLength;
}

CParamBlock& CEcDoc::ShownRanges()
{
    return m_iPrintingMultiple && m_pPrintedFields ? m_data : m_setup;
}

const std::string& CEcDoc::ShownPath() const
{
    return PrintedFile(*this) ? m_strCurrentFile : m_strOpenPath;
}

CEcDoc::InsertedTexts CEcDoc::ShownInsertedTexts() const
{
    // The file's own table, as read.
    if (const CExpData* file = PrintedFile(*this))
        return { std::clamp(file->m_iInsTextCount, 0, std::min<int>(CExpData::kMaxInsTexts, kMaxInsText)),
                 file->m_iInsTextGroup,
                 file->m_iInsTextAttr,
                 file->m_fInsTextX,
                 file->m_fInsTextY,
                 file->m_strInsText };
    return { std::clamp(m_iInsTextCount, 0, kMaxInsText),
             m_iInsTextGroup,
             m_iInsTextAttr,
             m_fInsTextX,
             m_fInsTextY,
             m_strInsText };
}

int CEcDoc::ShownPlotType() const
{
    return m_iPrintingMultiple && m_pPrintedFields ? m_pPrintedFields->m_iPlotData : m_iPlotType;
}

int CEcDoc::ShownPlotType2() const
{
    return m_iPrintingMultiple && m_pPrintedFields ? m_pPrintedFields->m_iPlotData : m_iPlotType2;
}
