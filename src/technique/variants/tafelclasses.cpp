// The Tafel plot dialogs: 3 classes, one without a sensitivity.
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

// Holds the controls of all three classes, including the two that CTafel19 leaves out of its
// order. The hold time's range of 0 to 100000 is fixed here, as Tafel sets no bounds.
constexpr ControlDef kTafelControls[] = {
    kInitEDef,
    kFinalEDef,
    Shared(kTafelSegmentsEdit, "m_iSweepSegments", "Sweep Segment"),
    { IDC_HOLD_TIME_AT_FINAL_E, Exch::Float, "m_fHoldTimeAtFinalE", "Hold Time at Final E (s)", { 0, 100000 } },
    Shared(kTafelScanRateEdit, "m_fScanRate", "Scan Rate (V/s)"),
    kQuietTimeDef,
    kSensitivityDef,
    { IDC_AUTO_SENS, Exch::Check, "m_bAutoSens", "Auto Sens" },
};

VariantClass Tafel(const char* name,
                   int templateId,
                   const char* openedBy,
                   std::optional<ComboList> sensitivity,
                   std::optional<int> selector = {})
{
    // An empty sensitivity takes both Auto Sens and Sensitivity out of the order, leaving six of
    // the eight ids.
    VariantClass c{ name,
                    templateId,
                    "Tafel Plot Parameters",
                    "tafel",
                    18,
                    openedBy,
                    { kTafelControls },
                    Without({ IDC_AUTO_SENS,
                              IDC_SENSITIVITY,
                              IDC_SEGMENTS,
                              IDC_FINAL_E,
                              IDC_INIT_E,
                              IDC_QUIET_TIME,
                              IDC_HOLD_TIME_AT_FINAL_E,
                              IDC_SCAN_RATE },
                            sensitivity ? std::vector<int>() : std::vector<int>{ IDC_AUTO_SENS, IDC_SENSITIVITY }) };
    // The optional may be read only when it holds a list, so CTafel19 gets no list entry.
    if (sensitivity)
        c.lists = { { IDC_SENSITIVITY, *sensitivity } };
    c.inits = SelectorInit(selector);
    return c;
}

} // namespace

// Built once, on the first call. The {} of CTafel19 is an empty optional, not an empty list, and
// that is what removes its sensitivity controls. Only CTafel19A, which uses StepsOrListP, gives a
// selector value.
const std::vector<VariantClass>& TafelClasses()
{
    static const std::vector<VariantClass> classes = InOneColumn({
        Tafel("CTafel19", 252, "CParam17,CParam19,CParam20", {}),
        Tafel("CTafel19A", 386, "CParam17A,CParam19A,CParam19B,CParam20A,CParam20B,CParam24A", StepsOrListP(), 0),
        Tafel("CTafel24", 467, "CParam24", kListQ),
    }, Buttons::Right);
    return classes;
}

} // namespace variants
