// Presentation of galvanostatic, potentiometric and charge-discharge data: derivative plots,
// capacities with the reversal detection, current ramps and the per-point states.
#include "PresentFixture.h"

#include <cmath>

namespace {

class Galvanostatic : public ectest::PresentFixture
{
protected:
    // Chronopotentiometry between L = 0 and H = 1 V with dt = 3600 s and 1 A both ways, so that
    // each point adds or takes 1000 mAh.
    void Cp(const std::vector<float>& e, float initPN)
    {
        Data(15, static_cast<int>(e.size()));
        S().m_fLowE = 0.0f;
        S().m_fHighE = 1.0f;
        S().m_fInitPN = initPN;
        S().m_fSampleInterval = 3600.0f;
        S().m_fCathodicCurrent = 1.0f;
        S().m_fAnodicCurrent = 1.0f;
        Column(RawY(), 0, [&](int i) { return e[i]; });
    }
    static std::vector<float> Kilo(std::initializer_list<float> values)
    {
        std::vector<float> out;
        for (float v : values)
            out.push_back(1000.0f * v);
        return out;
    }
    std::vector<float> Xs(int count) const { return std::vector<float>(doc.m_pDispX, doc.m_pDispX + count); }
};

// Falling towards the low limit ever faster: rule A holds at point 8 (and nowhere before).
const std::vector<float> kFallingToLow = { 0.80f, 0.70f, 0.60f, 0.50f, 0.40f, 0.30f, 0.21f, 0.12f, 0.02f, 0.02f };

} // namespace

TEST_F(Galvanostatic, CapacitiesAroundAReversal)
{
    // Rule A in the cathodic state: a reversal for the capacity plot ...
    Cp(kFallingToLow, 0.0f);
    S().m_iPlotData = 3;
    Present();
    EXPECT_EQ(Xs(10), Kilo({ -1, -2, -3, -4, -5, -6, -7, -8, -7, -6 }));
    // ... only a restart for the capacity per segment and the time since the reversal.
    S().m_iPlotData = 4;
    PresentAgain();
    EXPECT_EQ(Xs(10), Kilo({ 1, 2, 3, 4, 5, 6, 7, 8, 1, 2 }));
    S().m_iPlotData = 5;
    PresentAgain();
    EXPECT_EQ(X(7), 8 * 3600.0f);
    EXPECT_EQ(X(8), 3600.0f);
    EXPECT_EQ(Last(), 10);

    // An anodic start that never reverses: Ia dt / 3.6 per point.
    Cp({ 0.5f, 0.5f, 0.5f }, 1.0f);
    S().m_fAnodicCurrent = 2e-3f;
    S().m_fSampleInterval = 1.0f;
    S().m_iPlotData = 3;
    Present();
    EXPECT_FLOAT_EQ(X(2), 3 * 2e-3f / 3.6f);

    // Distances before the first point are E[0] - L also in the anodic state: a drop from
    // 0.9 V to 0.5 V is no reversal there (H - E[0] would make it one).
    Cp({ 0.9f, 0.5f }, 1.0f);
    S().m_iPlotData = 3;
    Present();
    EXPECT_EQ(Xs(2), Kilo({ 1, 2 }));
}

TEST_F(Galvanostatic, ReversalsFromTheRecordedCurrent)
{
    const float currents[] = { -1.0f, -1.0f, 2.0f, 2.0f, -3.0f };
    for (int cathodicPositive : { 1, 0 }) {
        SCOPED_TRACE(cathodicPositive);
        g_iCathodicPositive = cathodicPositive;
        Cp({ 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }, 0.0f);
        S().m_iSecondChannel = 1;
        Column(RawY(), 1, [&](int i) { return currents[i]; });
        S().m_iPlotData = 3;
        Present();
        // Cathodic positive: the first negative current turns anodic (at once), the positive
        // one back. Cleared: the first positive current turns anodic.
        EXPECT_EQ(Xs(5), cathodicPositive ? Kilo({ 1, 2, 0, -2, 1 }) : Kilo({ -1, -2, 0, 2, -1 }));
    }
}

TEST_F(Galvanostatic, DerivativePlots)
{
    // dE/dt of a ramp of 2 V/s; dt/dE of it against E.
    Data(16, 50);
    S().m_fSampleInterval = 0.01f;
    Column(RawY(), 0, [](int i) { return 0.02f * static_cast<float>(i); });
    S().m_iPlotData = 1;
    Present();
    EXPECT_NEAR(Y(25), 2.0f, 1e-3f);
    S().m_iPlotData = 2;
    PresentAgain();
    EXPECT_NEAR(Y(25), 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(X(25), 0.5f);

    // Six points or fewer: the core leaves the potential, so dt/dE shows |1/E|.
    Data(21, 6);
    Column(RawY(), 0, [](int i) { return -0.5f * static_cast<float>(i); });
    S().m_iPlotData = 1;
    Present();
    EXPECT_EQ(Y(3), -1.5f);
    S().m_iPlotData = 2;
    PresentAgain();
    EXPECT_FLOAT_EQ(Y(2), 1.0f);
    EXPECT_EQ(Y(0), 1e12f);
}

TEST_F(Galvanostatic, CurrentRamp)
{
    // From 1 mA down at 1 mA/s: power is |E x I| whatever the signs.
    Data(21, 3);
    S().m_fCathodicCurrent = 1e-3f;
    S().m_fAnodicCurrent = -1e-3f;
    S().m_fScanRate = 1e-3f;
    Column(RawX(), 0, [](int i) { return static_cast<float>(i); });
    Column(RawY(), 0, [](int) { return -2.0f; });
    S().m_iPlotData = 4;
    Present();
    EXPECT_FLOAT_EQ(X(0), 1e-3f);
    EXPECT_FLOAT_EQ(X(2), -1e-3f);
    EXPECT_FLOAT_EQ(Y(0), 2e-3f);
    EXPECT_FLOAT_EQ(Y(2), 2e-3f);
    S().m_iCurrentDensity = 1;
    S().m_fElectrodeArea = 0.5f;
    PresentAgain();
    EXPECT_FLOAT_EQ(X(0), 2e-3f);
    EXPECT_FLOAT_EQ(Y(0), 4e-3f);
}

TEST_F(Galvanostatic, ChargeDischargeStates)
{
    // States 0 0 1 1 1 0 in the first part, 2 3 in the second; 1 A for 3600 s = 1000 mAh.
    const int states[] = { 0, 0, 1, 1, 1, 0, 2, 3 };
    Data(43, 6);
    S().m_iPointCount2 = 2;
    S().m_fSampleInterval = 3600.0f;
    S().m_fCathodicCurrent = 1.0f;
    S().m_fAnodicCurrent = 2.0f;
    std::copy(std::begin(states), std::end(states), doc.m_pPointState);
    RawY()[6] = -1.0f;
    RawY()[7] = 4.0f;
    S().m_iPlotData = 3;
    Present();
    EXPECT_EQ(Xs(8), Kilo({ -1, -2, 0, 2, 4, 3, 2, 6 }));

    // Capacity per run of equal states, restarting at every change.
    S().m_iPlotData = 4;
    PresentAgain();
    EXPECT_EQ(Xs(6), Kilo({ 1, 2, 2, 4, 6, 1 }));

    // A single-state record never restarts.
    std::fill(doc.m_pPointState, doc.m_pPointState + 6, 1);
    PresentAgain();
    EXPECT_EQ(Xs(6), Kilo({ 2, 4, 6, 8, 10, 12 }));

    // The current of the second part.
    S().m_iPlotData = 6;
    PresentAgain();
    EXPECT_EQ(First(), 6);
    EXPECT_EQ(Last(), 8);
    EXPECT_EQ(Y(7), 4.0f);
}
