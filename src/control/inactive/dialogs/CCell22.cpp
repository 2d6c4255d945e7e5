/*
 * Configures the linked cell dialog for a 3.276 V limit and replaces its Cell On sequence. The
 * sequence raises switches, loads a DAC word for each potential that is ticked, waits in the
 * prompt and then switches the cell off.
 */
#include "control/inactive/dialogs/CCell22.h"

#include "control/cellactions.h"
#include "link/framecodes.h"

#include <algorithm>

namespace {

/// The limits of 3.276 V keep the word within 8..65528.
int Word(float e)
{
    // 0 V sits at mid-scale, 32768, and 1 V adds 10000, giving 42768. The added 0.01 keeps a
    // result just under a whole number from being cut to the next lower word.
    return static_cast<int>(e / 3.2768f * 32768.0f + 32768.0f + 0.01f);
}

} // namespace

CCell22::CCell22()
    : CCellLinked({ kResource,
                    2100,
                    3.276f,
                    true,
                    { 333, 1016, 1017, 322, 329, 326, 330, 351, 324, 327, 335, 278, 334, 1178, 1205, 1263 },
                    true,
                    false,
                    CapRule::None,
                    true,
                    true },
                  false)
{ }

void CCell22::OnCellOn()
{
    if (!CellOnAllowed())
        return;
    m_wSwitch[2] = 1;
    m_wSwitch[3] = 1;
    SendCommand(frame::SetSwitch94);
    if (!m_bLinkOk) {
        cellactions::ReportLinkFailed();
        return;
    }
    SendCommand(frame::SetSwitch93);
    if (m_bE1On) {
        // The word is stored before the command that sends it, and the E1 switch closes only after
        // the DAC has its value.
        m_wE1 = Word(m_fE1);
        SendCommand(frame::SetFinePotential);
        m_wSwitch[0] = 1;
        SendCommand(frame::SetSwitch91);
    }
    if (m_bE2On) {
        m_wSwitch[1] = 1;
        m_wE2 = Word(m_fE2);
        SendCommand(frame::SetE2Dac);
        SendCommand(frame::SetSwitch92);
    }
    RunCellOnPrompt();
    // The stored switch states are reset together; the single CellOff command then ends the action
    // on the instrument.
    std::fill(std::begin(m_wSwitch), std::end(m_wSwitch), 0);
    SendCommand(frame::CellOff);
}
