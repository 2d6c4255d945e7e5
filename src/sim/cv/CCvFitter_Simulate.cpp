// CCvFitter, the fitting simulation: the voltammogram of the constants last evaluated, computed
// by the simulation engine's numerics on the data's own potentials (every m_skip-th point),
// starting from species 1 at equilibrium, without drawing, delays or message pumping.
#include "sim/cv/CCvFitter.h"

#include "sim/cv/CCvSimEngine.h"

#include <algorithm>

namespace {

constexpr int kMaxInnerPasses = 9;

} // namespace

// The engine takes the mechanism, the evaluated constants and the time scale of a step.
static void LoadEngine(const CCvFitter& f, CCvSimEngine& e)
{
    const int n = f.m_equationCount;
    e.m_speciesCount = std::max(f.m_speciesCount, 1);
    e.m_equationCount = n;
    std::copy(&f.m_reactionTable[0][0], &f.m_reactionTable[0][0] + CCvFitter::kReactionSlots * 5, &e.m_reactions[0][0]);
    for (int r = 1; r <= n; ++r) {
        e.m_k[r] = f.m_fitK[r];
        e.m_e0OrKb[r] = f.m_fitE0OrKb[r];
        e.m_alpha[r] = f.m_fitAlpha[r];
    }
    for (int i = 1; i < CCvFitter::kSpeciesSlots; ++i) {
        e.m_diffusion[i] = f.m_diffusion[i];
        e.m_conc[i] = f.m_fraction[i] * f.m_totalConc;
    }
    e.m_tempK = f.m_tempK;
    e.m_tempC = f.m_temperature;
    e.m_tau = f.m_tau;
    e.m_step = f.m_increment * static_cast<float>(f.m_skip);
    e.m_thetaStep = f.m_thetaStep;
    e.m_capacitance = 0.0;
}

void CCvFitter::SimulateDiffusive()
{
    CCvSimEngine& e = *m_engine;
    LoadEngine(*this, e);
    e.SetUpDiffusiveGrid(m_pointCount);
    m_gridPoints = e.m_gridPoints;
    const int skip = std::max(m_skip, 1);
    for (int h = 0; h < m_pointCount; h += skip) {
        m_gridPointsNow = e.m_activePoints = e.ActiveGridPoints(h);
        e.m_potential = m_potential = m_pointPotential[h];
        m_simulated[h] = static_cast<float>(e.StepDiffusive(kMaxInnerPasses));
    }
}

void CCvFitter::SimulateSurface()
{
    CCvSimEngine& e = *m_engine;
    LoadEngine(*this, e);
    const int S = e.m_speciesCount;
    e.m_totalConc = 0.0;
    for (int i = 1; i <= S; ++i)
        e.m_totalConc += e.m_conc[i];
    for (int i = 1; i <= S; ++i)
        e.m_relConc[i] = e.m_work[i] = e.m_totalConc > 0.0 ? e.m_conc[i] / e.m_totalConc : 0.0;
    const double scale = m_dimensionless ? 1.0 : m_surfaceScale;
    const int skip = std::max(m_skip, 1);
    for (int h = 0; h < m_pointCount; h += skip) {
        e.m_potential = m_potential = m_pointPotential[h];
        m_simulated[h] = static_cast<float>(e.StepSurface() * scale);
    }
}
