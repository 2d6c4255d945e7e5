// The tables written straight after their commands and the runs that play them: the rotator's
// rate table (50) and the hydrodynamic modulation (51); the displacement transducer's excitation
// table (after 1) and its readout (3).
#include "CommandCodes.h"
#include "DacWords.h"
#include "InstrumentState.h"
#include "programs/Modulation.h"
#include "programs/Transducer.h"

#include <algorithm>
#include <memory>

namespace ecinst {

Outcome InstrumentState::ApplyRateTable()
{
    Outcome out;
    out.expectRaw = 2 * kRateTableWords;
    m_rawBlock = RawBlock::RateTable;
    return out;
}

Outcome InstrumentState::KeepTableBlock(const std::vector<std::uint8_t>& bytes)
{
    Outcome out;
    const bool rates = m_rawBlock == RawBlock::RateTable;
    m_rawBlock = RawBlock::AuxWord;
    std::vector<std::uint16_t> words(bytes.size() / 2);
    for (std::size_t k = 0; k < words.size(); ++k)
        words[k] = static_cast<std::uint16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
    if (words.empty())
        return out;
    const auto [low, high] = std::minmax_element(words.begin(), words.end());
    if (rates) {
        m_rateTable = words;
        out.notes.push_back({ "rpm_low", RotationRpm(*low) });
        out.notes.push_back({ "rpm_high", RotationRpm(*high) });
    } else {
        m_excitationHeld = true;
        // Half the table's span, in the 5 V over 32768 steps of the excitation's DAC.
        out.notes.push_back({ "peak_v", (*high - *low) / 2.0 * 5.0 / 32768.0 });
    }
    out.reply = { 1 };
    return out;
}

Outcome InstrumentState::ApplyModulation(const Frame& frame, std::int64_t nowMs)
{
    Outcome out = ApplyStart(frame);
    ModulationSettings settings;
    settings.fineWord = m_fineWord;
    // Without a rate table the rotator keeps the rate of command 84.
    settings.rpm = m_rateTable.empty() ? std::vector<double>(kRateTableWords, RotationRpm(m_rotationWord))
                                       : RatesOfTable(m_rateTable);
    auto program = std::make_unique<Modulation>();
    if (!out.handled || !DecodeModulationFrame(frame.words, m_sampleInterval, settings) || !program->Load(settings)) {
        out.notes.push_back({ "modulation", 0 });
        return out;
    }
    out.notes.push_back({ "points", static_cast<double>(settings.points) });
    out.notes.push_back({ "cycles", static_cast<double>(settings.cycles) });
    out.notes.push_back({ "samples", static_cast<double>(settings.samples) });
    out.notes.push_back({ "step_v", settings.stepVolts });
    m_lastWords[frame.code] = frame.words;
    StartProgram(std::move(program), nowMs);
    return out;
}

Outcome InstrumentState::ApplyTransducer(std::int64_t nowMs)
{
    Outcome out;
    out.notes.push_back({ "transducer", 1 });
    out.notes.push_back({ "core_um_per_s", m_config.coreSpeed });
    StartProgram(std::make_unique<Transducer>(m_fineWord, m_config.coreSpeed), nowMs);
    return out;
}

} // namespace ecinst
