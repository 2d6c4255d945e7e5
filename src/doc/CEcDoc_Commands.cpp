// The document's command table: menu and toolbar commands with their update rules, one section
// per topic in the order of CEcDoc.h.
#include "doc/CEcDoc.h"

const plat::CommandMap& CEcDoc::GetCommandMap() const
{
    static const plat::CommandMap map(plat::Document::GetCommandMap(),
                                      {
                                          // Setup menu and System setup
                                          plat::OnCommand(32789, &CEcDoc::OnTechnique),
                                          plat::OnCommand(32790, &CEcDoc::OnParameters),
                                          // View menu and information dialogs
                                          // Command enable rules
                                          // Data files, import, retrieve, file commands
                                          // Runs and run commands
                                          // Graphics
                                          // Data processing and analysis
                                          // Control menu
                                          // Macro language
                                          // Data listing
                                          // Voltammetric simulation and fitting
                                          // Circuit editor
                                          // Scanning probe and positioners
                                      });
    return map;
}
