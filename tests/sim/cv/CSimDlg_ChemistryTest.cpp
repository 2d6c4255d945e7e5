// Dependent constants, kinetic checks and the equilibrium at Init E: the E and EC' figures, the
// Determined equations of cycles, the sanitising of constants, error 16 and the infinite
// potential of a cycle with a free constant of 0.
#include "sim/cv/CSimDlg.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kFoverRT = 96485.3 / (8.31451 * 298.15);

class Chemistry : public ectest::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        dlg.m_initE = 0.1f;
        dlg.m_temperature = 25.0f;
        dlg.m_conc[1] = 0.001f;
    }
    void Mechanism(const std::string& text)
    {
        dlg.m_workingMechanism = text;
        ASSERT_TRUE(dlg.ParseMechanism());
    }
    std::vector<int> Determined() const
    {
        return std::vector<int>(dlg.m_determined + 1, dlg.m_determined + 1 + dlg.m_determinedCount);
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : ui.Boxes())
            texts.push_back(box.text);
        return texts;
    }

    CSimDlg dlg;
};

TEST_F(Chemistry, EPresetEquilibriumAtInitE)
{
    Mechanism(CSimDlg::PresetText(1));
    ASSERT_TRUE(dlg.CheckKinetics());
    ASSERT_TRUE(dlg.SolveEquilibrium());
    EXPECT_NEAR(dlg.m_K[1], 0.020401, 5e-7);
    EXPECT_NEAR(dlg.m_eqConc[1], 9.8001e-4, 5e-9);
    EXPECT_NEAR(dlg.m_eqConc[2], 1.9994e-5, 5e-10);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(Chemistry, CyclesDetermineTheirLastConstants)
{
    // EC': kb of B = A follows from K1.
    Mechanism(CSimDlg::PresetText(7));
    dlg.m_k[2] = 1.0f;
    dlg.m_e0OrKb[2] = 7.0f;
    ASSERT_TRUE(dlg.CheckKinetics());
    EXPECT_EQ(Determined(), std::vector<int>{ 2 });
    EXPECT_NEAR(dlg.m_e0OrKb[2], 0.020401, 5e-7);
    ASSERT_TRUE(dlg.SolveEquilibrium());
    EXPECT_NEAR(dlg.m_eqConc[1] + dlg.m_eqConc[2], 0.001, 1e-9);

    // Square scheme: the fourth and fifth equations follow from the first three.
    Mechanism(CSimDlg::PresetText(10));
    dlg.m_e0OrKb[1] = 0.0f;
    dlg.m_e0OrKb[2] = -0.1f;
    dlg.m_k[3] = 2.0f;
    dlg.m_e0OrKb[3] = 1.0f;
    dlg.m_k[4] = 3.0f;
    dlg.m_k[5] = 5.0f;
    ASSERT_TRUE(dlg.CheckKinetics());
    EXPECT_EQ(Determined(), (std::vector<int>{ 4, 5 }));
    const double K1 = std::exp(-kFoverRT * 0.1);
    const double K2 = std::exp(-kFoverRT * 0.2);
    const double K3 = 2.0;
    EXPECT_NEAR(dlg.m_K[4] / (K2 * K3 / K1), 1.0, 1e-6);
    EXPECT_NEAR(dlg.m_K[5] / (K1 / K2), 1.0, 1e-6);
    EXPECT_NEAR(dlg.m_e0OrKb[4] / (3.0 / (K2 * K3 / K1)), 1.0, 1e-6);
    EXPECT_FLOAT_EQ(dlg.m_e0OrKb[2], -0.1f);
    EXPECT_FLOAT_EQ(dlg.m_e0OrKb[3], 1.0f);

    // A ring of three: the third closes it.
    Mechanism("A + e = B\r\nB = C\r\nC = A");
    dlg.m_k[2] = 4.0f;
    dlg.m_e0OrKb[2] = 2.0f;
    dlg.m_k[3] = 1.0f;
    ASSERT_TRUE(dlg.CheckKinetics());
    EXPECT_EQ(Determined(), std::vector<int>{ 3 });
    EXPECT_NEAR(dlg.m_K[3] * dlg.m_K[1] * dlg.m_K[2], 1.0, 1e-9);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(Chemistry, ConstantsAreSanitised)
{
    Mechanism("A + e = B\r\nB = C\r\nC + e = D");
    dlg.m_k[1] = -0.5f;
    dlg.m_e0OrKb[1] = 12.0f;
    dlg.m_k[2] = -3.0f;
    dlg.m_e0OrKb[2] = -2.0f;
    dlg.m_diffusion[1] = 2e-5f;
    dlg.m_diffusion[3] = 0.0f;
    ASSERT_TRUE(dlg.CheckKinetics());
    EXPECT_FLOAT_EQ(dlg.m_k[1], 0.5f);
    EXPECT_FLOAT_EQ(dlg.m_e0OrKb[1], 0.0f);
    EXPECT_FLOAT_EQ(dlg.m_k[2], 3.0f);
    EXPECT_FLOAT_EQ(dlg.m_e0OrKb[2], 2.0f);
    EXPECT_FLOAT_EQ(dlg.m_diffusion[3], 1e-20f);
    EXPECT_FLOAT_EQ(dlg.m_diffusion[1], 2e-5f);
}

TEST_F(Chemistry, RefusedKinetics)
{
    // No concentration: nothing is sanitised, so the checks see the raw values.
    Mechanism("A + e = B\r\nB = C");
    dlg.m_conc[1] = 0.0f;
    dlg.m_k[2] = -1.0f;
    EXPECT_FALSE(dlg.CheckKinetics());
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{ "Total concentration is zero, please check the concentration.",
                                         "Negative rate constant appears in equation 2.\n"
                                         "Please check the kinetic parameters." }));
    ui.Reset();
    dlg.m_k[2] = 1.0f;
    dlg.m_e0OrKb[1] = 11.0f;
    EXPECT_FALSE(dlg.CheckKinetics());
    EXPECT_EQ(ui.Boxes().back().text,
              "Potential is beyond the -10V to +10V range in equation 1.\nPlease check the kinetic parameters.");
    ui.Reset();
    dlg.m_e0OrKb[1] = 0.0f;
    EXPECT_FALSE(dlg.SolveEquilibrium());
    EXPECT_EQ(dlg.m_eqConc[1], 0.0f);
    EXPECT_EQ(dlg.m_eqConc[2], 0.0f);
    EXPECT_EQ(ui.Boxes().size(), 2u); // from the constants and from the equilibrium

    // A Determined potential whose cycle has a free constant of 0 has no value.
    ui.Reset();
    dlg.m_conc[1] = 0.001f;
    Mechanism("A = B\r\nA + e = C\r\nB + e = C");
    dlg.m_k[1] = 0.0f;
    dlg.m_e0OrKb[1] = 1.0f;
    dlg.m_e0OrKb[3] = 0.25f;
    EXPECT_FALSE(dlg.CheckKinetics());
    EXPECT_EQ(Determined(), std::vector<int>{ 3 });
    EXPECT_EQ(Texts(),
              std::vector<std::string>{ "Potential is beyond the -10V to +10V range in equation 3.\n"
                                        "Please check the kinetic parameters." });
    EXPECT_FLOAT_EQ(dlg.m_e0OrKb[3], 0.25f);
}

TEST(GaussJordan, InvertsWithFullPivoting)
{
    // A zero on the diagonal needs the pivot search; the product with the original is I.
    const double m[4][4] = { {}, { 0, 0, 2, 1 }, { 0, 1, 0, 0 }, { 0, 3, 1, 1 } };
    double a[10][10] = {};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            a[i][j] = m[i][j];
    CSimDlg::InvertMatrix(a, 3);
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
            double sum = 0.0;
            for (int k = 1; k <= 3; ++k)
                sum += m[i][k] * a[k][j];
            EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
        }
    }
    // A diagonal system takes the reciprocals.
    double d[10][10] = {};
    d[1][1] = 4.0;
    d[2][2] = 0.5;
    CSimDlg::InvertMatrix(d, 2);
    EXPECT_EQ(d[1][1], 0.25);
    EXPECT_EQ(d[2][2], 2.0);
}

} // namespace
