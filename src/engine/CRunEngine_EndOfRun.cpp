// The end of every run that reached its technique's method: the retrieve record closed, the
// live plot's resources given back and the instrument brought to its resting state.
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "engine/techniquesets.h"
#include "link/CComLink.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace {

using engine::IsOneOf;

} // namespace

void CRunEngine::EndOfRun(plat::DrawContext& dc)
{
    // 1. to 5.
    CloseRetrieveRecord();
    dc.SetViewportOrg(0, m_iClientHeight);
    dc.SetViewportExt(m_iClientWidth, -m_iClientHeight);
    if (IsOneOf(m_iTechnique, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 17, 18, 19, 20, 22, 28, 33, 37, 41 }))
        ShowStatus(dc, RunStatusField::Top, std::string(49, ' '));
    m_graph.DeleteGdiObjects(dc);
    if (m_params[kSlotAborted] == 1)
        PumpAndSleep(100);

    // A method that lost the link leaves nothing to tell the instrument: each command would only
    // wait out its handshake retries. One handshake with the retries decides.
    if (!m_params[kSlotLinkOk]) {
        m_params[kSlotLinkOk] = HandshakeWithRetries(m_link, kHandshakeRetries, kHandshakeGapMs);
        if (!m_params[kSlotLinkOk])
            return;
    }

    // 6. The cell: off, at the start potentials when kept on, or at 0 V.
    bool cellKeptOn = false;
    if (IsOneOf(m_iTechnique, { 15, 16, 21, 26, 32 })) {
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
        m_fAuxDacValue = 0;
    }
    // 7. to 11.
    if (m_iAccessoryCode == 2 && !cellKeptOn)
        AccessoryRangeOff();
    if (m_bFourElectrodes)
        SetSwitch95(0);
    SendCommand(39);
    if (g_bSpectrometerControl) {
        m_params[228] = 0;
        SendCommand(141);
    }
    if (m_iAccessoryCode == 3 && !g_iAmpPowerReduction) {
        m_iBoosterPower = 1;
        SendCommand(142);
    }
    // 12. and 13.
    if (!cellKeptOn) {
        SetAuxDac(0);
        m_iIrCompOn = 0;
        SendCommand(46);
        SetTemporaryFilters(0, 0, 0);
        SetSelector123(0, 0, 0);
    }
    SendCommand(47);
    // 14. The impedance methods' measurement mode back to its rest.
    if (IsOneOf(m_iTechnique, { 14, 17, 28 })) {
        const int rest[7] = { 1, 0, 5368, 0, 0, 0, 0 };
        std::copy(rest, rest + 7, m_params + 217);
        SendCommand(98);
        SetE2Negative(0);
    }
    // 15. and 16. Between runs.
    if (m_bPurgeBetweenRuns)
        PurgeOn();
    if (m_bStirBetweenRuns)
        StirOn();
    if (m_bRotateBetweenRuns)
        StartRotation();
    else
        StopRotation();
    m_params[229] = g_iFanOnBetweenRuns ? 1 : 0;
    SendCommand(145);
    // 17.
    if (IsOneOf(m_iTechnique, { 23, 24, 25, 34 })) {
        SleepMs(2);
        SendCommand(139);
        SleepMs(5);
    }
}
