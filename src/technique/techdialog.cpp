#include "technique/techdialog.h"

#include "platform/Dialog.h"
#include "platform/numtext.h"

namespace techdlg {

namespace {

// "1.e-001" .. : the decades first to last as the lists show them.
void AddDecades(plat::Dialog& dialog, int id, int first, int last)
{
    for (int k = first; k <= last; ++k)
        dialog.AddString(id, plat::Format("1.e-%03d", k));
}

} // namespace

void FillList(plat::Dialog& dialog, int id, TechList list, int index)
{
    switch (list) {
    case TechList::Sensitivity:
        AddDecades(dialog, id, 1, 12);
        break;
    case TechList::SensitivityCharge:
        AddDecades(dialog, id, 1, 12);
        dialog.AddStrings(id, { "1.e-6 C/V", "1.e-7 C/V", "1.e-8 C/V", "1.e-9 C/V" });
        break;
    case TechList::SensitivityNoise:
        AddDecades(dialog, id, 1, 9);
        break;
    case TechList::SensitivityAuto:
        dialog.AddString(id, "Automatic");
        AddDecades(dialog, id, 1, 12);
        break;
    case TechList::SensitivityFrom1:
        AddDecades(dialog, id, 0, 12);
        break;
    case TechList::ManualSensitivity:
        dialog.AddString(id, "Automatic");
        AddDecades(dialog, id, 0, 12);
        break;
    case TechList::ScanPolarity:
        dialog.AddStrings(id, { "Negative", "Positive" });
        break;
    case TechList::CurrentPolarity:
        dialog.AddStrings(id, { "Cathodic", "Anodic" });
        break;
    case TechList::Scales:
        dialog.AddStrings(id, { "1", "2", "3" });
        break;
    case TechList::BiasVoltammetric:
        dialog.AddStrings(id, { "Off", "Below 1 Hz", "Below 100 Hz", "On" });
        break;
    case TechList::BiasImpedance:
        dialog.AddStrings(id, { "Off", "Below 0.01 Hz", "Below 1 Hz", "Below 100 Hz", "On" });
        break;
    }
    dialog.SetCurSel(id, index);
}

} // namespace techdlg
