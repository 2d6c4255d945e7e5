// The CV simulation engine on the reversible case: A + e = B (k0 10 cm/s, E0 0 V, D 1e-5 cm2/s,
// 1 mM, 25 C), 0.5 V to -0.5 V and back at 0.1 V/s in 1 mV steps, drawn into a context that
// keeps nothing, as a run without a window draws. Each iteration builds the engine and runs it,
// as CV Simulate does. bench/run_sim.sh runs it beside an explicit finite-difference peer in numpy.
#include "platform/DiscardingDC.h"
#include "sim/cv/CCvSimEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

void Reversible(CCvSimEngine& e)
{
    e.m_speciesCount = 2;
    e.m_equationCount = 1;
    e.m_speciesLetters[1] = u'A';
    e.m_speciesLetters[2] = u'B';
    const char16_t text[] = u"A+e=B";
    std::copy(text, text + 5, e.m_equationText[0]);
    e.m_k[1] = 10.0;
    e.m_e0OrKb[1] = 0.0;
    e.m_alpha[1] = 0.5;
    e.m_conc[1] = 1e-3;
    e.m_diffusion[1] = e.m_diffusion[2] = 1e-5;
    e.m_tempC = 25.0;
    e.m_initE = 0.5f;
    e.m_highE = 0.5f;
    e.m_lowE = -0.5f;
    e.m_sweepSegments = 2.0f;
    e.m_scanPolarity = 0.0f;
    e.m_scanRate = 0.1f;
    e.m_sampleInterval = 0.001f;
    e.m_dimensionless = 1;
}

void reversible(benchmark::State& state)
{
    plat::DiscardingDC dc(640, 480);
    float peak = 0.0f;
    for (auto _ : state) {
        CCvSimEngine e(131072);
        Reversible(e);
        e.m_showProfile = static_cast<int>(state.range(0));
        e.Run(dc);
        peak = *std::max_element(e.Currents(), e.Currents() + e.m_points);
        benchmark::DoNotOptimize(peak);
    }
    state.counters["psi"] = peak;
}
BENCHMARK(reversible)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
