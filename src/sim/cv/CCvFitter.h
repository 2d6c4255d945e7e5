// CCvFitter: the document's CV-fitting workspace. It fits a simulated cyclic voltammogram to the
// present data by adjusting the constants of the user's mechanism: start estimates from the data
// (CCvFitter_Estimates.cpp), trial curves simulated on the data's own potentials with the
// simulation engine's numerics (CCvFitter_Simulate.cpp), a simplex search on the shape error
// (CCvFitter_Search.cpp). One fixed block: nothing is allocated while a fit runs.
#pragma once

#include "platform/DrawContext.h"

#include <cstdint>
#include <memory>
#include <string>

class CCvSimEngine;
class CSimDlg;
class CSimCvFit_K;
class CCvFitter;

/// A caller that answers the two interactive steps of a fit itself (tools and tests): the CV
/// Fitting Parameter step and the return prompt. Without one the fit shows the CV Fitting
/// Parameter dialog and flashes the prompt until a click.
class CCvFitDisplay
{
public:
    virtual ~CCvFitDisplay() = default;
    /// The return prompt's place: the default returns at once.
    virtual void ReturnPrompt(CCvFitter&, plat::DrawContext&) { }
    /// The parameter step: 1 OK (the record holds the answers), 0 Cancel.
    virtual int EditParameters(CCvFitter&, CSimCvFit_K&) { return 1; }
};

class CCvFitter
{
public:
    static constexpr int kMaxPoints = 130000;
    static constexpr int kReactionSlots = 14;
    static constexpr int kSpeciesSlots = 10;
    static constexpr int kVectorSlots = 43;

    CCvFitter();
    ~CCvFitter();
    CCvFitter(const CCvFitter&) = delete;
    CCvFitter& operator=(const CCvFitter&) = delete;

    /// Shortens the exponent of a formatted number in place: a "+" right after "e" and zeros
    /// right after "e" or "e-" go, and an "e", "-" or "+" left at the end ("2e-005" becomes
    /// "2e-5", "1.5e+003" "1.5e3"). Returns the new length plus one (1 for an empty text).
    static std::size_t CompactExponent(std::string& text);
    /// Drops the trailing zeros after the decimal point of a number text, and the point when
    /// nothing follows it ("0.250" becomes "0.25", "-1.000" "-1"). Returns the new length plus
    /// one (1 for an empty text).
    static std::size_t TrimTrailingZeros(std::string& text);

    /// Copies count measured points in: the currents, the points of the largest and smallest
    /// current and the current sign. A data set above kMaxPoints is refused with a box before
    /// anything is copied (0).
    int TakeData(const float* potential, const float* current, int count);
    /// The box of a data set too large for the workspace.
    static void ShowTooManyPoints(int count);

    /// One fit: 1 when the caller is to take the results, 0 when nothing is to be taken (also
    /// when the fitted curve holds a current that is no finite number, or when no constants tried
    /// gave a current within the window: its box is shown and m_notFinite set).
    int Fit(plat::DrawContext& dc);
    /// True when every point of the fitted curve is a finite number and some constants tried gave
    /// a current within the window; else its box, m_notFinite.
    bool FittedCurveIsFinite();
    void Prepare();
    /// -1 after Cancel, 1 when a search is to run, 3 when nothing is free.
    int EditFitParameters();
    /// The skip choices the data allow (1..4).
    int SkipChoices() const;

    // Start estimates and the fitting simulation.
    void BuildPotentialAxis();
    void BuildReactionTable();
    void FindPeaks();
    void EstimateFromPeaks();
    void PrepareSearch(int mode);
    int ApplyMechanismConstraints(double* x);
    void SimulateDiffusive();
    void SimulateSurface();

    // Objective and search.
    double Evaluate(double* v, int full);
    double ComputeError();
    void RankVertices();
    int MoveVertex(plat::DrawContext& dc, int n, double (*simplex)[kVectorSlots], int* order);
    double Search(plat::DrawContext& dc);
    int PumpMessages(plat::DrawContext& dc);

    // The fit display on the view's canvas (plot box x and y from 2000, report panel right of
    // it from x 9800).
    /// The measured and the fitted curve, the window marks and their labels.
    void DrawCurves(plat::DrawContext& dc);
    /// Three dash-dot-dot lines at each end of the shown window inside the plotted potentials.
    void DrawFitWindowMarks(plat::DrawContext& dc);
    /// The marks and labels of the window drawn before the parameter step, in white.
    void EraseWindowMarks(plat::DrawContext& dc);
    /// Labels, curves and the full panel when the best error improved (always from
    /// m_maxIterations on).
    void UpdateFitDisplay(plat::DrawContext& dc, int iteration);
    /// The report panel right of the plot, or with compact the equations, the error and the
    /// time inside the plot (the view's redraw of a fitted voltammogram).
    void DrawFitPanel(plat::DrawContext& dc, int compact);
    /// "Time = hh:mm:ss": with update measured now and drawn in the panel, else the stored
    /// time drawn in the plot.
    void DrawElapsedTime(plat::DrawContext& dc, int update);
    /// The flashing "Left button down to return." until a click (m_leftButtonDown), at most
    /// 100 flashes.
    void ReturnPrompt(plat::DrawContext& dc);
    /// "FitError = %6.4g   " with the best error, its exponent shortened.
    std::string ErrorText() const;

    CCvFitDisplay* m_display = nullptr;

    // The choices that carry from one fit to the next for the program run.
    static int s_lastSkipSelection;
    static float s_lastWindowLow;
    static float s_lastWindowHigh;
    static float s_lastTolerance;

    // ---- The workspace ----
    std::uint32_t m_elapsedMs = 0;
    std::uint32_t m_startTick = 0;
    int m_system = 0;
    int m_equationCount = 0;
    int m_speciesCount = 0;
    int m_reactionKind[kReactionSlots] = {};
    int m_paramCount = 2;
    int m_freeReactionParams = 2;
    int m_freeParams = 2;
    int m_vertexOrder[kVectorSlots] = {};
    int m_freeIndex[kVectorSlots] = {};
    double m_fitK[kReactionSlots] = {};
    double m_fitE0OrKb[kReactionSlots] = {};
    double m_fitAlpha[kReactionSlots] = {};
    double m_fitCapacitance = 1.0;
    double m_surfaceScale = 1.0;
    float m_startK[kReactionSlots] = {};
    float m_startE0OrKb[kReactionSlots] = {};
    float m_startAlpha[kReactionSlots] = {};
    float m_startCapacitance = 1.0f;
    int m_settingsFit = 0;
    int m_fixK[kReactionSlots] = {};
    int m_fixE0OrKb[kReactionSlots] = {};
    int m_fixAlpha[kReactionSlots] = {};
    int m_fixCapacitance = 0;
    float m_measured[kMaxPoints] = {};
    float m_measuredScale = 1.0f;
    float m_measuredNorm[kMaxPoints] = {};
    float m_simulated[kMaxPoints] = {};
    double m_tolerance = static_cast<double>(1e-7f);
    double m_current[kVectorSlots] = {};
    double m_currentError = 1.2e20;
    double m_best[kVectorSlots] = {};
    double m_bestError = 1.2e20;
    double m_shownError = static_cast<double>(1e20f);
    double m_simplex[kVectorSlots][kVectorSlots] = {};
    double m_vertexError[kVectorSlots] = {};
    double m_settingsError = 0.0;
    float m_capacitanceEstimate = 1.0f;
    float m_sweepSign[kMaxPoints] = {};
    float m_kEstimate[kReactionSlots] = {};
    float m_e0Estimate[kReactionSlots] = {};
    int m_determinedCount = 0;
    int m_determined[kReactionSlots] = {};
    float m_settingsK[kReactionSlots] = {};
    float m_settingsE0OrKb[kReactionSlots] = {};
    float m_settingsAlpha[kReactionSlots] = {};
    float m_settingsCapacitance = 1.0f;
    char16_t m_speciesLetters[kSpeciesSlots + 1] = {};
    /// Reaction r in row r - 1, as the simulation settings keep it.
    char16_t m_equationText[kReactionSlots][8] = {};
    int m_gridPoints = 49;
    int m_gridPointsNow = 49;
    int m_pointCount = 0;
    int m_maxCurrentIndex = 0;
    int m_minCurrentIndex = 0;
    int m_reactionTable[kReactionSlots][5] = {};
    float m_sweepSegments = 2.0f;
    float m_initE = 0.0f;
    float m_highE = 0.0f;
    float m_windowHigh = 0.0f;
    float m_shownWindowHigh = 0.0f;
    float m_markedWindowHigh = 0.0f;
    float m_markedWindowLow = 0.0f;
    float m_lowE = 0.0f;
    float m_windowLow = 0.0f;
    float m_shownWindowLow = 0.0f;
    float m_axisStart = 0.0f;
    float m_axisEnd = 0.0f;
    float m_scanRate = 0.1f;
    float m_scanPolarity = 0.0f;
    float m_segments = 2.0f;
    float m_increment = 0.001f;
    float m_peakSeparation[kReactionSlots] = {};
    int m_coupleCount = 1;
    int m_coupleReactant[kSpeciesSlots] = {};
    int m_coupleProduct[kSpeciesSlots] = {};
    int m_stallCount = 0;
    int m_flatRestarts = 0;
    int m_valleyCount = 0;
    int m_peakCount = 0;
    int m_valleys[kReactionSlots] = {};
    int m_peaks[kReactionSlots] = {};
    int m_worstVertex = 0;
    int m_secondWorstVertex = 0;
    int m_bestVertex = 0;
    double m_pointPotential[kMaxPoints] = {};
    // The simulation work state.
    double m_potential = 0.0;
    double m_totalConc = 0.001;
    double m_thetaStep = 100.0; ///< RT / (F dE skip)
    double m_tempK = 298.0;
    double m_temperature = 25.0;
    double m_tau = 0.0;
    double m_diffusion[kSpeciesSlots] = {};
    double m_fraction[kSpeciesSlots] = {};
    int m_coupleIsOxidation[kReactionSlots] = {};
    int m_useComputedWindow = 1;
    int m_dimensionless = 1;
    int m_flipCurrent = 0;
    int m_stopRequested = 1;
    /// The last fit gave no result: a fitted current that is no finite number, or no current at all.
    int m_notFinite = 0;
    /// The fit's window is closing: the search ends (or does not begin) and the return prompt
    /// is answered as a click would answer it. Cleared when CV Fitting asks for a fit.
    int m_endRequested = 0;
    int m_fitPending = 0;
    int m_fitActive = 0;
    int m_panelLayout = 0;
    float m_xRangeHigh = 0.0f;
    float m_xRangeLow = 0.0f;
    float m_yAxisStart = 0.0f;
    float m_yRangeHigh = 0.0f;
    float m_xScale = 1.0f;
    float m_yScale = 1.0f;
    int m_canvasWidth = 640;
    int m_canvasHeight = 480;
    int m_plotYMeasured[kMaxPoints] = {};
    int m_plotX[kMaxPoints] = {};
    int m_plotYSimulated[kMaxPoints] = {};
    int m_skip = 1;
    int m_maxIterations = 200000;
    int m_restartCount = 0;
    plat::COLORREF m_textColour = plat::RGB(0, 63, 63);
    plat::COLORREF m_highlightColour = plat::RGB(127, 0, 0);
    std::uint8_t m_leftButtonDown = 0;
    int m_panelErrorX = 9800;
    int m_panelErrorY = 9400;
    int m_plotErrorX = 110;
    int m_plotErrorY = 880;

    /// The file of the data last taken in (a new file is new data).
    std::string m_fittedFile;

    /// Iterations of the last search (for the report).
    int m_lastIteration = 0;

private:
    /// The simulator's RT / (F dE skip) after the skip changed.
    void UpdateStepTerm();
    /// A new regular simplex around the estimates (a restart).
    void BuildSimplex();
    /// The plot y of a current.
    int PlotY(double current) const;
    /// The window ends marked on the plot: inside the plotted potentials.
    bool LowEndMarked(float low) const;
    bool HighEndMarked(float high) const;
    /// The labels of the window ends low and high, centred above the plot in colour.
    void DrawWindowLabels(plat::DrawContext& dc, float low, float high, plat::COLORREF colour);
    /// The three mark lines of the window ends low and high with the pen's colour.
    void DrawWindowLines(plat::DrawContext& dc, float low, float high, plat::COLORREF colour);

    /// The view's mapping of its plot when the fit began, and the canvas size it was made for:
    /// the message pump maps a changed canvas in proportion to it, so that the fit draws where
    /// the view drew its plot.
    plat::Point m_plotViewportOrg;
    plat::Size m_plotViewportExt;
    plat::Size m_plotCanvas;

    std::unique_ptr<CCvSimEngine> m_engine; ///< the simulation numerics, made once
    std::unique_ptr<CSimDlg> m_mechanism;   ///< the mechanism object, never shown
};
