// The time base of start command 26 (amperometric i-t, with one or two channels, and A.C.
// amperometry): the instrument holds the start potential, reads the cell once per tick of the
// sampling timer and streams each reading by the read mode until the host's ESC. The modes of
// single words (0, 1, 20 and 21) send exactly the frame's number of points and end. With the
// frame's sine word set, the sine generator's sine (command 128) rides on the potential.
#pragma once

#include "DacWords.h"
#include "programs/Program.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace ecinst {

/// What frame 26 says, in the instrument's terms.
struct TimeBaseSettings
{
    std::uint16_t initWord = 32768; ///< fine DAC word held during the run
    int mode = 0;                   ///< read mode
    std::uint32_t points = 0;       ///< readings the modes of single words send
    std::uint32_t samples = 1;      ///< samples summed (sums) or averaged (words) into a reading
    bool irReadout = false;         ///< an iR word (current interrupt) leads every summed reading
    bool sine = false;              ///< the sine generator's sine rides on the potential
    bool auxVoltage = false;        ///< the second channel is the auxiliary voltage input
    bool openCircuit = false;       ///< the cell open: the readings are its potential
    int range = 0;                  ///< current range of the readings
    double interval = 0;            ///< the sampling timer: one reading per tick (s)
    double dacStep = 0.0001;        ///< volts per fine DAC step
    SineSetting generator;          ///< the sine generator as command 128 (or 98) left it
};

/// Reads the time base's own words of frame 26's 37; the words it shares with the other start
/// frames (initWord, range, interval), dacStep and the generator are left as they stand. False for
/// a frame of another length, or a read mode the time base does not know.
bool DecodeTimeBaseFrame(const std::vector<std::uint16_t>& words, TimeBaseSettings& out);

class TimeBase : public Program
{
public:
    /// False when the settings make no readings (no timer).
    bool Load(const TimeBaseSettings& settings);

    const char* Name() const override { return "time-base"; }
    std::uint16_t FineWord(double t) const override;
    double NextChange(double t) const override;
    bool Finished(double t) const override;
    void Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out) override;
    double NextPoint(double t) const override;
    void Reached(double t, InstrumentState& state) override;

    const TimeBaseSettings& Settings() const { return m_set; }
    /// Values per reading: two in the second-channel modes.
    int Channels() const { return m_channels; }
    /// Bytes of each value: 2 (a word), 3, 4 or 5 (sums).
    int ValueBytes() const { return m_valueBytes; }
    /// The run time between two steps of the sine on the potential; 0 while it is not stepped
    /// (off, or too fast for the cell to be moved through it).
    double SineStep() const { return m_sineStep; }

private:
    // One reading as taken: the converter volts of each channel and the iR drop.
    struct Reading
    {
        double volts1;
        double volts2;
        double ir;
    };

    /// Readings the program makes in all (the modes of single words), or unlimited.
    bool Counted() const;
    void Capture(double t, InstrumentState& state);
    void AppendReading(const Reading& r, InstrumentState& state, std::vector<std::uint8_t>& out);

    TimeBaseSettings m_set;
    int m_channels = 1;
    int m_valueBytes = 2;
    bool m_sums = false;            // values are sums of samples, not one sample or an average
    double m_sineStep = 0;          // run time per step of the sine
    double m_sineSteps = 0;         // DAC steps of the sine's peak
    std::deque<Reading> m_readings; // taken and not yet sent; the first is reading m_sent
    std::int64_t m_captured = 0;
    std::int64_t m_sent = 0;
};

} // namespace ecinst
