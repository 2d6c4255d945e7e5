// Fuzzes the reader of the retrieve record: the input is a record whose header is read into a
// parameter block as File > Retrieve reads it, whose point form follows from it, and whose
// points are read into arrays of exactly the length given by the first byte. Nothing may crash,
// hang or write outside the arrays.
#include "datafile/RetrieveRecord.h"
#include "doc/CParamBlock.h"

#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // Lengths of 16 .. 1031 points, odd ones included.
    const int length = 16 + data[0] * 4 + (size > 1 ? data[1] % 4 : 0);
    std::size_t pos = 1;
    const retrieve::WordReader read = [&](void* dest) {
        const std::size_t n = size - pos < 4 ? size - pos : 4;
        std::memcpy(dest, data + pos, n);
        pos += n;
        return static_cast<int>(n);
    };

    CParamBlock block;
    for (const retrieve::HeaderWord& word : retrieve::HeaderLayout()) {
        std::uint32_t scratch = 0;
        void* field = retrieve::HeaderFieldAddress(word, block);
        (void)read(field ? field : &scratch);
    }
    const retrieve::PointForm form = retrieve::ChooseForm(block);
    const auto x = std::make_unique<float[]>(static_cast<std::size_t>(length));
    const auto y = std::make_unique<float[]>(static_cast<std::size_t>(length));
    const int n = retrieve::ReadPoints(read, form, x.get(), y.get(), length);
    if (n < 0 || n > length)
        __builtin_trap();
    return 0;
}
