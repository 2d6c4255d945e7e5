/*
 * Keeps the application's documents and windows together from start-up to exit. Opening a named
 * file runs through OpenDocumentFile, whether the name comes from the command line, the file
 * chooser or the recent-file list; it first looks for an open document and then picks a template
 * by extension. Menu commands reach their handlers through the table in GetCommandMap, and profile
 * calls go on to the INI functions with m_profileName. Templates must be added before anything can
 * open, and LoadStdProfileSettings must run before recent files are kept.
 */
#include "platform/App.h"

#include "platform/ChildFrame.h"
#include "platform/CommandLineInfo.h"
#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/MainFrame.h"
#include "platform/RecentFileList.h"
#include "platform/basepath.h"
#include "platform/cmdids.h"
#include "platform/frontend.h"
#include "platform/print.h"
#include "platform/profile.h"
#include "platform/pump.h"
#include "platform/ui.h"

#include <filesystem>

namespace plat {

namespace {

// Does not own the object; the constructor sets it and the destructor clears it.
App* g_app = nullptr;

} // namespace

App::App()
    : m_profileName(BasePath() + ".ini")
{
    g_app = this;
}

App::~App()
{
    // Windows first: their views leave the documents, which the templates then destroy.
    m_mainFrame.reset();
    // Cleared by hand while Get() still returns this object, so code run by the documents'
    // destruction can still reach the application.
    m_templates.clear();
    // A later App may have taken the pointer over; then it is left alone.
    if (g_app == this)
        g_app = nullptr;
}

App* App::Get()
{
    return g_app;
}

bool App::InitInstance()
{
    return true;
}

int App::ExitInstance()
{
    WriteRecentFileList();
    return m_exitCode;
}

void App::WriteRecentFileList()
{
    if (m_recentFiles)
        m_recentFiles->WriteList(*this);
}

bool App::OnIdle(long count)
{
    // A destroyed frame can still be held by m_mainFrame, hence the second test.
    if (count == 0 && m_mainFrame && !m_mainFrame->IsDestroyed())
        m_mainFrame->UpdateCommandUI();
    return false;
}

bool App::RunIdle(long count)
{
    if (InsidePump())
        return false;
    return OnIdle(count);
}

void App::OnStopSignal(int sig)
{
    // The signal is reported at every later pass, so this test keeps an exit code already posted.
    // Signal 15 gives 128 + 15 = 143.
    if (!m_quitPosted)
        PostQuit(128 + sig);
}

void App::PostQuit(int exitCode)
{
    // Flag and code are stored before the front end is told, so anything it runs from Quit already
    // sees them. Without a front end they alone carry the request.
    m_quitPosted = true;
    m_exitCode = exitCode;
    if (FrontEnd* fe = GetFrontEnd())
        fe->Quit(exitCode);
}

void App::ParseCommandLine(CommandLineInfo& info) const
{
    // "-x" arrives as "x" with flag set, a file name arrives unchanged. With no arguments info
    // keeps its defaults, which lead to a new document.
    for (std::size_t i = 0; i < m_args.size(); ++i) {
        const std::string& arg = m_args[i];
        const bool flag = CommandLineInfo::IsFlag(arg);
        info.ParseParam(flag ? arg.substr(1) : arg, flag, i + 1 == m_args.size());
    }
}

bool App::ProcessShellCommand(CommandLineInfo& info)
{
    switch (info.m_shellCommand) {
    case CommandLineInfo::FileNew:
        // Goes through the command table so that a derived class's own File > New entry is the one
        // that runs. The handler returns nothing, so success is judged by the main frame.
        if (!OnCmdMsg(kCmdFileNew))
            OnFileNew();
        return m_mainFrame != nullptr && !m_mainFrame->IsDestroyed();
    case CommandLineInfo::FileOpen: {
        bool opened = false;
        // A failure does not stop the loop: one file opened out of three gives true.
        for (const auto& file : info.m_files) {
            if (OpenDocumentFile(file))
                opened = true;
        }
        return opened;
    }
    case CommandLineInfo::FileNothing:
        break;
    }
    return true;
}

void App::AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate)
{
    // The order of adding matters: the first template serves File > New and the files whose
    // extension matches no template.
    m_templates.push_back(std::move(docTemplate));
}

std::vector<DocTemplate*> App::GetDocTemplates() const
{
    // The pointers stay owned by m_templates.
    std::vector<DocTemplate*> templates;
    for (const auto& t : m_templates)
        templates.push_back(t.get());
    return templates;
}

Document* App::OpenDocumentFile(const std::string& path)
{
    if (path.empty() || m_templates.empty())
        return nullptr;
    // All templates are asked before one is chosen, so a file opened through another template is
    // still found.
    for (const auto& t : m_templates) {
        if (Document* open = t->FindDocument(path)) {
            if (!open->GetFrames().empty())
                open->GetFrames().front()->ActivateFrame();
            return open;
        }
    }
    // The template whose extension the file carries, else the first.
    DocTemplate* chosen = m_templates.front().get();
    for (const auto& t : m_templates) {
        const std::string ext = t->GetDocString(DocTemplate::filterExt);
        // Compares the end of the path, case-sensitively: for "/tmp/a.bin" (10 characters) and
        // ".bin" it compares from position 6. The size test keeps the unsigned subtraction from
        // wrapping on short paths.
        if (!ext.empty() && path.size() >= ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0) {
            chosen = t.get();
            break;
        }
    }
    return chosen->OpenDocumentFile(path);
}

Document* App::GetActiveDocument() const
{
    const ChildFrame* child = m_mainFrame ? m_mainFrame->MDIGetActive() : nullptr;
    return child ? child->GetActiveDocument() : nullptr;
}

std::vector<Document*> App::GetDocuments() const
{
    // The result is a separate vector, so SaveAllModified and CloseAllDocuments can walk it while
    // the set of open documents changes.
    std::vector<Document*> docs;
    for (const auto& t : m_templates) {
        for (Document* d : t->GetDocuments())
            docs.push_back(d);
    }
    return docs;
}

bool App::SaveAllModified()
{
    for (Document* d : GetDocuments()) {
        // The first refusal ends the pass; documents asked before it are not rolled back.
        if (!d->SaveModified())
            return false;
    }
    return true;
}

void App::CloseAllDocuments(bool)
{
    for (Document* d : GetDocuments())
        d->OnCloseDocument();
}

void App::SetMainFrame(std::unique_ptr<MainFrame> frame)
{
    // A frame set earlier is destroyed by this assignment.
    m_mainFrame = std::move(frame);
}

void App::LoadStdProfileSettings(int mruCount)
{
    m_recentFiles = std::make_unique<RecentFileList>(mruCount);
    m_recentFiles->ReadList(*this);
}

void App::AddToRecentFileList(const std::string& path)
{
    if (m_recentFiles)
        m_recentFiles->Add(path);
}

std::string App::GetProfileString(const std::string& section, const std::string& entry, const std::string& def)
{
    // Qualified because the plain name would find this class's member, which takes no file name.
    return plat::GetProfileString(m_profileName, section, entry, def);
}

bool App::WriteProfileString(const std::string& section,
                             std::optional<std::string> entry,
                             std::optional<std::string> value)
{
    // The entry is tested first, so a missing entry removes the section even when a value is
    // given. An empty string counts as a value and is written.
    if (!entry)
        return DeleteProfileSection(m_profileName, section);
    if (!value)
        return DeleteProfileEntry(m_profileName, section, *entry);
    return plat::WriteProfileString(m_profileName, section, *entry, *value);
}

int App::GetProfileInt(const std::string& section, const std::string& entry, int def)
{
    return plat::GetProfileInt(m_profileName, section, entry, def);
}

bool App::WriteProfileInt(const std::string& section, const std::string& entry, int value)
{
    return plat::WriteProfileInt(m_profileName, section, entry, value);
}

const CommandMap& App::GetCommandMap() const
{
    // Static because the map is returned by reference and derived tables keep its address.
    static const CommandMap map(CmdTarget::GetCommandMap(),
                                {
                                    OnCommand(kCmdFileNew, &App::OnFileNew),
                                    OnCommand(kCmdFileOpen, &App::OnFileOpen),
                                    OnCommandRange(kCmdFileMruFirst, kCmdFileMruLast, &App::OnOpenRecentFile),
                                    OnCommand(kCmdAppExit, &App::OnAppExit),
                                    OnCommand(kCmdFilePrintSetup, &App::OnFilePrintSetup),
                                });
    return map;
}

void App::OnFileNew()
{
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile({});
}

void App::OnFileOpen()
{
    FileDialogRequest request;
    request.title = "Open";
    for (const auto& t : m_templates) {
        const std::string name = t->GetDocString(DocTemplate::filterName);
        const std::string ext = t->GetDocString(DocTemplate::filterExt);
        // A template named "Data" with ".bin" adds "Data|*.bin|"; the double bar after "All Files"
        // closes the list.
        if (!name.empty() && !ext.empty())
            request.filter += name + "|*" + ext + "|";
    }
    request.filter += "All Files (*.*)|*.*||";
    const FileDialogResult result = Ui().ChooseFile(request);
    if (!result.ok)
        return;
    for (const auto& path : result.paths)
        OpenDocumentFile(path);
}

void App::OnOpenRecentFile(int id)
{
    if (!m_recentFiles)
        return;
    // The first id of the range is index 0. The path is held as a copy, so it stays valid if
    // opening changes the list.
    const int index = id - kCmdFileMruFirst;
    const std::string path = (*m_recentFiles)[index];
    if (path.empty())
        return;
    if (!OpenDocumentFile(path))
        m_recentFiles->Remove(index);
}

void App::OnAppExit()
{
    if (m_mainFrame && !m_mainFrame->IsDestroyed())
        m_mainFrame->OnClose();
}

void App::OnFilePrintSetup()
{
    (void)CurrentPrinter().Setup();
}

} // namespace plat
