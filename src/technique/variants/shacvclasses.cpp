// The second-harmonic A.C. voltammetry dialogs: 5 classes.
#include "technique/variants/families.h"

#include <string_view>

namespace variants {

using namespace techdlg;

namespace {

// Not interchangeable with kBiasDcCurrentTexts, which has "Below 0.01 Hz" as an extra second
// entry: index 1 means "Below 1 Hz" here but "Below 0.01 Hz" there.
constexpr const char* kBiasTexts[] = { "Off", "Below 1 Hz", "Below 100 Hz", "On" };
constexpr ListDef kBiasList = Texts(kBiasTexts);

// Used by the rows through Shacv() and by the grouped dialogs through Grouped(), so a change here
// reaches both kinds. Frequency has no range in the table; each class adds its own.
constexpr ControlDef kShacvControls[] = {
    kInitEDef,
    kFinalEDef,
    kIncrEDef,
    kAmplitudeDef,
    { IDC_FREQUENCY, Exch::Float, "m_fFrequency", "Frequency (Hz)" },
    { IDC_SERIES_SAMPLE_PERIOD, Exch::Float, "m_fSamplePeriod", "Sample Period (sec)", { 1, 50 } },
    kQuietTimeDef,
    { IDC_BIAS, Exch::List, "m_iBiasDcCurrent", "Bias DC Current" },
    kSensitivityDef,
    { IDC_AUTO_SENS, Exch::Check, "m_bAutoSensitivityScale", "Auto Sensitivity Scale" },
    { IDC_QCM_ON, Exch::Check, "m_bQcmOn", "QCM On" },
};

// The fields from selector on have defaults, so a second-harmonic row can stop early. An A.C. row
// has to fill the selector's place to reach its caption, with empty braces where there is no start
// value.
struct ShacvRow
{
    const char* name;
    int templateId;
    const char* openedBy;
    double window;
    Range frequency;
    ComboList sensitivity;
    bool autoSensitivity;
    bool bias;
    // Empty braces leave this without a value; they do not mean 0, which is the start value of the
    // rows using StepsOrListP(). The rows with DecadesOrSteps() use 1.
    std::optional<int> selector = {};
    /// The A.C. voltammetry dialogs of the same template: their caption, subsystem and QCM box.
    const char* caption = "2nd Harmonic A.C. Voltammetry Parameters";
    // The default belongs to the second-harmonic dialogs; the A.C. rows pass 17.
    int subsystem = 18;
    bool qcm = false;
    Range samplePeriod = kByClass; ///< where it differs from the vocabulary's 1 .. 50 s
};

VariantClass Shacv(const ShacvRow& r)
{
    // Each false flag takes one id out of the eleven below. CShacv20 has all three flags false and
    // keeps eight; CAcv17a has all three true and keeps eleven.
    std::vector<int> lacking;
    if (!r.autoSensitivity)
        lacking.push_back(IDC_AUTO_SENS);
    if (!r.bias)
        lacking.push_back(IDC_BIAS);
    if (!r.qcm)
        lacking.push_back(IDC_QCM_ON);
    VariantClass c{ r.name,
                    r.templateId,
                    r.caption,
                    "shacv",
                    r.subsystem,
                    r.openedBy,
                    { kShacvControls },
                    Without({ IDC_AUTO_SENS,
                              IDC_AMPLITUDE,
                              IDC_FINAL_E,
                              IDC_INIT_E,
                              IDC_FREQUENCY,
                              IDC_INCR_E,
                              IDC_QUIET_TIME,
                              IDC_SENSITIVITY,
                              IDC_SERIES_SAMPLE_PERIOD,
                              IDC_BIAS,
                              IDC_QCM_ON },
                            lacking) };
    c.bounds = { { IDC_INIT_E, Window(r.window) }, { IDC_FINAL_E, Window(r.window) }, { IDC_FREQUENCY, r.frequency } };
    // Only a range with its ends in order replaces the table's. CAcv17a gives { 0.1, 50 }, which
    // passes and is appended; a row that says nothing holds kByClass and relies on the 1 .. 50 s
    // of kShacvControls.
    if (r.samplePeriod.lo <= r.samplePeriod.hi)
        c.bounds.push_back({ IDC_SERIES_SAMPLE_PERIOD, r.samplePeriod });
    // The bias list is attached even where the row has no bias control; in that case IDC_BIAS has
    // already been dropped from the order list.
    c.lists = { { IDC_SENSITIVITY, r.sensitivity }, { IDC_BIAS, kBiasList } };
    c.inits = SelectorInit(r.selector);
    return c;
}

} // namespace

// Built in two steps on the first call: the ten table rows become classes, then a copy of them is
// extended by five grouped dialogs and adjusted. The reference returned is to the extended list,
// so a dialog that exists only as a GroupedRow is found as well.
const std::vector<VariantClass>& ShacvClasses()
{
    // Per class: template, records, potential window, Frequency, sensitivity list, "Auto
    // Sensitivity Scale", "Bias DC Current", the selector's constructor value.
    // clang-format off
    static const std::vector<VariantClass> classes = MakeClasses<ShacvRow>(Shacv, {
        { "CAcv19",    134, "CParam17,CParam19,CParam19A,CParam24",    10,  { 1, 10000 },
          kSteps1To12,      true,  false, {}, "A.C. Voltammetry Parameters", 17 },
        { "CAcv17a",   834, "CParam17A",                               10,  { 0.1, 10000 },
          kSteps1To12,      true,  true,  {}, "AC Voltammetry Parameters", 17, true, { 0.1, 50 } },
        { "CAcv17B",   835, "CParam17B",                               10,  { 0.1, 10000 },
          kDecades1To12,    true,  true,  {}, "AC Voltammetry Parameters", 17, true, { 0.1, 50 } },
        { "CAcv20",    180, "CParam20,CParam20A",                      10,  { 1, 1000 },
          DecadesOrSteps(), true,  false, 1, "A.C. Voltammetry Parameters", 17 },
        { "CAcv19B",   543, "CParam19B,CParam20B,CParam24A",                               10,  { 0.1, 10000 },
          StepsOrListP(),   true,  true,  0, "A.C. Voltammetry Parameters", 17 },
        { "CShacv19",  237, "CParam17,CParam19,CParam19A,CParam24",    10,  { 1, 1000 },
          kSteps1To12,      false, false },
        { "CShacv19B", 529, "CParam17A,CParam19B,CParam20B,CParam24A", 10,  { 0.1, 5000 },
          StepsOrListP(),   true,  true, 0 },
        { "CShacv20",  213, "CParam20,CParam20A",                      10,  { 1, 1000 },
          DecadesOrSteps(), false, false, 1 },
        { "CShacv26A", 623, "CParam26A",                               2.4, { 0.1, 1000 },
          kDecades2To10,    true,  false },
        { "CShacv26C", 925, "CParam26C",                               5,   { 0.1, 1000 },
          kDecades2To10,    true,  false },
    });
    // clang-format on
    static const std::vector<VariantClass> all = [] {
        // The A.C. voltammetry dialogs of the two-electrode and eight-electrode series; the eight-
        // electrode ones title themselves for the second harmonic when their opener asks.
        std::vector<VariantClass> out = classes;
        // Common to CAcv26A and CAcv26C, which have one electrode group and no bias control.
        const std::vector<int> single = { IDC_INIT_E,     IDC_FINAL_E,     IDC_INCR_E,
                                          IDC_AMPLITUDE,  IDC_FREQUENCY,   IDC_SERIES_SAMPLE_PERIOD,
                                          IDC_QUIET_TIME, IDC_SENSITIVITY, IDC_AUTO_SENS };
        // Stops before Sensitivity and Auto Sensitivity Scale. The two rows using it still name a
        // sensitivity list, kDecades3To9, which goes to Grouped() with the row.
        const std::vector<int> eight = { IDC_INIT_E,    IDC_FINAL_E,   IDC_INCR_E,
                                         IDC_AMPLITUDE, IDC_FREQUENCY, IDC_SERIES_SAMPLE_PERIOD,
                                         IDC_QUIET_TIME };
        // The same nine ids as single, plus IDC_BIAS; only CAcv56d uses it, and its list of bias
        // texts is added in the loop.
        const std::vector<int> withBias = { IDC_INIT_E,     IDC_FINAL_E,     IDC_INCR_E,
                                            IDC_AMPLITUDE,  IDC_FREQUENCY,   IDC_SERIES_SAMPLE_PERIOD,
                                            IDC_QUIET_TIME, IDC_SENSITIVITY, IDC_AUTO_SENS,
                                            IDC_BIAS };
        const char* ac = "AC Voltammetry Parameters";
        for (const GroupedRow& r : std::initializer_list<GroupedRow>{
                 { "CAcv23A",
                   723,
                   ac,
                   "CParam23A",
                   eight,
                   Group::FullReadFirst,
                   kDecades3To9,
                   { IDC_SCAN_MODE, IDC_INDEPENDENT_CELL } },
                 { "CAcv28",
                   840,
                   ac,
                   "CParam28",
                   eight,
                   Group::Reduced,
                   kDecades3To9,
                   { IDC_SCAN_MODE, IDC_INDEPENDENT_CELL } },
                 { "CAcv26A", 622, "A.C. Voltammetry Parameters", "CParam26A", single, Group::None, kDecades2To10 },
                 { "CAcv26C", 909, "A.C. Voltammetry Parameters", "CParam26C", single, Group::None, kDecades2To10 },
                 // 21D's second electrode: its row with On, Scan, Potential and Sensitivity; both
                 // sensitivity lists chosen by the list selector.
                 { "CAcv56d", 887, ac, "CParam21D", withBias, Group::Row, DecadesOrListR() } }) {
            // The new class is pushed first and then completed through out.back(), so the
            // statements that follow must stay after this one and within the same pass.
            out.push_back(Grouped(r, "shacv", kShacvControls));
            // Appended rather than assigned, so whatever bounds Grouped() has set are kept. All
            // five dialogs get the same 0.1 .. 10000 Hz.
            out.back().bounds.push_back({ IDC_FREQUENCY, { 0.1, 10000 } });
            // True for CAcv23A and CAcv28 only, the rows with one of the two eight-electrode
            // groups.
            out.back().layout.secondHarmonic = r.group == Group::FullReadFirst || r.group == Group::Reduced;
            // Only CAcv56d has this group. It is the one grouped row with IDC_BIAS and with a list
            // that depends on the selector, so it needs the bias texts and a start value of 1.
            if (r.group == Group::Row) {
                out.back().lists.push_back({ IDC_BIAS, kBiasList });
                out.back().inits = SelectorInit(1);
            }
        }
        // The second-harmonic dialogs in one column, OK, Cancel and Help on the right.
        for (VariantClass& c : out) {
            // Matching on the name picks the five CShacv rows and leaves the CAcv dialogs as they
            // are, so a new second-harmonic class needs this prefix to get the one-column form.
            // InOneColumn() takes a whole list; each class is therefore wrapped in a list of one
            // and the single result taken back out.
            if (std::string_view(c.name).starts_with("CShacv"))
                c = InOneColumn({ c }, Buttons::Right).front();
        }
        return out;
    }();
    return all;
}

} // namespace variants
