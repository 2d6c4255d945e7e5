// The quartz crystal microbalance dialog: one class, a run time and a sample interval.
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

constexpr ControlDef kQcmControls[] = {
    { IDC_RUN_TIME, Exch::Float, "m_fRunTime", "Run Time (sec)", { 0.001, 500000 } },
    { IDC_SAMPLE_INTERVAL, Exch::Float, "m_fSampleInterval", "Sample Interval (sec)", { 0.0002, 50 } },
};

} // namespace

const std::vector<VariantClass>& QcmClasses()
{
    static const std::vector<VariantClass> classes = {
        { "CQcm",
          376,
          "Quartz Crystal Microbalance Parameters",
          "qcm",
          18,
          "CParam17,CParam17A,CParam17B",
          { kQcmControls },
          { IDC_SAMPLE_INTERVAL, IDC_RUN_TIME } },
    };
    return classes;
}

} // namespace variants
