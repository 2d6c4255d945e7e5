// The radix-2 complex FFT: bit reversal, butterflies with recurrence twiddles, order reversal.
//
// Every butterfly does the same arithmetic in the same precision whatever the order the
// butterflies run in, so the transform is free to run them in the order that suits the caches:
// the record is split depth first into blocks that fit the first-level cache, each block is
// transformed through all of its passes at once, and the passes above the blocks join two
// levels per sweep over memory. The twiddles of each span come from the recurrence once and are
// kept (TwiddleTable); the butterflies run over contiguous memory four at a time. Records of
// 1 M points and more are reordered on a few threads, and without a progress to report to
// their butterflies run on them too, the bits the same whatever the count of threads.
#include "dataproc/fft.h"

#include "dataproc/workprogress.h"
#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>

namespace dataproc {

namespace {

// 2 pi as the transform has always written it.
constexpr double kTwoPi = 6.28318530717959;

int Log2(long long n)
{
    int bits = 0;
    while ((1LL << bits) < n)
        ++bits;
    return bits;
}

// The recurrence of one span: w = exp(+i k theta), theta = 2 pi / (2 span), by w += w (wp - 1)
// with wp - 1 = (-2 sin^2(theta / 2), sin(theta)), all in double precision. Its state is the
// factor itself, so a run started from a factor kept earlier goes on exactly as the first did.
struct Recurrence
{
    explicit Recurrence(long long span)
    {
        const double theta = kTwoPi / (2.0 * static_cast<double>(span));
        const double half = std::sin(0.5 * theta);
        pr = -2.0 * half * half;
        pi = std::sin(theta);
    }

    // count factors from (wr, wi) on into r and i; (wr, wi) is left at the next factor.
    void Run(double& wr, double& wi, double* r, double* i, long long count) const
    {
        for (long long k = 0; k < count; ++k) {
            r[k] = wr;
            i[k] = wi;
            const double w = wr;
            wr = w * pr - wi * pi + wr;
            wi = wi * pr + w * pi + wi;
        }
    }

    double pr;
    double pi;
};

// The twiddles of every span, made by the recurrence the first time a transform needs them and
// kept. Spans up to kTableSpan are kept whole: the factors of span L at [L, 2L) of both arrays
// (16 MiB for all spans of records up to 2^20 points). Of the larger spans every kStride-th
// factor is kept (1 MiB for records of 2^25 points), and their passes make the factors between
// again, four runs side by side.
constexpr long long kTableSpan = 1LL << 19;
constexpr long long kStride = 256;
constexpr int kMaxLevels = 31;

class TwiddleTable
{
public:
    static TwiddleTable& Get()
    {
        static TwiddleTable table;
        return table;
    }

    // Makes sure the spans up to span are kept; false when their memory could not be had.
    bool Reserve(long long span)
    {
        if (span <= m_ready.load(std::memory_order_acquire))
            return true;
        std::lock_guard<std::mutex> lock(m_mutex);
        long long ready = m_ready.load(std::memory_order_relaxed);
        for (long long s = ready == 0 ? 1 : 2 * ready; s <= span; s *= 2) {
            if (!Make(s))
                break;
            ready = s;
        }
        m_ready.store(ready, std::memory_order_release);
        return span <= ready;
    }

    const double* Real(long long span) const { return m_wr.get() + span; }
    const double* Imag(long long span) const { return m_wi.get() + span; }

    // The kept factors of a span above the table: every kStride-th.
    const double* KeptReal(long long span) const { return m_keptR[Log2(span)].get(); }
    const double* KeptImag(long long span) const { return m_keptI[Log2(span)].get(); }

private:
    bool Make(long long span)
    {
        const Recurrence w(span);
        if (span <= kTableSpan) {
            if (!m_wr) {
                m_wr.reset(new (std::nothrow) double[2 * kTableSpan]);
                m_wi.reset(new (std::nothrow) double[2 * kTableSpan]);
                if (!m_wr || !m_wi) {
                    m_wr.reset();
                    m_wi.reset();
                    return false;
                }
            }
            double wr = 1.0;
            double wi = 0.0;
            w.Run(wr, wi, m_wr.get() + span, m_wi.get() + span, span);
            return true;
        }
        const int level = Log2(span);
        const long long kept = span / kStride;
        std::unique_ptr<double[]> cr(new (std::nothrow) double[kept]);
        std::unique_ptr<double[]> ci(new (std::nothrow) double[kept]);
        if (!cr || !ci)
            return false;
        double run[2][kStride];
        double wr = 1.0;
        double wi = 0.0;
        for (long long c = 0; c < kept; ++c) {
            cr[c] = wr;
            ci[c] = wi;
            w.Run(wr, wi, run[0], run[1], kStride);
        }
        m_keptR[level] = std::move(cr);
        m_keptI[level] = std::move(ci);
        return true;
    }

    std::mutex m_mutex;
    std::atomic<long long> m_ready{ 0 };
    std::unique_ptr<double[]> m_wr;
    std::unique_ptr<double[]> m_wi;
    std::unique_ptr<double[]> m_keptR[kMaxLevels];
    std::unique_ptr<double[]> m_keptI[kMaxLevels];
};

// ---- Bit reversal ------------------------------------------------------------------------------

long long ReverseLow(long long v, int bits)
{
    long long r = 0;
    for (int b = 0; b < bits; ++b)
        r |= ((v >> b) & 1) << (bits - 1 - b);
    return r;
}

template <class T>
void SwapPoints(T* re, T* im, long long i, long long j)
{
    std::swap(re[i], re[j]);
    std::swap(im[i], im[j]);
}

// Exchanges element i with element rev(i) once per pair. Indices are split into a high and a
// low part of q bits around a middle part: rev(a, b, c) = (rev c, rev b, rev a). Element
// (a, b, c) of the tile of middle b goes to (rev c, rev a) of the tile of rev b; both tiles are
// read row by row (rows of 2^q elements lie side by side) into buffers and written back
// exchanged, so the far-apart rows, which would otherwise contend for the same cache sets, are
// each touched once.
constexpr int kTileBits = 5;
constexpr int kTileSide = 1 << kTileBits;

template <class T>
class TileExchange
{
public:
    TileExchange()
    {
        for (int v = 0; v < kTileSide; ++v)
            m_rev[v] = static_cast<int>(ReverseLow(v, kTileBits));
    }

    // Exchanges the tiles of middles b and rb (the same tile when b == rb) of one array.
    void Run(T* x, long long high, long long b, long long rb)
    {
        Read(x + (b << kTileBits), high, m_a);
        if (rb == b) {
            Write(x + (b << kTileBits), high, m_a);
            return;
        }
        Read(x + (rb << kTileBits), high, m_b);
        Write(x + (b << kTileBits), high, m_b);
        Write(x + (rb << kTileBits), high, m_a);
    }

private:
    // The buffer keeps a tile turned: buffer[c][s] is element (rev s, c) of the tile, so that row
    // r of the other tile is row rev r of the buffer (element (r, s) takes (rev s, rev r)).
    // Floats turn four by four in vectors.
    void Read(const T* tile, long long high, T (&buffer)[kTileSide][kTileSide]) const
    {
        if constexpr (std::is_same_v<T, float>) {
            using V = float __attribute__((vector_size(16)));
            for (int i = 0; i < kTileSide; i += 4) {
                const T* rows[4];
                for (int k = 0; k < 4; ++k)
                    rows[k] = tile + m_rev[i + k] * high;
                for (int j = 0; j < kTileSide; j += 4) {
                    V a;
                    V b;
                    V c;
                    V d;
                    std::memcpy(&a, rows[0] + j, sizeof a);
                    std::memcpy(&b, rows[1] + j, sizeof b);
                    std::memcpy(&c, rows[2] + j, sizeof c);
                    std::memcpy(&d, rows[3] + j, sizeof d);
                    const V t0 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
                    const V t1 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
                    const V t2 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
                    const V t3 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
                    const V o0 = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
                    const V o1 = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
                    const V o2 = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
                    const V o3 = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
                    std::memcpy(&buffer[j][i], &o0, sizeof o0);
                    std::memcpy(&buffer[j + 1][i], &o1, sizeof o1);
                    std::memcpy(&buffer[j + 2][i], &o2, sizeof o2);
                    std::memcpy(&buffer[j + 3][i], &o3, sizeof o3);
                }
            }
        } else {
            for (int row = 0; row < kTileSide; ++row) {
                const T* in = tile + m_rev[row] * high;
                for (int c = 0; c < kTileSide; ++c)
                    buffer[c][row] = in[c];
            }
        }
    }

    void Write(T* tile, long long high, const T (&buffer)[kTileSide][kTileSide]) const
    {
        for (int row = 0; row < kTileSide; ++row)
            std::memcpy(tile + row * high, buffer[m_rev[row]], sizeof buffer[row]);
    }

    int m_rev[kTileSide];
    T m_a[kTileSide][kTileSide];
    T m_b[kTileSide][kTileSide];
};

// Records from this many points on are worked on threads (below, the threads cost more than they
// save): the reorderings, which report no progress and do the same exchanges in any order, and
// the passes when there is no progress to report to.
constexpr long long kThreadedFrom = 1LL << 20;

template <class T>
void ReverseBits(T* re, T* im, long long n)
{
    const int m = Log2(n);
    if (m < 2 * kTileBits + 1) {
        for (long long i = 0; i < n; ++i) {
            const long long j = ReverseLow(i, m);
            if (j > i)
                SwapPoints(re, im, i, j);
        }
        return;
    }
    const int midBits = m - 2 * kTileBits;
    const long long high = 1LL << (m - kTileBits);
    const long long middles = 1LL << midBits;
    // The middle below its reverse (or equal to it) takes the pair.
    const auto exchange = [re, im, high, midBits](long long from, long long to) {
        TileExchange<T> tiles;
        for (long long b = from; b < to; ++b) {
            const long long rb = ReverseLow(b, midBits);
            if (rb < b)
                continue;
            tiles.Run(re, high, b, rb);
            tiles.Run(im, high, b, rb);
        }
    };
    if (n < kThreadedFrom) {
        exchange(0, middles);
        return;
    }
    // The eighths of the middles hold shares of the pairs falling from 15/16 to 1/16 in steps of
    // 1/8: part p takes the eighths p and 7 - p, so that the parts are even.
    const long long eighth = middles / 8;
    plat::ForParts(4, 1, 1, [&](std::size_t from, std::size_t to) {
        for (auto p = static_cast<long long>(from); p < static_cast<long long>(to); ++p) {
            exchange(p * eighth, (p + 1) * eighth);
            exchange((7 - p) * eighth, (8 - p) * eighth);
        }
    });
}

// ---- Butterflies -------------------------------------------------------------------------------
//
// The pass code is inlined into two entry points built twice each, for AVX2 and for the
// baseline instruction set, and chosen when the program starts. Neither uses fused
// multiply-adds, so both round exactly as the scalar butterfly does.

#define EC_FFT_INLINE [[gnu::always_inline]] inline

// Four lanes of the data type and of the twiddles' double precision.
using Float4 = float __attribute__((vector_size(16)));
using Double4 = double __attribute__((vector_size(32)));

template <class T>
struct Lanes;

template <>
struct Lanes<float>
{
    using Vec = Float4;
    // Written lane by lane: GCC turns __builtin_convertvector of this widening into two
    // half conversions and a spill, the lanes into one instruction.
    EC_FFT_INLINE static Double4 Widen(Vec v)
    {
        return Double4{ static_cast<double>(v[0]), static_cast<double>(v[1]), static_cast<double>(v[2]),
                        static_cast<double>(v[3]) };
    }
    EC_FFT_INLINE static Vec Narrow(Double4 v) { return __builtin_convertvector(v, Float4); }
};

template <>
struct Lanes<double>
{
    using Vec = Double4;
    EC_FFT_INLINE static Double4 Widen(Vec v) { return v; }
    EC_FFT_INLINE static Vec Narrow(Double4 v) { return v; }
};

template <class T>
using Vec4 = typename Lanes<T>::Vec;

template <class V, class T>
EC_FFT_INLINE V Load(const T* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V, class T>
EC_FFT_INLINE void Store(T* p, V v)
{
    std::memcpy(p, &v, sizeof v);
}

// One butterfly: t = w b rounded to the data type; b = a - t; a = a + t.
template <class T>
EC_FFT_INLINE void Butterfly(T& ar, T& ai, T& br, T& bi, double wr, double wi)
{
    const T tr = static_cast<T>(wr * br - wi * bi);
    const T ti = static_cast<T>(wr * bi + wi * br);
    br = ar - tr;
    bi = ai - ti;
    ar += tr;
    ai += ti;
}

// Four butterflies side by side, each exactly the one above.
template <class T>
EC_FFT_INLINE void Butterfly4(Vec4<T>& ar, Vec4<T>& ai, Vec4<T>& br, Vec4<T>& bi, Double4 wr, Double4 wi)
{
    using L = Lanes<T>;
    const Double4 xr = L::Widen(br);
    const Double4 xi = L::Widen(bi);
    const Vec4<T> tr = L::Narrow(wr * xr - wi * xi);
    const Vec4<T> ti = L::Narrow(wr * xi + wi * xr);
    br = ar - tr;
    bi = ai - ti;
    ar += tr;
    ai += ti;
}

template <class T>
EC_FFT_INLINE void Butterfly4At(T* ar, T* ai, T* br, T* bi, const double* wr, const double* wi)
{
    using V = Vec4<T>;
    V pr = Load<V>(ar);
    V pi = Load<V>(ai);
    V qr = Load<V>(br);
    V qi = Load<V>(bi);
    Butterfly4<T>(pr, pi, qr, qi, Load<Double4>(wr), Load<Double4>(wi));
    Store(ar, pr);
    Store(ai, pi);
    Store(br, qr);
    Store(bi, qi);
}

// Butterflies of a with b = a + span over count points, twiddles wr[k], wi[k].
template <class T>
EC_FFT_INLINE void ButterflyRun(T* re, T* im, long long span, const double* wr, const double* wi, long long count)
{
    T* br = re + span;
    T* bi = im + span;
    long long k = 0;
    for (; k + 4 <= count; k += 4)
        Butterfly4At(re + k, im + k, br + k, bi + k, wr + k, wi + k);
    for (; k < count; ++k)
        Butterfly(re[k], im[k], br[k], bi[k], wr[k], wi[k]);
}

// Rows a, b, c, d become columns (the exchange is its own inverse).
template <class V>
EC_FFT_INLINE void Transpose4(V& a, V& b, V& c, V& d)
{
    const V t0 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const V t1 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const V t2 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    const V t3 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    b = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    c = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    d = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// Spans 1 and 2 over size points (a multiple of 16): four groups of four points at a time,
// turned so that each vector holds the same point of the four groups.
template <class T>
EC_FFT_INLINE void
FirstTwoSpans(T* re, T* im, long long size, const double* w1r, const double* w1i, const double* w2r, const double* w2i)
{
    using V = Vec4<T>;
    const Double4 a1r = Double4{} + w1r[0];
    const Double4 a1i = Double4{} + w1i[0];
    const Double4 b0r = Double4{} + w2r[0];
    const Double4 b0i = Double4{} + w2i[0];
    const Double4 b1r = Double4{} + w2r[1];
    const Double4 b1i = Double4{} + w2i[1];
    for (long long g = 0; g < size; g += 16) {
        V r0 = Load<V>(re + g), r1 = Load<V>(re + g + 4), r2 = Load<V>(re + g + 8), r3 = Load<V>(re + g + 12);
        V i0 = Load<V>(im + g), i1 = Load<V>(im + g + 4), i2 = Load<V>(im + g + 8), i3 = Load<V>(im + g + 12);
        Transpose4(r0, r1, r2, r3);
        Transpose4(i0, i1, i2, i3);
        Butterfly4<T>(r0, i0, r1, i1, a1r, a1i);
        Butterfly4<T>(r2, i2, r3, i3, a1r, a1i);
        Butterfly4<T>(r0, i0, r2, i2, b0r, b0i);
        Butterfly4<T>(r1, i1, r3, i3, b1r, b1i);
        Transpose4(r0, r1, r2, r3);
        Transpose4(i0, i1, i2, i3);
        Store(re + g, r0), Store(re + g + 4, r1), Store(re + g + 8, r2), Store(re + g + 12, r3);
        Store(im + g, i0), Store(im + g + 4, i1), Store(im + g + 8, i2), Store(im + g + 12, i3);
    }
}

// The passes of spans L and 2L over a block of 4L in one sweep: for each k, the points
// k, k + L, k + 2L, k + 3L go through their butterflies of span L (factor w1[k]), then of span
// 2L (factors w2[k] and w3[k], the latter the factor k + L of span 2L). Here k runs over count
// points from the block's start.
template <class T>
EC_FFT_INLINE void TwoSpans(T* re,
                            T* im,
                            long long span,
                            const double* w1r,
                            const double* w1i,
                            const double* w2r,
                            const double* w2i,
                            const double* w3r,
                            const double* w3i,
                            long long count)
{
    using V = Vec4<T>;
    for (long long k = 0; k < count; k += 4) {
        V r0 = Load<V>(re + k), r1 = Load<V>(re + span + k);
        V r2 = Load<V>(re + 2 * span + k), r3 = Load<V>(re + 3 * span + k);
        V i0 = Load<V>(im + k), i1 = Load<V>(im + span + k);
        V i2 = Load<V>(im + 2 * span + k), i3 = Load<V>(im + 3 * span + k);
        const Double4 ar = Load<Double4>(w1r + k);
        const Double4 ai = Load<Double4>(w1i + k);
        Butterfly4<T>(r0, i0, r1, i1, ar, ai);
        Butterfly4<T>(r2, i2, r3, i3, ar, ai);
        Butterfly4<T>(r0, i0, r2, i2, Load<Double4>(w2r + k), Load<Double4>(w2i + k));
        Butterfly4<T>(r1, i1, r3, i3, Load<Double4>(w3r + k), Load<Double4>(w3i + k));
        Store(re + k, r0), Store(re + span + k, r1), Store(re + 2 * span + k, r2), Store(re + 3 * span + k, r3);
        Store(im + k, i0), Store(im + span + k, i1), Store(im + 2 * span + k, i2), Store(im + 3 * span + k, i3);
    }
}

// The same with the factors from the table.
template <class T>
EC_FFT_INLINE void TwoSpans(T* re, T* im, long long span, const TwiddleTable& table)
{
    const double* w2r = table.Real(2 * span);
    const double* w2i = table.Imag(2 * span);
    TwoSpans(re, im, span, table.Real(span), table.Imag(span), w2r, w2i, w2r + span, w2i + span, span);
}

// Points per block transformed within the first-level cache (both arrays together 32 KiB).
template <class T>
constexpr long long kLeaf = 16384 / sizeof(T);

// Every pass of a block of size points (16 or more) that fits the first-level cache.
template <class T>
EC_FFT_INLINE void Leaf(T* re, T* im, long long size, const TwiddleTable& table)
{
    FirstTwoSpans(re, im, size, table.Real(1), table.Imag(1), table.Real(2), table.Imag(2));
    long long span = 4;
    for (; 4 * span <= size; span *= 4) {
        for (long long g = 0; g < size; g += 4 * span)
            TwoSpans(re + g, im + g, span, table);
    }
    for (; span < size; span *= 2) {
        for (long long g = 0; g < size; g += 2 * span)
            ButterflyRun(re + g, im + g, span, table.Real(span), table.Imag(span), span);
    }
}

// Factors k0 .. k0 + 4 kStride - 1 of a span above the table (k0 a multiple of kStride) into r
// and i: four runs from four kept factors, side by side in the lanes of one vector recurrence
// (each lane steps exactly as the scalar recurrence does).
constexpr long long kWideRun = 4 * kStride;

EC_FFT_INLINE void WideFactors(const TwiddleTable& table, long long span, long long k0, double* r, double* i)
{
    const Recurrence w(span);
    const double* kr = table.KeptReal(span) + k0 / kStride;
    const double* ki = table.KeptImag(span) + k0 / kStride;
    Double4 wr = Load<Double4>(kr);
    Double4 wi = Load<Double4>(ki);
    const Double4 pr = Double4{} + w.pr;
    const Double4 pi = Double4{} + w.pi;
    for (long long k = 0; k < kStride; ++k) {
        for (int lane = 0; lane < 4; ++lane) {
            r[lane * kStride + k] = wr[lane];
            i[lane * kStride + k] = wi[lane];
        }
        const Double4 v = wr;
        wr = v * pr - wi * pi + wr;
        wi = wi * pr + v * pi + wi;
    }
}

// The passes of spans above the table over the whole record, two spans per sweep when pair is
// set, for the factors k0 .. k1 - 1 of span: the factors made again a run at a time and used by
// every group.
template <class T>
EC_FFT_INLINE void WideRuns(T* re, T* im, long long n, long long span, bool pair, long long k0, long long k1)
{
    const TwiddleTable& table = TwiddleTable::Get();
    double w1r[kWideRun];
    double w1i[kWideRun];
    double w2r[kWideRun];
    double w2i[kWideRun];
    double w3r[kWideRun];
    double w3i[kWideRun];
    const long long block = pair ? 4 * span : 2 * span;
    for (long long k = k0; k < k1; k += kWideRun) {
        WideFactors(table, span, k, w1r, w1i);
        if (pair) {
            WideFactors(table, 2 * span, k, w2r, w2i);
            WideFactors(table, 2 * span, span + k, w3r, w3i);
        }
        for (long long g = k; g < n; g += block) {
            if (pair)
                TwoSpans(re + g, im + g, span, w1r, w1i, w2r, w2i, w3r, w3i, kWideRun);
            else
                ButterflyRun(re + g, im + g, span, w1r, w1i, kWideRun);
        }
    }
}

// A stage of passes above the leaves: the butterflies of one span, or of two spans per sweep.
struct Stage
{
    long long span;
    bool pair;
    long long Block() const { return pair ? 4 * span : 2 * span; }
};

// Leaf j of a run of leaves from re, im through all its passes, then the stages whose blocks, of
// up to limit points, it completes. Returns the point-passes done.
template <class T>
EC_FFT_INLINE double LeafAndStages(T* re,
                                   T* im,
                                   long long j,
                                   long long leaf,
                                   const Stage* stages,
                                   int stageCount,
                                   long long limit,
                                   const TwiddleTable& table)
{
    T* r = re + j * leaf;
    T* i = im + j * leaf;
    Leaf(r, i, leaf, table);
    double done = static_cast<double>(leaf) * Log2(leaf);
    for (int s = 0; s < stageCount; ++s) {
        const Stage& st = stages[s];
        const long long block = st.Block();
        if (block > limit || (j + 1) % (block / leaf) != 0)
            break;
        T* br = r + leaf - block;
        T* bi = i + leaf - block;
        if (st.pair)
            TwoSpans(br, bi, st.span, table);
        else
            ButterflyRun(br, bi, st.span, table.Real(st.span), table.Imag(st.span), st.span);
        done += static_cast<double>(block) * (st.pair ? 2 : 1);
    }
    return done;
}

// Every pass within a run of count leaves, the stages up to blocks of the run's length: the
// work of one thread.
template <class T>
EC_FFT_INLINE void LeafRun(T* re, T* im, long long count, long long leaf, const Stage* stages, int stageCount)
{
    const TwiddleTable& table = TwiddleTable::Get();
    for (long long j = 0; j < count; ++j)
        LeafAndStages(re, im, j, leaf, stages, stageCount, count * leaf, table);
}

// The butterflies of a stage over the points k0 .. k0 + count - 1 of each half (or quarter) of
// the block at re, im: the work of one thread.
template <class T>
EC_FFT_INLINE void StagePart(T* re, T* im, Stage st, long long k0, long long count)
{
    const TwiddleTable& table = TwiddleTable::Get();
    const double* w1r = table.Real(st.span) + k0;
    const double* w1i = table.Imag(st.span) + k0;
    const double* w2r = table.Real(2 * st.span) + k0;
    const double* w2i = table.Imag(2 * st.span) + k0;
    if (st.pair)
        TwoSpans(re + k0, im + k0, st.span, w1r, w1i, w2r, w2i, w2r + st.span, w2i + st.span, count);
    else
        ButterflyRun(re + k0, im + k0, st.span, w1r, w1i, count);
}

// The work handed to threads, built for AVX2 and the baseline as RunPasses is: the lambdas that
// threads run are functions of their own, which the instruction set chosen for RunPasses does
// not reach, so they would run the baseline's code.
[[gnu::target_clones("avx2", "default")]] void
RunLeafRun(float* re, float* im, long long count, long long leaf, const Stage* stages, int stageCount)
{
    LeafRun(re, im, count, leaf, stages, stageCount);
}

[[gnu::target_clones("avx2", "default")]] void
RunLeafRun(double* re, double* im, long long count, long long leaf, const Stage* stages, int stageCount)
{
    LeafRun(re, im, count, leaf, stages, stageCount);
}

[[gnu::target_clones("avx2", "default")]] void
RunStagePart(float* re, float* im, Stage st, long long k0, long long count)
{
    StagePart(re, im, st, k0, count);
}

[[gnu::target_clones("avx2", "default")]] void
RunStagePart(double* re, double* im, Stage st, long long k0, long long count)
{
    StagePart(re, im, st, k0, count);
}

[[gnu::target_clones("avx2", "default")]] void
RunWideRuns(float* re, float* im, long long n, long long span, bool pair, long long k0, long long k1)
{
    WideRuns(re, im, n, span, pair, k0, k1);
}

[[gnu::target_clones("avx2", "default")]] void
RunWideRuns(double* re, double* im, long long n, long long span, bool pair, long long k0, long long k1)
{
    WideRuns(re, im, n, span, pair, k0, k1);
}

// The passes of a span above the table (and of the next when pair is set) over the whole record.
// Without a progress to report to, the runs of factors are split over threads; every butterfly
// keeps its inputs. False when the progress said stop.
template <class T>
EC_FFT_INLINE bool WideSpans(T* re, T* im, long long n, long long span, bool pair, WorkProgress* progress, double& done)
{
    if (!progress) {
        plat::ForParts(static_cast<std::size_t>(span / kWideRun), 1, 1, [&](std::size_t from, std::size_t to) {
            RunWideRuns(
                re, im, n, span, pair, static_cast<long long>(from) * kWideRun, static_cast<long long>(to) * kWideRun);
        });
        return true;
    }
    for (long long k0 = 0; k0 < span; k0 += kWideRun) {
        WideRuns(re, im, n, span, pair, k0, k0 + kWideRun);
        done += static_cast<double>(kWideRun) * static_cast<double>(n / span) * (pair ? 2 : 1);
        if (!progress->Continue(done))
            return false;
    }
    return true;
}

// All butterfly passes of a record of n points (a power of two), bit-reversed already. The
// record goes depth first: blocks of kLeaf points through all their passes, and as soon as the
// blocks of a larger block are done, that block's passes, two spans per sweep. Spans above the
// table run over the whole record at the end. Progress counts point-passes; false when it
// said stop.
template <class T>
EC_FFT_INLINE bool Passes(T* re, T* im, long long n, WorkProgress* progress)
{
    const TwiddleTable& table = TwiddleTable::Get();
    double done = 0.0;
    if (n < 16) {
        for (long long span = 1; span < n; span *= 2) {
            for (long long g = 0; g < n; g += 2 * span)
                for (long long k = 0; k < span; ++k)
                    Butterfly(re[g + k],
                              im[g + k],
                              re[g + k + span],
                              im[g + k + span],
                              table.Real(span)[k],
                              table.Imag(span)[k]);
        }
        return true;
    }
    const long long leaf = std::min(n, kLeaf<T>);
    const long long region = std::min(n, 2 * kTableSpan);
    // Stages above the leaves, from the bottom: one span alone when their count is odd, then
    // pairs of spans.
    Stage stages[kMaxLevels];
    int stageCount = 0;
    int levels = Log2(region / leaf);
    long long span = leaf;
    if (levels % 2) {
        stages[stageCount++] = { span, false };
        span *= 2;
        --levels;
    }
    for (; levels > 0; levels -= 2, span *= 4)
        stages[stageCount++] = { span, true };

    // Without a progress to report to (which is called from this thread, leaf by leaf, below),
    // and for records of 1 M points and more (threads cost more than they save below), each
    // quarter of a region goes through the passes that stay within it on a thread of its
    // own; the spans above join the quarters, their butterflies split by k. Every butterfly has
    // the same inputs as in the order below, so the bits are the same.
    const bool inParts = !progress && region >= kThreadedFrom && region / leaf >= 16;
    if (inParts) {
        const long long quarter = region / 4;
        for (long long base = 0; base < n; base += region) {
            plat::ForParts(4, 1, 1, [&](std::size_t from, std::size_t to) {
                for (auto q = static_cast<long long>(from); q < static_cast<long long>(to); ++q)
                    RunLeafRun(
                        re + base + q * quarter, im + base + q * quarter, quarter / leaf, leaf, stages, stageCount);
            });
            for (int s = 0; s < stageCount; ++s) {
                const Stage st = stages[s];
                const long long block = st.Block();
                if (block <= quarter)
                    continue;
                for (long long g = base; g < base + region; g += block) {
                    plat::ForParts(static_cast<std::size_t>(st.span), 4096, 64, [&](std::size_t from, std::size_t to) {
                        RunStagePart(
                            re + g, im + g, st, static_cast<long long>(from), static_cast<long long>(to - from));
                    });
                }
            }
            done += static_cast<double>(region) * Log2(region);
        }
    }
    for (long long base = 0; base < n && !inParts; base += region) {
        for (long long j = 0; j < region / leaf; ++j) {
            done += LeafAndStages(re + base, im + base, j, leaf, stages, stageCount, region, table);
            if (progress && !progress->Continue(done))
                return false;
        }
    }
    // The spans above the table: one alone when their count is odd, then pairs.
    long long wide = region;
    for (int count = Log2(n / region); count > 0;) {
        const bool pair = count % 2 == 0;
        if (!WideSpans(re, im, n, wide, pair, progress, done))
            return false;
        wide *= pair ? 4 : 2;
        count -= pair ? 2 : 1;
    }
    return true;
}

#undef EC_FFT_INLINE

[[gnu::target_clones("avx2", "default")]] bool RunPasses(float* re, float* im, long long n, WorkProgress* progress)
{
    return Passes(re, im, n, progress);
}

[[gnu::target_clones("avx2", "default")]] bool RunPasses(double* re, double* im, long long n, WorkProgress* progress)
{
    return Passes(re, im, n, progress);
}

// Reports the progress of a transform as a fraction of its point-passes.
class PassProgress : public WorkProgress
{
public:
    PassProgress(WorkProgress* outer, long long n)
        : m_outer(outer)
        , m_total(static_cast<double>(n) * Log2(n))
    { }
    bool Continue(double done) override { return m_outer->Continue(std::min(1.0, done / m_total)); }

private:
    WorkProgress* m_outer;
    double m_total;
};

template <class T>
int Run(T* re, T* im, long long n, WorkProgress* progress)
{
    if (!re || !im || n < 2 || !IsPowerOfTwo(n))
        return 0;
    if (!TwiddleTable::Get().Reserve(n / 2))
        return 0;

    ReverseBits(re, im, n);
    PassProgress passes(progress, n);
    if (!RunPasses(re, im, n, progress ? &passes : nullptr))
        return 0;

    // The passes give the positive-exponent transform; exchanging bins k and n - k turns it
    // into the negative-exponent one (bins 0 and n / 2 stay).
    const auto reverse = [re, im, n](long long from, long long to) {
        for (long long k = from; k < to; ++k)
            SwapPoints(re, im, k, n - k);
    };
    if (n < kThreadedFrom)
        reverse(1, n / 2);
    else
        plat::ForParts(static_cast<std::size_t>(n / 2 - 1), 1, 1, [&](std::size_t from, std::size_t to) {
            reverse(static_cast<long long>(from) + 1, static_cast<long long>(to) + 1);
        });
    return 1;
}

} // namespace

bool IsPowerOfTwo(long long n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

int PaddedLength(long long n)
{
    long long padded = 2;
    while (padded < n) {
        padded <<= 1;
        if (padded > (1LL << 30))
            return 0;
    }
    return static_cast<int>(padded);
}

int ComplexFft(float* re, float* im, int n, WorkProgress* progress)
{
    return Run(re, im, n, progress);
}

int ComplexFft(double* re, double* im, long long n, WorkProgress* progress)
{
    return Run(re, im, n, progress);
}

} // namespace dataproc
