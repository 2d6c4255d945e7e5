// CCvSimEngine: the object, the run's entry, the potential programme shared by both systems,
// the run control, the reaction table and the small block algebra.
#include "sim/cv/CCvSimEngine.h"

#include "datafile/sweep.h"
#include "doc/Globals.h"
#include "engine/runglobals.h"
#include "platform/ChildFrame.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "sim/cv/CSimDlg.h"
#include "sim/cv/reactiontable.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr double kF = 96485.3;
constexpr double kR = 8.31451;
/// The largest exponent of a rate: far beyond any measurable rate, and small enough that the
/// products of two such rates in the block algebra stay finite.
constexpr double kMaxExponent = 200.0;
/// The longest sleep between two looks at the messages during the per-step pause.
constexpr int kDelaySliceMs = 50;

// A window below 10 mV; a window typed as 0.010 V passes whatever its single-precision ends.
bool TooNarrow(float a, float b)
{
    return std::fabs(static_cast<double>(a) - static_cast<double>(b)) < 0.01 - 1e-6;
}

} // namespace

CCvSimEngine::CCvSimEngine()
{
    Allocate(g_nSystemDataLength);
}

CCvSimEngine::CCvSimEngine(int dataLength)
{
    Allocate(dataLength);
}

CCvSimEngine::~CCvSimEngine()
{
    delete[] m_pPotentials;
    delete[] m_pCurrents;
}

void CCvSimEngine::Allocate(int dataLength)
{
    std::fill(std::begin(m_alpha), std::end(m_alpha), 0.5);
    std::fill(std::begin(m_diffusion), std::end(m_diffusion), 1e-5);
    std::fill(std::begin(m_lambda), std::end(m_lambda), 10.0);
    m_tempK = 298.0;
    m_dataLength = std::max(dataLength, 2);
}

bool CCvSimEngine::AllocateBlocks()
{
    // The data blocks hold the points the programme can store (at most the data length); only
    // the points stored are read back, so nothing is cleared.
    const std::size_t points = static_cast<std::size_t>(m_pointLimit) + 1;
    delete[] m_pPotentials;
    delete[] m_pCurrents;
    m_pPotentials = new (std::nothrow) float[points];
    m_pCurrents = new (std::nothrow) float[points];
    m_allocated = m_pPotentials && m_pCurrents ? static_cast<int>(points) : 0;
    if (!m_allocated)
        return false;
    if (m_system == 1)
        return true;
    BuildReactionTable();
    m_diagonalBlocks = 1;
    for (int r = 1; r < kEquationSlots && r <= m_equationCount; ++r) {
        if (m_reactions[r][1] && m_reactions[r][2] != 99 && m_reactions[r][2] != -99)
            m_diagonalBlocks = 0;
    }
    if (!m_diagonalBlocks)
        m_grid.full.reset(new (std::nothrow) GridBlocks::FullBlocks);
    return m_diagonalBlocks || m_grid.full;
}

// ---- The run -----------------------------------------------------------------------------------

int CCvSimEngine::Run(plat::DrawContext& dc)
{
    if (g_iClientWidth > 0 && g_iClientHeight > 0) {
        m_canvasWidth = g_iClientWidth;
        m_canvasHeight = g_iClientHeight;
    }
    m_points = 0;

    // The window: cyclic runs sweep between High E and Low E; linear sweeps are checked by Init E
    // and Final E but sweep by the same programme, whose segment budget divides by High E - Low E.
    if (m_technique == 1 && TooNarrow(m_finalE, m_initE)) {
        ShowWindowError(1);
        return 0;
    }
    if (m_technique == 1 ? m_highE == m_lowE : TooNarrow(m_highE, m_lowE)) {
        ShowWindowError(2);
        return 0;
    }
    m_tempK = m_tempC + 273.15;
    PrepareProgramme();
    if (!AllocateBlocks()) {
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::ShowMessage("Not enough memory for data.", "Error", plat::MsgButtons::Ok, plat::MsgIcon::Error);
        return 0;
    }

    dc.SetMapMode(plat::MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    dc.SetViewportOrg(0, m_canvasHeight);
    dc.SetViewportExt(m_canvasWidth, -m_canvasHeight);
    m_font = m_fonts[2];
    m_font.height *= 25;
    m_font.width *= 25;
    dc.SetFont(m_font);
    m_textMetrics = dc.GetTextMetrics();
    m_statusY = m_textMetrics.tmHeight + 3 * m_textMetrics.tmExternalLeading;

    PrepareDrawing(dc);

    if (m_system == 1)
        RunSurface(dc);
    else
        RunDiffusive(dc);
    DeleteGdiObjects(dc);
    if (m_notFinite) {
        ShowNotFinite();
        return 0;
    }
    return 1;
}

void CCvSimEngine::ShowWindowError(int code)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(code == 1 ? "Init E and Final E should be at least 0.010V apart."
                                : "High E and Low E should be at least 0.010V apart.",
                      "Error",
                      plat::MsgButtons::Ok,
                      plat::MsgIcon::Error);
}

void CCvSimEngine::ShowNotFinite()
{
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(
        plat::Format("The simulated current is not a finite number at E = %+.3fV: the settings are beyond "
                     "what the simulation can compute.",
                     m_potential),
        "Error",
        plat::MsgButtons::Ok,
        plat::MsgIcon::Error);
}

// ---- Potential programme -------------------------------------------------------------------------

int CCvSimEngine::PrepareProgramme()
{
    m_direction = static_cast<int>(m_scanPolarity) ? 1 : 0;
    const double high = m_highE;
    const double low = m_lowE;
    const double s1 = m_direction == 0 ? m_initE - low : high - m_initE;
    const double excursion = (m_sweepSegments - 1.0) * (high - low) + s1;

    // A whole number of millivolts plus one when the programme does not fit the data blocks at
    // 1 mV, never above 20 mV; the sample interval is a lower bound.
    const double L = m_dataLength;
    float candidate = 0.001f;
    if (L / 1000.0 - 0.001 < excursion)
        candidate = static_cast<float>(std::trunc(excursion / (L / 1000.0)) / 1000.0 + 0.001);
    candidate = std::min(candidate, 0.02f);
    m_step = std::max(0.001f, candidate);
    if (m_sampleInterval > m_step)
        m_step = m_sampleInterval;
    const double dE = m_step;

    m_profileInterval = std::max(1, static_cast<int>(0.0101 / dE));
    m_tau = m_tempK * kR / (m_scanRate * kF);
    m_thetaStep = m_tempK * kR / (dE * kF);

    const double segments = std::trunc((L - s1 / dE) / ((high - low) / dE) + 1.0);
    m_segments = static_cast<float>(std::min<double>(segments, m_sweepSegments));
    const double limit = std::round((m_segments - 1.0) * (high - low) / dE + s1 / dE + 0.001);
    m_pointLimit = limit > 0.0 ? static_cast<int>(std::min(limit, L - 1.0)) : 0;

    m_potential = m_initE;
    m_segmentCounter = 0;
    m_index = 0;
    m_points = 0;
    m_stopped = 0;
    m_notFinite = 0;
    return m_pointLimit;
}

bool CCvSimEngine::NextPotential()
{
    // The step that a data file's reader takes again to give the points their potentials.
    if (sweep::SimulationStep(m_potential, m_step, m_lowE, m_highE, m_direction))
        ++m_segmentCounter;
    if (CheckStop()) {
        m_stopped = 1;
        return false;
    }
    if (g_iReverseScan) {
        g_iReverseScan = 0;
        m_reversed = 1;
        ++m_segmentCounter;
        m_direction = m_direction ? 0 : 1;
    }
    if (m_segmentCounter >= std::trunc(m_sweepSegments))
        return false;
    m_pPotentials[m_index] = static_cast<float>(m_potential);
    return true;
}

float CCvSimEngine::StoreCurrent(double value)
{
    if (m_currentPolarity == 0)
        value = -value;
    const float stored = static_cast<float>(value);
    if (!std::isfinite(stored))
        m_notFinite = 1;
    else
        m_pCurrents[m_index] = stored;
    return stored;
}

void CCvSimEngine::StorePoint(plat::DrawContext& dc)
{
    // Once the data blocks hold the points that fit them, the run sweeps on to its last segment
    // and is drawn; each later step goes into the entry after those points, which the results
    // do not take.
    if (m_index < m_pointLimit)
        ++m_index;
    m_points = m_index;
    Delay();
    if (g_iReplotRequest)
        Replot(dc);
}

void CCvSimEngine::FinishLoop()
{
    if (m_stopped && m_segments > m_segmentCounter)
        m_segments = static_cast<float>(m_segmentCounter + 1);
}

// ---- Run control -----------------------------------------------------------------------------------

void CCvSimEngine::PumpMessages()
{
    plat::PumpMessages();
}

int CCvSimEngine::CheckStop()
{
    PumpMessages();
    if (g_iStopRun)
        return 1;
    if (g_iPaused)
        return WaitWhilePaused();
    return 0;
}

int CCvSimEngine::WaitWhilePaused()
{
    for (;;) {
        PumpMessages();
        // A reversal asked for during a pause is dropped.
        g_iReverseScan = 0;
        if (!g_iPaused)
            return 0;
        if (g_iStopRun)
            return 1;
        plat::SleepMs(1);
    }
}

void CCvSimEngine::Delay()
{
    int remaining = m_delayUs / 1000;
    while (remaining > 0 && !g_iStopRun) {
        const int slice = std::min(remaining, kDelaySliceMs);
        plat::SleepMs(slice);
        remaining -= slice;
        PumpMessages();
    }
}

// ---- Reaction table and rates -----------------------------------------------------------------

void CCvSimEngine::BuildReactionTable()
{
    simchem::BuildReactionTable(m_speciesLetters, m_equationText, m_equationCount, m_reactions);
}

void CCvSimEngine::ElectronTransferRates(int r, double e, double& kf, double& kb) const
{
    const double f = kF * (e - m_e0OrKb[r]) / (kR * m_tempK);
    const double alpha = m_alpha[r];
    const double forward = std::exp(std::clamp(-alpha * f, -kMaxExponent, kMaxExponent));
    const double backward = std::exp(std::clamp((1.0 - alpha) * f, -kMaxExponent, kMaxExponent));
    kf = m_k[r] * forward;
    kb = m_k[r] * backward;
    const double larger = std::max(forward, backward);
    if (std::fabs(m_k[r]) * larger > kMaxTransferRate) {
        const double k = std::copysign(kMaxTransferRate, m_k[r]) / larger;
        kf = k * forward;
        kb = k * backward;
    }
}

double CCvSimEngine::ChemicalRateScale(int r, double dt, double ct) const
{
    const double forward = std::fabs(m_k[r] * dt) * (m_reactions[r][2] ? ct : 1.0);
    const double backward = std::fabs(m_e0OrKb[r] * dt) * (m_reactions[r][4] ? ct : 1.0);
    const double slower = std::min(forward, backward);
    return slower > kMaxStepRate ? kMaxStepRate / slower : 1.0;
}

// ---- Block algebra ------------------------------------------------------------------------------

void CCvSimEngine::InvertBlock(const Block& block, Block& inverse) const
{
    const int n = m_speciesCount;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j)
            inverse[i][j] = block[i][j];
    }
    CSimDlg::InvertMatrix(inverse, n);
}

void CCvSimEngine::SolveWithTransferRates(const Block& g,
                                          const Block& coupling,
                                          const double* forward,
                                          const double* backward,
                                          const double* d,
                                          double* c,
                                          double* r) const
{
    constexpr int kMax = 2 * (kSlots - 1);
    const int S = m_speciesCount;
    const int P = std::min(m_etCount, kSlots - 1);
    const int n = S + P;
    // Unknowns 0..S-1 the concentrations, S..n-1 the rates; column n the right-hand side.
    double a[kMax][kMax + 1];
    for (int i = 0; i < S; ++i) {
        for (int j = 0; j < S; ++j)
            a[i][j] = g[i + 1][j + 1];
        for (int p = 0; p < P; ++p)
            a[i][S + p] = coupling[i + 1][p + 1];
        a[i][n] = d[i + 1];
    }
    // The rate law of each transfer, divided by its larger rate constant: a fast couple's row
    // then says c_X / c_Y = backward / forward, whatever the size of the constants.
    for (int p = 1; p <= P; ++p) {
        double* row = a[S + p - 1];
        std::fill(row, row + n + 1, 0.0);
        const double larger = std::max(std::fabs(forward[p]), std::fabs(backward[p]));
        const double scale = larger > 0.0 ? 1.0 / larger : 1.0;
        row[m_etReactant[p] - 1] += forward[p] * scale;
        row[m_etProduct[p] - 1] -= backward[p] * scale;
        row[S + p - 1] = -scale;
    }

    // Gaussian elimination with full pivoting; a zero pivot becomes 1e-40, as in the inverse.
    int unknown[kMax];
    for (int k = 0; k < n; ++k)
        unknown[k] = k;
    for (int k = 0; k < n; ++k) {
        int pr = k;
        int pc = k;
        double big = -1.0;
        for (int i = k; i < n; ++i) {
            for (int j = k; j < n; ++j) {
                if (std::fabs(a[i][j]) > big) {
                    big = std::fabs(a[i][j]);
                    pr = i;
                    pc = j;
                }
            }
        }
        if (pr != k)
            std::swap_ranges(a[pr] + k, a[pr] + n + 1, a[k] + k);
        if (pc != k) {
            for (int i = 0; i < n; ++i)
                std::swap(a[i][pc], a[i][k]);
            std::swap(unknown[pc], unknown[k]);
        }
        if (a[k][k] == 0.0)
            a[k][k] = 1e-40;
        for (int i = k + 1; i < n; ++i) {
            const double f = a[i][k] / a[k][k];
            if (f == 0.0)
                continue;
            for (int j = k + 1; j <= n; ++j)
                a[i][j] -= f * a[k][j];
            a[i][k] = 0.0;
        }
    }
    double x[kMax];
    for (int k = n - 1; k >= 0; --k) {
        double sum = a[k][n];
        for (int j = k + 1; j < n; ++j)
            sum -= a[k][j] * x[j];
        x[k] = sum / a[k][k];
    }
    for (int k = 0; k < n; ++k) {
        if (unknown[k] < S)
            c[unknown[k] + 1] = x[k];
        else
            r[unknown[k] - S + 1] = x[k];
    }
}

void CCvSimEngine::GaussJordan(Block& a) const
{
    CSimDlg::GaussJordan(a, m_speciesCount);
}

void CCvSimEngine::MultiplyBlocks(const Block& a, const Block& b, Block& out) const
{
    const int n = m_speciesCount;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            double sum = 0.0;
            for (int k = 1; k <= n; ++k)
                sum += a[i][k] * b[k][j];
            out[i][j] = sum;
        }
    }
}

void CCvSimEngine::MultiplyBlockVector(const Block& a, const double* x, double* y) const
{
    CSimDlg::MultiplyMatrixVector(a, x, y, m_speciesCount);
}
