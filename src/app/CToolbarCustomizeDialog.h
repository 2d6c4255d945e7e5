// View > Toolbar Options > Add or Remove Buttons: the main toolbar's buttons beside every
// command of the menus; buttons are added, removed, moved and separated on the bar at once, and
// Reset brings back the toolbar resource without the buttons a reset takes off. Three boxes set
// the options every toolbar follows: tooltips, shortcut keys in them, large buttons.
#pragma once

#include "platform/Dialog.h"

#include <string>
#include <vector>

class CMainFrame;

class CToolbarCustomizeDialog : public plat::Dialog
{
public:
    static constexpr int kIdCommands = 1001;
    static constexpr int kIdButtons = 1002;
    static constexpr int kIdAdd = 1003;
    static constexpr int kIdRemove = 1004;
    static constexpr int kIdMoveUp = 1005;
    static constexpr int kIdMoveDown = 1006;
    static constexpr int kIdSeparator = 1007;
    static constexpr int kIdReset = 1008;
    static constexpr int kIdTooltips = 1009;
    static constexpr int kIdShortcutKeys = 1010;
    static constexpr int kIdLargeIcons = 1011;

    explicit CToolbarCustomizeDialog(CMainFrame& frame);

    /// "Menu > Item" of a command, as the lists show it; its tooltip when no menu holds it.
    std::string CommandLabel(int id) const;

protected:
    bool OnInitDialog() override;

private:
    struct Command
    {
        int id;
        std::string label;
    };

    void FillButtons(int select);
    void OnAdd();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void OnSeparator();
    void OnReset();
    /// A toolbar option's box: the frame's toolbars follow it at once.
    void OnOption();
    void Insert(int id);
    void Move(int step);

    CMainFrame& m_frame;
    std::vector<Command> m_commands;
};
