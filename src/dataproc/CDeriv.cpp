/*
 * Lets the user pick a derivative order and a least-squares window from two lists. The data
 * exchange converts between list indices and the stored order and point count, and a new choice in
 * either list runs the same check that keeps the window above the order.
 */
#include "dataproc/CDeriv.h"

namespace {
constexpr int kIdOrder = 375;
constexpr int kIdPoints = 163;
} // namespace

CDeriv::CDeriv()
    : OverrideDialog(147, "Derivative")
{
    AddCombo(kIdOrder, "&Derivative Order:")
        .Entries({ "1st Order Derivative",
                   "2nd Order Derivative",
                   "3rd Order Derivative",
                   "4th Order Derivative",
                   "5th Order Derivative" });
    AddCombo(kIdPoints, "&Least Square Point:").Entries(dataproc::LeastSquarePointEntries());
    FinishControls();
    OnSelChange(kIdOrder, &CDeriv::KeepWindowAboveOrder);
    OnSelChange(kIdPoints, &CDeriv::KeepWindowAboveOrder);
}

void CDeriv::DoDataExchange(plat::DataExchange& dx)
{
    int order = m_iOrder - 1;
    dx.ListIndex(kIdOrder, order);
    int entry = dataproc::EntryOfPoints(m_iPoints);
    dx.ListIndex(kIdPoints, entry);
    if (dx.Saving()) {
        // A negative index means nothing is selected, and the member then keeps its earlier value.
        if (order >= 0)
            m_iOrder = order + 1;
        if (entry >= 0)
            m_iPoints = dataproc::PointsOfEntry(entry);
    }
    OverrideDialog::DoDataExchange(dx);
}

void CDeriv::KeepWindowAboveOrder()
{
    const int order = GetCurSel(kIdOrder) + 1;
    const int entry = GetCurSel(kIdPoints);
    // Order 5 with 5 points fails the test (5 <= 5), so the next entry is selected.
    if (entry >= 0 && dataproc::PointsOfEntry(entry) <= order)
        SetCurSel(kIdPoints, entry + 1);
}
