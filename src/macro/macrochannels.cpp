// The macro commands ch1 .. ch8 and chall: the Channel menu's handlers.
#include "doc/CEcDoc.h"
#include "macro/macrocommands.h"

namespace {

// Wraps each Channel menu handler, a void member function fixed as a template argument, in a plain
// function whose address fits a command row's run pointer.
template <void (CEcDoc::*Handler)()>
int Run(CEcDoc& doc)
{
    (doc.*Handler)();
    // The handlers return void, so whatever they do, a channel command never ends the macro.
    return 1;
}

using macro::Param;

constexpr macro::Command kChannelCommands[] = {
    { "ch1", Param::Filtered, Run<&CEcDoc::OnCh1> },   { "ch2", Param::Filtered, Run<&CEcDoc::OnCh2> },
    { "ch3", Param::Filtered, Run<&CEcDoc::OnCh3> },   { "ch4", Param::Filtered, Run<&CEcDoc::OnCh4> },
    { "ch5", Param::Filtered, Run<&CEcDoc::OnCh5> },   { "ch6", Param::Filtered, Run<&CEcDoc::OnCh6> },
    { "ch7", Param::Filtered, Run<&CEcDoc::OnCh7> },   { "ch8", Param::Filtered, Run<&CEcDoc::OnCh8> },
    { "chall", Param::Filtered, Run<&CEcDoc::OnAllCh> },
};

} // namespace

std::span<const macro::Command> macro::ChannelCommands()
{
    // The span only refers to the table, whose static storage keeps it valid for callers.
    return kChannelCommands;
}
