// The text listing of 16 M cyclic-voltammetry points with charge and time columns, written to a
// text file as Convert to Text writes it. The file lives in $LISTING_BENCH_DIR (default /tmp).
#include "listing/CListData.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kDataLength = 131072 << 7; // the largest setting: 16 M points

void BM_ListToFile(benchmark::State& state)
{
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    std::vector<float> x(kDataLength);
    std::vector<float> y(kDataLength);
    for (int i = 0; i < kDataLength; ++i) {
        x[i] = 0.001f * static_cast<float>(i % 2000 - 1000);
        y[i] = 1e-6f * static_cast<float>(i % 2000 - 1000);
    }
    const char* dir = std::getenv("LISTING_BENCH_DIR");
    const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/listing_bench_cv.txt";
    for (auto _ : state) {
        CListData list(kDataLength);
        list.m_iTechnique = 0;
        list.m_iPoints = kDataLength;
        list.m_fInitE = 0.0f;
        list.m_fHighE = 1.0f;
        list.m_fLowE = -1.0f;
        list.m_fInitPN = 1.0f;
        list.m_fSegments = 8000.0f;
        list.m_bListMemo = list.m_bListParams = list.m_bListData = 1;
        list.m_bListCharge = list.m_bListTime = list.m_bSegmentSeparator = 1;
        list.m_iSegFrom = 1;
        list.m_iSegTo = 100000;
        list.SetX(x.data(), x.size());
        list.SetY(y.data(), y.size());
        list.m_strTextPath = path;
        if (!list.WriteTextFile())
            state.SkipWithError("the file could not be written");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kDataLength));
    (void)plat::RemoveFile(path);
    plat::SetUi(nullptr);
}

} // namespace

BENCHMARK(BM_ListToFile)->Name("list_cv_16M")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

BENCHMARK_MAIN();
