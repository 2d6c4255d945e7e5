// Numerical core benchmarks: least-squares smoothing and first derivative of 1 M and 16 M
// points, the FFT of 2^20 and 2^24 points, cumulative integration and the semi-integral (the
// Fourier convolution at every length timed here; the direct sums serve only short records).
// bench/run_dataproc.sh runs them beside the same work in numpy/scipy and prints the ratios.
#include "dataproc/CDataMath.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int k1M = 1 << 20;
constexpr int k16M = 1 << 24;

// The same uniform random numbers in [-1, 1) on every run.
std::vector<float> RandomData(int n, std::uint32_t seed)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    std::uint32_t s = seed;
    for (float& x : v) {
        s = s * 1664525u + 1013904223u;
        x = static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
    }
    return v;
}

// A core of the smallest system data length that holds n points, its y buffer loaded.
std::unique_ptr<CDataMath> LoadedCore(int n, const std::vector<float>& y)
{
    int length = CDataMath::kBaseDataLength;
    while (length < n)
        length <<= 1;
    auto m = std::make_unique<CDataMath>(length);
    // Touch every page now, so that no iteration pays for first-use page faults.
    for (float* buffer : { m->m_pX, m->m_pY, m->m_pWorkRe, m->m_pWorkIm, m->m_pSpare })
        std::fill(buffer, buffer + length, 0.0f);
    std::copy(y.begin(), y.end(), m->m_pY);
    return m;
}

// Each iteration starts from the same input; restoring it is not timed.
template <typename Op>
void RunInPlace(benchmark::State& state, int n, Op op)
{
    const std::vector<float> y = RandomData(n, 12345u);
    auto m = LoadedCore(n, y);
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(y.begin(), y.end(), m->m_pY);
        state.ResumeTiming();
        op(*m);
        benchmark::DoNotOptimize(m->m_pY[n / 2]);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

void Smooth(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    RunInPlace(state, n, [n](CDataMath& m) {
        m.m_nSmoothPoints = 7;
        m.Smooth(0, n);
    });
}

void Derivative(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    RunInPlace(state, n, [n](CDataMath& m) {
        m.m_iDerivOrder = 1;
        m.m_nDerivPoints = 7;
        m.m_fSampleInterval = 0.001f;
        m.Derivative(0, n);
    });
}

void Integrate(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    RunInPlace(state, n, [n](CDataMath& m) {
        m.m_fSampleInterval = 0.001f;
        m.Integrate(0, n);
    });
}

void SemiIntegral(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    RunInPlace(state, n, [n](CDataMath& m) {
        m.m_fSampleInterval = 0.001f;
        m.SemiIntegrate(0, n);
    });
}

void Fft(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<float> re = RandomData(n, 1u);
    const std::vector<float> im = RandomData(n, 2u);
    auto m = LoadedCore(n, re);
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(re.begin(), re.end(), m->m_pWorkRe);
        std::copy(im.begin(), im.end(), m->m_pWorkIm);
        state.ResumeTiming();
        m->FFT(n);
        benchmark::DoNotOptimize(m->m_pWorkRe[1]);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

} // namespace

BENCHMARK(Smooth)->Name("smooth")->Arg(k1M)->Arg(k16M)->Unit(benchmark::kMillisecond);
BENCHMARK(Derivative)->Name("deriv")->Arg(k1M)->Arg(k16M)->Unit(benchmark::kMillisecond);
BENCHMARK(Fft)->Name("fft")->Arg(k1M)->Arg(k16M)->Unit(benchmark::kMillisecond);
BENCHMARK(Integrate)->Name("integrate")->Arg(k1M)->Arg(k16M)->Unit(benchmark::kMillisecond);
BENCHMARK(SemiIntegral)->Name("semiint")->Arg(1 << 14)->Arg(1 << 16)->Arg(k1M)->Unit(benchmark::kMillisecond);
// One semi-integral of 16 M points (half a gigabyte of work arrays); selected with
// --benchmark_filter=semiint_16M.
BENCHMARK(SemiIntegral)->Name("semiint_16M")->Arg(k16M)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
