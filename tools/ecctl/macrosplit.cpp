// ecctl macro-split LINE: the macro editor's second line splitter on one line; prints the line as
// cut, the command and the parameter.
#include "commands.h"
#include "ecctl.h"
#include "macro/CMacro.h"

int ecctl::RunMacroSplit(const Args& args)
{
    if (args.size() != 1)
        return FailUsage("macro-split");
    CMacro editor;
    editor.m_strLine2 = args[0];
    editor.SplitLine2();
    Print(nlohmann::json{ { "m_strLine2", editor.m_strLine2 },
                          { "m_strCommand2", editor.m_strCommand2 },
                          { "m_strParam2", editor.m_strParam2 } });
    return 0;
}
