// Graphics > X-Y Plot: the X-Y Plot dialog on the document's X-Y settings, and the table's points
// shown in place of the present data, alone or beside the X-Y files of an overlay or parallel plot.
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "graph/CXYPlot.h"

#include <algorithm>

namespace {

// With n = 0 the result is true and v[0] is not read, so an empty table is turned away by the X
// test as if its points were equal.
bool AllEqual(const float* v, int n)
{
    return std::all_of(v, v + n, [&](float a) { return a == v[0]; });
}

} // namespace

void CEcDoc::OnXYPlot()
{
    if (m_iRunning || g_iEditorMode)
        return;
    m_strXYSavedPath = m_strOpenPath;
    CXYPlot dlg;
    dlg.m_iLinearFit = m_iXYLinearFit;
    dlg.m_strData = m_strXYData;
    dlg.m_strXTitle = m_strXYXTitle;
    dlg.m_strXUnit = m_strXYXUnit;
    dlg.m_strYTitle = m_strXYYTitle;
    dlg.m_strYUnit = m_strXYYUnit;
    dlg.m_strHeader = m_strXYHeader;
    dlg.m_strNote = m_strXYNote;
    dlg.m_strFolder = g_strDataFolder;
    dlg.m_iFileId = kDataFileId;
    dlg.m_strFileName = m_strXYFileName;
    if (dlg.DoModal() != plat::kIdOk)
        return;
    // The settings are kept after OK even if no plot was asked for; the test below stops only the
    // drawing.
    m_iXYLinearFit = dlg.m_iLinearFit;
    m_strXYData = dlg.m_strData;
    m_strXYXTitle = dlg.m_strXTitle;
    m_strXYXUnit = dlg.m_strXUnit;
    m_strXYYTitle = dlg.m_strYTitle;
    m_strXYYUnit = dlg.m_strYUnit;
    m_strXYHeader = dlg.m_strHeader;
    m_strXYNote = dlg.m_strNote;
    m_strXYFileName = dlg.m_strFileName;
    if (!dlg.m_iPlot || !HasDataArrays())
        return;

    if (m_strXYFileName.empty())
        m_strXYFileName = "New";
    m_strTitle = m_strXYFileName;
    // The count is held to what both the data arrays and an X-Y file can take: 500 points with an
    // m_iDataLength of 300 give at most 300.
    const int n = std::clamp(dlg.m_iCount, 0, std::min(m_iDataLength, xyfile::kMaxPoints));
    if (AllEqual(dlg.m_fX, n)) {
        ShowError(kDocErrXPointsEqual);
        return;
    }
    if (AllEqual(dlg.m_fY, n)) {
        ShowError(kDocErrYPointsEqual);
        return;
    }

    // The other X-Y files of an overlay or parallel plot.
    if (dlg.m_iOverlay || dlg.m_iParallel) {
        // The point count is 0 while the files are chosen and is put back if the choice fails, so
        // the data shown before keep their points.
        const int shown = m_data.m_iPointCount;
        m_data.m_iPointCount = 0;
        m_strFileFilter = "XY Files (*.xy) |*.xy||";
        m_strFileDefExt = "*.xy";
        m_strFileDlgTitle = dlg.m_iOverlay ? "Overlay Data Display" : "Parallel Data Display";
        if (!ChooseDataFiles()) {
            m_data.m_iPointCount = shown;
            return;
        }
    }

    // The display arrays are overwritten only after the last early return, so equal points or a
    // cancelled choice leave the plotted points intact.
    std::copy(dlg.m_fX, dlg.m_fX + n, m_pDispX);
    std::copy(dlg.m_fY, dlg.m_fY + n, m_pDispY);
    m_data.m_strHeader = m_strXYHeader;
    m_data.m_strText5 = m_strXYXTitle;
    m_data.m_strText6 = m_strXYXUnit;
    m_data.m_strText7 = m_strXYYTitle;
    m_data.m_strText8 = m_strXYYUnit;
    m_data.m_iPointCount = n;
    m_data.m_iWindowFirst = 0;
    // The window's end is one past the last point: n = 50 shows points 0 to 49, and last minus
    // first is the number shown.
    m_data.m_iWindowLast = n;
    m_iCalibResults = 0;
    ResetPlotMode();
    // Mode and layout are set after ResetPlotMode, so that the reset cannot undo them.
    m_iXYPlotMode = 1;
    // Overlay wins if both flags are set, in line with the dialog title chosen above; 0 draws the
    // table alone.
    m_iPlotLayout = dlg.m_iOverlay ? 1 : dlg.m_iParallel ? 2 : 0;
    UpdateAllViews(nullptr);
}
