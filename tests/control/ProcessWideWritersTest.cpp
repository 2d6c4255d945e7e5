// The routines that write the process-wide calibration, each on the real road against the virtual
// instrument whose store holds the DAC range factors: the stored calibration read, the DAC range
// chosen by a sine's amplitude, an A.C. voltammetry run, the iR test's multi-sine and the
// hardware-test object. Each writes only the values that are its own: a DAC range factor is
// tested and written back only by a use of its own range.
#include "control/CIRComp2.h"
#include "control/CTest19F.h"
#include "doc/CEcDoc.h"
#include "engine/RunFixture.h"
#include "engine/headlessrun.h"
#include "link/instrumentcalibration.h"
#include "platform/DialogDriver.h"
#include "platform/RecordingDC.h"
#include "platform/numtext.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace {

using ectest::VirtualInstrument;
using Factors = std::array<float, 4>;

// A factor as the store holds it, in words of factor x 32768: 1.2 reads back as 39321 / 32768.
constexpr float Stored(double factor)
{
    return static_cast<float>(static_cast<int>(factor * 32768.0) / 32768.0);
}
constexpr float k12 = Stored(1.2);

Factors RangeFactors()
{
    const float* f = g_calibration.m_fDacRangeFactor;
    return { f[0], f[1], f[2], f[3] };
}

class ProcessWideWriters : public runtest::DocumentRunTest
{
public:
    /// The calibration the instrument stores, read as a run's start reads it.
    static void ReadStored()
    {
        CRunEngine e;
        e.LoadAdcCalibration();
    }

    /// A.C. voltammetry from 0 to 0.05 V under this amplitude on the redox couple.
    void RunAcv(float amplitude)
    {
        CEcDoc doc;
        engine::SetDocumentTechnique(doc, 9, 0, 0);
        CParamBlock& s = doc.m_setup;
        s.m_fInitE = 0;
        s.m_fFinalE = 0.05f;
        s.m_fIncrE = 0.01f;
        s.m_fAmplitude = amplitude;
        s.m_fFrequency = 200;
        s.m_fPulsePeriod = 0.11f;
        s.m_fQuietTime = 0;
        s.m_iAutoSens = 0;
        s.m_iBias = 0;
        s.m_iSensitivity = 4;
        s.m_fSensitivity = 1e-5f;
        plat::RecordingDC dc(640, 480);
        doc.RunExperiment(dc);
        EXPECT_GT(doc.m_data.m_iPointCount, 0);
    }

    /// Control > iR Compensation's Test at this step amplitude (whole millivolts: the multi-sine).
    void RunIrTest(float amplitude)
    {
        CEcDoc doc;
        doc.m_setup.m_iTechnique = 0;
        doc.m_setup.m_iSensitivity = 2;
        doc.m_setup.m_iInstrumentModel = 1960;
        int method = 0;
        m_ui.OnDialog([&](plat::Dialog& d) {
            auto* ir = dynamic_cast<CIRComp2*>(&d);
            if (!ir)
                return plat::kIdCancel;
            plat::DialogDriver driver(d);
            driver.Open();
            EXPECT_TRUE(driver.Set(CIRComp2::kIdStepAmplitude, plat::Format("%g", amplitude)));
            // The multi-sine measurement writes the factor; a compensation level of 5 % ends the
            // level search after it at its first step.
            EXPECT_TRUE(driver.Set(CIRComp2::kIdCompLevel, "5"));
            driver.Click(CIRComp2::kIdTest);
            method = ir->m_iMethodUsed;
            return driver.Cancel();
        });
        doc.OnIrCompensation();
        m_ui.OnDialog({});
        EXPECT_EQ(method, 2) << "the multi-sine method";
    }
};

struct WriterCase
{
    const char* writer;
    const char* stored; ///< the factors of DAC ranges 2..5 in the instrument's store
    std::function<void(ProcessWideWriters&)> act;
    Factors after;
};

TEST_F(ProcessWideWriters, EachWritesOnlyTheFactorItUses)
{
    const auto select = [](float peak) {
        return [peak](ProcessWideWriters&) {
            ReadStored();
            CRunEngine e;
            EXPECT_EQ(e.SelectDacRange(peak), 1);
        };
    };
    const WriterCase cases[] = {
        // The stored factors are taken as read, whatever their size.
        { "stored calibration read",
          "1.2,1.2,1.2,1.2",
          [](ProcessWideWriters&) { ReadStored(); },
          { k12, k12, k12, k12 } },
        // A sine's range: ranges 0 and 1 have no factor; the factor of 2..5 is tested and, above
        // 1.1 or below 0.9, replaced by 1 alone.
        { "range 0 (4 V)", "1.2,1.2,1.2,1.2", select(4.0f), { k12, k12, k12, k12 } },
        { "range 1 (1 V)", "1.2,1.2,1.2,1.2", select(1.0f), { k12, k12, k12, k12 } },
        { "range 2 (0.1 V)", "1.2,1.2,1.2,1.2", select(0.1f), { 1.0f, k12, k12, k12 } },
        { "range 3 (0.05 V)", "1.2,1.2,1.2,1.2", select(0.05f), { k12, 1.0f, k12, k12 } },
        { "range 4 (0.02 V)", "1.2,1.2,1.2,1.2", select(0.02f), { k12, k12, 1.0f, k12 } },
        { "range 5 (5 mV rms)", "1.2,1.2,1.2,1.2", select(0.005f / 0.70710677f), { k12, k12, k12, 1.0f } },
        { "range 2 below 0.9",
          "0.85,0.85,0.85,0.85",
          select(0.1f),
          { 1.0f, Stored(0.85), Stored(0.85), Stored(0.85) } },
        { "range 5 within its limits", "1.2,1.2,1.2,1.05", select(0.005f), { k12, k12, k12, Stored(1.05) } },
        // A run under 50 mV chooses range 3: the other factors stay as stored.
        { "A.C. voltammetry run, 50 mV",
          "1.2,1.2,1.2,1.2",
          [](ProcessWideWriters& t) { t.RunAcv(0.05f); },
          { k12, 1.0f, k12, k12 } },
        // The iR test's multi-sine: 8 tone amplitudes of 100 mV / 10 rms in range 2, of 50 mV in
        // range 3.
        { "iR test multi-sine, 100 mV",
          "1.2,1.2,1.2,1.2",
          [](ProcessWideWriters& t) { t.RunIrTest(0.1f); },
          { 1.0f, k12, k12, k12 } },
        { "iR test multi-sine, 50 mV",
          "1.2,1.2,1.2,1.2",
          [](ProcessWideWriters& t) { t.RunIrTest(0.05f); },
          { k12, 1.0f, k12, k12 } },
        // The hardware-test object starts its response arrays afresh and nothing else.
        { "hardware-test object built",
          "1.2,1.2,1.2,1.2",
          [](ProcessWideWriters&) {
              ReadStored();
              g_calibration.m_fResponseMagnitude[3] = 0.5f;
              CTest19F test;
              EXPECT_EQ(g_calibration.m_fResponseMagnitude[3], 1.0f);
          },
          { k12, k12, k12, k12 } },
    };
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.writer);
        runtest::ResetCalibration();
        g_hComPort.Close();
        VirtualInstrument vi({ "--cell", "redox", "--speed", "20", "--dac-ranges", c.stored });
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        ectest::Connect(vi);
        c.act(*this);
        EXPECT_EQ(RangeFactors(), c.after);
        // The stored 10 V calibration stays as read by all of them.
        EXPECT_EQ(g_calibration.m_fAdcGain10V[0], 1.0f);
        EXPECT_EQ(g_calibration.m_fDacOffsetFactor, 1.0f);
    }
}

// A factor of 1.2 that a run on another range left alone still sets the hardware test panel's
// word: 5 mV on DAC range 5 is 13653 steps of 1.2 x 0.01 V / 32768 above the middle.
TEST_F(ProcessWideWriters, TheHardwareTestPanelUsesTheFactorARunLeft)
{
    VirtualInstrument vi({ "--cell", "redox", "--speed", "20", "--dac-ranges", "1.2,1.2,1.2,1.2" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    ectest::Connect(vi);
    RunAcv(0.05f);
    ASSERT_EQ(RangeFactors(), (Factors{ k12, 1.0f, k12, k12 }));
    CTest19F panel;
    panel.m_iDacRange = 5;
    EXPECT_EQ(panel.PotentialDacWord(0.005f), 46421);
}

} // namespace
