// Cyclic and linear sweep voltammetry that records the auxiliary voltage beside the current: the
// sweep of RunCv with a pair of values in every reply, the current in the left pane and the
// voltage in the right, and at the end the voltages packed behind the currents on the potentials
// repeated.
#include "datafile/techniqueids.h"
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "platform/numtext.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// Status line 1 of a point, as RunCv's with the voltage after the charge.
std::string PointStatus(const CRunEngine& e, int segment, double x, double y1, double v, bool autoSens)
{
    const double q = e.m_fCharge;
    const double scale = e.m_fCurrentScale;
    if (e.m_iTechnique == tech::CV) {
        const long seg = segment;
        return autoSens ? plat::Format(
                   "Seg = %ld  E = %+.4fV  i1 = %+.3eA  Q1 = %+.3eC  AutoSens=%.1e  V = %+.4fV      ", seg, x, y1, q, scale, v)
                        : plat::Format("Seg = %ld  E = %+.4fV  i1 = %+.3eA  Q1 = %+.3eC  V = %+.4fV   ", seg, x, y1, q, v);
    }
    if (e.m_bCenterOnOcp) {
        const double eoc = e.m_fOcpMeasured;
        return autoSens ? plat::Format("Eoc = %+.4fV  E = %+.4fV  i1 = %+.3eA  Q1 = %+.3eC  AutoSens=%.1e  V = %+.4fV       ",
                                       eoc,
                                       x,
                                       y1,
                                       q,
                                       scale,
                                       v)
                        : plat::Format("Eoc = %+.4fV  E = %+.4fV  i1 = %+.3eA  Q1 = %+.3eC  V = %+.4fV   ", eoc, x, y1, q, v);
    }
    return autoSens ? plat::Format("E = %+.4fV  i1 = %+.3eA  Q1 = %+.3eC  AutoSens=%.1e  V = %+.4fV     ", x, y1, q, scale, v)
                    : plat::Format("E = %+.4fV  i1 = %+.3eA  Q1 = %+.3eC  V = %+.4fV   ", x, y1, q, v);
}

// Bytes of each value of a pair by the read mode: codes, 32-bit or 40-bit sums.
int PairValueBytes(int mode)
{
    switch (mode) {
    case 44:
    case 54:
        return 4;
    case 45:
    case 46:
        return 5;
    default:
        return 2;
    }
}

} // namespace

int CRunEngine::RunCvSecondChannel(plat::DrawContext& dc)
{
    const SweepReadout readout = SetUpSweep(2);
    DrawTwoPanes(dc, std::min(m_fLowE, m_fInitE), std::max(m_fHighE, m_fInitE), true);
    if (!PrepareCell(dc, true))
        return 0;
    StartSweep(dc, readout);

    SweepPosition at = FirstSweepPosition(readout);
    // With automatic sensitivity too the first point lies a whole increment after Init E.
    if (readout.mode == 54 && m_fSampleInterval > 0.001001f)
        at.e = m_fInitE + (m_params[kSlotInitPolarity] == 0 ? -at.step : at.step);
    const int bytes = PairValueBytes(readout.mode);
    const float sign = m_bCathodicPositive ? 1.0f : -1.0f;
    for (int k = 0;; ++k) {
        if (SweepEndsBeforePoint(dc, readout, at, k))
            break;

        // The pairs of the point, channel 1 first: their means, or with automatic sensitivity
        // the last pair with the range of each channel.
        double sums[2] = {};
        bool complete = true;
        for (int f = 0; f < readout.replies && complete; ++f) {
            for (int c = 0; c < 2 && complete; ++c) {
                if (readout.rangePerPoint) {
                    const RunRead range = ReadByteAbortable(dc);
                    complete = range.Ok();
                    m_params[c == 0 ? kSlotRange1 : kSlotRange2] = static_cast<int>(range.value);
                    sums[c] = 0;
                }
                const RunRead r = complete ? ReadReading(dc, bytes) : RunRead{};
                complete = complete && r.Ok() && m_params[kSlotAborted] == 0;
                sums[c] += r.value;
            }
        }
        if (!complete)
            break;
        if (readout.afterSweep)
            ExpectReplyWithin(0.0);
        const int divisor = readout.rangePerPoint ? 1 : readout.replies;
        float raw[2] = { static_cast<float>(sums[0] / divisor), static_cast<float>(sums[1] / divisor) };
        // Electrode swap: the reply that comes second is the current.
        if (m_bSwapElectrodes)
            std::swap(raw[0], raw[1]);
        m_pX[k] = static_cast<float>(at.e);

        if (readout.rangePerPoint) {
            m_fCurrentScale = SensitivityFromCode(m_params[kSlotRange1]) / (m_iAccessoryCode == 3 ? 10.0f : 1.0f);
            m_fCurrentScale2 = SensitivityFromCode(m_params[kSlotRange2] + 1);
        }
        const float v1 = ReadingToVolts(raw[0], readout.samples, 1) / m_fAdcGain1;
        const float v2 = ReadingToVolts(raw[1], readout.samples, 2) / m_fAdcGain2;
        // Both channels share the run's one overflow beep.
        CheckOverflow(dc, v1, 1, "Overflow!");
        CheckOverflowAt(dc, v2, kSlotOverflow1, RunStatusField::Line2Channel2, "Ch 2 Overflow!");
        const float y1 = -v1 * m_fCurrentScale * sign;
        const float y2 = -v2 * sign;
        m_fCharge += y1 * m_fSampleInterval / m_fScanRate;
        ShowStatus(dc,
                   RunStatusField::Line1,
                   PointStatus(*this, at.vertices + 1, m_pX[k], y1, y2, readout.rangePerPoint));
        StoreStepPoints(dc, k, m_pX[k], y1, y2);

        NextSweepPotential(at);
        if (CheckAbortLevel(y1) != 0 || CheckAbortLevel(y2) != 0)
            break;
        m_iPointCount = k + 1;
        if (g_iReplotRequest)
            Replot(dc);
    }
    // Every end of the loop leaves the voltages behind the currents.
    PackSecondChannel();
    return EndOfSweep(readout);
}
