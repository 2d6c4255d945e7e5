// Control > iR Compensation: the mode buttons and their refusals, the next-run box, Cancel, the
// manual resistance held to the current-sensing resistance, and the resistance test end to end
// on the virtual instrument (both methods on an RC cell, an open cell, a link that goes away,
// a range the test cannot use).
#include "control/CIRComp2.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/RunFixture.h"
#include "platform/DialogDriver.h"
#include "platform/numtext.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using ectest::VirtualInstrument;

constexpr const char* kNoResistance
    = "The iR test could not measure the cell resistance. Check the cell connections; iR compensation stays off.";

class IrCompensation : public runtest::DocumentRunTest
{
protected:
    void SetUp() override
    {
        DocumentRunTest::SetUp();
        m_doc.m_setup.m_iTechnique = 0;
        // Range 3 (1 mA/V): the step through 100 ohm reads half a volt.
        m_doc.m_setup.m_iSensitivity = 2;
        m_doc.m_setup.m_fScanRate = 0.1f;
        m_doc.m_setup.m_iInstrumentModel = 1960;
    }

    /// Runs the command with the dialog driven by act; returns what act returns.
    void Run(const std::function<int(CIRComp2&, plat::DialogDriver&)>& act)
    {
        // COM1 open as the program's start leaves it; a case with an instrument of its own
        // closes it first.
        if (!g_hComPort.IsOpen()) {
            CComLink opener;
            EXPECT_TRUE(opener.OpenPort());
        }
        m_ui.OnDialog([act](plat::Dialog& d) {
            auto* ir = dynamic_cast<CIRComp2*>(&d);
            if (!ir)
                return plat::kIdCancel;
            plat::DialogDriver driver(d);
            driver.Open();
            return act(*ir, driver);
        });
        m_doc.OnIrCompensation();
    }

    /// Runs the test with this step amplitude and presses OK.
    void Test(float amplitude)
    {
        Run([amplitude](CIRComp2&, plat::DialogDriver& d) {
            EXPECT_TRUE(d.Set(CIRComp2::kIdStepAmplitude, plat::Format("%g", amplitude)));
            d.Click(CIRComp2::kIdTest);
            return d.Ok();
        });
    }

    /// Boxes shown from now on are the ones Shown and NewBoxes look at.
    void Mark() { m_mark = m_ui.Boxes().size(); }
    std::size_t NewBoxes() const { return m_ui.Boxes().size() - m_mark; }
    bool Shown(const std::string& text) const
    {
        for (std::size_t i = m_mark; i < m_ui.Boxes().size(); ++i) {
            if (m_ui.Boxes()[i].text == text)
                return true;
        }
        return false;
    }

    std::size_t m_mark = 0;

    CEcDoc m_doc;
};

struct MethodCase
{
    const char* what;
    const char* accessory; ///< the accessory code the instrument reports
    float amplitude;
    int method;
};

TEST_F(IrCompensation, FindsTheSeriesResistanceOfAnRcCellByBothMethods)
{
    const MethodCase cases[] = {
        { "whole millivolts: multi-sine", "0", 0.05f, 2 },
        { "booster: steps", "3", 0.05f, 1 },
        { "selector digits: steps", "0", 0.05009f, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_hComPort.Close();
        VirtualInstrument vi({ "--cell", "rc", "--rs", "100", "--r", "1e6", "--c", "1e-6", "--accessory", c.accessory });
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        int method = 0;
        Run([&](CIRComp2& ir, plat::DialogDriver& d) {
            EXPECT_TRUE(d.Set(CIRComp2::kIdStepAmplitude, plat::Format("%g", c.amplitude)));
            d.Click(CIRComp2::kIdTest);
            method = ir.m_iMethodUsed;
            return d.Ok();
        });
        EXPECT_EQ(method, c.method);
        EXPECT_NEAR(m_doc.m_fIrCompFound, 100.0f, 3.0f);
        EXPECT_NEAR(m_doc.m_fIrCompRc, 100.0f, 10.0f);
        EXPECT_EQ(m_doc.m_iIrCompWords[0], 1);
        EXPECT_EQ(m_doc.m_iIrCompWords[1], 1);
        // Positive feedback close to Ru rings: the level stops short of 100 % and the
        // uncompensated rest is what the level leaves.
        EXPECT_GT(m_doc.m_fIrCompLevelReached, 50.0f);
        EXPECT_LT(m_doc.m_fIrCompLevelReached, 100.0f);
        EXPECT_NEAR(m_doc.m_fIrCompShare + m_doc.m_setup.m_fParam58, m_doc.m_fIrCompFound, 0.5f);
        EXPECT_FALSE(ectest::FrameWords(vi, 45).empty());
        m_doc.m_iIrCompWords[0] = m_doc.m_iIrCompWords[1] = 0;
    }
}

// Another technique starts without the compensation set up for the last one: its defaults clear
// the test done, the next run's compensation, the range word and the resistances, and set the
// cell RC index of current interruption back to 6.
TEST_F(IrCompensation, AnotherTechniqueStartsWithoutTheLastOnesCompensation)
{
    VirtualInstrument vi({ "--cell", "rc", "--rs", "100", "--r", "1e6", "--c", "1e-6" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Test(0.05f);
    ASSERT_EQ(m_doc.m_iIrCompWords[0], 1);
    ASSERT_EQ(m_doc.m_iIrCompWords[1], 1);
    ASSERT_GT(m_doc.m_fIrCompShare, 0.0f);
    // Manual compensation of the current-sensing resistance of range 3 takes range word 1.
    Run([](CIRComp2&, plat::DialogDriver& d) {
        d.Click(CIRComp2::kIdManual);
        EXPECT_TRUE(d.Set(CIRComp2::kIdManualResistance, "1000"));
        return d.Ok();
    });
    ASSERT_EQ(m_doc.m_iIrCompLevel, 1);
    ASSERT_EQ(m_doc.m_iIrCompMode[0], 1);
    ASSERT_EQ(m_doc.m_iIrCompOff, 0);

    g_strMacroText = "tech:lsv\n";
    m_doc.RunMacro();
    EXPECT_EQ(m_doc.m_setup.m_iTechnique, 1);
    EXPECT_EQ(m_doc.m_iIrCompWords[0], 0);
    EXPECT_EQ(m_doc.m_iIrCompWords[1], 0);
    EXPECT_EQ(m_doc.m_iIrCompMode[0], 0);
    EXPECT_EQ(m_doc.m_iIrCompOff, 1) << "the automatic word of the automatic mode";
    EXPECT_EQ(m_doc.m_iIrCompLevel, 0);
    EXPECT_EQ(m_doc.m_iIrCompWord, 6);
    EXPECT_EQ(m_doc.m_fIrCompShare, 0.0f);
    EXPECT_EQ(m_doc.m_setup.m_fParam56, 0.0f);
    EXPECT_EQ(m_doc.m_setup.m_fParam57, 0.0f);
    EXPECT_EQ(m_doc.m_setup.m_fParam58, 0.0f);
}

TEST_F(IrCompensation, AnOpenCellLeavesCompensationOff)
{
    // Multi-sine, steps, and steps through the booster (whose readings are not exactly flat).
    const MethodCase cases[] = {
        { "multi-sine", "0", 0.05f, 2 },
        { "steps", "0", 0.05009f, 1 },
        { "booster: steps", "3", 0.05f, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_hComPort.Close();
        VirtualInstrument vi({ "--cell", "resistor", "--r", "1e12", "--accessory", c.accessory });
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        Mark();
        Test(c.amplitude);
        EXPECT_TRUE(Shown(kNoResistance));
        EXPECT_EQ(m_doc.m_iIrCompWords[0], 0);
        EXPECT_EQ(m_doc.m_iIrCompWords[1], 0);
        EXPECT_FLOAT_EQ(m_doc.m_fIrCompShare, 0.0f);
        // The level search never ran: no positive feedback was switched on.
        EXPECT_TRUE(ectest::FrameWords(vi, 45).empty());
    }
}

TEST_F(IrCompensation, ReadsEndWhenTheInstrumentStopsAnswering)
{
    for (const char* fault : { "--stall-at-code", "--disconnect-after" }) {
        SCOPED_TRACE(fault);
        g_hComPort.Close();
        VirtualInstrument vi({ "--cell", "rc", fault, std::string(fault) == "--stall-at-code" ? "56" : "3000" });
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        Mark();
        Test(0.05f);
        EXPECT_TRUE(Shown("Link failed."));
        EXPECT_EQ(m_doc.m_iIrCompWords[1], 0);
    }
}

TEST_F(IrCompensation, RefusesTheTestAtRangeNine)
{
    VirtualInstrument vi({ "--cell", "rc" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    m_doc.m_setup.m_iSensitivity = 8; // range 9: no current-sensing resistance to scale
    Test(0.05f);
    EXPECT_TRUE(Shown("The iR test cannot run at this sensitivity. Choose a lower sensitivity and test again."));
    EXPECT_TRUE(ectest::FrameWords(vi, 44).empty());
    EXPECT_TRUE(ectest::FrameWords(vi, 23).empty());
}

struct InterruptionCase
{
    const char* what;
    int technique;
    float scanRate;
    float sampleInterval;
    int secondChannel;
    const char* message; ///< nullptr: accepted
};

TEST_F(IrCompensation, CurrentInterruptionOnlyWhereItWorks)
{
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const InterruptionCase cases[] = {
        { "slow CV", 0, 0.04f, 0.001f, 0, nullptr },
        { "fast CV", 0, 0.05f, 0.001f, 0,
          "Scan rate should be <= 0.04V/s for Current Iterruption iR Compensation." },
        { "i-t at 0.025 s", 11, 0.1f, 0.025f, 0, nullptr },
        { "i-t at 0.02 s", 11, 0.1f, 0.02f, 0,
          "Sample interval should be >= 0.025s for Current Iterruption iR Compensation." },
        { "LSV", 1, 0.01f, 0.001f, 0,
          "Current Iterruption iR Compensation is not available for the given technique or parameters." },
        { "two channels", 0, 0.01f, 0.001f, 1,
          "Current Iterruption iR Compensation does not work for 2 channel measurements." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_doc.m_setup.m_iTechnique = c.technique;
        m_doc.m_setup.m_fScanRate = c.scanRate;
        m_doc.m_setup.m_fSampleInterval2 = c.sampleInterval;
        m_doc.m_setup.m_iE2On = c.secondChannel;
        m_doc.m_iIrCompMode[0] = 0;
        Mark();
        bool opened = false;
        Run([&opened](CIRComp2&, plat::DialogDriver& d) {
            opened = true;
            EXPECT_TRUE(d.Click(CIRComp2::kIdInterruption)) << d.Error();
            return d.Ok();
        });
        EXPECT_TRUE(opened);
        EXPECT_EQ(m_doc.m_iIrCompMode[0], c.message ? 0 : 2);
        EXPECT_EQ(m_doc.m_iIrCompWords[3], c.message ? 1 : 0);
        // The automatic word is the one the data block and a data file carry.
        m_doc.CopySetupToData();
        EXPECT_EQ(m_doc.m_data.m_iIrCompOff, c.message ? 1 : 0);
        if (c.message)
            EXPECT_TRUE(Shown(c.message));
        else
            EXPECT_EQ(NewBoxes(), 0u) << m_ui.Boxes().back().text;
    }
    // A stored current-interruption mode that cannot work opens as automatic.
    m_doc.m_setup.m_iTechnique = 0;
    m_doc.m_setup.m_fScanRate = 0.05f;
    m_doc.m_setup.m_iE2On = 0;
    m_doc.m_iIrCompMode[0] = 2;
    m_doc.m_iIrCompWords[3] = 0;
    m_doc.m_iIrCompWords[1] = 1;
    Run([](CIRComp2&, plat::DialogDriver& d) {
        EXPECT_EQ(d.CheckState(CIRComp2::kIdAuto), 1);
        // The next-run box keeps the state of the stored mode, set before the fallback.
        EXPECT_EQ(d.CheckState(CIRComp2::kIdNextRun), 1);
        return d.Ok();
    });
    EXPECT_EQ(m_doc.m_iIrCompMode[0], 0);
    EXPECT_EQ(m_doc.m_iIrCompWords[3], 1);
}

TEST_F(IrCompensation, NextRunBoxManualResistanceAndCancel)
{
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    // Never tested, automatic: the box stays indeterminate and changes nothing.
    Run([](CIRComp2&, plat::DialogDriver& d) {
        EXPECT_EQ(d.CheckState(CIRComp2::kIdNextRun), 2);
        d.Click(CIRComp2::kIdNextRun);
        EXPECT_EQ(d.CheckState(CIRComp2::kIdNextRun), 2);
        return d.Ok();
    });
    EXPECT_EQ(m_doc.m_iIrCompWords[1], 0);

    // Stored results open with their numbers: the RC constant by its own value, without the
    // ">10000" the test itself shows; the uncompensated resistance in the format of Ru.
    m_doc.m_iIrCompWords[0] = 1;
    m_doc.m_fIrCompFound = 620.0f;
    m_doc.m_fIrCompRc = 12345.6f;
    m_doc.m_fIrCompLevelReached = 93.0f;
    m_doc.m_setup.m_fParam58 = 43.4f;
    Run([](CIRComp2&, plat::DialogDriver& d) {
        EXPECT_EQ(d.Text(CIRComp2::kIdResistance), "620.0");
        EXPECT_EQ(d.Text(CIRComp2::kIdRcConstant), "12345.6");
        EXPECT_EQ(d.Text(CIRComp2::kIdCompLevelShown), "93.0");
        EXPECT_EQ(d.Text(CIRComp2::kIdUncompShown), "43.4");
        EXPECT_EQ(d.CheckState(CIRComp2::kIdNextRun), 0);
        return d.Cancel();
    });
    m_doc.m_iIrCompWords[0] = 0;

    // Manual: the resistance is held to the current-sensing resistance of range 3 (1 kohm);
    // exactly that resistance stays and takes compensation range 1.
    for (const auto& [typed, kept] : { std::pair{ "2000", 1000.0f }, std::pair{ "1000", 1000.0f } }) {
        Mark();
        Run([typed = typed](CIRComp2&, plat::DialogDriver& d) {
            d.Click(CIRComp2::kIdManual);
            d.Click(CIRComp2::kIdNextRun);
            EXPECT_EQ(d.CheckState(CIRComp2::kIdNextRun), 1);
            EXPECT_TRUE(d.Set(CIRComp2::kIdManualResistance, typed));
            return d.Ok();
        });
        EXPECT_FLOAT_EQ(m_doc.m_fIrCompManual, kept);
        EXPECT_EQ(m_doc.m_iIrCompLevel, 1);
        EXPECT_EQ(NewBoxes(), std::string(typed) == "2000" ? 1u : 0u) << m_ui.Boxes().back().text;
        m_doc.m_iIrCompWords[1] = 0;
    }

    // Range 9 has no scale: its current-sensing resistance is infinite and nothing is lowered.
    m_doc.m_setup.m_iSensitivity = 8;
    Mark();
    Run([](CIRComp2&, plat::DialogDriver& d) {
        d.Click(CIRComp2::kIdManual);
        EXPECT_TRUE(d.Set(CIRComp2::kIdManualResistance, "1e12"));
        return d.Ok();
    });
    EXPECT_FLOAT_EQ(m_doc.m_fIrCompManual, 1e12f);
    EXPECT_EQ(m_doc.m_iIrCompLevel, 0);
    EXPECT_EQ(NewBoxes(), 0u) << m_ui.Boxes().back().text;

    // Cancel writes nothing back.
    const float manual = m_doc.m_fIrCompManual;
    Run([](CIRComp2&, plat::DialogDriver& d) {
        d.Click(CIRComp2::kIdAuto);
        EXPECT_TRUE(d.Set(CIRComp2::kIdManualResistance, "5"));
        EXPECT_TRUE(d.Set(CIRComp2::kIdCompLevel, "50"));
        return d.Cancel();
    });
    EXPECT_EQ(m_doc.m_iIrCompWords[3], 0);
    EXPECT_FLOAT_EQ(m_doc.m_fIrCompManual, manual);
    EXPECT_FLOAT_EQ(m_doc.m_fIrComp[1], 100.0f);
}

} // namespace
