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
#include <utility>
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
    /// a lock that another program keeps (plat::FileLockWaitScope), write only the keys this
    /// program changed (plat::ProfileMergeScope), and what they and the settings file could not
    /// save is collected. A second call while they run changes nothing.
    void BeginExitWrites(int lockWaitMs = plat::FileLock::kFileLockWaitMs);
    /// Says what the exit's writes could not save so far, each file with why and what it would
    /// have held (the profile's sections with a count of their keys): in the log, and in one box
    /// while the main window stands (on a signal, in a note for the next start instead).
    void SayExitWritesNotSaved();
    /// The profile values of the exit in their order ("UseOldHelp", "ProgramVersion", the
    /// signature, "HideWin8PinTipOnStartup", "AutoscanDisabledOnStartup", the selector's and the
    /// macro dialog's, the recent-file list), once per exit: at the main window's close, once
    /// the documents have gone, so that one box over the window can say all that was not saved;
    /// else at ExitInstance.
    void WriteExitSettings();
    /// A settings file that could not be written: collected during the exit's writes (true), else
    /// false, and its writer says it.
    bool NoteSettingsFileNotSaved(const std::string& file, const std::string& why);
    /// Ends the exit's writes (a close that was refused): says what was not saved, and later
    /// writes wait for the lock each again.
    void EndExitWrites();
    /// SIGINT, SIGTERM or SIGHUP (plat::StopSignalScope; called at every pump from then on): stops
    /// every document's run as Stop Run does, counted as failed so that its points become the
    /// present data, ends its macro, closes the boxes that stand and asks for the idle pass that
    /// ends the program (FinishOnSignal).
    void OnStopSignal(int sig) override;
    /// Once nothing runs: saves each document's data that are in no file (the stopped run's
    /// points) under the automatic name as a failed run's are saved, says where in the log and
    /// in a note for the next start, and closes the main frame as File > Exit does.
    void FinishOnSignal();
    bool OnIdle(long count) override;
    /// The signal that is ending the program, 0 when none came.
    int StopSignalSeen() const { return m_iStopSignal; }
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
    /// The saves and notes of FinishOnSignal.
    void KeepDataOnSignal();

    std::string m_strBasePath;
    int m_bProfileRefusalShown = 0;
    int m_bRefusalTapSet = 0;
    std::unique_ptr<plat::FileLockWaitScope> m_pExitWait;
    std::unique_ptr<plat::ProfileMergeScope> m_pExitMerge;
    int m_iExitSettingsWritten = 0;
    int m_iStopSignal = 0;
    int m_iSignalDataKept = 0;
    std::string m_strStopTime;
    /// Each document's runs taken when the signal came, to tell a run it stopped, and whether a
    /// run of it was going at a pump since (a run stopped before it measured leaves no data).
    struct RunAtSignal
    {
        const CEcDoc* doc;
        int runsTaken;
        bool running;
    };
    std::vector<RunAtSignal> m_runsAtSignal;
    std::vector<plat::ProfileRefusal> m_exitRefusals;
};
