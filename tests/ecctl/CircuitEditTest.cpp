// ecctl circuit edit: the circuit editor worked through the view's mouse, keys and toolbar on a
// headless document, run as the program: a bridge drawn, valued in its dialogs and simulated into
// the document; a delete undone; a model undone; a refused value; bad scripts.
#include "support/DataFiles.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include "datafile/CExpData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace {

class EcctlCircuitEdit : public testing::Test
{
protected:
    void SetUp() override
    {
        dir = ectest::MakeTempDir("circuitedit");
        imp = ectest::WriteDataFile(dir, "imp.bin", [](CExpData& d) {
            const int n = 25;
            d.m_iTechnique = 14;
            d.m_strTechAbbr = "IMP";
            d.m_iPointCount = n;
            d.m_fHighFreq = 1e4f;
            d.m_fLowFreq = 1.0f;
            for (int k = 0; k < n; ++k) {
                const double f = std::pow(10.0, 4.0 - 4.0 * k / 24.0);
                d.m_pX[k] = d.m_pX[n + k] = static_cast<float>(f);
                d.m_pY[k] = 100.0f;
                d.m_pY[n + k] = -1.0f;
            }
        });
    }
    nlohmann::json Edit(const std::string& script, int status = 0)
    {
        const ectest::CommandResult run = ectest::RunEcctl("circuit edit --data '" + imp + "' --script '" + script + "'");
        EXPECT_EQ(run.status, status) << run.out;
        const auto out = nlohmann::json::parse(run.out, nullptr, false);
        EXPECT_FALSE(out.is_discarded()) << run.out;
        return out;
    }
    std::string dir;
    std::string imp;
};

// R1 from the left terminal to C, R2 to D, R3 from C and R4 from D to the right terminal, R5
// across from C to D.
constexpr const char* kBridge = "tool resistor; click 3000,6500; tool resistor; click 3000,3500; "
                                "tool resistor; click 6500,6500; tool resistor; click 6500,3500; "
                                "tool resistor; click 4800,5000; "
                                "press 400,5000; release 3000,6500; press 400,5000; release 3000,3500; "
                                "press 3400,6500; release 6500,6500; press 3400,3500; release 6500,3500; "
                                "press 6900,6500; release 9600,5000; press 6900,3500; release 9600,5000; "
                                "press 3400,6500; release 4800,5000; press 5200,5000; release 6500,3500; "
                                "dblclick 3100,6500; set Value (ohm)=10; ok; "
                                "dblclick 3100,3500; set Value (ohm)=20; ok; "
                                "dblclick 6600,6500; set Value (ohm)=30; ok; "
                                "dblclick 6600,3500; set Value (ohm)=40; ok; "
                                "dblclick 4900,5000; set Value (ohm)=50; ok";

TEST_F(EcctlCircuitEdit, ABridgeDrawnWithTheMouseSimulatesIntoTheDocument)
{
    const nlohmann::json out = Edit(std::string(kBridge) + "; simulate");
    const nlohmann::json& steps = out["steps"];
    const nlohmann::json& drawn = steps[steps.size() - 2]["tables"];
    ASSERT_EQ(drawn["m_elementCount"], 7);
    ASSERT_EQ(drawn["m_linkCount"], 8);
    for (const auto& step : steps)
        EXPECT_TRUE(step["boxes"].empty()) << step;
    const nlohmann::json& last = steps.back();
    EXPECT_EQ(last["enabled"], true);
    // The simulated spectrum is the present data and the editor is left.
    const nlohmann::json& present = out["present"];
    EXPECT_EQ(present["m_iCircuitEditorOn"], 0);
    EXPECT_EQ(present["m_iSourceSimulation"], 1);
    EXPECT_GT(present["points"].get<int>(), 10);
    EXPECT_NEAR(present["first"]["zRe"].get<double>(), 23.9437, 5e-4);
    EXPECT_NEAR(present["first"]["zIm"].get<double>(), 0.0, 1e-4);
    EXPECT_NEAR(present["last"]["zRe"].get<double>(), 23.9437, 5e-4);
}

TEST_F(EcctlCircuitEdit, DeleteThenUndoAndARefusedValue)
{
    const nlohmann::json out = Edit("tool resistor; click 3000,5000; tool capacitor; click 6000,5000; "
                                    "press 3400,5000; release 6000,5000; "
                                    "dblclick 3100,5000; set Value (ohm)=1.1e12; ok; "
                                    "click 3200,5000; key Delete; undo");
    const nlohmann::json& steps = out["steps"];
    const nlohmann::json& edit = steps[6];
    ASSERT_EQ(edit["dialogs"].size(), 1u);
    EXPECT_EQ(edit["dialogs"][0]["caption"], "Resistor");
    EXPECT_EQ(edit["dialogs"][0]["stayedOpen"], true);
    EXPECT_EQ(edit["boxes"][0]["text"], "Enter a number between -1e+012 and 1e+012.");
    EXPECT_EQ(edit["tables"]["elements"][0]["value"][0], 1.0);
    const nlohmann::json& deleted = steps[8]["tables"];
    EXPECT_EQ(deleted["m_elementCount"], 3);
    EXPECT_EQ(deleted["m_linkCount"], 0);
    EXPECT_EQ(deleted["elements"][0]["name"], "C");
    const nlohmann::json& undone = steps[9]["tables"];
    EXPECT_EQ(undone["m_elementCount"], 4);
    EXPECT_EQ(undone["links"][0]["from"], 3);
    EXPECT_EQ(undone["links"][0]["to"], -4);
    EXPECT_EQ(undone["elements"][0]["right"], nlohmann::json::array({ -4 }));
}

// Undo after a second model brings back the first with its own number, so its title and its
// closed form are its own: model 2 is R(C|R) of 1 ohm each, 2 ohm at 1 Hz.
TEST_F(EcctlCircuitEdit, UndoOfAModelBringsBackTheModelBeforeIt)
{
    const nlohmann::json alone = Edit("model 2; simulate");
    const nlohmann::json undone = Edit("model 2; model 1; undo; simulate");
    EXPECT_EQ(undone["steps"][2]["tables"]["m_model"], 2);
    EXPECT_EQ(undone["steps"][2]["tables"]["m_elementCount"], 5);
    for (const nlohmann::json* out : { &alone, &undone }) {
        const nlohmann::json& last = (*out)["present"]["last"];
        EXPECT_NEAR(last["f"].get<double>(), 1.0, 1e-5);
        EXPECT_NEAR(last["zRe"].get<double>(), 2.0, 1e-5);
        EXPECT_NEAR(last["zIm"].get<double>(), -6.2832e-6, 1e-9);
    }
    // And back the other way: model 1 returns as model 1.
    EXPECT_EQ(Edit("model 1; model 2; undo")["steps"][2]["tables"]["m_model"], 1);
}

TEST_F(EcctlCircuitEdit, BadInputIsRefusedWithOneLine)
{
    for (const char* args : { "circuit edit --script 'click 1'", "circuit edit --script 'ok'",
                              "circuit edit --script 'tool lamp'", "circuit edit --script 'click 1,1' --png x.png",
                              "circuit edit --bogus 1" }) {
        SCOPED_TRACE(args);
        const ectest::CommandResult run = ectest::RunEcctl(std::string(args) + " 2>&1");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    }
}

} // namespace
