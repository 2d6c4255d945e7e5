// Rows of the precision table (PrecisionTest.cpp): the document and its presentation of data, the
// data files, the graph engine and the data view.
#include "doc/CEcDoc.h"
#include "graph/CGraphDraw.h"
#include "platform/RecordingDC.h"
#include "technique/PrecisionCases.h"

#include <cmath>

namespace {
namespace shellrows {

/// The canvas x at which the graph engine draws a point of data x on the range lo .. hi of the
/// default plot box (2000 .. 9500).
double CanvasXOf(float x, float lo, float hi)
{
    CGraphDraw graph;
    plat::RecordingDC dc(1000, 1000);
    graph.m_fXMin = lo;
    graph.m_fXMax = hi;
    graph.m_fYMin = 0.0f;
    graph.m_fYMax = 1.0f;
    graph.m_iMarker = 0;
    graph.m_bPenUp = 1; // the first point of a line only moves the pen there
    graph.PlotPoint(dc, x, 0.5f);
    return dc.GetCurrentPosition().x;
}

/// The end of the first segment's window of a cyclic voltammogram that starts at `init` upwards.
double FirstSegmentEnd(float init, float high, float interval)
{
    CEcDoc doc;
    CParamBlock& s = doc.m_setup;
    s.m_iTechnique = 0;
    s.m_fInitE = init;
    s.m_fHighE = high;
    s.m_fLowE = init - 0.5f;
    s.m_fInitPN = 1.0f;
    s.m_fSampleInterval = interval;
    s.m_iPointCount = 1000;
    doc.m_data.m_iOption59 = 0;
    doc.SetSegmentWindow(1, 1);
    return s.m_iWindowLast;
}

} // namespace shellrows
} // namespace

namespace ectest {

std::vector<PrecisionCase> PrecisionRowsShellFilesGraphView()
{
    using namespace shellrows;
    return {
        // ---- The document.
        { "segment window: the first segment's length (High E - Init E) / interval in single precision, "
          "0.033 V at 3 mV computes as 11 (10.9999998 in double)",
          [](plat::ScriptedUi&) { return FirstSegmentEnd(0.0f, 0.033f, 0.003f); },
          std::trunc((0.033f - 0.0f) / 0.003f),
          std::trunc((static_cast<double>(0.033f) - 0.0) / static_cast<double>(0.003f)) },

        // ---- The graph engine.
        { "graph point: the offset x - x minimum in double precision, x 0.2252 on the range 0.1 .. 1.1",
          [](plat::ScriptedUi&) { return CanvasXOf(0.2252f, 0.1f, 1.1f); },
          2000 + std::trunc(7500.0 * (static_cast<double>(0.2252f) - 0.1f) / (static_cast<double>(1.1f) - 0.1f)),
          2000 + std::trunc(7500.0 * static_cast<double>(0.2252f - 0.1f) / (static_cast<double>(1.1f) - 0.1f)) },
    };
}

} // namespace ectest
