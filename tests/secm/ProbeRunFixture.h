// A scanning-probe run through the document against the virtual instrument with its stage: the
// positioner state and piezo ranges set for the run, a document of the technique on model 2220
// (the models with piezo stages), the instrument's log read back.
#pragma once

#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "engine/RunFixture.h"
#include "engine/NullDC.h"
#include "engine/headlessrun.h"
#include "secm/positionerstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace probetest {

/// The seconds of the run's remaining-time texts drawn on dc, in order.
inline std::vector<double> RemainingSeconds(const runtest::NullDC& dc)
{
    std::vector<double> seconds;
    const std::string tail = "s remaining     ";
    for (const std::string& t : dc.m_texts) {
        if (t.size() > tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0)
            seconds.push_back(std::stod(t));
    }
    return seconds;
}

class ProbeRun : public runtest::DocumentRunTest
{
protected:
    void SetUp() override
    {
        DocumentRunTest::SetUp();
        ResetPositioners();
        g_iCathodicPositive = 0;
        g_iOrigin = 0;
    }
    void TearDown() override
    {
        positioner::ResetPositionerState();
        DocumentRunTest::TearDown();
    }

    /// The host's positioner state as a test starts: piezo ranges of 100 um, X and Y piezos at
    /// 10 um, the Z piezo at 40 um.
    static void ResetPositioners()
    {
        positioner::ResetPositionerState();
        for (int a = 0; a < 3; ++a)
            g_fPiezoRange[a] = 100;
        g_fPiezoPos[0] = g_fPiezoPos[1] = 10;
        g_fPiezoPos[2] = 40;
    }

    /// The instrument with its stage and these options, connected; the steppers stand at 1000 um
    /// unless the options place them. The host's positioner state starts afresh with it: a
    /// second instrument in one test is not met with the positions the first one's run left.
    ectest::VirtualInstrument& Start(std::vector<std::string> options)
    {
        m_vi.reset();
        ResetPositioners();
        if (std::find(options.begin(), options.end(), "--stage-at") == options.end())
            options.insert(options.end(), { "--stage-at", "1000,1000,1000" });
        options.insert(options.end(), { "--stage", "stepper+piezo" });
        m_vi = std::make_unique<ectest::VirtualInstrument>(options);
        ectest::Connect(*m_vi);
        return *m_vi;
    }

    /// A document of the technique on model 2220, the probe at 0.5 V, 1e-6 A/V, no quiet time.
    static std::unique_ptr<CEcDoc> MakeDoc(int technique)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, technique, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_iInstrumentModel = 2220;
        s.m_fProbeE = 0.5f;
        s.m_fSubstrateE = 0;
        s.m_fQuietTime = 0;
        s.m_iSensitivity = 5;
        s.m_fSensitivity = 1e-6f;
        return doc;
    }

    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& b : m_ui.Boxes())
            texts.push_back(b.text);
        return texts;
    }

    std::unique_ptr<ectest::VirtualInstrument> m_vi;
    runtest::NullDC m_dc;
};

} // namespace probetest
