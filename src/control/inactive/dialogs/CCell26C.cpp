/*
 * Runs Cell On for two potentials as one command sequence on the dialog's own link. OnCellOn reads
 * the controls, loads a calibration if needed, and turns each enabled potential into a DAC word
 * through CalibratedWord. SendCommand takes its parameter from the member fields, so a field must
 * be set before the command that carries it. The modal countdown separates the switching commands
 * from the closing CellOff.
 */
#include "control/inactive/dialogs/CCell26C.h"

#include "control/cellactions.h"
#include "control/inactive/hwtest/CTest26C.h"
#include "link/calibrationvalues.h"
#include "link/framecodes.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

/// One unit above 10/65536 V in single precision.
const float kDacStep = std::bit_cast<float>(0x39200001u);

} // namespace

int CCell26C::CalibratedWord(float e, int k)
{
    // With offset 0 and gain 1, 0 V gives 32768 and 1 V gives 32768 + 6553.6 + 0.1, cut to 39321.
    // 5 V comes to just above 65536 and is held to 65535.
    const double word = 32768.0 + (e + g_fDacOffset[k]) / kDacStep / g_fDacGain[k] + 0.1;
    return static_cast<int>(std::clamp(word, 0.0, 65535.0));
}

CCell26C::CCell26C()
    : CCellLinked({ kResource,
                    2100,
                    5.0f,
                    true,
                    { 333, 1016, 1017, 322, 329, 326, 330, 351, 324, 327, 335, 278, 334, 1178, 1205, 1263 },
                    true,
                    false,
                    CapRule::None,
                    true,
                    true },
                  false)
{ }

void CCell26C::OnCellOn()
{
    if (!CellOnAllowed())
        return;
    // The calibration is read while none is: channel 1's offset exactly 0.
    if (g_fAdcOffset[0] == 0.0f) {
        CTest26C test;
        test.m_nModel = m_nModel;
        test.ReadDacCalibration();
        m_bLinkOk = test.m_bLinkOk;
        if (!m_bLinkOk)
            return;
        test.ReadAdcCalibration();
    }
    m_wSwitch[1] = 1;
    m_wSwitch[2] = 1;
    SendCommand(frame::CellOff);
    SendCommand(frame::SetSensitivity2);
    SendCommand(frame::SetSwitch93);
    // Each SendCommand overwrites m_bLinkOk, so this tests the handshake of the command just
    // before it.
    if (!m_bLinkOk) {
        cellactions::ReportLinkFailed();
        return;
    }
    SendCommand(frame::SetSwitch92);
    if (m_bE1On) {
        m_wE1 = CalibratedWord(m_fE1, 0);
        SendCommand(frame::SetFinePotential);
        m_wSwitch[0] = 1;
        SendCommand(frame::SetSwitch91);
    }
    if (m_bE2On) {
        m_wSwitch[3] = 1;
        m_wE2 = CalibratedWord(m_fE2, 1);
        SendCommand(frame::SetE2Dac);
        SendCommand(frame::SetSwitch94);
    }
    RunCellOnPrompt();
    std::fill(std::begin(m_wSwitch), std::end(m_wSwitch), 0);
    SendCommand(frame::CellOff);
}
