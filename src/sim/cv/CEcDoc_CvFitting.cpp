// Sim > CV Fitting: the command records a fit request and lets the views repaint; the view's
// paint runs the fit on its own device context (RunCvFitting), which takes the present data into
// the fitting workspace, lets the user edit the mechanism, runs the fit and takes the fitted
// constants and curve back. Probe approach data are fitted by the command itself.
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/View.h"
#include "platform/numtext.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "sim/cv/CCvFitter.h"
#include "sim/cv/CSimDlg.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The default beep, then the seven of the fit's start and end: the types 1, 2, 4 and 8 sound
// as the default, 16 as the error, 32 as the question and 64 as the information sound.
void FitBeeps(bool withDefault)
{
    if (withDefault)
        plat::Ui().Beep(plat::BeepKind::Default);
    using K = plat::BeepKind;
    for (const K kind : { K::Default, K::Default, K::Default, K::Default, K::Error, K::Question, K::Information })
        plat::Ui().Beep(kind);
}

} // namespace

void CEcDoc::OnCvFitting()
{
    if (tech::IsProbeCurve(m_setup.m_iTechnique)) {
        FitApproachCurve();
        return;
    }
    if (m_setup.m_iPointCount <= 0) {
        ShowError(37);
        return;
    }
    // The fit works on the plot of the present data, whose scales it takes from the view: a
    // derived plot in its place (peak parameters, X-Y, semilog ...) gives way to it first.
    if (ShowsDerivedPlot()) {
        ResetPlotMode();
        PrepareDisplayData();
    }
    CCvFitter& w = *m_pCvFitter;
    w.m_fitActive = 0;
    m_iCvFitRunning = 0;
    m_iCvFitResult = 0;
    w.m_stopRequested = 0;
    w.m_endRequested = 0;
    m_iCvFitStop = 0;
    w.m_fitPending = 1;
    m_iCvFitPending = 1;
    // The fit is drawn against potential, also under the time display.
    FollowCvFitAxis();
    UpdateAllViews(nullptr);
    // The repaint runs the whole fit inside this drain.
    plat::PumpMessages();
    w.m_stopRequested = 1;
    m_iCvFitStop = 1;
    w.m_fitPending = 0;
    m_iCvFitPending = 0;
    w.m_fitActive = 0;
    m_iCvFitRunning = 0;
    // A fit that left no result gives the time display back.
    if (FollowCvFitAxis())
        UpdateAllViews(nullptr);
}

float CEcDoc::DataPotentialIncrement() const
{
    const CParamBlock& p = m_setup;
    if (p.m_iSourceSimulation && p.m_fIncrE > 0.0f)
        return p.m_fIncrE;
    return p.m_fSampleInterval > 0.0f ? p.m_fSampleInterval : p.m_fIncrE;
}

int CEcDoc::TakeCvFitData(CCvFitter& w) const
{
    const int n = HasDataArrays() ? std::clamp(m_setup.m_iPointCount, 0, m_iDataLength) : 0;
    if (!w.TakeData(m_pRawX, m_pRawY, n))
        return 0;
    const CParamBlock& p = m_setup;
    w.m_initE = p.m_fInitE;
    w.m_highE = p.m_fHighE;
    w.m_lowE = p.m_fLowE;
    w.m_scanPolarity = p.m_fInitPN;
    w.m_segments = p.m_fSegments;
    w.m_sweepSegments = p.m_fSegments2;
    w.m_scanRate = p.m_fScanRate;
    w.m_increment = DataPotentialIncrement();
    return 1;
}

void CEcDoc::RunCvFitting(plat::DrawContext& dc)
{
    CCvFitter& w = *m_pCvFitter;
    CSimSettings& sim = m_simSetup;
    if (sim.m_system != 0 && sim.m_system != 1) {
        ShowError(16);
        return;
    }
    // The fit computes with the set-up and the settings as a data file may have brought them:
    // each is held to its dialog's bounds first.
    {
        CSimDlg settings;
        FillSimulationDialog(settings);
        if (!settings.CheckValues(simbounds::Use::Fit))
            return;
    }
    ShowViewsCursor(m_hCursorWait);
    FitBeeps(true);
    if (++g_iCvFitBusy >= 2) {
        --g_iCvFitBusy;
        return;
    }
    g_strFitWindowTitle = GetTitle();
    w.m_fitPending = 0;
    m_iCvFitPending = 0;
    w.m_fitActive = 1;
    m_iCvFitRunning = 1;
    w.m_useComputedWindow = 0;

    // The plot geometry the view recorded when the fit started.
    w.m_axisStart = m_fCvFitRangeX[0];
    w.m_axisEnd = m_fCvFitRangeX[1];
    w.m_xScale = m_fCvFitScaleX;
    w.m_yScale = m_fCvFitScaleY;
    if (m_iCvFitClientW > 0 && m_iCvFitClientH > 0) {
        w.m_canvasWidth = m_iCvFitClientW;
        w.m_canvasHeight = m_iCvFitClientH;
    }

    const int n = HasDataArrays() ? std::clamp(m_setup.m_iPointCount, 0, m_iDataLength) : 0;
    const float* rawX = m_pRawX;
    const float* rawY = m_pRawY;

    // New data: another file, another point count or other currents.
    if (w.m_fittedFile != m_strFilePath) {
        w.m_fittedFile = m_strFilePath;
        w.m_useComputedWindow = 1;
    } else if (w.m_pointCount != n || !std::equal(rawY, rawY + std::min(n, CCvFitter::kMaxPoints), w.m_measured)) {
        w.m_useComputedWindow = 1;
    }

    bool usable = true;
    if (w.m_useComputedWindow) {
        for (int r = 1; r < CCvFitter::kReactionSlots; ++r) {
            w.m_settingsK[r] = sim.m_k[r];
            w.m_settingsE0OrKb[r] = sim.m_e0OrKb[r];
            w.m_settingsAlpha[r] = sim.m_alpha[r];
        }
        w.m_settingsCapacitance = sim.m_capacitance;
        w.m_system = sim.m_system;
        // The y range the view drew (a zoom's, when zoomed), with which its scale was taken.
        w.m_yAxisStart = m_fCvFitRangeY[0];
        w.m_yRangeHigh = m_fCvFitRangeY[1];
        // A data set larger than the workspace is refused with its box (TakeData).
        usable = TakeCvFitData(w) != 0;
        if (usable) {
            for (int i = 0; i < n; ++i) {
                w.m_plotX[i] = plat::ToIntChecked((rawX[i] - w.m_axisStart) * static_cast<double>(w.m_xScale) + 2000.0, 0);
                w.m_plotYMeasured[i] =
                    plat::ToIntChecked((rawY[i] - w.m_yAxisStart) * static_cast<double>(w.m_yScale), 0) + 2000;
            }
            const float hi = n > 0 ? rawY[w.m_maxCurrentIndex] : 0.0f;
            const float lo = n > 0 ? rawY[w.m_minCurrentIndex] : 0.0f;
            usable = n > 0 && std::isfinite(hi) && std::isfinite(lo) && !(std::fabs(hi - lo) < 1e-20);
        }
        if (usable) {
            w.m_windowHigh = w.m_highE;
            w.m_windowLow = w.m_lowE;
            w.m_dimensionless = sim.m_dimensionlessCurrent;
            sim.m_startAtEquilibrium = 1;
            w.m_equationCount = 0;
            for (auto& row : w.m_equationText)
                std::fill(std::begin(row), std::end(row), u'\0');
            const bool anyConc = std::any_of(sim.m_conc + 1, sim.m_conc + CSimSettings::kSpeciesSlots,
                                             [](float c) { return c > 0.0f; });
            if (!anyConc)
                sim.m_conc[1] = 0.001f;
        } else {
            // The next fit takes the data afresh.
            w.m_fittedFile.clear();
        }
    }

    if (usable)
        EditSimulationParameters(dc);

    const int equations = std::clamp(sim.m_equationCount, 0, CCvFitter::kReactionSlots - 1);
    if (!usable || (sim.m_system != 0 && sim.m_system != 1) || equations <= 0 || !sim.m_equationText[0][0]) {
        w.m_stopRequested = 1;
        m_iCvFitStop = 1;
        w.m_fitPending = 0;
        m_iCvFitPending = 0;
        w.m_fitActive = 0;
        m_iCvFitRunning = 0;
        g_strFitWindowTitle.clear();
        --g_iCvFitBusy;
        ShowViewsCursor(m_hCursorArrow);
        return;
    }

    // The mechanism and its constants.
    w.m_system = sim.m_system;
    w.m_equationCount = equations;
    for (int r = 0; r < equations; ++r)
        std::copy(std::begin(sim.m_equationText[r]), std::end(sim.m_equationText[r]), w.m_equationText[r]);
    std::fill(std::begin(w.m_equationText[equations]), std::end(w.m_equationText[equations]), u'\0');
    w.m_speciesCount = std::clamp(sim.m_speciesCount, 0, CCvFitter::kSpeciesSlots - 1);
    for (int i = 0; i <= w.m_speciesCount; ++i)
        w.m_speciesLetters[i] = sim.m_speciesLetters[i];
    if (w.m_system == 0) {
        for (int i = 1; i <= w.m_speciesCount; ++i) {
            float d = sim.m_diffusion[i];
            if (!(d > 0.0f))
                d = 5e-6f;
            w.m_diffusion[i] = std::clamp(d, 1e-20f, 0.001f);
        }
    }
    w.m_temperature = sim.m_temperature;
    for (int r = 1; r <= equations; ++r) {
        w.m_startK[r] = sim.m_k[r];
        w.m_startE0OrKb[r] = sim.m_e0OrKb[r];
        w.m_startAlpha[r] = sim.m_alpha[r];
    }
    w.m_startCapacitance = sim.m_capacitance;
    w.m_dimensionless = sim.m_dimensionlessCurrent;
    w.m_xRangeLow = m_fCvFitRangeX[1];
    w.m_xRangeHigh = m_fCvFitRangeX[0];

    // The second data block leaves the display (kept in the raw array) while the fit runs.
    const bool secondBlock = n > 0 && 2LL * n <= m_iDataLength;
    m_setup.m_iSourceFit = m_data.m_iSourceFit;
    m_data.m_iSourceFit = 0;
    if (secondBlock) {
        for (int i = n; i < 2 * n; ++i) {
            m_pRawY[i] = m_pDispY[i];
            m_pDispY[i] = 0.0f;
        }
    }
    UpdateAllViews(nullptr);
    m_iCvFitResult = 0;
    m_fCvFitError = 1e38f;
    const int taken = w.Fit(dc);
    FitBeeps(false);
    w.m_fitActive = 0;
    m_iCvFitRunning = 0;

    if (taken) {
        m_iPlotLayout = 0;
        m_iPlotWord = 0;
        m_setup.m_iSourceFit = m_data.m_iSourceFit = 1;
        m_iCvFitResult = 1;
        // The fitted constants and curve are a result not yet saved.
        m_iDataSaved = 0;
        m_fCvFitError = static_cast<float>(w.m_bestError);
        m_setup.m_fFitError = m_data.m_fFitError = m_fCvFitError;
        const int listed = std::clamp(w.m_determinedCount, 0, CCvFitter::kReactionSlots - 1);
        m_iReactions = equations;
        for (int r = 1; r <= equations; ++r) {
            std::copy(
                std::begin(w.m_equationText[r - 1]), std::end(w.m_equationText[r - 1]), sim.m_equationText[r - 1]);
            float k = static_cast<float>(w.m_fitK[r]);
            float e = static_cast<float>(w.m_fitE0OrKb[r]);
            if (std::fabs(k) < 1e-5)
                k = 0.0f;
            if (std::fabs(e) < 1e-5)
                e = 0.0f;
            if (std::find(w.m_determined + 1, w.m_determined + 1 + listed, r) != w.m_determined + 1 + listed)
                e = 1e-8f;
            m_fCvFitK[r] = k;
            sim.m_k[r] = k;
            m_fCvFitE0[r] = e;
            sim.m_e0OrKb[r] = e;
            const int kind = w.m_reactionKind[r];
            if (kind == 1 || kind == 2) {
                m_fCvFitAlpha[r] = static_cast<float>(w.m_fitAlpha[r]);
                sim.m_alpha[r] = m_fCvFitAlpha[r];
            }
            m_iReactionType[r] = kind;
            m_iFixK[r] = w.m_fixK[r];
            m_iFixE0[r] = w.m_fixE0OrKb[r];
            m_iFixAlpha[r] = w.m_fixAlpha[r];
        }
        m_fCvFitCdl = static_cast<float>(w.m_fitCapacitance);
        sim.m_capacitance = m_fCvFitCdl;
        m_iFixCdl = w.m_fixCapacitance;
        m_iHideCdl = w.m_dimensionless;
        m_fCvFitWindowE[0] = w.m_shownWindowLow;
        m_fCvFitWindowE[1] = w.m_shownWindowHigh;
        if (secondBlock) {
            const int fitted = std::min(n, w.m_pointCount);
            for (int i = 0; i < n; ++i) {
                m_pDispX[n + i] = m_pRawX[i];
                m_pRawX[n + i] = m_pDispX[n + i];
                m_pDispY[n + i] = i < fitted ? w.m_simulated[i] : 0.0f;
                m_pRawY[n + i] = m_pDispY[n + i];
            }
        }
    } else {
        m_data.m_iSourceFit = m_setup.m_iSourceFit;
        if (secondBlock) {
            for (int i = n; i < 2 * n; ++i)
                m_pDispY[i] = m_pRawY[i];
        }
    }
    g_strFitWindowTitle.clear();
    --g_iCvFitBusy;
    ShowViewsCursor(m_hCursorArrow);
    FollowCvFitAxis();
    UpdateAllViews(nullptr);
}
