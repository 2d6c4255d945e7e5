// ecctl imp-plan and imp-range: an impedance sweep's plan rows and table uploads, one range
// decision, and their refusals of bad input.
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

// For runs that should succeed; BadInput calls RunEcctl directly because it expects status 2.
nlohmann::json JsonImpedance(const ectest::CommandResult& r)
{
    EXPECT_EQ(r.status, 0) << r.out;
    return nlohmann::json::parse(r.out, nullptr, false);
}

} // namespace

// Five decades at 12 points each make the 60 rows. The grid starts one step below the upper limit,
// 100000 / 10^(1/12) = 82540.4, and ends on 1 Hz. The measured frequency is moved to a whole
// number of cycles in the record: 2048 samples of 20 us give steps of 24.414 Hz, and 3380 of them
// make 82519.5.
TEST(EcctlImpedance, PlanOfHundredKilohertzToOneHertz)
{
    const nlohmann::json plan = JsonImpedance(ectest::RunEcctl("imp-plan --high 100000 --low 1 --points 12"));
    const auto& rows = plan["rows"];
    ASSERT_EQ(rows.size(), 60u);
    EXPECT_NEAR(rows[0]["frequency_hz"].get<double>(), 82519.5, 0.05);
    EXPECT_NEAR(rows[0]["grid_hz"].get<double>(), 82540.4, 0.05);
    EXPECT_NEAR(rows[0]["interval_s"].get<double>(), 20e-6, 1e-12);
    EXPECT_EQ(rows[0]["n"], 2048);
    double lastOfDecade3 = 0;
    // Each match overwrites the last, so the final row of decade 3 remains. With no such row the
    // value stays 0 and the check fails.
    for (const auto& r : rows) {
        if (r["decade"] == 3)
            lastOfDecade3 = r["frequency_hz"].get<double>();
    }
    EXPECT_EQ(lastOfDecade3, 976.5625);
    EXPECT_EQ(rows[59]["frequency_hz"].get<double>(), 1.0);
    EXPECT_EQ(rows[59]["road"], "correlation");
    EXPECT_EQ(plan["uploads"].size(), 8u);
    EXPECT_EQ(plan["uploads"][0]["after_decade"], "start");
}

TEST(EcctlImpedance, RangeDecision)
{
    const nlohmann::json d = JsonImpedance(ectest::RunEcctl("imp-range 4 --range 3 --high 0.15 --low -0.15"));
    EXPECT_EQ(d["action"], "accept");
    EXPECT_EQ(d["next_range"], 4);
    EXPECT_EQ(d["raise_next_point"], true);
    // A reading of 2.1 with a fixed range asks for another measurement, and both ranges go down by
    // one: 4 to 3, and the fixed 5 to 4.
    const nlohmann::json fixed = JsonImpedance(ectest::RunEcctl("imp-range 0 --range 4 --fixed 5 --high 2.1 --low 0"));
    EXPECT_EQ(fixed["stage"], "check");
    EXPECT_EQ(fixed["action"], "measure");
    EXPECT_EQ(fixed["next_range"], 3);
    EXPECT_EQ(fixed["next_fixed"], 4);
}

TEST(EcctlImpedance, BadInput)
{
    // The rows cover missing options, limits in the wrong order, and values out of range. Each
    // must give status 2 and exactly one line of output.
    for (const char* args : { "imp-plan --high 100",
                              "imp-plan --high 10 --low 100",
                              "imp-plan --high 1e5 --low 1 --points 1,2",
                              "imp-plan --high 1e5 --low 1 --line 55",
                              "imp-range 12 --range 3 --high 0 --low 0",
                              "imp-range 4 --range 13 --high 0 --low 0",
                              "imp-range 4 --high 0 --low 0" }) {
        SCOPED_TRACE(args);
        const ectest::CommandResult r = ectest::RunEcctl(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}
