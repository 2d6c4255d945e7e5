// The results of the present data beside the graph: per part of the data (a voltammogram's
// segment, a square-wave curve) the peaks or waves the numerical core finds, marked with their
// baselines on the curve and written in the right-hand column; the techniques with results of
// their own hand over to their blocks (CEcView_ResultBlocks.cpp).
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "dataproc/CDataMath.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/RangeExtremes.h"
#include "platform/numtext.h"
#include "view/CEcView.h"
#include "view/PaintCache.h"
#include "view/ViewFields.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Techniques whose data get no results.
constexpr int kNoResults[] = {
    tech::SHACV, tech::IMP,  tech::CP,   tech::IMPT, tech::CPCR,  tech::SECM,  tech::PAC,
    tech::PSC,   tech::OCPT, tech::STEP, tech::QCM,  tech::SSTEP, tech::ISTEP, tech::SPC,
    tech::SONIC, tech::ZCCC, tech::GCD,  tech::ACTB, tech::GITT,  tech::PITT,
};

// Tells whether peak positions are times rather than potentials. TPA counts only when its
// potential increment is exactly zero. DrawResults uses the answer to choose between FindTimePeaks
// and FindPeaks, and WritePeakLines to choose seconds or volts, so both must ask here.
bool TimePeaks(int t, float incrE)
{
    return tech::IsOneOf(t, { tech::IT, tech::DPA, tech::DDPA, tech::IPAD }) || (t == tech::TPA && incrE == 0.0f);
}

// Whether the results of technique t and plot type dsp are drawn at all, and whether they are
// the peak results.
bool ResultsShown(const CEcDoc& doc)
{
    using namespace viewfields;
    const int t = DataTechnique(doc);
    const int dsp = DspData(doc);
    if (tech::IsOneOf(t, kNoResults))
        return false;
    // A technique not listed here gets results in each of its plot types, so a new one shows them
    // unless it is added to kNoResults or given a case.
    switch (t) {
    case tech::CV:
    case tech::LSV:
        return !((VoltageData(doc) || QcmFreqData(doc)) && DataSel(doc) >= 1);
    case tech::PSA:
        return dsp == 2;
    case tech::SSF:
        // Of the plot types 0 to 10 only the even ones have results: 4 passes, while 5 and 12 do
        // not.
        return dsp >= 0 && dsp <= 10 && dsp % 2 == 0;
    case tech::IMPE:
        return dsp == 17 || dsp == 18;
    case tech::SISECM:
        // The steps and sweeps of the data shown, a printed file's its own.
        if (dsp == 0)
            return doc.ShownSetup().m_iScanDirection != 1;
        if (dsp == 1)
            return doc.ShownSetup().m_iDataChannel != 1;
        return true;
    default:
        return true;
    }
}

} // namespace

// Runs one pass per segment or curve: set the window and scan polarity, search or fit, mark the
// plot, then write the text. The passes work by overwriting the window and peak shape in the
// document's own data block, so each way out of the loop must reach the restoring lines at the
// end. Use break or continue inside it, not return.
void CEcView::DrawResults(plat::DrawContext& dc)
{
    using namespace viewfields;
    CEcDoc* doc = GetDocument();
    if (!doc)
        return;
    CParamBlock& d = doc->m_data;
    const int n = PlotPoints(*doc);
    const bool derivativeShown = doc->TransformShown(0) || doc->TransformShown(1) || doc->TransformShown(2)
        || doc->TransformShown(3) || doc->TransformShown(4);
    // Fewer than five plotted points, or data already replaced by a processed derivative, end the
    // method before the device context or the data block is touched.
    if (n < 5 || d.m_iOption59 || d.m_iProcDeriv1 || d.m_iProcDeriv2 || d.m_iProcDeriv3 || d.m_iProcDeriv4
        || d.m_iProcDeriv5)
        return;
    const int t = DataTechnique(*doc);
    const int dsp = DspData(*doc);
    if (!ResultsShown(*doc))
        return;
    // A derivative shown over the data without overriding them has no results of the data's.
    if (derivativeShown)
        return;

    // The pen and font returned here are handed back by release, so every return after this point
    // has to call it first.
    const plat::PenDesc pen = dc.SetPen({ plat::PS_SOLID, 1, 0 });
    const plat::FontDesc font = dc.SetFont(ScaledFont(ResultsFont(), m_iFontScale));
    // The passes overwrite these three fields. They are saved before the first pass and put back
    // after the last, because the rest of the program reads the same data block.
    const int savedShape = d.m_iPeakShape;
    const int savedFirst = d.m_iWindowFirst;
    const int savedEnd = d.m_iWindowLast;
    const auto release = [&] {
        dc.SetPen(pen);
        dc.SetFont(font);
    };
    if (t == tech::TAFEL) {
        WriteCorrosionResults(dc);
        release();
        return;
    }
    if (t == tech::ECN) {
        WriteNoiseStatistics(dc);
        release();
        return;
    }

    // The core's buffers hold one part of the data at a time: a window of at most n points,
    // copied to its start (the step fits keep their indices, their window starts at 0). The core
    // is made when a pass needs it: a search whose data and settings the last paint searched
    // takes the peak table it kept.
    const int len = doc->GetDataLength();
    // The lower limit of 1 keeps the core from being made with no room when the document holds no
    // data.
    const int length = std::max(std::min(len, n), 1);
    // The key carries each setting the search depends on. A setting left out of it would let a
    // table found under the old value be drawn again after a change. The fields set here hold for
    // all passes; scan direction, shape, window and data fingerprint are filled in pass by pass.
    viewcache::PeakSearchKey search;
    search.polarityConvention = g_iCathodicPositive;
    search.technique = t;
    search.peakShape = d.m_iPeakShape;
    search.timePeakPolarity = d.m_iHeader58;
    search.peakWidth = d.m_fPeakWidth;
    search.maxPeakWidth = d.m_fPeakParam2;
    search.peakThreshold = d.m_fPeakParam3;
    search.scanDirection = d.m_fInitPN;
    search.sampleInterval = d.m_fSampleInterval;
    search.sensitivity = d.m_fSensitivity;
    search.length = length;
    std::unique_ptr<CDataMath> core;
    // Allocates the core once but copies the settings on each call, since scan direction and peak
    // shape can differ between passes. They come from the key, not from the data block, so a kept
    // table matches the settings it was searched with. Gives null when the buffers could not be
    // allocated.
    auto makeCore = [&]() -> CDataMath* {
        if (!core)
            core = std::make_unique<CDataMath>(length);
        if (!core->IsAllocated())
            return nullptr;
        CDataMath& m = *core;
        m.m_iPolarityConvention = search.polarityConvention;
        m.m_iTechnique = search.technique;
        m.m_iPeakShape = search.peakShape;
        m.m_iTimePeakPolarity = search.timePeakPolarity;
        m.m_fPeakWidth = search.peakWidth;
        m.m_fMaxPeakWidth = search.maxPeakWidth;
        m.m_fPeakThreshold = search.peakThreshold;
        m.m_fScanDirection = search.scanDirection;
        m.m_fSampleInterval = search.sampleInterval;
        m.m_fSensitivity = search.sensitivity;
        return &m;
    };
    viewcache::PeakTable table;

    // The passes: CV and SCV segments, the square-wave curves, one pass for the rest.
    int pFirst = 0;
    int pLast = 0;
    const int segFirst = d.m_iSegmentFrom;
    const int segLast = d.m_iSegmentTo;
    if (t == tech::CV || t == tech::SCV) {
        pFirst = segFirst;
        // The larger of the two ensures one pass even when the end segment lies before the start:
        // from 3 to 1 still gives segment 3.
        pLast = std::max(segFirst, segLast);
    } else if (t == tech::SWV) {
        // The square-wave plots 4, 5 and 6 show several curves stored one after another: two for
        // plot 4, three for plots 5 and 6. The pass number is the curve's place in that row.
        pLast = dsp == 4 ? 1 : (dsp == 5 || dsp == 6) ? 2 : 0;
    }
    // These carry the fits from DrawStepFitLines to WriteStepFits in the same pass, one entry for
    // each potential step.
    float stepSlope[2] = {};
    float stepIntercept[2] = {};
    float stepCorrelation[2] = {};
    const bool cvFitShown = doc->CvFitResultShown();
    for (int p = pFirst; p <= pLast; ++p) {
        // The window and the scan polarity of the pass.
        float polarity = d.m_fInitPN;
        switch (t) {
        case tech::CV:
        case tech::SCV: {
            const int plotType = d.m_iPlotData;
            // A plot type above 1 is set to 0 just for the window call and must be put back at
            // once, as the text and marks depend on it.
            if (plotType > 1)
                d.m_iPlotData = 0;
            doc->SetOverlaySegmentWindow(p, p);
            // The cached fingerprints describe the display arrays as they were. If setting the
            // window wrote to them, the fingerprints must be dropped before the search below asks
            // for them.
            if (docranges::SegmentWindowWrote())
                m_paintCache->DataMayChange();
            d.m_iPlotData = plotType;
            // Odd segments run in the initial direction and even ones against it. With an initial
            // polarity of 1, segments 1 and 3 get 1 and segment 2 gets 0.
            polarity = p % 2 == 1 ? d.m_fInitPN : 1.0f - d.m_fInitPN;
            break;
        }
        case tech::CA:
        case tech::CC:
            // The fit needs the data as plot type 1 whatever plot is on screen, so the display
            // arrays are rebuilt first and the cache is told that they changed.
            PrepareStepPlot();
            m_paintCache->DataMayChange();
            break;
        case tech::SWV:
            // Each curve takes n points: with n = 200 and 600 points in all, pass 1 covers 200 up
            // to but not including 400. The product is formed in 64 bits so that it cannot
            // overflow, and the limit of len leaves an empty window for a curve the data do not
            // hold.
            d.m_iWindowFirst = static_cast<int>(std::min<long long>(static_cast<long long>(p) * n, len));
            d.m_iWindowLast = static_cast<int>(std::min<long long>(static_cast<long long>(p + 1) * n, len));
            if (dsp == 3)
                polarity = 1.0f - d.m_fInitPN;
            // Both curves of plot 4, and the second and third of plots 5 and 6, are searched with
            // shape 1. The first curve of plots 5 and 6 keeps the user's shape. The change stays
            // in the data block on purpose until the pass's text is written, because
            // WritePeakLines chooses its lines by it.
            if ((dsp == 4 && p >= 0) || ((dsp == 5 || dsp == 6) && p >= 1))
                d.m_iPeakShape = 1;
            // The last curve of these plots is the reverse one, whose peaks point the other way.
            if ((dsp == 4 && p == 1) || ((dsp == 5 || dsp == 6) && p == 2))
                polarity = 1.0f - d.m_fInitPN;
            break;
        case tech::ACV:
        case tech::SHACV:
            if (dsp == 0)
                polarity = 0.0f;
            break;
        case tech::PSA:
            polarity = 0.0f;
            break;
        case tech::SSF:
        case tech::SISECM: {
            const bool byDirection = t == tech::SSF || (dsp == 0 && doc->ShownSetup().m_iScanDirection == 0)
                || (dsp == 1 && doc->ShownSetup().m_iDataChannel == 0);
            if (byDirection) {
                const int a = std::clamp(d.m_iWindowFirst, 0, len - 1);
                const int b = std::clamp(d.m_iWindowLast - 1, 0, len - 1);
                // The direction is read from the data: x rising from the window's first to its
                // last point gives 1, falling or equal gives 0.
                polarity = doc->m_pDispX[a] < doc->m_pDispX[b] ? 1.0f : 0.0f;
            }
            break;
        }
        default:
            break;
        }
        // Polarity and shape must enter the key before both the table lookup and makeCore, which
        // read them from it.
        search.scanDirection = polarity;
        search.peakShape = d.m_iPeakShape;
        const int first = std::clamp(d.m_iWindowFirst, 0, len);
        const int end = std::clamp(d.m_iWindowLast, first, len);
        const int base = t == tech::CA || t == tech::CC ? 0 : first;
        // The number of points that fit the core, counted from the window's start. With first =
        // 200, end = 400 and length = 200, base is 200 and count is 200. For a step fit, base is
        // 0, so first = 100, end = 1000 and length = 800 give 700. It turns negative when the
        // window starts beyond the core's length, which is why later lines test count > 0.
        const int count = std::clamp(end - base, 0, length) - (first - base);

        // True means that the solar-cell block was written and replaces the peak search; the loop
        // ends and the saved fields are restored. False lets the search go on, also after a
        // polarization line has been drawn.
        if (t == tech::LSV && LinearSweepBlocks(dc, first, end))
            break;

        // The search, or the table kept from the same search; the step fits and the
        // Mott-Schottky line read the core's buffers. A sweep that "CV Time Display" shows
        // against time is searched at its potentials: its peaks are potentials, found with
        // widths in volts.
        search.timePeaks = TimePeaks(t, d.m_fIncrE) ? 1 : 0;
        // BE is neither searched nor drawn from the core: WriteCoulometry reads the raw data, so
        // no core is made for it.
        const bool searched =
            search.timePeaks || !tech::IsOneOf(t, { tech::CA, tech::CC, tech::BE, tech::IMPE, tech::QCM });
        const bool coreDrawn = tech::IsOneOf(t, { tech::CA, tech::CC, tech::IMPE });
        const float* const xs = count > 0 ? doc->DisplayPotentials(first, first + count) : doc->m_pDispX;
        const viewcache::PeakTable* kept = nullptr;
        if (searched) {
            search.offset = first - base;
            search.count = count;
            search.x = xs;
            search.y = doc->m_pDispY;
            search.first = first;
            viewcache::Fingerprints& data = m_paintCache->Data();
            // The x part is weighted by 3 so that exchanging x and y changes the sum: parts 5 and
            // 7 give 22, exchanged 26. An empty window reads no points and gets 0.
            search.data =
                count > 0 ? data.Of(xs, first, first + count) * 3 + data.Of(doc->m_pDispY, first, first + count) : 0;
            kept = m_paintCache->FindPeaks(search);
        }
        CDataMath* math = nullptr;
        if (kept) {
            table = *kept;
        } else if (searched || coreDrawn) {
            math = makeCore();
            // Without the core's buffers the passes end; the windows and shape are put back below.
            if (!math)
                break;
            if (count > 0) {
                // A peak search has its window moved to the start of the buffers. A step fit has
                // an offset of first, so its points keep the indices by which DrawStepFitLines
                // finds each step.
                std::copy(xs + first, xs + first + count, math->m_pX + (first - base));
                std::copy(doc->m_pDispY + first, doc->m_pDispY + first + count, math->m_pY + (first - base));
            }
            if (search.timePeaks)
                math->FindTimePeaks(first - base, first - base + std::max(count, 0));
            else if (searched)
                math->FindPeaks(first - base, first - base + std::max(count, 0));
            // Only searches are kept. Step and Mott-Schottky fits have no key filled in for them
            // and are worked out again at each paint.
            if (searched) {
                table = viewcache::PeakTable::Of(*math);
                m_paintCache->KeepPeaks(search, table);
            }
        }

        // The marks on the plot, at the x the axis shows: a potential of a sweep shown against
        // time lies at the time of its point, which runs with the potential over the window.
        const float* const shown = doc->m_pDispX;
        // Interpolates between the window's end points. If 0 to 1 V runs over 10 to 20 s, a peak
        // at 0.25 V is marked at 12.5 s. Equal end potentials would divide by zero, so they give
        // the window's start instead.
        const auto onAxis = [&](float x) {
            if (xs == shown || count < 2)
                return x;
            const int a = first;
            const int b = first + count - 1;
            return xs[b] == xs[a] ? shown[a] : shown[a] + (x - xs[a]) / (xs[b] - xs[a]) * (shown[b] - shown[a]);
        };
        dc.SetViewportOrg(m_iPlotOrgX, m_iPlotOrgY);
        dc.SetViewportExt(m_iPlotExtX, -m_iPlotExtY);
        // This mode inverts the pixels under a line, which keeps it visible over the curve;
        // drawing the same line a second time would erase it.
        dc.SetROP2(plat::R2_NOT);
        const bool peaks = !tech::IsOneOf(t, { tech::CA, tech::CC, tech::BE, tech::IMPE });
        // The core is set here: CA, CC and IMPE are never searched, so no kept table can stand in
        // for it, and a failed allocation has already left the loop.
        if (t == tech::CA || t == tech::CC)
            DrawStepFitLines(dc, *math, stepSlope, stepIntercept, stepCorrelation);
        else if (t == tech::IMPE)
            DrawMottSchottkyFit(dc, *math);
        else if (peaks && m_bShowBaseline) {
            // The count is held to the table's capacity before it is used as an index.
            const int found = std::clamp(table.peaks, 0, CDataMath::kMaxPeaks);
            for (int k = 0; k < found; ++k) {
                if (table.peakHeight[k] == 0.0f)
                    continue;
                DataToDevicePointInBox(onAxis(table.baseX1[k]), table.baseY1[k], 0);
                DataToDevicePointInBox(onAxis(table.baseX2[k]), table.baseY2[k], 1);
                // The next two calls reuse the m_ptMark2 points, so the baseline's ends are moved
                // aside first. The order of calls and copies matters here.
                m_ptMark0From = m_ptMark2From;
                m_ptMark0To = m_ptMark2To;
                DataToDevicePointInBox(onAxis(table.topX[k]), table.topY[k], 0);
                DataToDevicePointInBox(onAxis(table.footX[k]), table.footY[k], 1);
                // Shape 2 has a second baseline, so it needs three lines. They are drawn together
                // or not at all: one end point with a y of 0 drops all three.
                if (d.m_iPeakShape == 2) {
                    m_ptMark1From = m_ptMark2From;
                    m_ptMark1To = m_ptMark2To;
                    DataToDevicePointInBox(onAxis(table.line2X1[k]), table.line2Y1[k], 0);
                    DataToDevicePointInBox(onAxis(table.line2X2[k]), table.line2Y2[k], 1);
                    if (m_ptMark0From.y && m_ptMark0To.y && m_ptMark1From.y && m_ptMark1To.y && m_ptMark2From.y
                        && m_ptMark2To.y) {
                        for (auto [a, b] : { std::pair{ m_ptMark0To, m_ptMark0From },
                                             std::pair{ m_ptMark1To, m_ptMark1From },
                                             std::pair{ m_ptMark2To, m_ptMark2From } }) {
                            dc.MoveTo(a);
                            dc.LineTo(b);
                        }
                    }
                } else if (!doc->m_iCvFitRunning && !doc->m_iCvFitResult && m_ptMark0From.y && m_ptMark0To.y
                           && m_ptMark2From.y && m_ptMark2To.y) {
                    dc.MoveTo(m_ptMark0To);
                    dc.LineTo(m_ptMark0From);
                    dc.MoveTo(m_ptMark2To);
                    dc.LineTo(m_ptMark2From);
                }
            }
        }

        // The text of the pass, when there is room for it.
        dc.SetViewportOrg(m_iParamOrgX, m_iParamOrgY);
        dc.SetViewportExt(m_iParamExtX, -m_iParamExtY);
        ResultTextSetUp(dc);
        // The column is 9500 units high. With a line height of 300 and line index 10, 6500 units
        // are left, and the 3.5 lines asked for below need 1050.
        const float room = 9500.0f - static_cast<float>(m_iLineHeight) * m_fLineIndex;
        if (!m_bShowResult || static_cast<float>(m_iLineHeight) * 3.5f > room)
            continue;
        // The fit's parameters take the place of the peak text; the segment's baselines were
        // already passed over above for shapes other than 2.
        if (cvFitShown) {
            WriteCvFitParameters(dc);
            continue;
        }
        if (t == tech::CV || t == tech::SCV) {
            ResultLine(dc, plat::Format("Segment %d:", p));
        } else if (t == tech::SWV) {
            static const char* const kHeadings[7][3] = {
                { "Difference:" },
                { "Sum:" },
                { "Forward:" },
                { "Reverse:" },
                { "Forward:", "Reverse:" },
                { "Difference:", "Forward:", "Reverse:" },
                { "Sum:", "Forward:", "Reverse:" },
            };
            // Plot types with fewer curves leave null entries in the table, so the entry is tested
            // as well as both indices.
            if (dsp >= 0 && dsp <= 6 && p <= 2 && kHeadings[dsp][p])
                ResultLine(dc, kHeadings[dsp][p]);
        }
        // These writers print what the drawing step of this same pass left behind.
        // WriteMottSchottky reads the m_fLine members, where the intercept has by then been
        // replaced by the flat-band potential, so no other fit may run in between.
        if (t == tech::CA || t == tech::CC)
            WriteStepFits(dc, stepSlope, stepIntercept, stepCorrelation);
        else if (t == tech::BE)
            WriteCoulometry(dc);
        else if (t == tech::IMPE)
            WriteMottSchottky(dc);
        else
            WritePeakLines(dc, table);
    }

    // The passes narrowed the window to single segments; this call widens it to the full range
    // again. It comes before the cache is told of the change and before the saved window limits
    // are put back, so that those have the last word.
    if (t == tech::CV || t == tech::SCV)
        doc->SetSegmentWindow(segFirst, segLast);
    m_paintCache->DataMayChange();
    d.m_iPeakShape = savedShape;
    d.m_iWindowFirst = savedFirst;
    d.m_iWindowLast = savedEnd;
    release();
}

// Writes the peaks of one pass from the table alone, so a kept table and a fresh search give the
// same text. Each peak goes through the m_fPeak members, which afterwards hold the last one read.
// When the column is full, the remaining peaks are left out.
void CEcView::WritePeakLines(plat::DrawContext& dc, const viewcache::PeakTable& table)
{
    const CEcDoc* doc = GetDocument();
    const CParamBlock& d = doc->m_data;
    const int t = d.m_iTechnique;
    const int dsp = d.m_iPlotData;
    const bool timeAxis = TimePeaks(t, d.m_fIncrE);
    const int found = std::clamp(table.peaks, 0, CDataMath::kMaxPeaks);
    const auto exponent = [this](float v) {
        m_szLine = FormatExponent(v, 3);
        return m_szLine;
    };
    const auto fixed = [](const char* format, float v) { return plat::Format(format, static_cast<double>(v)); };
    const auto roomFor = [this](float lines) {
        return 9500.0f - static_cast<float>(m_iLineHeight) * m_fLineIndex >= static_cast<float>(m_iLineHeight) * lines;
    };
    for (int k = 0; k < found; ++k) {
        // Shape 2 reports at most a potential and a current, so two lines and the half-line gap,
        // 2.5 in all, are enough room.
        if (d.m_iPeakShape == 2) {
            m_fPeakE = table.peakX[k];
            m_fPeakI = table.peakHeight[k];
            if (m_fPeakI == 0.0f)
                continue;
            if (!roomFor(2.5f))
                return;
            if (g_iReportPeakPotential)
                ResultLine(dc, fixed("Ew = %.3fV", m_fPeakE));
            if (g_iReportPeakCurrent)
                ResultLine(dc, "iw = " + exponent(m_fPeakI) + "A");
            if (g_iReportPeakPotential || g_iReportPeakCurrent)
                m_fLineIndex += 0.5f;
            continue;
        }
        m_fPeakE = table.peakX[k];
        m_fPeakHalfE = table.halfX[k];
        m_fPeakHalfWidth = table.halfWidth[k];
        m_fPeakI = table.peakHeight[k];
        m_fPeakArea = table.peakArea[k];
        // A height of exactly zero marks an entry without a peak; DrawResults skips the same
        // entries when it draws the baselines.
        if (m_fPeakI == 0.0f)
            continue;
        if (!roomFor(3.5f))
            return;
        if (g_iReportPeakPotential)
            ResultLine(dc, timeAxis ? fixed("tp = %.2fs", m_fPeakE) : fixed("Ep = %.3fV", m_fPeakE));
        // On a time axis there is no half-peak potential to give, and the half width is written
        // for shape 0 only.
        if (g_iReportHalfPeak) {
            if (!timeAxis)
                ResultLine(dc, fixed("Eh = %.3fV", m_fPeakHalfE));
            if (d.m_iPeakShape == 0)
                ResultLine(dc, fixed(timeAxis ? "Hpw = %.3fs" : "Hpw = %.3fV", m_fPeakHalfWidth));
        }
        if (g_iReportPeakCurrent) {
            // The AC plot types 2, 3 and 4 show phase, capacitance and resistance instead of
            // current, so the height takes their label and unit.
            if (t == tech::ACV && dsp == 2)
                ResultLine(dc, "Delta Phase=" + exponent(m_fPeakI) + " Degree  ");
            else if (t == tech::ACV && dsp == 3)
                ResultLine(dc, "Delta Cap=" + exponent(m_fPeakI) + "F  ");
            else if (t == tech::ACV && dsp == 4)
                ResultLine(dc, "Delta R=" + exponent(m_fPeakI) + " Ohm  ");
            else if (t == tech::PSA)
                ResultLine(dc, "ip = " + exponent(m_fPeakI) + "s/V");
            else
                ResultLine(dc, "ip = " + exponent(m_fPeakI) + "A");
        }
        // The half-line gap separates peaks. The half-peak values alone do not call for it.
        bool halfLine = g_iReportPeakPotential || g_iReportPeakCurrent || g_iReportPeakArea;
        if (g_iReportPeakArea) {
            float area = m_fPeakArea;
            const char* unit = "VA";
            bool written = true;
            if (t == tech::CV || t == tech::LSV || (t == tech::TPA && d.m_fIncrE == 0.0f)) {
                // The area over a potential axis is in volt-amperes; dividing by the scan rate in
                // V/s leaves coulombs. An area of 2e-6 VA at 0.1 V/s gives 2e-5 C.
                area = m_fPeakArea / d.m_fScanRate;
                unit = "C";
            } else if (tech::IsOneOf(t, { tech::IT, tech::DPA, tech::DDPA, tech::STEP, tech::IPAD })) {
                // With current plotted against time the area is already a charge, so nothing is
                // divided.
                unit = "C";
            } else if (t == tech::PSA) {
                // The height is in s/V, so its area over volts comes out in seconds.
                unit = "s";
            } else if (t == tech::ACV && dsp != 0 && dsp != 1) {
                // For these AC plots the area has no unit among those above, so neither the area
                // line nor the gap after it is written.
                written = false;
                halfLine = false;
            }
            // A sweep without a scan rate has no charge: the area line is left out.
            if (written && std::isfinite(area))
                ResultLine(dc, (d.m_iPeakShape == 0 ? "Ap = " : "Ah = ") + exponent(area) + unit);
        }
        if (halfLine)
            m_fLineIndex += 0.5f;
    }
}
