#include "sim/cv/simbounds.h"

#include "platform/DialogDriver.h"
#include "platform/numtext.h"
#include "sim/cv/CSimDlg.h"
#include "technique/techdialog.h"

namespace simbounds {

namespace {

// The simulation takes the sample interval of the set-up, which the sweep's own dialogs give a
// wider range than Exp Param: a set-up or a file of the system that holds one of them is taken.
constexpr Field kSetupSampleInterval{
    kSampleInterval.label, { Kind::Real, techdlg::kSweepSampleIntervalEdit.lo, techdlg::kSweepSampleIntervalEdit.hi }
};
static_assert(kSetupSampleInterval.bounds.lo <= kSampleInterval.bounds.lo
              && kSetupSampleInterval.bounds.hi >= kSampleInterval.bounds.hi);
// Final E enters a linear sweep's check of its window.
constexpr Field kFinalE{ techdlg::kFinalE, { Kind::Real, techdlg::kFinalEEdit.lo, techdlg::kFinalEEdit.hi } };

} // namespace

std::string FieldName(const char* label)
{
    return plat::DialogDriver::NormalizeLabel(label);
}

int CheckSettings(const CSimDlg& s, Use use, Refusal& refusal)
{
    const auto refused = [&](const Field& f, auto v, const std::string& of = std::string()) {
        if (f.bounds.Takes(v))
            return false;
        refusal.field = FieldName(f.label) + of;
        refusal.value = v;
        refusal.text = plat::ShortestText(v);
        refusal.message = f.bounds.Message();
        return true;
    };
    const bool file = use == Use::File;
    const bool simulation = use == Use::Simulation;

    // Exp Param, Variables, Kinetics, Conc, then the Digital Simulation dialog's own edits.
    if (refused(kSweepSegments, s.m_sweepSegments) || refused(kHighE, s.m_highE) || refused(kInitE, s.m_initE)
        || refused(kLowE, s.m_lowE) || (use != Use::Fit && refused(kSetupSampleInterval, s.m_sampleInterval))
        || refused(kScanRate, s.m_scanRate) || refused(kScanPolarity, s.m_scanPolarity))
        return 0;
    if (refused(kArea, s.m_area) || refused(kCapacitance, s.m_capacitance)
        || (file && refused(kResistance, s.m_resistance)) || refused(kTemperature, s.m_temperature))
        return 0;
    for (int r = 1; r < CSimSettings::kEquationSlots; ++r) {
        const std::string of = " of equation " + std::to_string(r);
        if (refused(kRateConstant, s.m_k[r], of) || refused(kPotentialOrBackward, s.m_e0OrKb[r], of)
            || refused(kAlpha, s.m_alpha[r], of))
            return 0;
    }
    const bool surface = s.m_system == 1;
    for (int i = 1; i < CSimSettings::kSpeciesSlots; ++i) {
        const std::string of = " of species " + std::to_string(i);
        if (refused(surface ? kSurfaceConc : kConc, s.m_conc[i], of)
            || (!surface && refused(kDiffusion, s.m_diffusion[i], of)))
            return 0;
    }
    if (simulation
        && (refused(kConcRange, s.m_concRange) || refused(kDistRange, s.m_distRange) || refused(kDelay, s.m_delayUs)
            || (s.m_technique == 1 && refused(kFinalE, s.m_finalE))))
        return 0;
    return 1;
}

std::string RefusalText(const Refusal& refusal, const std::string& fileName)
{
    const std::string text = refusal.text.empty() ? plat::ShortestText(refusal.value) : refusal.text;
    return plat::dialogtext::ValueRefusedText(refusal.field, fileName, text, refusal.message);
}

} // namespace simbounds
