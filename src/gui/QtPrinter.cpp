// Print documents on a QPrinter: each page is drawn into an image at the page's resolution
// (QPainterDC, so every raster operation works as on the screen) and placed on the page when it
// ends; the printer's painter starts with the first page output.
#include "gui/QtPrinter.h"

#include "gui/QPainterDC.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <cmath>
#include <memory>

namespace gui {

namespace {

class QtPrintJob : public plat::PrintJob
{
public:
    QtPrintJob(std::unique_ptr<QPrinter> printer, int dpi)
        : m_printer(std::move(printer))
        , m_dpi(dpi)
    { }

    ~QtPrintJob() override
    {
        if (m_painter.isActive())
            m_printer->abort();
    }

    plat::DrawContext* StartPage() override
    {
        if (m_page || m_ended)
            return nullptr;
        const QRect area = m_printer->pageLayout().fullRectPixels(m_dpi);
        if (area.width() <= 0 || area.height() <= 0)
            return nullptr;
        m_page = std::make_unique<QPainterDC>(area.width(), area.height(), m_dpi, true, plat::RGB(255, 255, 255));
        if (!m_page->IsValid()) {
            m_page.reset();
            return nullptr;
        }
        return m_page.get();
    }

    bool EndPage() override
    {
        if (!m_page)
            return false;
        const QImage image = m_page->Image().copy();
        m_page.reset();
        if (m_pages == 0 ? !m_painter.begin(m_printer.get()) : !m_printer->newPage())
            return false;
        DrawPageImage(m_painter, image, m_printer->width(), m_printer->height());
        ++m_pages;
        return true;
    }

    void DiscardPage() override { m_page.reset(); }

    bool EndDoc() override
    {
        if (m_ended)
            return false;
        m_ended = true;
        m_page.reset();
        return m_painter.isActive() ? m_painter.end() : m_pages == 0;
    }

    int PageCount() const override { return m_pages; }

private:
    std::unique_ptr<QPrinter> m_printer;
    int m_dpi;
    QPainter m_painter;
    std::unique_ptr<QPainterDC> m_page;
    int m_pages = 0;
    bool m_ended = false;
};

} // namespace

QtPrinter::QtPrinter(std::string pdfPath, bool landscape, int dpi)
    : m_pdfPath(std::move(pdfPath))
    , m_landscape(landscape)
    , m_dpi(dpi)
{ }

std::unique_ptr<plat::PrintJob> QtPrinter::StartDoc(const std::string& name)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!m_pdfPath.empty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(m_pdfPath));
        printer->setCreator(QStringLiteral("EcStudio"));
    } else if (!printer->isValid()) {
        return nullptr;
    }
    printer->setDocName(QString::fromStdString(name));
    printer->setFullPage(true);
    printer->setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), m_landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    return std::make_unique<QtPrintJob>(std::move(printer), m_dpi);
}

} // namespace gui
