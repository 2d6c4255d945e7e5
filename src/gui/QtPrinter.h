// The Qt front end's printer: print documents go to the system's default printer or, when a
// file is named, into a PDF file (which also works without a display). Pages are A4 in the
// orientation set, drawn as QPainterDC draws a printed page.
#pragma once

#include "platform/print.h"

#include <string>

namespace gui {

class QtPrinter : public plat::Printer
{
public:
    /// pdfPath empty: the default printer; otherwise each document is written to that file.
    explicit QtPrinter(std::string pdfPath = {}, bool landscape = true, int dpi = 300);

    std::unique_ptr<plat::PrintJob> StartDoc(const std::string& name) override;

    void SetPdfPath(const std::string& path) { m_pdfPath = path; }
    void SetLandscape(bool landscape) { m_landscape = landscape; }

private:
    std::string m_pdfPath;
    bool m_landscape;
    int m_dpi;
};

} // namespace gui
