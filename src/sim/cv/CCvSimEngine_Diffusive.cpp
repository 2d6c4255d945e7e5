// CCvSimEngine, diffusive system: every species diffuses to a planar electrode, electron
// transfers follow Butler-Volmer kinetics at the electrode, chemical steps run everywhere. The
// scheme is fully implicit on an exponentially expanding grid that grows with elapsed time; each
// step is a block-tridiagonal system (one block of species per grid point) with second-order
// steps linearised about the previous inner iterate.
#include "sim/cv/CCvSimEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr double kF = 96485.3;
constexpr double kBeta = 0.2;
constexpr int kMaxInnerPasses = 10;

bool IsTransfer(int code)
{
    return code == 99 || code == -99;
}

// Grid points reaching about six diffusion lengths after `steps` steps.
int GridPointsFor(double lambdaMax, double steps, double expBeta)
{
    const double n =
        std::trunc(std::log(1.0 + 6.0 * expBeta * std::sqrt(lambdaMax * std::max(steps, 0.0))) / kBeta + 1.0);
    if (!(n >= 1.0))
        return 1;
    return static_cast<int>(std::min(n, static_cast<double>(CCvSimEngine::kMaxGridPoints)));
}

} // namespace

void CCvSimEngine::RunDiffusive(plat::DrawContext& dc)
{
    BuildReactionTable();
    PrepareProgramme();
    const double dE = m_step;
    const double s1 = static_cast<int>(m_scanPolarity) ? m_highE - m_initE : m_initE - m_lowE;
    SetUpDiffusiveGrid((m_sweepSegments - 1.0) * (static_cast<double>(m_highE) - m_lowE) / dE + s1 / dE);
    const double ampScale = kF * m_area * m_totalConc / 1000.0 * std::sqrt(m_refDiffusion / m_tau);

    for (int step = 0;; ++step) {
        m_activePoints = ActiveGridPoints(m_index);
        if (!NextPotential())
            break;
        double charging = m_capacitance * 1e-6 * m_scanRate;
        if (m_direction == 1)
            charging = -charging;

        const double psi = StepDiffusive(kMaxInnerPasses);
        const float stored = StoreCurrent(m_dimensionless ? psi : psi * ampScale + charging);
        if (m_notFinite)
            break;

        if (m_showProfile && step % m_profileInterval == 0)
            DrawProfiles(dc);
        DrawPoint(dc, static_cast<float>(m_potential), stored);
        StorePoint(dc);
    }
    FinishLoop();
    WriteStatus(dc);
}

int CCvSimEngine::ActiveGridPoints(double steps) const
{
    // The first step too spans the distance diffusion covers in one step: a grid of one point
    // would hold the bulk a first spacing from the electrode, and at the fine spacing of a fast
    // rate draw a current across it that no diffusion layer carries.
    return std::min(GridPointsFor(m_lambdaMax, std::max(steps, 1.0), m_expBeta), m_gridPoints);
}

void CCvSimEngine::SetUpDiffusiveGrid(double totalSteps)
{
    GridBlocks& g = m_grid;
    const int S = std::clamp(m_speciesCount, 1, kSlots - 1);
    m_speciesCount = S;
    const int equations = std::clamp(m_equationCount, 0, kEquationSlots - 1);
    const double dE = m_step;

    // Scaling: the fastest rate and the diffusion coefficients set the first grid spacing. A
    // chemical step counts with the rates its steps take, an electron transfer with at most
    // kMaxTransferGridRate.
    m_totalConc = 0.0;
    for (int i = 1; i <= S; ++i)
        m_totalConc += m_conc[i];
    double kMax = 10.0;
    for (int r = 1; r <= equations; ++r) {
        if (IsTransfer(m_reactions[r][2])) {
            kMax = std::max(kMax, std::min(m_k[r], kMaxTransferGridRate));
            continue;
        }
        const double scale = m_reactions[r][1] ? ChemicalRateScale(r, m_tau / m_thetaStep, m_totalConc) : 1.0;
        kMax = std::max({ kMax, m_k[r] * scale, m_e0OrKb[r] * scale });
    }
    double dMin = 1.0;
    double dMax = 0.0;
    for (int i = 1; i <= S; ++i) {
        dMin = std::min(dMin, m_diffusion[i]);
        dMax = std::max(dMax, m_diffusion[i]);
    }
    dMin = std::max(dMin, 1e-15);
    dMax = std::max(dMax, 1e-15);
    if (dMax / dMin * kMax * dE / 0.001 > 1e20)
        dMin = dMax * kMax * dE / 1e17;
    const double d1 = std::max(m_diffusion[1], 1e-15);
    const double lambda1 = d1 / dMin * kMax * dE / 0.001;
    m_lambdaMax = 0.0;
    for (int i = 1; i <= S; ++i) {
        m_lambda[i] = std::max(std::max(m_diffusion[i], 1e-15) / d1 * lambda1, 1e-20);
        m_lambdaMax = std::max(m_lambdaMax, m_lambda[i]);
    }

    // The grid: x_j = (e^((j - 1/2) beta) - 1) / (e^beta - 1) in units of the first spacing.
    m_expBeta = std::exp(kBeta) - 1.0;
    m_expHalfBeta = std::exp(kBeta / 2.0) - 1.0;
    for (int j = 0; j < kGridSlots; ++j)
        m_gridX[j] = (std::exp((j - 0.5) * kBeta) - 1.0) / m_expBeta;
    m_gridPoints = GridPointsFor(m_lambdaMax, totalSteps, m_expBeta);
    const int nMax = m_gridPoints;

    // Relative concentrations: the bulk everywhere.
    for (int i = 1; i <= S; ++i)
        m_relConc[i] = m_totalConc > 0.0 ? m_conc[i] / m_totalConc : 0.0;
    for (int j = 0; j <= nMax + 1; ++j) {
        for (int i = 1; i <= S; ++i)
            g.old[j][i] = g.c[j][i] = g.b[j][i] = g.prev[j][i] = m_relConc[i];
    }
    for (int i = 1; i <= S; ++i) {
        const double l = m_lambda[i];
        g.lower[1][i] = l * m_expBeta / m_expHalfBeta;
        g.upper[1][i] = std::exp(-kBeta / 2.0) * l;
        for (int j = 2; j <= nMax; ++j) {
            g.lower[j][i] = l * std::exp(2.0 * kBeta * (1.25 - j));
            g.upper[j][i] = l * std::exp(2.0 * kBeta * (0.75 - j));
        }
    }

    // The reference diffusion coefficient of the current: the reactant of the first electron
    // transfer, in the order the assembly finds them; the boundary distance h.
    m_refDiffusion = d1;
    for (int i = 1, found = 0; i <= S && !found; ++i) {
        for (int r = 1; r <= equations && !found; ++r) {
            if (IsTransfer(m_reactions[r][2]) && m_reactions[r][1] == i) {
                m_refDiffusion = std::max(m_diffusion[i], 1e-15);
                found = 1;
            }
        }
    }
    const double dx0 = std::sqrt(m_tau * d1 / (lambda1 * m_thetaStep));
    m_boundaryH = dx0 * m_expHalfBeta / m_expBeta;

    // Without chemical steps every block of the grid is diagonal; otherwise the full blocks.
    m_eliminatedPoints = -1;
    m_diagonalBlocks = 1;
    for (int r = 1; r <= equations; ++r) {
        if (m_reactions[r][1] && !IsTransfer(m_reactions[r][2]))
            m_diagonalBlocks = 0;
    }
    if (!m_diagonalBlocks && !g.full)
        g.full.reset(new (std::nothrow) GridBlocks::FullBlocks);
}

double CCvSimEngine::StepDiffusive(int maxPasses)
{
    GridBlocks& g = m_grid;
    const int S = m_speciesCount;
    const int N = m_activePoints;
    // Full blocks that could not be made leave the concentrations as they were.
    if (!m_diagonalBlocks && !g.full)
        return 0.0;
    for (int j = 0; j <= N; ++j)
        std::memcpy(g.old[j], g.c[j], sizeof g.c[j]);
    for (int pass = 1;; ++pass) {
        for (int j = 0; j <= N; ++j)
            std::memcpy(g.prev[j], g.c[j], sizeof g.c[j]);
        AssembleBlocks();
        SolveBlocks();
        m_lastPasses = pass;
        if (!m_nonlinear || pass >= maxPasses)
            break;
        bool again = false;
        for (int j = 0; j <= N; ++j) {
            for (int i = 1; i <= S; ++i) {
                double& c = g.c[j][i];
                if (c < 0.0) {
                    c = 0.0;
                    again = true;
                } else if (c > 1e-20 && std::fabs(c - g.prev[j][i]) / c > 0.2) {
                    again = true;
                }
            }
        }
        if (!again)
            break;
    }
    if (m_nonlinear) {
        for (int j = 0; j <= N; ++j) {
            for (int i = 1; i <= S; ++i)
                g.c[j][i] = std::max(g.c[j][i], 0.0);
        }
    }

    // The current of every electron transfer at the electrode; reduction positive.
    const double psiScale = std::sqrt(m_tau / m_refDiffusion);
    double psi = 0.0;
    for (int p = 1; p <= m_etCount; ++p)
        psi += psiScale * (m_etOxidation[p] ? -m_etRate[p] : m_etRate[p]);
    return psi;
}

void CCvSimEngine::AssembleBlocks()
{
    GridBlocks& g = m_grid;
    const int S = m_speciesCount;
    const int N = m_activePoints;
    const int equations = std::clamp(m_equationCount, 0, kEquationSlots - 1);
    const double dtFactor = m_tau / m_thetaStep;
    const double ct = m_totalConc;

    for (int j = 0; j <= N; ++j)
        std::memcpy(g.b[j], g.old[j], sizeof g.b[j]);
    // Diagonal blocks (1 + Lo + Up) depend on the grid alone: the elimination takes them from it.
    if (!m_diagonalBlocks) {
        for (int j = 1; j <= N; ++j) {
            Block& a = g.full->A[j];
            for (int r = 1; r <= S; ++r) {
                std::fill(a[r] + 1, a[r] + S + 1, 0.0);
                a[r][r] = 1.0 + g.lower[j][r] + g.upper[j][r];
            }
        }
    }
    m_nonlinear = 0;
    int p = 0;

    for (int i = 1; i <= S; ++i) {
        for (int r = 1; r <= equations; ++r) {
            const int* row = m_reactions[r];
            for (int s = 1; s <= 4; ++s) {
                if (row[s] != i)
                    continue;
                if (IsTransfer(row[2])) {
                    if (s != 1)
                        continue;
                    // Electron transfer X +- e = Y: the electrode boundary only, where the solve
                    // takes its net rate (BackSubstitute).
                    const int X = i;
                    const int Y = row[3];
                    if (Y < 1 || Y > S || p >= kSlots - 1)
                        continue;
                    ++p;
                    double kf = 0.0;
                    double kb = 0.0;
                    ElectronTransferRates(r, m_potential, kf, kb);
                    m_etOxidation[p] = row[2] == -99 ? 1 : 0;
                    const double kFwd = m_etOxidation[p] ? kb : kf;
                    const double kBwd = m_etOxidation[p] ? kf : kb;
                    m_etForward[p] = kFwd;
                    m_etBackward[p] = kBwd;
                    m_etReactant[p] = X;
                    m_etProduct[p] = Y;
                    continue;
                }

                // Chemical step R1 (+ R2) = P1 (+ P2) at every interior point.
                const int R1 = row[1];
                const int R2 = row[2];
                const int P1 = row[3];
                const int P2 = row[4];
                const auto valid = [S](int x) { return x >= 1 && x <= S; };
                if (!valid(R1) || !valid(P1) || (R2 && !valid(R2)) || (P2 && !valid(P2)))
                    continue;
                const double scale = ChemicalRateScale(r, dtFactor, ct);
                const double kfdt = m_k[r] * dtFactor * scale;
                const double kbdt = m_e0OrKb[r] * dtFactor * scale;
                if (R2 || P2)
                    m_nonlinear = 1;
                if (m_diagonalBlocks)
                    continue;
                for (int j = 1; j <= N; ++j)
                    AddChemicalTerms(g.full->A[j], g.b[j], g.prev[j], row, s, kfdt, kbdt, ct);
            }
        }
    }
    m_etCount = p;
}

void CCvSimEngine::AddChemicalTerms(
    Block& a, double* b, const double* pv, const int* row, int slot, double kfdt, double kbdt, double ct)
{
    const int i = row[slot];
    const int R1 = row[1];
    const int R2 = row[2];
    const int P1 = row[3];
    const int P2 = row[4];
    if (slot <= 2) {
        // i a reactant, o the other reactant.
        const int o = slot == 1 ? R2 : R1;
        if (!R2) {
            a[i][i] += kfdt;
        } else {
            a[i][i] += kfdt * ct * pv[o];
            a[i][o] += kfdt * ct * pv[i];
            b[i] += kfdt * ct * pv[i] * pv[o];
        }
        if (!P2) {
            a[i][P1] -= kbdt;
        } else {
            a[i][P1] -= kbdt * ct * pv[P2];
            a[i][P2] -= kbdt * ct * pv[P1];
            b[i] -= kbdt * ct * pv[P1] * pv[P2];
        }
        return;
    }
    // i a product, q the other product.
    const int q = slot == 3 ? P2 : P1;
    if (!R2) {
        a[i][R1] -= kfdt;
    } else {
        a[i][R1] -= kfdt * ct * pv[R2];
        a[i][R2] -= kfdt * ct * pv[R1];
        b[i] -= kfdt * ct * pv[R1] * pv[R2];
    }
    if (!P2) {
        a[i][i] += kbdt;
    } else {
        a[i][i] += kbdt * ct * pv[q];
        a[i][q] += kbdt * ct * pv[i];
        b[i] += kbdt * ct * pv[i] * pv[q];
    }
}

void CCvSimEngine::SolveBlocks()
{
    EliminateBlocks();
    SweepRightSide();
    BackSubstitute();
}

void CCvSimEngine::EliminateBlocks()
{
    GridBlocks& g = m_grid;
    const int S = m_speciesCount;
    const int N = m_activePoints;
    if (m_diagonalBlocks) {
        // Points 1..N depend on the grid alone: eliminated again only when it grew. The excess
        // G[j] = B[j] - Lo[j] = 1 + Up[j] G[j+1] / B[j+1] is carried instead of B[j] itself: it is
        // all that diffusion leaves of B[j] beside Lo[j], and a fine grid's large Lo[j] would
        // take it into rounding if it were the difference of the two.
        if (N != m_eliminatedPoints) {
            for (int i = 1; i <= S; ++i) {
                g.diagExcess[N][i] = 1.0 + g.upper[N][i];
                g.diagBinv[N][i] = 1.0 / (g.diagExcess[N][i] + g.lower[N][i]);
            }
            for (int j = N - 1; j >= 1; --j) {
                for (int i = 1; i <= S; ++i) {
                    g.diagExcess[j][i] = 1.0 + g.upper[j][i] * (g.diagExcess[j + 1][i] * g.diagBinv[j + 1][i]);
                    g.diagBinv[j][i] = 1.0 / (g.diagExcess[j][i] + g.lower[j][i]);
                }
            }
            for (int j = 1; j < N; ++j) {
                for (int i = 1; i <= S; ++i)
                    g.sweepFactor[j][i] = g.upper[j][i] * g.diagBinv[j + 1][i];
            }
            m_eliminatedPoints = N;
        }
        return;
    }
    GridBlocks::FullBlocks& f = *g.full;
    for (int r = 1; r <= S; ++r) {
        for (int c = 1; c <= S; ++c)
            f.B[N][r][c] = f.A[N][r][c];
    }
    InvertBlock(f.B[N], f.Binv[N]);
    for (int j = N - 1; j >= 1; --j) {
        const Block& next = f.Binv[j + 1];
        for (int r = 1; r <= S; ++r) {
            for (int c = 1; c <= S; ++c)
                f.B[j][r][c] = f.A[j][r][c] - g.upper[j][r] * next[r][c] * g.lower[j + 1][c];
        }
        InvertBlock(f.B[j], f.Binv[j]);
    }
}

void CCvSimEngine::SweepRightSide()
{
    GridBlocks& g = m_grid;
    const int S = m_speciesCount;
    const int N = m_activePoints;
    for (int i = 1; i <= S; ++i)
        g.d[N][i] = g.b[N][i] + g.upper[N][i] * g.b[N + 1][i];
    if (m_diagonalBlocks) {
        for (int j = N - 1; j >= 1; --j) {
            for (int i = 1; i <= S; ++i)
                g.d[j][i] = g.b[j][i] + g.sweepFactor[j][i] * g.d[j + 1][i];
        }
        return;
    }
    double t[kSlots];
    for (int j = N - 1; j >= 1; --j) {
        MultiplyBlockVector(g.full->Binv[j + 1], g.d[j + 1], t);
        for (int i = 1; i <= S; ++i)
            g.d[j][i] = g.b[j][i] + g.upper[j][i] * t[i];
    }
}

void CCvSimEngine::BackSubstitute()
{
    GridBlocks& g = m_grid;
    const int S = m_speciesCount;
    const int N = m_activePoints;
    // The electrode: -Lo[1] c[0] + B[1] c[1] = d[1], where each transfer carries its net rate
    // r_p across the first distance h, c[1] = c[0] + h (e_X / D_X - e_Y / D_Y) r_p, so that
    // (B[1] - Lo[1]) c[0] + B[1] h D^-1 (e_X - e_Y) r_p = d[1], solved for c[0] and the rates.
    Block excess;
    Block b1;
    for (int r = 1; r <= S; ++r) {
        for (int c = 1; c <= S; ++c) {
            if (m_diagonalBlocks) {
                excess[r][c] = r == c ? g.diagExcess[1][r] : 0.0;
                b1[r][c] = r == c ? g.diagExcess[1][r] + g.lower[1][r] : 0.0;
            } else {
                excess[r][c] = b1[r][c] = g.full->B[1][r][c];
            }
        }
        if (!m_diagonalBlocks)
            excess[r][r] -= g.lower[1][r];
    }
    Block coupling;
    for (int p = 1; p <= m_etCount; ++p) {
        const double hX = m_boundaryH / std::max(m_diffusion[m_etReactant[p]], 1e-15);
        const double hY = m_boundaryH / std::max(m_diffusion[m_etProduct[p]], 1e-15);
        for (int r = 1; r <= S; ++r)
            coupling[r][p] = b1[r][m_etReactant[p]] * hX - b1[r][m_etProduct[p]] * hY;
    }
    SolveWithTransferRates(excess, coupling, m_etForward, m_etBackward, g.d[1], g.c[0], m_etRate);
    if (m_diagonalBlocks) {
        // c[j] = c[j-1] + (d[j] - G[j] c[j-1]) / B[j]: the step from the point before, which
        // the excess gives to full precision.
        for (int j = 1; j <= N; ++j) {
            for (int i = 1; i <= S; ++i)
                g.c[j][i] = g.c[j - 1][i] + g.diagBinv[j][i] * (g.d[j][i] - g.diagExcess[j][i] * g.c[j - 1][i]);
        }
        return;
    }
    double t[kSlots];
    for (int j = 1; j <= N; ++j) {
        for (int i = 1; i <= S; ++i)
            t[i] = g.d[j][i] + g.lower[j][i] * g.c[j - 1][i];
        MultiplyBlockVector(g.full->Binv[j], t, g.c[j]);
    }
}
