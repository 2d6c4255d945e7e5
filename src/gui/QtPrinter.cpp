// Print documents on a QPrinter: each page is drawn into an image at the page's resolution
// (QPainterDC, so every raster operation works as on the screen) and placed on the page when it
// ends; the printer's painter starts with the first page output. The printer and its page are
// chosen in Qt's print dialog.
#include "gui/QtPrinter.h"

#include "gui/QPainterDC.h"
#include "platform/files.h"
#include "platform/log.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <cmath>
#include <memory>

namespace gui {

namespace {

// A PDF file named after the document, in the folder the program works in: its file name
// without the extension of the system's files, so that the decimals of a name stay
// ("cv_0.05Vs" and "cv_0.1Vs" print to files of their own).
QString PdfFileFor(const std::string& name)
{
    const std::string file =
        QFileInfo(QString::fromStdString(name.empty() ? "printout" : name)).fileName().toStdString();
    const std::string base = file.substr(0, plat::SystemExtensionDot(file));
    return QDir::current().absoluteFilePath(QString::fromStdString(base) + ".pdf");
}

class QtPrintJob : public plat::PrintJob
{
public:
    QtPrintJob(std::shared_ptr<QPrinter> printer, int dpi)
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
    std::shared_ptr<QPrinter> m_printer;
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

QtPrinter::~QtPrinter() = default;

bool QtPrinter::HasDefaultPrinter() const
{
    return !QPrinterInfo::defaultPrinter().isNull();
}

std::shared_ptr<QPrinter> QtPrinter::MakePrinter(bool pdf) const
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    if (pdf)
        printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setCreator(QStringLiteral("EcStudio"));
    printer->setFullPage(true);
    printer->setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), m_landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    return printer;
}

std::shared_ptr<QPrinter> QtPrinter::PrinterFor(const std::string& name, bool fileWithoutPrinter) const
{
    std::shared_ptr<QPrinter> printer;
    if (!m_pdfPath.empty()) {
        printer = MakePrinter(true);
        printer->setOutputFileName(QString::fromStdString(m_pdfPath));
    } else if (m_chosen) {
        printer = m_chosen;
    } else if (fileWithoutPrinter && !HasDefaultPrinter()) {
        printer = MakePrinter(true);
        printer->setOutputFileName(PdfFileFor(name));
    } else {
        printer = MakePrinter(false);
        if (!printer->isValid())
            return nullptr;
    }
    printer->setDocName(QString::fromStdString(name));
    // A PDF file is written only over a regular file or under a new name: Qt's open of a pipe
    // would wait for a reader, the program with it.
    m_refusal.clear();
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        const std::string file = printer->outputFileName().toStdString();
        if (const std::string why = plat::NotAFile(file); !why.empty()) {
            m_refusal = "write " + file + ": " + why;
            (void)plat::NoteFileFailure("write", file, why);
            plat::Log(plat::LogLevel::Warning, "the printout could not be made: %s", m_refusal.c_str());
            return nullptr;
        }
    }
    return printer;
}

std::unique_ptr<plat::PrintJob> QtPrinter::StartDoc(const std::string& name)
{
    std::shared_ptr<QPrinter> printer = PrinterFor(name, false);
    if (!printer)
        return nullptr;
    return std::make_unique<QtPrintJob>(std::move(printer), m_dpi);
}

bool QtPrinter::RunDialog(bool setupOnly, const std::string& name)
{
    // The dialog works on a copy of the choice, so that Cancel leaves it as it was.
    std::shared_ptr<QPrinter> printer = MakePrinter(!HasDefaultPrinter());
    if (m_chosen) {
        printer->setPrinterName(m_chosen->printerName());
        printer->setOutputFormat(m_chosen->outputFormat());
        printer->setOutputFileName(m_chosen->outputFileName());
        printer->setPageLayout(m_chosen->pageLayout());
        printer->setColorMode(m_chosen->colorMode());
    }
    if (printer->outputFormat() == QPrinter::PdfFormat && printer->outputFileName().isEmpty())
        printer->setOutputFileName(PdfFileFor(name));
    QPrintDialog dialog(printer.get(), QApplication::activeWindow());
    dialog.setWindowTitle(setupOnly ? QStringLiteral("Print Setup") : QStringLiteral("Print"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (setupOnly) {
        // Print Setup chooses; it does not print.
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>(); buttons && buttons->button(QDialogButtonBox::Ok))
            buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    printer->setFullPage(true);
    m_chosen = std::move(printer);
    return true;
}

bool QtPrinter::Preview(const std::string& name, const std::function<bool(plat::DrawContext&)>& draw)
{
    const std::shared_ptr<QPrinter> printer = PrinterFor(name, true);
    if (!printer)
        return false;
    QPrintPreviewDialog dialog(printer.get(), QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    // Most of the screen, the page image scaled smoothly: its lines keep their weight.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dialog.resize(screen->availableGeometry().size() * 4 / 5);
    for (QGraphicsView* view : dialog.findChildren<QGraphicsView*>())
        view->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The preview and the print button both ask for the page; a refused page stays blank.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this, &draw](QPrinter* target) {
        (void)PrintPage(*target, [&draw](plat::DrawContext& dc) { (void)draw(dc); }, m_dpi);
    });
    dialog.exec();
    return true;
}

bool QtPrinter::Setup()
{
    return RunDialog(true, {});
}

bool QtPrinter::Prepare(const std::string& name)
{
    if (!m_pdfPath.empty() || m_chosen || HasDefaultPrinter())
        return true;
    return RunDialog(false, name);
}

} // namespace gui
