// What the pulse, staircase and square-wave programs share: the fine DAC runs through a train of
// held levels, the same few stretches every cycle (base and pulse, a staircase step, the two half
// cycles), and some stretches end with a reading of the cell over their last sample window: a 16-bit
// word (one sample or the mean of several) or a 24-, 32- or 40-bit sum, of one channel or two (a
// second electrode that reads like the first). The readings of a cycle go out in the order the
// program names them, each as soon as it and those before it in that order are taken.
#pragma once

#include "programs/Program.h"

#include <cstdint>
#include <map>
#include <vector>

namespace ecinst {

/// How each reading of a train goes out.
struct TrainReadout
{
    int channels = 1;          ///< values a reading
    int bytes = 2;             ///< 2: a word; 3, 4 or 5: a sum of that many bytes
    std::uint64_t samples = 1; ///< samples summed, or averaged into a word
    int range = 0;             ///< current range of the readings
    /// Samples of each reading of a cycle, in the order of the reading stretches, where they
    /// differ (the pulse amperometries); empty: `samples` for every reading.
    std::vector<std::uint64_t> samplesPerRead;
    /// The second channel is electrode 2's current converter, whose output has the opposite sign
    /// of the first's (the pulse amperometries); otherwise it reads like the first.
    bool secondInverted = false;
};

class LevelTrain : public Program
{
public:
    std::uint16_t FineWord(double t) const override;
    double NextChange(double t) const override;
    bool Finished(double t) const override;
    void Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out) override;
    double NextPoint(double t) const override;
    void Reached(double t, InstrumentState& state) override;

    /// Readings the train sends in all.
    std::int64_t Readings() const { return m_readingCount; }
    /// Seconds of one cycle.
    double CycleSeconds() const { return m_cycle; }

protected:
    /// The train's shape: the lengths of the stretches of a cycle, which of them end with a
    /// reading in the order the readings go out (a reading taken earlier in the cycle may follow
    /// a later one), the cycles and how the readings go out. False when it makes no readings.
    bool SetShape(const std::vector<double>& stretchSeconds,
                  const std::vector<int>& readingStretches,
                  std::int64_t cycles,
                  const TrainReadout& readout);
    /// The fine DAC word of a stretch.
    virtual std::uint16_t Level(std::int64_t cycle, int stretch) const = 0;

    /// A 16.16 position of the fine DAC as its word, rounded and held within 16 bits.
    static std::uint16_t WordOf(std::int64_t position);

private:
    // Where run time t falls: the cycle and the stretch.
    void Locate(double t, std::int64_t& cycle, int& stretch) const;
    // The position in its cycle's sending order of the reading taken r-th (readings are taken in
    // time order).
    std::size_t ReadAt(std::int64_t r) const;
    // Run time at which the r-th reading is taken.
    double ReadingTime(std::int64_t r) const;
    // Samples of the reading at position `read` of a cycle.
    std::uint64_t SamplesOf(std::size_t read) const;

    // A reading taken and not yet sent: the volts of each channel and its samples.
    struct Taken
    {
        std::vector<double> volts;
        std::uint64_t samples;
    };

    std::vector<double> m_ends; // end of each stretch within its cycle
    std::vector<int> m_reads;   // the reading stretches in sending order
    std::vector<std::size_t> m_takenOrder; // positions in m_reads by the time they are taken
    std::int64_t m_cycles = 0;
    double m_cycle = 0;
    double m_total = 0;
    TrainReadout m_readout;
    double m_shortestRead = 0; // seconds of the shortest stretch that ends with a reading
    std::int64_t m_readingCount = 0;

    std::map<std::int64_t, Taken> m_taken; // by the number they go out as
    std::int64_t m_captured = 0;
    std::int64_t m_sent = 0;
};

} // namespace ecinst
