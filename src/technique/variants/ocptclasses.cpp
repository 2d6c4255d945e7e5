// The open circuit potential - time dialogs: 9 classes, some with a QCM switch, the switches of
// electrodes 1 and 5 to 8, or one channel of eight.
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

constexpr ControlDef kOcptControls[] = {
    { IDC_RUN_TIME, Exch::Float, "m_fRunTime", "Run Time (sec)" },
    { IDC_SAMPLE_INTERVAL, Exch::Float, "m_fSampleInterval", "Sample Interval (sec)" },
    Shared(techdlg::kHighEEdit, "m_fHighELimit", "High E Limit (V)"),
    Shared(techdlg::kLowEEdit, "m_fLowELimit", "Low E Limit (V)"),
    { IDC_QCM_ON, Exch::Check, "m_bQcmOn", "QCM On When SI >= 0.005 s" },
};

constexpr const char* kCaption = "Open Circuit Potential - Time Parameters";
/// The caption of COcpt26 and COcpt26C ends in a blank.
constexpr const char* kCaptionBlank = "Open Circuit Potential - Time Parameters ";

enum class Extra {
    None,
    Qcm,        ///< "QCM On When SI >= 0.005 s"
    Electrodes, ///< "E1 On" and electrodes 5 to 8
    Channels,   ///< "Also apply to"
    NoInterval, ///< no sample interval; the run time first
};

struct OcptRow
{
    const char* name;
    int templateId;
    const char* caption;
    const char* openedBy;
    double window; ///< High and Low E Limit
    Range sampleInterval;
    Range runTime;
    Extra extra = Extra::None;
};

VariantClass Ocpt(const OcptRow& r)
{
    std::vector<int> order = { IDC_HIGH_E, IDC_LOW_E, IDC_SAMPLE_INTERVAL, IDC_RUN_TIME };
    switch (r.extra) {
    case Extra::None:
        break;
    case Extra::Qcm:
        order.push_back(IDC_QCM_ON);
        break;
    case Extra::Electrodes:
        order.insert(order.end(), std::begin(kUpperSwitchesWithOn), std::end(kUpperSwitchesWithOn));
        order.push_back(IDC_E1_ON);
        break;
    case Extra::Channels:
        order.insert(order.end(), std::begin(kChannelBoxes), std::end(kChannelBoxes));
        break;
    case Extra::NoInterval:
        order = { IDC_RUN_TIME, IDC_HIGH_E, IDC_LOW_E };
        break;
    }
    VariantClass c{ r.name, r.templateId, r.caption, "ocpt", 18, r.openedBy, { kOcptControls, kMultiElectrodeControls },
                    order };
    c.bounds = { { IDC_HIGH_E, Window(r.window) },
                 { IDC_LOW_E, Window(r.window) },
                 { IDC_SAMPLE_INTERVAL, r.sampleInterval },
                 { IDC_RUN_TIME, r.runTime } };
    if (r.extra == Extra::Electrodes)
        c.layout.electrodes = Electrodes::Upper;
    c.layout.channels = r.extra == Extra::Channels;
    // The group "Also apply to" below the fields; electrodes 5 and 6 side by side below "E1 On",
    // 7 and 8 under them, "AC Coupling" and "Gain 10" in a row and "On" below.
    if (r.extra == Extra::Channels)
        c.placement = { { { kRest } }, {}, false, true };
    if (r.extra == Extra::Electrodes) {
        c.placement = { { { kRest } },
                        { { Box("Electrode 5"), Box("Electrode 6") }, { Box("Electrode 7"), Box("Electrode 8") } },
                        true,
                        true };
    }
    return c;
}

} // namespace

const std::vector<VariantClass>& OcptClasses()
{
    // Per class: template, caption, records, potential limit, sample interval, run time, extras.
    // clang-format off
    static const std::vector<VariantClass> classes = InOneColumn(MakeClasses<OcptRow>(Ocpt, {
        { "COcpt24", 463, kCaption, "CParam24", 10, { 0.002, 50 }, { 1, 500000 } },
        { "COcpt26", 496, kCaptionBlank, "CParam26,CParam26A", 2.4, { 0.002, 10 }, { 1, 500000 } },
        { "COcpt26C", 931, kCaptionBlank, "CParam26C", 5, { 0.00001, 10 }, { 1, 500000 } },
        { "COcpt28", 849, kCaption, "CParam28", 10, { 0.000001, 50 }, { 0.001, 500000 }, Extra::Electrodes },
        { "COcpt30", 856, "Open Circuit Potential Parameters", "CParam30", 5, { 0.2, 20 }, { 10, 500000 },
          Extra::Channels },
        { "COcpt17A", 759, "Parameters for Open Circuit Potential vs Time", "CParam17A", 10, { 0.0025, 50 },
          { 1, 500000 }, Extra::Qcm },
        { "COcpt17b", 833, kCaption, "CParam17B", 10, { 0.000001, 50 }, { 0.001, 500000 }, Extra::Qcm },
        { "COcpt19", 341, kCaption, "CParam17,CParam19,CParam20,CParam21,CParam22,CParam23", 10, {},
          { 0.1, 500000 }, Extra::NoInterval },
        { "COcpt19a", 446, "Parameters for Open Circuit Potential - Time",
          "CParam18A,CParam19A,CParam19B,CParam19C,CParam20A,CParam20B,CParam20C,CParam22B,CParam23A,CParam24A", 10,
          { 0.0025, 50 }, { 1, 500000 } },
    }), Buttons::Right);
    // clang-format on
    return classes;
}

} // namespace variants
