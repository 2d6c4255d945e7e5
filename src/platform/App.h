// The application object: start-up and exit hooks, the document templates, the main frame,
// the command line, the recent-file list, the profile and the help file, and the idle hook
// that the front end calls whenever its event queue has run empty. There is one per process.
//
// A front end runs it as: SetCommandLine, InitInstance (false: ExitInstance and end), the
// event loop with RunIdle when the queue empties, until PostQuit, then ExitInstance.
#pragma once

#include "platform/CmdTarget.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class CommandLineInfo;
class DocTemplate;
class Document;
class MainFrame;
class RecentFileList;

class App : public CmdTarget
{
public:
    App();
    ~App() override;

    /// The application object of the process, nullptr when none exists.
    static App* Get();

    // ---- Start, idle, exit ----

    /// Start-up; true runs the event loop. The default does nothing and returns true.
    virtual bool InitInstance();
    /// Exit, after the event loop; returns the process's exit code. The default writes the
    /// recent-file list and returns the code given to PostQuit.
    virtual int ExitInstance();
    /// Writes the recent-file list to the profile.
    void WriteRecentFileList();
    /// Idle processing; count is 0 on the first call after events, then 1, 2 ... while it
    /// returns true. The default runs the main frame's update pass on count 0 and returns false.
    virtual bool OnIdle(long count);
    /// The front end's entry to OnIdle. Nothing runs while PumpMessages drains events: the
    /// waits of a run must not see idle processing.
    bool RunIdle(long count);
    /// A stop signal came (plat::StopSignalScope, which the front end keeps while the
    /// application runs); called at every pump and event-loop pass from then on. The default
    /// ends the event loop with 128 + sig.
    virtual void OnStopSignal(int sig);
    /// Asks the event loop to end (the main window was destroyed).
    void PostQuit(int exitCode);
    bool IsQuitPosted() const { return m_quitPosted; }
    int GetExitCode() const { return m_exitCode; }

    // ---- Program and command line ----

    /// The program's arguments without the program name (the front end sets them).
    void SetCommandLine(std::vector<std::string> args) { m_args = std::move(args); }
    const std::vector<std::string>& GetCommandLineArgs() const { return m_args; }
    /// Hands every argument to info.ParseParam, telling flags from file names
    /// (CommandLineInfo::IsFlag) and taking the flag character off.
    void ParseCommandLine(CommandLineInfo& info) const;
    /// Start-up's first document: File > New when no file was named, else opens the files.
    /// False when no named file could be opened or there is no main frame.
    bool ProcessShellCommand(CommandLineInfo& info);
    /// The program file (from /proc/self/exe unless a front end sets another).
    void SetProgramPath(std::string path) { m_programPath = std::move(path); }
    const std::string& GetProgramPath() const { return m_programPath; }

    // ---- Documents and the main frame ----

    void AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate);
    std::vector<DocTemplate*> GetDocTemplates() const;
    /// Opens a file as a document; a file already open is activated instead. nullptr when it
    /// cannot be opened.
    virtual Document* OpenDocumentFile(const std::string& path);
    /// The document of the active child frame.
    Document* GetActiveDocument() const;
    std::vector<Document*> GetDocuments() const;
    /// Asks every modified document to save; false when one was cancelled.
    bool SaveAllModified();
    /// Closes every document through OnCloseDocument (which may refuse).
    void CloseAllDocuments(bool endSession);
    void SetMainFrame(std::unique_ptr<MainFrame> frame);
    MainFrame* GetMainFrame() const { return m_mainFrame.get(); }

    // ---- Recent files ----

    /// Makes the recent-file list with mruCount entries and reads it from the profile.
    void LoadStdProfileSettings(int mruCount = 4);
    RecentFileList* GetRecentFileList() const { return m_recentFiles.get(); }
    virtual void AddToRecentFileList(const std::string& path);

    // ---- Profile ----

    /// The INI file of the application (default: the base path plus ".ini").
    void SetProfileName(const std::string& path) { m_profileName = path; }
    const std::string& GetProfileName() const { return m_profileName; }
    virtual std::string
    GetProfileString(const std::string& section, const std::string& entry, const std::string& def = {});
    /// Writes an entry; a missing value deletes the entry, a missing entry the section.
    virtual bool
    WriteProfileString(const std::string& section, std::optional<std::string> entry, std::optional<std::string> value);
    int GetProfileInt(const std::string& section, const std::string& entry, int def);
    bool WriteProfileInt(const std::string& section, const std::string& entry, int value);

    // ---- Help ----

    void SetHelpFilePath(std::string path) { m_helpFilePath = std::move(path); }
    const std::string& GetHelpFilePath() const { return m_helpFilePath; }
    void EnableHtmlHelp(bool on = true) { m_htmlHelp = on; }
    bool UsesHtmlHelp() const { return m_htmlHelp; }

protected:
    const CommandMap& GetCommandMap() const override;
    /// File > New: a new document of the first template.
    void OnFileNew();
    /// File > Open: the file chooser with every template's filter, then each file chosen.
    void OnFileOpen();
    /// A recent-file entry; an entry that does not open leaves the list.
    void OnOpenRecentFile(int id);
    /// File > Exit: the main frame is asked to close.
    void OnAppExit();
    /// File > Print Setup: the printer in use shows its setup dialog.
    void OnFilePrintSetup();

private:
    std::vector<std::unique_ptr<DocTemplate>> m_templates;
    std::unique_ptr<MainFrame> m_mainFrame;
    std::unique_ptr<RecentFileList> m_recentFiles;
    std::vector<std::string> m_args;
    std::string m_programPath;
    std::string m_profileName;
    std::string m_helpFilePath;
    bool m_htmlHelp = false;
    bool m_quitPosted = false;
    int m_exitCode = 0;
};

} // namespace plat
