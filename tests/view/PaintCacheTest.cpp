// The fingerprints by which the view's paint knows its data again: the same values give the same
// fingerprint however the blocks were hashed, and any single changed value a different one.
#include "view/PaintCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(PaintCacheFingerprints, SameValuesSameFingerprintAnyChangeAnother)
{
    const long long block = viewcache::Fingerprints::kBlock;
    const long long n = 3 * block + 1000;
    std::vector<float> a(static_cast<std::size_t>(n));
    for (long long i = 0; i < n; ++i)
        a[static_cast<std::size_t>(i)] = static_cast<float>(i % 977) * 0.25f - 3.0f;
    std::vector<float> b = a;

    // Ranges of parts of blocks, whole blocks and both, asked in either order and of either array.
    const long long ranges[][2] = { { 10, 500 }, { 0, block }, { 5, 2 * block + 7 }, { block - 3, n }, { 0, n } };
    viewcache::Fingerprints fa;
    viewcache::Fingerprints fb;
    for (const auto& r : ranges) {
        const std::uint64_t whole = fb.Of(b.data(), 0, n);
        EXPECT_EQ(fa.Of(a.data(), r[0], r[1]), fb.Of(b.data(), r[0], r[1]));
        EXPECT_EQ(fb.Of(b.data(), 0, n), whole);
    }
    EXPECT_NE(fa.Of(a.data(), 0, n - 1), fa.Of(a.data(), 0, n));
    EXPECT_NE(fa.Of(a.data(), 1, n), fa.Of(a.data(), 0, n));

    // One bit of one value, in the part before the blocks, inside a block and after the last:
    // the kept blocks are forgotten (the data changed), the fingerprint differs.
    const std::uint64_t before = fa.Of(a.data(), 5, n);
    for (const long long at : { 6LL, block + 17, 3 * block + 999 }) {
        for (const std::uint32_t bit : { 1u, 1u << 22, 1u << 31 }) {
            std::uint32_t u;
            std::memcpy(&u, &a[static_cast<std::size_t>(at)], sizeof u);
            u ^= bit;
            std::memcpy(&a[static_cast<std::size_t>(at)], &u, sizeof u);
            fa.Clear();
            EXPECT_NE(fa.Of(a.data(), 5, n), before) << at << " " << bit;
            u ^= bit;
            std::memcpy(&a[static_cast<std::size_t>(at)], &u, sizeof u);
            fa.Clear();
            EXPECT_EQ(fa.Of(a.data(), 5, n), before);
        }
    }

    // Two values exchanged.
    std::swap(a[100], a[block + 100]);
    fa.Clear();
    EXPECT_NE(fa.Of(a.data(), 5, n), before);
}

} // namespace
