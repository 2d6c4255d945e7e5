// Constant-current imaging and the constant-current probe scan curve end to end: the document's
// run against the virtual instrument's probe over a substrate with a topography, on a real
// pseudo-terminal.
#include "ProbeRunFixture.h"
#include "engine/runerrors.h"
#include "engine/runobserver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// The tip over a conductor: 2 nA far from it, 3 nA (the set current) about 5.7 um above it.
constexpr float kSet = 3e-9f;
constexpr float kMaxIncr = 0.2f;

class ConstantCurrent : public probetest::ProbeRun
{
protected:
    /// The probe with its piezo stages of 100 um; after the Z pre-positioning (piezo to 40 um,
    /// stepper back 100 x 0.2 um) the gap is 8 um.
    ectest::VirtualInstrument& StartProbe(const char* substrate, const char* topography)
    {
        std::vector<std::string> options = { "--probe", substrate, "--probe-gap", "28", "--piezo-range", "100" };
        if (topography)
            options.insert(options.end(), { "--topography", topography });
        return Start(options);
    }

    static std::unique_ptr<CEcDoc> ServoDoc(int technique, float set)
    {
        auto doc = MakeDoc(technique);
        CParamBlock& s = doc->m_setup;
        s.m_iSecmMode = 2;
        s.m_fCathodicCurrent = set;
        s.m_fTotalPoints = 0.5f; // tolerance (%)
        s.m_fMaxIncr = kMaxIncr;
        s.m_fIncrDist = 1;
        s.m_fIncrTime = 0.01f;
        s.m_fQuietTime = 0.05f;
        s.m_iSensitivity = 8;
        s.m_fSensitivity = 1e-9f;
        return doc;
    }

    /// The words of the Z feedback stream's starts.
    std::vector<std::vector<int>> Streams() const { return ectest::FrameWords(*m_vi, 89); }
};

} // namespace

TEST_F(ConstantCurrent, ImageOverAStepShowsItsHeight)
{
    // 8 x 2 pixels over a conductor whose surface rises by 2 um from X = 14.5 um on: the tip's X
    // stands at 10 um + (k + 1) um at pixel k.
    auto& vi = StartProbe("conductor", "step:2,14.5");
    auto doc = ServoDoc(tech::SECM, kSet);
    doc->m_setup.m_fXDist = 8;
    doc->m_setup.m_fYDist = 2;
    std::vector<float> heights;
    engine::SetRunObserver([&](const CRunEngine& e) {
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 8; ++column)
                heights.push_back(e.m_pImage1[row * CRunEngine::kImageSide + column]);
    });
    doc->RunExperiment(m_dc);
    engine::SetRunObserver(nullptr);
    EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
    ASSERT_EQ(heights.size(), 16u);
    EXPECT_EQ(heights[0], 0.0f);
    for (int row = 0; row < 2; ++row) {
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(::testing::Message() << "row " << row << " pixel " << k);
            const float expected = 10 + k + 1 >= 15 ? -2.0f : 0.0f;
            EXPECT_NEAR(heights[row * 8 + k], expected, 0.2f);
        }
    }
    // The approach's stream sums three line cycles, each pixel's its increment time; both on Z.
    const auto streams = Streams();
    ASSERT_EQ(streams.size(), 17u);
    EXPECT_EQ(streams[0], (std::vector<int>{ 25000, 3 }));
    for (std::size_t k = 1; k < streams.size(); ++k)
        EXPECT_EQ(streams[k], (std::vector<int>{ 5000, 3 })) << k;
    // The Z piezo ends at 0.
    EXPECT_EQ(g_fPiezoPos[2], 0.0f);
    EXPECT_EQ(ectest::FrameWords(vi, 65).back(), (std::vector<int>{ static_cast<int>(0.5f * 65535 / 10) }));
}

TEST_F(ConstantCurrent, ApproachEndsOnReadingsAgainstTheSubstrateKind)
{
    struct Case
    {
        const char* what;
        int technique;
        const char* substrate;
        float set;
        int code;
        int against; ///< readings against the substrate kind up to the end
    };
    // The tip starts 8 um (L = 1.6) above the substrate: 2.68 nA over the conductor, 1.44 nA over
    // the insulator. Below the quiet-time current the substrate is taken for an insulator, but the
    // current rises as the tip nears the conductor (45); above it, for a conductor, but the current
    // falls as the tip nears the insulator (46). 2.5 nA lies beyond what the insulator gives at any
    // height, so no reading can meet the set point on the way. The image's approach ends at the
    // fifth reading beyond a quarter of the quiet-time current on the wrong side, the scan
    // curve's at the first.
    constexpr int kConductorSeen = engine::kRunErrConductorSeen;
    constexpr int kInsulatorSeen = engine::kRunErrInsulatorSeen;
    const Case cases[] = {
        { "image: insulator assumed over a conductor", tech::SECM, "conductor", 2.4e-9f, kConductorSeen, 5 },
        { "image: conductor assumed over an insulator", tech::SECM, "insulator", 2.5e-9f, kInsulatorSeen, 5 },
        { "curve: insulator assumed over a conductor", tech::PSC, "conductor", 2.4e-9f, kConductorSeen, 1 },
        { "curve: conductor assumed over an insulator", tech::PSC, "insulator", 2.5e-9f, kInsulatorSeen, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = m_ui.Boxes().size();
        const std::size_t textsBefore = m_dc.m_texts.size();
        StartProbe(c.substrate, nullptr);
        auto doc = ServoDoc(c.technique, c.set);
        doc->m_setup.m_fXDist = 4;
        doc->m_setup.m_fYDist = 4;
        doc->RunExperiment(m_dc);
        ASSERT_EQ(m_ui.Boxes().size(), before + 1);
        EXPECT_EQ(m_ui.Boxes().back().text, engine::RunErrorText(c.code));
        // The box ended the run: it failed, and nothing measured replaced the present data.
        EXPECT_EQ(doc->m_iRunFailed, 1);
        EXPECT_FALSE(doc->HoldsDataPoints());
        // The readings as the status lines show them.
        const auto current = [](const std::string& text) {
            return std::strtod(text.c_str() + text.find("i=") + 2, nullptr);
        };
        double quiet = 0;
        int against = 0;
        for (std::size_t k = textsBefore; k < m_dc.m_texts.size(); ++k) {
            const std::string& t = m_dc.m_texts[k];
            if (t.rfind("Quiet Time", 0) == 0)
                quiet = current(t);
            else if (t.rfind("Approaching", 0) == 0)
                against += c.code == kConductorSeen ? current(t) > 1.25 * quiet : current(t) < 0.75 * quiet;
        }
        EXPECT_EQ(against, c.against);
        EXPECT_EQ(Streams().size(), 1u);
        EXPECT_EQ(g_fPiezoPos[2], 0.0f);
    }
}

TEST_F(ConstantCurrent, ScanCurveFollowsTheStepAndRefusesZ)
{
    auto& vi = StartProbe("conductor", "step:2,12.5");
    auto doc = ServoDoc(tech::PSC, kSet);
    doc->m_setup.m_fXDist = 6;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
    EXPECT_TRUE(probetest::RemainingSeconds(m_dc).empty());
    ASSERT_EQ(doc->m_data.m_iPointCount, 6);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(doc->m_pRawX[k], k + 1.0f, 1e-5);
        EXPECT_NEAR(doc->m_pRawY[k], 10 + k + 1 >= 13 ? -2.0f : 0.0f, 0.2f);
    }
    EXPECT_EQ(doc->m_pRawY[0], 0.0f);
    EXPECT_EQ(Streams().front(), (std::vector<int>{ 8333, 3 }));
    (void)vi;

    // Along Z there is no constant-current curve (model 2210).
    auto z = ServoDoc(tech::PSC, kSet);
    z->m_setup.m_iInstrumentModel = 2210;
    z->m_setup.m_iScanDirection = 2;
    z->m_setup.m_fXDist = 6;
    z->RunExperiment(m_dc);
    ASSERT_FALSE(m_ui.Boxes().empty());
    EXPECT_EQ(m_ui.Boxes().back().text, "No constant current probe scan mode for Z axis.");
}

TEST_F(ConstantCurrent, ScanCurveTooLongForThePiezoLeavesThePiezoWhereItStands)
{
    // Piezo chosen, but 150 um exceed its 100: the stepper scans the line, and the piezo is not
    // moved back by an overshoot it has no room for.
    auto& vi = StartProbe("conductor", nullptr);
    auto doc = ServoDoc(tech::PSC, kSet);
    doc->m_setup.m_iPositioner = 2;
    doc->m_setup.m_fXDist = 150;
    doc->m_setup.m_fIncrDist = 50;
    doc->RunExperiment(m_dc);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Scan distance exceeds piezo range.\nStepper motor will be used for scanning." });
    EXPECT_EQ(doc->m_data.m_iPointCount, 3);
    EXPECT_EQ(g_fPiezoPos[0], 10.0f);
    // No X piezo DAC word went out (63 without words is the accessory query).
    for (const auto& w : ectest::FrameWords(vi, 63))
        EXPECT_TRUE(w.empty());
}
