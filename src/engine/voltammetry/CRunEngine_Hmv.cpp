// Hydrodynamic modulation voltammetry: the potential steps from Init E to Final E while the
// rotating disk's rate swings sinusoidally in its square root, from a rate table the instrument
// plays. At every potential the instrument sums the current over the fast and over the slow half
// of the modulation cycles; half their difference is the modulated current.
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "engine/voltammetry/modulationtables.h"
#include "link/framecodes.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

int CRunEngine::RunHmv(plat::DrawContext& dc)
{
    // The points and the step between them, in the scan's direction.
    const double steps = std::trunc(std::fabs((static_cast<double>(m_fFinalE) - m_fInitE) / m_fIncrE) + 0.001);
    const int points = static_cast<int>(std::clamp(steps, 0.0, static_cast<double>(BufferCapacity())));
    const float interval = m_fFinalE < m_fInitE ? -m_fIncrE : m_fIncrE;
    m_params[kSlotPoints] = points;

    // The rate table: command 50, its words in one write, one acknowledgement byte.
    SendCommand(frame::StartModulation);
    if (m_params[kSlotLinkOk] == 0)
        return 0;
    const auto table = engine::RotationTable(m_fRotationRate, m_fAmplitude, m_fDacScale);
    if (!WriteTableAwaitAck(dc, table.data(), engine::kRotationTableWords))
        return 0;

    // A table tick is 1/200 of the modulation period; each half of the cycles is summed over
    // 100 ticks of the cycles of a point.
    const double tick = 1.0 / m_fFrequency / engine::kRotationTableWords;
    const int cycles = static_cast<int>(std::max(0.0, std::trunc(m_fSegments2 + 0.001)));
    SetSamplingTimer(static_cast<float>(tick));
    m_params[kSlotStepPoints] = cycles;
    m_params[kSlotAverageSamples] = engine::SamplesPerTick(tick, m_fConversionTime);
    m_fSamplesPerPoint = static_cast<float>(m_params[kSlotAverageSamples]) * 100.0f * static_cast<float>(cycles);
    SetScaledStepCode32(interval);
    DrawPaneAxes(dc);

    CellOn();
    if (Precondition(dc) == 1 || QuietTime(dc) == 1)
        return 0;
    if (m_params[kSlotLinkOk] == 0)
        return 0;

    StartAcquisition(dc, frame::StartHmv);
    // A point takes its cycles of the modulation.
    ExpectReplyWithin(cycles / static_cast<double>(m_fFrequency));
    const float n = std::max(m_fSamplesPerPoint, 1.0f);
    const auto current = [this, n](float sum) {
        return -m_fCurrentScale * ((sum / n - 32768.0f) * m_fAdcFullScale1 / 32768.0f);
    };
    for (int i = 0; i < points; ++i) {
        const float x = m_fInitE + static_cast<float>(i + 1) * interval;
        // The fast half's sum, the slow half's, then the instrument's overflow byte.
        const RunRead fast = ReadWord40Abortable(dc);
        if (!fast.Ok())
            break;
        const RunRead slow = ReadWord40Abortable(dc);
        if (!slow.Ok())
            break;
        const RunRead status = ReadByteAbortable(dc);
        if (!status.Ok())
            break;
        float y = (current(fast.value) - current(slow.value)) / 2;
        if (!m_bCathodicPositive)
            y = -y;
        StorePoint(dc, i, x, y);
        if (status.value != 0.0f) {
            if (m_params[kSlotOverflow1] == 0)
                plat::Ui().Beep(plat::BeepKind::Default);
            m_params[kSlotOverflow1] = 1;
            ShowNotice(dc, RunStatusField::Line2, "Overflow!", "Overflow!");
        }
        ShowStatus(dc, RunStatusField::Line1, plat::Format("E = %+.3fV  i = %+.3eA     ", x, y));
        PlotWrapped(dc, x, y);
        m_iPointCount = i + 1;
        if (CheckStopPause(dc) == 1)
            break;
        if (g_iReplotRequest)
            Replot(dc);
        if (CheckAbortLevel(y) == 1)
            break;
    }

    // The last point on Final E when it went past it.
    if (m_iPointCount > 0) {
        float& last = m_pX[m_iPointCount - 1];
        if ((interval > 0 && last > m_fFinalE) || (interval < 0 && last < m_fFinalE))
            last = m_fFinalE;
    }
    return 1;
}
