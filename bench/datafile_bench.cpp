// Writing and reading a data file of 16 M cyclic-voltammetry points with the system data length
// at 16 M: the container writes the file (serializer and atomic replace) and reads it (whole-file
// read, serializer, regenerated potentials). bench/run_datafile.sh compares the write with cp and
// sync, the read with cat of the cached file.
// The file lives in $DATAFILE_BENCH_DIR (default /tmp).
#include "datafile/CExpData.h"
#include "platform/ui.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kDataLength = 131072 << 7; // the largest setting: 16 M points

std::string BenchFile()
{
    const char* dir = std::getenv("DATAFILE_BENCH_DIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/datafile_bench_cv.bin";
}

// A cyclic voltammogram of 16 M currents: only the currents are stored.
std::unique_ptr<CExpData> MakeVoltammogram()
{
    auto d = std::make_unique<CExpData>(kDataLength);
    d->m_iTechnique = 0;
    d->m_iPointCount = kDataLength;
    d->m_fInitE = 0.0f;
    d->m_fHighE = 1.0f;
    d->m_fLowE = -1.0f;
    d->m_fInitPN = 1.0f;
    d->m_fSampleInterval = 0.001f;
    for (int i = 0; i < kDataLength; ++i)
        d->m_pY[i] = 1e-6f * static_cast<float>(i % 2000 - 1000);
    return d;
}

void BM_Write(benchmark::State& state)
{
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    const auto d = MakeVoltammogram();
    const std::string path = BenchFile();
    for (auto _ : state) {
        if (!d->WriteDataFile(path))
            state.SkipWithError("the file could not be written");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kDataLength) * 4);
    plat::SetUi(nullptr);
}

void BM_Read(benchmark::State& state)
{
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    const std::string path = BenchFile();
    for (auto _ : state) {
        // A new container per read, as every load builds one.
        CExpData d(kDataLength);
        d.m_strPathName = path;
        if (!d.ReadFile() || d.m_iPointCount != kDataLength)
            state.SkipWithError("the file did not read back");
        benchmark::DoNotOptimize(d.m_pX[kDataLength - 1]);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kDataLength) * 4);
    plat::SetUi(nullptr);
}

} // namespace

// Write first: the read reads the file it leaves.
BENCHMARK(BM_Write)->Name("write_cv_16M")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Read)->Name("read_cv_16M")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
