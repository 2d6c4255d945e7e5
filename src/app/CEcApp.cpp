// The application object: start-up, the profile section "CEcApp", File > New and Open, the help
// mode, exit and the port operations that forward to the active document.
#include "app/CEcApp.h"

#include "app/CAboutDlg.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/resources.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/programversion.h"
#include "engine/headlessrun.h"
#include "macro/CMacro.h"
#include "platform/ChildFrame.h"
#include "platform/DocTemplate.h"
#include "platform/MainFrame.h"
#include "platform/basepath.h"
#include "platform/cmdids.h"
#include "platform/cmdtables.h"
#include "platform/filenotices.h"
#include "platform/files.h"
#include "platform/frontend.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/profile.h"
#include "platform/pump.h"
#include "platform/stopsignals.h"
#include "platform/ui.h"
#include "technique/CM1960.h"
#include "view/CEcView.h"

#include <algorithm>
#include <cstdarg>
#include <ctime>
#include <utility>

#include <unistd.h>

namespace {

// Command ids of the application's own commands and of the one it sends.
constexpr int kCmdOldHelp = 32999;
constexpr int kCmdTechnique = 32789;

// Resources of the document template and the main frame.
constexpr int kDocTemplateResource = 738;
constexpr int kMainFrameResource = 128;

// The running program's file as the operating system names it (at most 260 characters).
std::string ModuleFileName()
{
    char path[261] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

// The start-up port scan turned off for this process (a tool's explicit port).
int s_iAutoscanOffForProcess = 0;

// "[Section] Key" of a profile change; a section removed whole is its name alone.
std::string EntryName(const plat::ProfileRefusal& r)
{
    return r.key.empty() ? "[" + r.section + "]" : "[" + r.section + "] " + r.key;
}

// The box of what an exit could not save: for each file, why, then what it would have held. A
// profile names its sections with the count of keys in each; the settings file holds the global
// options whole.
std::string NotSavedText(const std::vector<plat::ProfileRefusal>& refused)
{
    std::vector<std::string> files;
    for (const plat::ProfileRefusal& r : refused) {
        if (std::find(files.begin(), files.end(), r.file) == files.end())
            files.push_back(r.file);
    }
    std::string text;
    for (const std::string& file : files) {
        // Each section once, in the order of the writes, with its distinct keys; a section
        // removed whole counts as one.
        std::vector<std::pair<std::string, std::vector<std::string>>> sections;
        std::string why;
        bool settingsFile = false;
        for (const plat::ProfileRefusal& r : refused) {
            if (r.file != file)
                continue;
            if (why.empty())
                why = r.why;
            if (r.section.empty()) {
                settingsFile = true;
                continue;
            }
            auto at =
                std::find_if(sections.begin(), sections.end(), [&](const auto& s) { return s.first == r.section; });
            if (at == sections.end()) {
                sections.emplace_back(r.section, std::vector<std::string>());
                at = sections.end() - 1;
            }
            if (std::find(at->second.begin(), at->second.end(), r.key) == at->second.end())
                at->second.push_back(r.key);
        }
        text += (text.empty() ? "" : "\n\n") + std::string("The settings could not be saved to ") + file + ": " + why
            + ".\n\nNot saved:";
        if (settingsFile)
            text += " the global options (port, data length, axes, data saving, text export, graphs, colours, fonts,"
                    " cell and run settings, multiplexer channels), the macro text and the data folder";
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const std::size_t keys = sections[i].second.size();
            text += (i ? ", " : " ") + sections[i].first
                + (keys == 1 && sections[i].second.front().empty()
                       ? std::string(" (the whole section)")
                       : plat::Format(" (%zu %s)", keys, keys == 1 ? "key" : "keys"));
        }
        text += ".";
    }
    return text;
}

} // namespace

CEcApp::CEcApp()
    : m_pProfile(std::make_unique<CProfileSection>("CEcApp"))
{
    if (GetProgramPath().empty())
        SetProgramPath(ModuleFileName());
    m_strProgramPath = GetProgramPath();
    // The system's files live beside the base path; on this system that is in the home folder,
    // since the program's own folder is not writable.
    m_strBasePath = plat::BasePath();
}

CEcApp::~CEcApp()
{
    if (m_bRefusalTapSet)
        plat::SetProfileRefusalTap({});
}

CEcApp* CEcApp::GetApp()
{
    return dynamic_cast<CEcApp*>(plat::App::Get());
}

int CEcApp::IsApplicationInitialised()
{
    const CEcApp* app = GetApp();
    return app ? app->IsInitialised() : 1;
}

void CEcApp::DisableAutoscanForProcess()
{
    s_iAutoscanOffForProcess = 1;
}

int CEcApp::AutoscanOnStartup()
{
    if (s_iAutoscanOffForProcess)
        return 0;
    if (const CEcApp* app = GetApp())
        return app->IsAutoscanOnStartup();
    return CProfileSection("CEcApp").GetInt("AutoscanDisabledOnStartup", 0) ? 0 : 1;
}

bool CEcApp::InitInstance()
{
    // Step 2, the component library, has nothing to set up on this system.
    plat::SetProfileRefusalTap([this](const plat::ProfileRefusal& refusal) { NoteProfileRefusal(refusal); });
    m_bRefusalTapSet = 1;
    // A settings folder that no variable names is the working folder: the start's box says so.
    plat::SayWorkingFolderHome();
    SetUpProfile();
    ExchangeAutoscanSetting(0);
    LoadStdProfileSettings(8);

    AddDocTemplate(std::make_unique<plat::DocTemplate>(
        kDocTemplateResource,
        "\n\nMain Menu\n\n\nQEL.Document\nMain application menu. Appears when documents are open.",
        [] { return std::unique_ptr<plat::Document>(CEcDoc::CreateObject()); },
        [] { return std::make_unique<CChildFrame>(); },
        [] { return std::make_unique<CEcView>(); }));

    RegisterFrameResources();
    auto frame = std::make_unique<CMainFrame>();
    if (!frame->LoadFrame(kMainFrameResource))
        return false;
    SetMainFrame(std::move(frame));

    g_strMacroText = GetDefaultMacroText();

    CCommandLineInfoQEL info;
    ParseCommandLine(info);
    TakeRunMacroFile(info);
    if (!ProcessShellCommand(info))
        return false;

    // With the signature unchanged the main frame restores the saved bar layouts; otherwise
    // the default layout stays.
    ExchangeConfigSignature(0);
    if (!m_bConfigChanged) {
        if (auto* main = dynamic_cast<CMainFrame*>(GetMainFrame()))
            main->RestoreBarStates();
    }

    GetMainFrame()->ShowWindow();
    ShowFileNotices();
    RunStartupActions(info);
    m_bInitialised = 1;
    return true;
}

void CEcApp::SetUpProfile()
{
    // A file there that is no profile goes aside before anything writes a new one; a new
    // profile starts as two blanks in UTF-16LE, which keeps every later write in UTF-16.
    const std::string ini = m_strBasePath + ".ini";
    if (const std::string why = plat::ProfileDamage(ini); !why.empty())
        plat::NoteUnusableFile(ini, why, "the default values are used" + plat::SetAsideDamaged(ini));
    if (!plat::FileExists(ini) && !plat::CreateProfileFile(ini))
        plat::ShowAppMessage("Warning - Program INI file could not be written in Unicode.");
    SetProfileName(ini);

    m_bUseOldHelp = 0;
    m_bNewVersion = m_pProfile->GetInt("ProgramVersion", 0) != kProgramVersion;
    m_bResetLayout = m_bNewVersion;
    m_bUseOldHelp = m_pProfile->GetInt("UseOldHelp", 0);
    SetHelpPaths();

    CM1960::LoadSettings();
    CMacro::LoadSettings();
}

void CEcApp::ShowFileNotices()
{
    // The settings files that could not be used as they stood (the profile, the first
    // document's settings file): one box names each and what was used instead.
    std::string text;
    for (const std::string& notice : plat::TakeFileNotices())
        text += (text.empty() ? "" : "\n\n") + notice;
    // What a session that ended on a signal did with its data.
    for (const std::string& note : plat::TakeNotesOfEarlierSessions())
        text += (text.empty() ? "" : "\n\n") + note;
    if (!text.empty())
        plat::ShowAppMessage(text, plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

void CEcApp::SetHelpPaths()
{
    const std::string chm = m_strBasePath + ".chm";
    const std::string hlp = m_strBasePath + ".hlp";
    if (!plat::FileExists(hlp))
        m_bUseOldHelp = 0;
    SetHelpFilePath(m_bUseOldHelp ? hlp : chm);
    EnableHtmlHelp(!m_bUseOldHelp);
}

void CEcApp::ExchangeConfigSignature(int write)
{
    if (write) {
        m_pProfile->WriteInt("InstrumentModel", kInstrumentFamily);
        m_pProfile->WriteInt("InstrumentModelExt", g_iInstrumentModelExt);
        return;
    }
    // A missing entry counts as a change.
    m_bConfigChanged = 1;
    int model = 0;
    int revision = 0;
    if (!m_pProfile->GetStoredInt("InstrumentModel", model, 30359, 30360)
        || !m_pProfile->GetStoredInt("InstrumentModelExt", revision, 30359, 30360))
        return;
    m_bConfigChanged = (model != kInstrumentFamily || revision != g_iInstrumentModelExt) ? 1 : 0;
}

void CEcApp::ExchangeAutoscanSetting(int write)
{
    if (write)
        m_pProfile->WriteInt("AutoscanDisabledOnStartup", m_bAutoscanDisabled);
    else
        m_bAutoscanDisabled = m_pProfile->GetInt("AutoscanDisabledOnStartup", 0);
}

void CEcApp::ExchangeWin8TipSetting(int write)
{
    if (write)
        m_pProfile->WriteInt("HideWin8PinTipOnStartup", m_bHideWin8PinTip);
    else
        m_bHideWin8PinTip = m_pProfile->GetInt("HideWin8PinTipOnStartup", 0);
}

void CEcApp::SetAutoscanOnStartup(int on)
{
    m_bAutoscanDisabled = on ? 0 : 1;
    ExchangeAutoscanSetting(1);
}

void CEcApp::TakeRunMacroFile(const CCommandLineInfoQEL& info)
{
    if (info.m_fileName.empty() && info.m_bRunMacro)
        m_strRunMacroFile = info.m_strMacroFile;
}

void CEcApp::RunStartupActions(const CCommandLineInfoQEL& info)
{
    CEcDoc* doc = GetActiveEcDoc();
    if (!doc || !info.m_fileName.empty())
        return;
    if (!m_strRunMacroFile.empty())
        doc->RunMacroFile(m_strRunMacroFile);
    else if (CM1960::GetShowOnStartup() && GetMainFrame())
        GetMainFrame()->RouteCommand(kCmdTechnique);
    plat::PumpMessages();
}

int CEcApp::ExitInstance()
{
    BeginExitWrites();
    WriteExitSettings();
    int code = GetExitCode();
    EndExitWrites();
    if (std::exchange(m_bRefusalTapSet, 0))
        plat::SetProfileRefusalTap({});
    // A program ended by a signal says so in its status, as the shell would.
    if (m_iStopSignal) {
        plat::Log(plat::LogLevel::Warning, "ended by %s", plat::SignalName(m_iStopSignal).c_str());
        code = 128 + m_iStopSignal;
    }
    return code;
}

void CEcApp::WriteExitSettings()
{
    if (std::exchange(m_iExitSettingsWritten, 1))
        return;
    BeginExitWrites();
    m_pProfile->WriteInt("UseOldHelp", m_bUseOldHelp);
    m_pProfile->WriteInt("ProgramVersion", kProgramVersion);
    ExchangeConfigSignature(1);
    ExchangeWin8TipSetting(1);
    ExchangeAutoscanSetting(1);
    CM1960::SaveSettings();
    CMacro::SaveSettings();
    WriteRecentFileList();
}

void CEcApp::BeginExitWrites(int lockWaitMs)
{
    if (!m_pExitWait) {
        m_pExitWait = std::make_unique<plat::FileLockWaitScope>(lockWaitMs);
        m_pExitMerge = std::make_unique<plat::ProfileMergeScope>();
    }
}

bool CEcApp::NoteSettingsFileNotSaved(const std::string& file, const std::string& why)
{
    if (!m_pExitWait)
        return false;
    m_exitRefusals.push_back(plat::ProfileRefusal{ file, {}, {}, why, false, true });
    return true;
}

namespace {

// The documents of the application that are the system's.
std::vector<CEcDoc*> EcDocuments(const plat::App& app)
{
    std::vector<CEcDoc*> docs;
    for (plat::Document* d : app.GetDocuments()) {
        if (auto* doc = dynamic_cast<CEcDoc*>(d))
            docs.push_back(doc);
    }
    return docs;
}

// The local date and time, "2026-01-03 14:05:09".
std::string LocalTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// The exit on a signal shares one short wait for the locks of its files: the whole stop must end
// within seconds.
constexpr int kSignalLockWaitMs = 3000;

} // namespace

void CEcApp::OnStopSignal(int sig)
{
    // Every pump after the signal comes here, so that a run that starts meanwhile (one a paint
    // had pending) is stopped in its first wait too. A document that runs nothing has its data
    // operation or fit stopped, which leaves its data as they were.
    const bool first = m_iStopSignal == 0;
    if (first) {
        m_iStopSignal = sig;
        m_strStopTime = LocalTimeNow();
        for (const CEcDoc* doc : EcDocuments(*this))
            m_runsAtSignal.push_back({ doc, doc->m_iRunsTaken, false });
        plat::Log(plat::LogLevel::Warning,
                  "%s: the program ends: runs stop, the data not in a file are saved, the settings written",
                  plat::SignalName(sig).c_str());
    }
    for (CEcDoc* doc : EcDocuments(*this)) {
        // A run of the instrument that a paint has started; a CV simulation runs as well.
        if (doc->m_iRunning && doc->m_iRunStarted && !doc->m_iCvSimPending) {
            for (RunAtSignal& r : m_runsAtSignal) {
                if (r.doc == doc)
                    r.running = true;
            }
        }
        if (doc->m_iRunning)
            doc->StopRunAsFailed();
        else
            doc->OnStopRun();
        doc->m_bMacroStop = 1;
    }
    if (!first)
        return;
    if (plat::FrontEnd* frontEnd = plat::GetFrontEnd()) {
        frontEnd->CloseModalWindows();
        frontEnd->RequestIdle();
    }
    if (!GetMainFrame() || GetMainFrame()->IsDestroyed())
        PostQuit(128 + sig);
}

bool CEcApp::OnIdle(long count)
{
    if (m_iStopSignal) {
        FinishOnSignal();
        return false;
    }
    // The box of a run that lost its link, and that of a retrieve record not written whole, come
    // once the view shows the points it measured.
    for (CEcDoc* doc : EcDocuments(*this)) {
        if (!doc->m_iRunning && !doc->m_iRepetitiveRun && !doc->m_iMacroRunning) {
            doc->ShowPendingRunError();
            doc->ShowPendingRecordNotices();
        }
    }
    // A window closed while its CV fit ran closes now that the fit has ended.
    for (CEcDoc* doc : EcDocuments(*this))
        doc->CloseAfterCvFit();
    return plat::App::OnIdle(count);
}

void CEcApp::FinishOnSignal()
{
    plat::MainFrame* frame = GetMainFrame();
    if (!frame || frame->IsDestroyed())
        return;
    // A run that Run Experiment made pending and no paint has started yet is dropped; one that
    // runs, or a macro between its lines, ends first (their stop is under way).
    for (CEcDoc* doc : EcDocuments(*this)) {
        if (doc->m_iRunning && !doc->m_iRunStarted) {
            doc->m_iRunning = 0;
            g_iRunning = 0;
        }
        if (doc->m_iRunning || doc->m_iMacroRunning || doc->m_iRepetitiveRun) {
            if (plat::FrontEnd* frontEnd = plat::GetFrontEnd())
                frontEnd->RequestIdle();
            return;
        }
    }
    BeginExitWrites(kSignalLockWaitMs);
    if (!std::exchange(m_iSignalDataKept, 1))
        KeepDataOnSignal();
    frame->OnClose();
    // A close that something refused is tried again at the next idle pass.
    if (!frame->IsDestroyed()) {
        if (plat::FrontEnd* frontEnd = plat::GetFrontEnd())
            frontEnd->RequestIdle();
    }
}

void CEcApp::KeepDataOnSignal()
{
    // The data of each window that are in no file go under their automatic name beside the
    // system's files (else the runs folder, else the temporary folder), as a failed run's points
    // are saved; the log names the file, and so does the first box of the next start.
    const std::string signal = plat::SignalName(m_iStopSignal);
    std::string note;
    for (CEcDoc* doc : EcDocuments(*this)) {
        int runsBefore = doc->m_iRunsTaken;
        bool wasRunning = false;
        for (const RunAtSignal& r : m_runsAtSignal) {
            if (r.doc == doc) {
                runsBefore = r.runsTaken;
                wasRunning = r.running;
            }
        }
        const bool stoppedRun = doc->m_iRunsTaken != runsBefore;
        // A run stopped in its quiet time or set-up leaves no points, but the stop is said.
        if (wasRunning && !stoppedRun)
            plat::Log(plat::LogLevel::Warning,
                      "The run that %s stopped measured no point: nothing of it was saved.",
                      signal.c_str());
        const bool unsaved = !doc->m_iDataSaved && doc->m_data.m_iPointCount > 0;
        if (!unsaved && !(stoppedRun && doc->m_iDataSaved))
            continue;
        std::string file = doc->m_strAutoSavePath;
        std::string reasons;
        if (unsaved) {
            const SavedFile saved = engine::SaveRunFile(*doc);
            file = saved.file;
            for (const std::string& r : saved.reasons)
                reasons += (reasons.empty() ? "" : "; ") + r;
        }
        const std::string what = stoppedRun
            ? plat::Format("The run that %s stopped measured %d points", signal.c_str(), doc->m_setup.m_iPointCount)
            : "The data not saved in the window \"" + doc->m_strTitle + "\"";
        const std::string text = file.empty() ? what + "; they could not be saved (" + reasons + ")."
                                              : what + "; they were saved to " + file + ".";
        plat::Log(file.empty() ? plat::LogLevel::Error : plat::LogLevel::Warning, "%s", text.c_str());
        note += "\n\n" + text;
    }
    if (note.empty())
        return;
    note = "The program was ended by " + signal + " at " + m_strStopTime + "." + note;
    if (!plat::LeaveNoteForNextStart(note))
        plat::Log(plat::LogLevel::Error,
                  "the note for the next start could not be written: %s",
                  plat::LastFileError().c_str());
}

void CEcApp::SayExitWritesNotSaved()
{
    if (m_exitRefusals.empty())
        return;
    const std::vector<plat::ProfileRefusal> refused = std::exchange(m_exitRefusals, {});
    for (const plat::ProfileRefusal& r : refused)
        plat::Log(plat::LogLevel::Warning,
                  "%s %s not saved at exit: %s",
                  r.file.c_str(),
                  r.section.empty() ? "the settings" : EntryName(r).c_str(),
                  r.why.c_str());
    // A program that a signal ends leaves the box for its next start.
    if (m_iStopSignal) {
        if (!plat::LeaveNoteForNextStart(NotSavedText(refused)))
            plat::Log(plat::LogLevel::Error,
                      "the note for the next start could not be written: %s",
                      plat::LastFileError().c_str());
        return;
    }
    const plat::MainFrame* frame = GetMainFrame();
    if (frame && !frame->IsDestroyed())
        plat::ShowAppMessage(NotSavedText(refused), plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

void CEcApp::EndExitWrites()
{
    SayExitWritesNotSaved();
    m_pExitMerge.reset();
    m_pExitWait.reset();
}

void CEcApp::NoteProfileRefusal(const plat::ProfileRefusal& refusal)
{
    if (m_pExitWait) {
        m_exitRefusals.push_back(refusal);
        return;
    }
    plat::Log(plat::LogLevel::Warning,
              "%s %s not saved: %s",
              refusal.file.c_str(),
              EntryName(refusal).c_str(),
              refusal.why.c_str());
    if (m_bProfileRefusalShown)
        return;
    m_bProfileRefusalShown = 1;
    plat::ShowAppMessage("The settings could not be saved to " + refusal.file + ": " + refusal.why + ".",
                         plat::MsgButtons::Ok,
                         plat::MsgIcon::Warning);
}

int CEcApp::GetProfileBinary(const std::string& section, const std::string& entry, std::vector<std::uint8_t>& data)
{
    data.clear();
    const std::string letters = GetProfileString(section, entry);
    if (letters.empty())
        return 0;
    return plat::DecodeProfileBinary(letters, data) ? 1 : 0;
}

CEcDoc* CEcApp::GetActiveEcDoc() const
{
    return dynamic_cast<CEcDoc*>(GetActiveDocument());
}

void CEcApp::AutoDetectComPort(int a, int b)
{
    CEcDoc* doc = GetActiveEcDoc();
    if (!doc)
        return;
    const int wasOn = IsAutoscanOnStartup();
    SetAutoscanOnStartup(1);
    doc->ConnectInstrument(a, b);
    SetAutoscanOnStartup(wasOn);
}

int CEcApp::OpenComPort()
{
    CEcDoc* doc = GetActiveEcDoc();
    return doc && doc->OpenComPortNow() ? 1 : 0;
}

const plat::CommandMap& CEcApp::GetCommandMap() const
{
    static const plat::CommandMap map(plat::App::GetCommandMap(),
                                      {
                                          plat::OnCommand(plat::kCmdFileNew, &CEcApp::OnFileNew),
                                          plat::OnUpdateUI(plat::kCmdFileNew, &CEcApp::OnUpdateFileNew),
                                          plat::OnCommand(plat::kCmdFileOpen, &CEcApp::OnFileOpen),
                                          plat::OnCommand(kCmdOldHelp, &CEcApp::OnOldHelp),
                                          plat::OnUpdateUI(kCmdOldHelp, &CEcApp::OnUpdateOldHelp),
                                          plat::OnCommand(plat::kCmdAppAbout, &CEcApp::OnAppAbout),
                                      });
    return map;
}

void CEcApp::OnFileNew()
{
    plat::App::OnFileNew();
    if (m_bInitialised && CM1960::GetShowOnNewDocument() && GetActiveEcDoc() && GetMainFrame())
        GetMainFrame()->RouteCommand(kCmdTechnique);
}

void CEcApp::OnUpdateFileNew(plat::CmdUI* pCmdUI)
{
    pCmdUI->Enable(true);
}

void CEcApp::OnFileOpen()
{
    plat::FileDialogRequest request;
    request.title = "Open";
    request.filter = "QEL binary data files (*.bin)|*.bin|Text files (*.txt)|*.txt|"
                     "Excel Comma Separated Values (*.csv)|*.csv|All Files (*.*)|*.*||";
    request.multiSelect = true;
    request.overwritePrompt = false;
    // Like every data-file dialog it opens in the data folder, which the settings file keeps from
    // the last data file opened or saved; before any, in the working folder.
    request.initialFolder = g_strDataFolder;
    // A typed name that does not exist gets the chosen filter's extension; "All Files" ".bin".
    request.filterExts = { "bin", "txt", "csv", "bin" };
    const plat::FileDialogResult result = plat::Ui().ChooseFile(request);
    if (!result.ok)
        return;
    const int filter = result.filterIndex >= 1 && result.filterIndex <= 4 ? result.filterIndex : 1;
    for (std::string path : result.paths) {
        if (!plat::FileExists(path))
            path += "." + request.filterExts[static_cast<std::size_t>(filter - 1)];
        OpenDocumentFile(path);
    }
}

void CEcApp::OnOldHelp()
{
    m_bUseOldHelp = !m_bUseOldHelp;
    const std::string hlp = m_strBasePath + ".hlp";
    if (!plat::FileExists(hlp)) {
        if (m_bUseOldHelp)
            plat::ShowMessage(hlp, "Error: File Not Found");
        m_bUseOldHelp = 0;
    }
    SetHelpPaths();
}

void CEcApp::OnUpdateOldHelp(plat::CmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bUseOldHelp ? 1 : 0);
}

void CEcApp::OnAppAbout()
{
    CAboutDlg about;
    about.DoModal();
}

void CEcApp::WinHelp(unsigned long data, unsigned command)
{
    plat::ShowAppMessage("Error - CEcApp::WinHelp called directly");
    if (plat::MainFrame* frame = GetMainFrame())
        frame->WinHelp(data, command);
}

std::string CEcApp::GetDefaultMacroText()
{
    return "# Welcome to Macro Command!\r\n"
           "#\r\n"
           "# Use this dialog box to execute a series of commands.\r\n"
           "# This is analogous to batch files in Windows or shell scripts in Unix/Linux.\r\n"
           "# Click the 'Help' button for more information.\r\n"
           "# -------------------------\r\n"
           "\r\n"
           "# Beep three times.\r\n"
           "for: 3       ; comments following ';' are also ignored\r\n"
           "  beep\r\n"
           "  delay: 1\r\n"
           "next         # end of 'for...next' loop\r\n"
           "\r\n"
           "# Run a CV with internal dummy cell (resistor).\r\n"
           "dummyon      # Control > Cell > Test with Internal Dummy Cell\r\n"
           "tech: cv\r\n"
           "ei: 0.1\r\n"
           "eh: 0.1\r\n"
           "el: -0.1\r\n"
           "qt: 0        # Quiet Time\r\n"
           "run\r\n"
           "dummyoff\r\n";
}
