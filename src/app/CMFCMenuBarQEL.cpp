/*
 * Moves menus between the platform's menu registry and the settings store, one section per menu.
 * Create has to come first, since SaveState and LoadState return 0 while no frame is set. Both
 * walk the application's document templates and then the frame's own menu, and both form section
 * names in the same way, so a load finds what a save wrote under the same profile name and index.
 */
#include "app/CMFCMenuBarQEL.h"

#include "app/CChildFrame.h"
#include "app/CSettingsStore_QEL.h"
#include "app/barstate.h"
#include "app/resources.h"
#include "platform/App.h"
#include "platform/DocTemplate.h"
#include "platform/cmdtables.h"

void CMFCMenuBarQEL::Create(plat::MainFrame& frame, int controlId)
{
    m_pFrame = &frame;
    m_iControlId = controlId;
}

int CMFCMenuBarQEL::SaveState(const std::string& profileName, int index, int)
{
    if (!m_pFrame)
        return 0;
    // An index of -1 stands for the control id, so the section name then carries the id given to
    // Create.
    const int barIndex = index == -1 ? m_iControlId : index;
    // The template's shared menu is held once a document window was made with it.
    if (const plat::App* app = plat::App::Get(); app && CChildFrame::FramesMade() > 0) {
        for (const plat::DocTemplate* t : app->GetDocTemplates()) {
            if (plat::FindMenu(t->GetResourceId()))
                SaveMenu(BarSectionName(profileName, barIndex, t->GetResourceId()), t->GetResourceId());
        }
    }
    // Resource id 0 in the section name marks the frame's own menu; LoadState looks for it under
    // the same 0.
    if (plat::FindMenu(m_pFrame->GetResourceId()))
        SaveMenu(BarSectionName(profileName, barIndex, 0), m_pFrame->GetResourceId());
    return 1;
}

int CMFCMenuBarQEL::SaveMenu(const std::string& section, int menuId)
{
    const plat::Menu* menu = plat::FindMenu(menuId);
    if (!menu)
        return 0;
    CSettingsStore_QEL store;
    if (store.CreateKey(section)) {
        store.WriteString("Name", m_strName);
        store.WriteBinary("Buttons", EncodeMenu(*menu));
        plat::Menu original;
        // Read afresh from the resource, because the registered menu may be one that LoadMenu put
        // in its place.
        if (LoadMenuResource(menuId, original) && !original.popups.empty())
            store.WriteBinary("OriginalItems_MenuBar", EncodeMenu(original));
    }
    // The menu bar stays docked at the top of the window; its rectangle there is the window's.
    BarPaneState pane;
    pane.id = m_iControlId;
    plat::BarPlacement placement;
    if (const plat::FrameHost* host = m_pFrame->GetHost(); host && host->GetBarPlacement(m_iControlId, placement))
        PanePlacement(placement, pane);
    SavePaneState(section, pane);
    return 1;
}

int CMFCMenuBarQEL::LoadState(const std::string& profileName, int index, int)
{
    if (!m_pFrame)
        return 0;
    const int barIndex = index == -1 ? m_iControlId : index;
    int taken = 0;
    if (const plat::App* app = plat::App::Get()) {
        // The |= does not short-circuit, so every template's menu is tried even after one was
        // taken.
        for (const plat::DocTemplate* t : app->GetDocTemplates())
            taken |= LoadMenu(BarSectionName(profileName, barIndex, t->GetResourceId()), t->GetResourceId());
    }
    taken |= LoadMenu(BarSectionName(profileName, barIndex, 0), m_pFrame->GetResourceId());
    if (taken)
        m_pFrame->BarsChanged();
    return taken;
}

int CMFCMenuBarQEL::LoadMenu(const std::string& section, int menuId)
{
    plat::Menu original;
    if (!LoadMenuResource(menuId, original))
        return 0;
    CSettingsStore_QEL store;
    store.Open(section);
    std::vector<std::uint8_t> bytes;
    plat::Menu stored;
    // The resources changed when the stored menu holds other commands than the resource: the
    // bar then keeps the menu the resource builds.
    if (!store.ReadBinary("Buttons", bytes) || !DecodeMenu(bytes, stored)
        || MenuCommandIds(stored) != MenuCommandIds(original))
        return 0;
    BarPaneState pane;
    pane.id = m_iControlId;
    LoadPaneState(section, pane);
    // The id comes from the caller and not from the stored bytes. Registration comes last, so a
    // refused menu leaves the registry as it was.
    stored.id = menuId;
    plat::RegisterMenu(std::move(stored));
    return 1;
}
