// Cyclic and linear sweep voltammetry on one current channel: the sweep settings, the live plot,
// the cell's preparation, the start, and one point after another as the instrument reports
// them, with reverse, pause and stop between points while the sweep streams.
#include "datafile/techniqueids.h"
#include "engine/CRunEngine.h"
#include "platform/numtext.h"

#include <string>

namespace {

// Status line 1 of a point: the segment (CV) or the open-circuit potential the window is
// centred on (LSV), the point, the charge so far and, with automatic sensitivity, the scale.
std::string PointStatus(const CRunEngine& e, int segment, double x, double y, bool autoSens)
{
    const double q = e.m_fCharge;
    const double scale = e.m_fCurrentScale;
    if (e.m_iTechnique == tech::CV) {
        const long seg = segment;
        return autoSens
            ? plat::Format("Seg = %ld  E = %+.4fV  i = %+.3eA  Q = %+.3eC  AutoSens=%.1e  ", seg, x, y, q, scale)
            : plat::Format("Seg = %ld  E = %+.4fV  i = %+.3eA  Q = %+.3eC  ", seg, x, y, q);
    }
    if (e.m_bCenterOnOcp) {
        const double eoc = e.m_fOcpMeasured;
        return autoSens
            ? plat::Format("Eoc = %+.4fV  E = %+.4fV  i = %+.3eA  Q = %+.3eC  AutoSens=%.1e  ", eoc, x, y, q, scale)
            : plat::Format("Eoc = %+.4fV  E = %+.4fV  i = %+.3eA  Q = %+.3eC  ", eoc, x, y, q);
    }
    return autoSens ? plat::Format("E = %+.4fV  i = %+.3eA  Q = %+.3eC  AutoSens=%.1e  ", x, y, q, scale)
                    : plat::Format("E = %+.4fV  i = %+.3eA  Q = %+.3eC  ", x, y, q);
}

} // namespace

int CRunEngine::RunCv(plat::DrawContext& dc)
{
    const SweepReadout readout = SetUpSweep();
    SetUpElectrodeSwap();
    DrawSweepAxes(dc);
    if (!PrepareCell(dc, true))
        return 0;
    StartSweep(dc, readout);

    SweepPosition at = FirstSweepPosition(readout);
    for (int k = 0;; ++k) {
        if (SweepEndsBeforePoint(dc, readout, at, k))
            return EndOfSweep(readout);
        float reading = 0;
        if (!ReadSweepPoint(dc, readout, reading))
            return 1;

        // With automatic sensitivity each point comes in the range it was measured in.
        const bool autoSens = readout.rangePerPoint;
        if (autoSens)
            m_fCurrentScale = SensitivityFromCode(m_params[kSlotRange1]) / (m_iAccessoryCode == 3 ? 10.0f : 1.0f);
        const float y = CurrentFromReading(dc, reading, readout.samples);
        m_fCharge += y * m_fSampleInterval / m_fScanRate;
        StorePoint(dc, k, static_cast<float>(at.e), y);
        ShowStatus(dc, RunStatusField::Line1, PointStatus(*this, at.vertices + 1, m_pX[k], y, autoSens));
        PlotStoredPoint(dc, k);

        NextSweepPotential(at);
        if (!KeepPoint(dc, k, y))
            return 1;
    }
}
