// The element record's clearing and its little-endian form.
#include "doc/CCircuitElement.h"

#include "platform/codepage.h"
#include "platform/files.h"

#include <algorithm>
#include <cstring>
#include <string_view>

void CCircuitElement::Clear()
{
    // The name's last byte is not part of the label and stays as it was.
    const char last = name[11];
    *this = CCircuitElement();
    name[11] = last;
    paramCount = 1;
    freeCount = 1;
    value[1] = 0.5f;
    // The bounds start inverted, lower far above upper, so no value lies between them until they
    // are set.
    for (int j = 0; j < 5; ++j) {
        lower[j] = 1e20f;
        upper[j] = 1e-20f;
    }
}

// Fields are read into a local element in the order Write puts them out, so neither order may
// change without the other. After the first failure ok holds back every later read.
bool CCircuitElement::Read(plat::BinaryReader& in)
{
    CCircuitElement e;
    bool ok = in.ReadBytes(e.name, sizeof e.name);
    for (std::int32_t* v : { &e.type, &e.x, &e.y, &e.paramCount })
        ok = ok && in.ReadI32(*v);
    for (float& v : e.value)
        ok = ok && in.ReadF32(v);
    ok = ok && in.ReadI32(e.freeCount) && in.ReadBytes(e.fixed, sizeof e.fixed)
        && in.ReadBytes(e.padding, sizeof e.padding);
    for (float& v : e.lower)
        ok = ok && in.ReadF32(v);
    for (float& v : e.upper)
        ok = ok && in.ReadF32(v);
    ok = ok && in.ReadF32(e.zRe) && in.ReadF32(e.zIm) && in.ReadI32(e.leftCount);
    for (std::int32_t& v : e.left)
        ok = ok && in.ReadI32(v);
    ok = ok && in.ReadI32(e.rightCount);
    for (std::int32_t& v : e.right)
        ok = ok && in.ReadI32(v);
    // Assigned only when the whole record came in: a failed read leaves this element as it was.
    if (ok)
        *this = e;
    return ok;
}

void CCircuitElement::Write(plat::BinaryWriter& out) const
{
    out.WriteBytes(name, sizeof name);
    for (std::int32_t v : { type, x, y, paramCount })
        out.WriteI32(v);
    for (float v : value)
        out.WriteF32(v);
    out.WriteI32(freeCount);
    out.WriteBytes(fixed, sizeof fixed);
    out.WriteBytes(padding, sizeof padding);
    for (float v : lower)
        out.WriteF32(v);
    for (float v : upper)
        out.WriteF32(v);
    out.WriteF32(zRe);
    out.WriteF32(zIm);
    // Both lists go out at full length whatever their counts say, which keeps the record's size
    // fixed.
    out.WriteI32(leftCount);
    for (std::int32_t v : left)
        out.WriteI32(v);
    out.WriteI32(rightCount);
    for (std::int32_t v : right)
        out.WriteI32(v);
}

std::string CCircuitElement::NameText() const
{
    // The search ends before the last byte, so a label filling the other 11 needs no terminator
    // and that byte is never shown.
    const char* end = std::find(name, name + sizeof name - 1, '\0');
    return plat::CodePageToUtf8(std::string_view(name, static_cast<std::size_t>(end - name)));
}

void CCircuitElement::SetNameText(const std::string& typed)
{
    // The conversion comes first because the limit of 11 counts code page bytes; a longer label is
    // cut there, and the last byte becomes 0.
    const std::string bytes = plat::Utf8ToCodePage(typed);
    std::memset(name, 0, sizeof name);
    std::memcpy(name, bytes.data(), std::min<std::size_t>(bytes.size(), sizeof name - 1));
}
