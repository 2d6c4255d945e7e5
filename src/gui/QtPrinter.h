// The Qt front end's printer: print documents go to the printer chosen with Print Setup (Qt's
// print dialog, which always offers a PDF file), else to the system's default printer, or, when
// a file is named, into that PDF file (which also works without a display). Pages are A4 in the
// orientation set until the dialog chooses otherwise, drawn as QPainterDC draws a printed page;
// Print Preview shows such a page in Qt's preview window.
#pragma once

#include "platform/print.h"

#include <memory>
#include <string>

class QPrinter;

namespace gui {

class QtPrinter : public plat::Printer
{
public:
    /// pdfPath empty: the printer chosen or the default printer; otherwise each document is
    /// written to that file.
    explicit QtPrinter(std::string pdfPath = {}, bool landscape = true, int dpi = 300);
    ~QtPrinter() override;

    std::unique_ptr<plat::PrintJob> StartDoc(const std::string& name) override;
    bool Setup() override;
    bool Prepare(const std::string& name) override;
    /// Qt's print preview of the page on the printer chosen (else the default printer, else a
    /// PDF file named after the document); its print button prints the page there.
    bool Preview(const std::string& name, const std::function<bool(plat::DrawContext&)>& draw) override;

    /// Why the last document could not be started: its PDF file's path holds no regular file.
    std::string Refusal() const override { return m_refusal; }

    void SetPdfPath(const std::string& path) { m_pdfPath = path; }
    void SetLandscape(bool landscape) { m_landscape = landscape; }

protected:
    /// Whether the system has a default printer.
    virtual bool HasDefaultPrinter() const;

private:
    /// A printer with this printer's page: the system's default one, or a PDF file.
    std::shared_ptr<QPrinter> MakePrinter(bool pdf) const;
    /// The printer a document named name goes to: the file named at construction, the printer
    /// chosen, else the default printer (null when it is not there), or with fileWithoutPrinter
    /// a PDF file named after the document when the system has none. Null as well, with
    /// m_refusal saying why, when the PDF file's path holds a folder, a pipe or a device, which
    /// the write would wait on or fail on.
    std::shared_ptr<QPrinter> PrinterFor(const std::string& name, bool fileWithoutPrinter) const;
    /// Runs the print dialog (as Print Setup, or before a print named name) on a copy of the
    /// printer chosen; OK makes that copy the choice.
    bool RunDialog(bool setupOnly, const std::string& name);

    std::string m_pdfPath;
    bool m_landscape;
    int m_dpi;
    std::shared_ptr<QPrinter> m_chosen; ///< the printer of Print Setup, none until chosen
    mutable std::string m_refusal;      ///< why the last document could not be started
};

} // namespace gui
