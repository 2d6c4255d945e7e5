/*
 * Builds a document with its frame and view from three factories and keeps the document alive in
 * m_documents. Opening registers the document first, then makes the frame, runs the new or open
 * hook, and last updates and activates the window. The frame is handed to the main frame and owns
 * its view, while the document holds plain pointers to its views. A document leaves the list
 * through DestroyDocument, which Document also calls when it closes or loses its last window.
 */
#include "platform/DocTemplate.h"

#include "platform/App.h"
#include "platform/ChildFrame.h"
#include "platform/Document.h"
#include "platform/MainFrame.h"
#include "platform/RecentFileList.h"
#include "platform/View.h"

#include <algorithm>

namespace plat {

DocTemplate::DocTemplate(int resourceId,
                         const std::string& docString,
                         DocumentFactory makeDocument,
                         FrameFactory makeFrame,
                         ViewFactory makeView)
    : m_resourceId(resourceId)
    , m_makeDocument(std::move(makeDocument))
    , m_makeFrame(std::move(makeFrame))
    , m_makeView(std::move(makeView))
{
    std::size_t start = 0;
    for (;;) {
        const auto nl = docString.find('\n', start);
        // Empty fields are kept because a field's position is its DocStringIndex: "a\n\nb" gives
        // "a", "" and "b".
        m_docStrings.push_back(docString.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
}

DocTemplate::~DocTemplate() = default;

std::string DocTemplate::GetDocString(DocStringIndex index) const
{
    const auto i = static_cast<std::size_t>(index);
    return i < m_docStrings.size() ? m_docStrings[i] : std::string();
}

Document* DocTemplate::OpenDocumentFile(const std::string& path, bool makeVisible)
{
    std::unique_ptr<Document> owned = m_makeDocument();
    if (!owned)
        return nullptr;
    Document* doc = owned.get();
    // Set before a frame exists, because the document reaches DestroyDocument through this pointer
    // when its last window goes.
    doc->m_template = this;
    m_documents.push_back(std::move(owned));

    ChildFrame* frame = CreateNewFrame(doc);
    if (!frame) {
        // No window exists yet whose end would take the document along, so it is removed directly.
        DestroyDocument(doc);
        return nullptr;
    }
    if (path.empty()) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            frame->DestroyWindow();
            return nullptr;
        }
        // Counted only after success, so a refused new document does not use up a number.
        ++m_untitledCount;
    } else {
        if (!doc->OnOpenDocument(path)) {
            frame->DestroyWindow();
            return nullptr;
        }
        doc->SetPathName(path, true);
    }
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

ChildFrame* DocTemplate::CreateNewFrame(Document* doc)
{
    App* app = App::Get();
    MainFrame* main = app ? app->GetMainFrame() : nullptr;
    if (!main || main->IsDestroyed() || !doc)
        return nullptr;
    std::unique_ptr<ChildFrame> frame = m_makeFrame();
    std::unique_ptr<View> view = m_makeView();
    if (!frame || !view)
        return nullptr;
    // Taken before ownership moves to the main frame, which leaves the unique_ptr empty.
    ChildFrame* f = frame.get();
    f->m_view = std::move(view);
    f->m_view->m_frame = f;
    doc->AddView(f->m_view.get());
    main->AddChild(std::move(frame));
    return f;
}

void DocTemplate::InitialUpdateFrame(ChildFrame* frame, Document* doc, bool makeVisible)
{
    if (!frame)
        return;
    for (ChildFrame* f : doc ? doc->GetFrames() : std::vector<ChildFrame*>{ frame })
        f->OnUpdateFrameTitle();
    if (View* v = frame->GetActiveView())
        v->OnInitialUpdate();
    if (makeVisible)
        frame->ActivateFrame();
}

void DocTemplate::SetDefaultTitle(Document* doc)
{
    const std::string name = GetDocString(docName);
    // With the name "Data" and two untitled documents so far, the title is "Data3"; "Untitled"
    // gets no number.
    doc->SetTitle(name.empty() ? "Untitled" : name + std::to_string(m_untitledCount + 1));
}

std::vector<Document*> DocTemplate::GetDocuments() const
{
    std::vector<Document*> docs;
    for (const auto& d : m_documents)
        docs.push_back(d.get());
    return docs;
}

Document* DocTemplate::FindDocument(const std::string& path) const
{
    const std::string wanted = FullPath(path);
    for (const auto& d : m_documents) {
        // Stored paths went through FullPath in SetPathName, so plain equality is enough.
        if (!d->GetPathName().empty() && d->GetPathName() == wanted && d->ShowsFile())
            return d.get();
    }
    return nullptr;
}

void DocTemplate::DestroyDocument(Document* doc)
{
    const auto it =
        std::find_if(m_documents.begin(), m_documents.end(), [doc](const auto& d) { return d.get() == doc; });
    if (it == m_documents.end())
        return;
    // Moved out first, so the document is destroyed on return, when the list no longer holds it.
    std::unique_ptr<Document> dying = std::move(*it);
    m_documents.erase(it);
}

} // namespace plat
