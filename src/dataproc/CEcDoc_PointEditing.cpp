// DataProc point editing: Data Point Removing cuts points from the beginning and the end of
// every data set; Data Point Modifying shows the chosen segment or data set whole and arms the
// view, where the user drags single points.
#include "datafile/techniqueids.h"
#include "dataproc/CModifyRecord.h"
#include "dataproc/CRemove.h"
#include "dataproc/datasets.h"
#include "doc/CEcDoc.h"

#include <algorithm>
#include <cmath>

namespace {

// Cuts b points from the beginning and e from the end of each of sets sets of n points of x and
// y; the sets close up, set s at s x (n - b - e). Returns the points a set keeps.
long long CutSets(float* x, float* y, long long n, int sets, long long b, long long e)
{
    const long long m = n - b - e;
    for (int s = 0; s < sets; ++s) {
        const long long from = s * n + b;
        std::copy(x + from, x + from + m, x + s * m);
        std::copy(y + from, y + from + m, y + s * m);
    }
    return m;
}

// The window end of m points a set: square-wave data in their combined plots show two or three
// sets.
long long WindowEnd(const CParamBlock& setup, long long m)
{
    if (setup.m_iTechnique != tech::SWV)
        return m;
    const int mode = setup.m_iPlotData;
    return mode == 4 ? 2 * m : mode == 5 || mode == 6 ? 3 * m : m;
}

// log10 of a value shown in the impedance plots, -3 where it has none.
float LogOrFloor(float v)
{
    return v > 0.0f ? std::log10(v) : -3.0f;
}

} // namespace

void CEcDoc::OnDataPointRemoving()
{
    if (!StartDataProc())
        return;
    CRemove dlg;
    dlg.m_iTechnique = m_setup.m_iTechnique;
    dlg.m_iOverride = m_iRemoveOverride;
    if (dlg.DoModal() != plat::kIdOk)
        return;
    const long long n = std::clamp(m_setup.m_iPointCount, 0, m_iDataLength);
    m_data.m_iPointCount = static_cast<int>(n);
    const int keep = m_iRemoveOverride = dlg.m_iOverride;
    const long long b = dlg.m_iBeginning;
    const long long e = dlg.m_iEnding;
    // Removing no point is done as asked.
    if (b == 0 && e == 0) {
        m_iDataProcNoResult = 0;
        return;
    }
    // At least 101 points stay.
    if (b + e >= n - 100) {
        ShowError(kDocErrRemoveTooMany);
        return;
    }
    m_iDataProcNoResult = 0;
    // A second channel stored behind each set is cut as a set of its own, so that it stays
    // behind the first after the sets close up.
    int sets = dataproc::DataSetCount(m_setup.m_iTechnique);
    if (m_setup.m_iSecondChannel || m_setup.m_iAux || m_setup.m_iQcmFreq)
        sets *= 2;
    if (sets * n > m_iDataLength)
        sets = static_cast<int>(m_iDataLength / n);

    if (keep) {
        const long long m = CutSets(m_pRawX, m_pRawY, n, sets, b, e);
        m_setup.m_iPointCount = static_cast<int>(m);
        // The setup block's window end follows the ending points' cut; beginning points alone
        // leave it at one set.
        m_setup.m_iWindowLast = static_cast<int>(e > 0 ? WindowEnd(m_setup, m) : m);
        m_setup.m_iProcRemoving = m_data.m_iProcRemoving = 1;
        TakeDataProcResult("Data Removing Unsaved");
        ResetPlotMode();
        PrepareDisplayData();
        FinishDataProc();
        return;
    }
    const long long m = CutSets(m_pDispX, m_pDispY, n, sets, b, e);
    m_data.m_iPointCount = static_cast<int>(m);
    m_data.m_iWindowLast = static_cast<int>(WindowEnd(m_setup, m));
    ResetPlotMode();
    UpdateAllViews(nullptr);
}

void CEcDoc::OnDataPointModifying()
{
    if (!StartDataProc())
        return;
    const int firstBefore = m_data.m_iWindowFirst;
    const int endBefore = m_data.m_iWindowLast;
    const int t = m_setup.m_iTechnique;
    CModifyRecord record;
    record.m_iOverride = m_iModifyOverride;
    record.m_iTechnique = t;
    record.m_iIndex = m_iModifyPart;
    if (!record.Edit())
        return;
    m_iDataProcNoResult = 0;
    m_iModifyOverride = record.m_iOverride;
    int index = record.m_iIndex;
    if (t == tech::CV || t == tech::SCV || t == tech::TAFEL)
        index = std::min(index, static_cast<int>(m_setup.m_fSegments));
    m_iModifyPart = index;

    const long long n = std::clamp(m_setup.m_iPointCount, 0, m_iDataLength);
    const auto show = [&](long long count) {
        count = std::min<long long>(count, m_iDataLength);
        std::copy(m_pRawX, m_pRawX + count, m_pDispX);
        std::copy(m_pRawY, m_pRawY + count, m_pDispY);
    };
    m_data.m_iTechnique = t;
    m_data.m_iPlotData = 0;
    m_data.m_iDataChannel = 0;
    m_data.m_iSegmentFrom = m_data.m_iSegmentTo = index;
    long long first = 0;
    long long end = n;
    show(n);
    switch (t) {
    case tech::CV:
    case tech::LSV:
    case tech::SCV:
    case tech::TAFEL:
        SetSegmentWindow(index, index);
        first = m_setup.m_iWindowFirst;
        end = m_setup.m_iWindowLast;
        if (t == tech::TAFEL)
            m_data.m_iPlotData = 1;
        break;
    case tech::SWV:
    case tech::ACV:
    case tech::SHACV:
        show(3 * n);
        if (index == 1 || index == 2) {
            first = index * n;
            end = (index + 1) * n;
        }
        break;
    case tech::BE:
        show(2 * n);
        if (index == 1) {
            first = n;
            end = 2 * n;
        }
        m_data.m_iPlotData = index;
        break;
    case tech::IMP:
        // Both parts as decimal logarithms; the imaginary part as -Z''.
        if (index == 1 && 2 * n <= m_iDataLength) {
            for (long long i = n; i < 2 * n; ++i) {
                m_pDispX[i] = LogOrFloor(m_pRawX[i]);
                m_pDispY[i] = LogOrFloor(-m_pRawY[i]);
            }
            first = n;
            end = 2 * n;
        } else {
            for (long long i = 0; i < n; ++i) {
                m_pDispX[i] = LogOrFloor(m_pRawX[i]);
                m_pDispY[i] = LogOrFloor(m_pRawY[i]);
            }
        }
        m_data.m_iPlotData = index == 1 ? 51 : 50;
        break;
    case tech::IMPT:
    case tech::IMPE:
        if (index == 1 && 2 * n <= m_iDataLength) {
            std::copy(m_pRawY + n, m_pRawY + 2 * n, m_pDispY + n);
            first = n;
            end = 2 * n;
        }
        m_data.m_iPlotData = index == 1 ? 51 : 50;
        break;
    default:
        break;
    }
    m_data.m_iWindowFirst = static_cast<int>(first);
    m_data.m_iWindowLast = static_cast<int>(std::min<long long>(end, m_iDataLength));

    // The other marking modes end; the points of the window can be dragged.
    m_iZoomMode = 0;
    m_iManualResultsMode = 0;
    m_iManualResultsShown = 0;
    m_iBaselineMode = 0;
    m_iPlotLayout = 0;
    m_iPresentDataPlot = 1;
    m_iModifyMode = 1;
    if (tech::IMP == t || tech::IMPT == t || tech::IMPE == t || m_data.m_iWindowFirst != firstBefore
        || m_data.m_iWindowLast != endBefore)
        m_iZoomed = 0;
    UpdateAllViews(nullptr);
}
