// What the DataProc dialogs share: the "&Override Present Data" box and the least-squares
// window lists of Smooth and Derivatives.
#pragma once

#include "platform/Dialog.h"

#include <string>
#include <vector>

namespace dataproc {

/// The check box that makes a DataProc result the present data.
constexpr int kIdOverride = 172;
constexpr const char* kOverrideLabel = "&Override Present Data";

/// A DataProc dialog: its own controls (declared by the derived class) followed by the Override
/// box and OK, Cancel and Help (declared by FinishControls).
class OverrideDialog : public plat::Dialog
{
public:
    int m_iOverride = 0;

protected:
    OverrideDialog(int resourceId, std::string caption)
        : Dialog(resourceId, std::move(caption))
    { }
    /// Declares the Override box, OK, Cancel and Help.
    void FinishControls();
    void DoDataExchange(plat::DataExchange& dx) override;
};

/// The least-squares windows "5", "7" ... "49": entry k is 2k + 5 points.
std::vector<std::string> LeastSquarePointEntries();
inline int PointsOfEntry(int entry)
{
    return 2 * entry + 5;
}
inline int EntryOfPoints(int points)
{
    return (points - 5) / 2;
}

} // namespace dataproc
