// The data view's paint of a cyclic voltammogram of 1 M and of 16 M points into a 1600 x 1000
// image, beside one QPainter polyline of the same points on an image of the same size (the least
// any drawing of every point costs) and one plain pass for the minimum and maximum of the same x
// and y arrays (the least any look at every point costs). bench/run_view.sh runs them and prints
// the ratios. The view's paint is timed as a window is drawn again: the data and the window as
// the paint before left them.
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

void ViewPaint(benchmark::State& state)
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
    // The first paint computes what later paints of the same data and window take: the paints
    // timed are those of a window drawn again.
    for (int pass = 0; pass < 3 && !view.m_iGraphDrawn; ++pass) {
        gui::QPainterDC dc(image);
        view.Draw(dc);
    }
    for (auto _ : state) {
        image.fill(Qt::white);
        gui::QPainterDC dc(image);
        view.Draw(dc);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (!view.m_iGraphDrawn)
        state.SkipWithError("the paint did not draw the graph");
    state.counters["points"] = n;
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

void MinMaxPass(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto doc = Voltammogram(n);
    if (!doc) {
        state.SkipWithError("no document of that data length");
        return;
    }
    const float* x = doc->m_pDispX;
    const float* y = doc->m_pDispY;
    for (auto _ : state) {
        float xMin = x[0];
        float xMax = x[0];
        float yMin = y[0];
        float yMax = y[0];
        for (int i = 1; i < n; ++i) {
            xMin = std::min(xMin, x[i]);
            xMax = std::max(xMax, x[i]);
            yMin = std::min(yMin, y[i]);
            yMax = std::max(yMax, y[i]);
        }
        benchmark::DoNotOptimize(xMin + xMax + yMin + yMax);
    }
    state.counters["points"] = n;
}

BENCHMARK(ViewPaint)->Arg(1 << 10)->Arg(1 << 20)->Arg(1 << 24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QtPolyline)->Arg(1 << 20)->Arg(1 << 24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MinMaxPass)->Arg(1 << 20)->Arg(1 << 24)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
