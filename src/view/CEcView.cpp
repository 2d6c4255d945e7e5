/*
 * Keeps g_iViewCount equal to the views constructed and not yet destroyed.
 */
#include "view/CEcView.h"

#include "doc/Globals.h"

CEcView::CEcView()
{
    ++g_iViewCount;
}

CEcView::~CEcView()
{
    --g_iViewCount;
}

void CEcView::OnDraw(plat::DrawContext& dc)
{
    (void)dc;
}
