/*
 * Edits four simulation variables, taking each label and its bounds from the same simbounds entry.
 * CheckSettings tests against those entries too, so a changed bound applies to the dialog and to
 * the check alike.
 */
#include "sim/cv/CSimVar.h"

#include "sim/cv/simbounds.h"

namespace {

constexpr int kIdArea = 437;
constexpr int kIdCapacitance = 352;
constexpr int kIdResistance = 351;
constexpr int kIdTemperature = 438;

} // namespace

CSimVar::CSimVar()
    : Dialog(244, "Simulation Variables")
{
    AddEdit(kIdArea, simbounds::kArea.label);
    AddEdit(kIdCapacitance, simbounds::kCapacitance.label);
    // Never shown or edited, but DoDataExchange still passes m_resistance through this control, so
    // it has to exist.
    AddEdit(kIdResistance, simbounds::kResistance.label).Hidden().Disabled();
    AddEdit(kIdTemperature, simbounds::kTemperature.label);
    AddOkCancel();
}

void CSimVar::DoDataExchange(plat::DataExchange& dx)
{
    using namespace simbounds;
    dx.Field(kIdArea, m_area, kArea.bounds);
    dx.Field(kIdCapacitance, m_capacitance, kCapacitance.bounds);
    dx.Field(kIdResistance, m_resistance, kResistance.bounds);
    dx.Field(kIdTemperature, m_temperature, kTemperature.bounds);
}
