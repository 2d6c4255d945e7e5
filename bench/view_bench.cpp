// The data view's paint of a cyclic voltammogram of 1 M and of 16 M points into a 1600 x 1000
// image, beside one QPainter polyline of the same points on an image of the same size (the least
// any drawing of every point costs) and the fastest plain pass over the same x and y arrays: one
// vectorised pass for their minimum and maximum, each value read once (the least any look at
// every point costs). bench/run_view.sh runs them and prints the ratios.
//
// The view's paint is timed twice: as a window is drawn again, with the data and the window as
// the paint before left them, and after a data change, when one current differs from the paint
// before: the view recognises its data by their values, so that paint computes the envelopes,
// the ranges and the peaks anew, as after a new run or a transform.
//
// The voltammograms are one cycle (two sweeps): 512 K points per sweep at 1 M, 8 M points per
// sweep at 16 M, so that the paint's thinning halves the 16 M curve.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "gui/OffscreenApp.h"
#include "gui/QPainterDC.h"
#include "platform/ChildFrame.h"
#include "view/CEcView.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

// A document holding a cyclic voltammogram of n points (data length setting chosen to fit; a
// home of its own, so that no settings file of another size is read).
std::unique_ptr<CEcDoc> Voltammogram(int n)
{
    const auto home = std::filesystem::temp_directory_path() / ("ecstudio_view_bench_" + std::to_string(n));
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    std::filesystem::create_directories(home, ec);
    setenv("ECSTUDIO_HOME", home.c_str(), 1);
    int setting = 0;
    while ((131072 << setting) < n)
        ++setting;
    g_iDataLength = setting;
    auto doc = std::make_unique<CEcDoc>();
    if (doc->GetDataLength() < n)
        return nullptr;
    const int half = n / 2;
    const float high = 0.5f;
    const float low = -0.5f;
    const float si = (high - low) / static_cast<float>(half);
    CParamBlock& s = doc->m_setup;
    CParamBlock& d = doc->m_data;
    s.m_iTechnique = d.m_iTechnique = 0;
    s.m_iPointCount = d.m_iPointCount = n;
    s.m_fHighE = d.m_fHighE = high;
    s.m_fLowE = d.m_fLowE = low;
    s.m_fSampleInterval = d.m_fSampleInterval = si;
    d.m_iWindowFirst = 0;
    d.m_iWindowLast = n;
    for (int i = 0; i < n; ++i) {
        const float e = i < half ? high - si * static_cast<float>(i) : low + si * static_cast<float>(i - half);
        const float wave = 1.0f / (1.0f + std::exp((e - 0.05f) / 0.0257f));
        const float noise = 2e-8f * static_cast<float>(static_cast<long long>(i) * 7919 % 101 - 50) / 50.0f;
        doc->m_pDispX[i] = e;
        doc->m_pDispY[i] = (i < half ? 1e-5f * wave : -1e-5f * (1.0f - wave)) + noise;
    }
    return doc;
}

void Setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    gui::EnsureGuiApp();
}

// Paints the document's data n times in a window of the bench's size; changeData alters one
// current before each paint.
void TimePaint(benchmark::State& state, bool changeData)
{
    Setup();
    const int n = static_cast<int>(state.range(0));
    auto doc = Voltammogram(n);
    if (!doc) {
        state.SkipWithError("no document of that data length");
        return;
    }
    CEcView view;
    view.AttachDocument(doc.get());
    view.SetClientSize(kWidth, kHeight);
    g_iLastPaintTechnique = 0;
    g_iLastPaintEditor = 0;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // The first paint computes what later paints of the same data and window take.
    for (int pass = 0; pass < 3 && !view.m_iGraphDrawn; ++pass) {
        gui::QPainterDC dc(image);
        view.Draw(dc);
    }
    // A current a third of the way along moves by one unit in the last place before each paint:
    // a new value every time, the curve as it was to the eye.
    float& changed = doc->m_pDispY[n / 3];
    for (auto _ : state) {
        if (changeData)
            changed = std::nextafter(changed, 1.0f);
        image.fill(Qt::white);
        gui::QPainterDC dc(image);
        view.Draw(dc);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (!view.m_iGraphDrawn)
        state.SkipWithError("the paint did not draw the graph");
    state.counters["points"] = n;
}

void ViewPaint(benchmark::State& state)
{
    TimePaint(state, false);
}

void ViewPaintAfterChange(benchmark::State& state)
{
    TimePaint(state, true);
}

void QtPolyline(benchmark::State& state)
{
    Setup();
    const int n = static_cast<int>(state.range(0));
    auto doc = Voltammogram(n);
    if (!doc) {
        state.SkipWithError("no document of that data length");
        return;
    }
    // The plot box of the view's graph: points mapped once, outside the timing.
    QPolygonF polygon;
    polygon.reserve(n);
    for (int i = 0; i < n; ++i)
        polygon.append(
            QPointF(320.0 + (0.5 - doc->m_pDispX[i]) * 1200.0, 850.0 - (doc->m_pDispY[i] + 1e-5) / 2e-5 * 750.0));
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::red, 1));
        painter.drawPolyline(polygon);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["points"] = n;
}

// The minimum and maximum of x and of y in one pass that reads each value once, in the widest
// vectors the processor has and as many of them per extreme as its registers hold, so that the
// comparisons keep up with memory.
template <typename Vector, int kVectors>
[[gnu::always_inline]] inline void MinMaxKernel(const float* x, const float* y, int n, float extremes[4])
{
    constexpr int kLanes = sizeof(Vector) / sizeof(float);
    Vector xMin[kVectors];
    Vector xMax[kVectors];
    Vector yMin[kVectors];
    Vector yMax[kVectors];
    for (int a = 0; a < kVectors; ++a) {
        xMin[a] = xMax[a] = Vector{} + x[0];
        yMin[a] = yMax[a] = Vector{} + y[0];
    }
    int i = 0;
    for (; i + kVectors * kLanes <= n; i += kVectors * kLanes) {
#pragma GCC unroll 4
        for (int a = 0; a < kVectors; ++a) {
            Vector u;
            Vector v;
            std::memcpy(&u, x + i + kLanes * a, sizeof u);
            std::memcpy(&v, y + i + kLanes * a, sizeof v);
            xMin[a] = u < xMin[a] ? u : xMin[a];
            xMax[a] = u > xMax[a] ? u : xMax[a];
            yMin[a] = v < yMin[a] ? v : yMin[a];
            yMax[a] = v > yMax[a] ? v : yMax[a];
        }
    }
    float r[4] = { x[0], x[0], y[0], y[0] };
    for (int a = 0; a < kVectors; ++a) {
        float lanes[4][kLanes];
        std::memcpy(lanes[0], &xMin[a], sizeof(Vector));
        std::memcpy(lanes[1], &xMax[a], sizeof(Vector));
        std::memcpy(lanes[2], &yMin[a], sizeof(Vector));
        std::memcpy(lanes[3], &yMax[a], sizeof(Vector));
        for (int lane = 0; lane < kLanes; ++lane) {
            r[0] = std::min(r[0], lanes[0][lane]);
            r[1] = std::max(r[1], lanes[1][lane]);
            r[2] = std::min(r[2], lanes[2][lane]);
            r[3] = std::max(r[3], lanes[3][lane]);
        }
    }
    for (; i < n; ++i) {
        r[0] = std::min(r[0], x[i]);
        r[1] = std::max(r[1], x[i]);
        r[2] = std::min(r[2], y[i]);
        r[3] = std::max(r[3], y[i]);
    }
    std::copy(r, r + 4, extremes);
}

using Float16 = float __attribute__((vector_size(64)));
using Float8 = float __attribute__((vector_size(32)));
using Float4 = float __attribute__((vector_size(16)));

// Thirty-two registers with AVX-512 hold four vectors per extreme; sixteen hold three.
[[gnu::target("avx512f")]] void MinMaxAvx512(const float* x, const float* y, int n, float extremes[4])
{
    MinMaxKernel<Float16, 4>(x, y, n, extremes);
}

[[gnu::target("avx2")]] void MinMaxAvx2(const float* x, const float* y, int n, float extremes[4])
{
    MinMaxKernel<Float8, 3>(x, y, n, extremes);
}

void MinMaxBaseline(const float* x, const float* y, int n, float extremes[4])
{
    MinMaxKernel<Float4, 3>(x, y, n, extremes);
}

void MinMaxPass(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto doc = Voltammogram(n);
    if (!doc) {
        state.SkipWithError("no document of that data length");
        return;
    }
    const auto pass = __builtin_cpu_supports("avx512f") ? MinMaxAvx512
                      : __builtin_cpu_supports("avx2") ? MinMaxAvx2
                                                        : MinMaxBaseline;
    float extremes[4];
    for (auto _ : state) {
        pass(doc->m_pDispX, doc->m_pDispY, n, extremes);
        benchmark::DoNotOptimize(extremes);
    }
    state.counters["points"] = n;
}

BENCHMARK(ViewPaint)->Arg(1 << 10)->Arg(1 << 20)->Arg(1 << 24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ViewPaintAfterChange)->Arg(1 << 10)->Arg(1 << 20)->Arg(1 << 24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QtPolyline)->Arg(1 << 20)->Arg(1 << 24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MinMaxPass)->Arg(1 << 20)->Arg(1 << 24)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
