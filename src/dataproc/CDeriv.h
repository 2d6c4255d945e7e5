// CDeriv (dialog 147 "Derivative"): the order and window of DataProc > Derivatives. The window
// always exceeds the order: a choice that would break this moves the window up by one entry.
#pragma once

#include "dataproc/procdialogs.h"

class CDeriv : public dataproc::OverrideDialog
{
public:
    CDeriv();

    int m_iOrder = 1;  ///< 1..5
    int m_iPoints = 7; ///< 5..49 odd

protected:
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    /// A choice in either list: the window moves one entry up when it does not exceed the order.
    void KeepWindowAboveOrder();
};
