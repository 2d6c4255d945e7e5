// CCvSimEngine, surface-confined system: every species stays on the electrode, so each step is
// one S x S linear system in the fractions of the total amount (no grid, no diffusion).
#include "sim/cv/CCvSimEngine.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs the sweep for species that stay on the electrode. RunSurface turns the amounts into
// fractions; then, for each potential, StepSurface builds and solves one linear system and returns
// the dimensionless current, which is scaled if asked, stored and drawn. m_relConc carries the
// fractions from one step to the next. BuildSurfaceMatrix also fills the transfer list, so it must
// run before the coupling is set up.
constexpr double kF = 96485.3;

bool IsTransfer(int code)
{
    return code == 99 || code == -99;
}

} // namespace

void CCvSimEngine::RunSurface(plat::DrawContext& dc)
{
    BuildReactionTable();
    PrepareProgramme();
    const int S = std::clamp(m_speciesCount, 1, kSlots - 1);
    m_speciesCount = S;

    m_totalConc = 0.0;
    for (int i = 1; i <= S; ++i)
        m_totalConc += m_conc[i];
    // Amounts of 2 and 6 become 0.25 and 0.75; a total of zero gives zero fractions instead of a
    // division by zero.
    for (int i = 1; i <= S; ++i)
        m_relConc[i] = m_work[i] = m_totalConc > 0.0 ? m_conc[i] / m_totalConc : 0.0;
    const double ampScale = kF * m_area * m_totalConc / m_tau;

    for (int step = 0;; ++step) {
        if (!NextPotential())
            break;
        // The charging current takes its sign from the sweep direction and is left out of a
        // dimensionless current.
        double charging = m_scanRate * m_capacitance * 1e-6;
        if (m_direction == 1)
            charging = -charging;

        const double psi = StepSurface();
        const float stored = StoreCurrent(m_dimensionless ? psi : psi * ampScale + charging);
        if (m_notFinite)
            break;

        // Profiles come before the point, because DrawProfiles ends at the last stored point, from
        // which DrawPoint continues the curve.
        if (m_showProfile && step % m_profileInterval == 0)
            DrawProfiles(dc);
        DrawPoint(dc, static_cast<float>(m_potential), stored);
        StorePoint(dc);
    }
    FinishLoop();
    WriteStatus(dc);
}

double CCvSimEngine::StepSurface()
{
    BuildSurfaceMatrix();
    // The transfers move their net rate times dt from X to Y: M s + dt (e_X - e_Y) r_p = work,
    // with the rates (times tau) unknowns beside the fractions.
    Block coupling = {};
    for (int p = 1; p <= m_etCount; ++p) {
        // The rates are already multiplied by tau, so dt shrinks to dt / tau = 1 / m_thetaStep: a
        // value of 100 gives 0.01 for X and -0.01 for Y.
        coupling[m_etReactant[p]][p] += 1.0 / m_thetaStep;
        coupling[m_etProduct[p]][p] -= 1.0 / m_thetaStep;
    }
    SolveWithTransferRates(m_surfaceMatrix, coupling, m_etForward, m_etBackward, m_work, m_relConc, m_etRate);

    double psi = 0.0;
    // Reduction counts as positive: net rates of 0.3 for a reduction and 0.1 for an oxidation give
    // 0.2.
    for (int p = 1; p <= m_etCount; ++p)
        psi += m_etOxidation[p] ? -m_etRate[p] : m_etRate[p];
    return psi;
}

void CCvSimEngine::BuildSurfaceMatrix()
{
    const int S = m_speciesCount;
    const int equations = std::clamp(m_equationCount, 0, kEquationSlots - 1);
    const double dt = m_tau / m_thetaStep;
    const double total = m_totalConc;
    // The fractions of the previous step, about which second-order steps are linearised.
    double s[kSlots] = {};
    std::copy(m_relConc + 1, m_relConc + S + 1, s + 1);

    // Starting from the identity, a species without reactions keeps its previous fraction.
    for (int r = 1; r <= S; ++r) {
        std::fill(m_surfaceMatrix[r] + 1, m_surfaceMatrix[r] + S + 1, 0.0);
        m_surfaceMatrix[r][r] = 1.0;
    }
    Block& M = m_surfaceMatrix;
    const auto valid = [S](int x) { return x >= 1 && x <= S; };
    int p = 0;
    for (int i = 1; i <= S; ++i) {
        m_work[i] = s[i];
        for (int r = 1; r <= equations; ++r) {
            const int* row = m_reactions[r];
            for (int slot = 1; slot <= 4; ++slot) {
                if (row[slot] != i)
                    continue;
                if (IsTransfer(row[2])) {
                    // The product matches in slot 3 as well, so taking slot 1 alone lists each
                    // transfer once.
                    if (slot != 1 || !valid(row[3]) || p >= kSlots - 1)
                        continue;
                    const int X = i;
                    const int Y = row[3];
                    ++p;
                    double kf = 0.0;
                    double kb = 0.0;
                    ElectronTransferRates(r, m_potential, kf, kb);
                    m_etOxidation[p] = row[2] == -99 ? 1 : 0;
                    // For an oxidation kf and kb change places, so that forward still means from X
                    // to Y.
                    m_etForward[p] = (m_etOxidation[p] ? kb : kf) * m_tau;
                    m_etBackward[p] = (m_etOxidation[p] ? kf : kb) * m_tau;
                    m_etReactant[p] = X;
                    m_etProduct[p] = Y;
                    continue;
                }

                const auto absent = [&](int x) { return x != 0 && !valid(x); };
                // Zero in slot 2 or 4 means no species there, while slots 1 and 3 must be filled.
                if (!valid(row[1]) || !valid(row[3]) || absent(row[2]) || absent(row[4]))
                    continue;
                const double scale = ChemicalRateScale(r, dt, total);
                const double kfdt = m_k[r] * dt * scale;
                const double kbdt = m_e0OrKb[r] * dt * scale;
                // Reached once for each slot the species fills, so a row with species 1 in slots 1
                // and 2 calls this twice for it.
                AddChemicalTerms(M, m_work, s, row, slot, kfdt, kbdt, total);
            }
        }
    }
    m_etCount = p;
}
