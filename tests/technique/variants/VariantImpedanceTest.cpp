// The impedance families of the per-series dialogs: their bounds, one table per family; the
// decade sensitivities kept by "Automatic" and edited in the manual dialog that "Manual" opens;
// the FT flag kept by its buttons; the lists the selector chooses.
#include "platform/DialogDriver.h"
#include "platform/ui.h"
#include "support/DialogBounds.h"
#include "support/UiTest.h"
#include "technique/variants/VariantTesting.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using ectest::GetMember;
using ectest::SetMember;

class VariantImpedance : public ectest::UiTest
{
protected:
    void ExpectBounds(std::span<const ectest::DialogBoundCase> cases) { ectest::ExpectVariantBounds(cases, ui); }

    /// The manual dialog that "Manual" opens gets this done to it (its driver open), then ends
    /// as its script leaves it: Cancel unless the script pressed OK.
    void AnswerManual(std::function<void(plat::DialogDriver&)> answer)
    {
        ui.OnDialog([this, answer](plat::Dialog& d) {
            plat::DialogDriver driver(d);
            driver.Open();
            manualClass = d.Caption() + " " + std::to_string(d.ResourceId());
            answer(driver);
            return driver.Ended() ? driver.Result() : plat::kIdCancel;
        });
    }

    std::string manualClass;
};

constexpr ectest::DialogBoundCase kImpCases[] = {
    { "CImp18A", "High Frequency (Hz)", "2000000", nullptr },
    { "CImp18A", "High Frequency (Hz)", "2000001", "Enter a number between 0.0001 and 2e+006." },
    { "CImp22D", "High Frequency (Hz)", "1000001", "Enter a number between 0.0001 and 1e+006." },
    { "CImp19B", "High Frequency (Hz)", "100001", "Enter a number between 0.001 and 100000." },
    { "CImp19A", "Low Frequency (Hz)", "10000", nullptr }, // above the high frequency
    { "CImp18A", "100K - 1M Hz Points / Decade Freq", "0", nullptr },
    { "CImp22D", ".00001 - .0001 Hz Points / Decade Freq", "101", "Enter an integer between 0 and 100." },
    { "CImp18A", "1 - 10 Hz Points / Decade Freq", "-1", "Enter an integer between 0 and 100." },
    { "CImp18A", "100K - 1M Hz", "0.1", nullptr },
    { "CImp18A", "1K - 10K Hz", "4", nullptr },
    { "CImp18A", "10K - 100K Hz", "4.1", "Enter a number between 0.1 and 4." },
    { "CImp22D", "1K - 10K Hz", "0.09", "Enter a number between 0.1 and 4." },
    { "CImp18A", "1 - 10 Hz", "256", nullptr },
    { "CImp18A", ".00001 - .0001 Hz (cyc)", "5", "Enter an integer between 1 and 4." },
    { "CImp19", "Cycles (0.1-1Hz)", "4096", nullptr },
    { "CImp19", "Cycles (0.01-0.1Hz)", "4096", nullptr },
    { "CImp19", "Cycles (0.001-0.01Hz)", "257", "Enter an integer between 1 and 256." },
    { "CImp19A", "0.1 - 1 Hz", "26", "Enter an integer between 1 and 25." },
    { "CImp19A", "0.001 - 0.01 Hz", "26", "Enter an integer between 1 and 25." },
    { "CImp19B", "1 - 100 Hz (sec)", "10.5", "Enter a number between 1 and 10." },
    { "CImp19C", "10K - 100K Hz", "100", nullptr },
    { "CImp19C", "1 - 10 Hz", "101", "Enter an integer between 1 and 100." },
    { "CImp19C", ".00001 - .0001 Hz", "5", "Enter an integer between 1 and 4." },
    { "CImp19C", "Amplitude (V)", "1.5", nullptr },
    { "CImp19", "Amplitude (V)", "0.0005", "Enter a number between 0.001 and 0.4." },
};

constexpr ectest::DialogBoundCase kImpeCases[] = {
    { "CImpE19", "Incr E (V)", "0.25", nullptr },
    { "CImpe19B", "Incr E (V)", "0.26", "Enter a number between 0.001 and 0.25." },
    { "CImpE19", "Incr E (V)", "-0.01", "Enter a number between 0.001 and 0.25." },
    { "CImpE19", "Final E (V)", "-1", nullptr }, // below the initial potential
    { "CImpE19", "Cycles (below 10 Hz)", "101", "Enter an integer between 1 and 100." },
    { "CImpe19B", "Cycles (below 10 Hz)", "0", "Enter an integer between 1 and 100." },
    { "CImpE19", "Amplitude (V)", "0.5", "Enter a number between 0.001 and 0.4." },
    { "CImpe19B", "Amplitude (V)", "0.5", nullptr },
};

constexpr ectest::DialogBoundCase kImptCases[] = {
    { "CImpt19b", "Sample Interval (sec)", "2", nullptr },
    { "CImpt19b", "Run Time (sec)", "1", nullptr },
    { "CImpt19", "Sample Interval (sec)", "2", "Enter a number between 5 and 20000." },
    { "CImpt20", "Run Time (sec)", "1", "Enter a number between 100 and 500000." },
    { "CImpt20", "Sample Interval (sec)", "20000", nullptr }, // longer than the run
    { "CImpt19", "Amplitude (V)", "0.26", "Enter a number between 0.001 and 0.25." },
    { "CImpt19b", "Frequency (Hz)", "0.00009", "Enter a number between 0.0001 and 100000." },
};

TEST_F(VariantImpedance, AcImpedance)
{
    ExpectBounds(kImpCases);
}

TEST_F(VariantImpedance, ImpedancePotential)
{
    ExpectBounds(kImpeCases);
}

TEST_F(VariantImpedance, ImpedanceTime)
{
    ExpectBounds(kImptCases);
}

// CParam18A writes neither the measurement mode nor the grid: the dialog opens with its own
// values, automatic scale, bias "Off", no mode checked, and gives the mode back as -1.
TEST_F(VariantImpedance, ConstructorValuesOfTheLadder)
{
    auto d = variants::VariantDialog::Create("CImp18A");
    SetMember(*d, "m_fAmplitude", -1, 0.005);
    SetMember(*d, "m_fHighFrequency", -1, 100000);
    SetMember(*d, "m_fLowFrequency", -1, 1);
    plat::DialogDriver driver(*d);
    driver.Open();
    EXPECT_EQ(driver.CheckState("Automatic"), 1);
    EXPECT_EQ(driver.SelectedText("Bias DC Current During Run"), "Off");
    EXPECT_EQ(driver.CheckState("FT"), 0);
    EXPECT_EQ(driver.CheckState("Single Freq."), 0);
    EXPECT_EQ(driver.Text("100K - 1M Hz"), "1");
    EXPECT_EQ(driver.Text("0.1 - 1 Hz (cycles)"), "1");
    EXPECT_EQ(driver.Text(".00001 - .0001 Hz Points / Decade Freq"), "10");
    EXPECT_EQ(driver.Ok(), plat::kIdOk);
    EXPECT_EQ(GetMember(*d, "m_iMeasurementMode"), -1);
    EXPECT_EQ(GetMember(*d, "m_iDecadeSens", 10), 0);
    EXPECT_TRUE(ui.Boxes().empty());
}

// "Manual" hands the covered decades to the manual dialog, each in the row of its decade, and
// takes them back unless it is cancelled; a decade of its own turns "Automatic" off, which only
// a click on "Automatic" turns on again, putting every decade back to automatic.
TEST_F(VariantImpedance, ManualAndAutomaticKeepTheDecades)
{
    auto d = ectest::ValidVariant("CImp19C");
    plat::DialogDriver driver(*d);
    driver.Open();
    ASSERT_EQ(driver.CheckState("Automatic"), 1);

    // Cancelled: nothing changes.
    AnswerManual([](plat::DialogDriver& m) { ASSERT_TRUE(m.Run("select #509=#4; click Automatic")) << m.Error(); });
    ASSERT_TRUE(driver.Click("Manual"));
    EXPECT_EQ(manualClass, "Manual Sensitivity Setting 665");
    EXPECT_EQ(GetMember(*d, "m_iDecadeSens", 0), 0);
    EXPECT_EQ(driver.CheckState("Automatic"), 1);

    // A sensitivity for 10K - 100K Hz; the last row, .00001 - .0001 Hz, comes filled.
    AnswerManual([](plat::DialogDriver& m) {
        EXPECT_EQ(m.SelectedText("0.00001 - 0.0001 Hz"), "Automatic");
        EXPECT_EQ(m.Entries(509).size(), 14u);
        ASSERT_TRUE(m.Run("select #509=#3; ok")) << m.Error();
    });
    ASSERT_TRUE(driver.Click("Manual"));
    EXPECT_EQ(GetMember(*d, "m_iDecadeSens", 0), 3);
    EXPECT_EQ(driver.CheckState("Automatic"), 0);

    // Reopened, the manual dialog shows it; its "Automatic" resets the rows only on OK.
    AnswerManual([](plat::DialogDriver& m) {
        EXPECT_EQ(m.SelectedText("10K - 100K Hz"), "1.e-002");
        ASSERT_TRUE(m.Run("click Automatic")) << m.Error();
        EXPECT_EQ(m.SelectedText("10K - 100K Hz"), "Automatic");
    });
    ASSERT_TRUE(driver.Click("Manual"));
    EXPECT_EQ(GetMember(*d, "m_iDecadeSens", 0), 3);

    ASSERT_TRUE(driver.Click("Automatic"));
    EXPECT_EQ(driver.CheckState("Automatic"), 1);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(GetMember(*d, "m_iDecadeSens", i), 0) << i;
    // A click on the checked box leaves it checked.
    ASSERT_TRUE(driver.Click("Automatic"));
    EXPECT_EQ(driver.CheckState("Automatic"), 1);
    EXPECT_EQ(driver.Ok(), plat::kIdOk);
}

// CImp19 and CImp19A cover nine decades of CImpsns19's ten rows: the last row opens without a
// selection and what is chosen there is not read back. CImp18A fills all eleven of CImpSns18A.
TEST_F(VariantImpedance, ManualDialogRowsByDecade)
{
    for (const char* name : { "CImp19", "CImp19A" }) {
        SCOPED_TRACE(name);
        auto d = ectest::ValidVariant(name);
        SetMember(*d, "m_iDecadeSens", 8, 2);
        plat::DialogDriver driver(*d);
        driver.Open();
        EXPECT_EQ(driver.CheckState("Automatic"), 0);
        AnswerManual([](plat::DialogDriver& m) {
            EXPECT_EQ(m.Selection("0.00001 - 0.0001 Hz"), -1);
            EXPECT_EQ(m.SelectedText("0.0001 - 0.001 Hz"), "5.e-002");
            ASSERT_TRUE(m.Run("click Automatic; select #518=#5; ok")) << m.Error();
        });
        ASSERT_TRUE(driver.Click("Manual"));
        EXPECT_EQ(manualClass, "Manual Sensitivity Setting 157");
        EXPECT_EQ(GetMember(*d, "m_iDecadeSens", 8), 0);
        EXPECT_EQ(d->Model().IndexOf("m_iDecadeSens", 9), -1);
        EXPECT_EQ(driver.CheckState("Automatic"), 1);
    }

    auto d = ectest::ValidVariant("CImp18A");
    SetMember(*d, "m_iDecadeSens", 0, 1);
    SetMember(*d, "m_iDecadeSens", 10, 13);
    plat::DialogDriver driver(*d);
    driver.Open();
    AnswerManual([](plat::DialogDriver& m) {
        EXPECT_EQ(m.SelectedText("100K - 1M Hz"), "1.e-000");
        EXPECT_EQ(m.SelectedText("0.00001 - 0.0001 Hz"), "1.e-012");
        // A row left without a selection comes back as -1, which is not automatic.
        ASSERT_TRUE(m.Run("select #520=#-1; select #518=Automatic; ok")) << m.Error();
    });
    ASSERT_TRUE(driver.Click("Manual"));
    EXPECT_EQ(manualClass, "Manual Sensitivity Setting 674");
    EXPECT_EQ(GetMember(*d, "m_iDecadeSens", 0), -1);
    EXPECT_EQ(GetMember(*d, "m_iDecadeSens", 10), 0);
    EXPECT_EQ(driver.CheckState("Automatic"), 0);
}

// "FT" and "Single Freq." keep m_bFtMode as 1 and 0; CImp18A and CImp22D exchange their mode
// as a radio index.
TEST_F(VariantImpedance, MeasurementMode)
{
    for (const char* name : { "CImp19A", "CImp19B", "CImp19C" }) {
        SCOPED_TRACE(name);
        auto d = ectest::ValidVariant(name);
        plat::DialogDriver driver(*d);
        driver.Open();
        EXPECT_EQ(driver.CheckState("FT"), 1);
        ASSERT_TRUE(driver.Click("Single Freq."));
        EXPECT_EQ(driver.Ok(), plat::kIdOk);
        EXPECT_EQ(GetMember(*d, "m_bFtMode"), 0);

        plat::DialogDriver again(*d);
        again.Open();
        EXPECT_EQ(again.CheckState("Single Freq."), 1);
        EXPECT_EQ(again.CheckState("FT"), 0);
    }
    auto d = ectest::ValidVariant("CImp22D");
    SetMember(*d, "m_iMeasurementMode", -1, 2);
    plat::DialogDriver driver(*d);
    driver.Open();
    EXPECT_EQ(driver.CheckState("Galvanostatic"), 1);
    ASSERT_TRUE(driver.Click("FT"));
    EXPECT_EQ(driver.Ok(), plat::kIdOk);
    EXPECT_EQ(GetMember(*d, "m_iMeasurementMode"), 0);
}

TEST_F(VariantImpedance, ListsOfTheImpedanceDialogs)
{
    const ectest::VariantListCase cases[] = {
        { "CImpt20", 321, -1, 8, "Automatic", 7, "1.e-007" },
        { "CImpt20", 321, 2, 35, "Automatic", 34, "1.e-012" },
        { "CImpt20", 321, 0, 0, nullptr, 0, nullptr },
        { "CImpt20", 321, 3, 0, nullptr, 0, nullptr },
        { "CImpt19", 321, -1, 27, "Automatic", 26, "5.e-010" },
        { "CImpE19", 321, -1, 27, "Automatic", 1, "1.e-001" },
        { "CImpt19b", 1338, -1, 5, "Off", 4, "On" },
        { "CImp19A", 1073, -1, 6, "12", 0, "12" },
        { "CImp19C", 1075, -1, 7, "12", 6, "0" },
        { "CImp19B", 1338, -1, 5, "Off", 1, "Below 0.01 Hz" },
        { "CImpsns19", 509, -1, 27, "Automatic", 26, "5.e-010" },
        { "CImpSns19C", 518, -1, 14, "Automatic", 13, "1.e-012" },
        { "CImpSns18A", 520, -1, 14, "Automatic", 1, "1.e-000" },
    };
    ectest::ExpectVariantLists(cases);
}

} // namespace
