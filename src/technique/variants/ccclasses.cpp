// The chronocoulometry dialogs the single-electrode series records open: the two potentials, the
// step count, the pulse width and the sample interval.
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

// Builds the chronocoulometry class rows once, from one vocabulary of seven controls. Cc makes the
// single-electrode rows, and Grouped makes those of the two-electrode and eight-electrode series,
// which are appended to a copy of the first table. The vocabulary gives no range for the step
// count and the sample interval, so both paths have to add bounds for them. The rows otherwise
// differ in template, caption, opening records and sensitivity list.
constexpr ControlDef kCcControls[] = {
    kInitEDef,
    kFinalEDef,
    { IDC_SEGMENTS, Exch::Int, "m_fSweepSegments", "Number of Steps" },
    { IDC_SERIES_PULSE_WIDTH, Exch::Float, "m_fPulseWidth", "Pulse Width (sec)", { 0.0001, 1000 } },
    kQuietTimeDef,
    { IDC_SAMPLE_INTERVAL, Exch::Float, "m_fSampleInterval", "Sample Interval (sec)" },
    kSensitivityDef,
};

/// The B series' lists: the current scale in A/V, then the charge entries in C/V.
constexpr const char* kSteps125WithChargeTexts[] = {
    "1.e-1 A/V",  "5.e-2 A/V",  "2.e-2 A/V",  "1.e-2 A/V",  "5.e-3 A/V",  "2.e-3 A/V",  "1.e-3 A/V",  "5.e-4 A/V",
    "2.e-4 A/V",  "1.e-4 A/V",  "5.e-5 A/V",  "2.e-5 A/V",  "1.e-5 A/V",  "5.e-6 A/V",  "2.e-6 A/V",  "1.e-6 A/V",
    "5.e-7 A/V",  "2.e-7 A/V",  "1.e-7 A/V",  "5.e-8 A/V",  "2.e-8 A/V",  "1.e-8 A/V",  "5.e-9 A/V",  "2.e-9 A/V",
    "1.e-9 A/V",  "5.e-10 A/V", "2.e-10 A/V", "1.e-10 A/V", "5.e-11 A/V", "2.e-11 A/V", "1.e-11 A/V", "5.e-12 A/V",
    "2.e-12 A/V", "1.e-12 A/V", "1.e-6 C/V",  "5.e-7 C/V",  "2.e-7 C/V",  "1.e-7 C/V",  "5.e-8 C/V",  "2.e-8 C/V",
    "1.e-8 C/V",  "5.e-9 C/V",  "2.e-9 C/V",  "1.e-9 C/V",
};
// Ten current scales, then four charge scales, so the first C/V entry has index 10. In the 1-2-5
// list above it has index 34, after 34 current scales. Adding or removing an A/V entry shifts the
// charge entries.
constexpr const char* kDecadesWithChargeTexts[] = {
    "1.e-3 A/V",  "1.e-4 A/V",  "1.e-5 A/V",  "1.e-6 A/V", "1.e-7 A/V", "1.e-8 A/V", "1.e-9 A/V",
    "1.e-10 A/V", "1.e-11 A/V", "1.e-12 A/V", "1.e-6 C/V", "1.e-7 C/V", "1.e-8 C/V", "1.e-9 C/V",
};
constexpr ListDef kSteps125WithCharge = Texts(kSteps125WithChargeTexts);
constexpr ListDef kDecadesWithCharge = Texts(kDecadesWithChargeTexts);

// Replaces the vocabulary's sensitivity text for CCc19B, whose list holds both units.
constexpr LabelText kChargeLabel = { IDC_SENSITIVITY, "Sensitivity (C or A/V)" };

struct CcRow
{
    const char* name;
    int templateId;
    const char* openedBy;
    Range steps;
    Range sampleInterval;
    // Held by value as a ComboList, so a row can give either a fixed list such as kSteps1To12 or
    // the result of StepsOrListP().
    ComboList sensitivity;
    // Empty and 0 are different: CCc19A passes 0 as a real constructor value, while the other rows
    // leave it empty.
    std::optional<int> selector = {};
    // A row with its own caption must also write the selector before it, as CCc19B does with {}.
    const char* caption = "Chronocoulometry Parameters";
    std::vector<LabelText> labels = {};
};

// The id order is fixed here, unlike in the chronoamperometry rows, because these dialogs differ
// in limits and lists and not in their controls.
VariantClass Cc(const CcRow& r)
{
    VariantClass c{ r.name,
                    r.templateId,
                    r.caption,
                    "cc",
                    17,
                    r.openedBy,
                    { kCcControls },
                    { IDC_INIT_E,
                      IDC_FINAL_E,
                      IDC_SEGMENTS,
                      IDC_SERIES_PULSE_WIDTH,
                      IDC_QUIET_TIME,
                      IDC_SAMPLE_INTERVAL,
                      IDC_SENSITIVITY } };
    // Needed for each row, since the vocabulary has no range for these two. CCc19 gets 1 to 2
    // steps from 3e-6 s, CCc19B 1 to 320 steps from 4e-7 s.
    c.bounds = { { IDC_SEGMENTS, r.steps }, { IDC_SAMPLE_INTERVAL, r.sampleInterval } };
    c.lists = { { IDC_SENSITIVITY, r.sensitivity } };
    // Passes the optional on unchanged, so SelectorInit receives the empty case too.
    c.inits = SelectorInit(r.selector);
    c.labels = r.labels;
    return c;
}

} // namespace

// The result lives as long as the program: nine rows from Cc followed by six from Grouped.
const std::vector<VariantClass>& CcClasses()
{
    // Per class: template, records, steps, sample interval, sensitivity list, the selector's
    // constructor value.
    // clang-format off
    static const std::vector<VariantClass> classes = MakeClasses<CcRow>(Cc, {
        { "CCc19", 139, "CParam19", { 1, 2 }, { 3e-6, 10 }, kSteps1To12 },
        { "CCc19A", 334, "CParam17,CParam17A,CParam19A,CParam24A", { 1, 320 }, { 2e-6, 10 }, StepsOrListP(), 0 },
        { "CCc24", 455, "CParam24", { 1, 320 }, { 2e-6, 10 }, kListQ },
        { "CCc19B", 513, "CParam19B,CParam20B", { 1, 320 }, { 4e-7, 10 }, kSteps125WithCharge, {},
          "Parameters for Chronocoulometry", { kChargeLabel } },
        { "CCc20", 185, "CParam20", { 1, 320 }, { 4e-7, 10 }, kDecades1To12 },
        { "CCc20A", 351, "CParam20A", { 1, 320 }, { 4e-7, 10 }, kSteps1To12 },
        { "CCc21", 184, "CParam21", { 1, 320 }, { 4e-7, 10 }, kSteps3To5e11 },
        { "CCc22", 308, "CParam22", { 1, 320 }, { 4e-7, 10 }, kDecades3To12 },
        { "CCc22B", 558, "CParam22B", { 1, 320 }, { 4e-7, 10 }, kDecadesWithCharge },
    });
    // clang-format on
    static const std::vector<VariantClass> all = [] {
        // The two-electrode and eight-electrode series, whose electrodes follow the steps.
        std::vector<VariantClass> out = classes;
        const std::vector<int> single = { IDC_INIT_E,     IDC_FINAL_E,         IDC_SEGMENTS,   IDC_SERIES_PULSE_WIDTH,
                                          IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_SENSITIVITY };
        // Leaves out IDC_SENSITIVITY, which the single list has at its end; the rows still pass
        // kDecades3To9 to Grouped.
        const std::vector<int> eight = { IDC_INIT_E,     IDC_FINAL_E,        IDC_SEGMENTS, IDC_SERIES_PULSE_WIDTH,
                                         IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL };
        const char* cc = "Chronocoulometry Parameters";
        // The 26 series rows all take Group::None, so this family has no electrode 2 row in the
        // style of CCa2602.
        for (const GroupedRow& r : std::initializer_list<GroupedRow>{
                 { "CCc23",
                   436,
                   "Parameters for Chronocoulometry",
                   "CParam23",
                   eight,
                   Group::Full,
                   kDecades3To9,
                   { IDC_SCAN_MODE },
                   "Step" },
                 { "CCc23A",
                   684,
                   cc,
                   "CParam23A",
                   eight,
                   Group::FullReadFirst,
                   kDecades3To9,
                   { IDC_SCAN_MODE, IDC_INDEPENDENT_CELL },
                   "Step" },
                 { "CCc28",
                   842,
                   cc,
                   "CParam28",
                   eight,
                   Group::Reduced,
                   kDecades3To9,
                   { IDC_SCAN_MODE, IDC_INDEPENDENT_CELL },
                   "Step" },
                 { "CCc26", 486, cc, "CParam26", single, Group::None, kDecades3To12 },
                 { "CCc26A", 606, cc, "CParam26A", single, Group::None, kDecades2To10 },
                 { "CCc26C", 910, cc, "CParam26C", single, Group::None, kDecades2To10 } }) {
            out.push_back(Grouped(r, "cc", kCcControls));
            // These six rows share one pair of limits, so they are added after Grouped instead of
            // being repeated in each row. Without them the step count and the interval would have
            // no range from this family.
            out.back().bounds.push_back({ IDC_SEGMENTS, { 1, 320 } });
            out.back().bounds.push_back({ IDC_SAMPLE_INTERVAL, { 4e-7, 10 } });
        }
        return out;
    }();
    return all;
}

} // namespace variants
