/*
 * Simulates an instrument at the level of its command words: Apply decodes a frame, changes the
 * DAC words, ranges and switches, and puts any reply bytes and notes into the outcome. Readings
 * are computed on demand from that state: InputVolts works out the converter's input, Sample turns
 * it into a 16-bit code and Sum multiplies it by the sample count. The constructor fills the
 * calibration memory with sums made by the same Sample function, so stored and live readings
 * agree. A false result from Apply leaves the frame to the caller.
 */
#include "Series2600.h"

#include "InstrumentState.h"

#include <algorithm>
#include <cmath>

namespace ecinst {

namespace {

constexpr double kDacStep = 10.0 / 65536.0;
constexpr double kAdcFullScale = 2.5;
constexpr double kDummyCellOhms = 1000.0;
constexpr double kTestResistorOhms = 1e6;
/// Samples of the sums the calibration stores.
constexpr std::uint32_t kCalSamples = 20000;

// Offset binary: 0 V gives 32768, -2.5 V gives 0, and +2.5 V would give 65536 and is clamped to
// 65535.
std::uint16_t Sample(double volts)
{
    const double code = std::round(32768.0 + volts / kAdcFullScale * 32768.0);
    return static_cast<std::uint16_t>(std::clamp(code, 0.0, 65535.0));
}

void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

Series2600::Series2600(bool erased, bool multiplexer)
    : m_multiplexer(multiplexer)
{
    // Bytes that no block below covers stay at 255: the blocks fill 0 to 11, 16 to 23 and 32 to
    // 51.
    m_memory.fill(255);
    if (erased)
        return;
    std::vector<std::uint8_t> block;
    // DAC block: E1 and E2 offset and full-scale words, the RDE offset 0 and full scale.
    for (const int w : { 0x8000, 0x8000, 0x8000, 0x8000, 0, 0x8000 })
        Put(block, static_cast<std::uint64_t>(w), 2);
    std::copy(block.begin(), block.end(), m_memory.begin());
    // Range block: four factors of 1, x 50000.
    block.clear();
    for (int i = 0; i < 4; ++i)
        Put(block, 50000, 2);
    std::copy(block.begin(), block.end(), m_memory.begin() + 16);
    // Converter block: the zero sums and the sums with E1 at 2 V on 1e-6 A/V, cell off.
    block.clear();
    // 32768 x 20000 = 655360000, the sum of a 0 V input, which fits the four bytes stored.
    const double zero = 32768.0 * kCalSamples;
    Put(block, static_cast<std::uint64_t>(zero), 4);
    Put(block, static_cast<std::uint64_t>(zero), 4);
    Put(block, static_cast<std::uint64_t>(zero), 4);
    // 2 V across the test resistor is 2e-6 A, which reads as -2 V at 1e-6 A/V: code 6554. The sum
    // after it is for input 3, which sees half of E1, so 1 V: code 45875.
    Put(block, static_cast<std::uint64_t>(Sample(-2.0 / kTestResistorOhms * 1e6)) * kCalSamples, 4);
    Put(block, static_cast<std::uint64_t>(Sample(1.0)) * kCalSamples, 4);
    std::copy(block.begin(), block.end(), m_memory.begin() + 32);
}

double Series2600::E1Volts() const
{
    // The word runs against the voltage: 0 is +5 V, 32768 is 0 V and 65535 is just above -5 V.
    return (32768.0 - m_e1Word) * kDacStep;
}

double Series2600::E2Volts() const
{
    return (32768.0 - m_e2Word) * kDacStep;
}

double Series2600::InputVolts(int input) const
{
    // Halving brings the 5 V span of E1 into the converter's 2.5 V full scale.
    if (input == 3)
        return E1Volts() / 2.0;
    double amps = 0.0;
    // The first switch connects the dummy cell whatever the cell state. The test resistor counts
    // only with the first three switches open and the cell off; otherwise input 1 carries no
    // current.
    if (input == 1) {
        if (m_switch[0])
            amps = E1Volts() / kDummyCellOhms;
        else if (!m_switch[1] && !m_switch[2] && !m_cellOn)
            amps = E1Volts() / kTestResistorOhms;
    } else if (m_switch[3]) {
        amps = E2Volts() / kDummyCellOhms;
    }
    // Range 4 gives 1e6 ohms, that is 1e-6 A/V. The index is input - 1, so only inputs 1 and 2 may
    // get here.
    const double ohms = std::pow(10.0, m_range[input - 1] + 2);
    return std::clamp(-amps * ohms, -kAdcFullScale, kAdcFullScale);
}

std::uint32_t Series2600::Sum(int input, std::uint32_t samples) const
{
    // Every sample is the same, so the sum is a product. A 16-bit count gives at most 65535 x
    // 65535 = 4294836225, which still fits 32 bits.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(Sample(InputVolts(input))) * samples);
}

bool Series2600::Apply(const Frame& frame, Outcome& out)
{
    const auto& w = frame.words;
    // A word missing from a short frame reads as 0.
    auto word = [&](std::size_t i) { return i < w.size() ? w[i] : std::uint16_t{ 0 }; };
    switch (frame.code) {
    case 0:
        m_range[0] = std::min<int>(word(0), 7);
        out.notes.push_back({ "amps_per_volt", std::pow(10.0, -(m_range[0] + 2)) });
        return true;
    case 1:
    case 2:
        m_cellOn = frame.code == 2;
        return true;
    case 3:
        m_e1Word = word(0);
        out.notes.push_back({ "e1_v", E1Volts() });
        return true;
    case 4:
        m_e2Word = word(0);
        out.notes.push_back({ "e2_v", E2Volts() });
        return true;
    case 5:
        // One word: channel 2's range; eight: the DAC words of an eight-DAC instrument.
        if (w.size() == 1) {
            m_range[1] = std::min<int>(word(0), 7);
            out.notes.push_back({ "amps_per_volt", std::pow(10.0, -(m_range[1] + 2)) });
        }
        return true;
    case 6:
    case 41:
        return true;
    case 7:
        out.notes.push_back({ "adc_v", InputVolts(1) });
        Put(out.reply, Sum(1, word(0)), 4);
        return true;
    case 8:
        m_rdeWord = word(0);
        out.notes.push_back({ "rde_v", m_rdeWord * kDacStep * 1.25 });
        return true;
    case 9: {
        // Selector 1 reads half of E1; any other value reads the second current channel.
        const int input = word(0) == 1 ? 3 : 2;
        out.notes.push_back({ "adc_v", InputVolts(input) });
        Put(out.reply, Sum(input, word(1)), 4);
        return true;
    }
    case 80:
        // Word 0 selects the DAC; every value other than 0 and 1 goes to the RDE word.
        if (word(0) == 0)
            m_e1Word = word(1);
        else if (word(0) == 1)
            m_e2Word = word(1);
        else
            m_rdeWord = word(1);
        return true;
    case 91:
    case 92:
    case 93:
    case 94:
        m_switch[frame.code - 91] = word(0) != 0;
        return true;
    case 109:
        // The grouped multiplexer names a group 0..7; the channel words go on to the common code.
        if (word(0) > 7)
            return false;
        out.notes.push_back({ "group", word(0) + 1 });
        // The reply is the group counted from 1, or 0 when no multiplexer is fitted.
        out.reply = { static_cast<std::uint8_t>(m_multiplexer ? word(0) + 1 : 0) };
        return true;
    case 112:
        // Only the count is checked here; ReadMemory answers addresses past the end with 255, like
        // erased bytes, so the reply keeps the length asked for.
        if (word(1) > kMemoryBytes)
            return false;
        out.reply = ReadMemory(word(0), word(1));
        return true;
    default:
        return false;
    }
}

std::vector<std::uint8_t> Series2600::ReadMemory(int address, int count) const
{
    std::vector<std::uint8_t> out;
    for (int i = 0; i < count; ++i) {
        const int a = address + i;
        out.push_back(a >= 0 && a < kMemoryBytes ? m_memory[static_cast<std::size_t>(a)] : 255);
    }
    return out;
}

bool Series2600::WriteMemory(int address, const std::vector<std::uint8_t>& bytes)
{
    // A block that does not fit entirely is refused before anything is copied, so memory is never
    // partly written.
    if (address < 0 || address + static_cast<long>(bytes.size()) > kMemoryBytes)
        return false;
    std::copy(bytes.begin(), bytes.end(), m_memory.begin() + address);
    return true;
}

} // namespace ecinst
