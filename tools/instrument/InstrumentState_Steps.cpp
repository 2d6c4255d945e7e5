// The instrument's stepped programmes of the titration, the current steps and the square-wave
// generator: the start frame's settings, then the programme, logged with what it decoded.
#include "DacWords.h"
#include "InstrumentState.h"
#include "programs/CurrentSteps.h"
#include "programs/PotentialTitration.h"
#include "programs/WaveGenerator.h"

#include <memory>

namespace ecinst {

// Works in a fixed order: ApplyStart handles the frame first, the decoder then fills the settings,
// and Load checks them before anything runs. A failure at any of the three leaves only the note
// "titration" 0, starts no program and keeps the words last stored for this command.
Outcome InstrumentState::ApplyTitration(const Frame& frame, std::int64_t nowMs)
{
    Outcome out = ApplyStart(frame);
    TitrationSettings settings;
    settings.interval = m_sampleInterval;
    settings.startVolts = FinePotential(m_fineWord);
    auto program = std::make_unique<PotentialTitration>();
    if (!out.handled || !DecodeTitrationFrame(frame.words, m_dacStep, settings) || !program->Load(settings)) {
        out.notes.push_back({ "titration", 0 });
        return out;
    }
    out.notes.push_back({ "start_v", settings.startVolts });
    out.notes.push_back({ "step_v", settings.stepVolts });
    out.notes.push_back({ "first_increments", settings.firstIncrements });
    out.notes.push_back({ "increments", settings.increments });
    out.notes.push_back({ "samples", settings.samples });
    m_lastWords[frame.code] = frame.words;
    StartProgram(std::move(program), nowMs);
    return out;
}

Outcome InstrumentState::ApplyCurrentSteps(const Frame& frame, std::int64_t nowMs)
{
    Outcome out = ApplyStart(frame);
    CurrentStepSettings settings;
    settings.interval = m_sampleInterval;
    settings.dacStep = m_dacStep;
    auto program = std::make_unique<CurrentSteps>();
    if (!out.handled || !DecodeCurrentStepsFrame(frame.words, settings) || !program->Load(settings)) {
        out.notes.push_back({ "current_steps", 0 });
        return out;
    }
    out.notes.push_back({ "mode", settings.mode });
    out.notes.push_back({ "samples", settings.samples });
    out.notes.push_back({ "points", settings.points });
    // A slot with zero ticks is skipped but keeps its number: with ticks only in slots 0 and 2,
    // the notes are step1_a and step3_a.
    for (int k = 0; k < 12; ++k) {
        if (settings.ticks[k] == 0)
            continue;
        const std::string n = std::to_string(k + 1);
        // The current has the opposite sign to the control voltage: +0.5 V on a range of 0.001 A/V
        // is logged as -0.0005 A.
        out.notes.push_back(
            { "step" + n + "_a", -FineVolts(settings.controlWord[k], m_dacStep) * AmpsPerVolt(settings.range[k]) });
    }
    m_lastWords[frame.code] = frame.words;
    StartProgram(std::move(program), nowMs);
    return out;
}

// A wrong word count leaves the settings untouched, but a half period of zero is refused only
// after they have been filled, so use them only when this returns true.
bool DecodeWaveGeneratorFrame(const std::vector<std::uint16_t>& w, WaveGeneratorSettings& out)
{
    if (w.size() != 9)
        return false;
    out.firstWord = w[0];
    out.secondWord = w[1];
    // The words are not in order of weight: w[2] is the highest, w[4] the middle and w[3] the
    // lowest, so 0, 1 and 2 in them give 65538. The floating-point factors keep the sum from
    // overflowing an int.
    out.cycles = w[2] * 4294967296.0 + w[4] * 65536.0 + w[3];
    out.halfPeriod = StepTimerSeconds(w[5], w[6], w[7] | (static_cast<std::uint32_t>(w[8]) << 16));
    return out.halfPeriod > 0;
}

// Unlike the two programmes above, this one bypasses ApplyStart and takes its timing from the
// frame itself.
Outcome InstrumentState::ApplyWaveGenerator(const Frame& frame, std::int64_t nowMs)
{
    Outcome out;
    WaveGeneratorSettings settings;
    if (!DecodeWaveGeneratorFrame(frame.words, settings)) {
        out.notes.push_back({ "wave", 0 });
        return out;
    }
    out.notes.push_back({ "level1_v", FinePotential(settings.firstWord) });
    out.notes.push_back({ "level2_v", FinePotential(settings.secondWord) });
    out.notes.push_back({ "cycles", settings.cycles });
    out.notes.push_back({ "half_period_s", settings.halfPeriod });
    m_lastWords[frame.code] = frame.words;
    StartProgram(std::make_unique<WaveGenerator>(settings), nowMs);
    return out;
}

} // namespace ecinst
