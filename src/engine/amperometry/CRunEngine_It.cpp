// Amperometric i-t: the electrode held at Init E and the current recorded against time, one value
// per interval for the run time, with one channel or with a second one beside it (the second
// electrode's current or the auxiliary voltage); Zero Current nulls the current through the bias
// DAC while the run goes on, Zero Time starts the time axis and the data again.
#include "datafile/techniqueids.h"
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"

#include <algorithm>
#include <string>

namespace {

// The i-t loop's mode word and its start command.
constexpr int kItModeWord = 2;

// The second channel of the time base: electrode 2's current, or the auxiliary voltage.
constexpr int kSecondElectrode = 1;
constexpr int kAuxiliaryVoltage = 2;

} // namespace

int CRunEngine::RunIt(plat::DrawContext& dc)
{
    SetUpIrReadout(m_fSampleInterval);
    const engine::TimeBasePlan plan = SetUpTimeBase(1, true);
    m_params[kSlotSineOn] = 0;
    m_params[kSlotSecondInput] = 0;
    DrawTimeBaseAxes(dc, FirstTimeAxisEnd(plan, false), 1);
    if (!PrepareCell(dc, false, CellConditioning::Amperometric))
        return 0;
    SetSamplingTimer(plan.interval);
    RaiseSpectrometerLine();
    m_params[kSlotModeWord] = kItModeWord;
    StartAcquisition(dc, frame::StartTimeBase);
    AcquireIt(dc, plan, ItLoop::OneChannel);
    return 1;
}

int CRunEngine::RunItSecondChannel(plat::DrawContext& dc)
{
    const bool aux = m_params[kSlotAuxSignal] != 0;
    const engine::TimeBasePlan plan = SetUpTimeBase(2, true);
    m_params[kSlotSecondInput] = aux ? kAuxiliaryVoltage : kSecondElectrode;
    DrawTimeBaseAxes(dc, FirstTimeAxisEnd(plan, m_params[kSlotRowPanes] <= 1), 2);
    if (!PrepareCell(dc, false, CellConditioning::Amperometric))
        return 0;
    RaiseSpectrometerLine();
    StartAcquisition(dc, frame::StartTimeBase);
    AcquireIt(dc, plan, ItLoop::TwoChannels);

    // The document takes two curves of n points: the second behind the first, on the same times.
    const int n = m_iPointCount;
    for (int k = 0; k < n; ++k) {
        m_pX[n + k] = m_pX[k];
        m_pY[n + k] = m_pY[Channel2Index(k)];
    }
    return 1;
}

void CRunEngine::AcquireIt(plat::DrawContext& dc, const engine::TimeBasePlan& plan, ItLoop loop)
{
    const bool two = loop == ItLoop::TwoChannels;
    const bool aux = two && m_params[kSlotAuxSignal] != 0;
    const int rows = std::clamp<int>(m_params[kSlotRowPanes], 1, 3);
    const int capacity = two ? BufferCapacity() / 2 : BufferCapacity();
    const float samples = plan.samples;
    // A.C. amperometry closes its time axis on the working interval of the moment.
    const auto axisInterval = [&](const TimeBaseState& s) {
        return loop == ItLoop::AcAmperometry ? static_cast<double>(m_fSampleInterval) : s.dt;
    };

    // The instrument sends a reading every interval: that long it may stay silent before the
    // link counts as lost.
    ExpectReplyWithin(plan.interval);

    TimeBaseState s;
    s.axisStart = FirstTimeAxisEnd(plan, two && rows == 1);
    float a1 = 0;
    // The last point drawn of each curve (time, channel 1, channel 2), for the panes and rows
    // that take turns on the one pen.
    float last[3] = {};
    for (;;) {
        bool drawn = false;
        // The acquisition starts (and Zero Time starts it again) on the interval the instrument was
        // started with: after a compression its readings still come at that pace.
        s.t = 0;
        s.dt = plan.interval;
        s.axisEnd = s.axisStart;
        s.average = 1;
        s.countdown = 1;
        s.sum[0] = s.sum[1] = 0;
        m_fSampleInterval = plan.interval;
        m_fCharge = 0;
        m_iPointCount = 0;
        TakeRunStartTick();
        int k = 0;
        bool restart = false;
        for (;;) {
            s.t += s.dt;
            // The single words come without a stop test, as many as the instrument was told; the
            // readings are counted, for after a compression the stored points never reach them.
            if (plan.streamsWords) {
                if (s.readings >= plan.points)
                    return;
            } else {
                if (CheckStopPause(dc) == 1)
                    return;
                if (s.t > m_fRunTime + s.dt / 2) {
                    SendEscapePair(m_iEscWaitMs);
                    return;
                }
            }

            // The reading: the iR word ahead of a sum, then one value a channel.
            if (plan.reply != engine::TimeBaseReply::Word && !ReadIrReadout(dc))
                return;
            float r1 = 0;
            float r2 = 0;
            if (!ReadTimeBaseValue(dc, plan.reply, r1) || (two && !ReadTimeBaseValue(dc, plan.reply, r2)))
                return;
            ++s.readings;

            // Converter volts and the values of the channels.
            a1 = ReadingToVolts(r1, samples, 1) / m_fAdcGain1;
            const float i1 = ReadingToCurrent(r1, samples, 1);
            float v2 = 0;
            if (two) {
                const float a2 = ReadingToVolts(r2, samples, 2) / m_fAdcGain2;
                ShowStatus(dc,
                           RunStatusField::Line1Channel2,
                           plat::Format("f1 = %+.4f  f2 = %+.4f  uiCase1=%d ", a1, a2, plan.mode));
                v2 = aux ? (m_bCathodicPositive ? -a2 : a2) : ReadingToCurrent(r2, samples, 2);
                CheckOverflow(dc, a1, 1, "Ch 1 Overflow!");
                CheckOverflow(dc, a2, 2, "Ch 2 Overflow!");
            } else {
                CheckOverflow(dc, a1, 1, "Overflow!");
            }
            s.sum[0] += i1;
            s.sum[1] += v2;
            m_fCharge += static_cast<float>(i1 * s.dt);
            const float t = static_cast<float>(s.t);
            AppendRetrieveRecord(&t);
            AppendRetrieveRecord(&i1);
            if (two)
                AppendRetrieveRecord(&v2);

            // Every average-th reading makes a stored point.
            if (--s.countdown == 0) {
                m_pX[k] = t;
                m_pY[k] = static_cast<float>(s.sum[0] / s.average);
                if (two)
                    m_pY[Channel2Index(k)] = static_cast<float>(s.sum[1] / s.average);
                if (!two) {
                    // One channel: the point is shown at once; with rows, the reading in every row.
                    const double q = m_fCharge;
                    if (rows == 1) {
                        AutoScaleY(dc, m_pY[k]);
                        ShowStatus(dc,
                                   RunStatusField::Line1,
                                   plat::Format("t = %+.3fs  i = %+.3eA  Q = %+.3eC ", m_pX[k], m_pY[k], q));
                        PlotStoredPoint(dc, k);
                    } else {
                        ShowStatus(
                            dc, RunStatusField::Line1, plat::Format("t = %+.3fs  i = %+.3eA  Q = %+.3eC ", s.t, i1, q));
                        const float previous[2] = { last[0], last[1] };
                        for (int r = 1; r <= rows; ++r) {
                            SelectRow(dc, 0, r);
                            ContinueCurve(dc, drawn ? previous : nullptr, t, i1);
                        }
                        MapWholeWindow(dc);
                        last[0] = t;
                        last[1] = i1;
                        drawn = true;
                    }
                }
                // A protection level ends the run; it has stopped the instrument itself.
                if (CheckAbortLevel(m_pY[k]) == 1 || (two && CheckAbortLevel(m_pY[Channel2Index(k)]) == 1))
                    return;
                if (k + 1 >= capacity) {
                    k = CompressPoints(two ? 2 : 1, false) - 1;
                    s.average *= 2;
                    m_fSampleInterval *= 2;
                }
                s.sum[0] = s.sum[1] = 0;
                s.countdown = s.average;
                ++k;
                m_iPointCount = k;
            }

            // Two channels: every reading is shown, the current left and the second channel right.
            if (two) {
                const double q = m_fCharge;
                ShowStatus(dc,
                           RunStatusField::Line1,
                           aux ? plat::Format("t = %+.3fs  i1 = %+.4eA  Q1 = %+.3eC  V = %+.4fV  ", s.t, i1, q, v2)
                               : plat::Format("t = %+.3fs  i1 = %+.4eA i2 = %+.4eA  Q1 = %+.3eC sens2=%.3e  ",
                                              s.t,
                                              i1,
                                              v2,
                                              q,
                                              static_cast<double>(m_fCurrentScale2)));
                const float previous1[2] = { last[0], last[1] };
                const float previous2[2] = { last[0], last[2] };
                if (rows == 1) {
                    SelectLeftPane(dc);
                    AutoScaleY(dc, i1);
                    ContinueCurve(dc, drawn ? previous1 : nullptr, t, i1);
                    SelectRightPane(dc);
                    AutoScaleY2(dc, v2);
                    ContinueCurve(dc, drawn ? previous2 : nullptr, t, v2);
                } else {
                    for (int r = 1; r <= rows; ++r) {
                        SelectRow(dc, 1, r);
                        ContinueCurve(dc, drawn ? previous1 : nullptr, t, i1);
                        SelectRow(dc, 2, r);
                        ContinueCurve(dc, drawn ? previous2 : nullptr, t, v2);
                    }
                }
                MapWholeWindow(dc);
                last[0] = t;
                last[1] = i1;
                last[2] = v2;
                drawn = true;
            }

            ExtendTimeAxis(dc, s, axisInterval(s));
            if (g_iReplotRequest) {
                Replot(dc);
                MapWholeWindow(dc);
            }
            // Zero Time: the axes as they started and the data from t = 0; the instrument runs on.
            if (g_iZeroTime) {
                g_iZeroTime = 0;
                m_iPointCount = 0;
                ShowTimeAxis(dc, s.axisStart);
                restart = true;
                break;
            }
            // Zero Current: the present current nulled through the bias DAC.
            if (g_iZeroCurrent) {
                if (!ZeroCurrent(dc, a1, s.bias))
                    return;
                g_iZeroCurrent = 0;
            }
        }
        if (!restart)
            return;
    }
}
