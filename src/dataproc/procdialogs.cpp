// The Override box and the least-squares window lists of the DataProc dialogs.
#include "dataproc/procdialogs.h"

namespace dataproc {

std::vector<std::string> LeastSquarePointEntries()
{
    std::vector<std::string> entries;
    for (int points = 5; points <= 49; points += 2)
        entries.push_back(std::to_string(points));
    return entries;
}

void OverrideDialog::FinishControls()
{
    AddCheck(kIdOverride, kOverrideLabel);
    AddOkCancel();
}

void OverrideDialog::DoDataExchange(plat::DataExchange& dx)
{
    dx.Check(kIdOverride, m_iOverride);
}

} // namespace dataproc
