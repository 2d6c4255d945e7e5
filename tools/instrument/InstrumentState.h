// What the host's commands have set in the instrument, and what the instrument answers: frames
// and control bytes come in decoded (FrameParser), replies go out as bytes (ReplyWriter); the
// cell model gives the readings and a running program drives the fine DAC over time.
#pragma once

#include "CalibrationMemory.h"
#include "DacWords.h"
#include "FrameParser.h"
#include "ProbeStreams.h"
#include "Topography.h"
#include "Probe.h"
#include "RunClock.h"
#include "Inchworm.h"
#include "Stage.h"
#include "ZaberStages.h"
#include "cells/CellModel.h"
#include "programs/Program.h"

#include <array>
#include <complex>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ecinst {

class Series2600;

/// What the instrument is and what is connected to it.
struct InstrumentConfig
{
    int accessoryCode = 0;                   ///< the reply to command 63
    bool multiplexer = true;                 ///< a cell multiplexer answers commands 108 and 109
    bool noise = false;                      ///< readings carry a repeatable noise of 1 mV rms per sample
    std::int64_t triggerAfterMs = -1;        ///< the external trigger fires this long after it is armed; -1 never
    double adcOffset10V = 0.0;               ///< converter offset (V) of the 10 V range, as stored
    double adcGain10V = 1.0;                 ///< converter gain of the 10 V range, as stored
    bool calibrationErased = false;          ///< the calibration store holds nothing
    double dacFactor = 0.0;                  ///< DAC offset factor in the store; 0: none stored
    std::array<double, 4> dacRangeFactors{ 1.0, 1.0, 1.0, 1.0 }; ///< factors of DAC ranges 2..5 in the store
    std::array<double, 4> dacRangeSwing{ 1.0, 1.0, 1.0, 1.0 };   ///< volts of DAC ranges 2..5 against nominal
    std::string serial = "EcVirtual-000001"; ///< identity text, padded or cut to 16 characters
    std::uint16_t firmware = 0x0203;         ///< ROM version, sent high byte first
    std::array<std::uint8_t, 6> date{ 2, 4, 0, 6, 1, 5 }; ///< revision date digits: YYMMDD
    double speed = 1.0;                                   ///< run time of programs and cells passes this much faster
    double auxInputVolts = 0.0; ///< the external voltage at the auxiliary input (channel 2 of the time base)
    bool dcLevel = false;       ///< --dc-level: command 7 reads dcLevelVolts on channel 1, off by default
    double dcLevelVolts = 0.0;  ///< that level, less the auxiliary DAC's volts, whatever the cell and range
    double coreSpeed = 0.0;     ///< um/s at which the displacement transducer's core moves
    int series = 0;             ///< 2600: the front end and memory of that series answer its frames
    StageConfig stage;          ///< the scanning-probe stage (--stage), none by default
    ProbeConfig probe;          ///< the probe over its substrate (--probe), none by default
    Topography topography;      ///< the substrate's surface under the probe (--topography), flat by default
    bool noTableAck = false;    ///< --fault no-table-ack: a played table (43) is kept but not acknowledged
};

/// What one frame or control byte leads to.
struct Outcome
{
    std::vector<std::uint8_t> reply;
    bool handled = true; ///< false: the instrument does not act on this code
    int expectRaw = 0;   ///< bytes of a raw block that the host sends next, outside any frame
    bool untimed = false; ///< the block comes after the host's own wait (its answer to a point)
    bool rawOptional = false; ///< the block may not come: only a byte that is no handshake or control byte begins it
    std::vector<std::pair<std::string, double>> notes; ///< decoded values, for the log
};

class InstrumentState
{
public:
    InstrumentState(std::unique_ptr<CellModel> cell, InstrumentConfig config);
    ~InstrumentState();

    Outcome Apply(const Frame& frame, std::int64_t nowMs);
    Outcome Control(std::uint8_t byte, std::int64_t nowMs);
    /// The raw block that a control byte or frame asked for (the new auxiliary DAC word after 2, a
    /// table after its header) or that a running program awaits (the host's answer to a point).
    Outcome Raw(const std::vector<std::uint8_t>& bytes, std::int64_t nowMs);
    /// Bytes of a host answer that the running program now awaits and that were not asked for
    /// yet (the caller readies the parser for them, without a time limit); 0 when none.
    int TakeHostBytesWanted();

    /// Appends what the instrument sends unasked at nowMs: the trigger notice, the points a
    /// running program owes.
    void Produce(std::int64_t nowMs, std::vector<std::uint8_t>& out);
    /// Monotonic time at which Produce next has something to send, or -1.
    std::int64_t NextDueMs(std::int64_t nowMs);
    /// The external trigger line pulses now: when the trigger is armed the instrument sends its
    /// notice (a 0 byte) and disarms; true then. A pulse while not armed is lost.
    bool FireTrigger(std::int64_t nowMs, std::vector<std::uint8_t>& out);
    /// The host has purged its receive queue at nowMs: the running program hears of it.
    void HostPurged(std::int64_t nowMs);

    // Settings as the commands left them.
    std::uint16_t FineWord() const { return m_fineWord; }
    std::uint16_t OffsetWord() const { return m_offsetWord; }
    /// The 16.16 fraction of the offset word that a start frame carried (0 after 4 or 36).
    std::uint16_t OffsetFraction() const { return m_offsetFraction; }
    /// Seconds of the sampling timer the last start frame set; 0 before any.
    double SampleInterval() const { return m_sampleInterval; }
    int DacRange() const { return m_dacRange; }
    double DacStep() const { return m_dacStep; }
    std::uint16_t E2Word() const { return m_e2Word; }
    std::uint16_t AuxWord() const { return m_auxWord; }
    int CurrentRange() const { return m_currentRange; }
    int InputRange(int channel) const { return m_inputRange[channel == 2 ? 1 : 0]; }
    bool CellOn() const { return m_cellOn; }
    bool PurgeOn() const { return m_purgeOn; }
    bool StirOn() const { return m_stirOn; }
    std::uint16_t RotationWord() const { return m_rotationWord; }
    int Knocks() const { return m_knocks; }
    std::array<int, 3> Filters() const { return m_filters; }
    bool TriggerArmed() const { return m_triggerArmed; }
    bool Paused() const { return m_clock.Paused(); }
    int Stops() const { return m_stops; }
    int Reverses() const { return m_reverses; }
    const Program* RunningProgram() const { return m_program.get(); }
    int MuxChannel() const { return m_muxChannel; }
    /// The words of the last frame of this code that the instrument acted on (switch lines,
    /// selectors and the other plain settings); empty when none came.
    const std::vector<std::uint16_t>& LastWords(int code) const;

    /// The potential applied to the working electrode at nowMs: offset DAC plus fine DAC (or the
    /// running program's fine DAC word).
    double AppliedPotential(std::int64_t nowMs);
    /// The cell current (A, anodic positive) at nowMs.
    double CellCurrent(std::int64_t nowMs);
    /// Voltage at the A/D input of a reading channel (1 current, 2 potential), before scaling.
    double ChannelVolts(int channel, std::int64_t nowMs);
    /// With the cell off and the open-circuit line (92) off the inputs read the instrument's
    /// internal test path (the hardware test and the calibration measure it without a cell).
    bool InternalTestPath() const;
    /// Volts at an input on the internal test path: 1 current, 2 potential, 3 channel 2's
    /// current, 4 the external input, 5 the potential as channel 5's second value reads it.
    double TestPathVolts(int channel, std::int64_t nowMs);
    /// The potential of the second working electrode's DAC (command 5).
    double Electrode2Volts() const;
    /// Volts at channel 2's current converter for a current, on its range and stages (121, 122).
    double Channel2Volts(double amps) const;
    /// Volts out of the second channel's potential amplifier for the electrode at e: it inverts,
    /// adds electrode 2's DAC after its first stage and has the gain of command 123's stages.
    double SecondAmplifierVolts(double e) const;
    /// The internal reference resistor of the test path.
    static constexpr double kTestPathOhms = 1000.0;
    /// The sum of `samples` 16-bit A/D samples of a channel, centred on 32768, as commands 7 and
    /// 12 answer it.
    std::uint32_t ReadingSum(int channel, std::uint32_t samples, std::int64_t nowMs);

    // Readings of a running program, taken while the cell is brought up to date (they do not
    // advance it).
    /// The mean cell current (A, anodic positive) over the last `span` seconds of cell time, the
    /// electrode at this fine DAC word.
    double ProgramCurrent(std::uint16_t fineWord, double span) const;
    /// Volts at the current converter for a current on a range code.
    double CurrentVolts(double amps, int range) const;
    /// A range code with the times-ten gain stages of command 8 added: each stage on makes the
    /// converter's volts ten times larger, as one range up does.
    int StagedRange(int range) const;
    double AmpsPerVolt(int range) const;
    /// The resistance between working and reference electrode that a current interrupt shows.
    double SeriesResistance() const { return m_cell->SeriesResistance(); }
    /// The sum of `samples` A/D samples of a channel at `volts`, as the converter makes it.
    std::uint64_t SampleSum(int channel, double volts, std::uint64_t samples);
    /// A reading of channels 1 .. `channels` at volts[c] as the time-based read modes send it:
    /// each the sum of `samples` samples in `bytes` bytes when `sums`, else their rounded mean
    /// in 2 bytes.
    void AppendReadings(
        const double* volts, int channels, std::uint64_t samples, bool sums, int bytes, std::vector<std::uint8_t>& out);
    /// DAC steps per tick of the fast-scan clock (command 14).
    std::uint32_t FastStepsPerTick() const { return m_fastStepsPerTick; }
    /// The external voltage at the auxiliary input.
    double AuxInputVolts() const { return m_config.auxInputVolts; }
    /// The potential of the fine DAC at this word beside the offset DAC.
    double FinePotential(std::uint16_t word) const;
    /// The working electrode's potential with the fine DAC at this word: the applied potential
    /// with the cell on, the cell's rest potential with it off.
    double ElectrodePotential(std::uint16_t fineWord) const;
    /// The mean cell current (A, anodic positive) over the last `span` seconds at e.
    double ProgramCurrentAt(double e, double span) const;
    /// The cell's admittance (S) to a small sine of hz around e.
    std::complex<double> CellAdmittance(double e, double hz) const { return m_cell->Admittance(e, hz); }
    /// Volts at the current converter for a current on the range code and gain stages of the
    /// last switch word (command 120, or a gain change during a run), else the range of the
    /// last command 0 or start frame.
    double ConverterVolts(double amps) const;
    int ConverterRange() const;
    double AuxDacVolts() const { return DacVolts(m_auxWord); }
    /// A switch word given during a run, as command 120 gives it.
    void SetSwitchWord(std::uint16_t word) { m_lastWords[120] = { word }; }
    void SetAuxWord(std::uint16_t word) { m_auxWord = word; }
    /// The sine table the host uploaded at address 0 and its amplitude code (command 67's answer).
    const std::vector<std::uint16_t>& SineTable() const { return m_table; }
    /// The sine generator as the last command 98 or 128 set it.
    const SineSetting& Sine() const { return m_sine; }

    // The cell under current control, for a program that drives it (DrivesCell).
    /// The cell moved dt seconds on with the current forced through it (A, anodic positive);
    /// returns the working electrode's potential.
    double DriveCellCurrent(double dt, double amps) { return m_cell->DriveCurrent(dt, amps); }
    /// The potential held at e for dt seconds; returns the current over that time.
    double HoldCellPotential(double dt, double e) { return m_cell->HoldPotential(dt, e); }
    /// The potential channel's gain under current control: 10 for each gain stage the last
    /// command 8 (or command 123, for the runs with a second channel) switched on after its first.
    double PotentialGain(bool secondChannel) const;

    /// The scanning-probe stage; null without --stage.
    const Stage* GetStage() const { return m_stage.get(); }
    /// The probe (InstrumentState_Probe.cpp); null without --probe.
    const ProbeModel* GetProbe() const { return m_probe.get(); }
    /// The tip's position (um): the steppers plus the open-loop piezo stages; z is the Z travel.
    std::array<double, 3> ProbeTipUm() const;
    /// The probe's moves inside a stream: a stepper axis by nm at once, a piezo DAC word.
    void MoveProbeStepperNm(int axis, double nm);
    void SetProbePiezoDac(int axis, std::uint16_t word);
    /// One reading of the probe at tip, as the probe's streams send it: a 4-byte sum of `samples`
    /// conversions of the probe current (read mode 0), of it and the substrate current (1) or of
    /// the probe potential (2).
    void AppendProbeReadings(int readMode,
                             std::uint32_t samples,
                             const std::array<double, 3>& tip,
                             std::vector<std::uint8_t>& out);

    /// The 26-byte identity record (command 62).
    std::vector<std::uint8_t> IdentityRecord() const;

private:
    /// The probe's frames (7 with its selectors, 75, 76); false for every other frame.
    bool ApplyProbe(const Frame& frame, std::int64_t nowMs, Outcome& out);
    /// Micrometres of an open-loop piezo DAC word.
    double PiezoUm(double dacWord) const;
    void StartProgram(std::unique_ptr<Program> program, std::int64_t nowMs);
    /// Ends the running program, holding its present fine DAC word.
    void EndProgram(std::int64_t nowMs);
    /// Brings the cell and the program up to nowMs.
    void AdvanceTo(std::int64_t nowMs);
    /// The current (A, anodic positive) the galvanostat holds between commands 40 and 41 while
    /// no program drives the cell.
    double ControlCurrent() const;
    /// Sends the armed trigger's notice; false when none is armed.
    bool ReleaseTrigger(std::vector<std::uint8_t>& out);
    std::uint16_t ActiveFineWord(std::int64_t nowMs) const;
    Outcome ApplySetting(const Frame& frame);
    Outcome ApplyQuery(const Frame& frame, std::int64_t nowMs);
    /// The potentials, range and timer of a start frame; handled = false for other frames.
    Outcome ApplyStart(const Frame& frame);
    /// Frame 13: the start frame's settings, then the sweep.
    Outcome ApplySweep(const Frame& frame, std::int64_t nowMs);
    /// Frames 16 and 17: the start frame's settings, then the potential steps.
    Outcome ApplySteps(const Frame& frame, std::int64_t nowMs);
    /// Frames 19, 20 and 22: the start frame's settings, then the pulses, the staircase or the
    /// square wave.
    Outcome ApplyLevelTrain(const Frame& frame, std::int64_t nowMs);
    /// Frame 24: the start frame's settings, then the A.C. voltammetry steps.
    Outcome ApplyAcv(const Frame& frame, std::int64_t nowMs);
    /// Frame 21: the start frame's settings, then the Fourier-transform A.C. voltammetry stream.
    Outcome ApplyFtacv(const Frame& frame, std::int64_t nowMs);
    /// Frame 72: the differential normal pulses, on the range and offset set before.
    Outcome ApplyDifferentialNormalPulse(const Frame& frame, std::int64_t nowMs);
    /// Frames 69, 70 and 71: the pulse amperometries' programmes.
    Outcome ApplyPulseAmperometry(const Frame& frame, std::int64_t nowMs);
    /// Frame 85: the start frame's settings, then the detection cycles.
    Outcome ApplyIpad(const Frame& frame, std::int64_t nowMs);
    /// Frames 81 and 82: the start frame's settings, then the sequences.
    Outcome ApplySequences(const Frame& frame, std::int64_t nowMs);
    /// Frame 28: the start frame's settings, then the current-controlled segments.
    Outcome ApplyCp(const Frame& frame, std::int64_t nowMs);
    /// Frame 15: the start frame's settings, then the potential walk of the titration.
    Outcome ApplyTitration(const Frame& frame, std::int64_t nowMs);
    /// Frame 88: the start frame's settings, then the current steps.
    Outcome ApplyCurrentSteps(const Frame& frame, std::int64_t nowMs);
    /// Frame 27: the start frame's settings, the cell on, then the electrolysis readings.
    Outcome ApplyElectrolysis(const Frame& frame, std::int64_t nowMs);
    /// Frames 68 and 18: the start frame's settings, then the current ramp or the galvanostatic
    /// titration.
    Outcome ApplyCurrentRamp(const Frame& frame, std::int64_t nowMs);
    Outcome ApplyCurrentTitration(const Frame& frame, std::int64_t nowMs);
    /// Frame 30: the start frame's settings, then the noise readings.
    Outcome ApplyNoise(const Frame& frame, std::int64_t nowMs);
    /// Frame 50: the rotator's rate table follows; frame 51: the start frame's settings, then the
    /// modulation steps on the table (or on the rate of command 84 without one).
    Outcome ApplyRateTable();
    Outcome ApplyModulation(const Frame& frame, std::int64_t nowMs);
    /// Frame 3 right after an excitation table: the displacement transducer's readout.
    Outcome ApplyTransducer(std::int64_t nowMs);
    /// The raw block of the rate table or of the excitation table; one byte answers it.
    Outcome KeepTableBlock(const std::vector<std::uint8_t>& bytes);
    /// Frame 73: the square wave between two levels for a number of cycles.
    Outcome ApplyWaveGenerator(const Frame& frame, std::int64_t nowMs);
    /// Frame 26: the start frame's settings, then the time base.
    Outcome ApplyTimeBase(const Frame& frame, std::int64_t nowMs);
    /// Frames 98 and 128: the sine generator's words.
    Outcome ApplySine(const Frame& frame);
    /// Frame 99: the sine of its first seven words, then two records of N samples (the current
    /// converter, the potential input) each the sum of word 271 - 2 conversions, 24 bits each.
    Outcome ApplyRawRecords(const Frame& frame, std::int64_t nowMs);
    /// The sine tables the instrument holds from power-on, before any is sent.
    void HoldPowerOnTables();
    /// Frames 67, 23, 43, 111 and 144: the sine tables held, the store's write handshake, the
    /// end of an impedance measurement.
    Outcome ApplyImpedanceStore(const Frame& frame);
    /// A raw block of a table upload or of the store's write.
    Outcome RawImpedanceStore(const std::vector<std::uint8_t>& bytes);
    /// Frames 53 and 59: the sums of the samples of each quarter of the signal period over the
    /// periods measured (48 bits, or 40 for 59's one channel), then channel 1's extreme codes.
    Outcome ApplyCorrelation(const Frame& frame, std::int64_t nowMs);
    /// Frame 56: one record of the multi-sine table the instrument holds, played at the timer's
    /// interval: 512 pairs of 32-bit sums (the current converter, the potential input) of the
    /// conversions the frame asks for, each pair ten table steps after the last.
    Outcome ApplyMultiSineRecord(const Frame& frame, std::int64_t nowMs);
    /// Frames 58 and 59 under current control (command 40 until 41): the potential's response to
    /// the sine current that the table of word 11 (298) drives on the range of command 0: the
    /// mean code of each quarter period times word 2's periods and (58) word 3 or (59) a quarter
    /// of word 0's samples, 40 bits each; 59 adds the potential's extreme codes.
    Outcome ApplyGalvanostaticReading(const Frame& frame);
    /// The multi-sine table's lines (harmonic of its period, complex peak volts at the cell)
    /// from its words.
    void KeepMultiSine(const std::vector<std::uint16_t>& words);
    /// The current converter's range code with its gain stages, and the potential input's gain.
    int ImpedanceRangeCode() const;
    double PotentialGain() const;
    /// The converters' volts of the cell's response to the excitation at phase `angle`: the
    /// current converter (through its range code and gain stages) and the potential input
    /// (inverted, through the potential gain). dcAmps is the cell's steady current.
    /// The direct current under an impedance measurement: the probe's at its tip, else the cell's.
    double ImpedanceDcAmps(std::int64_t nowMs);
    Outcome ApplySineAmplitude(const Frame& frame);
    void SineResponse(double hz, double peak, double angle, double dcAmps, double& current, double& potential) const;
    /// Volts of the offset DAC with its fraction.
    double OffsetDacVolts() const;

    // The iR compensation test.
    /// Current scale (A/V) of a range code; a tenth with the booster when booster is set.
    double IrAmpsPerVolt(int code, bool booster) const;
    /// The range of command 0 with the gain stages of command 8 added.
    int IrRangeCode() const;
    /// The resistance that the iR level of command 57 compensates (range word of 46).
    double FeedbackOhms() const;
    /// Holds e0 for n x dt, then steps to e1 and records the current every dt (A): the cell
    /// driven through the control amplifier with the fed-back resistance.
    void RunStep(double e0, double e1, double dt, int n, std::vector<double>& amps, double& reference);
    /// Frames 44 and 45.
    Outcome ApplyIrStep(const Frame& frame);
    /// Frame 23 with three words: the size of the raw table block that follows.
    Outcome ApplyTableUpload(const Frame& frame);
    /// The raw table block; one byte answers it.
    Outcome TableBlock(const std::vector<std::uint8_t>& bytes);
    /// Frame 56 after a waveform table: 512 pairs of summed readings of the table's response.
    Outcome ApplyMultiSine(const Frame& frame);

    std::unique_ptr<CellModel> m_cell;
    InstrumentConfig m_config;
    CalibrationMemory m_calibration;
    std::unique_ptr<Series2600> m_series2600;
    double m_cellMs = 0; // time up to which the cell has been advanced
    bool m_cellStarted = false;

    int m_dacRange = 1;
    double m_dacStep = 0.0001;
    std::uint16_t m_fineWord = 32768;
    std::uint16_t m_offsetWord = 32768;
    std::uint16_t m_offsetFraction = 0;
    double m_sampleInterval = 0;
    std::uint16_t m_e2Word = 32768;
    std::uint16_t m_auxWord = 32768;
    int m_currentRange = 0;
    std::array<int, 2> m_inputRange{ 1, 1 }; // 1 = 10 V, 0 = 3 V
    bool m_cellOn = false;
    bool m_purgeOn = false;
    bool m_stirOn = false;
    std::uint16_t m_rotationWord = 32768;
    int m_knocks = 0;
    std::array<int, 3> m_filters{};
    bool m_triggerArmed = false;
    std::int64_t m_triggerArmedAt = 0;
    int m_stops = 0;
    int m_reverses = 0;
    int m_muxChannel = 0;
    std::uint32_t m_fastStepsPerTick = 1;
    SineSetting m_sine;
    bool m_potentialInput = false; // the last of commands 47 and 48 was 48
    bool m_secondAmplifier = false; // command 123 came after the last of commands 47 and 48
    double m_excitationPeak = 0; // the last sine amplitude above 0 (V peak): the tables play it
    // What the next raw block is: the zero-current bias word, a sine table, a byte of the store's
    // write handshake (the step it is at), the store's bytes.
    enum class RawBlock { AuxWord, Table, WriteHandshake, WriteData, HostAnswer, RateTable, Excitation };
    RawBlock m_rawBlock = RawBlock::AuxWord;
    int m_rawBytes = 0;
    int m_writeStep = 0;
    int m_writeAddress = 0;
    int m_writeCount = 0;
    std::uint16_t m_tableAmplitude = 0; // the amplitude code of the sine tables sent (0: none)
    std::uint16_t m_pendingAmplitude = 0;
    std::map<int, std::vector<std::uint16_t>> m_lastWords;
    // Tables: the one at address 0 with its amplitude code, and the header of a table on its way.
    std::vector<std::uint16_t> m_table; // the words of the table at address 0
    // The peak (V) of each sine table held by its address (the power-on tables, then those sent),
    // and the multi-sine's lines.
    std::map<int, double> m_tablePeaks;
    std::vector<std::pair<int, std::complex<double>>> m_multiSine;
    int m_tableWords = 0; // the table on its way: the words it holds
    bool m_currentControl = false; // commands 40 .. 41: the galvanostat sets the cell's current
    int m_tableAddress = 0;              // address of the table on its way
    bool m_tablePlayed = false;          // the table on its way came with command 43
    // The last table of command 43: its points and address. The sampled records play it while
    // the sine generator is silent, one point every word-291 ticks of the 50 MHz clock.
    int m_playedPoints = 0;
    int m_playedAddress = -1;
    bool m_hostBytesAsked = false;
    int m_tableWordsDue = 0;
    bool m_tableIsWaveform = false;
    std::vector<std::uint16_t> m_waveTable;
    std::vector<std::uint16_t> m_rateTable; // the rotator's rate table of command 50
    bool m_excitationHeld = false;          // an excitation table came; the next frame may be its 3
    double m_waveStep = 0.0001;

    std::unique_ptr<Program> m_program;
    RunClock m_clock;
    std::unique_ptr<Stage> m_stage;
    std::unique_ptr<Inchworm> m_inchworm;
    std::unique_ptr<ZaberStages> m_zaber;
    std::unique_ptr<ProbeStreams> m_probeStreams; ///< commands 89 and 80, with the stage
    std::unique_ptr<ProbeModel> m_probe;

    std::mt19937 m_noise{ 20240615u };
};

} // namespace ecinst
