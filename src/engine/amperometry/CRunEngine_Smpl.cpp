// The sampling scheme: a raw record of one input channel while the instrument's sine generator
// runs, sampled at a fixed short interval and plotted against time; with Simulation on, the
// preview computes the sample clock for a record of whole sine periods and draws the ideal
// signal instead, without the instrument.
#include "engine/CRunEngine.h"
#include "engine/amperometry/samplescheme.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

constexpr double kTwoPi = 2 * 3.14159265358979323846;
// Each sample is the sum of 256 conversions (slot 271, also its divisor).
constexpr float kSampleSum = 256;
// Blocks of the preview's simulated record, averaged into one.
constexpr int kPreviewBlocks = 64;

} // namespace

int CRunEngine::RunSmpl(plat::DrawContext& dc)
{
    const float si = m_fSampleInterval;
    const int points = std::clamp(m_iSmplCount, 0, BufferCapacity());

    // The channel's filters, range and gain stages.
    SetFilters(m_iFilter1, m_iFilterSel, m_iFilter3);
    SetCurrentRange(m_iSensIndex);
    m_params[kSlotTempFilter1] = m_iSmplGain1;
    m_params[kSlotTempFilter2] = m_iSmplGain2;
    m_params[kSlotTempFilter3] = m_iSmplGain3;
    SetTemporaryFilters(m_iSmplGain1, m_iSmplGain2, m_iSmplGain3);
    SendCommand(m_iSisecmStepMode == 1 ? frame::BeginPotentialReading : frame::EndPotentialReading);
    if (!m_bInternalDummyCell)
        CellOn();
    PumpAndSleep(100);

    SetUpLivePlot(dc);
    m_graph.m_fXMin = 0;
    m_graph.m_fXMax = si * static_cast<float>(std::max(points, 1));
    m_graph.m_fYMin = -0.001f;
    m_graph.m_fYMax = 0.001f;
    m_fYFullScale1 = 0.001f;
    m_graph.DrawBackground(dc);
    DrawPaneAxes(dc);

    // The sample clock counts up from 256 minus the interval's 10 ns ticks.
    (void)SetSineGenerator();
    m_params[224] = 256 - engine::SampleClockTicks(si);
    m_params[225] = 1;
    m_params[236] = m_fFrequency < 1e4f ? 65526 : m_fFrequency < 1e5f ? 65516 : 65336;
    m_params[kSlotPoints] = points;
    m_params[kSlotReadMode] = 2;
    m_params[271] = static_cast<int>(kSampleSum);
    // The record starts at once: no trigger is waited for.
    SendCommand(frame::StartRawAcquisition);
    TakeRunStartTick();
    m_iPointCount = 0;
    ExpectReplyWithin(static_cast<double>(si) * points);

    // Every sample of the record is stored, the last one included.
    for (int q = 0; q < points && m_params[kSlotAborted] == 0; ++q) {
        const RunRead r = ReadWord24Abortable(dc);
        if (!r.Ok())
            break;
        const float x = static_cast<float>(q * static_cast<double>(si));
        // Volts through channel 1's calibration as the run holds it (its gain negated), as a
        // current's reading is converted before its scale: no scale is applied.
        const float y = ReadingToVolts(r.value, kSampleSum, 1) / m_fAdcGain1;
        StorePoint(dc, q, x, y);
        ShowStatus(dc, RunStatusField::Line1, plat::Format("t = %+.3fs  i = %+.3eA ", x, y));
        PlotWrapped(dc, x, y);
        m_iPointCount = q + 1;
        if (g_iReplotRequest)
            Replot(dc);
    }
    SendCommand(frame::EndPotentialReading);
    return 1;
}

void CRunEngine::DrawSineAxes(plat::DrawContext& dc, float xMax)
{
    SetUpLivePlot(dc);
    m_graph.m_fXMin = 0;
    m_graph.m_fXMax = xMax;
    m_graph.m_fYMin = -1;
    m_graph.m_fYMax = 1;
    m_graph.DrawBackground(dc);
    DrawPaneAxes(dc);
}

int CRunEngine::PreviewSampleScheme(plat::DrawContext& dc)
{
    // The frequency the generator would make; nothing goes to the instrument.
    const double fp = SetSineGenerator();
    const engine::SchemeDivisor best = engine::FindSchemeDivisor(fp);
    m_fSampleInterval = static_cast<float>(best.interval);
    const double si = m_fSampleInterval;
    constexpr int n = engine::kSchemeRecord;

    DrawSineAxes(dc, static_cast<float>(n * si));

    // The simulated record of 64 blocks, averaged into the first.
    std::vector<double> sum(n, 0.0);
    const double phase = m_fPhase / 360.0 * kTwoPi;
    const int total = kPreviewBlocks * n;
    for (int s = 0; s < total; ++s) {
        const double x = s * si;
        const double y = std::sin(kTwoPi * fp * x + phase);
        sum[s % n] += y;
        ShowStatus(dc, RunStatusField::Line1, plat::Format("t = %+.3fs  i = %+.3eA ", x, y));
        PlotWrapped(dc, static_cast<float>(x), static_cast<float>(y));
    }
    const int kept = std::min(n, BufferCapacity());
    for (int k = 0; k < kept; ++k) {
        m_pX[k] = static_cast<float>(k * si);
        m_pY[k] = static_cast<float>(sum[k] / kPreviewBlocks);
    }
    m_iPointCount = kept;
    const plat::Answer answer = plat::ShowMessage(
        plat::Format("m_iNN=%d  freq=%.2f  phase=%.2f  point=%.0f  m_si=%.5e iCnt=%d  ",
                     m_iPointCount,
                     fp,
                     static_cast<double>(m_fPhase),
                     static_cast<double>(n),
                     si,
                     total),
        "Inform",
        plat::MsgButtons::Ok,
        plat::MsgIcon::Information);
    return static_cast<int>(answer);
}

void CRunEngine::PlotSampleSine(plat::DrawContext& dc)
{
    const double si = m_fSampleInterval;
    const int points = std::clamp(m_iSmplCount, 0, BufferCapacity());
    DrawSineAxes(dc, static_cast<float>(si * points));
    const double phase = m_fPhase / 360.0 * kTwoPi;
    for (int i = 0; i < points; ++i) {
        const double x = i * si;
        const double y = std::sin(kTwoPi * m_fFrequency * x + phase);
        m_pX[i] = static_cast<float>(x);
        m_pY[i] = static_cast<float>(y);
        ShowStatus(dc, RunStatusField::Line1, plat::Format("t = %+.3fs  i = %+.3eA ", x, y));
        PlotWrapped(dc, m_pX[i], m_pY[i]);
        m_iPointCount = i + 1;
    }
}
