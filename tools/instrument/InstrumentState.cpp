// The instrument's settings, its answers to the host's queries, and the cell and program over
// time.
#include "InstrumentState.h"

#include "CommandCodes.h"
#include "DacWords.h"
#include "ReplyWriter.h"
#include "Series2600.h"
#include "StartFrames.h"
#include "programs/PotentialSteps.h"
#include "programs/Ipad.h"
#include "programs/Sequences.h"
#include "programs/Pulse.h"
#include "programs/PulseAmperometry.h"
#include "programs/SquareWave.h"
#include "programs/Staircase.h"
#include "programs/Noise.h"
#include "programs/Electrolysis.h"
#include "programs/CurrentRamp.h"
#include "programs/StepFunctions.h"
#include "programs/Sweep.h"
#include "programs/AcVoltammetry.h"
#include "programs/Chronopotentiometry.h"
#include "programs/FourierAcVoltammetry.h"
#include "programs/DifferentialNormalPulse.h"
#include "programs/TimeBase.h"
#include "programs/Transducer.h"

#include <algorithm>
#include <cmath>

namespace ecinst {

namespace {

// A/D full scale of an input range: 1 = 10 V, 0 = 3 V.
double FullScale(int range)
{
    return range == 0 ? 3.0 : 10.0;
}

// Longest read of the calibration store that the instrument answers.
constexpr int kMaxMemoryRead = 4096;

// Noise of one A/D sample when asked for, in volts rms.
constexpr double kNoiseVolts = 1e-3;

// A program whose steps are far shorter than the span the cell must catch up with (a host that
// left the generator running for hours) moves the cell through at most this many steps; the
// cell forgets what came before them.
constexpr int kMaxSegments = 100000;

// The channel word of command 109 names channel c + 1 in its high byte and repeats c in its low
// byte: 7 - c mod 8 in the upper four bits, c div 8 in the lower. 0 when the word is not one.
int MuxChannelFromWord(std::uint16_t word)
{
    const int channel = word >> 8;
    if (channel < 1 || channel > 64)
        return 0;
    const int c = channel - 1;
    const int low = ((7 - c % 8) << 4) | (c / 8);
    return (word & 0xFF) == low ? channel : 0;
}

} // namespace

InstrumentState::InstrumentState(std::unique_ptr<CellModel> cell, InstrumentConfig config)
    : m_cell(std::move(cell))
    , m_config(std::move(config))
    , m_calibration(m_config.adcOffset10V, m_config.adcGain10V, m_config.calibrationErased)
{
    if (m_config.dacFactor > 0)
        m_calibration.StoreDacFactor(m_config.dacFactor);
    if (!m_config.calibrationErased)
        m_calibration.StoreDacRangeFactors(m_config.dacRangeFactors);
    m_dacRange = kDefaultDacRange;
    m_dacStep = DacStepForRange(m_dacRange, 0.0001);
    m_clock.SetSpeed(m_config.speed > 0 ? m_config.speed : 1.0);
    HoldPowerOnTables();
    if (m_config.series == 2600)
        m_series2600 = std::make_unique<Series2600>(m_config.calibrationErased, m_config.multiplexer);
    if (m_config.stage.steppers || m_config.stage.zaber) {
        m_config.stage.speed = m_config.speed > 0 ? m_config.speed : 1.0;
        m_stage = std::make_unique<Stage>(m_config.stage);
        m_probeStreams = std::make_unique<ProbeStreams>(*m_stage);
    }
    if (m_config.stage.inchworm) {
        m_config.stage.speed = m_config.speed > 0 ? m_config.speed : 1.0;
        m_inchworm = std::make_unique<Inchworm>(m_config.stage, [this](double e) { return m_cell->Current(e, true); });
    }
    if (m_config.stage.zaber)
        m_zaber = std::make_unique<ZaberStages>(m_config.stage.startUm, m_config.stage.speed, m_config.stage.silentStage);
    if (m_stage && m_config.probe.substrate != ProbeConfig::Substrate::None)
    {
        if (m_config.topography.kind == Topography::Kind::Flat)
            m_probe = std::make_unique<ProbeModel>(m_config.probe);
        else
            m_probe = std::make_unique<TopographyProbe>(m_config.probe, m_config.topography);
    }
}

InstrumentState::~InstrumentState() = default;

const std::vector<std::uint16_t>& InstrumentState::LastWords(int code) const
{
    static const std::vector<std::uint16_t> none;
    const auto it = m_lastWords.find(code);
    return it == m_lastWords.end() ? none : it->second;
}

Outcome InstrumentState::Apply(const Frame& frame, std::int64_t nowMs)
{
    AdvanceTo(nowMs);
    // A frame that comes while the trigger is armed ends the wait: the host gave it up without
    // the escape byte, and a notice now would fall into the replies to what it sends next.
    if (frame.code != kCmdArmTrigger)
        m_triggerArmed = false;
    if (m_series2600) {
        Outcome out;
        if (m_series2600->Apply(frame, out)) {
            m_lastWords[frame.code] = frame.words;
            return out;
        }
    }
    if (m_zaber) {
        Outcome out;
        if (m_zaber->Apply(frame, nowMs, m_stage.get(), out))
            return out;
    }
    if (m_stage) {
        Outcome out;
        if (m_stage->Apply(frame, nowMs, out))
            return out;
        if (m_probeStreams->Apply(frame, out)) {
            m_lastWords[frame.code] = frame.words;
            return out;
        }
    }
    if (m_inchworm) {
        Outcome out;
        if (m_inchworm->Apply(frame, nowMs, out))
            return out;
    }
    if (m_probe) {
        Outcome out;
        if (ApplyProbe(frame, nowMs, out))
            return out;
    }
    if (frame.code == kCmdPotentialModeBegin || frame.code == kCmdPotentialModeEnd) {
        m_potentialInput = frame.code == kCmdPotentialModeBegin;
        m_secondAmplifier = false;
    }
    if (frame.code == kCmdSelectorsB)
        m_secondAmplifier = true;
    // The transducer's readout starts on the command 3 that follows its excitation table at once.
    if (std::exchange(m_excitationHeld, false) && frame.code == kCmdFineDac)
        return ApplyTransducer(nowMs);
    // The iR test's table (three words) and its playing (after a table, 512 readings); the run
    // frames of the same codes go on below.
    if (frame.code == kCmdTableUpload && frame.words.size() == 3)
        return ApplyTableUpload(frame);
    if (frame.code == kCmdMultiSineRecord && !m_waveTable.empty() && frame.words.size() >= 37 && frame.words[17] == 512)
        return ApplyMultiSine(frame);
    switch (frame.code) {
    case kCmdReading:
    case kCmdChargeTest:
    case kCmdAveragedReading:
    case kCmdIdentity:
    case kCmdAccessory:
    case kCmdMuxRelay:
    case kCmdMuxChannel:
    case kCmdMemoryRead:
    case kCmdOutputLine:
        return ApplyQuery(frame, nowMs);
    case kCmdStepFunctions: {
        auto program = std::make_unique<StepFunctions>();
        if (!program->Load(frame.words)) {
            Outcome out;
            out.handled = false;
            return out;
        }
        Outcome out;
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i + 1);
            out.notes.push_back({ "step" + n + "_v", FineVolts(program->StepWord(i), m_dacStep) });
            out.notes.push_back({ "step" + n + "_s", program->StepSeconds(i) });
        }
        out.notes.push_back({ "cycles", static_cast<double>(program->Cycles()) });
        m_lastWords[frame.code] = frame.words;
        StartProgram(std::move(program), nowMs);
        return out;
    }
    case kCmdSweep:
        return ApplySweep(frame, nowMs);
    case kCmdStepStart:
    case kCmdChargeStart:
        return ApplySteps(frame, nowMs);
    case kCmdTimeBase:
        return ApplyTimeBase(frame, nowMs);
    case kCmdDpaStart:
    case kCmdDdpaStart:
    case kCmdTpaStart:
        return ApplyPulseAmperometry(frame, nowMs);
    case kCmdIpadStart:
        return ApplyIpad(frame, nowMs);
    case kCmdSweepStepStart:
    case kCmdMultiStepStart:
        return ApplySequences(frame, nowMs);
    case kCmdChronopotentiometry:
        return ApplyCp(frame, nowMs);
    case kCmdTitrationStart:
        return ApplyTitration(frame, nowMs);
    case kCmdCurrentStepsStart:
        return ApplyCurrentSteps(frame, nowMs);
    case kCmdNoiseStart:
        return ApplyNoise(frame, nowMs);
    case kCmdElectrolysisStart:
        return ApplyElectrolysis(frame, nowMs);
    case kCmdCurrentRampStart:
        return ApplyCurrentRamp(frame, nowMs);
    case kCmdCurrentTitrationStart:
        return ApplyCurrentTitration(frame, nowMs);
    case kCmdWaveGeneratorStart:
        return ApplyWaveGenerator(frame, nowMs);
    case kCmdRateTable:
        return ApplyRateTable();
    case kCmdModulationStart:
        return ApplyModulation(frame, nowMs);
    case kCmdPulseStart:
    case kCmdStaircaseStart:
    case kCmdSquareWaveStart:
        return ApplyLevelTrain(frame, nowMs);
    case kCmdDnpvStart:
        return ApplyDifferentialNormalPulse(frame, nowMs);
    case kCmdAcvStart:
        return ApplyAcv(frame, nowMs);
    case kCmdFtacvStart:
        return ApplyFtacv(frame, nowMs);
    case kCmdSine:
    case kCmdSineFirst:
        return ApplySine(frame);
    case kCmdSineAmplitude:
        return ApplySineAmplitude(frame);
    case kCmdRawRecords:
        return ApplyRawRecords(frame, nowMs);
    case kCmdTableAmplitude:
    case kCmdTableUpload:
    case kCmdWaveTableUpload:
    case kCmdMemoryWrite:
    case kCmdImpedanceEnd:
        return ApplyImpedanceStore(frame);
    case kCmdIrStep:
    case kCmdIrOvershoot:
        m_lastWords[frame.code] = frame.words;
        return ApplyIrStep(frame);
    case kCmdCorrelation:
    case kCmdCorrelationChannel1:
    case kCmdReferenceCorrelation:
        if (m_currentControl || frame.code == kCmdReferenceCorrelation)
            return ApplyGalvanostaticReading(frame);
        return ApplyCorrelation(frame, nowMs);
    case kCmdGalvanostaticRange:
    case kCmdGalvanostaticEnd: {
        m_currentControl = frame.code == kCmdGalvanostaticRange;
        m_lastWords[frame.code] = frame.words;
        return Outcome{};
    }
    case kCmdMultiSineRecord:
        return ApplyMultiSineRecord(frame, nowMs);
    case kCmdFastClock: {
        // Fast-scan clock set-up: Init E, DAC steps per clock tick, the two segment lengths and
        // the polarity; the instrument answers one byte when it is ready.
        Outcome out;
        if (frame.words.size() < 5) {
            out.handled = false;
            return out;
        }
        m_fastStepsPerTick = std::max<std::uint16_t>(1, frame.words[1]);
        m_lastWords[frame.code] = frame.words;
        out.notes.push_back({ "steps_per_tick", static_cast<double>(m_fastStepsPerTick) });
        out.reply = { 0 };
        return out;
    }
    case kCmdArmTrigger:
        m_triggerArmed = true;
        m_triggerArmedAt = nowMs;
        m_lastWords[frame.code] = frame.words;
        return {};
    default: {
        Outcome out = ApplySetting(frame);
        if (out.handled)
            m_lastWords[frame.code] = frame.words;
        return out;
    }
    }
}

Outcome InstrumentState::ApplySetting(const Frame& frame)
{
    const auto& w = frame.words;
    auto need = [&](std::size_t n) { return w.size() >= n; };
    Outcome out;
    switch (frame.code) {
    case kCmdCurrentRange:
        if (!need(1))
            break;
        m_currentRange = w[0];
        out.notes.push_back({ "amps_per_volt", RangeAmpsPerVolt(m_currentRange, m_config.accessoryCode) });
        return out;
    case kCmdCellOff:
    case kCmdCellOffAtRest:
        m_cellOn = false;
        // The displacement transducer's excitation table may follow command 1 at once.
        if (frame.code == kCmdCellOff) {
            out.expectRaw = 2 * kExcitationWords;
            out.rawOptional = true;
            m_rawBlock = RawBlock::Excitation;
        }
        return out;
    case kCmdCellOn:
        m_cellOn = true;
        return out;
    case kCmdFineDac:
        if (!need(1))
            break;
        m_fineWord = w[0];
        out.notes.push_back({ "fine_v", FineVolts(m_fineWord, m_dacStep) });
        return out;
    case kCmdOffsetDac:
        if (!need(1))
            break;
        m_offsetWord = w[0];
        m_offsetFraction = 0;
        out.notes.push_back({ "offset_v", DacVolts(m_offsetWord) });
        return out;
    case kCmdCellOnAt:
        // Cell on at a potential: the offset DAC word, then a word the instrument keeps.
        if (!need(2))
            break;
        m_offsetWord = w[0];
        m_offsetFraction = 0;
        m_cellOn = true;
        out.notes.push_back({ "offset_v", DacVolts(m_offsetWord) });
        return out;
    case kCmdElectrode2Dac:
        // Electrode 2: the DAC word and its sign mode (0 negative, 1 positive); the word
        // already holds the signed value.
        if (!need(2))
            break;
        m_e2Word = w[0];
        out.notes.push_back({ "e2_v", DacVolts(m_e2Word) });
        return out;
    case kCmdFilters:
        if (!need(3))
            break;
        m_filters = { w[0], w[1], w[2] };
        return out;
    case kCmdFilter1:
    case kCmdFilter2:
    case kCmdFilter3:
        if (!need(1))
            break;
        m_filters[frame.code - kCmdFilter1] = w[0];
        return out;
    case kCmdInputRanges:
        if (!need(2))
            break;
        m_inputRange = { w[0] == 0 ? 0 : 1, w[1] == 0 ? 0 : 1 };
        return out;
    case kCmdAuxDac:
        if (!need(1))
            break;
        m_auxWord = w[0];
        out.notes.push_back({ "aux_v", DacVolts(m_auxWord) });
        return out;
    case kCmdPurgeOn:
        m_purgeOn = true;
        return out;
    case kCmdPurgeOff:
        m_purgeOn = false;
        return out;
    case kCmdStirOn:
    case kCmdStirOff:
        // The word is the stir line's active level; only the code tells on from off.
        if (!need(1))
            break;
        m_stirOn = frame.code == kCmdStirOn;
        return out;
    case kCmdKnock:
        ++m_knocks;
        return out;
    case kCmdIrLevel:
        if (!need(1))
            break;
        out.notes.push_back({ "ir_v", IrLevelVolts(w[0]) });
        return out;
    case kCmdDacRange:
        if (!need(1))
            break;
        m_dacRange = w[0];
        m_dacStep = DacStepForRange(m_dacRange, m_dacStep);
        // A range whose output is off by its factor, as the host's calibration measures it.
        if (m_dacRange >= 2 && m_dacRange <= 5)
            m_dacStep *= m_config.dacRangeSwing[static_cast<std::size_t>(m_dacRange - 2)];
        out.notes.push_back({ "dac_step_v", m_dacStep });
        return out;
    case kCmdRotation:
        if (!need(1))
            break;
        m_rotationWord = w[0];
        out.notes.push_back({ "rpm", RotationRpm(m_rotationWord) });
        return out;
    // Plain settings kept as their words: range of channel 2, iR switch, switch lines and
    // channel switches, selectors, temporary filters, gain stages, switch bits, accessory range,
    // stabilising capacitor, measurement-mode brackets.
    case kCmdTemporaryFilters:
    case kCmdReadingChannel:
    case kCmdCapacitorOn:
    case kCmdCapacitorOff:
    case kCmdIrSwitch:
    case kCmdPotentialModeEnd:
    case kCmdPotentialModeBegin:
    case kCmdAccessoryRangeOn:
    case kCmdAccessoryRangeOff:
    case kCmdChannelSwitchA:
    case kCmdChannelSwitchB:
        return out;
    case kCmdSwitchLine3:
        // The probe set-up's working-electrode line: off leaves the electrode at open circuit.
        if (!need(1))
            break;
        m_cellOn = w[0] != 0;
        return out;
    case kCmdSwitchLine1:
    case kCmdSwitchLine2:
    case kCmdSwitchLine4:
    case kCmdSwitchLine5:
    case kCmdSwitchBits:
    case kCmdRange2:
    case kCmdSelectorsA:
    case kCmdSelectorsB:
    case kCmdGainStages:
        return out;
    default:
        return ApplyStart(frame);
    }
    out.handled = false;
    return out;
}

Outcome InstrumentState::ApplyStart(const Frame& frame)
{
    Outcome out;
    StartSettings start;
    if (!DecodeStartFrame(frame.code, frame.words, start)) {
        out.handled = false;
        return out;
    }
    m_fineWord = start.fineWord;
    m_offsetWord = start.offsetWord;
    m_offsetFraction = start.offsetFraction;
    m_currentRange = start.currentRange;
    out.notes.push_back({ "fine_v", FineVolts(m_fineWord, m_dacStep) });
    out.notes.push_back({ "offset_v", OffsetDacVolts() });
    out.notes.push_back({ "amps_per_volt", RangeAmpsPerVolt(m_currentRange, m_config.accessoryCode) });
    if (start.hasTimer) {
        m_sampleInterval = StepTimerSeconds(start.timerCounter, start.timerMode, start.timerMultiplier);
        out.notes.push_back({ "interval_s", m_sampleInterval });
    }
    return out;
}

Outcome InstrumentState::ApplySweep(const Frame& frame, std::int64_t nowMs)
{
    Outcome out = ApplyStart(frame);
    // The words shared with the other start frames came in through ApplyStart.
    SweepSettings settings;
    settings.initWord = m_fineWord;
    settings.range = m_currentRange;
    settings.timerSeconds = m_sampleInterval;
    settings.stepsPerTick = m_fastStepsPerTick;
    settings.dacStep = m_dacStep;
    auto sweep = std::make_unique<Sweep>();
    if (!out.handled || !DecodeSweepFrame(frame.words, settings) || !sweep->Load(settings)) {
        // Potentials and range are set all the same; no sweep runs.
        out.notes.push_back({ "sweep", 0 });
        return out;
    }
    out.notes.push_back({ "mode", settings.mode });
    out.notes.push_back({ "replies", static_cast<double>(sweep->Replies()) });
    out.notes.push_back({ "tick_s", sweep->TickSeconds() });
    out.notes.push_back({ "low_v",
                          FineVolts(static_cast<std::uint16_t>(32768 + sweep->LowVertex()), m_dacStep)
                              + FineVolts(settings.initWord, m_dacStep) });
    out.notes.push_back({ "high_v",
                          FineVolts(static_cast<std::uint16_t>(32768 + sweep->HighVertex()), m_dacStep)
                              + FineVolts(settings.initWord, m_dacStep) });
    m_lastWords[frame.code] = frame.words;
    StartProgram(std::move(sweep), nowMs);
    return out;
}

Outcome InstrumentState::ApplySteps(const Frame& frame, std::int64_t nowMs)
{
    Outcome out = ApplyStart(frame);
    StepSettings settings;
    settings.range = m_currentRange;
    settings.interval = m_sampleInterval;
    settings.dacStep = m_dacStep;
    settings.offsetVolts = OffsetDacVolts();
    const std::vector<std::uint16_t>& switchWord = LastWords(kCmdSwitchBits);
    settings.chargePerVolt = IntegratorRange(switchWord.empty() ? 0 : switchWord[0]);
    auto program = std::make_unique<PotentialSteps>();
    if (!out.handled || !DecodeStepFrame(frame.words, frame.code == kCmdChargeStart, settings)
        || !program->Load(settings)) {
        // Potentials, range and timer are set all the same; nothing is read.
        out.notes.push_back({ "steps", 0 });
        return out;
    }
    out.notes.push_back({ "mode", settings.mode });
    out.notes.push_back({ "points", settings.points });
    out.notes.push_back({ "per_step", settings.perStep });
    out.notes.push_back({ "level1_v", OffsetDacVolts() + FineVolts(program->Settings().firstWord, m_dacStep) });
    out.notes.push_back({ "level2_v", OffsetDacVolts() + FineVolts(program->Settings().secondWord, m_dacStep) });
    if (settings.integrator)
        out.notes.push_back({ "coulombs_per_volt", settings.chargePerVolt });
    m_lastWords[frame.code] = frame.words;
    StartProgram(std::move(program), nowMs);
    return out;
}

Outcome InstrumentState::ApplySequences(const Frame& frame, std::int64_t nowMs)
{
    Outcome out = ApplyStart(frame);
    auto program = std::make_unique<Sequences>();
    const bool loaded = frame.code == kCmdSweepStepStart ? program->LoadSweepStep(frame.words, m_currentRange)
                                                         : program->LoadMultiStep(frame.words, m_currentRange);
    // The kept readings wait for the host's purge before its transfer; a host that never purges
    // gets them ten seconds of the wall clock after the last sequence.
    program->SetTransferDelay(10.0 * m_config.speed);
    if (!out.handled || !loaded) {
        // Potentials and range are set all the same; nothing runs.
        out.notes.push_back({ "sequences", 0 });
        return out;
    }
    out.notes.push_back({ "sequences", static_cast<double>(program->Stages().size()) });
    out.notes.push_back({ "end_s", program->EndTime() });
    out.notes.push_back({ "kept", static_cast<double>(program->KeptReadings()) });
    m_lastWords[frame.code] = frame.words;
    StartProgram(std::move(program), nowMs);
    return out;
}

Outcome InstrumentState::ApplyTimeBase(const Frame& frame, std::int64_t nowMs)
{
    Outcome out = ApplyStart(frame);
    TimeBaseSettings settings;
    settings.initWord = m_fineWord;
    settings.range = m_currentRange;
    settings.interval = m_sampleInterval;
    settings.dacStep = m_dacStep;
    settings.generator = m_sine;
    // With the cell off and switch line 92 on the converter reads the potential input.
    settings.openCircuit = !m_cellOn && !LastWords(kCmdSwitchLine2).empty() && LastWords(kCmdSwitchLine2)[0] != 0;
    auto program = std::make_unique<TimeBase>();
    if (!out.handled || !DecodeTimeBaseFrame(frame.words, settings) || !program->Load(settings)) {
        // Potentials, range and timer are set all the same; nothing is read.
        out.notes.push_back({ "time_base", 0 });
        return out;
    }
    out.notes.push_back({ "mode", settings.mode });
    out.notes.push_back({ "samples", settings.samples });
    if (settings.mode == 0 || settings.mode == 1 || settings.mode == 20 || settings.mode == 21)
        out.notes.push_back({ "points", settings.points });
    if (settings.sine)
        out.notes.push_back({ "sine_step_s", program->SineStep() });
    m_lastWords[frame.code] = frame.words;
    StartProgram(std::move(program), nowMs);
    return out;
}

Outcome InstrumentState::ApplyCp(const Frame& frame, std::int64_t nowMs)
{
    Outcome out = ApplyStart(frame);
    CpSettings settings;
    settings.interval = m_sampleInterval;
    settings.dacStep = m_dacStep;
    auto program = std::make_unique<Chronopotentiometry>();
    if (!out.handled || !DecodeCpFrame(frame.words, settings) || !program->Load(settings)) {
        out.notes.push_back({ "cp", 0 });
        return out;
    }
    out.notes.push_back({ "mode", settings.mode });
    out.notes.push_back({ "samples", settings.samples });
    out.notes.push_back({ "segments", settings.segments });
    out.notes.push_back({ "cathodic_a", -FineVolts(settings.cathodicWord, m_dacStep) * AmpsPerVolt(settings.cathodicRange) });
    out.notes.push_back({ "anodic_a", -FineVolts(settings.anodicWord, m_dacStep) * AmpsPerVolt(settings.anodicRange) });
    m_lastWords[frame.code] = frame.words;
    StartProgram(std::move(program), nowMs);
    return out;
}

Outcome InstrumentState::ApplyPulseAmperometry(const Frame& frame, std::int64_t nowMs)
{
    // The frame carries no potentials of its own: the offset DAC stays where command 4 put it.
    Outcome out;
    PulseAmpSettings settings;
    auto program = std::make_unique<PulseAmperometry>();
    if (!DecodePulseAmpFrame(frame.code, frame.words, settings)) {
        out.notes.push_back({ "pulses", 0 });
        return out;
    }
    settings.range = m_currentRange;
    if (!program->Load(settings)) {
        out.notes.push_back({ "pulses", 0 });
        return out;
    }
    out.notes.push_back({ "mode_word", settings.modeWord });
    out.notes.push_back({ "channels", settings.channels });
    out.notes.push_back({ "cycle_s", program->CycleSeconds() });
    out.notes.push_back({ "step_v", settings.stepCode / 65536.0 * m_dacStep });
    m_lastWords[frame.code] = frame.words;
    StartProgram(std::move(program), nowMs);
    return out;
}

Outcome InstrumentState::ApplyIpad(const Frame& frame, std::int64_t nowMs)
{
    Outcome out = ApplyStart(frame);
    IpadSettings settings;
    auto program = std::make_unique<Ipad>();
    if (!out.handled || !DecodeIpadFrame(frame.words, settings)) {
        out.notes.push_back({ "ipad", 0 });
        return out;
    }
    settings.range = m_currentRange;
    if (!program->Load(settings)) {
        out.notes.push_back({ "ipad", 0 });
        return out;
    }
    out.notes.push_back({ "cycles", settings.cycles });
    out.notes.push_back({ "cycle_s", program->CycleSeconds() });
    out.notes.push_back({ "window_samples", static_cast<double>(program->WindowSamples()) });
    m_lastWords[frame.code] = frame.words;
    StartProgram(std::move(program), nowMs);
    return out;
}

double InstrumentState::PotentialGain(bool secondChannel) const
{
    const std::vector<std::uint16_t>& w = LastWords(secondChannel ? 123 : 8);
    double gain = 1;
    for (std::size_t k = 1; k < w.size() && k < 3; ++k)
        gain *= w[k] != 0 ? 10.0 : 1.0;
    return gain;
}

Outcome InstrumentState::ApplyLevelTrain(const Frame& frame, std::int64_t nowMs)
{
    Outcome out = ApplyStart(frame);
    std::unique_ptr<LevelTrain> program;
    bool made = false;
    if (frame.code == kCmdPulseStart) {
        PulseSettings settings;
        auto pulse = std::make_unique<Pulse>();
        made = DecodePulseFrame(frame.words, settings) && pulse->Load(settings);
        if (made) {
            out.notes.push_back({ "mode", settings.mode });
            out.notes.push_back({ "points", settings.points });
            out.notes.push_back({ "base_s", settings.baseSeconds });
            out.notes.push_back({ "pulse_s", settings.pulseSeconds });
            out.notes.push_back({ "pulse_v", settings.pulseCode / 65536.0 * m_dacStep });
        }
        program = std::move(pulse);
    } else if (frame.code == kCmdStaircaseStart) {
        StaircaseSettings settings;
        settings.range = m_currentRange;
        settings.stepSeconds = m_sampleInterval;
        auto staircase = std::make_unique<Staircase>();
        made = DecodeStaircaseFrame(frame.words, settings) && staircase->Load(settings);
        if (made) {
            out.notes.push_back({ "mode", settings.mode });
            out.notes.push_back({ "points", settings.total });
            out.notes.push_back({ "per_segment", settings.perSegment });
            out.notes.push_back({ "step_v", settings.upCode / 65536.0 * m_dacStep });
        }
        program = std::move(staircase);
    } else {
        SquareWaveSettings settings;
        settings.range = m_currentRange;
        settings.halfSeconds = m_sampleInterval;
        auto wave = std::make_unique<SquareWave>();
        made = DecodeSquareWaveFrame(frame.words, settings) && wave->Load(settings);
        if (made) {
            out.notes.push_back({ "mode", settings.mode });
            out.notes.push_back({ "points", settings.points });
            out.notes.push_back({ "amplitude_v", settings.risingCode / 65536.0 * m_dacStep / 2 });
        }
        program = std::move(wave);
    }
    if (!out.handled || !made) {
        // Potentials and range are set all the same; nothing is read.
        out.notes.push_back({ "train", 0 });
        return out;
    }
    m_lastWords[frame.code] = frame.words;
    StartProgram(std::move(program), nowMs);
    return out;
}

Outcome InstrumentState::ApplyAcv(const Frame& frame, std::int64_t nowMs)
{
    Outcome out = ApplyStart(frame);
    AcVoltammetrySettings settings;
    settings.fineWord = m_fineWord;
    auto program = std::make_unique<AcVoltammetry>();
    if (!out.handled || !DecodeAcVoltammetryFrame(frame.words, m_sampleInterval, settings)) {
        out.notes.push_back({ "acv", 0 });
        return out;
    }
    // The sine's peak is the table's value a quarter period in.
    const std::size_t quarter = static_cast<std::size_t>(settings.period / 4);
    if (quarter < m_table.size())
        settings.peak = FineVolts(m_table[quarter], m_dacStep);
    if (!program->Load(settings)) {
        out.notes.push_back({ "acv", 0 });
        return out;
    }
    out.notes.push_back({ "points", static_cast<double>(settings.points) });
    out.notes.push_back({ "sine_hz", settings.hz });
    out.notes.push_back({ "peak_v", settings.peak });
    out.notes.push_back({ "cycles", static_cast<double>(settings.cycles) });
    out.notes.push_back({ "harmonic", settings.secondHarmonic ? 2 : 1 });
    m_lastWords[frame.code] = frame.words;
    StartProgram(std::move(program), nowMs);
    return out;
}

Outcome InstrumentState::ApplyFtacv(const Frame& frame, std::int64_t nowMs)
{
    Outcome out = ApplyStart(frame);
    FourierAcVoltammetrySettings settings;
    settings.fineWord = m_fineWord;
    auto program = std::make_unique<FourierAcVoltammetry>();
    if (!out.handled || !DecodeFourierAcVoltammetryFrame(frame.words, m_sampleInterval, settings)) {
        out.notes.push_back({ "ftacv", 0 });
        return out;
    }
    // The sine's peak is the table's value a quarter period in.
    if (128 < m_table.size())
        settings.peak = FineVolts(m_table[128], m_dacStep);
    if (!program->Load(settings)) {
        out.notes.push_back({ "ftacv", 0 });
        return out;
    }
    out.notes.push_back({ "samples", static_cast<double>(settings.samples) });
    out.notes.push_back({ "sine_hz", settings.hz });
    out.notes.push_back({ "peak_v", settings.peak });
    out.notes.push_back({ "sample_s", settings.sampleSeconds });
    m_lastWords[frame.code] = frame.words;
    StartProgram(std::move(program), nowMs);
    return out;
}

double InstrumentState::FinePotential(std::uint16_t word) const
{
    return OffsetDacVolts() + FineVolts(word, m_dacStep);
}

double InstrumentState::ElectrodePotential(std::uint16_t fineWord) const
{
    return m_cellOn ? FinePotential(fineWord) : m_cell->RestPotential();
}

Outcome InstrumentState::ApplyNoise(const Frame& frame, std::int64_t nowMs)
{
    Outcome out = ApplyStart(frame);
    NoiseSettings settings;
    settings.interval = m_sampleInterval;
    settings.fineWord = m_fineWord;
    auto program = std::make_unique<Noise>();
    if (!out.handled || !DecodeNoiseFrame(frame.words, settings) || !program->Load(settings)) {
        out.notes.push_back({ "noise", 0 });
        return out;
    }
    out.notes.push_back({ "quantity", settings.quantity });
    out.notes.push_back({ "samples", settings.samples });
    m_lastWords[frame.code] = frame.words;
    StartProgram(std::move(program), nowMs);
    return out;
}

Outcome InstrumentState::ApplyElectrolysis(const Frame& frame, std::int64_t nowMs)
{
    Outcome out = ApplyStart(frame);
    ElectrolysisSettings settings;
    settings.interval = m_sampleInterval;
    auto program = std::make_unique<Electrolysis>();
    if (!out.handled || !DecodeElectrolysisFrame(frame.words, settings) || !program->Load(settings)) {
        out.notes.push_back({ "electrolysis", 0 });
        return out;
    }
    // The electrolysis connects the cell itself; the host switches it off after the pass.
    m_cellOn = true;
    out.notes.push_back({ "mode", settings.mode });
    out.notes.push_back({ "samples", settings.samples });
    out.notes.push_back({ "period_s", program->Period() });
    out.notes.push_back({ "auto_sens", settings.autoSens ? 1 : 0 });
    m_lastWords[frame.code] = frame.words;
    StartProgram(std::move(program), nowMs);
    return out;
}

Outcome InstrumentState::ApplyCurrentRamp(const Frame& frame, std::int64_t nowMs)
{
    Outcome out = ApplyStart(frame);
    CurrentRampSettings settings;
    settings.interval = m_sampleInterval;
    auto program = std::make_unique<CurrentRamp>();
    if (!out.handled || !DecodeCurrentRampFrame(frame.words, m_dacStep, settings) || !program->Load(settings)) {
        out.notes.push_back({ "ramp", 0 });
        return out;
    }
    const double apv = AmpsPerVolt(settings.range);
    out.notes.push_back({ "mode", settings.mode });
    out.notes.push_back({ "points", settings.points });
    out.notes.push_back({ "initial_a", program->TickAmps(1, apv) });
    out.notes.push_back({ "final_a", program->TickAmps(settings.points + 1, apv) });
    m_lastWords[frame.code] = frame.words;
    StartProgram(std::move(program), nowMs);
    return out;
}

Outcome InstrumentState::ApplyCurrentTitration(const Frame& frame, std::int64_t nowMs)
{
    Outcome out = ApplyStart(frame);
    CurrentTitrationSettings settings;
    settings.interval = m_sampleInterval;
    settings.dacStep = m_dacStep;
    auto program = std::make_unique<CurrentTitration>();
    if (!out.handled || !DecodeCurrentTitrationFrame(frame.words, settings) || !program->Load(settings)) {
        out.notes.push_back({ "titration", 0 });
        return out;
    }
    out.notes.push_back({ "segments", settings.segments });
    out.notes.push_back({ "ticks_per_interval", settings.ticksPerInterval });
    out.notes.push_back({ "cathodic_a", -FineVolts(settings.cathodicWord, m_dacStep) * AmpsPerVolt(settings.cathodicRange) });
    out.notes.push_back({ "anodic_a", -FineVolts(settings.anodicWord, m_dacStep) * AmpsPerVolt(settings.anodicRange) });
    m_lastWords[frame.code] = frame.words;
    StartProgram(std::move(program), nowMs);
    return out;
}

double InstrumentState::ProgramCurrentAt(double e, double span) const
{
    return m_cell->MeanCurrent(e, m_cellOn, span);
}

int InstrumentState::ConverterRange() const
{
    const std::vector<std::uint16_t>& bits = LastWords(kCmdSwitchBits);
    if (bits.empty())
        return m_currentRange;
    return (bits[0] & 0x0F) + ((bits[0] >> 4) & 1) + ((bits[0] >> 5) & 1) + ((bits[0] >> 6) & 1);
}

double InstrumentState::ConverterVolts(double amps) const
{
    return CurrentVolts(amps, ConverterRange());
}

int InstrumentState::TakeHostBytesWanted()
{
    if (!m_program || m_hostBytesAsked)
        return 0;
    const int n = m_program->HostBytesWanted();
    if (n > 0) {
        m_hostBytesAsked = true;
        m_rawBlock = RawBlock::HostAnswer;
    }
    return n;
}

Outcome InstrumentState::ApplyDifferentialNormalPulse(const Frame& frame, std::int64_t nowMs)
{
    Outcome out;
    DifferentialNormalPulseSettings settings;
    settings.range = m_currentRange;
    auto program = std::make_unique<DifferentialNormalPulse>();
    if (!DecodeDifferentialNormalPulseFrame(frame.words, settings) || !program->Load(settings)) {
        // Words that make no pulses: the instrument does not act on the frame.
        out.handled = false;
        return out;
    }
    m_fineWord = settings.baseWord;
    out.notes.push_back({ "mode", settings.mode });
    out.notes.push_back({ "samples", settings.samples });
    out.notes.push_back({ "base_v", OffsetDacVolts() + FineVolts(settings.baseWord, m_dacStep) });
    out.notes.push_back({ "pulse_v", OffsetDacVolts() + FineVolts(settings.pulseWord, m_dacStep) });
    out.notes.push_back({ "step_v", settings.stepCode / 65536.0 * m_dacStep });
    out.notes.push_back({ "period_s", settings.seconds[0] + settings.seconds[1] + settings.seconds[2] + 2 * settings.seconds[3] });
    m_lastWords[frame.code] = frame.words;
    StartProgram(std::move(program), nowMs);
    return out;
}

Outcome InstrumentState::ApplySine(const Frame& frame)
{
    Outcome out;
    SineSetting sine;
    if (!DecodeSineWords(frame.words, sine)) {
        out.handled = false;
        return out;
    }
    m_sine = sine;
    if (sine.peakVolts > 0)
        m_excitationPeak = sine.peakVolts;
    m_lastWords[frame.code] = frame.words;
    out.notes.push_back({ "sine_hz", sine.hz });
    out.notes.push_back({ "amplitude_v", sine.peakVolts / std::sqrt(2.0) });
    return out;
}

double InstrumentState::OffsetDacVolts() const
{
    return OffsetVolts(m_offsetWord, m_offsetFraction);
}

Outcome InstrumentState::ApplyQuery(const Frame& frame, std::int64_t nowMs)
{
    const auto& w = frame.words;
    Outcome out;
    switch (frame.code) {
    case kCmdReading:
        // One reading: channel, then the number of samples summed.
        if (w.size() < 2)
            break;
        if (w[0] == 1 && m_config.dcLevel) {
            // The set direct level of the current converter, less the bias on the auxiliary DAC.
            const double volts = m_config.dcLevelVolts - AuxDacVolts();
            out.notes.push_back({ "adc_v", volts });
            out.reply = LittleEndian(static_cast<std::uint32_t>(SampleSum(1, volts, w[1])), 4);
            return out;
        }
        out.notes.push_back({ "adc_v", ChannelVolts(w[0], nowMs) });
        if (w[0] == 5) {
            // Channel 5: the current converter, then the potential input.
            out.reply = LittleEndian(ReadingSum(1, w[1], nowMs), 4);
            const std::vector<std::uint8_t> second = LittleEndian(
                static_cast<std::uint32_t>(SampleSum(2, InternalTestPath() ? TestPathVolts(5, nowMs) : ChannelVolts(2, nowMs), w[1])),
                4);
            out.reply.insert(out.reply.end(), second.begin(), second.end());
            return out;
        }
        if (w[0] == 2 && m_secondAmplifier && !m_potentialInput && !InternalTestPath()) {
            // Command 123 outside the single readings of command 48 routes the potential input
            // through the second channel's amplifier, as the two-channel noise run reads it.
            const double volts = SecondAmplifierVolts(ChannelVolts(2, nowMs));
            out.notes.back().second = volts;
            out.reply = LittleEndian(static_cast<std::uint32_t>(SampleSum(2, volts, w[1])), 4);
            return out;
        }
        out.reply = LittleEndian(ReadingSum(w[0], w[1], nowMs), 4);
        return out;
    case kCmdChargeTest: {
        // The charge integrator's test: its output before and after charging from the fine DAC
        // through the internal capacitor, 5 V for 1 V, as two 16-bit codes of the converter.
        if (w.empty())
            break;
        m_lastWords[frame.code] = w;
        const double volts = 5.0 * FineVolts(w[0], m_dacStep);
        for (const double v : { 0.0, volts }) {
            const std::vector<std::uint8_t> b = LittleEndian(SampleSum(1, v, 1), 2);
            out.reply.insert(out.reply.end(), b.begin(), b.end());
        }
        return out;
    }
    case kCmdAveragedReading:
        // The averaged reading of the connection check: the potential over `samples` samples.
        if (w.empty())
            break;
        out.notes.push_back({ "adc_v", ChannelVolts(2, nowMs) });
        out.reply = LittleEndian(ReadingSum(2, w[0], nowMs), 4);
        return out;
    case kCmdIdentity:
        out.reply = IdentityRecord();
        return out;
    case kCmdAccessory:
        out.reply = { static_cast<std::uint8_t>(m_config.accessoryCode) };
        return out;
    case kCmdMuxRelay:
        if (w.empty())
            break;
        m_lastWords[frame.code] = w;
        out.notes.push_back({ "one_cell", w[0] & 0xFF });
        out.reply = { static_cast<std::uint8_t>(m_config.multiplexer ? 1 : 0) };
        return out;
    case kCmdMuxChannel: {
        if (w.empty())
            break;
        const int channel = m_config.multiplexer ? MuxChannelFromWord(w[0]) : 0;
        if (channel != 0)
            m_muxChannel = channel;
        m_lastWords[frame.code] = w;
        out.notes.push_back({ "channel", channel });
        out.reply = { static_cast<std::uint8_t>(channel) };
        return out;
    }
    case kCmdMemoryRead: {
        // Calibration store: start address, byte count; the reply is the bytes.
        if (w.size() < 2 || w[1] > kMaxMemoryRead)
            break;
        m_lastWords[frame.code] = w;
        out.reply = m_calibration.Read(w[0], w[1]);
        return out;
    }
    case kCmdOutputLine:
        // Output and input lines: the host reads one byte and drops it.
        if (w.size() < 2)
            break;
        m_lastWords[frame.code] = w;
        out.notes.push_back({ "line_code", w[0] });
        out.notes.push_back({ "line_arg", w[1] });
        out.reply = { 1 };
        return out;
    default:
        break;
    }
    out.handled = false;
    return out;
}

Outcome InstrumentState::Control(std::uint8_t byte, std::int64_t nowMs)
{
    AdvanceTo(nowMs);
    Outcome out;
    switch (byte) {
    case kControlStop:
        ++m_stops;
        if (m_stage) {
            m_stage->Stop(nowMs);
            m_probeStreams->Stop();
        }
        if (m_inchworm)
            m_inchworm->Stop();
        m_triggerArmed = false;
        m_excitationHeld = false;
        m_hostBytesAsked = false;
        if (m_program && !m_program->Stop(m_clock.Elapsed(nowMs)))
            EndProgram(nowMs);
        return out;
    case kControlPause:
        if (m_program)
            m_clock.Pause(nowMs);
        return out;
    case kControlResume:
        // With the trigger armed this is the host triggering the instrument itself: the
        // instrument goes on without a trigger notice.
        if (m_triggerArmed)
            m_triggerArmed = false;
        else
            m_clock.Resume(nowMs);
        return out;
    case kControlReverse:
        ++m_reverses;
        if (m_program) {
            if (m_clock.Paused() && m_program->ResumesOnReverse())
                m_clock.Resume(nowMs);
            m_program->Reverse(m_clock.Elapsed(nowMs));
        }
        return out;
    case kControlZeroCurrent:
        // Acknowledged with 0xFE 0xFE; the host then sends the new auxiliary DAC word bare.
        out.reply = { 0xFE, 0xFE };
        out.expectRaw = 2;
        m_rawBlock = RawBlock::AuxWord;
        return out;
    default:
        out.handled = false;
        return out;
    }
}

Outcome InstrumentState::Raw(const std::vector<std::uint8_t>& bytes, std::int64_t nowMs)
{
    AdvanceTo(nowMs);
    Outcome out;
    if (m_probeStreams && m_probeStreams->Active()) {
        // ESC where the stream awaits a frame or a pulse ends the run as the stop byte does.
        if (!m_probeStreams->Raw(bytes, *this, nowMs, out)) {
            Outcome stop = Control(kControlStop, nowMs);
            stop.notes.push_back({ "stop", 1 });
            return stop;
        }
        return out;
    }
    if (m_stage && m_stage->AwaitsRaw()) {
        m_stage->Raw(bytes, nowMs, out);
        return out;
    }
    if (m_rawBlock == RawBlock::HostAnswer) {
        m_rawBlock = RawBlock::AuxWord;
        m_hostBytesAsked = false;
        if (!m_program)
            return out;
        if (!m_program->HostBytes(bytes, m_clock.Elapsed(nowMs), *this)) {
            ++m_stops;
            EndProgram(nowMs);
            out.notes.push_back({ "stop", 1 });
            return out;
        }
        out.expectRaw = TakeHostBytesWanted();
        out.untimed = true;
        return out;
    }
    if (m_tableWordsDue > 0)
        return TableBlock(bytes);
    if (m_rawBlock == RawBlock::RateTable || m_rawBlock == RawBlock::Excitation)
        return KeepTableBlock(bytes);
    if (m_rawBlock != RawBlock::AuxWord)
        return RawImpedanceStore(bytes);
    if (bytes.size() != 2) {
        out.handled = false;
        return out;
    }
    m_auxWord = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    out.notes.push_back({ "aux_v", DacVolts(m_auxWord) });
    return out;
}

void InstrumentState::Produce(std::int64_t nowMs, std::vector<std::uint8_t>& out)
{
    AdvanceTo(nowMs);
    if (m_config.triggerAfterMs >= 0 && nowMs >= m_triggerArmedAt + m_config.triggerAfterMs)
        ReleaseTrigger(out);
    if (m_program)
        m_program->Produce(m_clock.Elapsed(nowMs), *this, out);
    if (m_stage)
        m_stage->Produce(nowMs, out);
    if (m_inchworm)
        m_inchworm->Produce(nowMs, out);
    if (m_zaber)
        m_zaber->Produce(nowMs, out);
}

std::int64_t InstrumentState::NextDueMs(std::int64_t nowMs)
{
    AdvanceTo(nowMs);
    std::int64_t due = -1;
    auto consider = [&](double t) {
        if (!std::isfinite(t))
            return;
        const auto ms = static_cast<std::int64_t>(std::ceil(t));
        if (due < 0 || ms < due)
            due = ms;
    };
    if (m_triggerArmed && m_config.triggerAfterMs >= 0)
        consider(static_cast<double>(m_triggerArmedAt + m_config.triggerAfterMs));
    if (m_program && !m_clock.Paused())
        consider(m_clock.MonotonicAt(m_program->NextPoint(m_clock.Elapsed(nowMs))));
    if (m_stage && m_stage->NextDueMs() >= 0)
        consider(static_cast<double>(m_stage->NextDueMs()));
    if (m_inchworm && m_inchworm->NextDueMs() >= 0)
        consider(static_cast<double>(m_inchworm->NextDueMs()));
    if (m_zaber && m_zaber->NextDueMs() >= 0)
        consider(static_cast<double>(m_zaber->NextDueMs()));
    return due;
}

bool InstrumentState::FireTrigger(std::int64_t nowMs, std::vector<std::uint8_t>& out)
{
    AdvanceTo(nowMs);
    return ReleaseTrigger(out);
}

void InstrumentState::HostPurged(std::int64_t nowMs)
{
    AdvanceTo(nowMs);
    if (m_program)
        m_program->HostPurged();
}

bool InstrumentState::ReleaseTrigger(std::vector<std::uint8_t>& out)
{
    if (!m_triggerArmed)
        return false;
    // The trigger notice is a single 0 byte.
    m_triggerArmed = false;
    out.push_back(0);
    return true;
}

void InstrumentState::StartProgram(std::unique_ptr<Program> program, std::int64_t nowMs)
{
    m_program = std::move(program);
    m_clock.Start(nowMs);
}

void InstrumentState::EndProgram(std::int64_t nowMs)
{
    if (!m_program)
        return;
    if (!m_program->CurrentControl())
        m_fineWord = m_program->FineWord(m_clock.Elapsed(nowMs));
    m_program.reset();
    m_clock.Resume(nowMs);
}

std::uint16_t InstrumentState::ActiveFineWord(std::int64_t nowMs) const
{
    if (m_program && !m_program->CurrentControl())
        return m_program->FineWord(m_clock.Elapsed(nowMs));
    return m_fineWord;
}

void InstrumentState::AdvanceTo(std::int64_t nowMs)
{
    const double now = static_cast<double>(nowMs);
    if (!m_cellStarted) {
        m_cellStarted = true;
        m_cellMs = now;
    }
    int segments = 0;
    while (m_cellMs < now) {
        double end = now;
        double e = OffsetDacVolts() + FineVolts(m_fineWord, m_dacStep);
        if (m_program) {
            // The program's schedule runs in run time, which stands still while paused; its
            // next change bounds this segment.
            const bool paused = m_clock.Paused();
            const double t = paused ? m_clock.Elapsed(nowMs) : m_clock.ElapsedAt(m_cellMs);
            if (m_program->Finished(t)) {
                EndProgram(static_cast<std::int64_t>(m_cellMs));
                continue;
            }
            if (!m_program->CurrentControl())
                e = OffsetDacVolts() + FineVolts(m_program->FineWord(t), m_dacStep) + m_program->OffsetShift(t);
            const double next = m_program->NextChange(t);
            if (!paused && std::isfinite(next))
                end = std::min(now, std::max(m_clock.MonotonicAt(next), std::nextafter(m_cellMs, now)));
            if (++segments > kMaxSegments)
                end = now;
        }
        if (!(m_program && m_program->DrivesCell())) {
            const double dt = (end - m_cellMs) / 1000.0 * m_clock.Speed();
            if (m_currentControl && m_cellOn && !m_program)
                m_cell->DriveCurrent(dt, ControlCurrent());
            else
                m_cell->Advance(dt, e, m_cellOn);
        }
        m_cellMs = end;
        if (m_program && !m_clock.Paused())
            m_program->Reached(m_clock.ElapsedAt(m_cellMs), *this);
    }
    if (m_program && m_program->Finished(m_clock.Elapsed(nowMs)))
        EndProgram(nowMs);
}

double InstrumentState::AppliedPotential(std::int64_t nowMs)
{
    AdvanceTo(nowMs);
    const double shift =
        m_program && !m_program->CurrentControl() ? m_program->OffsetShift(m_clock.Elapsed(nowMs)) : 0.0;
    return OffsetDacVolts() + FineVolts(ActiveFineWord(nowMs), m_dacStep) + shift;
}

double InstrumentState::CellCurrent(std::int64_t nowMs)
{
    const double e = AppliedPotential(nowMs);
    return m_cell->Current(e, m_cellOn);
}

bool InstrumentState::InternalTestPath() const
{
    // The hardware test and the calibration set the open-circuit line (92) off themselves
    // before they measure; a host that never set it reads the cell.
    const std::vector<std::uint16_t>& line = LastWords(kCmdSwitchLine2);
    return !m_cellOn && !line.empty() && line[0] == 0;
}

double InstrumentState::TestPathVolts(int channel, std::int64_t nowMs)
{
    // The internal reference resistor across the applied potential: the current converter reads
    // its current on the range with the gain stages of command 8 (channel 2's range and stages of
    // 121 and 122 for channel 3); the potential input reads the applied potential times the
    // stages of command 8 (channel 2) or of command 123 (the second value of channel 5).
    const double e = AppliedPotential(nowMs);
    const auto stages = [this](int code) {
        double gain = 1.0;
        for (std::uint16_t w : LastWords(code))
            gain *= w != 0 ? 10.0 : 1.0;
        return gain;
    };
    switch (channel) {
    case 1:
        return CurrentVolts(e / kTestPathOhms, StagedRange(m_currentRange));
    case 2:
        return e * stages(kCmdTemporaryFilters);
    case 3:
        return Channel2Volts(Electrode2Volts() / kTestPathOhms);
    case 4:
        return m_config.auxInputVolts;
    case 5:
        return e * stages(kCmdSelectorsB);
    default:
        return 0.0;
    }
}

double InstrumentState::ChannelVolts(int channel, std::int64_t nowMs)
{
    if (InternalTestPath() && m_config.accessoryCode != 3)
        return TestPathVolts(channel, nowMs);
    const double e = AppliedPotential(nowMs);
    // Channel 1 is the current converter (the potential input when the amplifier booster is
    // fitted), channel 2 the potential input. The converter gives i / (A/V) with cathodic
    // currents positive, the host's default reading.
    const bool current = channel == 1 && m_config.accessoryCode != 3;
    if (current)
        return CurrentVolts(m_cell->Current(e, m_cellOn), StagedRange(m_currentRange));
    if (channel == 1 || channel == 2)
        return m_cellOn ? e : m_cell->RestPotential();
    // Channel 2's current converter: a second working electrode like the first, at its DAC.
    if (channel == 3)
        return Channel2Volts(m_cell->Current(Electrode2Volts(), m_cellOn));
    if (channel == 4)
        return m_config.auxInputVolts;
    return 0.0;
}

double InstrumentState::Electrode2Volts() const
{
    const std::vector<std::uint16_t>& e2 = LastWords(kCmdElectrode2Dac);
    return e2.empty() ? 0.0 : DacVolts(e2[0]);
}

double InstrumentState::SecondAmplifierVolts(double e) const
{
    // The first stage (x10) comes before electrode 2's DAC is added, the other two after it: a
    // DAC at ten times the potential cancels it at the gain of 1000.
    const std::vector<std::uint16_t>& stages = LastWords(kCmdSelectorsB);
    const auto stage = [&stages](std::size_t k) { return k < stages.size() && stages[k] != 0 ? 10.0 : 1.0; };
    return -stage(1) * stage(2) * (stage(0) * e - Electrode2Volts());
}

double InstrumentState::Channel2Volts(double amps) const
{
    // Channel 2's range codes (121) start a decade above channel 1's: code 0 is 0.1 A/V; each
    // stage of 122 that is on reads one decade up.
    const std::vector<std::uint16_t>& range = LastWords(kCmdRange2);
    int code = range.empty() ? 1 : range[0] + 1;
    for (std::uint16_t w : LastWords(kCmdSelectorsA))
        code += w != 0 ? 1 : 0;
    return CurrentVolts(amps, code);
}

std::uint32_t InstrumentState::ReadingSum(int channel, std::uint32_t samples, std::int64_t nowMs)
{
    return static_cast<std::uint32_t>(SampleSum(channel, ChannelVolts(channel, nowMs), samples));
}

double InstrumentState::ProgramCurrent(std::uint16_t fineWord, double span) const
{
    const double e = OffsetDacVolts() + FineVolts(fineWord, m_dacStep);
    return m_cell->MeanCurrent(e, m_cellOn, span);
}

double InstrumentState::ControlCurrent() const
{
    // The galvanostat's control value is the fine DAC word on the range command 40 carries, as
    // in the start frames of the current-controlled programs; cathodic currents come positive.
    const std::vector<std::uint16_t>& range = LastWords(kCmdGalvanostaticRange);
    return -FineVolts(m_fineWord, m_dacStep) * AmpsPerVolt(range.empty() ? m_currentRange : range[0]);
}

double InstrumentState::AmpsPerVolt(int range) const
{
    return RangeAmpsPerVolt(range, m_config.accessoryCode);
}

int InstrumentState::StagedRange(int range) const
{
    for (std::uint16_t w : LastWords(kCmdTemporaryFilters))
        range += w != 0 ? 1 : 0;
    return range;
}

double InstrumentState::CurrentVolts(double amps, int range) const
{
    const double scale = AmpsPerVolt(range);
    return scale > 0 ? -amps / scale : 0.0;
}

std::uint64_t InstrumentState::SampleSum(int channel, double volts, std::uint64_t samples)
{
    const int range = m_inputRange[channel == 2 ? 1 : 0];
    // The converter's own offset and gain on the 10 V range, which the stored calibration
    // corrects.
    if (range == 1)
        volts = m_calibration.Convert10V(volts);
    if (m_config.noise && samples > 0) {
        std::normal_distribution<double> normal(0.0, kNoiseVolts / std::sqrt(static_cast<double>(samples)));
        volts += normal(m_noise);
    }
    const double fullScale = FullScale(range);
    // Each sample is 32768 + v / full scale x 32768, held inside the converter's 16 bits.
    const double sample = std::clamp(32768.0 + volts / fullScale * 32768.0, 0.0, 65535.0);
    return static_cast<std::uint64_t>(std::llround(sample * static_cast<double>(samples)));
}

void InstrumentState::AppendReadings(
    const double* volts, int channels, std::uint64_t samples, bool sums, int bytes, std::vector<std::uint8_t>& out)
{
    for (int c = 0; c < channels; ++c) {
        const std::uint64_t sum = SampleSum(c + 1, volts[c], samples);
        const std::vector<std::uint8_t> value =
            sums ? LittleEndian(sum, bytes) : LittleEndian((sum + samples / 2) / samples, 2);
        out.insert(out.end(), value.begin(), value.end());
    }
}

std::vector<std::uint8_t> InstrumentState::IdentityRecord() const
{
    // 16 characters of identity text, the ROM version high byte first, six date digits, and
    // two bytes the host reads and drops.
    std::vector<std::uint8_t> record;
    std::string text = m_config.serial;
    text.resize(16, ' ');
    record.insert(record.end(), text.begin(), text.end());
    record.push_back(static_cast<std::uint8_t>(m_config.firmware >> 8));
    record.push_back(static_cast<std::uint8_t>(m_config.firmware & 0xFF));
    record.insert(record.end(), m_config.date.begin(), m_config.date.end());
    record.push_back(0);
    record.push_back(0);
    return record;
}

} // namespace ecinst
