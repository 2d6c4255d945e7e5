// The bulk electrolysis dialogs the single-electrode series records open: the electrolysis and
// preelectrolysis, the end ratio and the storage interval, in some revisions with a sensitivity.
#include "technique/galvanostaticdialogs.h"
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

constexpr ControlDef kBeControls[] = {
    Shared(techdlg::kInitEEdit, "m_fInitE", "Electrolysis E (V)"),
    { techdlg::IDC_PRE_E, Exch::Float, "m_fPreelectrolysisE", "Preelectrolysis E (V)", { -10, 10 } },
    { techdlg::IDC_PRE_TIME, Exch::Float, "m_fPreelectrolysisTime", "Preelectrolysis Time (sec)", { 0, 100000 } },
    { techdlg::IDC_END_RATIO, Exch::Float, "m_fEndCurrentRatio", "End Current Ratio (%)", { 0, 100 } },
    { IDC_SAMPLE_INTERVAL, Exch::Float, "m_fSampleInterval", "Data Storage Interval (s)", { 0.01, 100 } },
    kSensitivityDef,
    { IDC_AUTO_SENS, Exch::Check, "m_bAutoSens", "Auto Sens" },
};

struct BeRow
{
    const char* name;
    int templateId;
    const char* caption;
    const char* openedBy;
    const ListDef* sensitivity; ///< nullptr: none, nor Auto Sens
    bool autoSens = true;
};

VariantClass Be(const BeRow& r)
{
    std::vector<int> order = {
        IDC_INIT_E, techdlg::IDC_PRE_E, techdlg::IDC_PRE_TIME, techdlg::IDC_END_RATIO, IDC_SAMPLE_INTERVAL
    };
    if (r.sensitivity)
        order.push_back(IDC_SENSITIVITY);
    if (r.sensitivity && r.autoSens)
        order.push_back(IDC_AUTO_SENS);
    VariantClass c{ r.name, r.templateId, r.caption, "be", 17, r.openedBy, { kBeControls }, order };
    if (r.sensitivity)
        c.lists = { { IDC_SENSITIVITY, *r.sensitivity } };
    return c;
}

constexpr const char* kCaption = "Bulk Electrolysis with Coulometry Parameters";

} // namespace

const std::vector<VariantClass>& BeClasses()
{
    // Per class: template, caption, records, sensitivity list.
    static const std::vector<VariantClass> classes = MakeClasses<BeRow>(
        Be,
        {
            { "CBe19",
              136,
              kCaption,
              "CParam17,CParam18A,CParam19,CParam19A,CParam19B,CParam20,CParam20A,CParam20B",
              nullptr },
            { "CBe17A", 726, "Bulk Electrolysis with coulometry Parameters", "CParam17A", &kSteps1To12 },
            { "CBe24", 454, kCaption, "CParam24", nullptr },
            { "CBe24A", 727, kCaption, "CParam24A", &kListP },
            // The 21, 22 and 22B series: a sensitivity without Auto Sens.
            { "CBe21", 181, kCaption, "CParam21", &kSteps3To5e11, false },
            { "CBe22", 307, "Bulk Electrolysis with Coulometry", "CParam22", &kDecades3To12, false },
            { "CBe22B", 571, "Bulk Electrolysis Parameters", "CParam22B", &kDecades3To12, false },
        });
    return classes;
}

} // namespace variants
