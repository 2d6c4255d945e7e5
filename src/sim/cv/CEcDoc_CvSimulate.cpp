// Sim > CV Simulate: the command checks the mechanism, solves the equilibrium at Init E and
// asks the views to repaint; the view's paint then runs the simulation on its own device context
// (RunCvSimulation), and a finished simulation becomes the present data, "Sim Unsaved". On probe
// approach data it computes the theoretical approach curve (CEcDoc_ApproachCurve.cpp).
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/DataArray.h"
#include "doc/Globals.h"
#include "doc/programversion.h"
#include "engine/runglobals.h"
#include "engine/runsetupfields.h"
#include "platform/View.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "sim/cv/CCvSimEngine.h"
#include "sim/cv/CSimDlg.h"

#include <algorithm>
#include <cmath>
#include <iterator>

void CEcDoc::OnCvSimulate()
{
    if (m_iRunning || g_iEditorMode)
        return;
    const int t = m_setup.m_iTechnique;
    // Probe approach and scan curves: the theoretical approach curve.
    if (tech::IsProbeCurve(t)) {
        SimulateApproachCurve();
        return;
    }
    DropCvFitResult();
    // The fit's potential axis leaves with its result.
    if (FollowCvFitAxis())
        UpdateAllViews(nullptr);
    if (t == tech::IMP)
        return;

    // Settings from a data file or a settings file are held to their dialogs' bounds.
    CSimDlg dlg;
    FillSimulationDialog(dlg);
    if (!dlg.CheckValues(simbounds::Use::Simulation))
        return;
    dlg.m_workingMechanism = dlg.m_mechanism;
    if (!dlg.ParseMechanism() || !dlg.CheckKinetics())
        return;

    ShowViewsCursor(m_hCursorWait);
    const int solved = dlg.SolveEquilibrium();
    CSimSettings& sim = m_simSetup;
    if (solved) {
        std::copy(dlg.m_eqConc + 1, dlg.m_eqConc + CSimSettings::kSpeciesSlots, sim.m_eqConc + 1);
        std::copy(dlg.m_e0OrKb + 1, dlg.m_e0OrKb + CSimSettings::kEquationSlots, sim.m_e0OrKb + 1);
        // The run simulates the mechanism just checked: its species and equation tables.
        sim.m_speciesCount = dlg.m_speciesCount;
        sim.m_equationCount = dlg.m_equationCount;
        std::copy(std::begin(dlg.m_speciesLetters), std::end(dlg.m_speciesLetters), sim.m_speciesLetters);
        std::copy(&dlg.m_equationText[0][0],
                  &dlg.m_equationText[0][0] + CSimSettings::kEquationSlots * CSimSettings::kEquationChars,
                  &sim.m_equationText[0][0]);
    } else {
        std::copy(sim.m_conc + 1, sim.m_conc + CSimSettings::kSpeciesSlots, sim.m_eqConc + 1);
    }
    ShowViewsCursor(m_hCursorArrow);
    if (!solved)
        return;

    m_iCvSimPending = 1;
    m_iCvSimStarted = 0;
    plat::PumpMessages();
    UpdateAllViews(nullptr);
}

int CEcDoc::RunCvSimulation(plat::DrawContext& dc)
{
    // Settings changed since the request are checked again: no simulation runs on a value
    // that its dialog refuses.
    CSimDlg settings;
    FillSimulationDialog(settings);
    if (!settings.CheckValues(simbounds::Use::Simulation)) {
        m_iCvSimPending = 0;
        UpdateAllViews(nullptr);
        return 0;
    }
    CCvSimEngine engine(m_iDataLength);
    // The run-control flags of a fresh run. The sweep runs from its first step, so Reverse Scan
    // reaches it at once.
    ClearRunControlFlags();
    g_iScanStarted = 1;
    m_setup.m_iOption59 = 0;
    m_iRunning = 1;
    g_iRunning = 1;

    engine.TakeSettings(settings);
    engine.TakeGraphSettings();
    engine.m_xReverse = m_iXInvert;
    engine.m_yReverse = m_iYInvert;

    const int ok = engine.Run(dc);

    ClearRunControlFlags();
    m_iCvSimPending = 0;
    m_iRunning = 0;
    g_iRunning = 0;
    m_setup.m_iOption59 = engine.m_reversed;
    m_iPlotLayout = 0;
    if (ok)
        TakeSimulationResults(engine);
    // The views draw the present data again, new or kept.
    UpdateAllViews(nullptr);
    return ok;
}

void CEcDoc::TakeSimulationResults(const CCvSimEngine& engine)
{
    // The simulated voltammogram becomes the present data.
    CParamBlock& s = m_setup;
    engine::StampRunTime(s);
    s.m_iModel = s.m_iInstrumentModel;
    s.m_iModelRevision = g_iInstrumentModelExt;
    s.m_iHeader82 = g_iFirmwareWord;
    s.m_iHeader83 = kProgramVersion;
    s.m_fIncrE = engine.m_step;
    s.m_fSegments = engine.m_segments;
    s.m_iPointCount = engine.m_points;
    s.m_iPointCount2 = 0;
    s.m_iSourceExperiment = 0;
    s.m_iSourceDummy = 0;
    s.m_iSourceSimulation = 1;
    s.m_iSourceFit = 0;
    engine::ClearProcessingFlags(s);
    if (s.m_iTechnique == tech::CV) {
        m_iSegmentSelect = 1;
        s.m_iSegmentFrom = 1;
        s.m_iSegmentTo = static_cast<int>(engine.m_segments);
    } else {
        m_iSegmentSelect = 0;
    }
    s.m_iPeakShape = engine.m_system == 1 ? 0 : 1;
    s.m_iWindowFirst = 0;
    s.m_iWindowLast = s.m_iPointCount;
    if (HasDataArrays()) {
        CopyDataArray(m_pRawX, m_iDataLength, engine.Potentials(), engine.m_points);
        CopyDataArray(m_pRawY, m_iDataLength, engine.Currents(), engine.m_points);
    }
    m_iDisplayHalf = 0;
    m_iPlotType2 = 0;
    m_iPlotWord = 0;
    s.m_iProcFourier = 0;

    CopySetupToData();
    m_strTitle = "Sim Unsaved";
    m_readCut = CutRead();
    m_strXFromText.clear();
    m_iTitlePending = 1;
    m_iDataSaved = 0;
    // New present data end a special plot (peak parameters, X-Y, semilog ...), as a file does.
    ResetPlotMode();
    PrepareDisplayData();
    plat::Ui().Beep(plat::BeepKind::Default);
}
