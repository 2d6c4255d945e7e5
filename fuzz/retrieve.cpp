// Fuzzes the readers of the retrieve records: the input is a record whose header is read into a
// parameter block as File > Retrieve reads it, whose point form follows from it, and whose
// points are read into arrays of exactly the length given by the first byte. The second byte
// also chooses the layout: the last run's record, a per-channel record or a multi-electrode
// record. Nothing may crash, hang or write outside the arrays.
#include "datafile/ChannelRecords.h"
#include "datafile/RetrieveRecord.h"
#include "doc/CParamBlock.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

int ChannelLayout(const std::uint8_t* data, std::size_t size, std::size_t pos, int length)
{
    plat::BinaryReader in(data + pos, size - pos);
    retrieve::ChannelHeader header;
    retrieve::ReadChannelHeader(in, header);
    std::vector<float> x(static_cast<std::size_t>(length)), y(x.size());
    std::vector<int> state(x.size());
    float p14 = header.p[14], p15 = header.p[15];
    const retrieve::ChannelCounts c = retrieve::ReadChannelData(
        in, header.technique, retrieve::ChannelHasHold(header.p), { x.data(), y.data(), state.data(), length }, p14, p15);
    if (c.ordinary < 0 || c.hold < 0 || c.ordinary + c.hold > length)
        __builtin_trap();
    return 0;
}

int MultiElectrodeLayout(const std::uint8_t* data, std::size_t size, std::size_t pos, int length)
{
    plat::BinaryReader in(data + pos, size - pos);
    int technique = 0;
    retrieve::ReadWord(in, &technique);
    CParamBlock block;
    retrieve::ReadMultiElectrodeWords(in, block);
    bool enabled[8] = {};
    retrieve::EnabledElectrodes(block, enabled);
    std::vector<float> x(static_cast<std::size_t>(length));
    std::vector<std::vector<float>> arrays(8, std::vector<float>(x.size()));
    float* electrodes[8] = {};
    for (int k = 0; k < 8; ++k)
        electrodes[k] = enabled[k] ? arrays[static_cast<std::size_t>(k)].data() : nullptr;
    const int n = retrieve::ReadMultiElectrodeData(
        in, retrieve::SectionOf(technique), block.m_iSequential, block.m_iPointCount, x.data(), electrodes, length);
    if (n < 0 || n > length)
        __builtin_trap();
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // Lengths of 16 .. 1031 points, odd ones included.
    const int length = 16 + data[0] * 4 + (size > 1 ? data[1] % 4 : 0);
    std::size_t pos = 1;
    const int layout = size > 1 ? data[1] / 4 % 3 : 0;
    if (layout == 1)
        return ChannelLayout(data, size, pos, length);
    if (layout == 2)
        return MultiElectrodeLayout(data, size, pos, length);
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
