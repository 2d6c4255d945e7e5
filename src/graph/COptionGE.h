// COptionGE (dialog 178): Graph Options of the pulse techniques without extra data and of the
// techniques that offer one plot only: the common options alone.
#pragma once

#include "graph/CGraphOptionsDialog.h"

class COptionGE : public CGraphOptionsDialog
{
public:
    COptionGE();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
};
