// Where the technique selector and the parameter-exchange record take their values from: the
// selector opens on the setup block's technique and options; the record carries the document's
// words and the program-wide settings through Setup > Parameters, so that a dialog that does not
// show them hands each back as it came.
#include "datafile/techniqueids.h"
#include "doc/Globals.h"
#include "technique/CM1960.h"
#include "support/MemberSources.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using ectest::KeepValues;
using ectest::SourceCase;
using Doc = CEcDoc;
using K = KeepValues;

class TechniqueSources : public ectest::DocumentDialogTest
{
};

TEST_F(TechniqueSources, SelectorOpensOnTheSetupBlock)
{
    using S = CM1960;
    // Saved data: no question about the present data first. Staircase voltammetry may be
    // polarographic.
    const auto saved = [](auto set) {
        return [set](Doc& d, K& k) {
            d.m_iDataSaved = 1;
            set(d, k);
        };
    };
    const std::vector<SourceCase<S>> cases = {
        { "technique", saved([](Doc& d, K&) { d.m_setup.m_iTechnique = tech::IT; }), [](S& s) { return s.m_iTechnique; }, tech::IT },
        { "polarographic", saved([](Doc& d, K&) { d.m_setup.m_iTechnique = tech::SCV, d.m_setup.m_iPolarographic = 1; }),
          [](S& s) { return s.m_bPolarographic; }, 1 },
        { "stripping", saved([](Doc& d, K&) { d.m_setup.m_iStripping = 1; }), [](S& s) { return s.m_bStripping; }, 1 },
    };
    ectest::OpenThroughCommand(m_ui, cases, &CEcDoc::OnTechnique);
}

TEST_F(TechniqueSources, ParameterRecordCarriesTheDocumentWordsAndTheProgramSettings)
{
    struct Case
    {
        const char* what;
        std::function<void(Doc&, K&)> give;
        std::function<double(const Doc&)> value;
        double expected;
    };
    const Case cases[] = {
        { "external trigger", [](Doc&, K& k) { k(g_iTrigger) = 1; }, [](const Doc&) { return g_iTrigger; }, 1 },
        { "return to origin", [](Doc&, K& k) { k(g_iOrigin) = 1; }, [](const Doc&) { return g_iOrigin; }, 1 },
        { "scales during run", [](Doc&, K& k) { k(g_iRecordChoice) = 2; }, [](const Doc&) { return g_iRecordChoice; }, 2 },
        { "scanning-probe choice", [](Doc& d, K&) { d.m_setup.m_iHeader63 = 3; },
          [](const Doc& d) { return d.m_setup.m_iHeader63; }, 3 },
        { "impedance setting", [](Doc& d, K&) { d.m_setup.m_fParam39 = 25.0f; },
          [](const Doc& d) { return d.m_setup.m_fParam39; }, 25 },
        { "document word", [](Doc& d, K&) { d.m_iImpZeroLoaded = 1; }, [](const Doc& d) { return d.m_iImpZeroLoaded; }, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeepValues keep;
        CEcDoc doc;
        doc.m_setup.m_iTechnique = tech::CV;
        c.give(doc, keep);
        int opened = 0;
        m_ui.OnDialog([&](plat::Dialog&) {
            ++opened;
            return plat::kIdCancel;
        });
        doc.OnParameters();
        EXPECT_EQ(opened, 1);
        EXPECT_FLOAT_EQ(static_cast<float>(c.value(doc)), static_cast<float>(c.expected));
    }
}

} // namespace
