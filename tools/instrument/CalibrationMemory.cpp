// The calibration store's bytes and the converter errors they describe.
#include "CalibrationMemory.h"

#include <algorithm>
#include <cmath>

namespace ecinst {

namespace {

// Keeps calibration words as little-endian bytes and derives the converter's errors from the same
// words. The constructor lays out the whole store, the Store methods overwrite factors in it, and
// Read and Write work on raw addresses over two arrays, the store and the host's block. Only the
// constructor sets the offset and gain that Convert10V applies.
constexpr double kWordScale = 32768.0;

} // namespace

CalibrationMemory::CalibrationMemory(double offset10V, double gain10V, bool erased)
{
    if (erased) {
        // Returning here leaves the default offset 0 and gain 1, so the converter is exact
        // although each stored word reads 65535.
        m_bytes.fill(255);
        return;
    }
    // The words as the host's calibration writes them: truncated toward zero.
    const auto offsetWord = static_cast<std::uint16_t>(std::trunc(offset10V * kWordScale + kWordScale));
    const auto gainWord = static_cast<std::uint16_t>(std::trunc(gain10V * kWordScale));
    const auto one = static_cast<std::uint16_t>(kWordScale);
    PutWord(0, offsetWord);
    PutWord(1, offsetWord);
    PutWord(2, one); // 3 V offsets: 0
    PutWord(3, one);
    PutWord(4, gainWord);
    PutWord(5, gainWord);
    for (int w = 6; w <= 13; ++w)
        PutWord(w, one);
    for (int w = 14; w <= 25; ++w)
        PutWord(w, 30000); // response magnitude 1
    for (int w = 26; w <= 37; ++w)
        PutWord(w, one); // response phase 0
    // Bytes 76-83: trim codes 0. Bytes 84-87: no DAC offset factor stored.
    for (int b = kDacFactorAddress; b < kBytes; ++b)
        m_bytes[b] = 255;
    // Taken back from the truncated word, so the error equals what the store says: an offset of
    // 0.01 is stored as 33095 and becomes 327 / 32768, about 0.00998 V.
    m_offset10V = (offsetWord - kWordScale) / kWordScale;
    m_gain10V = gainWord / kWordScale;
}

void CalibrationMemory::PutWord(int word, std::uint16_t value)
{
    m_bytes[2 * word] = static_cast<std::uint8_t>(value & 0xFF);
    m_bytes[2 * word + 1] = static_cast<std::uint8_t>(value >> 8);
}

void CalibrationMemory::StoreDacFactor(double factor)
{
    // A factor of 1.0 gives 0x80000000, stored low byte first as 0, 0, 0, 128; a factor of 2 would
    // no longer fit 32 bits.
    const auto code = static_cast<std::uint32_t>(std::trunc(factor * 2147483648.0));
    for (int i = 0; i < 4; ++i)
        m_bytes[kDacFactorAddress + i] = static_cast<std::uint8_t>(code >> (8 * i));
}

void CalibrationMemory::StoreDacRangeFactors(const std::array<double, 4>& factors)
{
    for (int r = 0; r < 4; ++r)
        PutWord(10 + r, static_cast<std::uint16_t>(std::trunc(factors[static_cast<std::size_t>(r)] * kWordScale)));
}

std::vector<std::uint8_t> CalibrationMemory::Read(int address, int count) const
{
    std::vector<std::uint8_t> out;
    for (int i = 0; i < count; ++i) {
        // Each address is resolved on its own, so a read may run across regions: four bytes from
        // 86 give two stored bytes, then 255 twice.
        const int a = address + i;
        if (a >= 0 && a < kBytes)
            out.push_back(m_bytes[a]);
        else if (a >= kHostBlock && a < kHostBlockEnd)
            out.push_back(m_host[a - kHostBlock]);
        else
            out.push_back(255);
    }
    return out;
}

bool CalibrationMemory::Write(int address, const std::vector<std::uint8_t>& bytes)
{
    const long end = static_cast<long>(address) + static_cast<long>(bytes.size());
    if (address >= 0 && end <= kBytes) {
        std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + address);
        return true;
    }
    if (address < kHostBlock || end > kHostBlockEnd)
        return false;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        m_host[address - kHostBlock + i] = bytes[i];
    return true;
}

} // namespace ecinst
