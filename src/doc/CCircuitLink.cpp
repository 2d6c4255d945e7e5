// The wire record's little-endian form.
#include "doc/CCircuitLink.h"

#include "platform/files.h"

bool CCircuitLink::Read(plat::BinaryReader& in)
{
    // Filled aside, so a read that fails midway leaves no half-replaced wire.
    CCircuitLink l;
    bool ok = in.ReadI32(l.from) && in.ReadI32(l.to) && in.ReadI32(l.pointCount);
    for (Point& p : l.points)
        ok = ok && in.ReadI32(p.x) && in.ReadI32(p.y);
    if (ok)
        *this = l;
    return ok;
}

void CCircuitLink::Write(plat::BinaryWriter& out) const
{
    for (std::int32_t v : { from, to, pointCount })
        out.WriteI32(v);
    // All 21 points go out whatever pointCount is, keeping the size Read consumes: 3 * 4 + 21 * 8
    // = 180 bytes.
    for (const Point& p : points) {
        out.WriteI32(p.x);
        out.WriteI32(p.y);
    }
}
