// Rows of the precision table (PrecisionTest.cpp): the view's number texts, the macro checker's
// reading of a number, the listing's A.C. voltammetry values and the CV fit's constants.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "listing/CListData.h"
#include "listing/ListingFixture.h"
#include "macro/CMacro.h"
#include "platform/ChildFrame.h"
#include "platform/RecordingDC.h"
#include "platform/numtext.h"
#include "sim/cv/CCvFitter.h"
#include "support/KeepValues.h"
#include "technique/PrecisionCases.h"
#include "view/CEcView.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

/// Where the view writes a CV fit's window label of potential e, as an offset from 300 units left
/// of the plot box, after a fit that started on the x range a (upper end) .. b (lower end); -1
/// when no label of e is drawn.
double CvFitLabelOffset(float a, float b, float e)
{
    ectest::KeepValues keep;
    keep(g_iClientWidth) = 600;
    keep(g_iClientHeight) = 400;
    keep(g_iLastPaintTechnique);
    keep(g_iLastPaintEditor) = 0;
    for (int& show : g_iGraphShow)
        keep(show) = 1;
    keep(g_iGraphShow[8]) = 0;
    auto doc = std::make_unique<CEcDoc>();
    auto view = std::make_unique<CEcView>();
    view->AttachDocument(doc.get());
    view->SetClientSize(600, 400);
    constexpr int n = 10;
    doc->m_setup.m_iTechnique = doc->m_data.m_iTechnique = 0;
    doc->m_setup.m_iPointCount = doc->m_data.m_iPointCount = n;
    doc->m_data.m_iWindowFirst = 0;
    doc->m_data.m_iWindowLast = n;
    for (int i = 0; i < n; ++i) {
        doc->m_pDispX[i] = doc->m_pRawX[i] = 0.1f * static_cast<float>(i);
        doc->m_pDispY[i] = doc->m_pRawY[i] = 1e-6f * static_cast<float>(i);
    }
    g_iLastPaintTechnique = 0;
    doc->m_iCvFitResult = 1;
    doc->m_fCvFitError = 0.01f;
    doc->m_fCvFitRangeX[0] = a;
    doc->m_fCvFitRangeX[1] = b;
    doc->m_fCvFitWindowE[0] = e;
    doc->m_fCvFitWindowE[1] = 0.5f;
    plat::RecordingDC dc(600, 400);
    view->Draw(dc);
    const std::string label = "'" + plat::Format("%.1f", static_cast<double>(e)) + "V'";
    for (const auto& line : dc.LogicalLog()) {
        if (line.rfind("text ", 0) == 0 && line.find(label) != std::string::npos)
            return std::strtod(line.c_str() + 5, nullptr) - (view->m_iPlotX1 - 300);
    }
    return -1.0;
}

} // namespace

namespace ectest {

std::vector<PrecisionCase> PrecisionRowsCoreRunsAndFiles()
{
    std::vector<PrecisionCase> rows;

    // ---- The presentation's guards are single-precision constants.
    {
        // Impedance against time at 1 Hz with a zero Z'': the series capacitance -1 / (omega Z'')
        // divides by the float 1e-20.
        const float omega = 6.2831855f * 1.0f;
        rows.push_back({ "presentation: a zero Z'' is taken as the float 1e-20 in the series capacitance "
                         "-1 / (omega Z'') (impedance against time at 1 Hz)",
                         [](plat::ScriptedUi&) {
                             auto doc = std::make_unique<CEcDoc>();
                             CParamBlock& s = doc->m_setup;
                             s.m_iTechnique = 17;
                             s.m_iPlotData = 14;
                             s.m_iPointCount = 1;
                             s.m_fFrequency = 1.0f;
                             doc->m_pRawX[0] = 0.0f;
                             doc->m_pRawY[0] = 100.0f;
                             doc->m_pRawY[1] = 0.0f;
                             doc->PrepareDisplayData();
                             return static_cast<double>(doc->m_pDispY[0]);
                         },
                         static_cast<double>(-1.0f / (omega * 1e-20f)),
                         static_cast<double>(static_cast<float>(-1.0 / (static_cast<double>(omega) * 1e-20))) });
    }

    // ---- The CV fit window labels: the scale 5800 / (B - A) held as a float.
    rows.push_back({ "view: a CV fit window label at (E - A) x s with s = 5800 / (B - A) held as a float (the "
                     "lower end -0.2 V of 0.8 .. -0.2 V is 5800 units on)",
                     [](plat::ScriptedUi&) { return CvFitLabelOffset(0.8f, -0.2f, -0.2f); },
                     std::trunc((-0.2f - 0.8f) * (5800.0f / (-0.2f - 0.8f))),
                     std::trunc(static_cast<double>(-0.2f - 0.8f)
                                * (5800.0 / (static_cast<double>(-0.2f) - static_cast<double>(0.8f)))) });

    // ---- The view's general number form: abs(x) as a float against decimal bounds in double.
    {
        // The float of 0.9999 lies below 0.9999: four decimals, where a float bound gives three
        // ("1.000", trimmed to "1.").
        const float x = 0.9999f;
        rows.push_back({ "view's number text: the float's magnitude against the decimal 0.9999 in double precision "
                         "(the float of 0.9999 takes four decimals)",
                         [x](plat::ScriptedUi&) {
                             CEcView view;
                             return plat::ParseDouble(view.FormatValue(x));
                         },
                         plat::ParseDouble(
                             plat::Format(static_cast<double>(x) < 0.9999 ? "%.4f" : "%.3f", static_cast<double>(x))),
                         plat::ParseDouble(plat::Format(x < 0.9999f ? "%.4f" : "%.3f", static_cast<double>(x))) });
    }

    // ---- The macro checker reads a number as a double and stores it as a 32-bit float.
    {
        // Just above the midpoint of 1 and the next float: the double falls on the midpoint and
        // rounds to 1; one rounding of the decimal gives the next float.
        const char* text = "1.0000000596046448";
        rows.push_back({ "macro checker: the parameter read by the standard conversion into a double, then stored as "
                         "a 32-bit float (ei:1.0000000596046448 is 1)",
                         [text](plat::ScriptedUi&) {
                             CMacro macro;
                             macro.m_strLine = std::string("ei:") + text;
                             (void)macro.CheckLine();
                             return static_cast<double>(macro.m_fValue);
                         },
                         static_cast<double>(static_cast<float>(1.0000000596046448)),
                         static_cast<double>(1.0000000596046448f) });
    }

    // ---- The listing's A.C. voltammetry resistance with the single-precision 0.63662.
    {
        const float amplitude = 0.003f;
        const float p = 3e-6f;
        rows.push_back({ "data listing: A.C. voltammetry resistance A x 0.63662 / (m^2 / p) with 0.63662 in single "
                         "precision (3 mV, 3e-6 A in phase, none out of phase)",
                         [amplitude, p](plat::ScriptedUi&) {
                             auto list = ectest::NewListing(9, { 0.1f }, { 1e-6f, p, 0.0f });
                             list->m_bListData = 1;
                             list->m_iSigFigures = 9;
                             list->m_iDisplayQuantity = 4;
                             list->m_fAmplitude = amplitude;
                             // The value ends the point's line, in nine digits.
                             const auto lines = ectest::Lines(ectest::DialogText(*list));
                             if (lines.empty() || lines[0].rfind(',') == std::string::npos)
                                 return -1.0;
                             return static_cast<double>(
                                 static_cast<float>(plat::ParseDouble(lines[0].substr(lines[0].rfind(',') + 1))));
                         },
                         static_cast<double>((amplitude * 0.63662f) / ((p * p + 0.0f) / p)),
                         static_cast<double>(
                             static_cast<float>(static_cast<double>(amplitude) * 0.63662 / ((p * p + 0.0f) / p))) });
    }

    // ---- The CV fit's constants taken in single precision.
    rows.push_back({ "CV fit's objective: a flat simulated curve scores the float 1e30",
                     [](plat::ScriptedUi&) {
                         auto fitter = std::make_unique<CCvFitter>(); // too large for the stack
                         CCvFitter& fit = *fitter;
                         fit.m_pointCount = 3;
                         return fit.ComputeError();
                     },
                     static_cast<double>(1e30f),
                     1e30 });
    rows.push_back({ "CV fit's limits: a capacitance of 0 is raised to the float 1e-6 uF",
                     [](plat::ScriptedUi&) {
                         auto fitter = std::make_unique<CCvFitter>(); // too large for the stack
                         CCvFitter& fit = *fitter;
                         fit.m_system = 2; // simulate nothing
                         fit.m_equationCount = 1;
                         fit.m_reactionKind[1] = 1;
                         fit.m_paramCount = 4;
                         fit.m_dimensionless = 0;
                         double v[8] = { 0.0, 1.0, 0.0, 0.5, 0.0, 0.0, 0.0, 0.0 };
                         (void)fit.Evaluate(v, 1);
                         return fit.m_fitCapacitance;
                     },
                     static_cast<double>(1e-6f),
                     1e-6 });
    rows.push_back({ "CV fit's display: an error above 1e20 is held at the float 1e20",
                     [](plat::ScriptedUi&) {
                         auto fitter = std::make_unique<CCvFitter>(); // too large for the stack
                         CCvFitter& fit = *fitter;
                         plat::RecordingDC dc(640, 480);
                         fit.m_bestError = 3e20;
                         fit.UpdateFitDisplay(dc, 0);
                         return fit.m_bestError;
                     },
                     static_cast<double>(1e20f),
                     1e20 });
    return rows;
}

} // namespace ectest
