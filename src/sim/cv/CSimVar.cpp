#include "sim/cv/CSimVar.h"

namespace {

constexpr int kIdArea = 437;
constexpr int kIdCapacitance = 352;
constexpr int kIdResistance = 351;
constexpr int kIdTemperature = 438;

} // namespace

CSimVar::CSimVar()
    : Dialog(244, "Simulation Variables")
{
    AddEdit(kIdArea, "Electrode &Area (cm2)........");
    AddEdit(kIdCapacitance, "&Capacitance (uF)..............");
    AddEdit(kIdResistance, "&Resistance (ohm)...........").Hidden().Disabled();
    AddEdit(kIdTemperature, "&Temperature (Deg C).......");
    AddOkCancel();
}

void CSimVar::DoDataExchange(plat::DataExchange& dx)
{
    dx.Float(kIdArea, m_area);
    dx.Float(kIdCapacitance, m_capacitance);
    dx.Float(kIdResistance, m_resistance);
    dx.Float(kIdTemperature, m_temperature, -273.0f, 1000.0f);
}
