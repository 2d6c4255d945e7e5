// Every computation whose precision is fixed takes it: single precision where the system keeps and
// computes floats, double precision where it widens them. Each row's input tells the two apart.
#include "technique/PrecisionCases.h"

#include <gtest/gtest.h>

namespace {

class Precision : public ectest::UiTest
{
};

TEST_F(Precision, EachComputationTakesItsOwnPrecision)
{
    std::vector<ectest::PrecisionCase> rows;
    for (auto&& area : { ectest::PrecisionRowsShellFilesGraphView(),
                         ectest::PrecisionRowsLinkTechniquesAcquisition(),
                         ectest::PrecisionRowsVariantsInactive(),
                         ectest::PrecisionRowsAnalysisProbeAndSeries(),
                         ectest::PrecisionRowsCoreRunsAndFiles(),
                         ectest::PrecisionRowsSineTablesAndCvFit() })
        rows.insert(rows.end(), area.begin(), area.end());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_NE(row.stated, row.other) << "the input does not tell the two precisions apart";
        ui.Reset();
        EXPECT_EQ(row.road(ui), row.stated);
    }
}

} // namespace
