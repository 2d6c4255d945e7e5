// A toolbar of the main frame whose layout (buttons, placement, visibility) and the toolbar
// parameters survive in the INI profile through CSettingsStore_QEL, and which takes the
// system's own buttons off after a reset. The bar itself lives in the frame (plat::ToolBar);
// this object knows its control id and keeps what the frame does not: the buttons a reset
// restores and the framework's customise button at the end of the bar.
#pragma once

#include "platform/MainFrame.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class CMFCToolBarQEL
{
public:
    /// Makes the bar in the frame from the toolbar resource; false when the resource is missing
    /// or the control id is taken.
    bool Create(plat::MainFrame& frame, int controlId, int resourceId, const std::string& title, bool visible = true);
    plat::ToolBar* GetBar() const;
    int GetControlId() const { return m_iControlId; }

    /// The customise button at the end of the bar: it sends command and opens the menu menuId.
    /// It belongs to the bar, not to its stored buttons, and a reset keeps it.
    void EnableCustomizeButton(int command, const std::string& text, int menuId);
    /// Turns the plain button of the command into a drop-down button with the menu menuId.
    bool ReplaceWithDropDown(int command, int menuId, const std::string& text);
    /// The bar's buttons without the customise button.
    std::vector<plat::ToolbarButton> GetButtons() const;
    /// Replaces the bar's buttons (the customise button stays at the end).
    void SetButtons(std::vector<plat::ToolbarButton> buttons);

    // ---- Layout in the profile ----

    /// Writes the bar's section (index -1: the control id; resourceId -1: none). Returns 1.
    int SaveState(const std::string& profileName, int index = -1, int resourceId = -1);
    /// Reads the bar's section; 0 when it holds no buttons (nothing changes).
    int LoadState(const std::string& profileName, int index = -1, int resourceId = -1);
    /// Reloads the buttons from the toolbar resource, then OnReset.
    void RestoreOriginalState();
    /// After a reset: the commands of CToolBarQEL::IsRemovedOnReset leave the bar, those of
    /// CToolBarQEL::IsBasicOnReset join the basic-command list; then ConfigureButtons.
    void OnReset();
    /// Buttons that customisation added get their form: text buttons for commands without an
    /// image, drop-down buttons for the circuit editor's three menus. The resource's own buttons
    /// stay as they are.
    void ConfigureButtons();

    /// The buttons a reset restores (the toolbar resource's, or the stored list).
    std::vector<plat::ToolbarButton> m_resetButtons;

    // ---- Toolbar parameters (shared by every toolbar) ----

    /// Writes the frame's toolbar options as "Tooltips", "ShortcutKeys" and "LargeIcons", and
    /// "CommandsUsage"; 1 when all four were written.
    static int SaveParameters(const std::string& profileName, const plat::ToolbarOptions& options);
    /// Reads them back into options; missing values keep the options in force.
    static int LoadParameters(const std::string& profileName, plat::ToolbarOptions& options);
    static void NoteCommandUsed(int command);
    static std::map<int, int>& CommandUsage();
    static std::vector<int>& BasicCommands();

private:
    std::string SectionName(const std::string& profileName, int index, int resourceId) const;
    void LayOut();

    plat::MainFrame* m_pFrame = nullptr;
    int m_iControlId = 0;
    int m_iResourceId = 0;
    std::optional<plat::ToolbarButton> m_customizeButton;
};
