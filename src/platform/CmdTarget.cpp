/*
 * Finds and runs the handler for a command id, both for one target and along a route of targets.
 * Lookup goes through a chain of tables, and the handler found is called with the target whose
 * table was searched. Null targets in a route are skipped.
 */
#include "platform/CmdTarget.h"

namespace plat {

CommandMap::CommandMap(std::initializer_list<CommandEntry> entries)
    : m_entries(entries)
{ }

// Only the address of base is kept, so base must outlive this map.
CommandMap::CommandMap(const CommandMap& base, std::initializer_list<CommandEntry> entries)
    : m_base(&base)
    , m_entries(entries)
{ }

const CommandEntry* CommandMap::Find(CommandEntry::Kind kind, int id) const
{
    for (const CommandMap* map = this; map; map = map->m_base) {
        for (const auto& e : map->m_entries) {
            // Both ends of the range are included.
            if (e.kind == kind && id >= e.first && id <= e.last)
                return &e;
        }
    }
    return nullptr;
}

bool CmdTarget::OnCmdMsg(int id)
{
    const CommandEntry* e = GetCommandMap().Find(CommandEntry::Kind::Command, id);
    if (!e)
        return false;
    e->command(*this, id);
    return true;
}

bool CmdTarget::OnUpdateCmdUI(CmdUI& ui)
{
    const CommandEntry* e = GetCommandMap().Find(CommandEntry::Kind::Update, ui.Id());
    if (!e)
        return false;
    e->update(*this, ui);
    return true;
}

bool CmdTarget::HasCommandHandler(int id) const
{
    return GetCommandMap().Find(CommandEntry::Kind::Command, id) != nullptr;
}

const CommandMap& CmdTarget::GetCommandMap() const
{
    static const CommandMap root;
    return root;
}

bool RouteCommand(const std::vector<CmdTarget*>& route, int id)
{
    for (CmdTarget* t : route) {
        if (t && t->OnCmdMsg(id))
            return true;
    }
    return false;
}

CommandState RouteUpdate(const std::vector<CmdTarget*>& route, int id)
{
    CmdUI ui(id);
    for (CmdTarget* t : route) {
        if (!t)
            continue;
        // The request counts for one target only. Without the reset, an earlier ContinueRouting
        // would carry the route past a later handler that meant to end it.
        ui.ClearContinue();
        if (t->OnUpdateCmdUI(ui) && !ui.ContinueRequested())
            break;
    }
    if (!ui.EnableCalled()) {
        bool handled = false;
        for (CmdTarget* t : route) {
            if (t && t->HasCommandHandler(id)) {
                handled = true;
                break;
            }
        }
        ui.Enable(handled);
    }
    return ui.State();
}

} // namespace plat
