// A document template: makes a document with its child frame and view by the factories it
// was given, owns the documents it made, and names the menu and accelerator resources that
// the main frame shows while one of its documents is active.
//
//     app.AddDocTemplate(plat::DocTemplate::Make<CEcDoc, CChildFrame, CEcView>(738, docString));
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class ChildFrame;
class Document;
class View;

class DocTemplate
{
public:
    /// The fields of the document string, "\n"-separated in this order.
    enum DocStringIndex {
        windowTitle,
        docName,     ///< base of the titles of new documents ("Untitled" when empty)
        fileNewName, ///< the name File > New lists the type under
        filterName,  ///< "Data Files (*.bin)"
        filterExt,   ///< ".bin"
        regFileTypeId,
        regFileTypeName,
    };

    using DocumentFactory = std::function<std::unique_ptr<Document>()>;
    using FrameFactory = std::function<std::unique_ptr<ChildFrame>()>;
    using ViewFactory = std::function<std::unique_ptr<View>()>;

    DocTemplate(int resourceId,
                const std::string& docString,
                DocumentFactory makeDocument,
                FrameFactory makeFrame,
                ViewFactory makeView);
    ~DocTemplate();
    DocTemplate(const DocTemplate&) = delete;
    DocTemplate& operator=(const DocTemplate&) = delete;

    /// A template of default-constructible classes.
    template <class D, class F, class V>
    static std::unique_ptr<DocTemplate> Make(int resourceId, const std::string& docString)
    {
        return std::make_unique<DocTemplate>(
            resourceId,
            docString,
            [] { return std::make_unique<D>(); },
            [] { return std::make_unique<F>(); },
            [] { return std::make_unique<V>(); });
    }

    int GetResourceId() const { return m_resourceId; }
    std::string GetDocString(DocStringIndex index) const;

    /// A new document (empty path: OnNewDocument) or one opened from a file (OnOpenDocument,
    /// then SetPathName), with its frame and view, active. nullptr when the hook fails; the
    /// frame and document are then gone again.
    Document* OpenDocumentFile(const std::string& path, bool makeVisible = true);
    /// Another window (frame and view) on a document.
    ChildFrame* CreateNewFrame(Document* doc);
    /// The view's first update and the frame's activation.
    void InitialUpdateFrame(ChildFrame* frame, Document* doc, bool makeVisible = true);
    /// "Untitled", or the document name followed by a running number.
    void SetDefaultTitle(Document* doc);

    std::vector<Document*> GetDocuments() const;
    /// The open document with this path (compared as absolute, normalised paths).
    Document* FindDocument(const std::string& path) const;

private:
    friend class Document;

    void DestroyDocument(Document* doc);

    int m_resourceId;
    std::vector<std::string> m_docStrings;
    DocumentFactory m_makeDocument;
    FrameFactory m_makeFrame;
    ViewFactory m_makeView;
    std::vector<std::unique_ptr<Document>> m_documents;
    int m_untitledCount = 0;
};

} // namespace plat
