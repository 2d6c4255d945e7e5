// The Analysis commands: Calibration Curve, Standard Addition, Data File Report and Time
// Dependence. Each keeps its dialog's values in process memory from one use to the next (copied
// in before, back on OK or Plot); the plots become X-Y plots of the document's display data.
#include "dataproc/CCalib.h"
#include "dataproc/CReport.h"
#include "dataproc/CStdadd.h"
#include "dataproc/CTimeDep.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/docerrors.h"

#include <algorithm>

namespace {

// What a calibration-curve or standard-addition dialog keeps from one use to the next.
template <int Standards>
struct PointValues
{
    float m_fConc[Standards] = {};
    float m_fUnknownConc = 0.0f;
    float m_fHeight[Standards] = {};
    float m_fUnknownHeight = 0.0f;
    float m_fSlope = 0.0f;
    float m_fCorrelation = 0.0f;
    std::string m_strHeader, m_strNote, m_strXTitle, m_strXUnit, m_strYTitle, m_strYUnit;
};

struct CalibValues : PointValues<6>
{
    float m_fIntercept = 0.0f;
};

using StdaddValues = PointValues<4>;

struct ReportValues
{
    int m_iDataType = 0;
    int m_iPeakShape = 0;
    int m_iReportType = 0;
    int m_nSpecies = 1;
    float m_fEpFrom[4] = {};
    float m_fEpTo[4] = {};
    float m_fSlope[4] = {};
    float m_fIntercept[4] = {};
    std::string m_strConcUnit;
    std::string m_strReportName;
    std::string m_strName[4];
};

struct TimeDepValues
{
    int m_iDataType = 0;
    int m_iPeakShape = 0;
    int m_iReportType = 0;
    float m_fEpFrom = 0.0f;
    float m_fEpTo = 0.0f;
    float m_fIntercept = 0.0f;
    float m_fSlope = 0.0f;
    std::string m_strYTitle, m_strYUnit, m_strHeader, m_strNote, m_strReportName, m_strBaseName;
    int m_nFiles = 10;
    int m_iOnePoint = 1;
};

CalibValues g_calib;
StdaddValues g_stdadd;
ReportValues g_report;
TimeDepValues g_timeDep;

template <class From, class To>
void CopyReport(const From& f, To& t)
{
    t.m_iDataType = f.m_iDataType;
    t.m_iPeakShape = f.m_iPeakShape;
    t.m_iReportType = f.m_iReportType;
    t.m_nSpecies = f.m_nSpecies;
    for (int k = 0; k < 4; ++k) {
        t.m_fEpFrom[k] = f.m_fEpFrom[k];
        t.m_fEpTo[k] = f.m_fEpTo[k];
        t.m_fSlope[k] = f.m_fSlope[k];
        t.m_fIntercept[k] = f.m_fIntercept[k];
        t.m_strName[k] = f.m_strName[k];
    }
    t.m_strConcUnit = f.m_strConcUnit;
    t.m_strReportName = f.m_strReportName;
}

template <class From, class To>
void CopyTimeDep(const From& f, To& t)
{
    t.m_iDataType = f.m_iDataType;
    t.m_iPeakShape = f.m_iPeakShape;
    t.m_iReportType = f.m_iReportType;
    t.m_fEpFrom = f.m_fEpFrom;
    t.m_fEpTo = f.m_fEpTo;
    t.m_fIntercept = f.m_fIntercept;
    t.m_fSlope = f.m_fSlope;
    t.m_strYTitle = f.m_strYTitle;
    t.m_strYUnit = f.m_strYUnit;
    t.m_strHeader = f.m_strHeader;
    t.m_strNote = f.m_strNote;
    t.m_strReportName = f.m_strReportName;
    t.m_strBaseName = f.m_strBaseName;
    t.m_nFiles = f.m_nFiles;
    t.m_iOnePoint = f.m_iOnePoint;
}

// The values of a calibration-curve or standard-addition dialog, in either direction between
// dialog and memory.
template <class From, class To>
void CopyPointValues(const From& f, To& t)
{
    std::copy(std::begin(f.m_fConc), std::end(f.m_fConc), std::begin(t.m_fConc));
    std::copy(std::begin(f.m_fHeight), std::end(f.m_fHeight), std::begin(t.m_fHeight));
    t.m_fUnknownConc = f.m_fUnknownConc;
    t.m_fUnknownHeight = f.m_fUnknownHeight;
    t.m_fSlope = f.m_fSlope;
    t.m_fCorrelation = f.m_fCorrelation;
    if constexpr (requires { t.m_fIntercept; })
        t.m_fIntercept = f.m_fIntercept;
    t.m_strHeader = f.m_strHeader;
    t.m_strNote = f.m_strNote;
    t.m_strXTitle = f.m_strXTitle;
    t.m_strXUnit = f.m_strXUnit;
    t.m_strYTitle = f.m_strYTitle;
    t.m_strYUnit = f.m_strYUnit;
}

// Runs the dialog on the remembered values, which take the dialog's values back when it ends
// with OK or Plot. True when Plot ended it.
template <class D, class V>
bool RunPointDialog(D& dlg, V& remembered)
{
    CopyPointValues(remembered, dlg);
    if (dlg.DoModal() != plat::kIdOk)
        return false;
    CopyPointValues(dlg, remembered);
    return dlg.m_iPlotRequest != 0;
}

bool AllEqual(const float* v, int n)
{
    return std::all_of(v, v + n, [v](float a) { return a == v[0]; });
}

} // namespace

// The points of a calibration-curve or standard-addition dialog become the display data of an
// X-Y plot with its texts.
static int PlotAnalysisPoints(CEcDoc& doc, const CPointAnalysis& dlg)
{
    const int n = dlg.m_nPoints;
    if (AllEqual(dlg.m_fX, n)) {
        doc.ShowError(kDocErrXPointsEqual);
        return 0;
    }
    if (AllEqual(dlg.m_fY, n)) {
        doc.ShowError(kDocErrYPointsEqual);
        return 0;
    }
    if (!doc.HasDataArrays())
        return 0;
    std::copy(dlg.m_fX, dlg.m_fX + n, doc.m_pDispX);
    std::copy(dlg.m_fY, dlg.m_fY + n, doc.m_pDispY);
    CParamBlock& d = doc.m_data;
    d.m_strHeader = dlg.m_strHeader;
    d.m_strText5 = dlg.m_strXTitle;
    d.m_strText6 = dlg.m_strXUnit;
    d.m_strText7 = dlg.m_strYTitle;
    d.m_strText8 = dlg.m_strYUnit;
    d.m_iPointCount = n;
    d.m_iWindowFirst = 0;
    d.m_iWindowLast = n;
    return 1;
}

void CEcDoc::OnCalibrationCurve()
{
    if (m_iRunning || g_iEditorMode)
        return;
    CCalib dlg;
    if (!RunPointDialog(dlg, g_calib))
        return;

    m_iCalibResults = 1;
    dlg.CollectFromMembers();
    dlg.FitLine();
    g_fSampleConc = dlg.m_fUnknownConc;
    if (!PlotAnalysisPoints(*this, dlg))
        return;
    ResetPlotMode();
    m_iXYPlotMode = 1;
    m_iCalibPlot = 1;
    UpdateAllViews(nullptr);
    // The points and the flat line are plotted; the unknown's concentration of 0, which the plot
    // leaves out, is none, and that is said once.
    if (dlg.UnknownOffTheLine())
        dlg.ShowError(5);
}

void CEcDoc::OnStandardAddition()
{
    if (m_iRunning || g_iEditorMode)
        return;
    CStdadd dlg;
    if (!RunPointDialog(dlg, g_stdadd))
        return;

    m_iCalibResults = 1;
    dlg.CollectFromMembers();
    if (!PlotAnalysisPoints(*this, dlg))
        return;
    if (!dlg.ComputeLine())
        return;
    g_fSampleConc = dlg.m_fUnknownConc;
    g_fStdAddExtent = dlg.m_fUnknownConc;
    g_fStdAddSlope = dlg.m_fSlope;
    g_fStdAddIntercept = dlg.m_fUnknownHeight;
    g_fStdAddCorrelation = dlg.m_fCorrelation;
    ResetPlotMode();
    m_iXYPlotMode = 1;
    m_iStdAddPlot = 1;
    UpdateAllViews(nullptr);
}

void CEcDoc::OnDataFileReport()
{
    if (m_iRunning || g_iEditorMode)
        return;
    CReport dlg;
    CopyReport(g_report, dlg);
    dlg.m_strDataFolder = g_strDataFolder;
    dlg.m_hArrowCursor = m_hCursorArrow;
    dlg.m_hWaitCursor = m_hCursorWait;
    if (dlg.DoModal() == plat::kIdOk)
        CopyReport(dlg, g_report);
}

void CEcDoc::OnTimeDependence()
{
    if (m_iRunning || g_iEditorMode)
        return;
    CTimeDep dlg;
    CopyTimeDep(g_timeDep, dlg);
    dlg.m_hArrowCursor = m_hCursorArrow;
    dlg.m_hWaitCursor = m_hCursorWait;
    if (dlg.DoModal() != plat::kIdOk)
        return;
    CopyTimeDep(dlg, g_timeDep);
    if (!dlg.m_iPlotRequest || !HasDataArrays())
        return;

    const int n = std::clamp(dlg.m_nPoints, 0, m_iDataLength);
    std::copy(dlg.m_fTime.begin(), dlg.m_fTime.begin() + n, m_pDispX);
    std::copy(dlg.m_fValue.begin(), dlg.m_fValue.begin() + n, m_pDispY);
    const bool conc = dlg.m_iReportType == 0;
    m_data.m_strHeader = dlg.m_strHeader;
    m_data.m_strText5 = "Time";
    m_data.m_strText6 = "sec";
    m_data.m_strText7 = !dlg.m_strYTitle.empty() ? dlg.m_strYTitle : conc ? "Concentration" : "Peak Current";
    m_data.m_strText8 = !dlg.m_strYUnit.empty() ? dlg.m_strYUnit : conc ? "" : "A";
    m_data.m_iPointCount = n;
    m_data.m_iWindowFirst = 0;
    m_data.m_iWindowLast = n;
    m_iCalibResults = 0;
    ResetPlotMode();
    m_iXYPlotMode = 1;
    UpdateAllViews(nullptr);
}
