// The document fields and graph settings the view reads, under the names the view's rules use:
// one place that says which slot of the document, its parameter blocks or the process-wide
// settings holds each quantity. Only src/view includes this header.
#pragma once

#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/FontColor.h"
#include "doc/Globals.h"
#include "graph/CGraphDraw.h"
#include "platform/DrawContext.h"

namespace viewfields {

// ---- Data on display ---------------------------------------------------------------------------
inline int DataTechnique(const CEcDoc& d)
{
    return d.m_data.m_iTechnique;
}
inline int SetupTechnique(const CEcDoc& d)
{
    return d.m_setup.m_iTechnique;
}
/// The plot type the display arrays were built for (data copy) and the one the next
/// presentation builds (setup copy).
inline int DspData(const CEcDoc& d)
{
    return d.m_data.m_iPlotData;
}
inline int SetupDspData(const CEcDoc& d)
{
    return d.m_setup.m_iPlotData;
}
/// Data selector: the channel choice 0 channel 1, 1 channel 2, 2 both.
inline int DataSel(const CEcDoc& d)
{
    return d.m_data.m_iDataChannel;
}
inline int SetupDataSel(const CEcDoc& d)
{
    return d.m_setup.m_iDataChannel;
}
/// Points of one block of the display arrays (n) and of the present raw data (m).
inline int PlotPoints(const CEcDoc& d)
{
    return d.m_data.m_iPointCount;
}
inline int RawPoints(const CEcDoc& d)
{
    return d.m_setup.m_iPointCount;
}
inline int WindowFirst(const CEcDoc& d)
{
    return d.m_data.m_iWindowFirst;
}
inline int WindowEnd(const CEcDoc& d)
{
    return d.m_data.m_iWindowLast;
}
inline int SecondChannel(const CEcDoc& d)
{
    return d.m_data.m_iSecondChannel;
}
inline int VoltageData(const CEcDoc& d)
{
    return d.m_data.m_iAux;
}
inline int QcmFreqData(const CEcDoc& d)
{
    return d.m_data.m_iQcmFreq;
}
/// The data carry a measured current curve (chronopotentiometry). No slot of the data file
/// holds this flag, so it reads 0.
inline int CurrentData(const CEcDoc&)
{
    return 0;
}
inline int SimOrFitData(const CEcDoc& d)
{
    return d.m_data.m_iSourceSimulation || d.m_data.m_iSourceFit;
}
/// The simulation option "Dimensionless current": simulated and fitted curves are not scaled by
/// electrode and concentration.
inline int Dimensionless(const CEcDoc& d)
{
    return d.m_simSetup.m_dimensionlessCurrent;
}
/// The graph shows a Fourier spectrum.
inline int FourierPlot(const CEcDoc& d)
{
    return d.m_data.m_iProcFourier;
}

// ---- Plot modes ----------------------------------------------------------------------------------
inline int XYPlot(const CEcDoc& d)
{
    return d.m_iXYPlotMode;
}
inline bool SpecialPlot(const CEcDoc& d)
{
    return d.m_iManualResultsShown || d.m_iModifyMode || d.m_iXYPlotMode || d.m_iPeakParamPlot || d.m_iSemilogPlot
        || d.m_iSpecialPlot;
}
inline bool StickMode(const CEcDoc& d)
{
    return FourierPlot(d) || (DataTechnique(d) == tech::FTACV && DspData(d) == 11);
}

// ---- Graph settings --------------------------------------------------------------------------------
// The screen and printer sets of Graph Options' show boxes.
inline int PrnBaseline()
{
    return g_iGraphShow[0];
}
inline int PrnHeader()
{
    return g_iGraphShow[1];
}
inline int PrnAxis()
{
    return g_iGraphShow[2];
}
inline int PrnParam()
{
    return g_iGraphShow[3];
}
inline int PrnResult()
{
    return g_iGraphShow[4];
}
inline int ScrAxis()
{
    return g_iGraphShow[5];
}
inline int ScrBaseline()
{
    return g_iGraphShow[6];
}
inline int ScrHeader()
{
    return g_iGraphShow[7];
}
inline int ScrParam()
{
    return g_iGraphShow[8];
}
inline int ScrResult()
{
    return g_iGraphShow[9];
}

// The element colours: grid, axis, then the seven text colours.
inline plat::COLORREF GridColor()
{
    return g_crElement[0];
}
inline plat::COLORREF AxisColor()
{
    return g_crElement[1];
}
inline plat::COLORREF AxisLabelColor()
{
    return g_crElement[2];
}
inline plat::COLORREF AxisTitleColor()
{
    return g_crElement[3];
}
inline plat::COLORREF HeaderColor()
{
    return g_crElement[4];
}
inline plat::COLORREF ParameterColor()
{
    return g_crElement[5];
}
inline plat::COLORREF ResultsColor()
{
    return g_crElement[6];
}
inline plat::COLORREF NumericalColor()
{
    return g_crElement[7];
}
inline plat::COLORREF InsertTextColor()
{
    return g_crElement[8];
}

// The fonts of the graph settings.
inline const LogFont& AxisLabelFont()
{
    return g_fontItem[0];
}
inline const LogFont& AxisTitleFont()
{
    return g_fontItem[1];
}
inline const LogFont& HeaderFont()
{
    return g_fontItem[2];
}
inline const LogFont& ParameterFont()
{
    return g_fontItem[3];
}
inline const LogFont& ResultsFont()
{
    return g_fontItem[4];
}
inline const LogFont& GraphTextFont()
{
    return g_fontItem[5];
}
inline const LogFont& NumericalFont()
{
    return g_fontItem[6];
}
inline const LogFont& InsertTextFont()
{
    return g_fontItem[7];
}

/// A font of the settings with height and width multiplied by the paint's font scale.
inline plat::FontDesc ScaledFont(const LogFont& lf, int scale)
{
    plat::FontDesc f = GraphFontDesc(lf);
    f.height *= scale;
    f.width *= scale;
    return f;
}

} // namespace viewfields
