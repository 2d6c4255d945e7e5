// The circuit-element fitting dialogs: each kind's limits on the starting value and the bounds,
// the name's length, and the order in which the values come back.
#include "control/inactive/dialogs/CTBimpsim.h"
#include "control/inactive/dialogs/fitdialogs.h"
#include "platform/DialogDriver.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct FitDialogs : ::testing::Test
{
    FitDialogs() { plat::SetUi(&ui); }
    ~FitDialogs() override { plat::SetUi(nullptr); }
    plat::ScriptedUi ui;
};

std::unique_ptr<CFitDialog> Make(char kind)
{
    switch (kind) {
    case 'R':
        return std::make_unique<CFitR>();
    case 'C':
        return std::make_unique<CFitC>();
    case 'L':
        return std::make_unique<CFitL>();
    case 'Q':
        return std::make_unique<CFitQ>();
    case 'T':
        return std::make_unique<CFitT>();
    default:
        return std::make_unique<CFitO>();
    }
}

} // namespace

TEST_F(FitDialogs, LimitsByElement)
{
    struct Case
    {
        char kind;
        int id;
        const char* text;
        const char* message; ///< nullptr: accepted
    };
    const Case cases[] = {
        { 'R', CFitDialog::kIdMin, "-5", nullptr },
        { 'R', CFitDialog::kIdInit, "0", "Enter a number between 0.001 and 1e+012." },
        { 'C', CFitDialog::kIdMax, "2", "Enter a number between 1e-012 and 1." },
        { 'L', CFitDialog::kIdMax, "1000", nullptr },
        { 'Q', CFitDialog::kIdInit, "1e-13", "Enter a number between 1e-012 and 1000." },
        { 'O', CFitDialog::kIdMin, "1001", "Enter a number between 1e-012 and 1000." },
        { 'T', CFitDialog::kIdMax, "1e-12", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.kind) + " " + c.text);
        auto d = Make(c.kind);
        d->m_fInit = d->m_fMin = d->m_fMax = 0.5f;
        plat::DialogDriver driver(*d);
        driver.Open();
        ASSERT_TRUE(driver.Set(c.id, c.text)) << driver.Error();
        const std::size_t boxes = ui.Boxes().size();
        driver.Ok();
        if (c.message) {
            EXPECT_TRUE(driver.IsOpen());
            ASSERT_EQ(ui.Boxes().size(), boxes + 1);
            EXPECT_EQ(ui.Boxes().back().text, c.message);
        } else {
            EXPECT_EQ(driver.Result(), plat::kIdOk);
        }
    }
}

TEST_F(FitDialogs, CapacitorChecksItsBoundsFirst)
{
    // Both the starting value and the minimum are refused: the capacitor names its minimum, the
    // resistor its starting value.
    CFitC capacitor;
    capacitor.m_fInit = capacitor.m_fMin = 5.0f;
    capacitor.m_fMax = 0.5f;
    plat::DialogDriver c(capacitor);
    c.Open();
    c.Ok();
    EXPECT_EQ(capacitor.FocusId(), CFitDialog::kIdMin);
    EXPECT_EQ(capacitor.Caption(), "Capacitor Fitting");

    CFitQ cpe;
    EXPECT_EQ(cpe.Caption(), "Conatant Phase Element Fitting");
    cpe.m_strName = "Q1";
    cpe.m_fInit = 2e-5f;
    cpe.m_fMin = 1e-6f;
    cpe.m_fMax = 1e-3f;
    plat::DialogDriver q(cpe);
    q.Open();
    EXPECT_EQ(q.Text("Yo Init (1/ohm)"), "2e-005");
    EXPECT_EQ(q.Ok(), plat::kIdOk);
    EXPECT_EQ(cpe.m_strName, "Q1");

    // A name of ten characters handed in is refused.
    CFitT thin;
    thin.m_strName = "ten chars!";
    thin.m_fInit = thin.m_fMin = thin.m_fMax = 1.0f;
    plat::DialogDriver t(thin);
    t.Open();
    t.Ok();
    EXPECT_TRUE(t.IsOpen());
    EXPECT_EQ(ui.Boxes().back().text, "Enter no more than 9 characters.");

    // The toolbar class is a plain bar.
    CTBimpsim bar;
    EXPECT_TRUE(bar.buttons.empty());
}
