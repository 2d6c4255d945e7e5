// A sweep is a sum of steps, each rounded. Within one binary order of magnitude of x every sum
// rounds by the same amount (unless the step lies exactly halfway between two spacings), so a run
// of steps there is x + k delta exactly: the runs are filled without the chain of dependent sums,
// and a long sweep is cut into chunks that threads fill side by side, each from the state at its
// start, which one thread finds ahead of them by walking the runs without storing.
#include "datafile/sweep.h"

#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sweep {

namespace {

template <typename T>
struct Layout;

template <>
struct Layout<double>
{
    using Bits = std::uint64_t;
    static constexpr int kFraction = 52;
    static constexpr int kBias = 1023;
    static constexpr int kOrders = 2048;
};

template <>
struct Layout<float>
{
    using Bits = std::uint32_t;
    static constexpr int kFraction = 23;
    static constexpr int kBias = 127;
    static constexpr int kOrders = 256;
};

// Runs shorter than this are stepped; after a look that found none, and after a run, this many
// steps are taken.
constexpr long long kMinRun = 8;
constexpr long long kStepsAfterMiss = 2;
constexpr long long kStepsAfterRun = 1;

// One binary order of magnitude [2^e, 2^(e+1)) of |x|: the step rounded to its spacing u, and the
// magnitudes between which every value of a run must lie, u inside both ends.
template <typename T>
struct Order
{
    bool known = false;
    bool runs = false; ///< false: a halfway step, or a step that rounds to nothing or is too large
    T delta = 0;       ///< the rounded step's size
    T perDelta = 0;
    T inner = 0;
    T outer = 0;
};

// o[j] = x + j delta for j in 0 .. count - 1. Every value is exact, so each one is the value four
// places back plus four deltas, to the bit: the loop keeps its four values in registers and
// stores them at once.
template <typename T>
void FillRun(float* o, long long count, T x, T delta)
{
    long long k = 0;
#if defined(__SSE2__)
    if (count >= 8) {
        const auto value = [x, delta](long long j) { return x + static_cast<T>(j) * delta; };
        if constexpr (std::is_same_v<T, double>) {
            __m128d low = _mm_set_pd(value(1), value(0));
            __m128d high = _mm_set_pd(value(3), value(2));
            const __m128d four = _mm_set1_pd(4 * delta);
            for (; k + 4 <= count; k += 4) {
                _mm_storeu_ps(o + k, _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)));
                low = _mm_add_pd(low, four);
                high = _mm_add_pd(high, four);
            }
        } else {
            __m128 v = _mm_set_ps(value(3), value(2), value(1), value(0));
            const __m128 four = _mm_set1_ps(4 * delta);
            for (; k + 4 <= count; k += 4) {
                _mm_storeu_ps(o + k, v);
                v = _mm_add_ps(v, four);
            }
        }
    }
#endif
    for (; k < count; ++k)
        o[k] = static_cast<float>(x + static_cast<T>(k) * delta);
}

template <typename T>
class SweepWalk
{
public:
    SweepWalk(T s, T low, T high)
        : m_s(s)
        , m_low(low)
        , m_high(high)
        , m_near(static_cast<T>(kMinRun) * std::fabs(s))
        , m_orders(static_cast<std::size_t>(Layout<T>::kOrders))
    { }

    // Takes n steps from (x, d); stores each value before its step when out is given.
    void Walk(float* out, long long n, T& xInOut, int& dInOut)
    {
        T x = xInOut;
        int d = dInOut;
        long long i = 0;
        long long stepped = 0;
        while (i < n) {
            if (d != 0 && d != 1) {
                if (out)
                    std::fill(out + i, out + n, static_cast<float>(x));
                break;
            }
            if (stepped == 0) {
                // Closer to zero than a run's steps, an order holds too few of them: x is stepped
                // without a look.
                T delta = 0;
                const long long k = std::fabs(x) < m_near ? 0 : Run(x, d, n - i, delta);
                stepped = kStepsAfterMiss;
                if (k >= kMinRun) {
                    if (out)
                        FillRun(out + i, k, x, delta);
                    x = x + static_cast<T>(k) * delta;
                    i += k;
                    // The run went as far as its order and the limits let it: a look from its end
                    // would find none. One step mostly enters the next order, where the next run
                    // begins.
                    stepped = kStepsAfterRun;
                    continue;
                }
            }
            --stepped;
            if (out)
                out[i] = static_cast<float>(x);
            ++i;
            if (d == 1) {
                x += m_s;
                if (m_high < x) {
                    x = 2 * m_high - x;
                    d = 0;
                }
            } else {
                x -= m_s;
                if (m_low > x) {
                    x = 2 * m_low - x;
                    d = 1;
                }
            }
        }
        xInOut = x;
        dInOut = d;
    }

private:
    const Order<T>& OrderOf(int biased)
    {
        Order<T>& o = m_orders[static_cast<std::size_t>(biased)];
        if (o.known)
            return o;
        o.known = true;
        const int e = biased - Layout<T>::kBias;
        const T u = std::ldexp(T(1), e - Layout<T>::kFraction);
        const T q = m_s / u; // exact: u is a power of two
        if (!std::isfinite(q) || !(m_s > 0))
            return o;
        const T whole = std::floor(q);
        const T fraction = q - whole;
        const T r = fraction < T(0.5) ? whole : whole + 1;
        // Runs while a step is at most an eighth of the order's width.
        if (fraction == T(0.5) || !(r >= 1) || r > std::ldexp(T(1), Layout<T>::kFraction - 3))
            return o;
        o.runs = true;
        o.delta = r * u;
        o.perDelta = 1 / o.delta;
        o.inner = std::ldexp(T(1), e) + u;
        o.outer = std::ldexp(T(2), e) - u;
        return o;
    }

    // The steps k (at most `most`) from x in direction d after each of which x + k delta is the
    // rounded sum; 0 when there is no such run.
    long long Run(T x, int d, long long most, T& delta)
    {
        using Bits = typename Layout<T>::Bits;
        const Bits bits = std::bit_cast<Bits>(x);
        const int biased = static_cast<int>((bits >> Layout<T>::kFraction) & Bits(Layout<T>::kOrders - 1));
        // Zero, values below the normal range, infinities and NaN are stepped.
        if (biased == 0 || biased == Layout<T>::kOrders - 1)
            return 0;
        const Order<T>& o = OrderOf(biased);
        if (!o.runs)
            return 0;
        delta = d == 1 ? o.delta : -o.delta;
        T lo = x > 0 ? o.inner : -o.outer;
        T hi = x > 0 ? o.outer : -o.inner;
        // A limit that is not a number never turns the sweep; neither does it bound a run.
        if (d == 1 && m_high < hi)
            hi = m_high;
        if (d == 0 && m_low > lo)
            lo = m_low;
        const T room = d == 1 ? hi - x : x - lo;
        if (!(room > 0))
            return 0;
        const T steps = std::floor(room * o.perDelta);
        long long k = steps < static_cast<T>(most) ? static_cast<long long>(steps) : most;
        // The estimate may be a step or two long: the run's last value is checked exactly (the
        // values between lie between it and x).
        for (int tries = 0; k > 0 && tries < 4; ++tries, --k) {
            const T end = x + static_cast<T>(k) * delta;
            if (end >= lo && end <= hi)
                return k;
        }
        return 0;
    }

    T m_s;
    T m_low;
    T m_high;
    T m_near;
    std::vector<Order<T>> m_orders;
};

} // namespace

template <typename T>
void Sweep(float* out, long long n, T& x, T s, T low, T high, int& d)
{
    if (n <= 0)
        return;
    // Only a long sweep is cut; the pages of one that is not are faulted in first, a part per
    // thread.
    constexpr std::size_t kPart = std::size_t(2) << 20;
    const auto count = static_cast<std::size_t>(n);
    if (count < 2 * kPart) {
        plat::PopulateForWrite(out, count * sizeof(float));
        SweepWalk<T>(s, low, high).Walk(out, n, x, d);
        return;
    }

    // The sweep in chunks, filled in order by the threads of a split, each taking the next chunk.
    // A chunk is filled from the state (x and direction) at its start, which the fill of the chunk
    // before it leaves; a thread whose chunk's start is not known yet waits for it, and the first
    // to find one unknown walks the rest of the sweep without storing and leaves the start of every
    // chunk on its way, so that no thread walks what another has walked.
    constexpr std::size_t kChunks = 32;
    const std::size_t chunk = (count + kChunks - 1) / kChunks;
    const std::size_t chunks = (count + chunk - 1) / chunk;
    enum : int { kUnknown, kWriting, kKnown };
    struct Start
    {
        std::atomic<int> state{ kUnknown };
        T x = 0;
        int d = 0;
    };
    std::vector<Start> starts(chunks + 1);
    const auto leave = [&starts](std::size_t c, T xc, int dc) {
        int unknown = kUnknown;
        if (!starts[c].state.compare_exchange_strong(unknown, kWriting))
            return;
        starts[c].x = xc;
        starts[c].d = dc;
        starts[c].state.store(kKnown, std::memory_order_release);
        starts[c].state.notify_all();
    };
    leave(0, x, d);
    std::atomic<std::size_t> next{ 0 };
    std::atomic<bool> scouted{ false };
    const auto size = [&](std::size_t c) { return static_cast<long long>(std::min(chunk, count - c * chunk)); };
    plat::ForParts(count, kPart, 1, [&](std::size_t, std::size_t) {
        SweepWalk<T> walk(s, low, high);
        for (std::size_t c; (c = next.fetch_add(1)) < chunks;) {
            if (starts[c].state.load(std::memory_order_acquire) != kKnown && !scouted.exchange(true)) {
                // The scout: from the last start known on, to the end.
                std::size_t k = c;
                while (starts[k].state.load(std::memory_order_acquire) != kKnown)
                    --k;
                T xs = starts[k].x;
                int ds = starts[k].d;
                for (; k < chunks; ++k) {
                    // A start that a fill has left already is taken as it stands.
                    if (starts[k + 1].state.load(std::memory_order_acquire) == kKnown) {
                        xs = starts[k + 1].x;
                        ds = starts[k + 1].d;
                        continue;
                    }
                    walk.Walk(nullptr, size(k), xs, ds);
                    leave(k + 1, xs, ds);
                }
            }
            for (int seen; (seen = starts[c].state.load(std::memory_order_acquire)) != kKnown;)
                starts[c].state.wait(seen, std::memory_order_acquire);
            T xc = starts[c].x;
            int dc = starts[c].d;
            walk.Walk(out + c * chunk, size(c), xc, dc);
            leave(c + 1, xc, dc);
        }
    });
    x = starts[chunks].x;
    d = starts[chunks].d;
}

template void Sweep<float>(float*, long long, float&, float, float, float, int&);
template void Sweep<double>(float*, long long, double&, double, double, double, int&);

bool SimulationStep(double& e, double step, double low, double high, int& d)
{
    if (d == 0) {
        e -= step;
        if (e < low - 1e-6) {
            e = low + (low - e);
            d = 1;
            return true;
        }
    } else {
        e += step;
        if (e > high + 1e-6) {
            e = high - (e - high);
            d = 0;
            return true;
        }
    }
    return false;
}

void SimulationSweep(float* out, long long n, double e, double step, double low, double high, int d)
{
    for (long long i = 0; i < n; ++i) {
        (void)SimulationStep(e, step, low, high, d);
        out[i] = static_cast<float>(e);
    }
}

} // namespace sweep
