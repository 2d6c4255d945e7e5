/*
 * Turns run time into the readout's byte stream. Produce catches up on readings due by t, taking
 * OutputVolts at each one's nominal time and packing both halves through Sum40. The count m_sent
 * carries over between calls, so no reading repeats.
 */
#include "programs/Transducer.h"

#include "ReplyWriter.h"

#include <algorithm>
#include <cmath>

namespace ecinst {

namespace {

constexpr double kMicronsPerVolt = 20120;
constexpr double kStartMicrons = 1000;
// Each half of the output on the 2.5 V scale of the demodulator's sums.
constexpr double kHalfScale = 2.5 / 2;

std::vector<std::uint8_t> Sum40(double code)
{
    const double held = std::clamp(code, 0.0, 65535.0);
    // Rounding follows the multiplication, so fractional codes count: 32768.5 gives 819212500.
    return LittleEndian(static_cast<std::uint64_t>(std::llround(held * Transducer::kSamples)), 5);
}

} // namespace

Transducer::Transducer(std::uint16_t fineWord, double coreSpeed)
    : m_fineWord(fineWord)
    , m_coreSpeed(coreSpeed)
{ }

double Transducer::OutputVolts(double t) const
{
    return (kStartMicrons + m_coreSpeed * t) / kMicronsPerVolt;
}

double Transducer::NextChange(double t) const
{
    return (std::floor(t / kReadingSeconds) + 1) * kReadingSeconds;
}

double Transducer::NextPoint(double) const
{
    return static_cast<double>(m_sent + 1) * kReadingSeconds;
}

void Transducer::Produce(double t, InstrumentState&, std::vector<std::uint8_t>& out)
{
    // The slack absorbs rounding: 3 * 0.1 lands just above 0.3 and would otherwise miss a call at
    // t = 0.3.
    while (static_cast<double>(m_sent + 1) * kReadingSeconds <= t + 1e-9) {
        ++m_sent;
        // V0 splits into its halves about the converter's middle.
        const double half = OutputVolts(static_cast<double>(m_sent) * kReadingSeconds) / 2;
        for (const double v : { half, -half }) {
            // Zero volts maps to 32768; +1.25 V gives 65536, which Sum40 clamps to 65535.
            const std::vector<std::uint8_t> b = Sum40(32768.0 + v / kHalfScale * 32768.0);
            out.insert(out.end(), b.begin(), b.end());
        }
    }
}

} // namespace ecinst
