/*
 * Records what update handlers decide, noting separately whether Enable ran, because RouteUpdate
 * otherwise sets the enabled state itself.
 */
#include "platform/CmdUI.h"

namespace plat {

void CmdUI::Enable(bool on)
{
    m_state.enabled = on;
    m_enableCalled = true;
}

void CmdUI::SetCheck(int check)
{
    m_state.check = check;
}

void CmdUI::SetRadio(bool on)
{
    m_state.radio = on;
}

void CmdUI::SetText(const std::string& text)
{
    m_state.text = text;
}

} // namespace plat
