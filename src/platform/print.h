// Printing: the printer chosen for the application starts print documents, and a document
// takes pages one after the other, each drawn on a device context of its own. The Qt front end
// installs a printer (a real printer or a PDF file); headless code and tests use
// RecordingPrinter, which keeps each page's drawing as the RecordingDC log.
#pragma once

#include "platform/DrawContext.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

/// One print document. Pages come in order: StartPage, drawing on the context it returns,
/// then EndPage (the page is output) or DiscardPage (nothing of it is output). EndDoc
/// finishes the document; destroying a document that was not ended abandons it.
class PrintJob
{
public:
    virtual ~PrintJob() = default;

    /// The context of the next page, valid until EndPage or DiscardPage; null when the page
    /// cannot be made (or a page is already open).
    virtual DrawContext* StartPage() = 0;
    [[nodiscard]] virtual bool EndPage() = 0;
    virtual void DiscardPage() = 0;
    /// Writes the document out; false when it could not be (nothing useful was written).
    [[nodiscard]] virtual bool EndDoc() = 0;
    /// Pages output so far.
    virtual int PageCount() const = 0;
};

class Printer
{
public:
    virtual ~Printer() = default;
    /// Starts a document named name (shown in the printer's queue); null when the printer
    /// cannot start one.
    virtual std::unique_ptr<PrintJob> StartDoc(const std::string& name) = 0;
    /// Why the last document could not be started or written, when the printer knows it ("write
    /// /x/out.pdf: is a pipe"); empty otherwise.
    virtual std::string Refusal() const { return {}; }
    /// Print Setup: the user chooses the printer and its page in the platform's dialog. False
    /// when cancelled (the choice stays as it was) or when there is nothing to choose.
    virtual bool Setup() { return false; }
    /// Readies the printer for a document printed without a Print dialog (name as for
    /// StartDoc): the printer chosen with Setup, else the default printer. With neither, the
    /// print dialog asks for one, offering a PDF file. A printer that is a file asks for the
    /// file of each document, and before replacing one. False when it was cancelled.
    virtual bool Prepare(const std::string& name)
    {
        (void)name;
        return true;
    }
    /// A page as this printer prints it, drawn by draw on a context of the printer's page
    /// (IsPrinting() set), shown on the screen until the user closes it; the user may print it
    /// from there, draw then drawing again for the printer. draw returns false for a page it
    /// refused. False when nothing could be shown.
    virtual bool Preview(const std::string& name, const std::function<bool(DrawContext&)>& draw)
    {
        (void)name;
        (void)draw;
        return false;
    }
};

/// The printer in use. Until a front end installs one, a process-wide RecordingPrinter.
Printer& CurrentPrinter();
/// Installs a printer (not owned); nullptr returns to the process-wide RecordingPrinter.
void SetPrinter(Printer* printer);

/// A printer for tests and unattended runs: every page drawn on a RecordingDC of the page size
/// (A4 landscape at 300 dpi unless told otherwise), its log kept when the page ends.
class RecordingPrinter : public Printer
{
public:
    struct Document
    {
        std::string name;
        std::vector<std::vector<std::string>> pages; ///< logical logs of the pages output
        bool ended = false;
    };

    explicit RecordingPrinter(int width = 3508, int height = 2480, int dpi = 300);

    std::unique_ptr<PrintJob> StartDoc(const std::string& name) override;
    /// Draws the page on a RecordingDC of the page size and keeps its log as a preview.
    bool Preview(const std::string& name, const std::function<bool(DrawContext&)>& draw) override;

    /// Page size for the documents started from now on (a portrait page: height > width).
    void SetPage(int width, int height) { m_width = width, m_height = height; }
    /// Makes StartDoc fail, as a printer that is not there does.
    void SetOffline(bool offline) { m_offline = offline; }

    const std::vector<Document>& Documents() const { return m_documents; }
    /// The previews shown, one page each (not ended: nothing was printed).
    const std::vector<Document>& Previews() const { return m_previews; }
    /// Pages output in every document.
    int PageCount() const;
    void Reset()
    {
        m_documents.clear();
        m_previews.clear();
    }

private:
    friend class RecordingJob;
    std::vector<Document> m_documents;
    std::vector<Document> m_previews;
    int m_width;
    int m_height;
    int m_dpi;
    bool m_offline = false;
};

RecordingPrinter& DefaultRecordingPrinter();

/// Gathers the documents started while it lives into one document of the printer in use: a
/// command that prints several times (one document each) gives one printout of all its pages,
/// e.g. one PDF file. It installs itself as the printer; End, or its destructor, ends the
/// gathered document and puts the previous printer back.
class PrintBatch : public Printer
{
public:
    explicit PrintBatch(const std::string& name);
    ~PrintBatch() override;
    PrintBatch(const PrintBatch&) = delete;
    PrintBatch& operator=(const PrintBatch&) = delete;

    std::unique_ptr<PrintJob> StartDoc(const std::string& name) override;
    /// The printer in use is readied once for the whole batch.
    bool Prepare(const std::string& name) override;
    std::string Refusal() const override { return m_previous->Refusal(); }

    /// Ends the gathered document and restores the printer; false when the document could not
    /// be written. Later calls return the first result.
    [[nodiscard]] bool End();
    /// Pages output so far.
    int PageCount() const;

private:
    Printer* m_previous;
    std::string m_name;
    std::unique_ptr<PrintJob> m_job; ///< started with the first page
    bool m_started = false;
    bool m_ended = false;
    bool m_result = true;
    int m_prepared = -1; ///< the answer of the printer's Prepare, -1 before it was asked
};

} // namespace plat
