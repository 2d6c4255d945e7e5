// The data view of a document window.
// Holds the least the application needs until the view subsystem lands.
#pragma once

#include "platform/View.h"

class CEcView : public plat::View
{
public:
    CEcView();
    ~CEcView() override;

    /// Draws nothing until the view subsystem lands.
    void OnDraw(plat::DrawContext& dc) override;

    int m_iPrintAccepted = 1;
};
