// Objects that answer commands: each class keeps one table of command handlers (command id ->
// member function) and update handlers (command id -> member that sets a CmdUI), chained to
// its base class's table. The main frame routes a command along frame, active child frame,
// view, document and application; the first table with a handler runs it.
//
// A class declares its table by overriding GetCommandMap with a function-local static that
// names its base class's table:
//
//     class CEcDoc : public plat::Document
//     {
//     protected:
//         const plat::CommandMap& GetCommandMap() const override;
//         void OnRunExperiment();
//         void OnUpdateRunExperiment(plat::CmdUI* pCmdUI);
//         void OnChannel(int id);
//     };
//
//     const plat::CommandMap& CEcDoc::GetCommandMap() const
//     {
//         static const plat::CommandMap map(Document::GetCommandMap(), {
//             plat::OnCommand(32793, &CEcDoc::OnRunExperiment),
//             plat::OnUpdateUI(32793, &CEcDoc::OnUpdateRunExperiment),
//             plat::OnCommandRange(33044, 33051, &CEcDoc::OnChannel),
//         });
//         return map;
//     }
//
// Within one class the first matching entry wins; a derived class's entry hides its base's.
#pragma once

#include "platform/CmdUI.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace plat {

class CmdTarget;

struct CommandEntry
{
    enum class Kind {
        Command,
        Update,
    };
    Kind kind;
    int first;
    int last;
    std::function<void(CmdTarget&, int id)> command;
    std::function<void(CmdTarget&, CmdUI&)> update;
};

class CommandMap
{
public:
    CommandMap() = default;
    CommandMap(std::initializer_list<CommandEntry> entries);
    CommandMap(const CommandMap& base, std::initializer_list<CommandEntry> entries);
    CommandMap(const CommandMap&) = delete;
    CommandMap& operator=(const CommandMap&) = delete;

    /// The first entry of the kind whose range holds id, in this table and then its bases.
    const CommandEntry* Find(CommandEntry::Kind kind, int id) const;

private:
    const CommandMap* m_base = nullptr;
    std::vector<CommandEntry> m_entries;
};

class CmdTarget
{
public:
    CmdTarget() = default;
    virtual ~CmdTarget() = default;
    CmdTarget(const CmdTarget&) = delete;
    CmdTarget& operator=(const CmdTarget&) = delete;

    /// Runs this target's handler of the command; false when its tables have none. A target
    /// may override it to pass commands on to an object of its own.
    virtual bool OnCmdMsg(int id);
    /// Runs this target's update handler of ui.Id(); false when its tables have none.
    virtual bool OnUpdateCmdUI(CmdUI& ui);
    /// Whether this target's tables hold a command handler for id.
    virtual bool HasCommandHandler(int id) const;

protected:
    /// The class's table; the root table is empty.
    virtual const CommandMap& GetCommandMap() const;
};

/// A handler of one command: void Class::OnSomething().
template <class T>
CommandEntry OnCommand(int id, void (T::*handler)())
{
    return {
        CommandEntry::Kind::Command, id, id, [handler](CmdTarget& t, int) { (static_cast<T&>(t).*handler)(); }, {}
    };
}

/// A handler of the commands first..last: void Class::OnSomething(int id).
template <class T>
CommandEntry OnCommandRange(int first, int last, void (T::*handler)(int))
{
    return { CommandEntry::Kind::Command,
             first,
             last,
             [handler](CmdTarget& t, int id) { (static_cast<T&>(t).*handler)(id); },
             {} };
}

/// An update handler of one command: void Class::OnUpdateSomething(plat::CmdUI* pCmdUI).
template <class T>
CommandEntry OnUpdateUI(int id, void (T::*handler)(CmdUI*))
{
    return { CommandEntry::Kind::Update, id, id, {}, [handler](CmdTarget& t, CmdUI& ui) {
                (static_cast<T&>(t).*handler)(&ui);
            } };
}

/// An update handler of the commands first..last; it reads the id from pCmdUI->Id().
template <class T>
CommandEntry OnUpdateUIRange(int first, int last, void (T::*handler)(CmdUI*))
{
    return { CommandEntry::Kind::Update, first, last, {}, [handler](CmdTarget& t, CmdUI& ui) {
                (static_cast<T&>(t).*handler)(&ui);
            } };
}

/// Routing over a list of targets, as the main frame does it.
///
/// A command runs in the first target with a handler. The update of a command goes to the
/// first target with an update handler (one that calls ContinueRouting passes it on); when no
/// update handler called Enable, the command is enabled exactly when some target along the
/// route has a command handler for it, so a command nobody handles is disabled.
bool RouteCommand(const std::vector<CmdTarget*>& route, int id);
CommandState RouteUpdate(const std::vector<CmdTarget*>& route, int id);

} // namespace plat
