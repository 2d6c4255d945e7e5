// The differential pulse and differential normal pulse voltammetry dialogs the single-electrode
// series records open.
#include "technique/variants/families.h"

#include <string>

namespace variants {

namespace {

// The second pulse width and the open circuit box have no ids in the shared vocabulary.
constexpr int kSecondWidth = 1730;
constexpr int kOpenCircuit = 1620;

constexpr ControlDef kDpvControls[] = {
    { 134, Exch::Float, "m_fInitE", "Init E (V)", { -10, 10 } },
    { 135, Exch::Float, "m_fFinalE", "Final E (V)", { -10, 10 } },
    { 153, Exch::Float, "m_fIncrE", "Incr E (V)", { 0.001, 0.05 } },
    { 154, Exch::Float, "m_fAmplitude", "Amplitude (V)", { 0.001, 0.5 } },
    { 152, Exch::Float, "m_fPulseWidth", "Pulse Width (sec)", { 0.001, 10 } },
    { kSecondWidth, Exch::Float, "m_f2ndPulseWidth", "2nd Pulse Width (sec)", { 0.001, 10 } },
    { 155, Exch::Float, "m_fSamplingWidth", "Sampling Width (sec)", { 0.0001, 5 } },
    { 156, Exch::Float, "m_fPulsePeriod", "Pulse Period (sec)", { 0.01, 50 } },
    { 139, Exch::Float, "m_fQuietTime", "Quiet Time (sec)", { 0, 100000 } },
    { 321, Exch::List, "m_iSensitivity", "Sensitivity (A/V)" },
    { kOpenCircuit, Exch::Check, "m_bOpenCircuit", "Open Circuit at Initial E" },
};

struct DpvRow
{
    const char* name;
    int templateId;
    const char* caption;
    const char* openedBy;
    bool doublePulse;
    ComboList sensitivity;
    std::optional<int> selector = {};
};

VariantClass Dpv(const DpvRow& r)
{
    std::vector<int> order = { 134, 135, 153, 154, 152, 155, 156, 139, 321 };
    if (r.doublePulse)
        order.insert(order.end(), { kSecondWidth, kOpenCircuit });
    VariantClass c{ r.name, r.templateId, r.caption, "dpv", 17, r.openedBy, { kDpvControls }, order };
    c.lists = { { 321, r.sensitivity } };
    c.inits = SelectorInit(r.selector);
    if (r.doublePulse)
        c.labels = { { 152, "1st Pulse Width (sec)" } };
    return c;
}

constexpr const char* kDpv = "Differential Pulse Voltammetry Parameters";
constexpr const char* kDnpv = "Differential Normal Pulse Voltammetry";

} // namespace

const std::vector<VariantClass>& DpvClasses()
{
    // Per class: template, caption, records, the second pulse, sensitivity list, the selector's
    // constructor value.
    // clang-format off
    static const std::vector<VariantClass> classes = MakeClasses<DpvRow>(Dpv, {
        { "CDpv19", 148, kDpv, "CParam17,CParam17A,CParam19,CParam19A,CParam19B,CParam24A", false, StepsOrListP(), 0 },
        { "CDpv24", 459, kDpv, "CParam24", false, kListQ },
        { "CDnpv19", 193, kDnpv, "CParam17,CParam17A,CParam19,CParam19A,CParam19B,CParam20B,CParam24A", true, StepsOrListP(), 0 },
        { "CDnpv24", 458, kDnpv, "CParam24", true, kListQ },
    });
    // clang-format on
    static const std::vector<VariantClass> all = [] {
        // The two-electrode and eight-electrode series.
        std::vector<VariantClass> out = classes;
        const std::vector<int> single = { 134, 135, 153, 154, 152, 155, 156, 139, 321 };
        const std::vector<int> eight = { 134, 135, 153, 154, 152, 155, 156, 139 };
        // The 21 and 22 series show no sampling width.
        const std::vector<int> series21 = { 134, 135, 153, 154, 152, 156, 139, 321 };
        const std::vector<int> twoPulses = { 134, 135, 153, 154, 152, kSecondWidth, 155, 156, 139, 321 };
        const std::vector<LabelText> first = { { 152, "1st Pulse Width (sec)" } };
        const char* dnpv = "Differential Normal Pulse Voltammetry Parameters";
        for (const GroupedRow& r : std::initializer_list<GroupedRow>{
                 { "CDpv23", 437, kDpv, "CParam23", eight, Group::Full, kDecades3To9 },
                 { "CDpv23A", 681, kDpv, "CParam23A", eight, Group::FullReadFirst, kDecades3To9, { 201, 1449 } },
                 { "CDpv28",
                   845,
                   "Differential Pulse Voltammetry Parametes",
                   "CParam28",
                   eight,
                   Group::Reduced,
                   kDecades3To9,
                   { 201, 1449 } },
                 { "CDpv20B", 531, kDpv, "CParam20B", single, Group::Row, kSteps1To12 },
                 { "CDpv20", 196, kDpv, "CParam20,CParam20A", single, Group::None, DecadesOrSteps() },
                 { "CDpv2100", 197, kDpv, "CParam21", series21, Group::None, kSteps3To5e11 },
                 { "CDpv2102", 198, kDpv, "CParam21", series21, Group::Row, kSteps3To5e11 },
                 { "CDpv2200", 311, "Differential Pulse Voltammetry", "CParam22", series21, Group::None, kDecades3To12 },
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
                 { "CDnpv26A", 616, kDnpv, "CParam26A", twoPulses, Group::None, kDecades2To10, {}, "Scan", first },
                 { "CDnpv1522A", 617, dnpv, "CParam26A", twoPulses, Group::Row, kDecades2To10, {}, "Scan", first },
                 { "CDnpv26C", 913, dnpv, "CParam26C", twoPulses, Group::None, kDecades2To10, {}, "Scan", first },
                 { "CDnpv2602C", 912, dnpv, "CParam26C", twoPulses, Group::Row, kDecades2To10, {}, "Scan", first } })
            out.push_back(Grouped(r, "dpv", kDpvControls));
        // The 20 series' dialog lists by the record's choice: 1 the decades, 2 the 1-2-5 steps.
        for (VariantClass& c : out) {
            if (std::string(c.name) == "CDpv20")
                c.inits = SelectorInit(1);
        }
        return out;
    }();
    return all;
}

} // namespace variants
