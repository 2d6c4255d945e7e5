/*
 * Keeps a document's title, path and modified flag and links it to its views, which it does not
 * own. Saving runs through DoSave, which asks for a path if needed, calls the OnSaveDocument hook
 * and then adopts the path. Closing first offers to save, then destroys the frames and has the
 * template delete the document. Because of that, nothing may touch the object after
 * OnCloseDocument or OnFrameDestroyed has handed it to the template.
 */
#include "platform/Document.h"

#include "platform/App.h"
#include "platform/ChildFrame.h"
#include "platform/DocTemplate.h"
#include "platform/RecentFileList.h"
#include "platform/View.h"
#include "platform/cmdids.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace plat {

Document::Document() = default;

Document::~Document()
{
    // Views outlive their document only while their frames are torn down with it.
    for (View* v : m_views)
        v->m_document = nullptr;
}

void Document::SetTitle(const std::string& title)
{
    m_title = title;
    for (ChildFrame* f : GetFrames())
        f->OnUpdateFrameTitle();
}

void Document::SetPathName(const std::string& path, bool addToMru)
{
    m_path = FullPath(path);
    SetTitle(std::filesystem::path(m_path).filename().string());
    if (addToMru && App::Get())
        App::Get()->AddToRecentFileList(m_path);
}

std::vector<ChildFrame*> Document::GetFrames() const
{
    std::vector<ChildFrame*> frames;
    for (View* v : m_views) {
        ChildFrame* f = v->GetParentFrame();
        // A frame is listed once even if several views share it.
        if (f && std::find(frames.begin(), frames.end(), f) == frames.end())
            frames.push_back(f);
    }
    return frames;
}

void Document::UpdateAllViews(View* sender, long hint, void* hintObject)
{
    // A view may change the list while it updates (rare); walk a copy.
    const std::vector<View*> views = m_views;
    for (View* v : views) {
        if (v != sender)
            v->OnUpdate(sender, hint, hintObject);
    }
}

bool Document::OnNewDocument()
{
    DeleteContents();
    m_modified = false;
    return true;
}

bool Document::OnOpenDocument(const std::string& path)
{
    // A pipe or a device is not opened: its open could wait for ever.
    std::string kind = NotAFile(path);
    // A folder goes on to the open attempt below; other kinds are refused with the reason from
    // NotAFile.
    if (kind == "is a folder")
        kind.clear();
    std::ifstream in;
    std::string why = kind.empty() ? std::string() : ": it " + kind;
    if (kind.empty()) {
        // Cleared so that an error left by an earlier call is not reported as the reason for this
        // one.
        errno = 0;
        in.open(path, std::ios::binary);
        // The system's reason: a missing file, a link in a loop, a file that may not be read.
        if (!in.is_open() && errno != 0)
            why = std::string(": ") + std::strerror(errno);
    }
    if (!in.is_open()) {
        ShowAppMessage("Cannot open the file \"" + path + "\"" + why + ".", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    // Reached only once the file has opened, so a failure leaves the present contents alone. The
    // stream merely tests access; an override reads the data itself.
    DeleteContents();
    m_modified = false;
    return true;
}

bool Document::OnSaveDocument(const std::string&)
{
    m_modified = false;
    return true;
}

void Document::OnCloseDocument()
{
    // While a view is drawing, the request is dropped and not repeated later.
    for (View* v : m_views) {
        if (v->IsDrawing())
            return;
    }
    // Keeps OnFrameDestroyed from deleting the document when its last frame goes, as the lines
    // below still use it.
    m_closing = true;
    for (ChildFrame* f : GetFrames())
        f->DestroyWindow();
    DeleteContents();
    // DestroyDocument deletes this object, so no member may be used afterwards. Without a template
    // the document lives on and the flag is taken back.
    if (m_template)
        m_template->DestroyDocument(this);
    else
        m_closing = false;
}

bool Document::CanCloseFrame(ChildFrame* frame)
{
    for (ChildFrame* f : GetFrames()) {
        // Another window keeps the document open, so there is nothing to ask yet.
        if (f != frame)
            return true;
    }
    return SaveModified();
}

bool Document::SaveModified()
{
    if (!m_modified)
        return true;
    const Answer a = ShowAppMessage("Save changes to " + m_title + "?", MsgButtons::YesNoCancel, MsgIcon::Warning);
    if (a == Answer::Cancel)
        return false;
    // The changes are given up, but the modified flag stays set.
    if (a == Answer::No)
        return true;
    return DoFileSave();
}

void Document::DeleteContents()
{ }

bool Document::DoSave(const std::string& path)
{
    std::string target = path;
    if (target.empty()) {
        FileDialogRequest request;
        request.save = true;
        request.title = "Save As";
        request.fileName = m_path.empty() ? m_title : m_path;
        if (m_template) {
            const std::string name = m_template->GetDocString(DocTemplate::filterName);
            const std::string ext = m_template->GetDocString(DocTemplate::filterExt);
            if (!name.empty() && !ext.empty()) {
                // "Data Files (*.bin)" and ".bin" give "Data Files (*.bin)|*.bin|All Files
                // (*.*)|*.*||", with "bin" as the default extension.
                request.filter = name + "|*" + ext + "|All Files (*.*)|*.*||";
                request.defaultExt = ext.substr(ext.find_first_not_of('.'));
            }
        }
        const FileDialogResult result = Ui().ChooseFile(request);
        if (!result.ok || result.paths.empty())
            return false;
        target = result.paths.front();
    }
    // A failed save leaves the old path and title in place.
    if (!OnSaveDocument(target))
        return false;
    SetPathName(target);
    return true;
}

bool Document::DoFileSave()
{
    return DoSave(m_path);
}

const CommandMap& Document::GetCommandMap() const
{
    // Built once, on the first call. The base map is named with its class because an unqualified
    // call would dispatch back to this function.
    static const CommandMap map(CmdTarget::GetCommandMap(),
                                {
                                    OnCommand(kCmdFileClose, &Document::OnFileClose),
                                    OnCommand(kCmdFileSave, &Document::OnFileSave),
                                    OnCommand(kCmdFileSaveAs, &Document::OnFileSaveAs),
                                });
    return map;
}

void Document::OnFileClose()
{
    if (!SaveModified())
        return;
    OnCloseDocument();
}

void Document::OnFileSave()
{
    DoFileSave();
}

void Document::OnFileSaveAs()
{
    // The empty path makes DoSave ask even when the document already has one.
    DoSave({});
}

void Document::AddView(View* view)
{
    m_views.push_back(view);
    view->m_document = this;
}

void Document::RemoveView(View* view)
{
    // A view that is not in the list leaves it unchanged, but still loses its document pointer.
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
    view->m_document = nullptr;
}

void Document::OnFrameDestroyed()
{
    // During OnCloseDocument m_closing is set and the deletion is left to that function.
    if (!m_closing && m_views.empty() && m_template)
        m_template->DestroyDocument(this);
}

} // namespace plat
