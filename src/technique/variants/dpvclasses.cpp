// The differential pulse and differential normal pulse voltammetry dialogs the single-electrode
// series records open.
#include "technique/variants/families.h"

#include <string>

namespace variants {

using namespace techdlg;

namespace {

// The second pulse width and the open circuit box, which the live dialogs have too.
constexpr int kSecondWidth = techdlg::IDC_PULSE_WIDTH2;
constexpr int kOpenCircuit = techdlg::IDC_OPEN_CIRCUIT;

// The ranges stand in the table itself, so no row below has to supply bounds. It covers both
// techniques: the second pulse width and the open circuit box stay unused unless an order names
// them.
constexpr ControlDef kDpvControls[] = {
    kInitEDef,
    kFinalEDef,
    kIncrEDef,
    kAmplitudeDef,
    { IDC_SERIES_PULSE_WIDTH, Exch::Float, "m_fPulseWidth", "Pulse Width (sec)", { 0.001, 10 } },
    { kSecondWidth, Exch::Float, "m_f2ndPulseWidth", "2nd Pulse Width (sec)", { 0.001, 10 } },
    { IDC_SAMPLING_WIDTH, Exch::Float, "m_fSamplingWidth", "Sampling Width (sec)", { 0.0001, 5 } },
    { IDC_PULSE_PERIOD, Exch::Float, "m_fPulsePeriod", "Pulse Period (sec)", { 0.01, 50 } },
    kQuietTimeDef,
    kSensitivityDef,
    { kOpenCircuit, Exch::Check, "m_bOpenCircuit", "Open Circuit at Initial E" },
};

struct DpvRow
{
    const char* name;
    int templateId;
    const char* caption;
    const char* openedBy;
    // Adds the second pulse width and the open circuit box, and renames the first width so that
    // the two can be told apart.
    bool doublePulse;
    ComboList sensitivity;
    std::optional<int> selector = {};
};

// Starts from the order of the plain dialog and extends it for two pulses, so the order has to be
// finished before c is built. The label can only be set afterwards, as it belongs to c.
VariantClass Dpv(const DpvRow& r)
{
    std::vector<int> order = {
        IDC_INIT_E,         IDC_FINAL_E,      IDC_INCR_E,     IDC_AMPLITUDE,  IDC_SERIES_PULSE_WIDTH,
        IDC_SAMPLING_WIDTH, IDC_PULSE_PERIOD, IDC_QUIET_TIME, IDC_SENSITIVITY
    };
    // The two extra ids go to the end, behind the sensitivity, giving 9 + 2 = 11. The order
    // twoPulses in DpvClasses differs: there the second width follows the first, and there is no
    // open circuit box.
    if (r.doublePulse)
        order.insert(order.end(), { kSecondWidth, kOpenCircuit });
    VariantClass c{ r.name, r.templateId, r.caption, "dpv", 17, r.openedBy, { kDpvControls }, order };
    c.lists = { { IDC_SENSITIVITY, r.sensitivity } };
    c.inits = SelectorInit(r.selector);
    // Without this the first width would keep the table's caption "Pulse Width (sec)" next to "2nd
    // Pulse Width (sec)".
    if (r.doublePulse)
        c.labels = { { IDC_SERIES_PULSE_WIDTH, "1st Pulse Width (sec)" } };
    return c;
}

constexpr const char* kDpv = "Differential Pulse Voltammetry Parameters";
constexpr const char* kDnpv = "Differential Normal Pulse Voltammetry Parameters";
/// The caption of the 26A series, which leaves "Parameters" out.
constexpr const char* kDnpvShort = "Differential Normal Pulse Voltammetry";

} // namespace

// The four rows made by Dpv come first and the Grouped rows are added to a copy of them, so
// classes has to be defined before all. Both statics are built once, on the first call. The record
// lists of the rows are not interchangeable: CParam20B appears under CDnpv19 but not under CDpv19,
// because its differential pulse dialog is CDpv20B.
const std::vector<VariantClass>& DpvClasses()
{
    // Per class: template, caption, records, the second pulse, sensitivity list, the selector's
    // constructor value.
    // clang-format off
    static const std::vector<VariantClass> classes = MakeClasses<DpvRow>(Dpv, {
        { "CDpv19", 148, kDpv, "CParam17,CParam17A,CParam19,CParam19A,CParam19B,CParam24A", false, StepsOrListP(), 0 },
        { "CDpv24", 459, kDpv, "CParam24", false, kListQ },
        { "CDnpv19", 193, kDnpv, "CParam17,CParam17A,CParam19,CParam19A,CParam19B,CParam20B,CParam24A", true,
          StepsOrListP(), 0 },
        { "CDnpv24", 458, kDnpv, "CParam24", true, kListQ },
    });
    // clang-format on
    static const std::vector<VariantClass> all = [] {
        // The two-electrode and eight-electrode series.
        std::vector<VariantClass> out = classes;
        // The same nine ids in the same order as the base list in Dpv; a change meant for both has
        // to be made twice.
        const std::vector<int> single = {
            IDC_INIT_E,         IDC_FINAL_E,      IDC_INCR_E,     IDC_AMPLITUDE,  IDC_SERIES_PULSE_WIDTH,
            IDC_SAMPLING_WIDTH, IDC_PULSE_PERIOD, IDC_QUIET_TIME, IDC_SENSITIVITY
        };
        // Differs from single only in leaving out the sensitivity, whose list goes to Grouped with
        // the electrode group.
        const std::vector<int> eight = {
            IDC_INIT_E,         IDC_FINAL_E,      IDC_INCR_E,    IDC_AMPLITUDE, IDC_SERIES_PULSE_WIDTH,
            IDC_SAMPLING_WIDTH, IDC_PULSE_PERIOD, IDC_QUIET_TIME
        };
        // The 21 and 22 series show no sampling width.
        const std::vector<int> series21 = {
            IDC_INIT_E,       IDC_FINAL_E,    IDC_INCR_E,     IDC_AMPLITUDE, IDC_SERIES_PULSE_WIDTH,
            IDC_PULSE_PERIOD, IDC_QUIET_TIME, IDC_SENSITIVITY
        };
        // Ten ids: the nine of single with the second width placed right behind the first.
        const std::vector<int> twoPulses = {
            IDC_INIT_E,   IDC_FINAL_E,        IDC_INCR_E,       IDC_AMPLITUDE,  IDC_SERIES_PULSE_WIDTH,
            kSecondWidth, IDC_SAMPLING_WIDTH, IDC_PULSE_PERIOD, IDC_QUIET_TIME, IDC_SENSITIVITY
        };
        // Each row that uses twoPulses must pass this label too, since nothing ties it to the
        // order. The {} and "Scan" in those rows fill the positions in front of it.
        const std::vector<LabelText> first = { { IDC_SERIES_PULSE_WIDTH, "1st Pulse Width (sec)" } };
        const char* dnpv = "Differential Normal Pulse Voltammetry Parameters";
        // A const reference is enough here: the rows need no bounds set, and kDpvControls has no
        // polarity or scales list whose entries would have to be added after Grouped. Dialogs that
        // share a record, such as CDpv2100 and CDpv2102 for CParam21, have the same order and list
        // and differ in the group, None or Row.
        for (const GroupedRow& r : std::initializer_list<GroupedRow>{
                 { "CDpv23", 437, kDpv, "CParam23", eight, Group::Full, kDecades3To9 },
                 { "CDpv23A",
                   681,
                   kDpv,
                   "CParam23A",
                   eight,
                   Group::FullReadFirst,
                   kDecades3To9,
                   { IDC_SCAN_MODE, IDC_INDEPENDENT_CELL } },
                 { "CDpv28",
                   845,
                   "Differential Pulse Voltammetry Parametes",
                   "CParam28",
                   eight,
                   Group::Reduced,
                   kDecades3To9,
                   { IDC_SCAN_MODE, IDC_INDEPENDENT_CELL } },
                 { "CDpv20B", 531, kDpv, "CParam20B", single, Group::Row, kSteps1To12 },
                 { "CDpv20", 196, kDpv, "CParam20,CParam20A", single, Group::None, DecadesOrSteps() },
                 { "CDpv2100", 197, kDpv, "CParam21", series21, Group::None, kSteps3To5e11 },
                 { "CDpv2102", 198, kDpv, "CParam21", series21, Group::Row, kSteps3To5e11 },
                 { "CDpv2200",
                   311,
                   "Differential Pulse Voltammetry",
                   "CParam22",
                   series21,
                   Group::None,
                   kDecades3To12 },
                 { "CDpv2202", 312, kDpv, "CParam22", series21, Group::Row, kDecades3To12 },
                 { "CDpv2200B", 562, kDpv, "CParam22B", single, Group::None, kDecades3To12 },
                 { "CDpv2202B", 563, kDpv, "CParam22B", single, Group::Row, kDecades3To12 },
                 { "CDpv26", 487, kDpv, "CParam26", single, Group::None, kDecades3To12 },
                 { "CDpv2602", 488, kDpv, "CParam26", single, Group::Row, kDecades3To12 },
                 { "CDpv26A", 612, kDpv, "CParam26A", single, Group::None, kDecades2To10 },
                 { "CDpv2602A", 613, kDpv, "CParam26A", single, Group::Row, kDecades2To10 },
                 { "CDpv26C", 916, kDpv, "CParam26C", single, Group::None, kDecades2To10 },
                 { "CDpv2602C", 915, kDpv, "CParam26C", single, Group::Row, kDecades2To10 },
                 { "CDnpv26",
                   497,
                   "Parameters for Differential Normal Pulse Voltammetry",
                   "CParam26",
                   twoPulses,
                   Group::None,
                   kDecades3To12,
                   {},
                   "Scan",
                   first },
                 { "CDnpv2602", 498, dnpv, "CParam26", twoPulses, Group::Row, kDecades3To12, {}, "Scan", first },
                 { "CDnpv26A", 616, kDnpvShort, "CParam26A", twoPulses, Group::None, kDecades2To10, {}, "Scan", first },
                 { "CDnpv1522A", 617, dnpv, "CParam26A", twoPulses, Group::Row, kDecades2To10, {}, "Scan", first },
                 { "CDnpv26C", 913, dnpv, "CParam26C", twoPulses, Group::None, kDecades2To10, {}, "Scan", first },
                 { "CDnpv2602C", 912, dnpv, "CParam26C", twoPulses, Group::Row, kDecades2To10, {}, "Scan", first } })
            out.push_back(Grouped(r, "dpv", kDpvControls));
        // The 20 series' dialog lists by the record's choice: 1 the decades, 2 the 1-2-5 steps.
        for (VariantClass& c : out) {
            // Building a std::string makes this a comparison of the whole text, so CDpv20 matches
            // and CDpv20B does not. It runs after the loop because the rows above carry no
            // selector value. A renamed dialog would silently lose its setting, as nothing reports
            // that no name matched.
            if (std::string(c.name) == "CDpv20")
                c.inits = SelectorInit(1);
        }
        return out;
    }();
    return all;
}

} // namespace variants
