// The printer in use, the recording printer and the print batch.
#include "platform/print.h"

#include "platform/RecordingDC.h"

namespace plat {

namespace {

// Null stands for the default recording printer, so CurrentPrinter always has something to return.
// The pointer is not owned: an installed printer must be replaced here before it is destroyed.
Printer* g_printer = nullptr;

} // namespace

Printer& CurrentPrinter()
{
    return g_printer ? *g_printer : DefaultRecordingPrinter();
}

void SetPrinter(Printer* printer)
{
    g_printer = printer;
}

RecordingPrinter& DefaultRecordingPrinter()
{
    static RecordingPrinter printer;
    return printer;
}

// ---- RecordingPrinter ---------------------------------------------------------------------------

class RecordingJob : public PrintJob
{
public:
    // The page size is copied, so a later SetPage leaves a running document alone. The document is
    // held by index because a further StartDoc may reallocate the vector and would leave a
    // reference dangling.
    RecordingJob(RecordingPrinter& printer, std::size_t index)
        : m_printer(printer)
        , m_index(index)
        , m_width(printer.m_width)
        , m_height(printer.m_height)
        , m_dpi(printer.m_dpi)
    { }

    DrawContext* StartPage() override
    {
        if (m_page || m_ended)
            return nullptr;
        m_page = std::make_unique<RecordingDC>(m_width, m_height, m_dpi, true);
        return m_page.get();
    }

    bool EndPage() override
    {
        if (!m_page)
            return false;
        // The log has to be taken before the reset, which destroys the context that StartPage
        // handed out.
        Doc().pages.push_back(m_page->LogicalLog());
        m_page.reset();
        return true;
    }

    void DiscardPage() override { m_page.reset(); }

    bool EndDoc() override
    {
        if (m_ended)
            return false;
        // A page still open is dropped, not output: two ended pages and an open one leave a
        // document of two.
        m_page.reset();
        m_ended = true;
        Doc().ended = true;
        return true;
    }

    int PageCount() const override { return static_cast<int>(m_printer.m_documents[m_index].pages.size()); }

private:
    RecordingPrinter::Document& Doc() { return m_printer.m_documents[m_index]; }

    RecordingPrinter& m_printer;
    std::size_t m_index;
    int m_width;
    int m_height;
    int m_dpi;
    std::unique_ptr<RecordingDC> m_page;
    bool m_ended = false;
};

RecordingPrinter::RecordingPrinter(int width, int height, int dpi)
    : m_width(width)
    , m_height(height)
    , m_dpi(dpi)
{ }

std::unique_ptr<PrintJob> RecordingPrinter::StartDoc(const std::string& name)
{
    if (m_offline)
        return nullptr;
    m_documents.push_back({ name, {}, false });
    return std::make_unique<RecordingJob>(*this, m_documents.size() - 1);
}

bool RecordingPrinter::Preview(const std::string& name, const std::function<bool(DrawContext&)>& draw)
{
    if (m_offline)
        return false;
    RecordingDC page(m_width, m_height, m_dpi, true);
    Document preview{ name, {}, false };
    // When draw refuses the page, the preview is still kept, with no pages, and the call returns
    // true.
    if (draw(page))
        preview.pages.push_back(page.LogicalLog());
    m_previews.push_back(std::move(preview));
    return true;
}

int RecordingPrinter::PageCount() const
{
    int pages = 0;
    for (const Document& d : m_documents)
        pages += static_cast<int>(d.pages.size());
    return pages;
}

// ---- PrintBatch ---------------------------------------------------------------------------------

namespace {

// A document started inside a batch: its pages go to the batch's one document.
class BatchPart : public PrintJob
{
public:
    explicit BatchPart(PrintJob& whole)
        : m_whole(whole)
    { }

    DrawContext* StartPage() override { return m_whole.StartPage(); }
    bool EndPage() override { return m_whole.EndPage(); }
    void DiscardPage() override { m_whole.DiscardPage(); }
    // Ending a part leaves the shared document open for the next one; whether it was written is
    // known only from PrintBatch::End.
    bool EndDoc() override { return true; }
    int PageCount() const override { return m_whole.PageCount(); }

private:
    PrintJob& m_whole;
};

} // namespace

PrintBatch::PrintBatch(const std::string& name)
    : m_previous(&CurrentPrinter())
    , m_name(name)
{
    // m_previous is read before this line; afterwards CurrentPrinter would return the batch itself
    // and StartDoc would call itself without end.
    SetPrinter(this);
}

PrintBatch::~PrintBatch()
{
    (void)End();
}

std::unique_ptr<PrintJob> PrintBatch::StartDoc(const std::string& name)
{
    (void)name;
    if (m_ended)
        return nullptr;
    if (!m_started) {
        // Set before the attempt, so a printer that refuses is asked once and later calls return
        // null as well.
        m_started = true;
        m_job = m_previous->StartDoc(m_name);
    }
    return m_job ? std::make_unique<BatchPart>(*m_job) : nullptr;
}

bool PrintBatch::Prepare(const std::string& name)
{
    (void)name;
    // The first answer holds for the batch: after a cancel (0), later calls return false without
    // asking again.
    if (m_prepared < 0)
        m_prepared = m_previous->Prepare(m_name) ? 1 : 0;
    return m_prepared == 1;
}

bool PrintBatch::End()
{
    if (m_ended)
        return m_result;
    m_ended = true;
    SetPrinter(m_previous);
    if (m_job)
        m_result = m_job->EndDoc();
    else
        m_result = !m_started;
    // Parts refer to this job and must not be used from here on; PageCount returns 0 afterwards.
    m_job.reset();
    return m_result;
}

int PrintBatch::PageCount() const
{
    return m_job ? m_job->PageCount() : 0;
}

} // namespace plat
