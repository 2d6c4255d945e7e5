// Technique defaults at both line frequencies, the seeding of the data block, and the default
// colours and fonts.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "support/ParamBlockUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The line frequency is a global that outlives the fixture, so TearDown puts back 60 for the tests
// that follow.
class Defaults : public ::testing::Test
{
protected:
    void TearDown() override { g_iLineFrequency = 60; }

    // The three inputs must be in place before SetDefaultParameters, which chooses its values from
    // them. The polarographic flag is written on each call, so a 1 from an earlier Reset does not
    // linger. Other fields are not cleared first: after a second Reset on the same document, a
    // field the defaults leave alone still holds its earlier value.
    void Reset(int technique, int lineFrequency, int polarographic = 0)
    {
        g_iLineFrequency = lineFrequency;
        doc.m_setup.m_iTechnique = technique;
        doc.m_setup.m_iPolarographic = polarographic;
        doc.SetDefaultParameters();
    }

    CEcDoc doc;
};

} // namespace

// The widths follow the mains period. At 60 Hz the sample width is one period, 1/60 s or about
// 0.0167, and the increment time two, 0.0333333; at 50 Hz they are 0.02 and 0.04. The pulse that
// follows the line lasts three periods, 0.05 s or 0.06 s.
TEST_F(Defaults, LineFrequencySetsPulseAndSampleWidths)
{
    struct Case
    {
        int technique;
        int hz;
        float pulseWidth;
        float pulseWidth2;
        float sampleWidth;
        float incrTime;
    };
    const Case cases[] = {
        { 6, 60, 0.05f, 0.05f, 0.0167f, 0.0333333f },                                        // DPV
        { 6, 50, 0.06f, 0.05f, 0.02f, 0.04f },        { 7, 50, 0.06f, 0.05f, 0.02f, 0.04f }, // NPV
        { 22, 60, 0.2f, 0.05f, 0.0167f, 0.0333333f }, // DNPV: the second pulse follows the line
        { 22, 50, 0.2f, 0.06f, 0.02f, 0.04f },
    };
    // The cases share one document, so each must also overwrite what the previous one left. Going
    // from technique 7 at 50 Hz to 22 at 60 Hz, for example, has to bring the sample width back
    // from 0.02 to 0.0167.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.technique << " at " << c.hz << " Hz");
        Reset(c.technique, c.hz);
        EXPECT_EQ(doc.m_setup.m_fPulseWidth, c.pulseWidth);
        EXPECT_EQ(doc.m_setup.m_fPulseWidth2, c.pulseWidth2);
        EXPECT_EQ(doc.m_setup.m_fSampleWidth, c.sampleWidth);
        EXPECT_EQ(doc.m_setup.m_fIncrTime, c.incrTime);
    }
}

TEST_F(Defaults, DifferentialPulseAt50Hz)
{
    Reset(6, 50);
    const CParamBlock& s = doc.m_setup;
    EXPECT_EQ(s.m_fAmplitude, 0.05f);
    EXPECT_EQ(s.m_fPulsePeriod, 0.5f);
    EXPECT_EQ(s.m_fScanRate, 0.1f);
    EXPECT_EQ(s.m_fIncrE, 0.004f);
    EXPECT_EQ(s.m_fQuietTime, 2.0f);
    // Sensitivity is held twice, as an integer setting and as a float value, and the defaults have
    // to set both.
    EXPECT_EQ(s.m_iSensitivity, 5);
    EXPECT_EQ(s.m_fSensitivity, 1e-6f);
    EXPECT_EQ(s.m_iE1On, 1);
    EXPECT_EQ(doc.m_strTitle, "Empty");
}

TEST_F(Defaults, ImpedanceCyclesAndPointsPerDecade)
{
    // Only entry 0 is set beforehand, yet after the impedance defaults all twelve entries have to
    // hold 12.
    doc.m_setup.m_iImpPoints[0] = 12;
    Reset(14, 60);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(doc.m_setup.m_fImpCycles[i], 1.0f) << i;
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(doc.m_setup.m_iImpPoints[i], 12) << i;
    EXPECT_EQ(doc.m_setup.m_iBias, 2);
    // Another technique sets entries 1..6 to 1 and 7..11 to 0; entry 0 keeps its value.
    Reset(0, 60);
    EXPECT_EQ(doc.m_setup.m_iImpPoints[0], 12);
    EXPECT_EQ(doc.m_setup.m_iImpPoints[6], 1);
    EXPECT_EQ(doc.m_setup.m_iImpPoints[7], 0);
}

// The flag is tried on and then off in the same document, so the second check shows the shape
// being set back from 2 to 1, not merely left alone.
TEST_F(Defaults, StaircasePeakShapeFollowsPolarographicFlag)
{
    Reset(2, 60, 1);
    EXPECT_EQ(doc.m_setup.m_iPeakShape, 2);
    Reset(2, 60, 0);
    EXPECT_EQ(doc.m_setup.m_iPeakShape, 1);
}

// Gives the data block values unlike the defaults, then resets the setup block to technique 41.
// Some fields of the data block take the new defaults, while those describing the data already
// present must survive.
TEST_F(Defaults, DataBlockSeedKeepsItsOwnValues)
{
    doc.m_data.m_fSegments2 = 9;
    doc.m_data.m_fSampleInterval = 0.5f;
    doc.m_data.m_fParam13 = 7;
    doc.m_data.m_iHeader58 = 3;
    doc.m_data.m_iTechnique = 14;
    doc.m_data.m_iSourceFit = 1;
    doc.m_data.m_fXMax = 42;
    doc.m_data.m_strTechAbbr = "IMP";
    doc.m_data.m_iBias = 5;
    Reset(41, 60); // FTACV

    // Seeding is not a plain copy: the setup block gets 32768 total points while the data block
    // gets 1.
    EXPECT_EQ(doc.m_setup.m_fTotalPoints, 32768.0f);
    EXPECT_EQ(doc.m_data.m_fTotalPoints, 1.0f);
    EXPECT_EQ(doc.m_data.m_fAmplitude, 0.06f);
    EXPECT_EQ(doc.m_data.m_fFrequency, 30.0f);
    EXPECT_EQ(doc.m_data.m_iFilter3, doc.m_setup.m_iFilter3);
    EXPECT_EQ(doc.m_data.m_iFilter5, doc.m_setup.m_iFilter5);
    EXPECT_EQ(doc.m_data.m_iSegmentTo, 1);
    EXPECT_EQ(doc.m_data.m_fStepTime[1], 0.1f);
    // Kept by the data block.
    EXPECT_EQ(doc.m_data.m_fSegments2, 9.0f);
    EXPECT_EQ(doc.m_data.m_fSampleInterval, 0.5f);
    EXPECT_EQ(doc.m_data.m_fParam13, 7.0f);
    EXPECT_EQ(doc.m_data.m_iHeader58, 3);
    // Still 14 although the defaults were made for 41: a reset must not relabel the present data.
    EXPECT_EQ(doc.m_data.m_iTechnique, 14);
    EXPECT_EQ(doc.m_data.m_iSourceFit, 1);
    EXPECT_EQ(doc.m_data.m_fXMax, 42.0f);
    EXPECT_EQ(doc.m_data.m_strTechAbbr, "IMP");
    EXPECT_EQ(doc.m_data.m_iBias, 5);
}

TEST_F(Defaults, SquareWaveGeneratorKeepsTheCommonValues)
{
    Reset(99, 60); // an identifier without changes of its own
    // Taken between the two resets, as the second one overwrites the same block.
    const CParamBlock common = doc.m_setup;
    Reset(35, 60);
    for (const ParamField& f : ParamBlockFields()) {
        SCOPED_TRACE(f.name);
        // Reset writes the technique itself, so this field is bound to differ. Wrapping the name
        // in std::string compares the text instead of the pointers.
        if (std::string(f.name) != "m_iTechnique") {
            EXPECT_TRUE(ectest::FieldEqual(f, doc.m_setup, common));
        }
    }
}

TEST_F(Defaults, ColoursStylesAndFonts)
{
    // Spoils some entries first, so the checks on them pass only if the two calls really write the
    // defaults again, not because the values were already there.
    g_crCurve[9] = 0;
    g_iCurveStyle[3] = 5;
    g_fontItem[1].m_strFaceName = "Verdana";
    g_iFontSize[6] = 20;
    doc.SetDefaultColors();
    doc.SetDefaultFonts();
    EXPECT_EQ(g_crCurve[9], RgbColor(0, 192, 192));
    EXPECT_EQ(g_crCurve[0], 0x0000FFu); // red in the low byte
    EXPECT_EQ(g_crElement[0], RgbColor(64, 128, 0));
    EXPECT_EQ(g_crBackground, RgbColor(255, 255, 255));
    EXPECT_EQ(g_iCurveStyle[3], 0);
    EXPECT_EQ(g_iCurveSize[9], 1);
    EXPECT_EQ(doc.m_iCurveInterval[4], 1);
    EXPECT_EQ(g_fontItem[1].m_strFaceName, "Times New Roman");
    EXPECT_EQ(g_fontItem[1].m_iHeight, -21);
    EXPECT_EQ(g_fontItem[1].m_iWeight, 700);
    EXPECT_EQ(g_fontItem[1].m_iPitchAndFamily, 0x12);
    EXPECT_EQ(g_fontItem[7].m_iHeight, -10);
    EXPECT_EQ(g_fontItem[6].m_strFaceName, "Courier New");
    EXPECT_EQ(g_fontItem[0].m_iOutPrecision, 3);
    EXPECT_EQ(g_iFontSize[6], 6);
}
