// The command and window ids that the platform itself defines and handles; the system's own
// command ids (32789 Technique, 32793 Run Experiment ...) live with the system's tables.
#pragma once

namespace plat {

constexpr int kCmdFileNew = 57600;
constexpr int kCmdFileOpen = 57601;
constexpr int kCmdFileClose = 57602;
constexpr int kCmdFileSave = 57603;
constexpr int kCmdFileSaveAs = 57604;
constexpr int kCmdFilePrintSetup = 57606;
constexpr int kCmdFilePrint = 57607;
constexpr int kCmdFilePrintDirect = 57608;
constexpr int kCmdFilePrintPreview = 57609;
/// The recent-file entries of the File menu: kCmdFileMruFirst is the "Recent File"
/// placeholder of a menu resource; the menu shows the list in its place.
constexpr int kCmdFileMruFirst = 57616;
constexpr int kCmdFileMruLast = 57631;
constexpr int kCmdEditCopy = 57634;
constexpr int kCmdEditCut = 57635;
constexpr int kCmdEditPaste = 57637;
constexpr int kCmdEditUndo = 57643;
constexpr int kCmdWindowNew = 57648;
constexpr int kCmdAppAbout = 57664;
constexpr int kCmdAppExit = 57665;
constexpr int kCmdHelpFinder = 57667;
constexpr int kCmdContextHelp = 57669;
constexpr int kCmdHelp = 57670;
constexpr int kCmdDefaultHelp = 57671;
constexpr int kCmdNextPane = 57680;
constexpr int kCmdPrevPane = 57681;

/// Control ids of the frame's bars; View > Toolbar and View > Status Bar use the same ids.
constexpr int kIdMainToolbar = 59392;
constexpr int kIdStatusBar = 59393;
constexpr int kIdMenuBar = 59398;

/// Help contexts: commands get this base plus their id, frames and dialogs the resource base
/// plus their resource id.
constexpr unsigned long kHelpBaseCommand = 0x10000;
constexpr unsigned long kHelpBaseResource = 0x20000;

} // namespace plat
