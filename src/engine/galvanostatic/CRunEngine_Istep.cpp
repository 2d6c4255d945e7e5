// Multi-current steps: up to twelve currents applied in turn for their step times, the sequence
// repeated for the cycles, the potential recorded against time until the points are in or the
// potential leaves the window of the limits. All currents go out in the range of the largest.
#include "engine/CRunEngine.h"
#include "engine/galvanostatic/currentcontrol.h"
#include "engine/runerrors.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSteps = 12;
constexpr int kSlotStepRange = 342;
constexpr int kSlotStepIntervals = 366;
constexpr int kSlotStepControl = 378;
constexpr int kSlotStepOn = 390;

// Read modes of the step sampling: 1 words the instrument keeps, 2 averaged words, 3..5 sums.
constexpr int kModeKeptWords = 1;

int ReplyBytes(int mode)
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

int CRunEngine::RunIstep(plat::DrawContext& dc)
{
    // Steps 7 to 12 have joined the tables (the duration estimate put them there).
    float current[kSteps];
    float(&time)[kSteps] = m_fStepTime;
    std::copy(m_fStepE, m_fStepE + kSteps, current);
    const double cycles = std::max(1.0, std::trunc(static_cast<double>(m_fSegments2)));

    // The interval: the points of all cycles within the buffers (and within the instrument's
    // memory, when it keeps the readings of the fastest rates), and each step within a 16-bit
    // count. Readings past the buffers would be lost.
    double total = 0;
    for (float t : time)
        total += t;
    float si = m_fSampleInterval;
    int capacity = BufferCapacity();
    if (si < m_fTransferTime2)
        capacity = std::min(capacity, m_iBufferedPointLimit);
    while (si > 0 && total / si * cycles > capacity)
        si *= 2;
    for (float t : time)
        while (si > 0 && t / si > 65535)
            si *= 2;

    // The steps that hold a sampling point, each in the range of its own current first; an empty
    // step's time word becomes 0. Every current goes through the range choice, which leaves its
    // code in slot 187 (command 40 sends the last one).
    const auto signedValue = [this](float i) {
        float v = SelectCurrentRange(std::fabs(i));
        if (i < 0)
            v = -v;
        if (!m_bCathodicPositive)
            v = -v;
        return v;
    };
    bool any = false;
    for (int k = 0; k < kSteps; ++k) {
        const bool empty = si > time[k] || time[k] < 0.0009999f;
        m_params[kSlotStepOn + k] = empty ? 0 : 1;
        if (empty) {
            time[k] = 0;
            continue;
        }
        any = true;
        m_params[kSlotStepControl + k] = PotentialToDac(signedValue(current[k]));
        m_params[kSlotStepRange + k] = m_params[kSlotRange1];
    }
    // Steps 7 to 12 go back to the document from the second tables.
    for (int k = 0; k < 6; ++k)
        m_fSegFinalE[k] = time[6 + k];
    if (!any)
        return RefuseRun(engine::kRunErrEmptySteps);
    // One range for all: that of the largest current of the twelve.
    int largest = 0;
    for (int k = 1; k < kSteps; ++k)
        if (std::fabs(current[k]) > std::fabs(current[largest]))
            largest = k;
    const float c = current[largest];
    const engine::CurrentRange top = engine::SelectCurrentRange(std::fabs(c), m_iAccessoryCode);
    if (!top.selected) {
        // No range takes it: every step would be applied as some other current.
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::ShowMessage(m_iAccessoryCode == engine::kBoosterAccessory
                              ? "Current can not exceed 6.5A with Amp Booster."
                              : "Current can not exceed 0.25A without Amp Booster.",
                          "Warning",
                          plat::MsgButtons::Ok,
                          plat::MsgIcon::Warning);
        return RefuseRun();
    }
    // With every current 0 the steps keep their zero-current words of their own range.
    const float vmax = signedValue(c);
    for (int k = 0; k < kSteps && c != 0.0f; ++k) {
        if (m_params[kSlotStepOn + k] == 0)
            continue;
        m_params[kSlotStepControl + k] = PotentialToDac(vmax * current[k] / c);
        m_params[kSlotStepRange + k] = top.code;
    }

    // Points: the intervals of each step, over all cycles.
    long long points = 0;
    for (int k = 0; k < kSteps; ++k) {
        m_params[kSlotStepIntervals + k] = static_cast<int>(time[k] / si + 0.001f);
        points += m_params[kSlotStepIntervals + k];
    }
    points *= static_cast<long long>(cycles);
    m_params[kSlotPoints] = static_cast<int>(std::min<long long>(points, 0x7FFFFFFF));
    m_fExpectedDuration = static_cast<float>(points * static_cast<double>(si));
    m_fSampleInterval = si;
    SelectStepSamplingMode();
    const int mode = m_params[kSlotReadMode];
    const int bytes = ReplyBytes(mode);
    const float samples = mode >= 3 ? m_fSamplesPerPoint : 0.0f;
    // A reading cannot pass the converter's ends: a limit at or beyond the potential of an end
    // code is held half a code inside it, so that a reading at full scale passes it.
    const auto codePotential = [&](float code) {
        return -(ReadingToVolts(samples > 0 ? code * samples : code, samples, 1) / m_fAdcGain1);
    };
    const float firstCode = codePotential(0.5f);
    const float lastCode = codePotential(65534.5f);
    const float highE = std::min(m_fHighE, std::max(firstCode, lastCode));
    const float lowE = std::max(m_fLowE, std::min(firstCode, lastCode));
    const int last = static_cast<int>(std::min<long long>(points, BufferCapacity()));

    // The potential against time within the limits.
    const float span = static_cast<float>(total * cycles);
    m_graph.m_fXMin = 0;
    m_graph.m_fXMax = span < 500 * si ? span : 500 * si;
    m_graph.m_fYMin = m_fLowE;
    m_graph.m_fYMax = m_fHighE;
    m_graph.m_iDspData = 0;
    m_fYFullScale1 = std::max(std::fabs(m_fLowE), std::fabs(m_fHighE));
    DrawPaneAxes(dc);

    // The cell waits off until the start command switches the current on.
    if (!ConditionCell(dc, false))
        return 0;
    SetPotentials(0, 0);
    if (QuietTime(dc) == 1 || m_params[kSlotLinkOk] == 0)
        return 0;
    if (m_bRotateDuringRun)
        StartRotation();
    else
        StopRotation();
    SetFilters(m_iFilter1, m_iFilterSel, m_iFilter3);
    m_params[kSlotFourElectrodes] = m_bFourElectrodes ? 1 : 0;
    SendCommand(frame::SetGalvanostaticRange);
    SetSamplingTimer(si);
    StartAcquisition(dc, frame::StartCurrentSteps);
    ExpectReplyWithin(si);

    for (int i = 0; i < last && m_params[kSlotAborted] == 0; ++i) {
        const float x = static_cast<float>((i + 1) * static_cast<double>(si));
        const RunRead r = ReadReading(dc, bytes);
        if (bytes > 2)
            UpdateRunStatus(dc);
        if (!r.Ok() || m_params[kSlotAborted] != 0)
            break;
        const float e = -(ReadingToVolts(r.value, samples, 1) / m_fAdcGain1);
        m_pX[i] = x;
        m_pY[i] = e;
        AppendRetrieveRecord(&m_pX[i]);
        AppendRetrieveRecord(&m_pY[i]);
        ShowStatus(dc, RunStatusField::Line1, plat::Format("t = %+.2fs  E = %+.4f ", x, e));
        // Fast sampling keeps its words in the instrument: no limit can stop it. A point beyond
        // a limit is recorded, not counted.
        if (mode != kModeKeptWords && (e > highE || e < lowE)) {
            ShowNotice(dc,
                       RunStatusField::Line2,
                       "Potential exceeds limit! Experiment Stopped.",
                       "Potential exceeds limit! Experiment Stopped.");
            SendEscapePair(m_iEscWaitMs);
            break;
        }
        if (x > m_graph.m_fXMax) {
            m_graph.m_fXMax *= 2;
            Replot(dc);
        }
        AutoScaleY(dc, e);
        PlotStoredPoint(dc, i);
        if (!KeepPoint(dc, i, e))
            break;
    }

    CellOff();
    SendCommand(frame::EndGalvanostatic);
    return 1;
}
