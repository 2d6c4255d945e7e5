// Potentiostatic intermittent titration: the potential walks by the Potential Increment between
// the limits from the open-circuit potential on, each step held for the Pulse Time and then the
// Rest Time, and the current and the potential are recorded against time. The instrument picks
// its current range itself and sends, every 0.1 s, the range code, a current sum and a potential
// sum; the host counts the planned points and ends the run.
#include "engine/CRunEngine.h"
#include "engine/galvanostatic/titrationplan.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>

namespace {

// The instrument's reading time: a range code and two sums every 0.1 s.
constexpr float kReadingTime = 0.1f;
// The potential pane wraps only beyond a millivolt past its ends.
constexpr float kPotentialTolerance = 0.001f;

} // namespace

int CRunEngine::RunPitt(plat::DrawContext& dc)
{
    float si = m_fSampleInterval;
    const float d = m_fIncrE;
    const float pulse = m_fStepTime[0];
    const float rest = m_fStepTime[1];

    // The start: the open-circuit potential on the increment grid (0 V when it cannot be read).
    const float eoc = MeasureOpenCircuit();
    const engine::PittStart start =
        engine::PlanPittStart(eoc, m_fHighE, m_fLowE, d, static_cast<int>(m_fInitPN), m_fDacLimit);
    m_fOcpMeasured = static_cast<float>(start.e0);
    m_fInitPN = static_cast<float>(start.polarity);
    m_params[291] = start.firstIncrements;
    m_params[292] = start.increments;

    // The plan: points of the pulse and the rest, the expected time and the points in all.
    const double period = static_cast<double>(pulse) + rest;
    const double segments = m_fSegments;
    m_fExpectedDuration = static_cast<float>(start.increments * period * (segments - 1) + start.firstIncrements * period);
    m_params[kSlotStepPoints] = static_cast<int>(pulse / si + 0.001f);
    m_params[268] = static_cast<int>(rest / si + 0.001f);
    const long long planned = static_cast<long long>(m_params[kSlotStepPoints] + m_params[268])
        * (start.firstIncrements + static_cast<long long>(std::trunc(segments - 1)) * start.increments);
    m_params[295] = static_cast<int>(std::clamp<long long>(planned, 0, 0x7FFFFFFF));

    // Readings: a sum of N conversions every 0.1 s, so many of them to a data point.
    const int n = static_cast<int>((kReadingTime - 4 * m_fTransferTime) / m_fConversionTime);
    m_params[kSlotAverageSamples] = n;
    m_fSamplesPerPoint = static_cast<float>(n);
    const int readings = std::max(1, static_cast<int>(si / kReadingTime + 0.001f));
    m_params[kSlotAverageExponent] = readings;
    SetSamplingTimer(kReadingTime);

    // Two panes over the same time: the current on the left, the potential on the right.
    const float xMax = std::min(m_fExpectedDuration, si * 1000);
    const double e0 = start.e0;
    m_fLeftRange[0] = 0;
    m_fLeftRange[1] = xMax;
    m_fLeftRange[2] = -1e-9f;
    m_fLeftRange[3] = 1e-9f;
    m_fRightRange[0] = 0;
    m_fRightRange[1] = xMax;
    m_fRightRange[2] = static_cast<float>(e0 < m_fLowE ? e0 : m_fLowE - d);
    m_fRightRange[3] = static_cast<float>(e0 > m_fHighE ? e0 : m_fHighE + d);
    m_fYFullScale1 = 1e-9f;
    SelectLeftPane(dc);
    m_graph.m_iDspData = 0;
    DrawPaneAxes(dc);
    SelectRightPane(dc);
    m_graph.m_iDspData = 1;
    DrawPaneAxes(dc);
    MapWholeWindow(dc);
    KnockDrop();

    SetPotentials(static_cast<float>(start.fine), static_cast<float>(start.offset));
    m_params[297] = static_cast<int>(d / m_fDacStep + 0.0001f);
    m_params[kSlotFourElectrodes] = m_bFourElectrodes ? 1 : 0;
    m_params[kSlotInitPolarity] = start.polarity;
    if (QuietTime(dc) == 1 || m_params[kSlotLinkOk] == 0) {
        CellOff();
        return 0;
    }
    StartAcquisition(dc, frame::StartPitt);
    ExpectReplyWithin(kReadingTime);

    const int capacity = BufferCapacity();
    const int half = capacity / 2;
    int direction = start.polarity;
    long long left = static_cast<long long>(start.firstIncrements * period / si);
    int segment = 1;
    int per = 1;
    int count = 0;
    double sumI = 0;
    double sumE = 0;
    int k = 0;
    long long remaining = m_params[295];
    float prevLeft[2] = {};
    float prevRight[2] = {};
    bool plotted = false;
    while (remaining > 0 && m_params[kSlotAborted] == 0) {
        // The walk turns at each limit.
        if (left == 1) {
            direction = 1 - direction;
            left = static_cast<long long>(start.increments * period / si);
            ++segment;
        } else {
            --left;
        }
        m_params[kSlotInitPolarity] = direction;

        // The readings of the data point, each converted with the range it was read in.
        double i = 0;
        double e = 0;
        bool complete = true;
        for (int r = 0; r < readings && complete; ++r) {
            const RunRead code = ReadByteAbortable(dc);
            const RunRead current = code.Ok() ? ReadDwordAbortable(dc) : code;
            const RunRead potential = current.Ok() ? ReadDwordAbortable(dc) : current;
            if (!potential.Ok() || m_params[kSlotAborted] != 0) {
                complete = false;
                break;
            }
            m_params[kSlotRange1] = static_cast<int>(code.value);
            float scale = SensitivityFromCode(m_params[kSlotRange1]);
            if (m_iAccessoryCode == 3)
                scale /= 10;
            // The opposite sign of the other techniques' current rule.
            double ir = ReadingToVolts(current.value, static_cast<float>(n), 1) / m_fAdcGain1 * scale;
            if (!m_bCathodicPositive)
                ir = -ir;
            i += ir;
            e += -(ReadingToVolts(potential.value, static_cast<float>(n), 2) / m_fAdcGain2);
        }
        if (!complete)
            break;
        const float iMean = static_cast<float>(i / readings);
        const float eMean = static_cast<float>(e / readings);
        const float t = static_cast<float>((k + 1) * static_cast<double>(si));
        ShowStatus(dc,
                   RunStatusField::Line1,
                   plat::Format("Seg = %d  iPN=%d  t = %+.2fs  i = %+.4e  E = %+.4fV             ",
                                segment,
                                direction,
                                t,
                                iMean,
                                eMean));

        // The time axis of both panes doubles once the point passes it.
        if (t > m_fLeftRange[1]) {
            m_fLeftRange[1] *= 2;
            m_fRightRange[1] *= 2;
            Replot(dc);
            plotted = false;
        }
        SelectLeftPane(dc);
        AutoScaleY(dc, iMean);
        ContinueCurve(dc, plotted ? prevLeft : nullptr, t, iMean);
        SelectRightPane(dc);
        AutoScaleY2(dc, eMean);
        float shownE = eMean;
        if (shownE >= m_graph.m_fYMin - kPotentialTolerance && shownE <= m_graph.m_fYMax + kPotentialTolerance)
            shownE = std::clamp(shownE, m_graph.m_fYMin, m_graph.m_fYMax);
        ContinueCurve(dc, plotted ? prevRight : nullptr, t, shownE);
        MapWholeWindow(dc);
        prevLeft[0] = prevRight[0] = t;
        prevLeft[1] = iMean;
        prevRight[1] = shownE;
        plotted = true;

        // The data points averaged into the stored point; both halves halve when they fill.
        sumI += iMean;
        sumE += eMean;
        if (++count >= per) {
            m_pX[k] = t;
            m_pY[k] = static_cast<float>(sumI / per);
            m_pY[half + k] = static_cast<float>(sumE / per);
            AppendRetrieveRecord(&m_pX[k]);
            AppendRetrieveRecord(&m_pY[k]);
            AppendRetrieveRecord(&m_pY[half + k]);
            sumI = 0;
            sumE = 0;
            count = 0;
            ++k;
            if (k >= half) {
                const int quarter = half / 2;
                for (int j = 0; j < quarter; ++j) {
                    m_pX[j] = m_pX[2 * j + 1];
                    m_pY[j] = (m_pY[2 * j] + m_pY[2 * j + 1]) / 2;
                    m_pY[half + j] = (m_pY[half + 2 * j] + m_pY[half + 2 * j + 1]) / 2;
                }
                k = quarter;
                si *= 2;
                per *= 2;
            }
            m_iPointCount = k;
        }
        if (g_iReplotRequest) {
            Replot(dc);
            MapWholeWindow(dc);
            plotted = false;
        }
        if (--remaining == 0)
            SendEscapePair(100);
    }
    m_params[295] = static_cast<int>(remaining);

    // Two curves of n points on the final interval's grid: the currents, then the potentials.
    CellOff();
    m_fSampleInterval = si;
    const int points = k;
    for (int j = 0; j < points; ++j)
        m_pX[j] = static_cast<float>((j + 1) * static_cast<double>(si));
    for (int j = 0; j < points; ++j) {
        m_pX[points + j] = m_pX[j];
        m_pY[points + j] = m_pY[half + j];
    }
    m_iPointCount = points;
    return 1;
}
