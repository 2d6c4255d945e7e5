// The potentiometric stripping analysis dialogs: 7 classes, a deposition and the stripping, with
// or without the stripping current and the sample interval.
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

// Builds the potentiometric stripping dialogs from one shared control table and a short row per
// class. Psa turns a PsaRow into a VariantClass and adds the limits that differ between classes to
// those fixed in the table. PsaClasses runs the rows through it on the first call, hands the
// result to InOneColumn with the buttons at the right, and keeps that list for later calls.
constexpr ControlDef kPsaControls[] = {
    { IDC_SERIES_DEPOSITION_E, Exch::Float, "m_fDepositionE", "Deposition E (V)" },
    { IDC_SERIES_DEPOSITION_TIME, Exch::Float, "m_fDepositionTime", "Deposition Time (sec)", { 0, 100000 } },
    kFinalEDef,
    { IDC_STRIPPING_CURRENT, Exch::Float, "m_fStrippingCurrent", "Stripping Current (A)" },
    { IDC_SAMPLE_INTERVAL, Exch::Float, "m_fSampleInterval", "Sample Interval (S)" },
    kQuietTimeDef,
};

// Five of the seven rows use this caption; CPsa21 and CPsa22A spell out a shorter one.
constexpr const char* kCaption = "Potentiometric Stripping Analysis Parameters";

// Rows fill these fields by position, so a new field in the middle shifts the values after it. The
// two defaulted lists stay last so that rows can leave them out; CPsa22B alone fills them.
struct PsaRow
{
    const char* name;
    int templateId;
    const char* caption;
    const char* openedBy;
    double window;  ///< Deposition E and Final E
    double current; ///< the most stripping current
    Range sampleInterval;
    std::vector<int> order;
    std::vector<LabelText> labels = {};
    std::vector<int> tabLast = {};
};

// The order, not the control table, tells the classes apart: the table names the stripping current
// for all of them, but CPsa20's order leaves it out.
VariantClass Psa(const PsaRow& r)
{
    VariantClass c{ r.name, r.templateId, r.caption, "psa", 18, r.openedBy, { kPsaControls }, r.order };
    // Limits are set for all four ids even where the order lacks the control. CPsa24 gets 0 to 2
    // for its stripping current; CPsa20 gets 0 to 0 for a control its order doesn't name.
    c.bounds = { { IDC_SERIES_DEPOSITION_E, Window(r.window) },
                 { IDC_FINAL_E, Window(r.window) },
                 { IDC_STRIPPING_CURRENT, { 0, r.current } },
                 { IDC_SAMPLE_INTERVAL, r.sampleInterval } };
    // Replaces label texts by control id: CPsa22B shows "Sample Interval (sec)" where the table
    // says "Sample Interval (S)".
    c.labels = r.labels;
    c.placement.tabLast = r.tabLast;
    return c;
}

} // namespace

const std::vector<VariantClass>& PsaClasses()
{
    // Per class: template, caption, records, potential limit, stripping current, sample interval,
    // exchange order.
    // clang-format off
    static const std::vector<VariantClass> classes = InOneColumn(MakeClasses<PsaRow>(Psa, {
        { "CPsa24", 472, kCaption, "CParam24", 10, 2, { 0.002, 1 },
          { IDC_STRIPPING_CURRENT, IDC_SERIES_DEPOSITION_E, IDC_SERIES_DEPOSITION_TIME, IDC_FINAL_E, IDC_QUIET_TIME,
            IDC_SAMPLE_INTERVAL } },
        { "CPsa19", 225, kCaption, "CParam17,CParam17A,CParam19,CParam19A,CParam20A,CParam24A", 10, 2, {},
          { IDC_STRIPPING_CURRENT, IDC_SERIES_DEPOSITION_E, IDC_SERIES_DEPOSITION_TIME, IDC_FINAL_E, IDC_QUIET_TIME } },
        { "CPsa20", 210, kCaption, "CParam20,CParam20A", 10, 0, {},
          { IDC_SERIES_DEPOSITION_E, IDC_SERIES_DEPOSITION_TIME, IDC_FINAL_E, IDC_QUIET_TIME } },
        { "CPsa21", 211, "Potentiometric Stripping Analysis", "CParam21", 2, 0, { 0.002, 0.1 },
          { IDC_SERIES_DEPOSITION_E, IDC_SERIES_DEPOSITION_TIME, IDC_FINAL_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL } },
        { "CPsa22", 321, kCaption, "CParam22", 3.275, 0, { 0.002, 0.1 },
          { IDC_SERIES_DEPOSITION_E, IDC_SERIES_DEPOSITION_TIME, IDC_FINAL_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL } },
        { "CPsa22A", 419, "Potentiometric Stripping Analysis", "", 3.275, 0.003, { 0.002, 0.1 },
          { IDC_SERIES_DEPOSITION_E, IDC_SERIES_DEPOSITION_TIME, IDC_FINAL_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL,
            IDC_STRIPPING_CURRENT } },
        // CPsa22B's Sample Interval stands above Quiet Time, but Tab reaches it last, after Help.
        { "CPsa22B", 559, kCaption, "CParam22B", 10, 0.01, { 0.0001, 50 }, { IDC_STRIPPING_CURRENT,
                                                                             IDC_SERIES_DEPOSITION_E,
                                                                             IDC_SERIES_DEPOSITION_TIME, IDC_FINAL_E,
                                                                             IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL },
          { { IDC_SAMPLE_INTERVAL, "Sample Interval (sec)" } }, { IDC_SAMPLE_INTERVAL } },
    }), Buttons::Right);
    // clang-format on
    return classes;
}

} // namespace variants
