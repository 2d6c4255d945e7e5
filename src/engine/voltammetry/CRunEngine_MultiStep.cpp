// Multi-potential steps: up to twelve potentials held in turn, each for its own time, the
// sequence repeated for a number of cycles while the instrument samples the current at one
// interval. The whole programme goes out in one start command; the loop then reads the planned
// number of readings. Also the potential window shared with the sweep-step functions.
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/runerrors.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// A Data Point Interval of this value keeps only the last reading of each step and does not
// widen the interval to fit the buffers.
constexpr int kLastReadingPerStep = 8613;

constexpr int kSteps = 12;
// The per-step table words of the start command: readings, fine-DAC code, step enabled.
constexpr int kSlotStepReadings = 366;
constexpr int kSlotStepCodes = 378;
constexpr int kSlotStepEnabled = 390;
constexpr int kSlotCycles = 291;

// The fine DAC's window in the narrow range, and twice it, the widest window there is (V).
constexpr float kNarrowWindow = 6.552f;
constexpr float kWidestWindow = 13.104f;

// Reply bytes of a reading by read mode.
int ReadingBytes(int mode)
{
    switch (mode) {
    case 3:
        return 3;
    case 4:
        return 4;
    case 5:
        return 5;
    default:
        return 2;
    }
}

} // namespace

bool CRunEngine::SetSequencePotentials(const float* potentials, int count)
{
    // The window over Init E and every potential of the programme, those of skipped steps too.
    float high = std::max(-10.0f, m_fInitE);
    float low = std::min(10.0f, m_fInitE);
    for (int k = 0; k < count; ++k) {
        high = std::max(high, potentials[k]);
        low = std::min(low, potentials[k]);
    }
    if (high - low > kWidestWindow) {
        RefuseRun(engine::kRunErrStepPotentialsTooWide);
        return false;
    }
    if (high - low > kNarrowWindow)
        m_fDacStep = 0.0002f;
    // One offset for the whole run brings every potential into the fine DAC's reach, its whole
    // span of 32767 steps either side of zero.
    m_fDacLimit = m_fDacStep * 32767.0f;
    const float reach = m_fDacLimit;
    m_fOffsetE = 0;
    if (high > reach)
        m_fOffsetE = high - reach;
    else if (low < -reach)
        m_fOffsetE = low + reach;
    m_fFineE = m_fInitE - m_fOffsetE;
    if (m_fDacStep > 0.0001001f)
        SetDacRange(0);
    SetPotentials(m_fFineE, m_fOffsetE);
    return true;
}

int CRunEngine::RunStep(plat::DrawContext& dc)
{
    const bool lastPerStep = g_iDataPointInterval == kLastReadingPerStep;
    // Steps 7 to 12 sit in the second pair of tables.
    for (int k = 0; k < 6; ++k) {
        m_fStepE[6 + k] = m_fSegInitE[k];
        m_fStepTime[6 + k] = m_fSegFinalE[k];
    }
    const double cycles = std::trunc(m_fSegments2);

    // The interval doubles until the programme fits what holds the readings: the buffers, or the
    // instrument's memory (never more than the buffers) when it keeps readings too fast to stream.
    double total = 0;
    for (int s = 0; s < kSteps; ++s)
        total += m_fStepTime[s];
    int capacity = BufferCapacity();
    if (m_fSampleInterval < static_cast<double>(m_fTransferTime2) - 0.00001)
        capacity = std::min(capacity, m_iBufferedPointLimit);
    float si = m_fSampleInterval;
    if (!lastPerStep) {
        while (total / si * cycles > capacity)
            si *= 2;
    }
    for (int s = 0; s < kSteps; ++s) {
        while (m_fStepTime[s] / si > 65535)
            si *= 2;
    }

    // A step that holds no sample is skipped, its time 0 in the document too.
    bool any = false;
    for (int s = 0; s < kSteps; ++s) {
        const bool holds = !(si > m_fStepTime[s]) && !(m_fStepTime[s] < 0.0009999f);
        if (!holds)
            m_fStepTime[s] = 0;
        m_params[kSlotStepEnabled + s] = holds ? 1 : 0;
        any = any || holds;
    }
    for (int k = 0; k < 6; ++k)
        m_fSegFinalE[k] = m_fStepTime[6 + k];
    if (!any)
        return RefuseRun(engine::kRunErrEmptySteps);
    if (!SetSequencePotentials(m_fStepE, kSteps))
        return 0;

    // Readings of each step and of the whole run.
    std::int64_t readings[kSteps] = {};
    std::int64_t perCycle = 0;
    for (int s = 0; s < kSteps; ++s) {
        readings[s] = static_cast<std::int64_t>(m_fStepTime[s] / si + 0.001);
        perCycle += readings[s];
        m_params[kSlotStepReadings + s] = static_cast<std::int32_t>(readings[s]);
        m_params[kSlotStepCodes + s] = PotentialToDac(m_fStepE[s] - m_fOffsetE);
    }
    const std::int64_t planned = perCycle * static_cast<std::int64_t>(cycles);
    m_params[kSlotPoints] = static_cast<std::int32_t>(planned);
    m_params[kSlotCycles] = static_cast<std::int32_t>(cycles);
    m_fSampleInterval = si;
    m_fExpectedDuration = static_cast<float>(planned * static_cast<double>(si));
    SelectStepSamplingMode();

    // The time axis: the whole run, or its first 500 intervals.
    const double length = total * cycles;
    m_graph.m_fXMin = 0;
    m_graph.m_fXMax = static_cast<float>(length < 500.0 * si ? length : 500.0 * si);
    m_graph.m_fYMin = -m_fSensitivity;
    m_graph.m_fYMax = m_fSensitivity;
    m_graph.DrawXAxis(dc);
    m_graph.DrawYAxis(dc);

    // The cell on into the preconditioning and the quiet time; no rotation step before the start.
    if (!ConditionCell(dc, false, CellConditioning::Amperometric) || !RestCell(dc, false, false))
        return 0;
    StartAcquisition(dc, frame::StartMultiStep);
    // The instrument sends a reading every interval.
    ExpectReplyWithin(si);

    const int mode = m_params[kSlotReadMode];
    const int bytes = ReadingBytes(mode);
    // With one reading kept per step: the step being read and the readings it has still to give.
    int step = 0;
    while (readings[step] == 0)
        step = (step + 1) % kSteps;
    std::int64_t remaining = readings[step];

    int stored = 0;
    for (std::int64_t j = 1; j <= planned; ++j) {
        const RunRead r = ReadReading(dc, bytes);
        if (!r.Ok() || m_params[kSlotAborted] != 0)
            break;
        if (bytes > 2)
            UpdateRunStatus(dc);
        const float y = CurrentFromReading(dc, r.value, m_fSamplesPerPoint);
        m_fCharge += y * si;
        ShowStatus(dc,
                   RunStatusField::Line1,
                   plat::Format("t = %+.3fs  i = %+.3eA  Q = %.4eC    ", j * static_cast<double>(si), y, m_fCharge));

        float x = static_cast<float>(stored + 1) * si;
        if (lastPerStep) {
            if (--remaining > 0)
                continue;
            x = static_cast<float>(static_cast<double>(j) * si);
            do
                step = (step + 1) % kSteps;
            while (readings[step] == 0);
            remaining = readings[step];
        }
        // Readings beyond the buffers are counted, not kept.
        if (stored >= BufferCapacity())
            continue;
        m_pX[stored] = x;
        m_pY[stored] = y;
        AppendRetrieveRecord(&m_pX[stored]);
        AppendRetrieveRecord(&m_pY[stored]);

        // The time axis doubles when a point passes its end; every point so far drawn again.
        if (x > m_graph.m_fXMax) {
            m_graph.m_fXMax *= 2;
            Replot(dc);
        }
        AutoScaleY(dc, y);
        PlotStoredPoint(dc, stored);
        if (g_iReplotRequest)
            Replot(dc);
        // A protection level ends the run. The point that tripped it is not counted, unless it is
        // the first: a run stopped at its first reading keeps the point it measured.
        if (CheckAbortLevel(y) == 1) {
            m_iPointCount = std::max(stored, 1);
            break;
        }
        m_iPointCount = ++stored;
    }
    return 1;
}

int CRunEngine::RunSstep(plat::DrawContext&)
{
    // Never reached: the dispatcher refuses the technique before anything is sent.
    return 0;
}
