// Printing: a graph is always one page, printed on the printer chosen with Print Setup without a
// Print dialog; the paint lays it out for the page and refuses a portrait page.
#include "view/CEcView.h"

int CEcView::PrintOnePage(plat::DrawContext& dc)
{
    OnPreparePrinting();
    OnBeginPrinting(dc);
    Draw(dc);
    // The paint clears the printing flag itself when it refuses the page.
    OnEndPrinting();
    return m_iPrintAccepted;
}
