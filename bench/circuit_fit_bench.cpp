// Fitting model circuit 1, R ( C | ( R W ) ), from its placement defaults to a measured spectrum,
// as the Fitting command does: the model placed, the spectrum taken in, the staged fit. The
// spectrum is the text file named by $CIRCUIT_FIT_DATA (frequency, Z', Z'' a line);
// bench/run_circuit_fit.sh writes it and times scipy's least_squares on the same data.
#include "platform/DrawContext.h"
#include "platform/ui.h"
#include "sim/circuit/CCircuitEditor.h"
#include "sim/circuit/circuitnet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The fit draws its progress; here on a device that draws nothing.
class NullDC : public plat::DrawContext
{
public:
    NullDC()
        : plat::DrawContext(plat::DeviceInfo{ 1200, 800, 96, 96, false })
    { }
    std::unique_ptr<plat::DrawContext> CreateCompatibleDC(int, int) override { return std::make_unique<NullDC>(); }
    [[nodiscard]] bool GetPixels(std::vector<std::uint32_t>&, int&, int&) override { return false; }

protected:
    void DoMoveTo(plat::Point) override { }
    void DoLineTo(plat::Point, plat::Point) override { }
    void DoPolyline(std::span<const plat::Point>) override { }
    void DoPolygon(std::span<const plat::Point>) override { }
    void DoRectangle(const plat::Rect&) override { }
    void DoEllipse(const plat::Rect&) override { }
    void DoArc(const plat::Rect&, plat::Point, plat::Point) override { }
    void DoSetPixel(plat::Point, plat::COLORREF) override { }
    void DoFillRect(const plat::Rect&, const plat::BrushDesc&) override { }
    void DoTextOut(plat::Point, std::string_view) override { }
    plat::Size MeasureText(std::string_view text) override { return { static_cast<int>(text.size()) * 8, 16 }; }
    plat::TextMetrics MeasureFont() override
    {
        plat::TextMetrics m;
        m.tmHeight = 16;
        m.tmAscent = 13;
        m.tmDescent = 3;
        m.tmAveCharWidth = 8;
        m.tmMaxCharWidth = 16;
        return m;
    }
    bool DoBlt(const plat::Rect&, plat::DrawContext&, const plat::Rect&, plat::RasterOp) override { return true; }
};

constexpr float kTrue[] = { 10.0f, 100.0f, 1e-3f, 1e-5f }; // Rs, Rct, W's Y0, C

void BM_FitModel1(benchmark::State& state)
{
    const char* path = std::getenv("CIRCUIT_FIT_DATA");
    std::vector<float> freq;
    std::vector<float> z;
    std::string error;
    if (!path || !circuitnet::ReadSpectrumFile(path, freq, z, error)) {
        state.SkipWithError(path ? error.c_str() : "set CIRCUIT_FIT_DATA to the spectrum's file");
        return;
    }
    const int n = static_cast<int>(freq.size());
    const auto [low, high] = std::minmax_element(freq.begin(), freq.end());
    auto editor = std::make_unique<CCircuitEditor>();
    NullDC dc;
    double worst = 0.0;
    int stages = 0;
    for (auto _ : state) {
        editor->m_action = 51;
        editor->PlaceModel();
        editor->TakeFitData(n, freq.data(), z.data(), *low, *high);
        editor->PerformFit(dc);
        benchmark::DoNotOptimize(editor->m_fitError);
        stages = editor->m_fitStages;
        worst = 0.0;
        for (int k = 3; k <= 6; ++k)
            worst = std::max(worst, std::fabs(editor->m_elements[k].value[0] / kTrue[k - 3] - 1.0));
    }
    state.counters["max_rel_error"] = worst;
    state.counters["stages"] = stages;
    state.counters["displayed_error"] = editor->m_fitError;
}

} // namespace

BENCHMARK(BM_FitModel1)->Name("fit_model1")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.2);

BENCHMARK_MAIN();
