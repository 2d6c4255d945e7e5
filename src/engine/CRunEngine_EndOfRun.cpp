// The end of every run that reached its technique's method: the retrieve record closed, the
// live plot's resources given back and the instrument brought to its resting state.
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "link/CComLink.h"
#include "link/framecodes.h"

#include <algorithm>
#include <initializer_list>
#include <string>

void CRunEngine::EndOfRun(plat::DrawContext& dc)
{
    // The retrieve record closed, the whole view mapped again, the remaining-time line blanked where
    // the technique shows one, the plot's pens and fonts given back; after a Stop the instrument
    // gets 100 ms to end.
    CloseRetrieveRecord();
    dc.SetViewportOrg(0, m_iClientHeight);
    dc.SetViewportExt(m_iClientWidth, -m_iClientHeight);
    if (tech::IsOneOf(m_iTechnique,
                      { tech::CV,   tech::LSV,  tech::SCV,   tech::TAFEL, tech::CA,  tech::CC,   tech::DPV, tech::NPV,
                        tech::SWV,  tech::ACV,  tech::SHACV, tech::IT,    tech::IMP, tech::IMPT, tech::DPA, tech::TPA,
                        tech::DDPA, tech::DNPV, tech::IMPE,  tech::IPAD,  tech::ECN, tech::FTACV }))
        ShowStatus(dc, RunStatusField::Top, std::string(49, ' '));
    m_graph.DeleteGdiObjects(dc);
    if (m_params[kSlotAborted] == 1)
        PumpAndSleep(100);

    // A method that lost the link leaves nothing to tell the instrument: each command would only
    // wait out its handshake retries. One handshake with the retries decides; when the instrument
    // answers after all, it is brought to rest (the run stays a failed run). A command of the
    // sequence that then fails holds the rest back.
    if (!m_params[kSlotLinkOk] || m_bCommandsHeld) {
        m_params[kSlotLinkOk] = HandshakeWithRetries(m_link, kHandshakeRetries, kHandshakeGapMs);
        if (!m_params[kSlotLinkOk])
            return;
        m_bCommandsHeld = 0;
    }

    // The cell: off, at the start potentials when kept on, or at 0 V.
    bool cellKeptOn = false;
    if (tech::HoldsCurrent(m_iTechnique)) {
        m_bKeepCellOn = 0;
        CellOff();
        SetCurrentRange(3);
        SetPotentials(0, 0);
    } else if (m_bKeepCellOn) {
        cellKeptOn = true;
        if (m_bReturnToInitE)
            SetPotentials(m_fStartFineE, m_fStartOffsetE);
    } else {
        CellOff();
        SetCurrentRange(1);
        if (m_bReturnToInitE)
            SetPotentials(0, 0);
        SetAuxDac(0);
        m_bias = 0;
    }
    // The accessory's range off unless the cell stays on; the four-electrode switch, the stabilising
    // capacitor, the spectrometer line and the booster's power at their rest.
    if (m_iAccessoryCode == 2 && !cellKeptOn)
        AccessoryRangeOff();
    if (m_bFourElectrodes)
        SetSwitch95(0);
    SendCommand(frame::StabilizingCapOff);
    if (g_bSpectrometerControl) {
        m_params[kSlotSpectrometer] = 0;
        SendCommand(frame::SetSpectrometerLine);
    }
    if (m_iAccessoryCode == 3 && !g_iAmpPowerReduction) {
        m_iBoosterPower = 1;
        SendCommand(frame::SetBoosterPower);
    }
    // iR compensation, temporary filters and selectors off unless the cell stays on; the potential
    // readings end.
    if (!cellKeptOn) {
        SetAuxDac(0);
        m_iIrCompOn = 0;
        SendCommand(frame::SetIrSwitch);
        SetTemporaryFilters(0, 0, 0);
        SetSelector123(0, 0, 0);
    }
    SendCommand(frame::EndPotentialReading);
    // The impedance methods' measurement mode back to its rest.
    if (tech::IsImpedance(m_iTechnique)) {
        const int rest[7] = { 1, 0, 5368, 0, 0, 0, 0 };
        std::copy(rest, rest + 7, m_params + kSlotSineWords);
        SendCommand(frame::SetSineWords);
        SetE2Negative(0);
    }
    // Purge, stir, rotator and fan as set for between runs.
    if (m_bPurgeBetweenRuns)
        PurgeOn();
    if (m_bStirBetweenRuns)
        StirOn();
    if (m_bRotateBetweenRuns)
        StartRotation();
    else
        StopRotation();
    m_params[kSlotFan] = g_iFanOnBetweenRuns ? 1 : 0;
    SendCommand(frame::SetFan);
    // A scanning-probe run ends on the instrument too.
    if (tech::IsScanningProbe(m_iTechnique)) {
        SleepMs(2);
        SendCommand(frame::EndScanningProbe);
        SleepMs(5);
    }
}
