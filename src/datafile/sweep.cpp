// A sweep is a sum of steps, each rounded. Within one binary order of magnitude of x every sum
// rounds by the same amount (unless the step lies exactly halfway between two spacings), so a run
// of steps there is x + k delta exactly: the runs are filled without the chain of dependent sums,
// and a long sweep is cut into parts, each of which walks the runs (without storing) to its start
// and fills its own points on a thread of its own.
#include "datafile/sweep.h"

#include "platform/parallel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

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
    using Four = double __attribute__((vector_size(32)));
};

template <>
struct Layout<float>
{
    using Bits = std::uint32_t;
    static constexpr int kFraction = 23;
    static constexpr int kBias = 127;
    static constexpr int kOrders = 256;
    using Four = float __attribute__((vector_size(16)));
};

using Floats = float __attribute__((vector_size(16)));

// Runs shorter than this are stepped; after a look that found none, this many steps are taken.
constexpr long long kMinRun = 8;
constexpr long long kStepsAfterMiss = 2;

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

// o[j] = x + j delta for j in 0 .. count - 1, four at a time (every value is exact, so the
// vector arithmetic gives the same bits).
template <typename T>
void FillRun(float* o, int count, T x, T delta)
{
    using Vector = typename Layout<T>::Four;
    Vector j = { T(0), T(1), T(2), T(3) };
    const Vector four = { T(4), T(4), T(4), T(4) };
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        const Floats v = __builtin_convertvector(x + j * delta, Floats);
        std::memcpy(o + k, &v, sizeof v);
        j += four;
    }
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
                T delta = 0;
                const long long k = Run(x, d, n - i, delta);
                if (k >= kMinRun) {
                    if (out)
                        FillRun(out + i, static_cast<int>(k), x, delta);
                    x = x + static_cast<T>(k) * delta;
                    i += k;
                    continue;
                }
                stepped = kStepsAfterMiss;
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
    std::vector<Order<T>> m_orders;
};

} // namespace

template <typename T>
void Sweep(float* out, long long n, T& x, T s, T low, T high, int& d)
{
    if (n <= 0)
        return;
    // Each part walks from the start to its first point: only a long sweep is cut. The pages of
    // one that is not are faulted in first, a part per thread.
    constexpr std::size_t kPart = std::size_t(2) << 20;
    if (static_cast<std::size_t>(n) < 2 * kPart)
        plat::PopulateForWrite(out, static_cast<std::size_t>(n) * sizeof(float));
    const T x0 = x;
    const int d0 = d;
    plat::ForParts(static_cast<std::size_t>(n), kPart, 1, [&, x0, d0](std::size_t begin, std::size_t end) {
        SweepWalk<T> walk(s, low, high);
        T xp = x0;
        int dp = d0;
        walk.Walk(nullptr, static_cast<long long>(begin), xp, dp);
        walk.Walk(out + begin, static_cast<long long>(end - begin), xp, dp);
        if (end == static_cast<std::size_t>(n)) {
            x = xp;
            d = dp;
        }
    });
}

template void Sweep<float>(float*, long long, float&, float, float, float, int&);
template void Sweep<double>(float*, long long, double&, double, double, double, int&);

} // namespace sweep
