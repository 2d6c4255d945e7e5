// One wire of an equivalent circuit: the 180-byte record (45 words) that circuit and data files
// store whole. A new record holds from 2, to 1, then zeros; a cleared one is all zero.
#pragma once

#include <cstdint>

namespace plat {
class BinaryReader;
class BinaryWriter;
} // namespace plat

struct CCircuitLink
{
    static constexpr int kBytes = 180;
    static constexpr int kEnd = 20; ///< index of the point at the `to` end

    struct Point
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
    };

    std::int32_t from = 2; ///< element end where the wire starts (+k right end, -k left end)
    std::int32_t to = 1;
    std::int32_t pointCount = 0; ///< route points in use after points[0]
    /// points[0] the `from` end, points[1..pointCount] the route, points[20] the `to` end.
    Point points[21] = {};

    void Clear() { *this = CCircuitLink{ 0, 0 }; }
    /// Reads the 180 bytes; false (record unchanged) when the reader runs short.
    [[nodiscard]] bool Read(plat::BinaryReader& in);
    void Write(plat::BinaryWriter& out) const;
};

static_assert(sizeof(CCircuitLink) == CCircuitLink::kBytes);
