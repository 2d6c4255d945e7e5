// The displacement transducer: the instrument drives the transformer's primary with a sine table
// the host uploads, demodulates the secondary and sends two sums per reading whose difference is
// the output voltage V0; the host turns V0 into a distance from the first point. The instrument
// reads at its own pace, 0.1 s a reading: the points are stamped with that time, a longer Sample
// Interval averages whole readings, and the points cover the run time.
#include "engine/CRunEngine.h"
#include "engine/runerrors.h"
#include "engine/runglobals.h"
#include "engine/voltammetry/modulationtables.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"

#include <string>

int CRunEngine::RunLvdt(plat::DrawContext& dc)
{
    // The table's DAC step, and the instrument addressed with command 1.
    m_fDacStep = static_cast<float>(engine::kExcitationDacStep);
    SendCommand(frame::CellOff);
    if (m_params[kSlotLinkOk] == 0) {
        ShowRunError(engine::kRunErrLinkFailed);
        CloseRetrieveRecord();
        return 0;
    }
    const auto table = engine::ExcitationTable();
    const bool loaded = WriteTableAwaitAck(dc, table.data(), engine::kExcitationTableWords);
    DrawStatusText(dc, 100, m_params[kSlotStatusY1] + 100, std::string(60, ' '));

    // Two sums a reading, each of 50 conversions in each of 500 excitation periods.
    const int half = BufferCapacity() / 2;
    const engine::TransducerPlan plan = engine::PlanTransducer(m_fPulsePeriod, m_fRunTime, half);
    m_params[kSlotAverageSamples] = 50;
    m_params[kSlotTimerCounter] = 65486;
    m_params[271] = 500;
    m_fSamplesPerPoint = engine::kTransducerSamples;
    m_params[kSlotPoints] = plan.points;
    m_fPulsePeriod = static_cast<float>(plan.interval);
    m_graph.m_fXMin = 0;
    m_graph.m_fXMax = m_fRunTime;
    m_graph.m_fYMin = -10000;
    m_graph.m_fYMax = 10000;
    m_graph.m_iTechnique = m_iTechnique;
    m_graph.m_iDspData = 0;
    DrawPaneAxes(dc);
    m_fExpectedDuration = m_fRunTime;

    if (loaded) {
        SendCommand(frame::SetFinePotential);
        TakeRunStartTick();
        m_iPointCount = 0;
        ExpectReplyWithin(engine::kTransducerReadingSeconds);
        double reference = 0;
        for (int k = 0; k < plan.points; ++k) {
            // The readings of the point, averaged.
            double sum = 0;
            int taken = 0;
            for (; taken < plan.readingsPerPoint; ++taken) {
                const RunRead a = ReadWord40Abortable(dc);
                if (!a.Ok())
                    break;
                const RunRead b = ReadWord40Abortable(dc);
                if (!b.Ok())
                    break;
                sum += engine::TransducerVolts(a.value, b.value);
            }
            if (taken < plan.readingsPerPoint)
                break;
            const float v0 = static_cast<float>(sum / plan.readingsPerPoint);
            if (k == 0)
                reference = v0;
            const float x = static_cast<float>((k + 1) * plan.interval);
            const float y = static_cast<float>((v0 - reference) * engine::kTransducerMicronsPerVolt);
            m_pY[half + k] = v0;
            StorePoint(dc, k, x, y);
            AppendRetrieveRecord(&v0);
            ShowStatus(dc,
                       RunStatusField::Line1,
                       plat::Format("time = %+.1fs  distance = %.1fum   V0 = %+.6fV    ", x, y, v0));
            PlotWrapped(dc, x, y);
            m_iPointCount = k + 1;
            if (CheckStopPause(dc) == 1)
                break;
            if (g_iReplotRequest)
                Replot(dc);
        }
    }
    // The instrument stops reading whatever ended the run; then the distances and V0 as two
    // curves of the same times.
    SendEscapePair(m_iEscWaitMs);
    const int stored = m_iPointCount;
    for (int j = 0; j < stored; ++j) {
        m_pX[stored + j] = m_pX[j];
        m_pY[stored + j] = m_pY[half + j];
    }
    CloseRetrieveRecord();
    if (m_bLinkFailed) {
        ShowRunError(engine::kRunErrLinkFailed);
        return 0;
    }
    return 1;
}
