// The text the view writes on the graph: inserted texts at their data positions, the header and
// parameter lines of the right-hand column (one line list per technique), the results gate and
// the printed page's footer.
#include "datafile/TextFormat.h"
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "graph/CGraphDraw.h"
#include "platform/numtext.h"
#include "view/CEcView.h"
#include "view/ViewFields.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Both ends count as inside, so 2100 to 2199 covers a whole hundred of model numbers. The model is
// read from the document's setup, not from its data block.
bool ModelIn(const CEcDoc& doc, int low, int high)
{
    const int model = doc.m_setup.m_iInstrumentModel;
    return model >= low && model <= high;
}

// The cycle counts of the impedance bands 1-10 Hz down to 0.0001-0.001 Hz follow the six
// decades above them in the data file's table.
float ImpCycles(const CParamBlock& d, int band)
{
    // Band 0 reads entry 6 and band 4 reads entry 10. There is no range check, so callers must
    // keep band within 0 to 4. DrawSisecmLines passes 1 and uses entry 7 as the probe's segment
    // count.
    return d.m_fImpCycles[6 + band];
}

} // namespace

// Expects year, month, day, hour, minute and second in that order, which is how DrawHeaderLines
// packs them.
std::string CEcView::RunDateText(const int runTime[6])
{
    const int month = runTime[1];
    std::string text;
    // MonthText is called for months 1 to 12; any other month leaves out both the name and the
    // comma after the day.
    if (month >= 1 && month <= 12)
        text = textformat::MonthText(month) + plat::Format("%i, ", runTime[2]);
    else
        text = plat::Format("%i", runTime[2]);
    text += plat::Format("%i", runTime[0]);
    text += plat::Format("   %2.2d:%2.2d:%2.2d", runTime[3], runTime[4], runTime[5]);
    return text;
}

// Names come out in table order, since the flags keep no record of the order in which the steps
// were applied. Each name brings its own "; ", so the text ends with a separator. With no flag set
// the result is empty, which DrawPrintFooter uses to leave the line out.
std::string CEcView::ProcessingHistoryText(const CEcDoc& doc)
{
    const CParamBlock& d = doc.m_data;
    const struct
    {
        int flag;
        const char* item;
    } kItems[] = {
        { d.m_iProcSmooth, "Smoothing; " },       { d.m_iProcDeriv1, "1st Deriv; " },
        { d.m_iProcDeriv2, "2nd Deriv; " },       { d.m_iProcDeriv3, "3rd Deriv; " },
        { d.m_iProcDeriv4, "4th Deriv; " },       { d.m_iProcDeriv5, "5th Deriv; " },
        { d.m_iProcIntegral, "Integral; " },      { d.m_iProcSemiDeriv, "Semi-Deriv; " },
        { d.m_iProcSemiInteg, "Semi-Integ; " },   { d.m_iProcInterp, "Interpolation; " },
        { d.m_iProcBaseline, "Baseline; " },      { d.m_iProcRemoving, "Removing; " },
        { d.m_iProcModifying, "Modifying; " },    { d.m_iProcBkgndSub, "Bkgnd Sub; " },
        { d.m_iProcSignalAvrg, "Signal Avrg; " }, { d.m_iProcXMath, "X Math; " },
        { d.m_iProcYMath, "Y Math; " },
    };
    std::string text;
    for (const auto& item : kItems)
        if (item.flag)
            text += item.item;
    return text;
}

void CEcView::DrawInsertedTexts(plat::DrawContext& dc)
{
    const CEcDoc* doc = GetDocument();
    if (!doc || viewfields::XYPlot(*doc))
        return;
    plat::FontDesc font = viewfields::ScaledFont(viewfields::InsertTextFont(), m_iFontScale);
    dc.SetMapMode(plat::MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    // The negated height makes logical y grow upward from the plot origin, and 10000 units span
    // the plot in each direction, whatever the device resolution.
    dc.SetViewportOrg(m_iPlotOrgX, m_iPlotOrgY);
    dc.SetViewportExt(m_iPlotExtX, -m_iPlotExtY);
    dc.SetTextColor(viewfields::InsertTextColor());
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    // The unrotated font is selected here just to measure the line height, then put back; the loop
    // selects its own rotated copies. DrawParameterBlock measures m_iLineHeight again for its
    // font, so the value left here does not carry into the column.
    const plat::FontDesc previous = dc.SetFont(font);
    const plat::TextMetrics tm = dc.GetTextMetrics();
    m_iLineHeight = tm.tmHeight + tm.tmExternalLeading;
    dc.SetFont(previous);

    // The texts of the data shown and of their plot type: a printed file's its own.
    const CEcDoc::InsertedTexts texts = doc->ShownInsertedTexts();
    const int plotType = doc->ShownSetup().m_iPlotData;
    for (int i = 0; i < texts.count; ++i) {
        if (texts.group[i] != plotType)
            continue;
        const int x = DataToDeviceX(texts.x[i]);
        const int y = DataToDeviceY(texts.y[i]);
        // A text whose data point falls outside the plot rectangle is skipped, not moved to the
        // edge. A point exactly on an edge is still drawn.
        if (x < m_iPlotX1 || x > m_iPlotX2 || y < m_iPlotY1 || y > m_iPlotY2)
            continue;
        // Font angles are in tenths of a degree, so a stored 90 becomes 900. When printing with
        // g_iYTitleRotation at 0 the turn is mirrored: 3600 - 900 gives 2700.
        const int angle = texts.attr[i] * 10;
        int escapement = angle;
        if (m_bPrinting && g_iYTitleRotation == 0)
            escapement = 3600 - angle;
        // Both fields are set afresh for each text, so the angle of one never carries over to the
        // next although they share one font description.
        font.escapement = font.orientation = escapement;
        const plat::FontDesc before = dc.SetFont(font);
        const plat::BkMode mode = dc.SetBkMode(plat::TRANSPARENT);
        dc.TextOut(x, y, texts.text[i]);
        dc.SetBkMode(mode);
        dc.SetFont(before);
    }
}

// Prepares the mapping, font and colours of the column, then lets the header and parameter lines
// write themselves one below the other. It does not reset m_fLineIndex, so the lines start
// wherever the index stands on entry. WidestParameterLine runs this same method to measure the
// column.
void CEcView::DrawParameterBlock(plat::DrawContext& dc)
{
    const CEcDoc* doc = GetDocument();
    if (!doc || viewfields::XYPlot(*doc))
        return;
    const plat::FontDesc previous = dc.SetFont(viewfields::ScaledFont(viewfields::ParameterFont(), m_iFontScale));
    dc.SetMapMode(plat::MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    dc.SetViewportOrg(m_iParamOrgX, m_iParamOrgY);
    dc.SetViewportExt(m_iParamExtX, -m_iParamExtY);
    dc.SetTextColor(viewfields::ParameterColor());
    dc.SetBkMode(plat::TRANSPARENT);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    // Text metrics come in logical units, so they are read after the mapping is set. This happens
    // even with m_bShowParam off, so m_iLineHeight changes although no line is written.
    const plat::TextMetrics tm = dc.GetTextMetrics();
    m_iLineHeight = tm.tmHeight + tm.tmExternalLeading;
    if (m_bShowParam) {
        DrawHeaderLines(dc);
        DrawParameterLines(dc);
    }
    // Only the font is put back. Colour, background mode and alignment stay as set above, which is
    // why WidestParameterLine saves and restores them itself.
    dc.SetFont(previous);
}

// The results of the graph are drawn only on the plain single plot.
void CEcView::DrawResultsIfEnabled(plat::DrawContext& dc)
{
    const CEcDoc* doc = GetDocument();
    // Either show flag is enough, so DrawResults can be entered with m_bShowResult off and only
    // the baseline wanted.
    if (!doc || viewfields::XYPlot(*doc) || viewfields::FourierPlot(*doc) || !(m_bShowResult || m_bShowBaseline)
        || doc->m_iPlotLayout != 0)
        return;
    DrawResults(dc);
}

void CEcView::DrawPrintFooter(plat::DrawContext& dc)
{
    const CEcDoc* doc = GetDocument();
    if (!doc || viewfields::XYPlot(*doc))
        return;
    plat::FontDesc font;
    font.faceName = "Arial Narrow";
    // A negative height asks for the character height rather than the cell height. At 10000 units
    // to the page, 160 is 1.6 percent of its height.
    font.height = -160;
    font.weight = 400;
    font.outPrecision = 3;
    font.clipPrecision = 2;
    font.quality = 1;
    font.pitchAndFamily = 34;
    const plat::FontDesc previous = dc.SetFont(font);
    dc.SetMapMode(plat::MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    // The origin is the bottom left corner of the page and y grows upward, so the y of 200 used
    // below lies 2 percent above the bottom edge, with the text hanging down from it.
    dc.SetViewportOrg(0, m_iDevHeight);
    dc.SetViewportExt(m_iDevWidth, -m_iDevHeight);
    dc.SetTextColor(plat::RGB(0, 0, 0));
    dc.SetBkMode(plat::TRANSPARENT);
    const std::string history = ProcessingHistoryText(*doc);
    if (!history.empty()) {
        // The history ends at 9850 and the note starts at 150, which gives equal margins of 150
        // units. The alignment has to be switched between the two, since they share one row.
        dc.SetTextAlign(plat::TA_RIGHT | plat::TA_TOP);
        dc.TextOut(9850, 200, "DataProc:  " + history);
    }
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    dc.TextOut(150, 200, doc->m_data.m_strNote);
    dc.SetFont(previous);
}

// Handles the text in m_szLine in one of two ways: while measuring it only widens m_iWidestLine,
// otherwise it draws the line and records it in m_columnTexts. The line index moves on in both
// cases, so a measuring pass follows the same steps as a drawing pass and its caller must restore
// the index.
void CEcView::OutputLine(plat::DrawContext& dc)
{
    if (m_iMeasuringLines) {
        // The extent is logical and the result is in device units: 1200 units with a 2500 wide
        // viewport over a 10000 wide window give 300. The 64-bit product avoids overflow, the
        // absolute values allow for flipped axes, and the lower bound of 1 prevents a division by
        // zero.
        const std::int64_t logical = dc.GetTextExtent(m_szLine).cx;
        const int device =
            static_cast<int>(logical * std::abs(dc.GetViewportExt().cx) / std::max(1, std::abs(dc.GetWindowExt().cx)));
        m_iWidestLine = std::max(m_iWidestLine, device);
    } else {
        // The column starts at 9500 and runs downward. With a line height of 180 and an index of
        // 3.5, y is 9500 - 630 = 8870; the index is a float so that half-line gaps are possible.
        const int y = 9500 - plat::ToIntChecked(static_cast<double>(m_iLineHeight) * m_fLineIndex, 0);
        dc.TextOut(8000, y, m_szLine);
        // The position and text are kept just for lines really drawn, so a measuring pass adds no
        // entries. Nothing in this method clears the list.
        m_columnTexts.push_back({ { 8000, y }, m_szLine });
    }
    m_fLineIndex += 1.0f;
}

// Runs the real column code with drawing switched off, so the width cannot drift from the lines
// that would be written. The result is in device units, and it is 0 when there is no document, the
// plot is an XY plot or the parameters are hidden.
int CEcView::WidestParameterLine(plat::DrawContext& dc)
{
    const float lineIndex = m_fLineIndex;
    const int lineHeight = m_iLineHeight;
    const plat::COLORREF color = dc.GetTextColor();
    const plat::BkMode mode = dc.GetBkMode();
    const unsigned align = dc.GetTextAlign();
    m_iMeasuringLines = 1;
    m_iWidestLine = 0;
    DrawParameterBlock(dc);
    // The flag has to be cleared before returning, or later lines would be measured instead of
    // drawn.
    m_iMeasuringLines = 0;
    dc.SetTextAlign(align);
    dc.SetBkMode(mode);
    dc.SetTextColor(color);
    m_iLineHeight = lineHeight;
    // Each measured line advanced the index; without this the real column would start below the
    // space of its own dry run.
    m_fLineIndex = lineIndex;
    return m_iWidestLine;
}

void CEcView::LineText(plat::DrawContext& dc, const std::string& text)
{
    // OutputLine takes no text argument and reads m_szLine, so the text must be stored first.
    m_szLine = text;
    OutputLine(dc);
}

void CEcView::Line(plat::DrawContext& dc, const std::string& label, float value)
{
    // The sum is a new string, so the shared number buffer is free again for the next line. A
    // value of -0.6 after "Init E (V) = " reads "Init E (V) = -0.6".
    LineText(dc, label + FormatValue(value));
}

// Keeps trailing zeros, unlike Line: 0.25 with four decimals stays "0.2500". It also keeps large
// counts out of the exponent form that FormatValue uses above 1000.
void CEcView::LineFixed(plat::DrawContext& dc, const std::string& label, float value, int decimals)
{
    LineText(dc, label + FormatFixed(value, decimals));
}

void CEcView::DrawHeaderLines(plat::DrawContext& dc)
{
    const CEcDoc* doc = GetDocument();
    if (!doc)
        return;
    const CParamBlock& d = doc->m_data;
    const int runTime[6] = { d.m_iRunYear, d.m_iRunMonth, d.m_iRunDay, d.m_iRunHour, d.m_iRunMinute, d.m_iRunSecond };
    LineText(dc, RunDateText(runTime));
    LineText(dc, "Tech: " + d.m_strTechName);
    // While several files are printed, the title comes from m_strPrintTitle instead of the
    // document's own title.
    LineText(dc, "File: " + (m_iPrintingMultiple ? m_strPrintTitle : doc->m_strTitle));
    // Half a line of space separates the header from the parameters: three lines from index 0
    // leave it at 3.5.
    m_fLineIndex += 0.5f;
}

// Writes one numbered line, with its label, source field and condition. The conditions sit here so
// that the lists in DrawParameterLines can name a line without testing for it. A suppressed line
// takes no space, because the index moves only in OutputLine, and a number without a case writes
// nothing. k picks the step or segment for the lines that come in sets of six.
void CEcView::DrawCatalogueLine(plat::DrawContext& dc, const CEcDoc& doc, int number, int k)
{
    const CParamBlock& d = doc.m_data;
    const float* stepT = d.m_fStepTime;
    const float* stepE = d.m_fStepE;
    // The clamp keeps the index within 0 to 5, the six steps that DrawParameterLines loops over.
    const int k6 = std::clamp(k, 0, 5);
    switch (number) {
    case 1:
        return Line(dc, "Init E (V) = ", d.m_fInitE);
    case 2:
        return Line(dc, "High E (V) = ", d.m_fHighE);
    case 3:
        return Line(dc, "High E Limit (V) = ", d.m_fHighE);
    case 4:
        if (stepT[2] != 0.0f)
            Line(dc, "High E Hold Time (s) = ", stepT[2]);
        return;
    case 5:
        if (stepT[3] != 0.0f)
            Line(dc, "Low E Hold Time (s) = ", stepT[3]);
        return;
    case 6:
    case 7:
        // Time limits: the current switches by time (priority 1).
        if (d.m_iPriority == 1)
            Line(dc, number == 6 ? "Cathodic Time (s) = " : "Anodic Time (s) = ", stepT[number - 6]);
        return;
    case 8:
        if (stepT[2] != 0.0f)
            Line(dc, "Pulse Time (s) = ", stepT[0]);
        return;
    case 9:
        return Line(dc, "Rest Time (s) = ", stepT[1]);
    case 10:
        if (stepT[2] != 0.0f)
            Line(dc, "Anadic Pulse Time (s) = ", stepT[0]);
        return;
    case 11:
        return Line(dc, "Anodic Rest Time (s) = ", stepT[2]);
    case 12:
        if (stepT[3] != 0.0f)
            Line(dc, "Cathodic Pulse Time (s) = ", stepT[1]);
        return;
    case 13:
        return Line(dc, "Cathodic Rest Time (s) = ", stepT[3]);
    case 14:
        return Line(dc, "Low E (V) = ", d.m_fLowE);
    // Depends on the final potential being switched on, while number 17 prints the same field
    // unconditionally for techniques that list it.
    case 15:
        if (d.m_iFinalEOn)
            Line(dc, "Final E (V) = ", d.m_fFinalE);
        return;
    case 16:
        return Line(dc, "Low E Limit (V) = ", d.m_fLowE);
    case 17:
        return Line(dc, "Final E (V) = ", d.m_fFinalE);
    case 18:
        // The sweep centred on the open-circuit potential: its word says a centre potential
        // applies, also one measured as 0.
        if (d.m_iInitEMode != 0)
            LineFixed(dc, "Center E (V) = ", d.m_fCenterE, 4);
        return;
    case 19:
        if (d.m_iEcnMode != 0)
            LineFixed(dc, "OC E (V) = ", d.m_fCenterE, 4);
        return;
    case 20:
        return Line(dc, "Probe E (V) = ", d.m_fProbeE);
    case 21:
        return Line(dc, "Probe E On (V) = ", d.m_fProbeEOn);
    case 22:
    case 23:
        // The substrate is the second electrode.
        if (d.m_iE2On)
            Line(dc, "Subt. E (V) = ", number == 22 ? d.m_fSubstrateE : d.m_fSubstrateE2);
        return;
    case 24:
    case 25:
    case 26:
    case 27: {
        // 24 and 25 give step 0, 26 and 27 give step 1; even numbers print the potential and odd
        // ones the time. A step that is too short loses both lines. The limit lies just under 0.01
        // because a float 0.01 is slightly less than the decimal value.
        const int i = (number - 24) / 2;
        if (static_cast<double>(stepT[i]) >= 0.0099) {
            if (number % 2 == 0)
                Line(dc, i == 0 ? "E1 (V) = " : "E2 (V) = ", stepE[i]);
            else
                Line(dc, i == 0 ? "t1 (s) = " : "t2 (s) = ", stepT[i]);
        }
        return;
    }
    case 28:
        return Line(dc, "E3 (V) = ", stepE[2]);
    case 29:
        return Line(dc, "t3 (s) = ", stepT[2]);
    case 30:
        return Line(dc, "Te On (s) = ", stepT[0]);
    case 31:
        return Line(dc, "Te Off (s) = ", stepT[1]);
    case 32:
        return Line(dc, "T Sonic (s) = ", stepT[2]);
    case 33:
        return Line(dc, "E Incr (V) = ", d.m_fIncrE);
    case 34:
        return Line(dc, "Incr E (V) = ", d.m_fIncrE);
    case 35:
        return LineText(dc, std::string("Init P/N = ") + (d.m_fInitPN != 0.0f ? "P" : "N"));
    case 36:
        return Line(dc, "Scan Rate (V/s) = ", d.m_fScanRate);
    case 37:
        return Line(dc, "Scan Rate (A/s) = ", d.m_fScanRate);
    case 38:
        return LineFixed(dc, "Total Data Points = ", d.m_fTotalPoints, 0);
    // m_fRunTime changes meaning with the technique: points per sine here, a sample interval in 46
    // and a run time in 96. A list must use the number that fits its technique.
    case 39:
        return LineFixed(dc, "Data Points per Sine = ", d.m_fRunTime, 0);
    case 40:
        return Line(dc, "Segment = ", d.m_fSegments);
    case 41:
        return Line(dc, "Init E (V) = ", d.m_fSegInitE[k6]);
    case 42:
        return Line(dc, "Final E (V) = ", d.m_fSegFinalE[k6]);
    case 43:
        return Line(dc, "Scan Rate (V/s) = ", d.m_fSegScanRate[k6]);
    case 44:
        return Line(dc, "Step E (V) = ", stepE[k6]);
    case 45:
        return Line(dc, "Step Time (s) = ", stepT[k6]);
    case 46:
        return Line(dc, "Smpl Interval (s) = ", d.m_fRunTime);
    case 47: {
        // 12, 13 and 14 stand for combined displays. Other values are zero-based segments shown
        // from 1, so 0 reads "Segment = 1".
        const int dsp = viewfields::DspData(doc);
        if (dsp == 12)
            return LineText(dc, "All Sweep Segments");
        if (dsp == 13)
            return LineText(dc, "All Step Segments");
        if (dsp == 14)
            return LineText(dc, "All Segments");
        return Line(dc, "Segment = ", static_cast<float>(dsp + 1));
    }
    case 56:
        return Line(dc, plat::Format("i%d (A) = ", k6 + 1), stepE[k6]);
    case 57:
        return Line(dc, plat::Format("E%d (V) = ", k6 + 1), stepE[k6]);
    case 58:
        return Line(dc, plat::Format("T%d (s) = ", k6 + 1), stepT[k6]);
    // Steps 7 to 12 are kept in the segment arrays, the potentials in m_fSegInitE and the times in
    // m_fSegFinalE. Index 0 is therefore labelled E7 here and T7 in the next case.
    case 59:
        return Line(dc, plat::Format("E%d (V) = ", k6 + 7), d.m_fSegInitE[k6]);
    case 60:
        return Line(dc, plat::Format("T%d (s) = ", k6 + 7), d.m_fSegFinalE[k6]);
    case 61:
        return Line(dc, plat::Format("Smpl Width %d (s) = ", k6 + 1), d.m_fSegScanRate[k6]);
    case 62:
        return Line(dc, "Cycle = ", d.m_fSegments);
    case 63:
        return Line(dc, "Step = ", d.m_fSegments);
    case 64:
        return Line(dc, "Smpl Interval (V) = ", d.m_fSampleInterval);
    case 65:
        return Line(dc, "Smpl Intvl (s) = ", d.m_fSampleInterval);
    case 66:
        return Line(dc, "Data Interval (s) = ", d.m_fSampleInterval);
    case 67:
        // Rotation during the run (the data block's copy of the rotate-during-run option).
        if (d.m_iOption18 && static_cast<double>(d.m_fRdeRate) >= 10.0)
            Line(dc, "RDE Rate (rpm) = ", d.m_fRdeRate);
        return;
    case 68:
        return Line(dc, "RDE Rate (rpm) = ", d.m_fRdeRate);
    case 69:
        return Line(dc, "Hold Time at Ef (s) = ", d.m_fHoldTime);
    case 70:
        return Line(dc, "Quiet Time (s) = ", d.m_fQuietTime);
    case 71:
        return Line(dc, "Sample Width (s) = ", d.m_fSampleWidth);
    case 72:
        return Line(dc, "Pulse Width (s) = ", d.m_fPulseWidth);
    case 73:
        return Line(dc, "1st Pulse Width (s) = ", d.m_fPulseWidth);
    case 74:
        return Line(dc, "2nd Pulse Width (s) = ", d.m_fPulseWidth2);
    case 75:
        return Line(dc, "Pulse Period (s) = ", d.m_fPulsePeriod);
    case 76: {
        const char* const kModes[] = { "Imp FT", "Imp SF", "Imp GS" };
        // A mode outside 0 to 2 is not used as an index; the older-style choice between two labels
        // then rests on m_iOption31.
        if (d.m_iImpMode >= 0 && d.m_iImpMode <= 2)
            return LineText(dc, kModes[d.m_iImpMode]);
        return LineText(dc, d.m_iOption31 ? "Imp FT" : "Imp SF");
    }
    case 77:
        return Line(dc, "Amplitude (V) = ", d.m_fAmplitude);
    case 78:
        return Line(dc, "Modul Amp (rpm) = ", d.m_fAmplitude);
    case 79:
        return Line(dc, "Frequency (Hz) = ", d.m_fFrequency);
    case 80:
        return Line(dc, "Modul Freq (Hz) = ", d.m_fFrequency);
    case 81:
        return Line(dc, "Phase (Deg) = ", d.m_fPhase);
    case 82:
        return Line(dc, "Clean E (V) = ", stepE[0]);
    case 83:
        return Line(dc, "Clean T (s) = ", stepT[0]);
    case 84:
        return Line(dc, "Clean E1 (V) = ", stepE[0]);
    case 85:
        return Line(dc, "Clean T1 (s) = ", stepT[0]);
    case 86:
        return Line(dc, "Clean E2 (V) = ", stepE[3]);
    case 87:
        return Line(dc, "Clean T2 (s) = ", stepT[3]);
    case 88:
        return Line(dc, "Pulse E1 (V) = ", stepE[1]);
    case 89:
        return Line(dc, "Pulse T1 (s) = ", stepT[1]);
    case 90:
        return Line(dc, "Pulse E2 (V) = ", stepE[2]);
    case 91:
        return Line(dc, "Pulse T2 (s) = ", stepT[2]);
    case 92:
        return Line(dc, "Pulse E3 (V) = ", stepE[4]);
    case 93:
        return Line(dc, "Pulse T3 (s) = ", stepT[4]);
    case 94:
        return Line(dc, "Pulse E4 (V) = ", stepE[5]);
    case 95:
        return Line(dc, "Pulse T4 (s) = ", stepT[5]);
    case 96:
        return Line(dc, "Run Time (s) = ", d.m_fRunTime);
    case 97:
        return Line(dc, "Step Period (s) = ", d.m_fPulsePeriod);
    case 98:
        return Line(dc, "Sample Period (s) = ", d.m_fPulsePeriod);
    case 99:
        return Line(dc, "End i Ratio (%) = ", d.m_fEndCurrentRatio);
    // At most one end condition is printed: the ratio for mode 0, the level for mode 1, and
    // nothing for other modes.
    case 100:
        if (d.m_iEndCurrentMode == 0)
            Line(dc, "End i Ratio (%) = ", d.m_fEndCurrentRatio);
        else if (d.m_iEndCurrentMode == 1)
            Line(dc, "End i Level (A) = ", d.m_fEndCurrentLevel);
        return;
    case 101:
    case 102:
        // Both lines depend on the hold time, so the potential is never shown without its
        // duration.
        if (static_cast<double>(d.m_fHoldTime) >= 0.001) {
            if (number == 101)
                Line(dc, "Preelectrolysis E (V) = ", d.m_fPreElectrolysisE);
            else
                Line(dc, "Preelectrolysis T (s) = ", d.m_fHoldTime);
        }
        return;
    case 103:
        return Line(dc, "Current (A) = ", d.m_fCathodicCurrent);
    case 104:
        return Line(dc, "Cathodic i (A) = ", d.m_fCathodicCurrent);
    case 105:
        return Line(dc, "Anodic i (A) = ", d.m_fAnodicCurrent);
    case 106:
        return Line(dc, "Initial i (A) = ", d.m_fCathodicCurrent);
    case 107:
        return Line(dc, "Final i (A) = ", d.m_fAnodicCurrent);
    case 108:
    case 109:
        // The solution-resistance and capacitance corrections have no slot in the data file
        // yet: both read 0, and their lines are left out.
        return;
    case 110:
        // The deposition word holds 1 when the run deposited at Deposition E.
        if (d.m_iStripping && d.m_iDepositionEOff && static_cast<double>(d.m_fDepositionTime) >= 1e-6)
            Line(dc, "Deposition E (V) = ", d.m_fDepositionE);
        return;
    case 111:
        if (d.m_iStripping && static_cast<double>(d.m_fDepositionTime) >= 1e-6)
            Line(dc, "Deposition T (s) = ", d.m_fDepositionTime);
        return;
    case 112:
        return Line(dc, "High Freq (Hz) = ", d.m_fHighFreq);
    case 113:
        return Line(dc, "Low Freq (Hz) = ", d.m_fLowFreq);
    case 114:
        if (static_cast<double>(d.m_fHighFreq) > 10.0)
            Line(dc, "Meas Time (sec) = ", d.m_fMeasTime);
        return;
    case 115:
    case 116:
    case 117:
    case 118:
    case 119: {
        static const char* const kBands[] = { "Cycles (1-10Hz) = ",
                                              "Cycles (.1-1Hz) = ",
                                              "Cycles (.01-.1Hz) = ",
                                              "Cycles (.001-.01Hz) = ",
                                              "Cycles (.0001-.001Hz) = " };
        // Upper edge of each band in Hz; the lower edge is a tenth of it.
        static const double kLow[] = { 10.0, 1.0, 0.1, 0.01, 0.001 };
        const int band = number - 115;
        const double low = d.m_fLowFreq;
        const double high = d.m_fHighFreq;
        // A band shows when the measured range overlaps it. For 0.05 to 100 Hz, bands 0 to 2 show,
        // because 0.05 is below 10, 1 and 0.1, and band 3 does not, because 0.05 is not below
        // 0.01. The last band checks just the low end.
        const bool shown = band == 4 ? low < kLow[4] : low < kLow[band] && high > kLow[band] / 10.0;
        if (shown)
            Line(dc, kBands[band], ImpCycles(d, band));
        return;
    }
    case 120:
        if (doc.ShownSetup().m_iAutoSens)
            return LineText(dc, "Auto Sens");
        return Line(dc, "Sensitivity (A/V) = ", d.m_fSensitivity);
    case 121: {
        // Up to 11 the stored value is printed in A/V. Above that the unit is C/V and the value
        // follows from the index: 13 gives 1e-7, 14 gives 1e-8, 15 gives 1e-9. The test for more
        // than 11 must stay last, since it would also catch those three.
        const int index = d.m_iSensitivity;
        float value = d.m_fSensitivity;
        if (index == 13)
            value = 1e-7f;
        else if (index == 14)
            value = 1e-8f;
        else if (index == 15)
            value = 1e-9f;
        else if (index > 11)
            value = 1e-6f;
        return Line(dc, index <= 11 ? "Sensitivity (A/V) = " : "Sensitivity (C/V) = ", value);
    }
    case 122:
        // Needs both a model from 1700 to 1799 and the frequency flag. It is printed with "%.0f"
        // because Line would turn a value in the millions into an exponent.
        if (ModelIn(doc, 1700, 1799) && d.m_iQcmFreq)
            LineText(dc, plat::Format("QCM f0 (Hz) = %.0f", static_cast<double>(d.m_fQcmF0 - d.m_fQcmParam)));
        return;
    case 123:
        return Line(dc, "Max Incr (um) = ", d.m_fMaxIncr);
    case 124:
        return Line(dc, "X Distance (um) = ", d.m_fXDist);
    case 125:
        return Line(dc, "Y Distance (um) = ", d.m_fYDist);
    case 126:
        return Line(dc, "Incr. Dist. (um) = ", d.m_fIncrDist);
    case 127:
        return Line(dc, "Incr. Time (s) = ", d.m_fIncrTime);
    case 128: {
        const char* const kDirections[] = { "Scan Direction = X", "Scan Direction = Y", "Scan Direction = Z" };
        if (d.m_iScanDirection >= 0 && d.m_iScanDirection <= 2)
            LineText(dc, kDirections[d.m_iScanDirection]);
        return;
    }
    case 129:
        return Line(dc, "Withdraw Dist (um) = ", d.m_fWithdrawDist);
    case 130:
        return LineText(dc, d.m_iLongMove ? "Long Move = Y" : "Long Move = X");
    default:
        return;
    }
}

// Writes up to two groups of lines, the substrate at index 0 of the segment arrays and the probe
// at index 1. The shown setup decides for each whether it is a sweep (0) or a step (1); any other
// value leaves that electrode out.
void CEcView::DrawSisecmLines(plat::DrawContext& dc, const CEcDoc& doc)
{
    const CParamBlock& d = doc.m_data;
    auto block = [&](int electrode,
                     bool sweep,
                     float interval,
                     float widthOrRate,
                     float segments,
                     float quiet,
                     int sensitivity) {
        Line(dc, "Init E (V) = ", d.m_fSegInitE[electrode]);
        Line(dc, "Final E (V) = ", d.m_fSegFinalE[electrode]);
        if (sweep)
            Line(dc, "Scan Rate (V/s) = ", widthOrRate);
        else
            Line(dc, "Pulse Width (s) = ", widthOrRate);
        Line(dc, "Smpl Interval = ", interval);
        Line(dc, "Segment = ", segments);
        Line(dc, "Quiet Time (s) = ", quiet);
        // The argument is the negative power of ten itself. Callers pass the stored index plus
        // one, so index 5 prints "1e-6".
        LineText(dc, plat::Format("Sensitivity (A/V) = 1e-%d", sensitivity));
    };
    const int substrate = doc.ShownSetup().m_iScanDirection;
    if (substrate == 0) {
        LineText(dc, "Substrate Sweep:");
        block(0, true, d.m_fSampleInterval2, d.m_fSegScanRate[0], d.m_fSegments, d.m_fQuietTime, d.m_iSensitivity + 1);
    } else if (substrate == 1) {
        LineText(dc, "Substrate Step:");
        block(0, false, d.m_fStepTime[0], d.m_fPulseWidth, d.m_fSegments, d.m_fQuietTime, d.m_iSensitivity + 1);
    }
    const int probe = doc.ShownSetup().m_iDataChannel;
    if (probe == 0) {
        LineText(dc, " ");
        LineText(dc, "Probe Sweep:");
        // The probe has no fields of its own for some values: its sweep interval is in
        // m_fSampleWidth, its quiet time in m_fRunTime and its segment count in the impedance
        // cycle table.
        block(1, true, d.m_fSampleWidth, d.m_fSegScanRate[1], ImpCycles(d, 1), d.m_fRunTime, d.m_iSensitivity2 + 1);
    } else if (probe == 1) {
        LineText(dc, "Probe Step:");
        block(1, false, d.m_fStepTime[1], d.m_fPulseWidth2, ImpCycles(d, 1), d.m_fRunTime, d.m_iSensitivity2 + 1);
    }
}

// Picks the list of catalogue numbers for the technique that produced the data, then adds the
// common tail. The order within a list is the order on the page. An unknown technique gets no list
// but still reaches the tail.
void CEcView::DrawParameterLines(plat::DrawContext& dc)
{
    const CEcDoc* pdoc = GetDocument();
    if (!pdoc)
        return;
    const CEcDoc& doc = *pdoc;
    const CParamBlock& d = doc.m_data;
    const int technique = viewfields::DataTechnique(doc);
    auto lines = [&](std::initializer_list<int> numbers) {
        for (int number : numbers)
            DrawCatalogueLine(dc, doc, number);
    };
    const bool model21 = ModelIn(doc, 2100, 2199);
    // For CV and LSV the sensitivity is left out when the data was taken with automatic
    // sensitivity at 0.01 V/s or slower. The limit is slightly above 0.01 so that a stored 0.01
    // counts as slow.
    const bool sensitivityShown = static_cast<double>(d.m_fScanRate) > 0.0100001 || !d.m_iAutoSens;

    switch (technique) {
    case tech::CV:
        lines({ 1, 2, 14, 15, 35, 36, 40, 64, 67, 70 });
        if (sensitivityShown)
            lines({ 120 });
        lines({ 122 });
        break;
    case tech::LSV:
        lines({ 1, 17, 18, 36, 64, 67, 110, 111, 70 });
        if (sensitivityShown)
            lines({ 120 });
        lines({ 122 });
        break;
    case tech::SCV:
        lines({ 1, 17, 34 });
        // The segment count is a float, so the test sits between 1 and 2: a single segment is not
        // mentioned.
        if (static_cast<double>(d.m_fSegments) > 1.1)
            lines({ 40 });
        lines({ 71, 97, 67, 110, 111, 70, 120 });
        break;
    case tech::TAFEL:
        lines({ 1, 17, 40, 69, 36, 67, 70 });
        break;
    case tech::CA:
        lines({ 1, 2, 14, 35, 63, 72, 65, 67, 70, 120, 122 });
        break;
    case tech::CC:
        lines({ 1, 17, 63, 72, 65, 67, 70, 121 });
        break;
    case tech::DPV:
        lines({ 1, 17, 34, 77, 72 });
        if (!model21)
            lines({ 71 });
        lines({ 75, 67, 110, 111, 70, 120 });
        break;
    case tech::NPV:
        lines({ 1, 17, 34, 72 });
        if (!model21)
            lines({ 71 });
        lines({ 75, 67, 70, 120 });
        break;
    case tech::SWV:
        lines({ 1, 17, 34, 77, 79, 67, 110, 111, 70, 120 });
        break;
    case tech::ACV:
    case tech::SHACV:
        lines({ 1, 17, 34, 77, 79 });
        if (viewfields::DspData(doc) == 1)
            lines({ 81 });
        lines({ 98, 67, 110, 111, 70, 120 });
        break;
    case tech::IT:
        lines({ 1, 65, 96, 67, 70, 120, 122 });
        break;
    case tech::BE:
        lines({ 1, 99, 66, 101, 102, 96 });
        break;
    case tech::HMV:
        lines({ 1, 17, 34, 68, 80, 78, 62, 70, 120 });
        break;
    case tech::IMP:
        // Model 1800 swaps the mode line for the measuring time and the 1-10 Hz cycle count.
        if (doc.m_setup.m_iInstrumentModel == 1800)
            lines({ 1, 112, 113, 77, 67, 108, 109, 70, 114, 115, 116, 117, 118, 119 });
        else
            lines({ 1, 112, 113, 76, 77, 67, 108, 109, 70, 116, 117, 118, 119 });
        break;
    case tech::CP:
        lines({ 104, 105, 35, 66, 3, 4, 16, 5, 6, 7, 40, 67, 122 });
        break;
    case tech::PSA:
        lines({ 110, 111, 17 });
        if (ModelIn(doc, 1900, 1999))
            lines({ 103 });
        lines({ 67, 70 });
        break;
    case tech::IMPT:
        lines({ 1, 77, 79, 65, 96, 67, 70 });
        break;
    case tech::DPA:
        lines({ 82, 83, 88, 89, 90, 91, 96, 1, 70, 120 });
        break;
    case tech::TPA:
        lines({ 24, 25, 26, 27, 28, 29, 34, 1, 17, 96, 70, 120 });
        break;
    case tech::DDPA:
        lines({ 84, 85, 88, 89, 90, 91, 86, 87, 92, 93, 94, 95, 96, 1, 70, 120 });
        break;
    case tech::CPCR:
        lines({ 106, 107, 37, 66, 3, 16, 67 });
        break;
    case tech::DNPV:
        lines({ 1, 17, 34, 77, 73, 74 });
        if (!model21)
            lines({ 71 });
        lines({ 75, 67, 110, 111, 70, 120 });
        break;
    case tech::SECM:
        lines({ 20, 22, 120, 124, 125, 126, 127, 130, 100, 123, 70 });
        if (d.m_iSecmMode == 3)
            lines({ 79, 77 });
        break;
    case tech::PAC:
        lines({ 20, 22, 120, 100, 123, 129, 70 });
        break;
    case tech::PSC:
        lines({ 20, 22, 120, 124, 126, 127, 128, 70 });
        if (d.m_iSecmMode == 3)
            lines({ 79, 77 });
        break;
    case tech::OCPT:
    case tech::QCM:
        lines({ 65, 96, 122 });
        break;
    case tech::SSF: {
        const int dsp = viewfields::DspData(doc);
        if (dsp >= 0 && dsp <= 11) {
            const int k = dsp / 2;
            const int even[] = { 41, 42, 43, 64 };
            const int odd[] = { 44, 45, 46 };
            if (dsp % 2 == 0)
                for (int number : even)
                    DrawCatalogueLine(dc, doc, number, k);
            else
                for (int number : odd)
                    DrawCatalogueLine(dc, doc, number, k);
        }
        lines({ 67, 70, 120, 47 });
        break;
    }
    case tech::IMPE:
        lines({ 1, 17, 34, 79, 77, 70 });
        break;
    case tech::STEP:
        for (int k = 0; k < 6; ++k)
            if (d.m_fStepTime[k] > 0.0f) {
                DrawCatalogueLine(dc, doc, 57, k);
                DrawCatalogueLine(dc, doc, 58, k);
            }
        // m_fSegFinalE holds the times of steps 7 to 12, so a positive entry means the step is in
        // use. An unused step is skipped but the others keep their numbers, since the label comes
        // from k.
        for (int k = 0; k < 6; ++k)
            if (d.m_fSegFinalE[k] > 0.0f) {
                DrawCatalogueLine(dc, doc, 59, k);
                DrawCatalogueLine(dc, doc, 60, k);
            }
        lines({ 62, 65, 67, 70, 120 });
        break;
    case tech::SSTEP:
        for (int k = 0; k < 6; ++k)
            if (d.m_fStepTime[k] > 0.0f) {
                DrawCatalogueLine(dc, doc, 57, k);
                DrawCatalogueLine(dc, doc, 58, k);
                // The sample width belongs to a pair of steps and follows the second one, so k = 1
                // prints "Smpl Width 2". If that second step has no time, its width is skipped
                // too.
                if (k % 2 == 1)
                    DrawCatalogueLine(dc, doc, 61, k);
            }
        lines({ 62, 67, 70, 120 });
        break;
    case tech::ISTEP:
    case tech::IPAD:
        for (int k = 0; k < 6; ++k)
            if (d.m_fStepTime[k] > 0.0f) {
                // Both techniques keep their levels in the step potential array; number 56 labels
                // them as currents for ISTEP and 57 as potentials for IPAD.
                DrawCatalogueLine(dc, doc, technique == tech::ISTEP ? 56 : 57, k);
                DrawCatalogueLine(dc, doc, 58, k);
            }
        if (technique == tech::ISTEP)
            lines({ 62, 3, 16, 65, 67 });
        else
            lines({ 62, 67, 70, 120 });
        break;
    case tech::SPC:
        lines({ 20, 21, 22, 23, 120, 124, 125, 126, 127, 130, 100, 123, 129, 70 });
        break;
    case tech::SONIC:
        lines({ 103, 30, 31, 32, 62 });
        break;
    case tech::ECN:
        lines({ 19, 65, 96 });
        if (d.m_iEcnMode != 1)
            lines({ 120 });
        break;
    case tech::SMPL:
        lines({ 64, 79, 81, 120 });
        break;
    case tech::SISECM:
        DrawSisecmLines(dc, doc);
        break;
    case tech::FTACV:
        lines({ 1, 17, 79, 77, 38, 39, 40, 67, 110, 111, 70, 120 });
        break;
    case tech::ZCCC:
        lines({ 20, 22, 70, 64, 103, 123, 120 });
        break;
    case tech::GCD:
        // The same lines as CP, with the anodic current placed before the cathodic one.
        lines({ 105, 104, 35, 66, 3, 4, 16, 5, 6, 7, 40, 67, 122 });
        break;
    case tech::ACTB:
        lines({ 1, 64, 79, 77, 96, 70, 120 });
        break;
    case tech::GITT:
        lines({ 105, 104, 3, 16, 10, 11, 12, 13, 35, 66, 40 });
        break;
    case tech::PITT:
        lines({ 3, 16, 33, 8, 9, 35, 66, 40 });
        break;
    default:
        break;
    }

    // The common tail: iR compensation and the compensated resistance.
    const int irMode = doc.m_iIrCompMode[0];
    // The note needs mode 2 and a slow measurement: up to 0.04 V/s for CV and LSV, or a long
    // enough sample interval for CA and IT. The mode comes from the document, while the rate and
    // interval come from the data block.
    const bool interruptSweep = tech::IsCvOrLsv(technique) && irMode == 2 && static_cast<double>(d.m_fScanRate) <= 0.04;
    const bool interruptTime = (technique == tech::CA || technique == tech::IT) && irMode == 2
        && static_cast<double>(d.m_fSampleInterval) >= 0.02;
    if (interruptSweep || interruptTime)
        LineText(dc, "Current Interrupt iR Comp Applied");
    // The uncompensated resistance appears only below a compensated one of at least 0.001 ohm, and
    // only when it is not 0.
    if (static_cast<double>(d.m_fParam56) >= 0.001) {
        Line(dc, "Comp R (ohm) = ", d.m_fParam56);
        if (d.m_fParam58 != 0.0f)
            Line(dc, "UC R (ohm) = ", d.m_fParam58);
    }
    // Leaves half a line of space before whatever is written next in the column, even when the
    // technique had no lines of its own.
    m_fLineIndex += 0.5f;
}
