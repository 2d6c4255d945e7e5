// The document: the data behind one or more views, with its title, path and modified flag.
// The template creates it with its frame and view; the hooks below are where a document
// class reads, writes, refuses to close and cleans up. Closing destroys the document.
#pragma once

#include "platform/CmdTarget.h"

#include <string>
#include <vector>

namespace plat {

class ChildFrame;
class DocTemplate;
class View;

class Document : public CmdTarget
{
public:
    Document();
    ~Document() override;

    const std::string& GetTitle() const { return m_title; }
    /// Sets the title and renews the titles of the document's windows.
    virtual void SetTitle(const std::string& title);
    const std::string& GetPathName() const { return m_path; }
    /// Sets the path (made absolute), the title to its file name and, when addToMru is set,
    /// puts the file at the top of the recent-file list.
    virtual void SetPathName(const std::string& path, bool addToMru = true);
    bool IsModified() const { return m_modified; }
    /// Whether the document still shows the contents of its file: opening that file again then
    /// brings its window forward. A document whose contents were replaced (a result of its own)
    /// says no, and the file opens in a new document.
    virtual bool ShowsFile() const { return true; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    DocTemplate* GetDocTemplate() const { return m_template; }
    const std::vector<View*>& GetViews() const { return m_views; }
    /// The frames of the document's views, in the order the views were added.
    std::vector<ChildFrame*> GetFrames() const;
    /// Calls OnUpdate of every view except sender.
    void UpdateAllViews(View* sender, long hint = 0, void* hintObject = nullptr);

    /// File > New. The default empties the contents and clears the modified flag.
    virtual bool OnNewDocument();
    /// Opening a file. The default checks that the file can be read (a box says when it
    /// cannot), empties the contents and clears the modified flag.
    virtual bool OnOpenDocument(const std::string& path);
    /// Saving to a file. The default writes nothing and clears the modified flag.
    virtual bool OnSaveDocument(const std::string& path);
    /// Closes the document: destroys its windows and then the document itself, so an
    /// override that goes on closing returns at once after calling this.
    virtual void OnCloseDocument();
    /// Whether frame may close; the document's last window asks SaveModified.
    virtual bool CanCloseFrame(ChildFrame* frame);
    /// Asks to save a modified document ("Save changes to <title>?" with Yes, No and Cancel);
    /// false when the user cancels or the save fails.
    virtual bool SaveModified();
    /// Empties the document's data.
    virtual void DeleteContents();

    /// Saves to path; an empty path asks for one with the file chooser. False on cancel or
    /// failure.
    bool DoSave(const std::string& path);
    /// File > Save: to the document's path, or asking for one when it has none.
    bool DoFileSave();

protected:
    const CommandMap& GetCommandMap() const override;
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

private:
    friend class ChildFrame;
    friend class DocTemplate;
    friend class MainFrame;
    friend class View;

    void AddView(View* view);
    void RemoveView(View* view);
    /// A window of the document was destroyed; the document goes with its last one.
    void OnFrameDestroyed();

    DocTemplate* m_template = nullptr;
    std::vector<View*> m_views;
    std::string m_title;
    std::string m_path;
    bool m_modified = false;
    bool m_closing = false;
};

} // namespace plat
