// The Fourier-transform A.C. voltammetry dialogs: 2 classes, both with further working
// electrodes.
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

// Builds the two class descriptions of this family from one control vocabulary. FtacvClasses calls
// Ftacv once per class with a layout and an exchange order, and Ftacv adds the combo lists and the
// placement that both classes share. The vocabulary says what a control is, the order says which
// ids a class exchanges and in what sequence, and the two meet through the control id.
constexpr const char* kTotalPoints[] = { "8192", "16384", "32768", "65536" };
constexpr const char* kPointsPerSine[] = { "4", "8", "16", "32", "64", "128", "256" };
constexpr ListDef kTotalPointsList = Texts(kTotalPoints);
constexpr ListDef kPointsPerSineList = Texts(kPointsPerSine);

// The two Data Points combos carry no texts here; Ftacv attaches their lists by id. "E1 On", "Scan
// Mode" and "Independent Cell" come from kMultiElectrodeControls, the second table of each class.
constexpr ControlDef kFtacvControls[] = {
    kInitEDef,
    kFinalEDef,
    Shared(kFtacvFrequencyEdit, "m_fFrequency", "Frequency (Hz)"),
    kAmplitudeDef,
    { IDC_SERIES_TOTAL_POINTS, Exch::List, "m_iTotalDataPoints", "Total Data Points" },
    { IDC_SERIES_POINTS_PER_SINE, Exch::List, "m_iDataPointsPerSine", "Data Points Per Sine" },
    { IDC_SEGMENTS, Exch::Int, "m_iSweepSegments", "Sweep Segments", { 1, 2 } },
    kQuietTimeDef,
    kSensitivityDef,
};

// The caller must keep layout and order in step, as both describe the same electrodes. The columns
// name their controls one by one without a kRest entry, so a control added to the vocabulary needs
// its own entry there.
VariantClass Ftacv(
    const char* name, int templateId, const char* caption, const char* openedBy, Layout layout, std::vector<int> order)
{
    VariantClass c{
        name, templateId, caption, "ftacv", 18, openedBy, { kFtacvControls, kMultiElectrodeControls }, std::move(order)
    };
    c.lists = { { IDC_SENSITIVITY, kDecades3To9 },
                { IDC_SERIES_TOTAL_POINTS, kTotalPointsList },
                { IDC_SERIES_POINTS_PER_SINE, kPointsPerSineList } };
    c.layout = layout;
    // The technique fields and "E1 On" down the left, "Independent Cell" and "Scan Mode" to their
    // right, the electrode boxes below.
    c.placement.columns = { { At(IDC_INIT_E),
                              At(IDC_FINAL_E),
                              At(kFtacvFrequencyEdit.id),
                              At(IDC_AMPLITUDE),
                              At(IDC_SERIES_TOTAL_POINTS),
                              At(IDC_SERIES_POINTS_PER_SINE),
                              At(IDC_SEGMENTS),
                              At(IDC_QUIET_TIME),
                              At(IDC_SENSITIVITY),
                              At(IDC_E1_ON) },
                            { At(IDC_INDEPENDENT_CELL), Box("Scan Mode") } };
    // Full gives three rows of boxes (electrodes 2 to 5, 6 to 8, then all electrodes); Reduced
    // gives only the first two.
    PlaceElectrodesBelow(c.placement, layout.electrodes);
    return c;
}

} // namespace

// CFtacv23B is bound crosswise, so its order takes kCrosswiseSens, with electrode 7 ahead of 6,
// and closes with the all-electrodes ids. CFtacv28 takes scan, sensitivity and potential for
// electrodes 2 to 4 only; its kUpperSwitches omit the On boxes because kElectrodeIds.on has
// already brought them in.
const std::vector<VariantClass>& FtacvClasses()
{
    // clang-format off
    static const std::vector<VariantClass> classes = {
        Ftacv("CFtacv23B", 786, "FT AC Voltammetry Parameters", "CParam23A",
              FullLayout(10, Handlers::ReadFirst, Binding::Crosswise),
              Sequence(kElectrodeIds.on, kElectrodeIds.scan, IDC_SENSITIVITY, kCrosswiseSens, kElectrodeIds.potential,
                       IDC_SERIES_POINTS_PER_SINE, IDC_SERIES_TOTAL_POINTS, IDC_AMPLITUDE, IDC_SEGMENTS, IDC_FINAL_E,
                       IDC_INIT_E, IDC_FREQUENCY, IDC_QUIET_TIME, IDC_E1_ON, IDC_SCAN_MODE, IDC_INDEPENDENT_CELL,
                       IDC_ALL_ON, IDC_ALL_SCAN, IDC_ALL_SENS, IDC_ALL_E)),
        Ftacv("CFtacv28", 846, "Fourier Transform AC Voltammetry Paramaters", "CParam28", ReducedLayout(10),
              Sequence(kElectrodeIds.on, kFirstThreeScan, IDC_SENSITIVITY, kFirstThreeSens, kFirstThreePotentials,
                       IDC_SERIES_POINTS_PER_SINE, IDC_SERIES_TOTAL_POINTS, IDC_AMPLITUDE, IDC_SEGMENTS, IDC_FINAL_E,
                       IDC_INIT_E, IDC_FREQUENCY, IDC_QUIET_TIME, IDC_E1_ON, IDC_SCAN_MODE, IDC_INDEPENDENT_CELL,
                       kUpperSwitches)),
    };
    // clang-format on
    return classes;
}

} // namespace variants
