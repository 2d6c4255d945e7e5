// The manual-result branch of the release. The marking and the results written on the graph
// come with the view's results; until then a release ends the drag and leaves the line as the
// rubber band drew it.
#include "view/CEcView.h"

void CEcView::MarkManualResult(plat::DrawContext&, int, int)
{
    m_bDragging = 0;
}
