// Print documents on a QPrinter: each page is drawn into an image at the page's resolution
// (QPainterDC, so every raster operation works as on the screen) and placed on the page when it
// ends; the printer's painter starts with the first page output. The printer and its page are
// chosen in Qt's print dialog. A PDF file is made in memory and replaces its file whole once the
// document ends; a printer that is a PDF file asks for the file of each document.
#include "gui/QtPrinter.h"

#include "gui/QPainterDC.h"
#include "platform/asciicase.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/ui.h"

#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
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

// A PDF file named after the document, in folder (the folder the program works in when empty):
// its file name without the extension of the system's files, so that the decimals of a name stay
// ("cv_0.05Vs" and "cv_0.1Vs" print to files of their own).
QString PdfFileFor(const std::string& name, const QString& folder = {})
{
    const std::string file =
        QFileInfo(QString::fromStdString(name.empty() ? "printout" : name)).fileName().toStdString();
    const std::string base = file.substr(0, plat::SystemExtensionDot(file));
    return QDir(folder.isEmpty() ? QDir::currentPath() : folder)
        .absoluteFilePath(QString::fromStdString(base) + ".pdf");
}

bool IsPdfFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

class QtPrintJob : public plat::PrintJob
{
public:
    /// A PDF file's pages are drawn in memory and written at EndDoc, over the file only once the
    /// document is whole; refusal then takes why it could not be written.
    QtPrintJob(std::shared_ptr<QPrinter> printer, int dpi, std::string& refusal)
        : m_printer(std::move(printer))
        , m_dpi(dpi)
        , m_refusal(refusal)
    {
        m_device = m_printer.get();
        if (!IsPdfFile(*m_printer))
            return;
        m_file = m_printer->outputFileName().toStdString();
        m_buffer.setBuffer(&m_bytes);
        if (!m_buffer.open(QIODevice::WriteOnly))
            return;
        m_writer = std::make_unique<QPdfWriter>(&m_buffer);
        m_writer->setCreator(m_printer->creator());
        m_writer->setTitle(m_printer->docName());
        m_writer->setResolution(m_printer->resolution());
        const QPageLayout layout = m_printer->pageLayout();
        (void)m_writer->setPageLayout(
            QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF(0, 0, 0, 0), layout.units()));
        m_device = m_writer.get();
    }

    ~QtPrintJob() override
    {
        if (m_painter.isActive() && !m_writer)
            m_printer->abort();
    }

    plat::DrawContext* StartPage() override
    {
        if (m_page || m_ended || (!m_file.empty() && !m_writer))
            return nullptr;
        const QRect area = m_device->pageLayout().fullRectPixels(m_dpi);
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
        if (m_pages == 0 ? !m_painter.begin(m_device) : !m_device->newPage())
            return false;
        DrawPageImage(m_painter, image, m_device->width(), m_device->height());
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
        if (!m_painter.isActive())
            return m_pages == 0;
        if (!m_painter.end())
            return false;
        if (!m_writer)
            return true;
        // The file replaces the one there whole, or leaves it as it was.
        if (!plat::WriteFileAtomic(m_file, m_bytes.constData(), static_cast<std::size_t>(m_bytes.size()))) {
            m_refusal = plat::LastFileError();
            return false;
        }
        return true;
    }

    int PageCount() const override { return m_pages; }

private:
    std::shared_ptr<QPrinter> m_printer;
    int m_dpi;
    std::string& m_refusal;
    std::string m_file; ///< the PDF file written at EndDoc, empty for a printer
    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    QPagedPaintDevice* m_device = nullptr; ///< the PDF writer, else the printer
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

std::shared_ptr<QPrinter> QtPrinter::CopyOfChosen() const
{
    std::shared_ptr<QPrinter> printer = MakePrinter(!HasDefaultPrinter());
    if (m_chosen) {
        printer->setPrinterName(m_chosen->printerName());
        printer->setOutputFormat(m_chosen->outputFormat());
        printer->setOutputFileName(m_chosen->outputFileName());
        printer->setPageLayout(m_chosen->pageLayout());
        printer->setColorMode(m_chosen->colorMode());
    }
    return printer;
}

bool QtPrinter::PrintsToFile() const
{
    return m_pdfPath.empty() && m_chosen && m_chosen->outputFormat() == QPrinter::PdfFormat;
}

std::string QtPrinter::ProposedFile(const std::string& name) const
{
    const QString last = m_chosen->outputFileName();
    if (m_proposeChosen)
        return last.toStdString();
    return PdfFileFor(name, last.isEmpty() ? QString() : QFileInfo(last).absolutePath()).toStdString();
}

bool QtPrinter::AskForFile(const std::string& name)
{
    m_target.clear();
    std::string proposed = ProposedFile(name);
    // Each No to the replace question asks again.
    for (;;) {
        const std::size_t slash = proposed.rfind('/');
        plat::FileDialogRequest request;
        request.save = true;
        request.title = "Print to File";
        request.filter = "PDF Files (*.pdf)|*.pdf||";
        request.defaultExt = "pdf";
        request.initialFolder = slash == std::string::npos ? std::string() : proposed.substr(0, slash);
        request.fileName = slash == std::string::npos ? proposed : proposed.substr(slash + 1);
        request.overwritePrompt = false; // asked below, where every host asks it alike
        const plat::FileDialogResult result = plat::Ui().ChooseFile(request);
        if (!result.ok || result.paths.empty())
            return false;
        std::string file = result.paths.front();
        if (file.size() < 4 || plat::AsciiLowered(file.substr(file.size() - 4)) != ".pdf")
            file += ".pdf";
        // What stands there and is no file is refused when the document starts.
        if (plat::IsRegularFile(file)) {
            plat::Ui().Beep(plat::BeepKind::Default);
            if (plat::ShowMessage(file + " already exists.\nDo you want to replace it?",
                                  "Print to File",
                                  plat::MsgButtons::YesNo,
                                  plat::MsgIcon::Warning)
                != plat::Answer::Yes) {
                proposed = file;
                continue;
            }
        }
        m_target = file;
        m_proposeChosen = false;
        m_chosen->setOutputFileName(QString::fromStdString(file));
        return true;
    }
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
    // A printer that is a file writes only the file asked for this document.
    if (PrintsToFile() && m_target.empty() && !AskForFile(name))
        return nullptr;
    m_target.clear();
    std::shared_ptr<QPrinter> printer = PrinterFor(name, false);
    if (!printer)
        return nullptr;
    return std::make_unique<QtPrintJob>(std::move(printer), m_dpi, m_refusal);
}

bool QtPrinter::RunDialog(bool setupOnly, const std::string& name)
{
    // The dialog works on a copy of the choice, so that Cancel leaves it as it was.
    std::shared_ptr<QPrinter> printer = CopyOfChosen();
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
    // The file named in Print Setup is the one the next print proposes; the file named in the
    // Print dialog is this print's (the dialog has asked before replacing one).
    m_proposeChosen = setupOnly && IsPdfFile(*m_chosen);
    if (!setupOnly && IsPdfFile(*m_chosen))
        m_target = m_chosen->outputFileName().toStdString();
    return true;
}

bool QtPrinter::Preview(const std::string& name, const std::function<bool(plat::DrawContext&)>& draw)
{
    std::shared_ptr<QPrinter> printer = PrinterFor(name, true);
    if (!printer)
        return false;
    // A printer that is a file proposes a file of the document's own, as Print does; the print
    // dialog of the preview's print button asks for it and before replacing one.
    if (PrintsToFile()) {
        printer = CopyOfChosen();
        printer->setOutputFileName(QString::fromStdString(ProposedFile(name)));
        printer->setDocName(QString::fromStdString(name));
    }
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
    m_target.clear();
    if (PrintsToFile())
        return AskForFile(name);
    if (!m_pdfPath.empty() || m_chosen || HasDefaultPrinter())
        return true;
    return RunDialog(false, name);
}

} // namespace gui
