// The menu bar's layout in the INI profile: one section per menu the bar has shown (the document
// template's shared menu and the frame's own menu), written when the main frame closes and read
// at start-up. A stored menu takes the place of its resource only when it holds the same
// commands, so a profile of another build never brings back items that no longer exist.
#pragma once

#include "platform/MainFrame.h"

#include <string>

class CMFCMenuBarQEL
{
public:
    static constexpr const char* kDefaultName = "Menu Bar";

    void Create(plat::MainFrame& frame, int controlId);
    int GetControlId() const { return m_iControlId; }

    /// Saves the template menus that the bar has shown and the frame's own menu. Returns 1.
    int SaveState(const std::string& profileName, int index = -1, int resourceId = -1);
    /// Loads them; 1 when at least one stored menu was taken over.
    int LoadState(const std::string& profileName, int index = -1, int resourceId = -1);

    std::string m_strName = kDefaultName;

private:
    int SaveMenu(const std::string& section, int menuId);
    int LoadMenu(const std::string& section, int menuId);

    plat::MainFrame* m_pFrame = nullptr;
    int m_iControlId = 0;
};
