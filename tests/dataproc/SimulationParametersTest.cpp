// The simulation settings edited in the "Digital Simulation" dialog: nothing for impedance,
// nothing changed by Cancel, every value taken on OK and the species and reaction tables only
// from a mechanism that passes the checks.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "platform/RecordingDC.h"
#include "support/DialogScript.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Drives the document's simulation dialog through scripts keyed by dialog number, then compares
// what the document holds. The fixture builds a CV document for each test, Edit() runs the
// command, and the test reads the settings, the message boxes and the list of opened dialogs. A
// script has to be in place before Edit(), and the document carries over from one Edit() to the
// next within a test, which the checks on kept tables rely on.
constexpr int kSim = 239;

std::u16string Letters(const CSimSettings& s)
{
    std::u16string out;
    // Species are numbered from 1, so slot 0 is skipped; the bound ends the walk when a full table
    // has no zero letter.
    for (int k = 1; k < CSimSettings::kSpeciesSlots && s.m_speciesLetters[k]; ++k)
        out += s.m_speciesLetters[k];
    return out;
}

// The compressed text of equation r.
std::u16string Row(const CSimSettings& s, int r)
{
    std::u16string out;
    // Equations count from 1 and rows from 0, so r must be at least 1.
    for (char16_t c : s.m_equationText[r - 1]) {
        if (!c)
            break;
        out += c;
    }
    return out;
}

class SimulationParameters : public ectest::DialogScript
{
protected:
    void SetUp() override
    {
        DialogScript::SetUp();
        doc = std::make_unique<CEcDoc>();
        doc->m_setup.m_iTechnique = tech::CV;
        // A total concentration of zero fails the mechanism checks, so species 1 starts with some.
        doc->m_simSetup.m_conc[1] = 0.001f;
        // Drops boxes recorded during construction, so the counts in the tests cover Edit() alone.
        ui.Reset();
    }
    void TearDown() override
    {
        // The document goes before the base fixture is torn down, the reverse of SetUp().
        doc.reset();
        DialogScript::TearDown();
    }
    void Edit()
    {
        plat::RecordingDC dc;
        doc->EditSimulationParameters(dc);
    }

    // Being a member, it exists before SetUp() creates the document.
    ectest::TempHome home;
    std::unique_ptr<CEcDoc> doc;
};

} // namespace

TEST_F(SimulationParameters, ValidMechanismIsTakenWithItsTables)
{
    scripts[kSim] = "set Mechanism Edit=\"A + e = B\r\nB = C\r\n\"; set Conc Range=5; set Time Delay Loop (usec)=250; "
                    "check Dimensionless current; select System under study=Surface; ok";
    Edit();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().back().text;
    const CSimSettings& s = doc->m_simSetup;
    EXPECT_EQ(doc->m_strMechanism, "A + e = B\r\nB = C\r\n");
    EXPECT_FLOAT_EQ(doc->m_fSimValue[0], 5.0f);
    EXPECT_FLOAT_EQ(doc->m_fSimDelay, 250.0f);
    EXPECT_EQ(s.m_dimensionlessCurrent, 1);
    EXPECT_EQ(s.m_system, 1);
    // A, B and C: B stands in both equations but counts once, and the electron e is no species.
    EXPECT_EQ(s.m_speciesCount, 3);
    EXPECT_EQ(s.m_equationCount, 2);
    EXPECT_EQ(Letters(s), u"ABC");
    EXPECT_EQ(Row(s, 1), u"A+e=B");
    EXPECT_EQ(Row(s, 2), u"B=C");
}

TEST_F(SimulationParameters, FailedChecksKeepTheLastValidTables)
{
    scripts[kSim] = "set Mechanism Edit=\"A + e = B\"; ok";
    Edit();
    ASSERT_EQ(Letters(doc->m_simSetup), u"AB");

    struct Case
    {
        const char* what;
        const char* mechanism;
        const char* box;
    };
    const Case cases[] = {
        { "syntax", "A + e = B\r\nB == C", "Error in line 2: B == C\nSyntex error." },
        { "no electron", "A = B", "At least one electron transfer is required." },
        { "both sides", "A + e = A", "Error in line 1: A + e = A\nThe same species can not appear at both sides." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Reset();
        scripts[kSim] = std::string("set Mechanism Edit=\"") + c.mechanism + "\"; set Conc Range=7; ok";
        Edit();
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].caption, "Edit Error");
        EXPECT_EQ(ui.Boxes()[0].text, c.box);
        // Stored as typed, with the other values; the tables are those of "A + e = B".
        EXPECT_EQ(doc->m_strMechanism, c.mechanism);
        EXPECT_FLOAT_EQ(doc->m_fSimValue[0], 7.0f);
        EXPECT_EQ(Letters(doc->m_simSetup), u"AB");
        EXPECT_EQ(doc->m_simSetup.m_speciesCount, 2);
        EXPECT_EQ(doc->m_simSetup.m_equationCount, 1);
        EXPECT_EQ(Row(doc->m_simSetup, 1), u"A+e=B");
    }

    // Zero total concentration fails the last checks: the constants and the equilibrium each
    // report it as they run.
    ui.Reset();
    // New letters, so tables wrongly taken would read "CD"; clicking Conc opens dialog 240, whose
    // script runs before this one's ok.
    scripts[kSim] = "set Mechanism Edit=\"C + e = D\"; click Conc; ok";
    scripts[240] = "set #349=0; ok";
    Edit();
    ASSERT_EQ(ui.Boxes().size(), 4u);
    EXPECT_EQ(ui.Boxes()[0].text, "Total concentration is zero, please check the concentration.");
    // The concentration entered in the inner dialog stays although the checks fail.
    EXPECT_FLOAT_EQ(doc->m_simSetup.m_conc[1], 0.0f);
    EXPECT_EQ(Letters(doc->m_simSetup), u"AB");
}

TEST_F(SimulationParameters, ImpedanceShowsNothingAndCancelChangesNothing)
{
    doc->m_setup.m_iTechnique = tech::IMP;
    Edit();
    EXPECT_TRUE(opened.empty());

    doc->m_setup.m_iTechnique = tech::CV;
    doc->m_strMechanism = "A + e = B";
    const CSimSettings before = doc->m_simSetup;
    const CParamBlock setupBefore = doc->m_setup;
    // X = Y has no electron transfer, so running the checks would raise a box; the empty list at
    // the end shows that Cancel skips them.
    scripts[kSim] = "set Mechanism Edit=X = Y; set Conc Range=9; check Dimensionless current; cancel";
    Edit();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(doc->m_strMechanism, "A + e = B");
    EXPECT_FLOAT_EQ(doc->m_fSimValue[0], 1.0f);
    // Comparing bytes covers every setting at once, but needs CSimSettings to stay plain data
    // without owned storage.
    EXPECT_EQ(std::memcmp(&before, &doc->m_simSetup, sizeof before), 0);
    EXPECT_FLOAT_EQ(doc->m_setup.m_fInitE, setupBefore.m_fInitE);
    EXPECT_TRUE(ui.Boxes().empty());
}
