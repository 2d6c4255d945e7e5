// The application object: start-up in the system's fixed order, the profile section "CEcApp",
// the command line, File > New and Open, the help mode, exit; also the binary profile values.
#pragma once

#include "app/CCommandLineInfoQEL.h"
#include "doc/CProfileSection.h"
#include "platform/App.h"
#include "platform/files.h"
#include "platform/profile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CEcDoc;

class CEcApp : public plat::App
{
public:
    static constexpr int kInstrumentFamily = 1900;

    CEcApp();
    ~CEcApp() override;

    /// The one application object of the process, or null when none exists (ecctl, tests).
    static CEcApp* GetApp();

    // ---- Start-up and exit -----------------------------------------------------------------------
    bool InitInstance() override;
    int ExitInstance() override;
    /// Points the profile at the INI file beside the base path (creating it in UTF-16LE; a file
    /// there that is no profile is moved aside as "<file>.bad", or the next free "<file>.bad.N",
    /// and said) and reads the version, help and selector settings.
    void SetUpProfile();
    /// One box naming each settings file that could not be used as it stood and what was used
    /// instead (plat::TakeFileNotices); none when every file was whole or missing.
    void ShowFileNotices();
    /// write 1 stores the signature; write 0 reads it into m_bConfigChanged.
    void ExchangeConfigSignature(int write);
    void ExchangeAutoscanSetting(int write);
    void ExchangeWin8TipSetting(int write);
    /// From File > Exit on, the profile writes up to the program's end share one bounded wait for
    /// a lock that another program keeps (plat::FileLockWaitScope), and what they could not save
    /// is collected. A second call while they run changes nothing.
    void BeginExitWrites();
    /// Says what the exit's writes could not save so far: in the log, and in one box while the
    /// main window stands.
    void SayExitWritesNotSaved();
    /// Ends the exit's writes (a close that was refused): says what was not saved, and later
    /// writes wait for the lock each again.
    void EndExitWrites();
    /// The run-macro file of a command line that named no file.
    void TakeRunMacroFile(const CCommandLineInfoQEL& info);
    /// The start-up macro, or the technique selector when it is to show on start-up.
    void RunStartupActions(const CCommandLineInfoQEL& info);

    // ---- Profile values ---------------------------------------------------------------------------
    /// Reads a binary value stored as two letters "A".."P" per byte, low nibble first. 1 with the
    /// bytes; 0 with none for an empty or missing value or one that is not such a letter string.
    virtual int GetProfileBinary(const std::string& section, const std::string& entry, std::vector<std::uint8_t>& data);

    // ---- Queries and operations of other subsystems --------------------------------------------
    int GetUseOldHelp() const { return m_bUseOldHelp; }
    std::string GetHelpFilePath() const { return plat::App::GetHelpFilePath(); }
    int IsConfigChanged() const { return m_bConfigChanged; }
    int IsNewVersion() const { return m_bNewVersion; }
    int KeepsSavedLayout() const { return !m_bResetLayout; }
    int IsInitialised() const { return m_bInitialised; }
    int IsAutoscanOnStartup() const { return !m_bAutoscanDisabled; }
    /// Sets the start-up port scan and writes "AutoscanDisabledOnStartup" at once.
    void SetAutoscanOnStartup(int on);
    void DisableAutoscanOnStartup() { SetAutoscanOnStartup(0); }
    static std::string GetDefaultMacroText();
    /// The document of the active child frame when it is a CEcDoc, else null.
    CEcDoc* GetActiveEcDoc() const;
    /// Scans the ports for the instrument through the active document, with the start-up scan
    /// switched on for the call.
    void AutoDetectComPort(int a, int b);
    /// 1 when there is an active document and its port opens; an explicit opening, which a new
    /// window's skip does not stop.
    int OpenComPort();

    /// The base path: where the system keeps its files, without extension.
    const std::string& GetBasePath() const { return m_strBasePath; }

    /// The application's finished start-up, as the document's error box asks it: 1 without an
    /// application object.
    static int IsApplicationInitialised();
    /// The start-up port scan setting: the application's, or the profile's without one; 0 in a
    /// process that turned the scan off for itself.
    static int AutoscanOnStartup();
    /// Turns the start-up port scan off for the rest of this process, the profile untouched: a
    /// port named on a tool's command line is the port to use, not one a scan finds.
    static void DisableAutoscanForProcess();

    // ---- Commands -------------------------------------------------------------------------------
    void OnFileNew();
    void OnUpdateFileNew(plat::CmdUI* pCmdUI);
    void OnFileOpen();
    /// Help > Old Help: toggles the help format, falling back to the compiled help when the
    /// old-format file is missing.
    void OnOldHelp();
    void OnUpdateOldHelp(plat::CmdUI* pCmdUI);
    void OnAppAbout();
    /// Help called on the application rather than through the main frame's routing.
    void WinHelp(unsigned long data, unsigned command);

    int m_bUseOldHelp = 0;
    int m_bNewVersion = 1;
    int m_bConfigChanged = 1;
    int m_bHideWin8PinTip = 0;
    int m_bInitialised = 0;
    int m_bAutoscanDisabled = 0;
    int m_bResetLayout = 1;
    std::string m_strProgramPath;
    std::string m_strRunMacroFile;
    std::unique_ptr<CProfileSection> m_pProfile;

protected:
    const plat::CommandMap& GetCommandMap() const override;
    /// Forms the help paths and sets the help file and mode by m_bUseOldHelp.
    void SetHelpPaths();
    /// A profile change that its lock refused: one box at the first of the session, collected
    /// during the exit's writes; each goes into the log.
    void NoteProfileRefusal(const plat::ProfileRefusal& refusal);

    std::string m_strBasePath;
    int m_bProfileRefusalShown = 0;
    int m_bRefusalTapSet = 0;
    std::unique_ptr<plat::FileLockWaitScope> m_pExitWait;
    std::vector<plat::ProfileRefusal> m_exitRefusals;
};
