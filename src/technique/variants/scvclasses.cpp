// The staircase voltammetry dialogs: 9 classes, three of them with a second working electrode.
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

// One table serves every row, so it holds a superset: a dialog without Sweep Segments still gets
// this table, and Scv() leaves the id out of the order list instead. Step Period has no range here
// because its upper end differs by row, while Sampling Width keeps 0.0001 .. 50 throughout.
constexpr ControlDef kScvControls[] = {
    kInitEDef,
    kFinalEDef,
    kIncrEDef,
    Shared(kScvSegmentsEdit, "m_iSweepSegments", "Sweep Segments"),
    { IDC_SAMPLING_WIDTH, Exch::Float, "m_fSamplingWidth", "Sampling Width (sec)", { 0.0001, 50 } },
    { IDC_STEP_PERIOD, Exch::Float, "m_fStepPeriod", "Step Period (sec)" },
    kQuietTimeDef,
    kSensitivityDef,
};

struct ScvRow
{
    const char* name;
    int templateId;
    const char* openedBy;
    bool sweepSegments;
    // Goes through Window() for both Init E and Final E, so the two potentials share one range.
    double window;
    double stepPeriodMax;
    ComboList sensitivity;
    bool electrode2;
    // Set only in the rows whose sensitivity list comes from StepsOrListP() or DecadesOrSteps();
    // empty for a fixed list. An empty value is not the same as 0, which CScv19A uses.
    std::optional<int> selector = {};
};

VariantClass Scv(const ScvRow& r)
{
    // Collects the ids this row does without. CScv19 has neither Sweep Segments nor electrode 2,
    // so 1 + 4 ids go in and 7 of the 12 below remain; CScv20B has both and keeps all 12.
    std::vector<int> lacking;
    if (!r.sweepSegments)
        lacking.push_back(IDC_SEGMENTS);
    if (!r.electrode2)
        lacking.insert(lacking.end(), { IDC_E2_ON, IDC_E2_FOLLOW, IDC_E2_POTENTIAL, IDC_SENSITIVITY2 });
    // This sequence is separate from the table's: Sweep Segments leads and Final E precedes Init
    // E. A control added to the table needs its id here too.
    const std::vector<int> order = Without({ IDC_SEGMENTS,
                                             IDC_FINAL_E,
                                             IDC_INIT_E,
                                             IDC_INCR_E,
                                             IDC_STEP_PERIOD,
                                             IDC_QUIET_TIME,
                                             IDC_SAMPLING_WIDTH,
                                             IDC_SENSITIVITY,
                                             IDC_E2_ON,
                                             IDC_E2_FOLLOW,
                                             IDC_E2_POTENTIAL,
                                             IDC_SENSITIVITY2 },
                                           lacking);
    VariantClass c{ r.name,           r.templateId, "Staircase Voltammetry Parameters", "scv", 18, r.openedBy,
                    { kScvControls }, order };
    c.bounds = { { IDC_INIT_E, Window(r.window) },
                 { IDC_FINAL_E, Window(r.window) },
                 { IDC_STEP_PERIOD, { 0.001, r.stepPeriodMax } } };
    c.lists = { { IDC_SENSITIVITY, r.sensitivity } };
    // The electrode 2 flag acts twice: it keeps the four ids in the order list and selects the
    // layout, which takes the same window as the potentials.
    if (r.electrode2)
        c.layout = RowScanLayout(r.window);
    c.inits = SelectorInit(r.selector);
    return c;
}

} // namespace

// The list is built on the first call and lives until the program ends, so callers may hold on to
// the reference.
const std::vector<VariantClass>& ScvClasses()
{
    // Per class: template, records, Sweep Segments, potential window, longest step period,
    // sensitivity list, electrode 2, the selector's constructor value.
    // clang-format off
    static const std::vector<VariantClass> classes = InOneColumn(MakeClasses<ScvRow>(Scv, {
        { "CScv24",    464, "CParam24",  true,  10,  2500, kListQ,         false },
        { "CScv2602A", 611, "CParam26A", true,  2.4, 2500, kDecades2To9,   true },
        { "CScv2602C", 923, "CParam26C", true,  5,   2500, kDecades2To9,   true },
        { "CScv26A",   610, "CParam26A", true,  2.4, 2500, kDecades2To9,   false },
        { "CScv26C",   924, "CParam26C", true,  5,   2500, kDecades2To9,   false },
        { "CScv19",    234, "CParam19",  false, 10,  50,   kSteps1To12,    false },
        { "CScv19A",   342, "CParam17,CParam17A,CParam19A,CParam19B,CParam20A,CParam24A",
                                         true,  10,  2500, StepsOrListP(),   false, 0 },
        { "CScv20",    212, "CParam20",  false, 10,  50,   DecadesOrSteps(), false, 1 },
        { "CScv20B",   532, "CParam20B", true,  10,  2500, kSteps1To12,    true },
    }), Buttons::Right);
    // clang-format on
    return classes;
}

} // namespace variants
