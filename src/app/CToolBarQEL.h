// The two command lists of the main toolbar's reset: the commands a reset takes off the bar
// and the commands it adds to the basic-command list.
#pragma once

class CToolBarQEL
{
public:
    /// Macro Command, About, Add or Remove Buttons and the other commands the toolbar loses on a
    /// reset.
    static bool IsRemovedOnReset(int command);
    /// Present Data Plot and SECM Probe.
    static bool IsBasicOnReset(int command);

    int m_iUnused = 0;
};
