// The instrument's non-volatile calibration store, addressed in bytes by commands 111 (write) and
// 112 (read, reply: the bytes asked for). The virtual instrument's converter has the offset and
// gain errors of the 10 V input range that its store holds, so that a host that applies the
// stored calibration reads the true volts.
//
// Layout (little-endian): words 0-3 the 10 V offsets of channels 1 and 2 and the 3 V offsets,
// as offset x 32768 + 32768; words 4-13 the 10 V and 3 V gains of both channels, the current
// range 1 factor, the charge factor and the four DAC range factors, as factor x 32768; words
// 14-25 response magnitudes x 30000; words 26-37 response phases x 1000 + 32768; bytes 76-83
// the DAC trim codes; bytes 84-87 the DAC offset factor x 2^31, erased (255) unless a factor is
// stored. Erased memory reads 255.
// Bytes 128-255 are the host's own block (the impedance reference): zero until the host writes
// it. Command 111 writes either region; a write changes what 112 reads back, never the
// converter's own errors.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace ecinst {

class CalibrationMemory
{
public:
    static constexpr int kBytes = 88;

    /// A store holding offset and gain for the 10 V range of both channels (each to the
    /// resolution of its word), factors of 1 everywhere else and no DAC offset factor; erased:
    /// every byte 255 and a converter without errors.
    CalibrationMemory(double offset10V = 0.0, double gain10V = 1.0, bool erased = false);

    static constexpr int kDacFactorAddress = 84;
    /// Stores the DAC offset factor (0 < factor < 2) as factor x 2^31, truncated.
    void StoreDacFactor(double factor);

    /// Stores the full-scale factors of DAC ranges 2..5 (each 0 < factor < 2) in words 10-13 as
    /// factor x 32768, truncated.
    void StoreDacRangeFactors(const std::array<double, 4>& factors);

    static constexpr int kHostBlock = 128;
    static constexpr int kHostBlockEnd = 256;

    /// The bytes from address on; addresses past the store read 255.
    std::vector<std::uint8_t> Read(int address, int count) const;
    /// Writes bytes from address on into the calibration store or the host's block; false
    /// (nothing written) when they do not lie wholly inside one of them.
    bool Write(int address, const std::vector<std::uint8_t>& bytes);

    /// The converter's 10 V range as the store describes it: the volts it reads for v.
    double Convert10V(double v) const { return v * m_gain10V + m_offset10V; }

private:
    void PutWord(int word, std::uint16_t value);

    std::array<std::uint8_t, kBytes> m_bytes{};
    std::array<std::uint8_t, kHostBlockEnd - kHostBlock> m_host{};
    double m_offset10V = 0.0;
    double m_gain10V = 1.0;
};

} // namespace ecinst
