// What the impedance and constant-impedance probe modes share before their measurements: the
// refusal of a frequency below the bands and the upload of a band's played sine table.
#include "engine/CRunEngine.h"
#include "engine/impedance/primitives.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <vector>

namespace {

constexpr float kRmsToPeak = 0.70710677f;
constexpr float kFrequencyFactor = 0.9999f;
// The played table is acknowledged at once when it is in; a silent instrument fails the link
// instead of holding the run.
constexpr std::int64_t kTableAckMs = 2000;

} // namespace

bool CRunEngine::RefusesProbeFrequency(float lowestHz)
{
    if (m_fFrequency * kFrequencyFactor > lowestHz)
        return false;
    // The set frequency that the factor brings just onto the limit.
    plat::ShowMessage(plat::Format("Frequency must be above %.1f Hz in this probe mode.", lowestHz / kFrequencyFactor),
                      "Error");
    return true;
}

bool CRunEngine::UploadProbeSineTable(plat::DrawContext& dc, int length, int offset)
{
    const std::vector<std::uint16_t> words =
        engine::imp::SineTableWords(length, 2, m_fAmplitude / kRmsToPeak, m_fDacStep, false);
    return SendTableWords(dc, length, offset, words.data(), length + 2, true, kTableAckMs);
}
