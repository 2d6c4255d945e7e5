// CCvSimEngine: one simulated cyclic (or linear sweep) voltammogram of a reaction mechanism,
// computed and drawn point by point on the view's device context. Diffusive systems are solved
// by a fully implicit finite-difference scheme on an expanding grid (CCvSimEngine_Diffusive.cpp),
// surface-confined systems by one small linear system per step (CCvSimEngine_Surface.cpp); the
// live drawing is in CCvSimEngine_Drawing.cpp.
#pragma once

#include "doc/FontColor.h"
#include "graph/CGraphDraw.h"

#include <cstdint>
#include <memory>
#include <string>

class CSimDlg;

class CCvSimEngine : public CGraphDraw
{
public:
    static constexpr int kSlots = 10; ///< species 1..9, slot 0 empty
    static constexpr int kEquationSlots = 14;
    static constexpr int kGridSlots = 150;     ///< grid points 0..149
    static constexpr int kMaxGridPoints = 148; ///< N_max, so that point N_max + 1 is in the blocks

    /// A block of every grid point, [point][row][column], rows and columns 1..S.
    using Block = double[kSlots][kSlots];

    /// Allocates the data blocks at the system data length in force.
    CCvSimEngine();
    /// Allocates the data blocks at dataLength points.
    explicit CCvSimEngine(int dataLength);
    ~CCvSimEngine();

    /// The inputs from the settings of a mechanism object (potential programme, constants,
    /// species and equation tables); the initial concentrations are those at equilibrium when
    /// the settings start there (CCvSimEngine_Settings.cpp).
    void TakeSettings(const CSimDlg& settings);
    /// The current polarity, axis conventions, grid, colours and fonts of the program's settings.
    void TakeGraphSettings();

    /// One simulation on dc. 0 when the potential window is too narrow (its box shown, nothing
    /// drawn or stored) or when a current came out as no finite number (its box shown, the run
    /// ended there); else 1, also when the run was stopped.
    int Run(plat::DrawContext& dc);

    // ---- Inputs from the caller, results read after Run -----------------------------------
    plat::FontDesc m_font;     ///< the engine's text font, made by Run
    int m_currentPolarity = 1; ///< 1 cathodic positive, 0 anodic positive
    int m_potentialAxisOption = 0;
    int m_currentAxisOption = 0;
    int m_xReverse = 0;
    int m_yReverse = 0;
    int m_xGrid = 1;
    int m_yGrid = 1;
    int m_canvasWidth = 640;
    int m_canvasHeight = 480;
    int m_statusY = 0;
    int m_gridStyle = 0;
    int m_plotWords[3] = {}; ///< axis thickness, y-title rotation, colour bar
    plat::COLORREF m_colors[10] = {};
    plat::COLORREF m_textColors[9] = {};
    plat::TextMetrics m_textMetrics;
    plat::FontDesc m_fonts[3]; ///< axis numbers, axis titles, text (also the engine's font)
    int m_showProfile = 1;
    int m_dimensionless = 1;
    int m_reversed = 0; ///< out: the user reversed the scan
    int m_system = 0;   ///< 0 diffusive, 1 surface-confined
    int m_speciesCount = 2;
    int m_equationCount = 1;
    int m_gridPoints = 49;   ///< N_max
    int m_activePoints = 49; ///< N of the present step
    int m_technique = 0;     ///< 0 cyclic, 1 linear sweep voltammetry
    int m_points = 0;        ///< out: stored points
    int m_etCount = 1;
    int m_reactions[kEquationSlots][5] = {};
    int m_etReactant[kSlots] = {};
    int m_etProduct[kSlots] = {};
    int m_delayUs = 0;
    float m_initE = 0.0f;
    float m_finalE = 0.0f;
    float m_highE = 0.0f;
    float m_lowE = 0.0f;
    float m_segments = 2.0f; ///< out: segments the data blocks hold
    float m_sweepSegments = 2.0f;
    float m_scanPolarity = 0.0f; ///< 0 towards Low E first, 1 towards High E
    float m_scanRate = 0.1f;
    float m_step = 0.001f; ///< out: the potential step used
    float m_sampleInterval = 0.001f;
    float m_currentRange[4] = { -0.1f, 0.1f, -1e-6f, 1e-6f };
    float m_profileRange[4] = { 0.0f, 1.0f, 0.0f, 1.0f };
    float m_rangeWidth = 2e-15f;
    float m_fullScale = 1e-15f;
    float m_concRange = 1.0f;
    float m_distRange = 1.0f;
    double m_work[kSlots] = {};
    double m_relConc[kSlots] = {};
    double m_k[kEquationSlots] = {};
    double m_e0OrKb[kEquationSlots] = {};
    double m_alpha[kEquationSlots] = {};
    double m_conc[kSlots] = {};
    double m_diffusion[kSlots] = {};
    double m_gridX[kGridSlots] = {};
    double m_tempK = 298.0;
    double m_thetaStep = 0.0;
    double m_expBeta = 0.0;
    double m_expHalfBeta = 0.0;
    double m_tempC = 25.0;
    double m_area = 1.0;
    double m_capacitance = 0.0; ///< uF
    double m_potential = 0.0;
    double m_tau = 0.0;
    double m_etForward[kEquationSlots] = {};
    double m_etBackward[kEquationSlots] = {};
    /// Per electron-transfer step p: its net rate in the direction written at the present step,
    /// m_etForward[p] c_X - m_etBackward[p] c_Y, as the solve of the step gives it.
    double m_etRate[kEquationSlots] = {};
    int m_nonlinear = 0;
    int m_etOxidation[15] = {};
    double m_totalConc = 0.0;
    double m_lambda[kSlots] = {};
    Block m_surfaceMatrix = {}; ///< the step's matrix of the fractions, transfers apart
    std::string m_statusText;
    char16_t m_speciesLetters[kSlots] = {};
    /// Equation r in row r - 1, as the simulation settings keep it.
    char16_t m_equationText[kEquationSlots][8] = {};

    /// Potentials and currents of the stored points, entries 0..m_points - 1 (null before Run).
    const float* Potentials() const { return m_pPotentials; }
    const float* Currents() const { return m_pCurrents; }
    /// The system data length the step and the point budget are planned for.
    int DataLength() const { return m_dataLength; }
    /// Inner passes of the last diffusive step (for the nonlinear systems).
    int LastPasses() const { return m_lastPasses; }

    // ---- Internal operations, public for the tests -----------------------------------------
    void BuildReactionTable();
    void RunDiffusive(plat::DrawContext& dc);
    void RunSurface(plat::DrawContext& dc);
    /// Scaling, grid, couplings and bulk concentrations (m_conc) of a diffusive run of
    /// totalSteps steps of m_step; needs m_reactions, m_tau and m_thetaStep.
    void SetUpDiffusiveGrid(double totalSteps);
    /// The grid points in use after `steps` steps (at most m_gridPoints).
    int ActiveGridPoints(double steps) const;
    /// One step of the diffusive system at m_potential on m_activePoints grid points, with at
    /// most maxPasses linearisation passes; returns the dimensionless current.
    double StepDiffusive(int maxPasses);
    /// One step of the surface system at m_potential; returns the dimensionless current.
    double StepSurface();
    void AssembleBlocks();
    void SolveBlocks();
    void EliminateBlocks();
    void SweepRightSide();
    void BackSubstitute();
    void BuildSurfaceMatrix();
    /// The terms of the chemical step `row` in the row of its species in `slot` (1, 2 reactants,
    /// 3, 4 products): rate constants times dt, second-order forms linearised about pv (the
    /// constant terms into b), ct the total concentration.
    static void AddChemicalTerms(
        Block& a, double* b, const double* pv, const int* row, int slot, double kfdt, double kbdt, double ct);
    /// Solves g c + coupling r = d for the concentrations c (1..S) and the net rates r (1..P,
    /// P = m_etCount) of the electron transfers, r_p = forward[p] c[X_p] - backward[p] c[Y_p]
    /// with X_p, Y_p of m_etReactant and m_etProduct; coupling is [species][p]. The rates are
    /// unknowns of their own, so that rates far beyond the rest of the system (a couple at its
    /// equilibrium) neither swamp g nor leave r as the difference of two huge terms.
    void SolveWithTransferRates(const Block& g,
                                const Block& coupling,
                                const double* forward,
                                const double* backward,
                                const double* d,
                                double* c,
                                double* r) const;
    /// inverse = block^-1 over rows and columns 1..S, block unchanged.
    void InvertBlock(const Block& block, Block& inverse) const;
    void GaussJordan(Block& a) const;
    void MultiplyBlocks(const Block& a, const Block& b, Block& out) const;
    void MultiplyBlockVector(const Block& a, const double* x, double* y) const;
    /// Pumps messages; 1 when Stop is set (also from a pause).
    int CheckStop();
    int WaitWhilePaused();
    void PumpMessages();
    /// The per-step pause, in slices that keep the messages moving and end at Stop.
    void Delay();
    void ShowWindowError(int code);
    /// The box of a run that ended at a current that is no finite number.
    void ShowNotFinite();
    /// The factor of both rate constants of chemical step r over steps of dt, ct the total
    /// concentration (which a direction with two species takes as a factor). A step fast in both
    /// directions is at its equilibrium within every step: beyond kMaxStepRate in one step of its
    /// slower direction the equilibrium no longer changes the result, but its rates would swamp
    /// the rest of the block in double precision. Such a step is lowered alike in both
    /// directions, keeping their ratio, until the slower one is kMaxStepRate; any other has 1.
    double ChemicalRateScale(int r, double dt, double ct) const;
    /// The slower direction's rate of one step above which a chemical step is lowered.
    static constexpr double kMaxStepRate = 1e8;
    /// The largest rate constant (cm/s) of an electron transfer that refines the grid: at it a
    /// couple is at its equilibrium at every step of any programme the dialogs take, and a finer
    /// grid would only spend precision on a layer that nothing happens in.
    static constexpr double kMaxTransferGridRate = 1e12;
    /// The larger rate of an electron transfer at most (cm/s): beyond it the two are lowered
    /// alike, keeping their ratio, which is all of such a couple that the solve still sees.
    static constexpr double kMaxTransferRate = 1e200;
    /// k_forward and k_backward (as written: reduction) of an electron transfer at potential e.
    void ElectronTransferRates(int r, double e, double& kf, double& kb) const;

    // ---- Drawing (CCvSimEngine_Drawing.cpp) -------------------------------------------------
    void SelectCurrentPanel(plat::DrawContext& dc);
    void SelectProfilePanel(plat::DrawContext& dc);
    void SelectWholeClient(plat::DrawContext& dc);
    int IsXReversed() const;
    int IsYReversed() const;
    void AutoscaleCurrent(plat::DrawContext& dc, float current);
    void Replot(plat::DrawContext& dc);
    /// Background, panels, titles and the species legend at the start of Run.
    void PrepareDrawing(plat::DrawContext& dc);
    /// The value brought into the present y range for plotting.
    float WrapIntoRange(float v) const;
    /// The concentration panel: profiles (diffusive) or levels (surface) of every species.
    void DrawProfiles(plat::DrawContext& dc);
    /// Scaling and the point of the step just computed; its status line when the last one is a
    /// display frame old.
    void DrawPoint(plat::DrawContext& dc, float e, float current);
    /// The status line of the last point drawn, unless it has been written.
    void WriteStatus(plat::DrawContext& dc);

    // The grid blocks of the diffusive system, one block or vector of species per grid point.
    // Every entry is written before it is read (points 0..N_max + 1, species 1..S), so the blocks
    // are not cleared when they are made. The full blocks of every point are made only for
    // mechanisms with chemical steps: without them every block of points 1..N is diagonal and the
    // elimination keeps the diagonals alone.
    struct GridBlocks
    {
        using Vector = double[kSlots];

        struct FullBlocks
        {
            Block A[kGridSlots];    ///< diagonal block of every point
            Block B[kGridSlots];    ///< eliminated diagonal blocks
            Block Binv[kGridSlots]; ///< their inverses
        };

        std::unique_ptr<FullBlocks> full;
        Vector lower[kGridSlots];       ///< coupling to the electrode-side neighbour
        Vector upper[kGridSlots];       ///< coupling to the bulk-side neighbour
        Vector d[kGridSlots];           ///< eliminated right-hand sides
        Vector old[kGridSlots];         ///< relative concentrations of the previous step
        Vector c[kGridSlots];           ///< relative concentrations of the present step
        Vector b[kGridSlots];           ///< right-hand sides
        Vector prev[kGridSlots];        ///< previous inner iterate
        Vector diagExcess[kGridSlots];  ///< B - Lo of the diagonal elimination
        Vector diagBinv[kGridSlots];    ///< 1 / B
        Vector sweepFactor[kGridSlots]; ///< Up[j] Binv[j+1]
    };

private:
    void Allocate(int dataLength);
    /// The data blocks for the planned points and the grid blocks; false when memory ran short.
    bool AllocateBlocks();
    /// Step, refresh interval, tau, segment budget and point limit of the run; returns P.
    int PrepareProgramme();
    /// Moves the potential one step and applies the run control. False when the run ends here.
    bool NextPotential();
    /// Stores the current of the present point, negated for Current Polarity anodic positive,
    /// and returns it; one that is no finite number is not stored and ends the run (m_notFinite).
    float StoreCurrent(double value);
    /// After the step was drawn: index, point count, delay and replot.
    void StorePoint(plat::DrawContext& dc);
    /// Stop lowers the segment count to the segments begun.
    void FinishLoop();
    void PlotStoredPoints(plat::DrawContext& dc);

    int m_dataLength = 0;
    float* m_pPotentials = nullptr;
    float* m_pCurrents = nullptr;
    GridBlocks m_grid;

    // Loop state shared by the two systems.
    int m_direction = 0; ///< 0 negative, 1 positive
    int m_segmentCounter = 0;
    int m_index = 0;
    int m_pointLimit = 0; ///< P
    int m_profileInterval = 1;
    int m_stopped = 0;
    int m_notFinite = 0; ///< the run ended at a current that is no finite number
    int m_lastPasses = 0;
    int m_allocated = 0;         ///< entries of the data blocks
    int m_diagonalBlocks = 0;    ///< no chemical step: the grid blocks are diagonal
    int m_eliminatedPoints = -1; ///< N of the diagonal elimination kept
    static constexpr int kStatusIntervalMs = 20;
    std::int64_t m_statusMs = -kStatusIntervalMs;
    int m_statusPending = 0;
    unsigned m_statusCount = 0;
    int m_statusSegment = 1;
    float m_statusE = 0.0f;
    float m_statusCurrent = 0.0f;
    double m_lambdaMax = 0.0;
    double m_refDiffusion = 1e-5;
    double m_boundaryH = 0.0;
};
