// Printing: a graph is always one page, printed on the printer chosen with Print Setup without a
// Print dialog (the print dialog asks only when there is no printer at all, and a printer that is
// a file asks for the file each time); the paint lays it out for the page and refuses a portrait
// page. Print Preview shows the same page.
#include "doc/CEcDoc.h"
#include "doc/commandids.h"
#include "platform/cmdids.h"
#include "platform/print.h"
#include "platform/ui.h"
#include "view/CEcView.h"

#include <memory>

const plat::CommandMap& CEcView::GetCommandMap() const
{
    static const plat::CommandMap map(plat::CmdTarget::GetCommandMap(),
                                      {
                                          plat::OnCommand(plat::kCmdFilePrint, &CEcView::OnFilePrint),
                                          plat::OnCommand(plat::kCmdFilePrintPreview, &CEcView::OnFilePrintPreview),
                                          plat::OnCommand(cmd::kContextHelp, &CEcView::OnContextHelp),
                                          plat::OnCommand(cmd::kAxisOptions, &CEcView::OnAxisOptions),
                                          plat::OnCommand(cmd::kRescaleAxis, &CEcView::OnRescaleAxis),
                                          plat::OnCommand(cmd::kInsertText, &CEcView::OnInsertText),
                                          plat::OnCommand(cmd::kExitCursorLock, &CEcView::OnExitCursorLock),
                                      });
    return map;
}

int CEcView::DrawPrintedPage(plat::DrawContext& dc)
{
    // A first paint may only take note of the technique or of new data and ask for another.
    int accepted = 1;
    for (int pass = 0; pass < 3 && accepted && (pass == 0 || !m_iGraphDrawn); ++pass)
        accepted = PrintOnePage(dc);
    return accepted;
}

void CEcView::OnFilePrintPreview()
{
    CEcDoc* doc = GetDocument();
    if (!doc)
        return;
    m_iPrintingMultiple = 0;
    (void)plat::CurrentPrinter().Preview(doc->m_strTitle,
                                         [this](plat::DrawContext& page) { return DrawPrintedPage(page) != 0; });
    SendToMainFrame(cmd::kSwapToolbars);
}

int CEcView::PrintOnePage(plat::DrawContext& dc)
{
    OnPreparePrinting();
    OnBeginPrinting(dc);
    Draw(dc);
    // The paint clears the printing flag itself when it refuses the page.
    OnEndPrinting();
    return m_iPrintAccepted;
}

void CEcView::OnFilePrint()
{
    CEcDoc* doc = GetDocument();
    if (!doc)
        return;
    // No Print dialog: the printer of Print Setup, or the default one, prints at once; with no
    // printer at all the print dialog asks for one, and a printer that is a file asks for the
    // file. Cancelled, nothing is printed.
    if (!plat::CurrentPrinter().Prepare(doc->m_strTitle)) {
        doc->m_iPrintAccepted = 0;
        return;
    }
    m_iPrintingMultiple = doc->m_iPrintingMultiple;
    m_strPrintTitle = doc->m_strPrintTitle;
    int accepted = 1;
    bool printed = false;
    const std::unique_ptr<plat::PrintJob> job = plat::CurrentPrinter().StartDoc(doc->m_strTitle);
    if (plat::DrawContext* page = job ? job->StartPage() : nullptr) {
        accepted = DrawPrintedPage(*page);
        if (accepted) {
            printed = job->EndPage();
            printed = job->EndDoc() && printed;
        } else {
            job->DiscardPage();
        }
    }
    m_iPrintingMultiple = 0;
    // A printout that could not be made stops Print Multiple Files as a refused one does.
    if (accepted && !printed) {
        ShowPrintoutFailure();
        accepted = 0;
    }
    doc->m_iPrintAccepted = accepted;
}

void CEcView::ShowPrintoutFailure()
{
    const std::string why = plat::CurrentPrinter().Refusal();
    plat::ShowAppMessage("The printout could not be made." + (why.empty() ? std::string() : "\n\n" + why + "."),
                         plat::MsgButtons::Ok,
                         plat::MsgIcon::Error);
}
