#include "sim/cv/simbounds.h"

#include "platform/Dialog.h"
#include "platform/numtext.h"
#include "sim/cv/CSimDlg.h"
#include "technique/techdialog.h"

#include <cmath>

namespace simbounds {

namespace {

// The simulation takes the sample interval of the set-up, which the sweep's own dialogs give a
// wider range than Exp Param: a set-up or a file of the system that holds one of them is taken.
constexpr Field kSetupSampleInterval{
    kSampleInterval.label, Kind::Real, techdlg::kSweepSampleIntervalEdit.lo, techdlg::kSweepSampleIntervalEdit.hi
};
static_assert(kSetupSampleInterval.lo <= kSampleInterval.lo && kSetupSampleInterval.hi >= kSampleInterval.hi);
// Final E enters a linear sweep's check of its window.
constexpr Field kFinalE{ techdlg::kFinalE, Kind::Real, techdlg::kFinalEEdit.lo, techdlg::kFinalEEdit.hi };

// Whether the field takes the value, compared as its dialog compares it: a real as a float
// against the float bounds, an integer with its fraction cut off.
bool Takes(const Field& f, double v)
{
    if (!std::isfinite(v))
        return false;
    switch (f.kind) {
    case Kind::AnyReal:
        return true;
    case Kind::Real: {
        const auto x = static_cast<float>(v);
        return x >= static_cast<float>(f.lo) && x <= static_cast<float>(f.hi);
    }
    case Kind::Integer:
        return std::trunc(v) >= f.lo && std::trunc(v) <= f.hi;
    case Kind::ListIndex:
        return v == std::trunc(v) && v >= f.lo && v <= f.hi;
    }
    return false;
}

std::string Message(const Field& f)
{
    switch (f.kind) {
    case Kind::AnyReal:
        return plat::dialogtext::kEnterNumber;
    case Kind::Real:
        return plat::dialogtext::NumberBetween(static_cast<float>(f.lo), static_cast<float>(f.hi));
    case Kind::Integer:
    case Kind::ListIndex:
        break;
    }
    return plat::dialogtext::IntegerBetween(static_cast<long long>(f.lo), static_cast<long long>(f.hi));
}

} // namespace

void Exchange(plat::DataExchange& dx, int id, const Field& field, float& value)
{
    if (field.kind == Kind::AnyReal)
        dx.Float(id, value);
    else
        dx.Float(id, value, static_cast<float>(field.lo), static_cast<float>(field.hi));
}

void Exchange(plat::DataExchange& dx, int id, const Field& field, int& value)
{
    dx.Int(id, value, static_cast<int>(field.lo), static_cast<int>(field.hi));
}

std::string FieldName(const char* label)
{
    std::string name;
    for (const char* c = label; *c; ++c) {
        if (*c != '&')
            name += *c;
    }
    while (!name.empty() && (name.back() == '.' || name.back() == ' ' || name.back() == ':'))
        name.pop_back();
    return name;
}

int CheckSettings(const CSimDlg& s, Use use, Refusal& refusal)
{
    const auto refused = [&](const Field& f, double v, const std::string& of = {}) {
        if (Takes(f, v))
            return false;
        refusal.field = FieldName(f.label) + of;
        refusal.value = plat::Format("%g", v);
        refusal.message = Message(f);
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
    const std::string where = fileName.empty() ? std::string() : " in " + fileName;
    return refusal.field + where + " is " + refusal.value + ".\n" + refusal.message;
}

} // namespace simbounds
