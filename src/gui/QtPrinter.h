// The Qt front end's printer: print documents go to the printer chosen with Print Setup (Qt's
// print dialog, which always offers a PDF file), else to the system's default printer, or, when
// a file is named, into that PDF file (which also works without a display). A printer that is a
// PDF file asks for the file of each document and before replacing one. Pages are A4 in the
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

    /// A printer that is a PDF file writes the file Prepare asked for, else asks for one here.
    std::unique_ptr<plat::PrintJob> StartDoc(const std::string& name) override;
    bool Setup() override;
    /// The printer chosen, else the default printer, prints at once; a printer that is a PDF file
    /// asks for the file ("Print to File", proposing the document's name in the folder of the
    /// last file, or the file Print Setup named) and before replacing one; with no printer at all
    /// the print dialog asks. False when cancelled.
    bool Prepare(const std::string& name) override;
    /// Qt's print preview of the page on the printer chosen (else the default printer, else a
    /// PDF file named after the document); its print button prints the page there.
    bool Preview(const std::string& name, const std::function<bool(plat::DrawContext&)>& draw) override;

    /// Why the last document could not be started or written: its PDF file's path holds no regular
    /// file, or the file could not be written.
    std::string Refusal() const override { return m_refusal; }

    void SetPdfPath(const std::string& path) { m_pdfPath = path; }
    void SetLandscape(bool landscape) { m_landscape = landscape; }

protected:
    /// Whether the system has a default printer.
    virtual bool HasDefaultPrinter() const;

private:
    /// A printer with this printer's page: the system's default one, or a PDF file.
    std::shared_ptr<QPrinter> MakePrinter(bool pdf) const;
    /// A new printer as the one chosen (or as MakePrinter gives one when none is chosen).
    std::shared_ptr<QPrinter> CopyOfChosen() const;
    /// Whether the printer chosen is a PDF file (and no file was named at construction).
    bool PrintsToFile() const;
    /// The file the question of a document named name proposes (PrintsToFile only).
    std::string ProposedFile(const std::string& name) const;
    /// Asks for the PDF file of the next document and, when one is there, whether to replace it
    /// (No asks again); the answer becomes the file of the printer chosen. False when cancelled.
    bool AskForFile(const std::string& name);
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
    mutable std::string m_refusal;      ///< why the last document could not be started or written
    std::string m_target;               ///< the PDF file asked for the next document, empty when none
    bool m_proposeChosen = false;       ///< Print Setup named the file the next question proposes
};

} // namespace gui
