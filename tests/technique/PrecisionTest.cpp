// Every computation whose precision is fixed takes it: single precision where the system keeps and
// computes floats, double precision where it widens them. Each row's input tells the two apart.
#include "technique/PrecisionCases.h"

#include <gtest/gtest.h>

namespace {

struct Area
{
    const char* name;
    std::vector<ectest::PrecisionCase> (*rows)();
};

// One test per area, so that the areas run side by side and a slow machine's time-out counts each
// area's runs against the virtual instrument on their own.
class PrecisionSlow
    : public ectest::UiTest
    , public ::testing::WithParamInterface<Area>
{ };

TEST_P(PrecisionSlow, EachComputationTakesItsOwnPrecision)
{
    for (const auto& row : GetParam().rows()) {
        SCOPED_TRACE(row.what);
        EXPECT_NE(row.stated, row.other) << "the input does not tell the two precisions apart";
        ui.Reset();
        EXPECT_EQ(row.road(ui), row.stated);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Areas,
    PrecisionSlow,
    ::testing::Values(Area{ "ShellFilesGraphView", ectest::PrecisionRowsShellFilesGraphView },
                      Area{ "LinkTechniquesAcquisition", ectest::PrecisionRowsLinkTechniquesAcquisition },
                      Area{ "VariantsInactive", ectest::PrecisionRowsVariantsInactive },
                      Area{ "AnalysisProbeAndSeries", ectest::PrecisionRowsAnalysisProbeAndSeries },
                      Area{ "CoreRunsAndFiles", ectest::PrecisionRowsCoreRunsAndFiles },
                      Area{ "SineTablesAndCvFit", ectest::PrecisionRowsSineTablesAndCvFit }),
    [](const ::testing::TestParamInfo<Area>& info) { return std::string(info.param.name); });

} // namespace
