// The frames' resources: the menus (128 without documents, 738 with them, the drop-down menus of
// the toolbars), the toolbars (358 main, 412 equivalent circuit, 791 images), the accelerators
// and the string table of the commands. Start-up registers them once with the platform's
// resource registry; ecctl registers them to print them.
#pragma once

#include "platform/cmdtables.h"

/// Registers every resource below.
void RegisterFrameResources();
/// Menus and the accelerator table (Resources_Menu.cpp).
void RegisterMenuResources();
/// The string table: titles, captions and each command's "prompt\ntooltip" (Resources_Menu.cpp).
void RegisterStringResources();
/// Toolbar resources (Resources_Toolbar.cpp).
void RegisterToolbarResources();

/// The menu as the resources define it, whatever the registry holds now (a menu bar may have
/// taken a stored layout over); false for a menu the resources do not define.
bool LoadMenuResource(int id, plat::Menu& menu);
